// A world's broad phase: where the hit boxes of its entities lie, grouped by type name, so that a
// collision query for one type looks at the entities of that type near the asker only, however
// many others (bullets that missed, say) the world holds. The world alone talks to it: it creates
// a proxy for every entity it appends to its list, moves the proxy when the entity tells it that
// its box changed, destroys it when the entity leaves the list, and asks it the entities of a type
// whose boxes touch a box, in list order. The entity only holds the key of its proxy.
//
// A proxy records its entity, its order in the list (a number that grows along the list), and,
// when the entity tells every move (see detail::movesUntold), the grid cells its box covers. The
// box itself is the entity's: its hit box at its transform's position, read where a query needs
// it, so that the proxy of each of a hundred thousand bullets stays small. Each type name has a
// group: its proxies in list order, filed by their keys in a grid of its own (BoxGrid), whose
// outermost cells gather whatever flies off, away from the queries made where the game is played.
// Proxies of entities that move without telling, and boxes too large for the grid or not a number,
// are filed "everywhere": every query of their groups reads their entities afresh.
//
// For drawing, every proxy is also either filed in one more grid by the box around its entity's
// position that its graphics can reach (when the entity's drawing is the engine's own: see
// Entity::drawingReach), or listed among those drawn at every draw, in list order. The entity
// tells when its graphics change; the proxy is looked at again at the next draw.
//
// A change of an entity's type names, or a list whose length is not the one the proxies account
// for (changed behind the world's back), makes the groups stale: the next query rebuilds them from
// the list, keeping the proxies of the entities still listed.
#pragma once

#include <Vorn/System/Box.hpp>
#include <Vorn/System/BoxGrid.hpp>
#include <Vorn/System/ProxyId.hpp>
#include <Vorn/System/Vector.hpp>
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
} // namespace vorn

namespace vorn::detail {

// The edges of `entity`'s hit box in world units, at its position.
Box boxOf(const Entity& entity);

class BroadPhase {
public:
    using List = std::vector<std::unique_ptr<Entity>>;
    using ProxyId = vorn::ProxyId;
    static constexpr ProxyId nullProxy = vorn::nullProxy;

    BroadPhase() = default;
    BroadPhase(const BroadPhase&) = delete;
    BroadPhase& operator=(const BroadPhase&) = delete;

    // `entity` has just been appended to `list`. With `keepsBox`, the entity tells every move
    // (moveProxy); without, its box is read at every query that may find it.
    ProxyId createProxy(Entity& entity, const List& list, bool keepsBox);
    // The entity of `proxy` moved to `pos` (its own transform's position). A key that is not the
    // entity's own proxy (the entity left the list) is ignored. Inline, since every move of every
    // entity comes here: a move that stays where the proxy's last move found that none of its
    // cells would change costs four comparisons.
    void moveProxy(ProxyId proxy, const Entity& entity, Vector<float> pos) {
        if (proxy >= proxies_.size()) {
            return;
        }
        Proxy& moved = proxies_[proxy];
        if (moved.owner != &entity || moved.still.holds(pos)) {
            return;
        }
        refileMoved(proxy, pos);
    }
    // Asks the processor to fetch the proxy `proxy` into its cache, for a move coming soon; a
    // hint that changes nothing.
    void prefetch(ProxyId proxy) const {
        if (proxy < proxies_.size()) {
            const char* const at = reinterpret_cast<const char*>(&proxies_[proxy]);
            __builtin_prefetch(at);
            __builtin_prefetch(at + sizeof(Proxy) - 1);
        }
    }
    // The entity of `proxy` changed its hit box: its next move looks at its cells again.
    void hitboxChanged(ProxyId proxy, const Entity& entity) {
        if (owns(proxy, entity)) {
            proxies_[proxy].still = Still{};
        }
    }
    // The entity of `proxy` has just been taken out of `list`; the others kept their order.
    // Returns whether the proxy kept the entity's box, for the world it moves to.
    bool destroyProxy(ProxyId proxy, const Entity& entity, const List& list);
    // `list` has just been sorted stably by layer, which moved no entry before `firstMoved`.
    void sortByLayer(const List& list, std::size_t firstMoved);
    // The groups may no longer match the list (an entity changed its type names, or the list was
    // reordered behind the world's back): they are rebuilt at the next query.
    void invalidate();

