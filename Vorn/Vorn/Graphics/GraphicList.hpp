#pragma once

#include <Vorn/Graphics/Graphic.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorn {

/// The graphics an entity owns, in drawing order: a sequence of owning pointers used as a
/// std::vector of them is (iterated, indexed, sized, appended to, erased from, moved). It holds
/// one graphic in itself and more on the heap, and is no larger than a pointer and two counts:
/// most entities show one picture, and a game may hold a hundred thousand of them.
class GraphicList {
public:
    /// @{
    /// The names a std::vector of owning pointers gives its types; the iterators are pointers.
    using value_type = std::unique_ptr<Graphic>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type&;
    using const_reference = const value_type&;
    using pointer = value_type*;
    using const_pointer = const value_type*;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    /// @}

    /// An empty list.
    GraphicList() noexcept;
    GraphicList(const GraphicList&) = delete;
    GraphicList& operator=(const GraphicList&) = delete;
    /// @{
    /// Takes the graphics of `other`, which is left empty.
    GraphicList(GraphicList&& other) noexcept;
    GraphicList& operator=(GraphicList&& other) noexcept;
    /// @}
    ~GraphicList();

    /// @{
    /// The first graphic, in drawing order.
    iterator begin() noexcept { return data(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator cbegin() const noexcept { return data(); }
    /// @}
    /// @{
    /// Past the last graphic.
    iterator end() noexcept { return data() + size_; }
    const_iterator end() const noexcept { return data() + size_; }
    const_iterator cend() const noexcept { return data() + size_; }
    /// @}

    /// How many graphics the list holds, null entries included.
    size_type size() const noexcept { return size_; }
    /// Whether the list holds none.
    bool empty() const noexcept { return size_ == 0; }
    /// How many graphics fit without the list taking more room.
    size_type capacity() const noexcept { return capacity_ == 0 ? 1 : capacity_; }

    /// @{
    /// The graphic at `index`, not past the end.
    reference operator[](size_type index) { return data()[index]; }
    const_reference operator[](size_type index) const { return data()[index]; }
    /// @}
    /// @{
    /// The graphic at `index`; throws std::out_of_range past the end.
    reference at(size_type index);
    const_reference at(size_type index) const;
    /// @}
    /// @{
    /// The first and the last graphic; not for an empty list.
    reference front() { return data()[0]; }
    const_reference front() const { return data()[0]; }
    reference back() { return data()[size_ - 1]; }
    const_reference back() const { return data()[size_ - 1]; }
    /// @}
    /// @{
    /// The graphics, one after another.
    pointer data() noexcept { return capacity_ == 0 ? &one_ : many_; }
    const_pointer data() const noexcept { return capacity_ == 0 ? &one_ : many_; }
    /// @}

    /// Appends `graphic`, which may be null.
    void push_back(value_type graphic);
    /// Appends a graphic made of `graphic`; returns it.
    reference emplace_back(value_type graphic);
    /// Puts `graphic` before `position`; returns where it stands.
    iterator insert(const_iterator position, value_type graphic);
    /// Destroys the last graphic; not for an empty list.
    void pop_back();
    /// @{
    /// Destroys the graphics at `position`, or in [first, last); the others keep their order.
    /// Returns where the first graphic after them stands now.
    iterator erase(const_iterator position);
    iterator erase(const_iterator first, const_iterator last);
    /// @}
    /// Destroys every graphic, keeping the room.
    void clear() noexcept;
    /// Makes room for `count` graphics.
    void reserve(size_type count);

private:
    // Leaves the list empty and inline, giving back its heap room.
    void reset() noexcept;
    // Takes everything of `other` into this list, which is empty and inline.
    void take(GraphicList&& other) noexcept;
    void grow(size_type count);

    // Inline (one_, at most one graphic) while capacity_ is 0; many_ holds capacity_ pointers,
    // the unused ones null, otherwise.
    union {
        value_type one_;
        value_type* many_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

} // namespace vorn
