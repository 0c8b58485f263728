#include <Vorn/System/ListCheck.hpp>

#include <Vorn/Utility/AppendGently.hpp>

#include <algorithm>
#include <cstdint>

namespace vorn::detail {

bool ListCheck::matches(const List& list) const {
    if (entries_.size() != list.size()) {
        return false;
    }
    // The list all but always matches, so every pair is compared without a branch: the bits in
    // which any pair differs are gathered over the whole list. The compiler vectorises the loop;
    // unrolled, it runs as fast wherever the linker places it, where a loop of a few instructions
    // slows down by half if it straddles a line of the processor's cache of decoded instructions.
    std::uintptr_t differing = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < list.size(); ++i) {
        differing |= reinterpret_cast<std::uintptr_t>(entries_[i]) ^
                     reinterpret_cast<std::uintptr_t>(list[i].get());
    }
    return differing == 0;
}

void ListCheck::appended(const Entity& entity) { appendGently(entries_, &entity); }

void ListCheck::erased(std::size_t place) {
    if (place < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place));
    }
}

// Entries before `firstMoved` are kept and the rest read anew: of 5 entries with `firstMoved` 3,
// places 3 and 4 are refilled.
void ListCheck::reordered(const List& list, std::size_t firstMoved) {
    entries_.resize(std::min(firstMoved, list.size()));
    for (std::size_t i = entries_.size(); i < list.size(); ++i) {
        appendGently(entries_, static_cast<const Entity*>(list[i].get()));
    }
}

} // namespace vorn::detail
