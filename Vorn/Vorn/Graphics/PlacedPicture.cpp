/*
 * Packs a picture reference and, once needed, a placement into the single word word_. With its
 * lowest bit clear the word is a counted SharedPicture pointer or zero; with the bit set, the rest
 * points to a heap PlacementRecord that owns both. Reads go through findRecord() and cope with
 * either form, while place() and placementToChange() go through record(), which turns the first
 * form into the second.
 */
#include <Vorn/Graphics/Image.hpp>

#include <Vorn/Graphics/DrawState.hpp>
#include <Vorn/Graphics/SharedPicture.hpp>
#include <Vorn/System/Entity.hpp>

#include <utility>

namespace vorn::detail {

// Where a draw placed the graphic, and the number of the world draw (DrawState::drawNumber) it was
// worked out for; and the picture, which the record holds once there is one.
struct PlacementRecord {
    Graphic::Placement placement{{0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.0f, 0.0f}};
    // Starts at the same 0 that catchUp() passes when there is no record, so a record made by
    // placementToChange() alone is treated there like none.
    std::uint64_t at = 0;
    boost::intrusive_ptr<SharedPicture> picture;
};

PlacedPicture::PlacedPicture(const PlacedPicture& other) {
    if (const PlacementRecord* record = other.findRecord()) {
        // Copying the record also copies its intrusive_ptr, which counts a reference of its own.
        word_ = reinterpret_cast<std::uintptr_t>(new PlacementRecord(*record)) | 1;
    } else if (SharedPicture* picture = other.picture()) {
        // The word is a plain pointer that counts nothing by itself, so the reference is added
        // here and given back in release().
        intrusive_ptr_add_ref(picture);
        word_ = reinterpret_cast<std::uintptr_t>(picture);
    }
}

PlacedPicture::PlacedPicture(PlacedPicture&& other) noexcept
    : word_(std::exchange(other.word_, 0)) {}

PlacedPicture& PlacedPicture::operator=(PlacedPicture&& other) noexcept {
    if (this != &other) {
        release();
        word_ = std::exchange(other.word_, 0);
    }
    return *this;
}

PlacedPicture::~PlacedPicture() { release(); }

void PlacedPicture::release() noexcept {
    if (PlacementRecord* record = findRecord()) {
        delete record;
    } else if (SharedPicture* picture = this->picture()) {
        intrusive_ptr_release(picture);
    }
    word_ = 0;
}

SharedPicture* PlacedPicture::picture() const {
    if (const PlacementRecord* record = findRecord()) {
        return record->picture.get();
    }
    return reinterpret_cast<SharedPicture*>(word_);
}

void PlacedPicture::setPicture(boost::intrusive_ptr<SharedPicture> picture) {
    if (PlacementRecord* record = findRecord()) {
        record->picture = std::move(picture);
        return;
    }
    // The parameter holds its own reference, so setting the picture that is already held survives
    // this release; detach() then passes that reference to the word without counting it twice.
    release();
    word_ = reinterpret_cast<std::uintptr_t>(picture.detach());
}

const Graphic::Placement& PlacedPicture::placement() const {
    // Reading a placement allocates nothing: without a record, the reference is to this shared
    // default, and it does not follow a record made later.
    static const PlacementRecord never;
    const PlacementRecord* record = findRecord();
    return record ? record->placement : never.placement;
}

Graphic::Placement& PlacedPicture::placementToChange() { return record().placement; }

const Graphic::Placement& PlacedPicture::place(const Graphic& graphic, const Transform& parent,
                                               const Camera& camera) {
    PlacementRecord& made = record();
    made.placement = Graphic::place(&graphic, parent.pos, parent.rotation, camera);
    made.at = DrawState::drawNumber();
    return made.placement;
}

void PlacedPicture::catchUp(const Graphic& graphic, const Entity& owner) {
    const PlacementRecord* recorded = findRecord();
    if (const Camera* camera = DrawState::cameraLeavingOut(owner, recorded ? recorded->at : 0)) {
        place(graphic, owner.getTransform(), *camera);
    }
}

PlacementRecord* PlacedPicture::findRecord() const {
    // The tag bit must be masked off before use: a word of 0x1001 means a record at 0x1000.
    return (word_ & 1) != 0 ? reinterpret_cast<PlacementRecord*>(word_ & ~std::uintptr_t{1})
                            : nullptr;
}

PlacementRecord& PlacedPicture::record() {
    if (PlacementRecord* record = findRecord()) {
        return *record;
    }
    // Allocated before the word is touched, so if new throws, the word still holds its picture.
    auto* const made = new PlacementRecord();
    // The record takes over the reference the word held.
    made->picture =
        boost::intrusive_ptr<SharedPicture>(reinterpret_cast<SharedPicture*>(word_), false);
    word_ = reinterpret_cast<std::uintptr_t>(made) | 1;
    return *made;
}

} // namespace vorn::detail
