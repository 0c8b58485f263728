// The entities of a world's list grouped by type name, each group in the order of the list, so
// that a collision query for one type looks at entities of that type only, however many others
// (bullets that missed, say) the world holds. The world keeps it in step with every change it
// makes to its list. A change of type names of an entity that has a world, or a list whose
// length is not the one the index expects (changed behind the world's back), makes the index
// rebuild itself from the list at the next query.
//
// Every indexed entity has a place in a few compact tables: its order in the list, as a number
// that grows along the list, and, for an entity that reports its own moves (see Entity), its hit
// box, which the entity writes whenever its position or hit box changes. Each group also files
// the places of its entities under the cells of a coarse grid that their boxes cover, so that a
// query for a large group looks only at the entities in its own cells, then puts what it found
// back in list order. The grid covers a square around the world's origin; its outermost cells
// stretch without end, so that whatever flies off (bullets that missed) gathers there, away from
// the queries made where the game is played. Entities that can't report their moves, and boxes
// too large for the grid or not a number, are looked at by every query.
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

    // An entity of a group and its place in the tables.
    struct Member {
        Entity* entity;
        std::uint32_t slot;
    };
    using Group = std::vector<Member>;

    TypeIndex() = default;
    TypeIndex(const TypeIndex&) = delete;
    TypeIndex& operator=(const TypeIndex&) = delete;

    // The entities of `list` but `self` that carry `type` and whose boxes touch `self`'s, in
    // list order.
    std::vector<observing_ptr<Entity>> touching(const List& list, const Entity& self, const std::string& type);

    // `entity` has just been appended to `list`.
    void append(Entity& entity, const List& list);
    // `gone` have just been taken out of `list`; the others kept their order.
    void erase(const std::vector<Entity*>& gone, const List& list);
    // `list` has just been sorted stably by layer, which moved no entry before `firstMoved`.
    void sortByLayer(const List& list, std::size_t firstMoved);
    // `entity` moved or changed its hit box.
    void boxChanged(const Entity& entity);

private:
    // The entities of `list` that carry `type`, in list order (empty when none does).
    const Group& find(const List& list, const std::string& type);

    // The grid cells a box covers, both ends included; `everywhere` for a box that the grid
    // can't hold (too large, turned inside out, or not a number), which every query looks at.
    struct Cells {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = -1;
        std::int32_t bottom = -1;
        bool everywhere = false;

        static Cells of(const Box& box);
        // True when `box` lies in exactly these cells, which is told without working its cells
        // out: the common case of a box that moved a little.
        bool fit(const Box& box) const;
        std::size_t count() const;
        bool operator==(const Cells&) const = default;
    };

    struct Carriers {
        Group members;
        // Row by row, made when the first entity is filed.
        std::vector<std::vector<std::uint32_t>> cells;
        std::vector<std::uint32_t> everywhere;
    };

    // Queries of groups up to this size walk the group.
    static constexpr std::size_t smallGroup = 32;
    // A power of two, so that a cell's number is worked out exactly.
    static constexpr double cellSize = 128.0;
    // Cells each way from the origin: the grid covers 8192 x 8192 world units.
    static constexpr std::int32_t cellsOut = 32;
    static constexpr std::int32_t cellsAcross = 2 * cellsOut;
    // The most cells a box is filed under; a larger one is looked at by every query.
    static constexpr std::size_t mostCells = 16;
    // The most cells a query looks through before it walks its group instead.
    static constexpr std::size_t mostQueryCells = 64;

    static std::vector<std::uint32_t>& cellAt(Carriers& carriers, std::int32_t x, std::int32_t y);

    // False, and the index marked for a rebuild, when the groups may no longer match `list`
    // once `change` entries have been added to the count.
    bool inStep(const List& list, std::ptrdiff_t change);
    // False, and the index marked for a rebuild, once an entity changed its type names: the
    // names under which its place was filed are no longer known.
    bool namesInStep();
    void rebuild(const List& list);
    void add(Entity& entity);
    std::uint32_t takeSlot(Entity& entity);
    void freeSlot(Entity& entity);
    const Box& boxAt(std::uint32_t slot);
    void file(std::uint32_t slot, const Entity& entity);
    void unfile(std::uint32_t slot, const Entity& entity);
    std::vector<observing_ptr<Entity>> walk(const Group& group, const Entity& self, const Box& mine);

    std::unordered_map<std::string, Carriers> groups_;
    // The list's length as the index knows it.
    std::size_t listed_ = 0;
    // Entity::typeChanges() when the groups were built.
    std::uint64_t typeChanges_ = 0;
    bool stale_ = true;

    // By place: who holds it (an entity that was taken out of the list behind the world's back
    // may still think it holds one, so its reports are checked against this), its order in the
    // list, whether its box is kept here, the box, and the cells it is filed under.
    std::vector<Entity*> slotOwners_;
    std::vector<std::uint64_t> orders_;
    std::vector<bool> kept_;
    std::vector<Box> boxes_;
    std::vector<Cells> filed_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t nextOrder_ = 0;
};

// Sorts a range whose front is already in order: only the disordered tail is sorted, then
// merged in. Stable like a sort of the whole range; when the range is already in order it does
// nothing, allocation included. The first `knownSorted` elements are known to be in order already
// and are not compared among themselves. Returns where the first element that moved now stands:
// `last` when none moved.
template <typename Iterator, typename Less>
Iterator sortStablyByTail(Iterator first, Iterator last, Less less, std::size_t knownSorted = 0) {
    const auto skipped = static_cast<std::ptrdiff_t>(std::min<std::size_t>(
        knownSorted > 0 ? knownSorted - 1 : 0, static_cast<std::size_t>(std::distance(first, last))));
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

} // namespace vorn
