/*
 * Animates a sprite sheet by moving the clip rectangle of one image. add() stores named lists of
 * frame numbers, select() picks one of them and start() sets the clock going; each draw then calls
 * refresh(), which steps the frame when its time is up and passes the frame number to showFrame().
 * The end of an animation runs the callback, which may call back into this object, so the code
 * around it looks at the selection again afterwards. Position, rotation, origin and scale are kept
 * twice, in the Graphic base and in the image.
 */
#include <Vorn/Graphics/FrameList.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vorn {

namespace {

// addWalkingFrameList() divides by the frame width and relies on this check having refused zero.
void checkFrameDimensions(Vector<unsigned> frameDimensions) {
    if (frameDimensions.x == 0 || frameDimensions.y == 0)
        throw std::invalid_argument("FrameList frame dimensions must be above zero, got (" +
                                    std::to_string(frameDimensions.x) + ", " +
                                    std::to_string(frameDimensions.y) + ")");
}

} // namespace

FrameList::FrameList(const Image& image, Vector<unsigned> frameDimensions, Vector<unsigned> spacing,
                     Rect<unsigned> clip)
    : image_(image), frameDimensions_(frameDimensions), spacing_(spacing), clip_(clip) {
    checkFrameDimensions(frameDimensions);
    // The image carries the frame list's place; keep the base's copy equal
    // so that getTransform() tells the truth as well.
    Graphic::setTransform(image_.getTransform());
    Graphic::setRelativeToParent(image_.isRelativeToParent());
    // Nothing is selected yet, so without this the image would keep the clip it came with.
    showFrame(0);
}

void FrameList::add(std::string name, const std::vector<std::uint32_t>& frames,
                    std::chrono::milliseconds frameTime) {
    // refresh() reads frames[currentFrame_] without a bounds check, and index 0 must exist for
    // that to hold.
    if (frames.empty())
        throw std::invalid_argument("FrameList animation \"" + name + "\" has no frames");
    if (frameTime <= std::chrono::milliseconds::zero())
        throw std::invalid_argument("FrameList animation \"" + name + "\" has a frame time of " +
                                    std::to_string(frameTime.count()) +
                                    " ms; it must be above 0 ms");
    animations_.push_back({std::move(name), frames, frameTime});
}

void FrameList::remove(std::string name) {
    const auto named = [&name](const Animation& animation) { return animation.name == name; };
    auto found = std::find_if(animations_.begin(), animations_.end(), named);
    if (found == animations_.end())
        return;
    // Compared by address, since another animation may have the same name. The selection must be
    // cleared before the erase, or selected_ would point at a destroyed element.
    if (selected_ == &*found) {
        stop();
        // Stopping may run the callback, which may have changed the list.
        found = std::find_if(animations_.begin(), animations_.end(), named);
        if (found == animations_.end())
            return;
    }
    animations_.erase(found);
}

void FrameList::select(std::string name, bool loop, std::function<void()> callback) {
    if (selected_ && selected_->name == name)
        return;
    // The loop runs on after a match, which is what lets the last of several equal names win. The
    // clock is not touched here.
    for (const Animation& animation : animations_) {
        if (animation.name != name)
            continue;
        selected_ = &animation;
        currentFrame_ = 0;
        loop_ = loop;
        callback_ = callback;
    }
}

void FrameList::refresh() {
    // One call moves on by one frame at most: with 100 ms frames, a gap of 350 ms still gives a
    // single step.
    if (selected_ && animTimer_.getTime() > selected_->frameTime) {
        ++currentFrame_;
        animTimer_.start();
        // With three frames, the step from index 2 to 3 ends the animation: the index wraps to 0
        // before the callback runs.
        if (currentFrame_ >= selected_->frames.size()) {
            currentFrame_ = 0;
            // Run a copy: the callback may select or stop, replacing the
            // stored one while it runs.
            const std::function<void()> callback = callback_;
            callback();
            if (!loop_)
                stop();
        }
    }
    // Tested again because the callback or stop() may have cleared the selection.
    if (selected_)
        showFrame(selected_->frames[currentFrame_]);
}

void FrameList::start() {
    if (!animTimer_.isStarted())
        animTimer_.start();
}

// The order matters: refresh() needs selected_ still set to put the rewound animation on the
// image. If a one-frame animation is due at that moment, refresh() also runs the callback, so
// callback_ and selected_ are cleared last.
void FrameList::stop() {
    currentFrame_ = 0;
    refresh();
    animTimer_.stop();
    callback_ = [] {};
    selected_ = nullptr;
}

