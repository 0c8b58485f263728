/*
 * Refuses window sizes outside the permitted range by throwing, with the caller's name and both
 * sides in the message.
 */
#include <Vorn/System/WindowSize.hpp>

#include <stdexcept>
#include <string>

namespace vorn::detail {

void requireWindowSize(std::string_view call, Vector<unsigned int> size) {
    // A negative int converted to unsigned, such as -1 to 4294967295, fails the upper bound.
    const auto fits = [](unsigned int side) { return side >= 1 && side <= largestWindowSide; };
    if (!fits(size.x) || !fits(size.y)) {
        throw std::invalid_argument(std::string(call) + ": a window of " + std::to_string(size.x) +
                                    " x " + std::to_string(size.y) +
                                    " pixels cannot be opened; each side must be from 1 to " +
                                    std::to_string(largestWindowSide) + " pixels");
    }
}

} // namespace vorn::detail
