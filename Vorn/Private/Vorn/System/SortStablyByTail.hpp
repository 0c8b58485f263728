// A stable sort for lists that are mostly in order already, as a world's list is between two draws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vorn::detail {

// Sorts a range whose front is already in order: only the disordered tail is sorted, then
// merged in. Stable like a sort of the whole range; when the range is already in order it does
// nothing, allocation included. The first `knownSorted` elements are known to be in order already
// and are not compared among themselves. Returns where the first element that moved now stands:
// `last` when none moved.
template <typename Iterator, typename Less>
Iterator sortStablyByTail(Iterator first, Iterator last, Less less, std::size_t knownSorted = 0) {
    const auto skipped = static_cast<std::ptrdiff_t>(
        std::min<std::size_t>(knownSorted > 0 ? knownSorted - 1 : 0,
                              static_cast<std::size_t>(std::distance(first, last))));
    const Iterator tail = std::is_sorted_until(first + skipped, last, less);
    if (tail == last) {
        return last;
    }
    std::stable_sort(tail, last, less);
    // Everything in front of the first element that the tail's least one goes before stays put.
    const Iterator moved = std::upper_bound(first, tail, *tail, less);
    std::inplace_merge(moved, tail, last, less);
    return moved;
}

} // namespace vorn::detail
