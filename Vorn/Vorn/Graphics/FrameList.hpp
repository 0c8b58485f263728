#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Transform.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/Timer.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace vorn {

class Camera;

/// A graphic that animates a sprite sheet: the sheet is cut into a grid of
/// equal frames and named animations show lists of those frames one after
/// another, once or in a loop, calling back each time an animation ends.
/// Frames advance when the frame list is drawn.
class FrameList : public Graphic {
public:
    /// A named list of frames, each shown for `frameTime`.
    struct Animation {
        std::string name;                    ///< The name select() asks for.
        std::vector<std::uint32_t> frames;   ///< Frame numbers, row by row from the top left.
        std::chrono::milliseconds frameTime; ///< How long each frame shows.
    };

    /// Frame dimensions must both be above zero (std::invalid_argument
    /// otherwise). A `clip` of all zeros lays the grid over the whole sheet.
    FrameList(const Image& image, Vector<unsigned> frameDimensions, Vector<unsigned> spacing,
              Rect<unsigned> clip = {0, 0, 0, 0});

    /// Throws std::invalid_argument naming the animation when `frames` is
    /// empty or `frameTime` is not above zero: such an animation would end
    /// again inside its own stop, without bound. A name may repeat.
    void add(std::string name, const std::vector<std::uint32_t>& frames,
             std::chrono::milliseconds frameTime);
    /// Removes the first animation of that name; removing the selected one
    /// stops the frame list first.
    void remove(std::string name);
    /// Selecting the animation that is already selected changes nothing; an
    /// unknown name changes nothing. With repeated names the last one wins.
    void select(
        std::string name, bool loop, std::function<void()> callback = [] {});

    /// Advances the selected animation by the time that has passed, calling back when it ends;
    /// a draw does this itself.
    void refresh();
    /// Starts the animation clock, unless it runs already: nothing advances before this call.
    void start();
    /// Stops the clock and forgets the selection and its callback.
    void stop();
    /// Holds the selected animation on its frame.
    void pause();
    /// Lets a paused animation go on.
    void resume();

    /// Swaps the sheet and its grid; the frame list keeps its own place,
    /// turn, origin, scale and relative-to-parent setting.
    void setImage(const Image& image, Vector<unsigned> frameDimensions, Vector<unsigned> spacing,
                  Rect<unsigned> clip = {0, 0, 0, 0});

    /// The size of one frame, in pixels.
    Vector<unsigned> getFrameDimensions() const;
    /// The size of the whole sheet; (0, 0) for one that did not load.
    virtual Vector<unsigned> getTextureSize() const;
    /// The rectangle of the sheet that shows now.
    Rect<unsigned> getClip() const;
    /// Null when nothing is selected.
    observing_ptr<const Animation> getSelected() const;

    Vector<float> getSize() const override;
    void draw(const Transform& parent, const Camera& camera) override;
    bool drawsThroughSpriteBatch() const override;

    /// @{
    /// The frame list's place lives in its image, which is what gets drawn.
    Vector<float> getPos() const override;
    float getRotation() const override;
    Vector<float> getOrigin() const override;
    Vector<float> getScale() const override;
    void setPos(Vector<float> pos) override;
    void setRotation(float rotation) override;
    void setOrigin(Vector<float> origin) override;
    void setScale(float scale) override;
    void setScale(Vector<float> scale) override;
    void setTransform(const Transform& transform) override;
    void setRelativeToParent(bool relative) override;
    bool isRelativeToParent() const override;
    /// @}

private:
    // A sheet that failed to load has no frames to cut: nothing is picked
    // and nothing is drawn, and the game runs on.
    bool hasSheet() const;
    void showFrame(std::uint32_t frame);

    Image image_;
    Vector<unsigned> frameDimensions_;
    Vector<unsigned> spacing_;
    Rect<unsigned> clip_;
    // A list, so the selection survives other animations being added or removed.
    std::list<Animation> animations_;
    observing_ptr<const Animation> selected_;
    std::uint32_t currentFrame_ = 0;
    Timer animTimer_;
    bool loop_ = false;
    std::function<void()> callback_ = [] {};
};

/// Adds "walk_up", "walk_right", "walk_down" and "walk_left" for a character
/// sheet with one row of walking frames per direction.
void addWalkingFrameList(FrameList& frameList, std::chrono::milliseconds frameTime);

} // namespace vorn
