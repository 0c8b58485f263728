// Remembers what a world's entity list held when a pass over it last found it in order (sorted
// by layer, say, or free of entities marked removed), so that the next pass can skip the entries
// that are still the same. Entries stay the same as long as nothing but additions at the end
// changed the list and no entity changed the state the pass looks at, which a count of such
// changes over all entities tells. Comparing the list with the copy costs a read of its pointers
// only, where a pass reads every entity.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vorn {

class Entity;

class ListCheck {
public:
    using List = std::vector<std::unique_ptr<Entity>>;

    // How many entries at the front of `list` are those of the last record, with `changes` (the
    // count of changes the pass looks at) as it was then; 0 otherwise.
    std::size_t unchanged(const List& list, std::uint64_t changes) const;
    // `list` has been found in order, with `changes` as counted before the pass; its first
    // `unchangedCount` entries are still those of the last record.
    void record(const List& list, std::uint64_t changes, std::size_t unchangedCount);

private:
    std::vector<const Entity*> entries_;
    std::uint64_t changes_ = std::numeric_limits<std::uint64_t>::max();
};

} // namespace vorn