    // Rebuilds stale groups from `list`, keeping the proxies of the entities still listed (as
    // their keys tell), and returns the key of each entry of `list`, which the world hands to the
    // entities; returns nothing when the groups were in step.
    std::vector<ProxyId> refresh(const List& list);
    // The entities but `self` that carry `type` and whose boxes touch `self`'s, in list order.
    // The groups must be in step (refresh).
    std::vector<observing_ptr<Entity>> query(const Entity& self, const std::string& type);

    // The graphics of the entity of `proxy` changed: whether and where it is drawn is worked out
    // again at the next draw.
    void drawingChanged(ProxyId proxy, const Entity& entity);
    // The entities to draw, in list order, when the window shows `shown` (in world units): those
    // drawn at every draw and those of the engine's drawing whose graphics may reach into it.
    // The groups must be in step (refresh). Fills `drawn`, whose room is kept from draw to
    // draw, so that a still scene allocates nothing.
    void drawable(const Box& shown, std::vector<Entity*>& drawn);
    // Whether the entity of `proxy` is of the engine's drawing, as the last draw found.
    bool drawnByEngine(ProxyId proxy) const {
        return proxy < proxies_.size() && proxies_[proxy].drawnByEngine;
    }
    // The world begins a draw: the proxies taken from now on were not there for it.
    void drawBegins();
    // Whether the world's last draw left `entity` out for being out of view, as far as its proxy
    // tells: it was of the engine's drawing, and listed before that draw began.
    bool leftOut(ProxyId proxy, const Entity& entity) const;

    // The proxies the world created and has not destroyed.
    std::size_t proxyCount() const;

    // Throws std::logic_error naming the first broken invariant: every entity of `list` holds a
    // live proxy of its own and no other proxy lives; orders grow along the list; and, unless the
    // groups are stale, each group holds exactly the carriers of its name in list order, every kept
    // box is the entity's box, and every proxy is filed under exactly the cells of its box.
    void validate(const List& list) const;

private:
    using Cells = BoxGrid::Cells;

    // The positions at which an entity's boxes stay in the cells they are filed under: worked out
    // when a move needs them, so that the moves after it are told apart by comparisons of the
    // position alone. Empty (no position holds) until then, and again whenever the cells or
    // what they were worked out from change.
    struct Still {
        float left = std::numeric_limits<float>::infinity();
        float top = std::numeric_limits<float>::infinity();
        float right = -std::numeric_limits<float>::infinity();
        float bottom = -std::numeric_limits<float>::infinity();

        // A position that is not a number holds nowhere.
        bool holds(Vector<float> pos) const {
            return pos.x >= left && pos.x <= right && pos.y >= top && pos.y <= bottom;
        }
    };

    // One for every entity of the world: forty bytes.
    struct Proxy {
        // Null while the proxy is free.
        Entity* owner = nullptr;
        // Grows along the list (see takeOrder).
        std::uint32_t order : 28 = 0;
        std::uint32_t keepsBox : 1 = 0;
        // Drawing: whether the entity is of the engine's drawing, and whether its graphics
        // changed since the last draw looked.
        std::uint32_t drawnByEngine : 1 = 0;
        std::uint32_t drawingChanged : 1 = 0;
        // Whether the proxy was taken since the world's last draw began, which therefore did
        // not leave its entity out.
        std::uint32_t joinedSinceDraw : 1 = 0;
        // How far its graphics reach from its position, when drawnByEngine.
        float reach = 0.0f;
        Still still;
        Cells filed;
        Cells drawFiled;
    };
    static_assert(sizeof(Proxy) <= 40);
    // The most orders the proxies' field holds: once they run out, the groups are rebuilt, which
    // numbers the list afresh from 0.
    static constexpr std::uint32_t orderLimit = std::uint32_t{1} << 28;

