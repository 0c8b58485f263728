/*
 * Keeps the pointer, wheel and button state as static data, with a copy of the positions and
 * buttons from the last reset to compare against. reset() has to run before a frame's events,
 * which the setters then write into the current values. Queries read that data directly, and the
 * conditions are closures over the queries, so they see whatever the latest event left. Hit tests
 * on entities go one step further and map the pointer back through the camera of the entity's
 * world.
 */
#include <Vorn/System/Mouse.hpp>

#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <numeric>

namespace vorn {

constinit std::array<bool, Mouse::buttonCount_> Mouse::currentState_{};
constinit std::array<bool, Mouse::buttonCount_> Mouse::lastState_{};
constinit std::array<unsigned, Mouse::buttonCount_> Mouse::presses_{};
constinit std::array<unsigned, Mouse::buttonCount_> Mouse::releases_{};
constinit Vector<int> Mouse::currentPos_{0, 0};
constinit Vector<int> Mouse::lastPos_{0, 0};
constinit std::int32_t Mouse::wheelDelta_ = 0;
constinit bool Mouse::stateChange_ = false;

namespace {

// Whether `query` holds for any of the first `count` buttons.
template <typename Query>
bool anyButton(std::size_t count, Query query) {
    for (std::size_t index = 0; index < count; ++index) {
        if (query(static_cast<sf::Mouse::Button>(index))) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Mouse::valid(sf::Mouse::Button button) {
    return button >= 0 && static_cast<std::size_t>(button) < buttonCount_;
}

void Mouse::reset() {
    // Without a mouse event since the last reset the last frame's values are already current,
    // and nothing was counted.
    if (!stateChange_) {
        return;
    }
    // Must happen before the new frame's events are applied: the edge queries and delta() measure
    // against these copies.
    lastState_ = currentState_;
    presses_.fill(0);
    releases_.fill(0);
    lastPos_ = currentPos_;
    // A turn belongs to one frame, unlike a held button. Left in place, it would keep the wheel
    // conditions true in later frames with no turn.
    wheelDelta_ = 0;
    stateChange_ = false;
}

void Mouse::setPos(int x, int y) {
    stateChange_ = true;
    // lastPos_ stays as it was, so several moves in one frame add up: from (10, 10) through (15,
    // 10) to (30, 10), delta() gives (20, 0).
    currentPos_ = {x, y};
}

void Mouse::setWheelDelta(int delta) {
    stateChange_ = true;
    wheelDelta_ = delta;
}

void Mouse::setButtonPressed(sf::Mouse::Button button) {
    if (!valid(button)) {
        return;
    }
    stateChange_ = true;
    const auto b = static_cast<std::size_t>(button);
    if (!currentState_[b]) {
        ++presses_[b];
    }
    currentState_[b] = true;
}

void Mouse::setButtonReleased(sf::Mouse::Button button) {
    if (!valid(button)) {
        return;
    }
    stateChange_ = true;
    const auto b = static_cast<std::size_t>(button);
    if (currentState_[b]) {
        ++releases_[b];
    }
    currentState_[b] = false;
}

void Mouse::releaseAll() {
    for (std::size_t b = 0; b < buttonCount_; ++b) {
        if (currentState_[b]) {
            // The setter counts the release and leaves lastState_ alone, so a button held since
            // the last reset shows up in isButtonReleased() for this frame.
            setButtonReleased(static_cast<sf::Mouse::Button>(b));
        }
    }
}

// No query reports entering or leaving; the flag only makes the next reset() copy and clear
// instead of returning early.
void Mouse::setEntered() { stateChange_ = true; }

void Mouse::setLeft() { stateChange_ = true; }

Vector<int> Mouse::getPos() { return currentPos_; }

Vector<int> Mouse::delta() { return currentPos_ - lastPos_; }

int Mouse::wheelDelta() { return wheelDelta_; }

Vector<double> Mouse::getRelPos(const Camera& camera) {
    // Undoes the camera's step of the drawing chain, which takes a world point p to
    // rotate(p - origin, rotation) * scale - rotate(pos * scale, rotation) + origin.
    const double rotation = camera.getRotation();
    const Vector<double> origin = camera.getOrigin();
    const Vector<double> scale = camera.getScale();
    const Vector<double> pos = camera.getPos();
    const Vector<double> scaledPos{pos.x * scale.x, pos.y * scale.y};
    // The steps are undone in reverse order: origin and camera shift first, then scale, then
    // rotation. With no rotation, origin (400, 300), scale (2, 2), camera position (10, 0) and the
    // pointer at (500, 300), this gives (120, 0), the division (60, 0), and the result is (460,
    // 300). Swapping the division and the rotation would break the mapping when the two scale
    // factors differ.
    const Vector<double> turned = Vector<double>(currentPos_) - origin + scaledPos.rotate(rotation);
    const Vector<double> unscaled{turned.x / scale.x, turned.y / scale.y};
    return unscaled.rotate(-rotation) + origin;
}

bool Mouse::isButtonDown(sf::Mouse::Button button) {
    return valid(button) && currentState_[static_cast<std::size_t>(button)];
}

bool Mouse::isButtonUp(sf::Mouse::Button button) {
    return valid(button) && !currentState_[static_cast<std::size_t>(button)];
}

bool Mouse::isButtonPressed(sf::Mouse::Button button) {
    if (!valid(button)) {
        return false;
    }
    const auto b = static_cast<std::size_t>(button);
    // Compares end states only, so a click that begins and ends within one frame is missed here
    // and has to be asked for with pressCount() or ButtonHit().
    return currentState_[b] && !lastState_[b];
}

bool Mouse::isButtonReleased(sf::Mouse::Button button) {
    if (!valid(button)) {
        return false;
    }
    const auto b = static_cast<std::size_t>(button);
    return lastState_[b] && !currentState_[b];
}

bool Mouse::isButtonDown() {
    // The lambda picks the overload that takes a button; the bare name is overloaded, so the
    // template could not deduce its Query type from it.
    return anyButton(buttonCount_, [](sf::Mouse::Button button) { return isButtonDown(button); });
}

bool Mouse::isButtonPressed() {
    return anyButton(buttonCount_,
                     [](sf::Mouse::Button button) { return isButtonPressed(button); });
}

bool Mouse::isButtonReleased() {
    return anyButton(buttonCount_,
                     [](sf::Mouse::Button button) { return isButtonReleased(button); });
}

unsigned Mouse::pressCount(sf::Mouse::Button button) {
    return valid(button) ? presses_[static_cast<std::size_t>(button)] : 0;
}

unsigned Mouse::releaseCount(sf::Mouse::Button button) {
    return valid(button) ? releases_[static_cast<std::size_t>(button)] : 0;
}

// The 0U start value makes the sum unsigned, like the counters. Two clicks of one button and one
// of another give 3.
unsigned Mouse::pressCount() { return std::accumulate(presses_.begin(), presses_.end(), 0U); }

bool Mouse::isInEntity(const Entity& entity) {
    const Vector<double> pointer = getRelPos(entity.getWorld()->camera);
    const Vector<double> pos = entity.getPos();
    const Rect<double>& box = entity.getHitbox();
    // The hitbox is an offset from the entity's position: position 100, offset -10 and width 20
    // span 90 to 110. A box of zero width or height contains no point.
    const double left = pos.x + box.x;
    const double top = pos.y + box.y;
    // Strict on every side: a pointer exactly on an edge is outside.
    return left < pointer.x && pointer.x < left + box.w && top < pointer.y &&
           pointer.y < top + box.h;
}

// The test on the slot is needed because following it while empty throws std::logic_error. A call
// made that early is not remembered for the window opened later.
void Mouse::setVisibility(bool visible) {
    // Before the window exists there is no pointer of ours to show or hide.
    if (auto& window = Game::window()) {
        window->SFMLWindow().setMouseCursorVisible(visible);
    }
}

std::function<bool()> Mouse::ButtonPress() {
    return [] { return isButtonPressed(); };
}

std::function<bool()> Mouse::ButtonPress(sf::Mouse::Button button) {
    // The button is captured by value, since the parameter is gone by the time the condition runs.
    return [button] { return isButtonPressed(button); };
}

std::function<bool()> Mouse::ButtonRelease() {
    return [] { return isButtonReleased(); };
}

std::function<bool()> Mouse::ButtonRelease(sf::Mouse::Button button) {
    return [button] { return isButtonReleased(button); };
}

std::function<bool()> Mouse::ButtonDown() {
    return [] { return isButtonDown(); };
}

std::function<bool()> Mouse::ButtonDown(sf::Mouse::Button button) {
    return [button] { return isButtonDown(button); };
}

std::function<bool()> Mouse::ButtonUp(sf::Mouse::Button button) {
    return [button] { return isButtonUp(button); };
}

std::function<bool()> Mouse::MouseMovement() {
    // Compares the two ends of the movement, so a pointer that leaves and returns to the same spot
    // within one frame does not count as moved.
    return [] { return delta() != Vector<int>{0, 0}; };
}

std::function<bool()> Mouse::WheelUp() {
    return [] { return wheelDelta() > 0; };
}

std::function<bool()> Mouse::WheelDown() {
    return [] { return wheelDelta() < 0; };
}

std::function<bool()> Mouse::WheelMovement() {
    return [] { return wheelDelta() != 0; };
}

std::function<bool()> Mouse::ButtonHit() {
    return [] { return pressCount() > 0; };
}

std::function<bool()> Mouse::ButtonHit(sf::Mouse::Button button) {
    return [button] { return pressCount(button) > 0; };
}

// Captured by reference, so each call tests the entity's position, hitbox and camera as they are
// then.
std::function<bool()> Mouse::InEntity(const Entity& entity) {
    return [&entity] { return isInEntity(entity); };
}

} // namespace vorn
