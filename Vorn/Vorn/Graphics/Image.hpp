#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorn {

namespace detail {

class SharedPicture;
struct PlacementRecord;

// The picture an image shows and the placement of its last draw, in one plain pointer's room so
// that an image stays small: until the image is first placed, the picture itself (null until a
// picture is loaded), holding a reference to it; from then on a record of the placement, marked
// by the word's lowest bit, which holds the picture. The many images that fly out of view before
// any draw finds them never hold a record. Declared here because an image holds one; the rest
// of it lives beside Image, in PlacedPicture.cpp.
class PlacedPicture {
public:
    PlacedPicture() = default;
    // Shares the picture, and copies the record if there is one.
    PlacedPicture(const PlacedPicture& other);
    PlacedPicture& operator=(const PlacedPicture&) = delete;
    PlacedPicture(PlacedPicture&& other) noexcept;
    PlacedPicture& operator=(PlacedPicture&& other) noexcept;
    ~PlacedPicture();

    // Null until a picture is set.
    SharedPicture* picture() const;
    void setPicture(boost::intrusive_ptr<SharedPicture> picture);

    // The placement of the last draw, or the one a graphic never placed reports.
    const Graphic::Placement& placement() const;
    // The placement of the last draw, for a change of its own; a record is made on first use.
    Graphic::Placement& placementToChange();
    // Records where `graphic` lands as a child of `parent` seen through `camera`, at this world
    // draw (detail::DrawState::drawNumber), and gives that placement.
    const Graphic::Placement& place(const Graphic& graphic, const Transform& parent,
                                    const Camera& camera);
    // Records the placement of the last world draw if that draw left `owner` out of view after
    // the placement recorded last: the world leaves such entities' graphics to work it out when
    // asked, with the camera of that draw.
    void catchUp(const Graphic& graphic, const Entity& owner);

private:
    // Null until record() first made one.
    PlacementRecord* findRecord() const;
    PlacementRecord& record();
    void release() noexcept;

    std::uintptr_t word_ = 0;
};

} // namespace detail

/// A graphic that shows a rectangle (the clip) of a picture. Copies share one texture and one
/// in-memory copy of the pixels (made only once a pixel is read or changed), so a picture sits in
/// video memory once however many entities show it; pixel edits show in every copy until
/// `makeUnique` is called.
class Image : public Graphic {
public:
    /// An empty image: it draws nothing until a picture is loaded.
    Image() = default;
    /// Loads the picture at `path` (see load()), clipped to the whole picture.
    explicit Image(std::string path);
    /// Makes the picture from pixels in memory (see loadFromImage()), so that a program that
    /// draws its own pictures need not write them to files first:
    /// @code
    /// sf::Image square;
    /// square.create(48, 48, sf::Color(250, 200, 40));
    /// entity->makeGraphic<vorn::Image>(square);
    /// @endcode
    explicit Image(const sf::Image& pixels);
    /// Makes the picture from a copy of `texture` (see loadFromTexture()).
    explicit Image(const sf::Texture& texture);
    /// @{
    /// Shares the picture with `other` and takes its clip and transform; a copy belongs to no
    /// entity, and an assignment keeps the entity that the target belongs to.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    /// @}
    ~Image() override = default;

    /// @{
    /// Each tells the owning entity, after working out the placement of the last draw if it was
    /// left for later (see getSize()).
    void setPos(Vector<float> pos) override;
    void setRotation(float rotation) override;
    void setOrigin(Vector<float> origin) override;
    void setScale(float scale) override;
    void setScale(Vector<float> scale) override;
    void setTransform(const Transform& transform) override;
    /// @}

    /// A picture that cannot be read leaves the image empty, and so does one refused before it
    /// is decoded: one whose header declares more than 4096 x 4096 pixels in all or a side
    /// longer than the largest texture, a PNG whose image data inflates to more than its
    /// declared rows need, and an uncompressed BMP or TGA, or a Radiance HDR, too short to hold
    /// the pixels it declares; either is named once on stderr with the reason
    /// (`Not loading "PATH": REASON`). Once a load has succeeded, further loads do nothing.
    void load(std::string path);
    /// The name under which the resource cache loads every kind of resource.
    void loadFromFile(std::string path);
    /// @{
    /// Load the picture as load() does, from somewhere else than a file: from the `size` bytes
    /// of an encoded picture (a PNG, JPEG, ... file's content) at `data`, which pass the same
    /// check of their header as a file's before they are decoded; from decoded pixels; or from
    /// a copy of a texture. Each returns whether it loaded the picture: false when the source
    /// cannot be read or is empty (one line on stderr says why), and when the image holds a
    /// picture already, which it keeps. The image keeps nothing of the source, which may go
    /// at once.
    bool loadFromMemory(const void* data, std::size_t size);
    bool loadFromImage(const sf::Image& pixels);
    bool loadFromTexture(const sf::Texture& texture);
    /// @}

