// Helpers for tests of the game's ships, bullets and planets: finding entities of one class in a
// world, a typed block that stands in for a planet of a chosen colour, and catching what SFML
// writes on its error stream.
#pragma once

#include <Vorn/System/Entity.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/System/Err.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The entities of class T in the world's list (entities still waiting to join are not listed).
template <typename T>
std::vector<T*> entitiesOf(vorn::World& world) {
    std::vector<T*> found;
    for (const auto& entity : world.getEntities()) {
        if (auto* wanted = dynamic_cast<T*>(entity.get())) {
            found.push_back(wanted);
        }
    }
    return found;
}

// An invisible entity with the given type names and hit box, e.g. a red planet under the ship.
class TypedBlock : public vorn::Entity {
public:
    TypedBlock(vorn::Vector<float> pos, const std::vector<std::string>& types, double w, double h)
        : vorn::Entity(pos) {
        for (const auto& type : types) {
            addType(type);
        }
        setHitbox({0.0, 0.0, w, h});
    }
};

// Everything SFML writes on its error stream while this lives.
class ErrCapture {
public:
    ErrCapture() : previous_(sf::err().rdbuf(text_.rdbuf())) {}
    ~ErrCapture() { sf::err().rdbuf(previous_); }
    ErrCapture(const ErrCapture&) = delete;
    ErrCapture& operator=(const ErrCapture&) = delete;

    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

} // namespace testing_support
