// Appending to the long lists that hold an entry for every entity of a world (its list, the list
// check, the groups, the cells of the grids). A full std::vector doubles its room, so that on the
// whole it holds about half as much again as its length; at a hundred thousand entities that room
// is heap every entity pays for. These lists grow by a quarter instead: about an eighth to spare
// on the whole, and an append still costs a constant time on the whole.
#pragma once

#include <utility>
#include <vector>

namespace vorn {

template <typename T>
void appendGently(std::vector<T>& list, T value) {
    if (list.size() == list.capacity()) {
        list.reserve(list.size() + list.size() / 4 + 4);
    }
    list.push_back(std::move(value));
}

} // namespace vorn
