#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

namespace vorn {

/// A non-owning pointer: it names an object that someone else owns and is valid exactly as
/// long as that owner keeps the object alive. It never deletes and is never told of a death.
template <typename T>
class observing_ptr {
public:
    /// @{
    /// A null pointer.
    constexpr observing_ptr() noexcept = default;
    constexpr observing_ptr(std::nullptr_t) noexcept {}
    /// @}
    /// Points at `*ptr`.
    constexpr observing_ptr(T* ptr) noexcept : ptr_(ptr) {}
    /// Points at `object`.
    constexpr observing_ptr(T& object) noexcept : ptr_(&object) {}

    /// Points at what `owner` owns, without taking it.
    template <typename U, typename D>
    requires std::convertible_to<U*, T*> observing_ptr(const std::unique_ptr<U, D>& owner)
    noexcept : ptr_(owner.get()) {}

    /// Points where `other` points.
    template <typename U>
    requires std::convertible_to<U*, T*>
    constexpr observing_ptr(const observing_ptr<U>& other) noexcept : ptr_(other.get()) {}

    /// The plain pointer.
    constexpr T* get() const noexcept { return ptr_; }
    /// @{
    /// The object pointed at; not for a null pointer.
    constexpr T* operator->() const noexcept { return ptr_; }
    constexpr T& operator*() const noexcept { return *ptr_; }
    /// @}
    /// Whether it points at something.
    constexpr explicit operator bool() const noexcept { return ptr_ != nullptr; }

    /// @{
    /// Equal when both point at the same object, or both are null.
    constexpr bool operator==(const T* other) const noexcept { return ptr_ == other; }
    friend constexpr bool operator==(const observing_ptr&, const observing_ptr&) noexcept = default;
    template <typename D>
    friend bool operator==(const observing_ptr& observer,
                           const std::unique_ptr<T, D>& owner) noexcept {
        return observer.ptr_ == owner.get();
    }
    /// @}

private:
    T* ptr_ = nullptr;
};

} // namespace vorn
