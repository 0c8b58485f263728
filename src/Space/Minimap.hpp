// A screen-fixed overlay of two map pictures in the window's bottom-right corner, cycled with
// the M key through three modes: nothing shown, the first picture, the second picture. It draws
// through a default camera of its own, so the world's camera neither moves nor zooms it.
#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <cstdint>

namespace vorn {
class Camera;
}

class Minimap : public vorn::Entity {
public:
    Minimap();
    ~Minimap() override;

    void update() override;
    // Ignores the world's camera.
    void draw(const vorn::Camera& camera) override;
    // Registers the M key, which needs the world.
    void onAdded() override;

    std::int32_t getMode() const;

    static constexpr const char* firstPicturePath = "assets/graphics/minimap.png";
    static constexpr const char* secondPicturePath = "assets/graphics/minimap2.png";
    static constexpr float pictureScale = 2.0f;
    static constexpr int layer = 101;

private:
    // Puts the picture's top-left corner its own size away from the window's bottom-right corner.
    void placeBy(const vorn::Graphic& picture);
    void nextMode();

    vorn::observing_ptr<vorn::Graphic> minimap_;
    vorn::observing_ptr<vorn::Graphic> minimap2_;
    std::int32_t mode_ = 0;
};
