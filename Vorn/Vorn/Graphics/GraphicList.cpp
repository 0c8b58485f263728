/*
 * Keeps owning pointers in a union that is either one inline pointer or a heap array, with a zero
 * capacity_ marking the inline form. Additions pass through emplace_back, which has grow move the
 * elements to a larger array when needed; removals leave the array in place, and only reset or
 * being moved from returns a list to inline form. Slots from size_ up to the capacity stay null.
 */
#include <Vorn/Graphics/GraphicList.hpp>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace vorn {

GraphicList::GraphicList() noexcept : one_() {}

GraphicList::GraphicList(GraphicList&& other) noexcept : one_() { take(std::move(other)); }

GraphicList& GraphicList::operator=(GraphicList&& other) noexcept {
    if (this != &other) {
        reset();
        take(std::move(other));
    }
    return *this;
}

GraphicList::~GraphicList() { reset(); }

void GraphicList::reset() noexcept {
    // Front to back, as a std::vector destroys its elements.
    clear();
    if (capacity_ != 0) {
        delete[] many_;
        // The union has no live pointer after the array goes, so one_ is constructed again for
        // take or the destructor to use.
        new (&one_) value_type();
    }
    size_ = 0;
    capacity_ = 0;
}

void GraphicList::take(GraphicList&& other) noexcept {
    if (other.capacity_ == 0) {
        one_ = std::move(other.one_);
    } else {
        // one_ must end its life before many_ overwrites the same bytes.
        one_.~value_type();
        many_ = other.many_;
        new (&other.one_) value_type();
    }
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
}

GraphicList::reference GraphicList::at(size_type index) {
    if (index >= size_) {
        throw std::out_of_range("GraphicList::at: index past the end");
    }
    return data()[index];
}

GraphicList::const_reference GraphicList::at(size_type index) const {
    if (index >= size_) {
        throw std::out_of_range("GraphicList::at: index past the end");
    }
    return data()[index];
}

void GraphicList::grow(size_type count) {
    if (count <= capacity()) {
        return;
    }
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("GraphicList: too many graphics");
    }
    // Doubling keeps repeated appends cheap: 1, 2, 4, 8. A larger request wins, so reserve(5) at
    // capacity 2 gives 5.
    const auto room = static_cast<std::uint32_t>(
        std::clamp<size_type>(2 * capacity(), count, std::numeric_limits<std::uint32_t>::max()));
    // Allocated before anything changes, so a failed allocation leaves the list as it was.
    auto* const moved = new value_type[room];
    std::move(begin(), end(), moved);
    if (capacity_ == 0) {
        one_.~value_type();
    } else {
        delete[] many_;
    }
    many_ = moved;
    capacity_ = room;
}

void GraphicList::reserve(size_type count) { grow(count); }

void GraphicList::push_back(value_type graphic) { emplace_back(std::move(graphic)); }

GraphicList::reference GraphicList::emplace_back(value_type graphic) {
    // Widened first, so a full 32-bit size_ reaches the length check instead of wrapping to 0.
    grow(size_type{size_} + 1);
    value_type& added = data()[size_];
    added = std::move(graphic);
    ++size_;
    return added;
}

GraphicList::iterator GraphicList::insert(const_iterator position, value_type graphic) {
    // Kept as an index because growing invalidates position.
    const auto index = position - begin();
    emplace_back(std::move(graphic));
    // Inserting x at index 1 of a, b, c turns a, b, c, x into a, x, b, c.
    std::rotate(begin() + index, end() - 1, end());
    return begin() + index;
}

void GraphicList::pop_back() {
    data()[size_ - 1].reset();
    --size_;
}

GraphicList::iterator GraphicList::erase(const_iterator position) {
    return erase(position, position + 1);
}

GraphicList::iterator GraphicList::erase(const_iterator first, const_iterator last) {
    const auto from = first - begin();
    // Erasing [1, 3) of five moves elements 3 and 4 to 1 and 2, then resets slots 3 and 4.
    const auto count = last - first;
    // Those after the erased ones move down onto them, destroying them; what they leave at the
    // back is null or, when nothing came after, one of the erased ones.
    std::move(begin() + from + count, end(), begin() + from);
    for (auto stale = end() - count; stale != end(); ++stale) {
        stale->reset();
    }
    size_ -= static_cast<std::uint32_t>(count);
    return begin() + from;
}

void GraphicList::clear() noexcept {
    for (value_type& graphic : *this) {
        graphic.reset();
    }
    size_ = 0;
}

} // namespace vorn
