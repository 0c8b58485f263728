// The entities of a world's list grouped by type name, each group in the order of the list, so
// that a collision query for one type walks the entities of that type only, however many others
// (bullets that missed, say) the world holds. The world keeps it in step with every change it
// makes to its list. A change of type names of an entity that has a world, or a list whose
// length is not the one the index expects (changed behind the world's back), makes the index
// rebuild itself from the list at the next query.
//
// The index also keeps the hit box of each listed entity, where it stands now, in one compact
// table: an entity that reports its own moves (see Entity) writes its new box there whenever its
// position or hit box changes, so a query compares boxes in the table and touches none of the
// entities it passes over. Entities that can't report their moves are read at every query.
#pragma once

#include <Vorn/Utility/observing_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {

class Entity;

// The edges of a hit box in world units, at the entity's position.
struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    static Box of(const Entity& entity);
    // Boxes that only touch along an edge or at a corner collide.
    bool touches(const Box& other) const {
        return left <= other.right && top <= other.bottom && other.left <= right && other.top <= bottom;
    }
};

class TypeIndex {
public:
    using List = std::vector<std::unique_ptr<Entity>>;
    static constexpr std::uint32_t noSlot = std::numeric_limits<std::uint32_t>::max();

    // An entity of a group and the place of its box in the table (noSlot: read it at each query).
    struct Member {
        Entity* entity;
        std::uint32_t slot;
    };
    using Group = std::vector<Member>;

    TypeIndex() = default;
    TypeIndex(const TypeIndex&) = delete;
    TypeIndex& operator=(const TypeIndex&) = delete;

    // The entities of `list` that carry `type`, in list order (empty when none does).
    const Group& find(const List& list, const std::string& type);
    // The entities of `list` but `self` that carry `type` and whose boxes touch `self`'s, in
    // list order.
    std::vector<observing_ptr<Entity>> touching(const List& list, const Entity& self, const std::string& type);

    // `entity` has just been appended to `list`.
    void append(Entity& entity, const List& list);
    // `gone` have just been taken out of `list`; the others kept their order.
    void erase(const std::vector<Entity*>& gone, const List& list);
    // `list` has just been sorted stably by layer: each group, being a part of the list in the
    // list's order, comes out of the same sort in the list's new order.
    void sortByLayer(const List& list);
    // `entity` moved or changed its hit box.
    void boxChanged(const Entity& entity);

private:
    // False, and the index marked for a rebuild, when the groups may no longer match `list`
    // once `change` entries have been added to the count.
    bool inStep(const List& list, std::ptrdiff_t change);
    void rebuild(const List& list);
    void add(Entity& entity);
    // A place in the box table for an entity that reports its moves; noSlot for the others.
    std::uint32_t takeSlot(Entity& entity);
    void freeSlot(Entity& entity);

    std::unordered_map<std::string, Group> groups_;
    // The list's length as the index knows it.
    std::size_t listed_ = 0;
    // Entity::typeChanges() when the groups were built.
    std::uint64_t typeChanges_ = 0;
    bool stale_ = true;

    std::vector<Box> boxes_;
    // Who holds each place of the table; an entity that was taken out of the list behind the
    // world's back may still think it holds one, so its reports are checked against this.
    std::vector<const Entity*> slotOwners_;
    std::vector<std::uint32_t> freeSlots_;
};

// Sorts a range whose front is already in order: only the disordered tail is sorted, then
// merged in. Stable like a sort of the whole range; when the range is already in order it
// does nothing, allocation included, and returns false. The first `knownSorted` elements are
// known to be in order already and are not compared among themselves.
template <typename Iterator, typename Less>
bool sortStablyByTail(Iterator first, Iterator last, Less less, std::size_t knownSorted = 0) {
    const auto skipped = static_cast<std::ptrdiff_t>(std::min<std::size_t>(
        knownSorted > 0 ? knownSorted - 1 : 0, static_cast<std::size_t>(std::distance(first, last))));
    const Iterator tail = std::is_sorted_until(first + skipped, last, less);
    if (tail == last) {
        return false;
    }
    std::stable_sort(tail, last, less);
    std::inplace_merge(first, tail, last, less);
    return true;
}

} // namespace vorn
