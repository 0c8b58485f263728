// The key by which a world's broad phase knows an entity. An entity holds only this key, so that
// code which sees entities does not see the broad phase.
#pragma once

#include <cstdint>
#include <limits>

namespace vorn {

using ProxyId = std::uint32_t;
// The key of an entity that stands in no world's list.
inline constexpr ProxyId nullProxy = std::numeric_limits<ProxyId>::max();

} // namespace vorn
