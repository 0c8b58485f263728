// The title screen's background picture, at the window's top-left corner.
#pragma once

#include <Vorn/System/Entity.hpp>

class MainMenuBackground : public vorn::Entity {
public:
    MainMenuBackground();
    ~MainMenuBackground() override;

    static constexpr const char* picturePath = "assets/graphics/mainmenu_background.png";
};
