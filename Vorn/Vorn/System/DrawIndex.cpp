/*
 * Picks the entities to draw for a shown area, in list order. A proxy with a reach is filed in a
 * grid under the box around its position, while one without is kept in the sorted drawnAlways_ and
 * handed out each time; drawable() merges the two. Cells equal to notFiled mark the second kind.
 * sortByLayer() must follow a change of list order, because enter() and leave() use binary search
 * on drawnAlways_. Apart from this, drawingChanged() collects the proxies whose drawing changed.
 */
#include <Vorn/System/DrawIndex.hpp>

#include <Vorn/System/Entity.hpp>
#include <Vorn/System/SortStablyByTail.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorn::detail {

namespace {

[[noreturn]] void indexBroken(const std::string& what) {
    throw std::logic_error("draw index: " + what);
}

} // namespace

void DrawIndex::enter(ProxyId proxy, std::optional<float> reach) {
    entries_.growTo(proxy);
    if (changed_.size() <= proxy) {
        changed_.resize(entries_.size(), false);
    }
    changed_[proxy] = false;
    Entry& entered = entries_[proxy];
    if (reach) {
        entered.reach = *reach;
        entered.filed =
            grid_.insert(proxy, drawBox(proxies_.owner(proxy).getTransform().pos, *reach));
        return;
    }
    entered = Entry{};
    // Mostly the last in the list: one that joined it.
    const auto less = proxies_.listOrder();
    drawnAlways_.insert(std::upper_bound(drawnAlways_.begin(), drawnAlways_.end(), proxy, less),
                        proxy);
}

// The proxy must still have its place in the list order, by which drawnAlways_ is searched; the
// test after the search makes a proxy that is not there a no-op.
void DrawIndex::leave(ProxyId proxy) {
    Entry& leaving = entries_[proxy];
    if (!(leaving.filed == notFiled)) {
        grid_.remove(proxy, leaving.filed);
        leaving = Entry{};
        return;
    }
    const auto less = proxies_.listOrder();
    const auto found = std::lower_bound(drawnAlways_.begin(), drawnAlways_.end(), proxy, less);
    if (found != drawnAlways_.end() && *found == proxy) {
        drawnAlways_.erase(found);
    }
}

// Resets only what is kept per key; the grid and drawnAlways_ are not touched, so the proxy must
// already be out of both.
void DrawIndex::forget(ProxyId proxy) {
    if (proxy < entries_.size()) {
        entries_[proxy] = Entry{};
        changed_[proxy] = false;
    }
}

void DrawIndex::moved(ProxyId proxy, Vector<float> pos) {
    Entry& moved = entries_[proxy];
    if (moved.filed == notFiled) {
        return;
    }
    const Box box = drawBox(pos, moved.reach);
    // Two tests spare the grid: the box still fits its cells, or its new cells turn out to be the
    // same ones. drawable() reads the position itself, so its own test stays exact either way.
    if (moved.filed.fit(box)) {
        return;
    }
    const Cells cells = Cells::of(box);
    if (cells == moved.filed) {
        return;
    }
    grid_.remove(proxy, moved.filed);
    grid_.file(proxy, cells);
    moved.filed = cells;
}

void DrawIndex::narrow(ProxyId proxy, StillAreaBuilder& still) const {
    const Entry& entry = entries_[proxy];
    if (entry.filed == notFiled) {
        return;
    }
    const auto reach = static_cast<double>(entry.reach);
    // Relative to the position: a reach of 5 gives -5 to 5 on both axes.
    still.keep(entry.filed, Box{-reach, -reach, reach, reach});
}

void DrawIndex::sortByLayer() {
    const auto less = proxies_.listOrder();
    sortStablyByTail(drawnAlways_.begin(), drawnAlways_.end(), less);
}

void DrawIndex::clear() {
    grid_.clear();
    drawnAlways_.clear();
    changes_.clear();
    std::fill(changed_.begin(), changed_.end(), false);
    // Keys freed meanwhile keep nothing for the entities that take them next.
    for (ProxyId proxy = 0; proxy < entries_.size(); ++proxy) {
        entries_[proxy] = Entry{};
    }
}

// While the flag is set, further calls add nothing: calls for 7, 7 and 9 append 7 and 9. The flags
// grow here for a proxy they do not reach yet.
void DrawIndex::drawingChanged(ProxyId proxy) {
    if (proxy < changed_.size() && changed_[proxy]) {
        return;
    }
    if (changed_.size() <= proxy) {
        changed_.resize(std::size_t{proxy} + 1, false);
    }
    changed_[proxy] = true;
    changes_.push_back(proxy);
}

void DrawIndex::drawable(const Box& shown, std::vector<Entity*>& drawn) {
    // A member, so its memory is reused from one call to the next.
    std::vector<ProxyId>& seen = seen_;
    seen.clear();
    grid_.query(shown, [&](ProxyId proxy) {
        if (shown.touches(
                drawBox(proxies_.owner(proxy).getTransform().pos, entries_[proxy].reach))) {
            seen.push_back(proxy);
        }
    });
    const auto less = proxies_.listOrder();
    std::sort(seen.begin(), seen.end(), less);
    drawn.clear();
    auto always = drawnAlways_.begin();
    // Merges two sorted runs: filed proxies at places 2 and 5 with always-drawn ones at 1, 3 and 8
    // come out as 1, 2, 3, 5, 8.
    for (const ProxyId proxy : seen) {
        for (; always != drawnAlways_.end() && less(*always, proxy); ++always) {
            drawn.push_back(&proxies_.owner(*always));
        }
        drawn.push_back(&proxies_.owner(proxy));
    }
    for (; always != drawnAlways_.end(); ++always) {
        drawn.push_back(&proxies_.owner(*always));
    }
}

void DrawIndex::validate(const List& list) const {
    if (!proxies_.inStep()) {
        return;
    }
    std::vector<ProxyId> always;
    std::size_t filed = 0;
    for (const auto& entry : list) {
        const ProxyId proxy = entry->getProxy();
        if (!drawnByEngine(proxy)) {
            always.push_back(proxy);
            continue;
        }
        ++filed;
        const Entry& held = entries_[proxy];
        const Box reached = drawBox(entry->getTransform().pos, held.reach);
        if (!(held.filed == Cells::of(reached))) {
            indexBroken("proxy " + std::to_string(proxy) +
                        " is filed under other cells than its graphics reach");
        }
    }
    if (always != drawnAlways_) {
        indexBroken(std::to_string(drawnAlways_.size()) +
                    " proxies are drawn every time where the list has " +
                    std::to_string(always.size()) + ", or in another order");
    }
    if (grid_.size() != filed) {
        indexBroken(std::to_string(grid_.size()) + " proxies are filed where the list has " +
                    std::to_string(filed));
    }
    try {
        grid_.validate([&](ProxyId proxy) -> const Cells* {
            // The owner is looked up first, so a key left in the grid after its entity has gone is
            // reported as standing for nothing.
            return proxies_.findOwner(proxy) && drawnByEngine(proxy) ? &entries_[proxy].filed
                                                                     : nullptr;
        });
    } catch (const std::logic_error& error) {
        indexBroken(error.what());
    }
}

} // namespace vorn::detail
