/*
 * Draws a colour number for a planet when it is built, which picks both its picture and its second
 * type. Joining a world creates the name box. From then on each update shows the box while a
 * "PlayerSpaceship" touches the planet and hides it otherwise.
 */
#include "Space/Planet.hpp"

#include "Dialog.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <array>
#include <random>

namespace {

int drawColor() {
    std::mt19937 rng(std::random_device{}());
    return std::uniform_int_distribution<int>(1, 3)(rng);
}

// Ordered by picture number: colour 2 takes planet2.png and, at index 1, "GreenPlanet". A fourth
// entry would also need drawColor's upper bound raised.
constexpr std::array<const char*, 3> colorTypes{"BluePlanet", "GreenPlanet", "RedPlanet"};

std::string picturePath(int color) {
    return "assets/graphics/planet" + std::to_string(color) + ".png";
}

} // namespace

void Planet::loadPictures() {
    for (int color = 1; color <= static_cast<int>(colorTypes.size()); ++color)
        Resources::get<vorn::Image>(picturePath(color));
}

Planet::Planet(vorn::Vector<float> pos, const std::string& name)
    : vorn::Entity(pos), name_(name), color_(drawColor()) {
    makeGraphic<vorn::Image>(Resources::get<vorn::Image>(picturePath(color_)));
    setType("Planet");
    addType(colorTypes[static_cast<std::size_t>(color_ - 1)]);
}

Planet::~Planet() = default;

void Planet::onAdded() {
    // The box sits a little above and left of the picture's top-left corner.
    const vorn::Vector<double> boxPos = getPos() - vorn::Vector<double>{50.0, 50.0} / 3;
    // A planet at (100, 100) gets its box near (83.3, 83.3).
    nameDialog_ = getWorld()->makeEntity<Dialog>(vorn::Vector<float>(boxPos), name_);
    setNameVisible(false);
}

void Planet::update() { setNameVisible(!collide("PlayerSpaceship").empty()); }

// Dereferences the box, so onAdded must have run first.
void Planet::setNameVisible(bool visible) { nameDialog_->setVisible(visible); }

const std::string& Planet::getName() const { return name_; }

int Planet::getColor() const { return color_; }

vorn::observing_ptr<Dialog> Planet::getNameDialog() const { return nameDialog_; }
