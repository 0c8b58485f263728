#pragma once

// The picture that copies of an image share: one texture in video memory however many images
// show it, and a copy of its pixels in memory made only once a pixel is read or changed.

#include <Vorn/System/Vector.hpp>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <atomic>
#include <cstddef>

namespace vorn::detail {

class SharedPicture {
public:
    // Whether the picture loaded: an image with one loads no other.
    bool loaded = false;
    sf::Texture texture;

    // A picture of its own with a copy of this one's texture, for an image that stops sharing.
    boost::intrusive_ptr<SharedPicture> copy() const;
    // (0, 0) until the texture is filled.
    Vector<unsigned> size() const;
    // The copy of the pixels, made from the texture the first time something reads or changes a
    // pixel: most pictures are only drawn, and a copy of each would double what they take.
    sf::Image& pixels();
    // Sends the copy of the pixels to the texture, after they changed.
    void upload();

private:
    friend void intrusive_ptr_add_ref(SharedPicture* picture);
    friend void intrusive_ptr_release(SharedPicture* picture);

    // Empty until pixels() fills it.
    sf::Image pixels_;
    // The images that hold the picture.
    std::atomic<std::size_t> holders_ = 0;
};

void intrusive_ptr_add_ref(SharedPicture* picture);
void intrusive_ptr_release(SharedPicture* picture);

} // namespace vorn::detail
