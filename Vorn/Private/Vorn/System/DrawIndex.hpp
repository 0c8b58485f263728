// What a world draws, by where it may show: the world asks it, for the area that the camera
// shows, the entities to draw, in list order. It keeps its own records by the keys of the
// world's ProxyTable, and reads nothing else.
//
// Every key is either filed in a grid (BoxGrid) by the box around its entity's position that its
// graphics can reach (when the entity's drawing is the engine's own: see Entity::drawingReach),
// or listed among those drawn at every draw, in list order. The world tells it when an entity's
// graphics change; the key is looked at again at the next draw.
#pragma once

#include <Vorn/System/Box.hpp>
#include <Vorn/System/BoxGrid.hpp>
#include <Vorn/System/KeyedChunks.hpp>
#include <Vorn/System/ProxyId.hpp>
#include <Vorn/System/ProxyTable.hpp>
#include <Vorn/System/StillArea.hpp>
#include <Vorn/System/Vector.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace vorn {
class Entity;
} // namespace vorn

namespace vorn::detail {

class DrawIndex {
public:
    using List = std::vector<std::unique_ptr<Entity>>;

    // Over the keys of `proxies`, which outlives it.
    explicit DrawIndex(const ProxyTable& proxies) : proxies_(proxies) {}
    DrawIndex(const DrawIndex&) = delete;
    DrawIndex& operator=(const DrawIndex&) = delete;

    // Files `proxy`, a key in use: with `reach`, as of the engine's drawing, by where its
    // graphics reach from its entity's position; without, among those drawn at every draw.
    void enter(ProxyId proxy, std::optional<float> reach);
    // Takes `proxy`, still in use, out.
    void leave(ProxyId proxy);
    // `proxy` was freed while the index was stale: nothing is kept of it, for the entity that
    // takes it next.
    void forget(ProxyId proxy);
    // The entity of `proxy` moved to `pos`: it is filed again if its graphics' box left its
    // cells.
    void moved(ProxyId proxy, Vector<float> pos);
    // Narrows `still` to the positions at which the graphics' box of `proxy` stays in its cells.
    void narrow(ProxyId proxy, StillAreaBuilder& still) const;
    // The orders of the keys changed, along a list sorted again: those drawn every time follow.
    void sortByLayer();
    // Takes every key out and forgets them all, for the world to file them anew.
    void clear();

    // The graphics of the entity of `proxy` changed: whether and where it is drawn is worked out
    // again at the next draw (refileChanged).
    void drawingChanged(ProxyId proxy);
    // Files again each key whose graphics changed and that is still in use, with the reach that
    // `reachOf(proxy, entity)` tells now.
    template <typename ReachOf>
    void refileChanged(ReachOf&& reachOf);

    // The entities to draw, in list order, when the window shows `shown` (in world units): those
    // drawn at every draw and those of the engine's drawing whose graphics may reach into it.
    // The keys must be in step (ProxyTable::refresh), and changed graphics refiled. Fills
    // `drawn`, whose room is kept from draw to draw, so that a still scene allocates nothing.
    void drawable(const Box& shown, std::vector<Entity*>& drawn);
    // Whether the entity of `proxy` is of the engine's drawing, as it was last filed.
    bool drawnByEngine(ProxyId proxy) const {
        return proxy < entries_.size() && !(entries_[proxy].filed == notFiled);
    }

    // Throws std::logic_error naming the first broken invariant, unless the keys are stale: every
    // listed key is either filed under the cells of the box its graphics reach, or listed among
    // those drawn every time, in list order.
    void validate(const List& list) const;

private:
    using Cells = BoxGrid::Cells;

    // The cells of a key drawn every time: none, as no box's are.
    static constexpr Cells notFiled{};

    struct Entry {
        // How far its graphics reach from its entity's position, when of the engine's drawing.
        float reach = 0.0f;
        Cells filed = notFiled;
    };

    static Box drawBox(Vector<float> pos, float reach) {
        return Box{static_cast<double>(pos.x) - reach, static_cast<double>(pos.y) - reach,
                   static_cast<double>(pos.x) + reach, static_cast<double>(pos.y) + reach};
    }

    const ProxyTable& proxies_;
    KeyedChunks<Entry> entries_;
    // By key: whether its graphics changed since the last draw looked.
    std::vector<bool> changed_;
    // The keys of the engine's drawing by where their graphics reach, those drawn at every draw
    // in list order, and those whose graphics changed since the last draw.
    BoxGrid grid_;
    std::vector<ProxyId> drawnAlways_;
    std::vector<ProxyId> changes_;
    // What a draw's query found, kept for its room.
    std::vector<ProxyId> seen_;
};

template <typename ReachOf>
void DrawIndex::refileChanged(ReachOf&& reachOf) {
    // A key freed and taken again since it was listed here is looked at once.
    for (const ProxyId proxy : changes_) {
        Entity* const owner = proxies_.findOwner(proxy);
        if (owner && changed_[proxy]) {
            leave(proxy);
            enter(proxy, reachOf(proxy, *owner));
        }
    }
    changes_.clear();
}

} // namespace vorn::detail
