#pragma once

#include <cstdint>
#include <limits>

namespace vorn {

/// The key by which a world's indexes (of collision and of drawing) know an entity
/// (Entity::getProxy()). An entity holds only this key, so that code which sees entities does not
/// see those indexes.
using ProxyId = std::uint32_t;
/// The key of an entity that stands in no world's list.
inline constexpr ProxyId nullProxy = std::numeric_limits<ProxyId>::max();

} // namespace vorn
