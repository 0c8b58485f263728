// The entities of a world's list grouped by type name, each group in the order of the list, so
// that a collision query for one type walks the entities of that type only, however many others
// (bullets that missed, say) the world holds. The world keeps it in step with every change it
// makes to its list. A change of type names of an entity that has a world, or a list whose
// length is not the one the index expects (changed behind the world's back), makes the index
// rebuild itself from the list at the next query.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {

class Entity;

class TypeIndex {
public:
    using Group = std::vector<Entity*>;
    using List = std::vector<std::unique_ptr<Entity>>;

    TypeIndex() = default;
    TypeIndex(const TypeIndex&) = delete;
    TypeIndex& operator=(const TypeIndex&) = delete;

    // The entities of `list` that carry `type`, in list order (empty when none does).
    const Group& find(const List& list, const std::string& type);

    // `entity` has just been appended to `list`.
    void append(Entity& entity, const List& list);
    // `gone` have just been taken out of `list`; the others kept their order.
    void erase(const std::vector<Entity*>& gone, const List& list);
    // `list` has just been sorted stably by layer: each group, being a part of the list in the
    // list's order, comes out of the same sort in the list's new order.
    void sortByLayer(const List& list);

private:
    // False, and the index marked for a rebuild, when the groups may no longer match `list`
    // once `change` entries have been added to the count.
    bool inStep(const List& list, std::ptrdiff_t change);
    void rebuild(const List& list);
    void add(Entity& entity);

    std::unordered_map<std::string, Group> groups_;
    // The list's length as the index knows it.
    std::size_t listed_ = 0;
    // Entity::typeChanges() when the groups were built.
    std::uint64_t typeChanges_ = 0;
    bool stale_ = true;
};

// Sorts a range whose front is already in order: only the disordered tail is sorted, then
// merged in. Stable like a sort of the whole range; when the range is already in order it
// does nothing, allocation included, and returns false.
template <typename Iterator, typename Less>
bool sortStablyByTail(Iterator first, Iterator last, Less less) {
    const Iterator tail = std::is_sorted_until(first, last, less);
    if (tail == last) {
        return false;
    }
    std::stable_sort(tail, last, less);
    std::inplace_merge(first, tail, last, less);
    return true;
}

} // namespace vorn
