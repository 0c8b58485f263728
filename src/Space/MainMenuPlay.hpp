// The title screen's play button: it lights up while the pointer is over it, and a press of any
// mouse button over it starts the game.
#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

class MainMenuPlay : public vorn::Entity {
public:
    // `pos` is the button's top-left corner.
    explicit MainMenuPlay(vorn::Vector<float> pos);
    ~MainMenuPlay() override;

    void update() override;

    bool isHovered() const;

    static constexpr const char* inactivePath = "assets/graphics/mainmenu_playbutton_inactive.png";
    static constexpr const char* activePath = "assets/graphics/mainmenu_playbutton_active.png";

private:
    vorn::observing_ptr<vorn::Graphic> inactive_;
    vorn::observing_ptr<vorn::Graphic> active_;
    bool hovered_ = false;
};
