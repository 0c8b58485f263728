/*
 * Builds an entity at the origin whose sole graphic is the picture named in the header.
 */
#include "Space/MainMenuBackground.hpp"

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Utility/Resources.hpp>

MainMenuBackground::MainMenuBackground() : vorn::Entity(vorn::Vector<float>(0.0f, 0.0f)) {
    makeGraphic<vorn::Image>(Resources::get<vorn::Image>(picturePath));
}

MainMenuBackground::~MainMenuBackground() = default;
