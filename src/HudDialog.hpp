// The heads-up display: a text box drawn through a fixed camera of its own, so it keeps its
// place in the window (a display point p lands on window pixel 2p) while the world's camera
// scrolls and zooms.
#pragma once

#include "Dialog.hpp"

#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Vector.hpp>

#include <string>

class HudDialog : public Dialog {
public:
    HudDialog(vorn::Vector<float> pos, const std::string& text);
    ~HudDialog() override;

    // Ignores the world's camera.
    void draw(const vorn::Camera& camera) override;

    const vorn::Camera& getCamera() const;

    static constexpr int layer = 101;

private:
    vorn::Camera camera_;
};