    /// The size on the window where the last draw (or setSize) placed the clip. A world that
    /// leaves an entity of the engine's own drawing out of a draw, because it lies out of view,
    /// leaves its images to work that placement out here, when asked, from what it was made of
    /// (their owner's rotation, their own transform, the world's camera at that draw): each of
    /// those works it out before it changes.
    Vector<float> getSize() const override;
    /// Records the placement, then hands the sprite to the window unless it lies wholly outside
    /// what the window shows (and culling is on); while a world draws, through its sprite batch.
    void draw(const Transform& parent, const Camera& camera) override;
    bool drawsThroughSpriteBatch() const override;

    /// Culling of off-screen images and shapes (Shape), on by default, changes no pixel; it can
    /// be switched off to compare or time the drawing with and without it.
    static void setCulling(bool enabled);
    /// See setCulling().
    static bool isCulling();

    /// Picks frame `index` of a grid of equal frames laid out row by row inside `region`
    /// (a width or height of 0 in `region` keeps the frame's own). A frame with a side of 0,
    /// or a region whose corner lies outside the texture, throws std::invalid_argument and
    /// keeps the clip. Room narrower than one frame, an empty texture included, is one column.
    virtual void setClipByIndex(Vector<unsigned> frameSize, std::uint32_t index,
                                Vector<unsigned> spacing, Rect<unsigned> region);
    /// Shows the rectangle `rect` of the picture, in pixels.
    virtual void setClip(Rect<unsigned> rect);
    /// The rectangle of the picture shown, in pixels.
    virtual Rect<unsigned> getClip() const;
    /// (0, 0) for an image that never loaded a picture.
    virtual Vector<unsigned> getTextureSize() const;

    /// Scales the placement so that the clip spans `size`; the next draw replaces that scale.
    void setSize(Vector<float> size);

    /// How far from its owner's position any pixel of the image can land, in world units,
    /// however the owner is turned: for the world to know which entities may be in view.
    float reach() const;

    /// Gives this image its own pixels and texture, keeping its clip.
    void makeUnique();
    /// The colour of the pixel at `pos`; outside the picture throws std::out_of_range.
    sf::Color getPixel(Vector<unsigned> pos) const;
    /// Paints the pixel at `pos`, in every copy that shares the picture; outside the picture
    /// throws std::out_of_range.
    void setPixel(Vector<unsigned> pos, sf::Color colour);
    /// Paints every pixel of colour `from` in colour `to`.
    void fillColor(sf::Color from, sf::Color to);
    /// Gives every pixel of colour `colour` the opacity `alpha` (0 makes it transparent).
    void setColorAlpha(sf::Color colour, std::uint8_t alpha);

protected:
    void settle() const override;
    void positionChanged() override;

private:
    // Gives the image a new picture whose texture `fill` fills, unless it holds a loaded one;
    // whether `fill` succeeded.
    bool loadWith(const std::function<bool(sf::Texture&)>& fill);
    // Takes everything of `other` but its picture and placement, which come with `held`;
    // `other` is settled already.
    void assign(const Image& other, detail::PlacedPicture held);
    // Whether a picture was loaded.
    bool loaded() const;
    // Throws std::out_of_range naming `pos` when it lies outside the pixel copy.
    void checkPixel(Vector<unsigned> pos, const char* operation) const;

    // The size of the clip, whichever way a negative side flips it.
    Vector<float> clipSize() const;
    // The sprite that shows the clip of the picture, made afresh for each draw: an image keeps
    // only the clip and the placement, so that the many far off the screen are small.
    sf::Sprite sprite() const;

    static bool culling_;

    // The rectangle of the picture shown.
    sf::IntRect clip_;
    // One plain pointer's room for the texture, the pixels and the placement of the last draw,
    // once worked out (settle), so that each image is small.
    mutable detail::PlacedPicture held_;
};

} // namespace vorn
