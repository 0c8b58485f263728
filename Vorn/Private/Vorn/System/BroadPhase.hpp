// A world's broad phase: where the hit boxes of its entities lie, grouped by type name, so that a
// collision query for one type looks at the entities of that type near the asker only, however
// many others (bullets that missed, say) the world holds. It answers collision queries and
// nothing else. The world alone talks to it: it files the key (ProxyTable) of every entity it
// appends to its list, tells it when an entity's box may have left its cells, takes the key out
// when the entity leaves the list, and asks it the entities of a type whose boxes touch a box, in
// list order.
//
// The box itself is the entity's: its hit box at its transform's position, read where a query
// needs it, so that what the broad phase keeps of each of a hundred thousand bullets stays small:
// the grid cells its box is filed under, when the entity tells every move (see
// detail::movesUntold). Each type name has a group: its keys in list order, filed in a grid of
// its own (BoxGrid), whose outermost cells gather whatever flies off, away from the queries made
// where the game is played. Keys of entities that move without telling, and boxes too large for
// the grid or not a number, are filed "everywhere": every query of their groups reads their
// entities afresh.
#pragma once

#include <Vorn/System/Box.hpp>
#include <Vorn/System/BoxGrid.hpp>
#include <Vorn/System/KeyedChunks.hpp>
#include <Vorn/System/ProxyId.hpp>
#include <Vorn/System/ProxyTable.hpp>
#include <Vorn/System/StillArea.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {
class Entity;
} // namespace vorn

namespace vorn::detail {

// The edges of `entity`'s hit box in world units, at its position.
Box boxOf(const Entity& entity);

class BroadPhase {
public:
    using List = std::vector<std::unique_ptr<Entity>>;

    // Over the keys of `proxies`, which outlives it.
    explicit BroadPhase(const ProxyTable& proxies) : proxies_(proxies) {}
    BroadPhase(const BroadPhase&) = delete;
    BroadPhase& operator=(const BroadPhase&) = delete;

    // Files `proxy`, a key in use, in the groups of its entity's type names, after those of the
    // entities before it in the list.
    void enter(ProxyId proxy);
    // Takes `proxy`, still in use, out of the groups.
    void leave(ProxyId proxy);
    // The entity of `proxy` moved: its box is filed again if it left its cells.
    void moved(ProxyId proxy);
    // Narrows `still` to the positions at which the entity of `proxy` keeps its box in its cells.
    void narrow(ProxyId proxy, StillAreaBuilder& still) const;
    // The orders of the keys changed, along a list sorted again: the groups follow.
    void sortByLayer();
    // Takes every key out, for the world to file them anew.
    void clear();

    // The entities but `self` that carry `type` and whose boxes touch `self`'s, in list order.
    // The keys must be in step (ProxyTable::refresh).
    std::vector<observing_ptr<Entity>> query(const Entity& self, const std::string& type);

    // Throws std::logic_error naming the first broken invariant: every kept box is the entity's
    // box, and, unless the keys are stale, each group holds exactly the carriers of its name in
    // list order, each filed under exactly the cells of its box.
    void validate(const List& list) const;

private:
    using Cells = BoxGrid::Cells;

    struct Group {
        std::vector<ProxyId> members;
        BoxGrid grid;
    };

    // Queries of groups up to this size walk the group.
    static constexpr std::size_t smallGroup = 32;
    // The most cells a query looks through before it walks its group instead.
    static constexpr std::size_t mostQueryCells = 64;

    // The box of the entity of `proxy`: for one that keeps its box, worked out from its transform
    // without a virtual call; read through its accessors otherwise.
    Box boxOfProxy(ProxyId proxy) const;
    Cells cellsFor(ProxyId proxy) const;
    void file(ProxyId proxy);
    void unfile(ProxyId proxy);
    // Files a key whose box left its cells under the cells of `box`, its box now.
    void refile(ProxyId proxy, const Box& box);
    std::vector<observing_ptr<Entity>> walk(const Group& group, const Entity& self,
                                            const Box& mine) const;
    std::vector<observing_ptr<Entity>> searchCells(const Group& group, const Entity& self,
                                                   const Box& mine) const;

    const ProxyTable& proxies_;
    // By key: the cells its box is filed under.
    KeyedChunks<Cells> filed_;
    std::unordered_map<std::string, Group> groups_;
};

} // namespace vorn::detail
