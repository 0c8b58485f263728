// The sizes a window can have: X carries each side in 16 bits, and refuses a side of 0 by ending
// the program, so a size outside that range is refused before any window is made.
#pragma once

#include <Vorn/System/Vector.hpp>

#include <string_view>

namespace vorn::detail {

// The largest side, in pixels, that a window can have.
inline constexpr unsigned int largestWindowSide = 65535;

// Throws std::invalid_argument, naming `call` and `size`, unless each side of `size` is from 1 to
// largestWindowSide pixels.
void requireWindowSize(std::string_view call, Vector<unsigned int> size);

} // namespace vorn::detail
