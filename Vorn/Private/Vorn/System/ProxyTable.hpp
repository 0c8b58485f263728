// The keys by which a world's indexes (its BroadPhase and DrawIndex) know the entities of its
// list, and what both read of them: the entity of each key, its order along the list (a number
// that grows along the list), and where it may move without either index being told. The world
// alone writes it: it takes a key for every entity it appends to its list and frees it when the
// entity leaves; the indexes read it, and keep their own records by the same keys.
//
// A list whose length is not the one the keys account for (changed behind the world's back), or
// a change that the indexes can't follow (an entity's type names), makes the indexes stale: the
// next refresh gives the listed entities their keys afresh, keeping those they still hold, and
// the world then files them again in both indexes.
#pragma once

#include <Vorn/System/KeyedChunks.hpp>
#include <Vorn/System/ProxyId.hpp>
#include <Vorn/System/StillArea.hpp>
#include <Vorn/System/Vector.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {
class Entity;
} // namespace vorn

namespace vorn::detail {

class ProxyTable {
public:
    using List = std::vector<std::unique_ptr<Entity>>;

    ProxyTable() = default;
    ProxyTable(const ProxyTable&) = delete;
    ProxyTable& operator=(const ProxyTable&) = delete;

    // `entity` has just been appended to `list`: a key of its own. With `keepsBox`, the entity
    // tells every move; without, its box is read wherever it is needed.
    ProxyId join(Entity& entity, const List& list, bool keepsBox);
    // Frees the key of an entity that left the list.
    void free(ProxyId proxy);
    // The list changed by `change` entries, none of them told (join) or to be told (free)
    // otherwise: whether the indexes still match it.
    bool accountFor(const List& list, std::ptrdiff_t change);
    // `list` has just been sorted stably by layer, which moved no entry before `firstMoved`: the
    // moved entries are numbered afresh. Whether the indexes match the list and must sort what
    // they keep in list order again.
    bool sortByLayer(const List& list, std::size_t firstMoved);
    // The indexes may no longer match the list: they are stale until the next refresh.
    void invalidate();
    // Whether the indexes match the list as the keys account for it.
    bool inStep() const { return !stale_; }
    // When the indexes are stale: the key of each entry of `list`, kept where an entity still
    // holds its own, and the indexes in step again once the world has filed every key anew.
    // Nothing when they were in step.
    std::optional<std::vector<ProxyId>> refresh(const List& list);

    // Whether `proxy` is `entity`'s own key.
    bool owns(ProxyId proxy, const Entity& entity) const {
        return proxy < owners_.size() && owners_[proxy] == &entity;
    }
    // The entity of a key in use.
    Entity& owner(ProxyId proxy) const { return *owners_[proxy]; }
    // Null for a free key.
    Entity* findOwner(ProxyId proxy) const {
        return proxy < owners_.size() ? owners_[proxy] : nullptr;
    }
    std::uint32_t order(ProxyId proxy) const { return marks_[proxy].order; }
    // Orders keys as their entities stand in the list, for both indexes' sorts and searches.
    auto listOrder() const {
        return [this](ProxyId a, ProxyId b) { return order(a) < order(b); };
    }
    bool keepsBox(ProxyId proxy) const { return marks_[proxy].keepsBox; }
    // One more than the highest key taken so far.
    std::size_t keyLimit() const { return owners_.size(); }
    // The keys in use.
    std::size_t size() const { return owners_.size() - freeKeys_.size(); }

    // Whether the entity of `proxy` may stand at `pos` without either index being told; true for
    // a key out of range. Inline, since every move of every entity comes here: a move that stays
    // where the last refiling found that no cell would change costs four comparisons. The key
    // need not be the entity's: one that is not (the entity left the list) is told apart
    // (owns) only when the position leaves the area.
    bool stays(ProxyId proxy, Vector<float> pos) const {
        return proxy >= stills_.size() || stills_[proxy].holds(pos);
    }
    void setStill(ProxyId proxy, const StillArea& still) { stills_[proxy] = still; }
    // What the area was worked out from changed: the next move looks at the cells again.
    void unsettle(ProxyId proxy) { stills_[proxy] = StillArea{}; }
    // Asks the processor to fetch what the next move of the entity of `proxy` reads, for a move
    // coming soon; a hint that changes nothing.
    void prefetch(ProxyId proxy) const {
        if (proxy < stills_.size()) {
            __builtin_prefetch(&stills_[proxy]);
        }
    }

    // The world begins a draw: the keys taken from now on were not there for it.
    void drawBegins();
    // Whether `proxy` was taken since the world's last draw began, which therefore did not leave
    // its entity out.
    bool joinedSinceDraw(ProxyId proxy) const { return marks_[proxy].joinedSinceDraw; }

    // Throws std::logic_error naming the first broken invariant: every entity of `list` holds a
    // key of its own and no other key is in use, and orders grow along the list (unless the
    // indexes are stale).
    void validate(const List& list) const;

private:
    struct Marks {
        // Grows along the list (see takeOrder).
        std::uint32_t order : 28 = 0;
        std::uint32_t keepsBox : 1 = 0;
        std::uint32_t joinedSinceDraw : 1 = 0;
    };
    static_assert(sizeof(Marks) == 4);
    // The most orders the field holds: once they run out, the indexes are stale, and their
    // refresh numbers the list afresh from 0.
    static constexpr std::uint32_t orderLimit = std::uint32_t{1} << 28;

    ProxyId take(Entity& entity, bool keepsBox);
    void release(ProxyId proxy);
    std::uint32_t takeOrder();

    // By key, each apart: a move reads the still areas alone.
    KeyedChunks<Entity*> owners_;
    KeyedChunks<Marks> marks_;
    KeyedChunks<StillArea> stills_;
    std::vector<ProxyId> freeKeys_;
    // The keys taken since the world's last draw began (some perhaps freed since).
    std::vector<ProxyId> joinedSinceDraw_;
    // The list's length as the keys account for it.
    std::size_t listed_ = 0;
    std::uint32_t nextOrder_ = 0;
    bool stale_ = false;
};

} // namespace vorn::detail
