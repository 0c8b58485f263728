/*
 * Keeps a texture under an intrusive holder count, with a pixel copy fetched on the first call of
 * pixels() and sent back by upload().
 */
#include <Vorn/Graphics/SharedPicture.hpp>

namespace vorn::detail {

boost::intrusive_ptr<SharedPicture> SharedPicture::copy() const {
    // The pixel copy is left behind; the new picture fetches its own from its texture when asked.
    boost::intrusive_ptr<SharedPicture> made(new SharedPicture());
    made->texture = texture;
    made->loaded = loaded;
    return made;
}

Vector<unsigned> SharedPicture::size() const {
    const sf::Vector2u size = texture.getSize();
    return {size.x, size.y};
}

sf::Image& SharedPicture::pixels() {
    if (pixels_.getSize() == sf::Vector2u() && texture.getSize() != sf::Vector2u()) {
        pixels_ = texture.copyToImage();
    }
    return pixels_;
}

void SharedPicture::upload() { texture.update(pixels()); }

void intrusive_ptr_add_ref(SharedPicture* picture) {
    picture->holders_.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_release(SharedPicture* picture) {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
    if (picture->holders_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete picture;
    }
}

} // namespace vorn::detail
