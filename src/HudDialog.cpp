#include "HudDialog.hpp"

HudDialog::HudDialog(vorn::Vector<float> pos, const std::string& text) : Dialog(pos, text) {
    // Origin at the top-left corner: zooming then scales about the window's corner, so display
    // point p lands on window pixel 2p whatever the window's size.
    camera_.setOrigin({0.0f, 0.0f});
    camera_.setScale(2.0f);
    setLayer(layer);
}

HudDialog::~HudDialog() = default;

void HudDialog::draw(const vorn::Camera& /*camera*/) { vorn::Entity::draw(camera_); }

const vorn::Camera& HudDialog::getCamera() const { return camera_; }