void FrameList::pause() { animTimer_.pause(); }

// After stop() there is no selection, and this does nothing.
void FrameList::resume() {
    if (animTimer_.isPaused() && selected_)
        animTimer_.resume();
}

void FrameList::setImage(const Image& image, Vector<unsigned> frameDimensions,
                         Vector<unsigned> spacing, Rect<unsigned> clip) {
    // Checked before anything is assigned, so a refused call leaves the old sheet and grid in
    // place.
    checkFrameDimensions(frameDimensions);
    image_ = image;
    // The assignment above brought in the new image's own placement; the base's copy puts the
    // frame list's back. The new grid reaches the image at the next showFrame().
    image_.setTransform(getTransform());
    image_.setRelativeToParent(Graphic::isRelativeToParent());
    frameDimensions_ = frameDimensions;
    spacing_ = spacing;
    clip_ = clip;
}

Vector<unsigned> FrameList::getFrameDimensions() const { return frameDimensions_; }

Vector<unsigned> FrameList::getTextureSize() const { return image_.getTextureSize(); }

Rect<unsigned> FrameList::getClip() const { return image_.getClip(); }

// Points into animations_, so it must not be used once that animation has been removed.
observing_ptr<const FrameList::Animation> FrameList::getSelected() const { return selected_; }

Vector<float> FrameList::getSize() const { return image_.getSize(); }

bool FrameList::drawsThroughSpriteBatch() const { return true; }

void FrameList::draw(const Transform& parent, const Camera& camera) {
    // Runs even without a sheet, so animations still advance and their callbacks still come when
    // the image failed to load.
    refresh();
    if (hasSheet())
        image_.draw(parent, camera);
}

Vector<float> FrameList::getPos() const { return image_.getPos(); }

float FrameList::getRotation() const { return image_.getRotation(); }

Vector<float> FrameList::getOrigin() const { return image_.getOrigin(); }

Vector<float> FrameList::getScale() const { return image_.getScale(); }

// This and the setters below write both copies. Drawing and the getters here use the image's,
// while setImage() restores a new image from the base's, so a setter that skipped one would lose
// the change there.
void FrameList::setPos(Vector<float> pos) {
    Graphic::setPos(pos);
    image_.setPos(pos);
}

void FrameList::setRotation(float rotation) {
    Graphic::setRotation(rotation);
    image_.setRotation(rotation);
}

void FrameList::setOrigin(Vector<float> origin) {
    Graphic::setOrigin(origin);
    image_.setOrigin(origin);
}

void FrameList::setScale(float scale) {
    Graphic::setScale(scale);
    image_.setScale(scale);
}

void FrameList::setScale(Vector<float> scale) {
    Graphic::setScale(scale);
    image_.setScale(scale);
}

void FrameList::setTransform(const Transform& transform) {
    Graphic::setTransform(transform);
    image_.setTransform(transform);
}

void FrameList::setRelativeToParent(bool relative) {
    Graphic::setRelativeToParent(relative);
    image_.setRelativeToParent(relative);
}

bool FrameList::isRelativeToParent() const { return image_.isRelativeToParent(); }

bool FrameList::hasSheet() const {
    const Vector<unsigned> size = image_.getTextureSize();
    return size.x > 0 && size.y > 0;
}

void FrameList::showFrame(std::uint32_t frame) {
    if (hasSheet())
        image_.setClipByIndex(frameDimensions_, frame, spacing_, clip_);
}

void addWalkingFrameList(FrameList& frameList, std::chrono::milliseconds frameTime) {
    // Whole frames per row: a sheet 96 pixels wide with 32-pixel frames gives n = 3, and a
    // remainder is dropped.
    const std::uint32_t n = frameList.getTextureSize().x / frameList.getFrameDimensions().x;
    // A sheet narrower than one frame (or one that failed to load) has
    // nothing to walk through.
    if (n == 0)
        return;
    std::vector<std::uint32_t> up, right, down, left;
    // Rows follow one another in the numbering, so with n = 3 up is 0 to 2, right 3 to 5, down 6
    // to 8 and left 9 to 11. The sheet's rows must be in that order; its height is not checked.
    for (std::uint32_t i = 0; i < n; ++i) {
        up.push_back(i);
        right.push_back(i + n);
        down.push_back(i + 2 * n);
        left.push_back(i + 3 * n);
    }
    frameList.add("walk_up", up, frameTime);
    frameList.add("walk_right", right, frameTime);
    frameList.add("walk_down", down, frameTime);
    frameList.add("walk_left", left, frameTime);
}

} // namespace vorn