    // The proxies, by key, in chunks of a fixed size: they grow by a chunk at a time, without the
    // room a vector keeps for its growth, nor its copy of all of them when it grows.
    class Proxies {
    public:
        Proxy& operator[](ProxyId proxy) { return chunks_[proxy >> chunkBits][proxy & chunkMask]; }
        const Proxy& operator[](ProxyId proxy) const {
            return chunks_[proxy >> chunkBits][proxy & chunkMask];
        }
        std::size_t size() const { return size_; }
        // A new proxy at the end, its key size() - 1.
        void grow() {
            if (size_ == chunks_.size() << chunkBits) {
                chunks_.push_back(std::make_unique<Proxy[]>(std::size_t{1} << chunkBits));
            }
            ++size_;
        }

    private:
        static constexpr unsigned chunkBits = 10;
        static constexpr ProxyId chunkMask = (ProxyId{1} << chunkBits) - 1;
        std::vector<std::unique_ptr<Proxy[]>> chunks_;
        std::size_t size_ = 0;
    };

    static Box drawBox(Vector<float> pos, float reach) {
        return Box{static_cast<double>(pos.x) - reach, static_cast<double>(pos.y) - reach,
                   static_cast<double>(pos.x) + reach, static_cast<double>(pos.y) + reach};
    }
    // Files the proxy for drawing, or lists it among those drawn every time.
    void enterDrawing(ProxyId proxy);
    void leaveDrawing(ProxyId proxy);
    void refileDrawing(ProxyId proxy);
    // What a move that may leave the proxy's cells does: refiles it where its boxes now lie,
    // and works out where it may move next without leaving them.
    void refileMoved(ProxyId proxy, Vector<float> pos);
    Still stillAt(const Proxy& proxy) const;

    struct Group {
        std::vector<ProxyId> members;
        BoxGrid grid;
    };

    // Queries of groups up to this size walk the group.
    static constexpr std::size_t smallGroup = 32;
    // The most cells a query looks through before it walks its group instead.
    static constexpr std::size_t mostQueryCells = 64;

    bool owns(ProxyId proxy, const Entity& entity) const;
    // False, and the groups marked stale, when they may no longer match `list` once `change`
    // proxies have been added to the count.
    bool inStep(const List& list, std::ptrdiff_t change);
    ProxyId takeProxy(Entity& entity, bool keepsBox);
    // The next order along the list. Once the orders run out, the groups are stale: their rebuild
    // numbers the list afresh.
    std::uint32_t takeOrder();
    void enterGroups(ProxyId proxy);
    // The box of the entity of `proxy`: for one that keeps its box, worked out from its transform
    // without a virtual call; read through its accessors otherwise.
    static Box boxOfProxy(const Proxy& proxy);
    Cells cellsFor(const Proxy& proxy) const;
    void file(ProxyId proxy);
    void unfile(ProxyId proxy);
    // Files a proxy whose box left its cells under the cells of `box`, its box now.
    void refile(ProxyId proxy, const Box& box);
    std::vector<observing_ptr<Entity>> walk(const Group& group, const Entity& self,
                                            const Box& mine);
    std::vector<observing_ptr<Entity>> searchCells(const Group& group, const Entity& self,
                                                   const Box& mine);

    Proxies proxies_;
    std::vector<ProxyId> freeProxies_;
    // The proxies taken since the world's last draw began (some perhaps freed since).
    std::vector<ProxyId> joinedSinceDraw_;
    std::unordered_map<std::string, Group> groups_;
    // Drawing: the proxies of the engine's drawing by where their graphics reach, those drawn at
    // every draw in list order, and those whose graphics changed since the last draw.
    BoxGrid drawGrid_;
    std::vector<ProxyId> drawnAlways_;
    std::vector<ProxyId> drawingChanges_;
    // What a draw's query found, kept for its room.
    std::vector<ProxyId> seen_;
    // The list's length as the proxies account for it.
    std::size_t listed_ = 0;
    std::uint32_t nextOrder_ = 0;
    bool stale_ = false;
};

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
