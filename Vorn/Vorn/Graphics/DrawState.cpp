/*
 * Holds process-wide drawing state: the window to draw on, a running draw count and a borrowed
 * query, which graphics such as Image reach without being handed them.
 */
#include <Vorn/Graphics/DrawState.hpp>

namespace vorn::detail {

namespace {

sf::RenderWindow* drawTarget = nullptr;
std::uint64_t draws = 0;
DrawState::LeftOutQuery leftOutQuery = nullptr;

} // namespace

sf::RenderWindow* DrawState::target() { return drawTarget; }

void DrawState::setTarget(sf::RenderWindow* target) { drawTarget = target; }

std::uint64_t DrawState::drawNumber() { return draws; }

// Counts before returning, so 0 means no draw has begun.
std::uint64_t DrawState::beginDraw() { return ++draws; }

const Camera* DrawState::cameraLeavingOut(const Entity& owner, std::uint64_t placedAt) {
    return leftOutQuery ? leftOutQuery(owner, placedAt) : nullptr;
}

void DrawState::lendLeftOutQuery(LeftOutQuery query) { leftOutQuery = query; }

} // namespace vorn::detail
