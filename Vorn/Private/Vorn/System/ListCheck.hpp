// A world's entity list as the world itself last left it. While the list still matches, nothing
// but the world changed it, and the entities have told the world of every change of their layers
// and removal marks: the removal pass and the layer sort may trust what they were told. A list
// that no longer matches was changed behind the world's back (through getEntities()), and those
// passes look at every entity. Comparing reads the list's pointers only, where the passes read
// every entity, so it costs far less than the walk it spares (BM_ListCheck and BM_ListWalk of
// the benchmarks time the two).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vorn {
class Entity;
} // namespace vorn

namespace vorn::detail {

class ListCheck {
public:
    using List = std::vector<std::unique_ptr<Entity>>;

    bool matches(const List& list) const;
    // The world appended `entity`, or took out the entry at `place`.
    void appended(const Entity& entity);
    void erased(std::size_t place);
    // The world reordered `list` from `firstMoved` on.
    void reordered(const List& list, std::size_t firstMoved);

private:
    std::vector<const Entity*> entries_;
};

} // namespace vorn::detail
