#include <Vorn/System/BroadPhase.hpp>

#include <Vorn/System/Entity.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/AppendGently.hpp>

#include <boost/range/algorithm/find.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorn::detail {

namespace {

// Equal edges, a NaN being equal to a NaN: a box that is not a number is still kept as it is.
bool sameBox(const Box& a, const Box& b) {
    const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.left, b.left) && same(a.top, b.top) && same(a.right, b.right) &&
           same(a.bottom, b.bottom);
}

[[noreturn]] void broken(const std::string& what) {
    throw std::logic_error("broad phase: " + what);
}

} // namespace

Box boxOf(const Entity& entity) {
    const Vector<double> pos(entity.getPos());
    const Rect<double>& hitbox = entity.getHitbox();
    const double left = hitbox.x + pos.x;
    const double top = hitbox.y + pos.y;
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

BroadPhase::ProxyId BroadPhase::createProxy(Entity& entity, const List& list, bool keepsBox) {
    const ProxyId proxy = takeProxy(entity, keepsBox);
    if (inStep(list, 1)) {
        enterGroups(proxy);
        enterDrawing(proxy);
    }
    return proxy;
}

void BroadPhase::refile(ProxyId proxy, const Box& box) {
    Proxy& moved = proxies_[proxy];
    const Cells cells = Cells::of(box);
    if (cells == moved.filed) {
        return;
    }
    unfile(proxy);
    moved.filed = cells;
    moved.still = Still{};
    for (const std::string& type : moved.owner->getTypes()) {
        groups_[type].grid.file(proxy, cells);
    }
}

bool BroadPhase::destroyProxy(ProxyId proxy, const Entity& entity, const List& list) {
    if (!owns(proxy, entity)) {
        inStep(list, 0);
        return false;
    }
    const bool keptBox = proxies_[proxy].keepsBox;
    if (inStep(list, -1)) {
        unfile(proxy);
        // Only the groups of the names it carries can hold it.
        for (const std::string& type : entity.getTypes()) {
            if (const auto found = groups_.find(type); found != groups_.end()) {
                std::erase(found->second.members, proxy);
            }
        }
        leaveDrawing(proxy);
    }
    proxies_[proxy] = Proxy{};
    freeProxies_.push_back(proxy);
    return keptBox;
}

void BroadPhase::sortByLayer(const List& list, std::size_t firstMoved) {
    if (!inStep(list, 0)) {
        return;
    }
    // The moved entries and all after them come last in the list now, in this order.
    for (std::size_t i = firstMoved; i < list.size(); ++i) {
        const Entity& entity = *list[i];
        if (!owns(entity.getProxy(), entity)) {
            stale_ = true;
            return;
        }
        proxies_[entity.getProxy()].order = takeOrder();
        if (stale_) {
            return;
        }
    }
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    for (auto& [type, group] : groups_) {
        sortStablyByTail(group.members.begin(), group.members.end(), byOrder);
    }
    sortStablyByTail(drawnAlways_.begin(), drawnAlways_.end(), byOrder);
}

void BroadPhase::invalidate() { stale_ = true; }

std::size_t BroadPhase::proxyCount() const { return proxies_.size() - freeProxies_.size(); }

std::vector<BroadPhase::ProxyId> BroadPhase::refresh(const List& list) {
    if (inStep(list, 0)) {
        return {};
    }
    for (auto& [type, group] : groups_) {
        group.members.clear();
        group.grid.clear();
    }
    drawGrid_.clear();
    drawnAlways_.clear();
    drawingChanges_.clear();
    // Entries that join here take an order twice.
    if (list.size() >= orderLimit / 2) {
        throw std::length_error("broad phase: too many entities to number");
    }
    // A proxy whose entity is no longer listed (taken out behind the world's back, perhaps
    // destroyed) is freed without reading the entity.
    std::vector<bool> listed(proxies_.size(), false);
    std::vector<ProxyId> keys;
    keys.reserve(list.size());
    nextOrder_ = 0;
    for (const auto& entry : list) {
        Entity& entity = *entry;
        ProxyId proxy = entity.getProxy();
        if (!owns(proxy, entity) || listed[proxy]) {
            // Nothing tells how an entity that joined behind the world's back keeps its position.
            proxy = takeProxy(entity, false);
            listed.resize(proxies_.size(), false);
        }
        listed[proxy] = true;
        proxies_[proxy].order = nextOrder_++;
        keys.push_back(proxy);
    }
    for (ProxyId proxy = 0; proxy < proxies_.size(); ++proxy) {
        if (proxies_[proxy].owner && !listed[proxy]) {
            proxies_[proxy] = Proxy{};
            freeProxies_.push_back(proxy);
        }
    }
    listed_ = list.size();
    stale_ = false;
    for (const ProxyId proxy : keys) {
        enterGroups(proxy);
        enterDrawing(proxy);
    }
    return keys;
}

std::vector<observing_ptr<Entity>> BroadPhase::query(const Entity& self, const std::string& type) {
    const auto found = groups_.find(type);
    if (found == groups_.end()) {
        return {};
    }
    Group& group = found->second;
    const Box mine = boxOf(self);
    const Cells area = Cells::of(mine);
    if (group.members.size() <= smallGroup || area.count() > mostQueryCells) {
        return walk(group, self, mine);
    }
    return searchCells(group, self, mine);
}

std::vector<observing_ptr<Entity>> BroadPhase::walk(const Group& group, const Entity& self,
                                                    const Box& mine) {
    std::vector<observing_ptr<Entity>> hits;
    for (const ProxyId proxy : group.members) {
        if (proxies_[proxy].owner != &self && mine.touches(boxOfProxy(proxies_[proxy]))) {
            hits.emplace_back(proxies_[proxy].owner);
        }
    }
    return hits;
}

std::vector<observing_ptr<Entity>> BroadPhase::searchCells(const Group& group, const Entity& self,
                                                           const Box& mine) {
    std::vector<ProxyId> found;
    // The grid finds each proxy once, those filed everywhere included.
    group.grid.query(mine, [&](ProxyId proxy) {
        if (proxies_[proxy].owner != &self && mine.touches(boxOfProxy(proxies_[proxy]))) {
            found.push_back(proxy);
        }
    });
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    std::sort(found.begin(), found.end(), byOrder);
    std::vector<observing_ptr<Entity>> hits;
    hits.reserve(found.size());
    for (const ProxyId proxy : found) {
        hits.emplace_back(proxies_[proxy].owner);
    }
    return hits;
}

bool BroadPhase::owns(ProxyId proxy, const Entity& entity) const {
    return proxy < proxies_.size() && proxies_[proxy].owner == &entity;
}

bool BroadPhase::inStep(const List& list, std::ptrdiff_t change) {
    listed_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(listed_) + change);
    if (listed_ != list.size()) {
        // The groups may hold proxies of entities that are gone: nothing reads them until the
        // rebuild.
        stale_ = true;
    }
    return !stale_;
}

BroadPhase::ProxyId BroadPhase::takeProxy(Entity& entity, bool keepsBox) {
    ProxyId proxy = 0;
    if (freeProxies_.empty()) {
        if (proxies_.size() >= BoxGrid::idLimit) {
            throw std::length_error("broad phase: too many proxies");
        }
        proxy = static_cast<ProxyId>(proxies_.size());
        proxies_.grow();
    } else {
        proxy = freeProxies_.back();
        freeProxies_.pop_back();
    }
    Proxy& taken = proxies_[proxy];
    taken = Proxy{};
    taken.owner = &entity;
    taken.order = takeOrder();
    taken.keepsBox = keepsBox;
    taken.joinedSinceDraw = true;
    joinedSinceDraw_.push_back(proxy);
    return proxy;
}

std::uint32_t BroadPhase::takeOrder() {
    if (nextOrder_ == orderLimit) {
        stale_ = true;
        nextOrder_ = 0;
    }
    return nextOrder_++;
}

void BroadPhase::enterDrawing(ProxyId proxy) {
    Proxy& entered = proxies_[proxy];
    entered.drawingChanged = false;
    entered.still = Still{};
    const std::optional<float> reach = entered.owner->drawingReach();
    entered.drawnByEngine = reach.has_value();
    if (reach) {
        entered.reach = *reach;
        entered.drawFiled =
            drawGrid_.insert(proxy, drawBox(entered.owner->getTransform().pos, *reach));
        return;
    }
    // Mostly the last in the list: one that joined it.
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    drawnAlways_.insert(std::upper_bound(drawnAlways_.begin(), drawnAlways_.end(), proxy, byOrder),
                        proxy);
}

void BroadPhase::leaveDrawing(ProxyId proxy) {
    Proxy& leaving = proxies_[proxy];
    leaving.still = Still{};
    if (leaving.drawnByEngine) {
        drawGrid_.remove(proxy, leaving.drawFiled);
        return;
    }
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    const auto found = std::lower_bound(drawnAlways_.begin(), drawnAlways_.end(), proxy, byOrder);
    if (found != drawnAlways_.end() && *found == proxy) {
        drawnAlways_.erase(found);
    }
}

void BroadPhase::refileDrawing(ProxyId proxy) {
    Proxy& moved = proxies_[proxy];
    const Cells cells = Cells::of(drawBox(moved.owner->getTransform().pos, moved.reach));
    if (cells == moved.drawFiled) {
        return;
    }
    drawGrid_.remove(proxy, moved.drawFiled);
    drawGrid_.file(proxy, cells);
    moved.drawFiled = cells;
    moved.still = Still{};
}

void BroadPhase::refileMoved(ProxyId proxy, Vector<float> pos) {
    if (stale_) {
        return;
    }
    Proxy& moved = proxies_[proxy];
    if (moved.keepsBox) {
        const Box box = boxOfProxy(moved);
        if (!moved.filed.fit(box)) {
            refile(proxy, box);
        }
    }
    if (moved.drawnByEngine && !moved.drawFiled.fit(drawBox(pos, moved.reach))) {
        refileDrawing(proxy);
    }
    moved.still = stillAt(moved);
}

BroadPhase::Still BroadPhase::stillAt(const Proxy& proxy) const {
    // The positions at which an edge `offset` from the position lies in cell `number`, narrowed
    // by a margin far larger than the rounding of the edge's sum, and rounded inwards to single
    // precision: a position inside leaves the edge in its cell however the sum rounds.
    struct Span {
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();

        void keep(std::int32_t number, double offset) {
            if (number > -BoxGrid::cellsOut) {
                low = std::max(low, static_cast<double>(number) * BoxGrid::cellSize - offset);
            }
            if (number < BoxGrid::cellsOut - 1) {
                high = std::min(high, static_cast<double>(number + 1) * BoxGrid::cellSize - offset);
            }
        }
        std::pair<float, float> inwards() const {
            // An outermost cell has no bound on its far side.
            const auto margin = [](double bound) {
                return std::isinf(bound) ? 0.0 : 1e-6 * (1.0 + std::fabs(bound));
            };
            const double from = low + margin(low);
            const double to = high - margin(high);
            auto first = static_cast<float>(from);
            auto last = static_cast<float>(to);
            if (static_cast<double>(first) < from) {
                first = std::nextafter(first, std::numeric_limits<float>::infinity());
            }
            if (static_cast<double>(last) > to) {
                last = std::nextafter(last, -std::numeric_limits<float>::infinity());
            }
            return {first, last};
        }
    };
    // Boxes filed everywhere, or cells that are not a box's, are looked at at every move.
    if ((proxy.keepsBox && proxy.filed.isEverywhere()) ||
        (proxy.drawnByEngine && proxy.drawFiled.isEverywhere())) {
        return Still{};
    }
    Span across;
    Span down;
    if (proxy.keepsBox) {
        const Rect<double>& hitbox = proxy.owner->getHitbox();
        across.keep(proxy.filed.left, hitbox.x);
        across.keep(proxy.filed.right, hitbox.x + hitbox.w);
        down.keep(proxy.filed.top, hitbox.y);
        down.keep(proxy.filed.bottom, hitbox.y + hitbox.h);
    }
    if (proxy.drawnByEngine) {
        const auto reach = static_cast<double>(proxy.reach);
        across.keep(proxy.drawFiled.left, -reach);
        across.keep(proxy.drawFiled.right, reach);
        down.keep(proxy.drawFiled.top, -reach);
        down.keep(proxy.drawFiled.bottom, reach);
    }
    const auto [left, right] = across.inwards();
    const auto [top, bottom] = down.inwards();
    return Still{left, top, right, bottom};
}

void BroadPhase::drawingChanged(ProxyId proxy, const Entity& entity) {
    if (!owns(proxy, entity) || proxies_[proxy].drawingChanged) {
        return;
    }
    proxies_[proxy].drawingChanged = true;
    drawingChanges_.push_back(proxy);
}

void BroadPhase::drawable(const Box& shown, std::vector<Entity*>& drawn) {
    // A proxy freed and taken again since it was listed here is looked at once.
    for (const ProxyId proxy : drawingChanges_) {
        if (proxy < proxies_.size() && proxies_[proxy].owner && proxies_[proxy].drawingChanged) {
            leaveDrawing(proxy);
            enterDrawing(proxy);
        }
    }
    drawingChanges_.clear();
    std::vector<ProxyId>& seen = seen_;
    seen.clear();
    drawGrid_.query(shown, [&](ProxyId proxy) {
        const Proxy& found = proxies_[proxy];
        if (shown.touches(drawBox(found.owner->getTransform().pos, found.reach))) {
            seen.push_back(proxy);
        }
    });
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    std::sort(seen.begin(), seen.end(), byOrder);
    drawn.clear();
    auto always = drawnAlways_.begin();
    for (const ProxyId proxy : seen) {
        for (; always != drawnAlways_.end() && byOrder(*always, proxy); ++always) {
            drawn.push_back(proxies_[*always].owner);
        }
        drawn.push_back(proxies_[proxy].owner);
    }
    for (; always != drawnAlways_.end(); ++always) {
        drawn.push_back(proxies_[*always].owner);
    }
}

void BroadPhase::drawBegins() {
    // A proxy freed since it was taken is cleared already, and one taken again is listed again.
    for (const ProxyId proxy : joinedSinceDraw_) {
        proxies_[proxy].joinedSinceDraw = false;
    }
    // A burst of thousands of entities gives its room back.
    constexpr std::size_t keptRoom = 1024;
    if (joinedSinceDraw_.capacity() > keptRoom) {
        joinedSinceDraw_ = std::vector<ProxyId>();
    } else {
        joinedSinceDraw_.clear();
    }
}

bool BroadPhase::leftOut(ProxyId proxy, const Entity& entity) const {
    return owns(proxy, entity) && proxies_[proxy].drawnByEngine && !proxies_[proxy].joinedSinceDraw;
}

void BroadPhase::enterGroups(ProxyId proxy) {
    const Entity& entity = *proxies_[proxy].owner;
    // An entity without type names never collides.
    if (entity.getTypes().empty()) {
        return;
    }
    for (const std::string& type : entity.getTypes()) {
        std::vector<ProxyId>& members = groups_[type].members;
        // A name listed twice still lists the entity once.
        if (members.empty() || members.back() != proxy) {
            appendGently(members, proxy);
        }
    }
    file(proxy);
}

Box BroadPhase::boxOfProxy(const Proxy& proxy) {
    if (!proxy.keepsBox) {
        // Read afresh: nothing tells when such an entity moves.
        return boxOf(*proxy.owner);
    }
    // Its position is its transform's, which every move tells.
    const Vector<float> pos = proxy.owner->getTransform().pos;
    const Rect<double>& hitbox = proxy.owner->getHitbox();
    const double left = hitbox.x + static_cast<double>(pos.x);
    const double top = hitbox.y + static_cast<double>(pos.y);
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

BroadPhase::Cells BroadPhase::cellsFor(const Proxy& proxy) const {
    return proxy.keepsBox ? Cells::of(boxOfProxy(proxy)) : Cells::everywhere();
}

void BroadPhase::file(ProxyId proxy) {
    Proxy& filed = proxies_[proxy];
    filed.filed = cellsFor(filed);
    filed.still = Still{};
    for (const std::string& type : filed.owner->getTypes()) {
        groups_[type].grid.file(proxy, filed.filed);
    }
}

void BroadPhase::unfile(ProxyId proxy) {
    const Proxy& filed = proxies_[proxy];
    for (const std::string& type : filed.owner->getTypes()) {
        if (const auto found = groups_.find(type); found != groups_.end()) {
            found->second.grid.remove(proxy, filed.filed);
        }
    }
}

void BroadPhase::validate(const List& list) const {
    std::vector<bool> listed(proxies_.size(), false);
    std::uint64_t lastOrder = 0;
    for (std::size_t place = 0; place < list.size(); ++place) {
        const Entity& entity = *list[place];
        const ProxyId proxy = entity.getProxy();
        const std::string where = "the entity at list place " + std::to_string(place);
        if (!owns(proxy, entity)) {
            if (stale_) {
                continue;
            }
            broken(where + " holds key " + std::to_string(proxy) +
                   ", which is not a proxy of its own");
        }
        if (listed[proxy]) {
            broken(where + " shares proxy " + std::to_string(proxy) + " with an earlier entry");
        }
        listed[proxy] = true;
        const Proxy& held = proxies_[proxy];
        if (place > 0 && held.order <= lastOrder && !stale_) {
            broken(where + " has order " + std::to_string(held.order) +
                   ", not above the one before it (" + std::to_string(lastOrder) + ")");
        }
        lastOrder = held.order;
        if (held.keepsBox && !sameBox(boxOfProxy(held), boxOf(entity))) {
            broken(where + " moved without its proxy " + std::to_string(proxy) + " being told");
        }
    }
    for (const ProxyId proxy : freeProxies_) {
        if (proxy >= proxies_.size() || proxies_[proxy].owner) {
            broken("free proxy " + std::to_string(proxy) + " is in use or out of range");
        }
    }
    if (proxyCount() != list.size() && !stale_) {
        broken(std::to_string(proxyCount()) + " proxies live for a list of " +
               std::to_string(list.size()));
    }
    if (stale_) {
        return;
    }
    // Drawing: every listed proxy is either filed in the drawing grid under the cells of the box
    // its graphics reach, or listed among those drawn every time, in list order.
    std::vector<ProxyId> always;
    std::size_t drawnByEngine = 0;
    for (const auto& entry : list) {
        const Proxy& held = proxies_[entry->getProxy()];
        if (!held.drawnByEngine) {
            always.push_back(entry->getProxy());
            continue;
        }
        ++drawnByEngine;
        const Box reached = drawBox(held.owner->getTransform().pos, held.reach);
        if (!(held.drawFiled == Cells::of(reached))) {
            broken("proxy " + std::to_string(entry->getProxy()) +
                   " is filed for drawing under other cells than its graphics reach");
        }
    }
    if (always != drawnAlways_) {
        broken(std::to_string(drawnAlways_.size()) + " proxies are drawn every time where the " +
               "list has " + std::to_string(always.size()) + ", or in another order");
    }
    if (drawGrid_.size() != drawnByEngine) {
        broken(std::to_string(drawGrid_.size()) + " proxies are filed for drawing where the list " +
               "has " + std::to_string(drawnByEngine));
    }
    try {
        drawGrid_.validate([&](ProxyId proxy) -> const Cells* {
            return proxy < proxies_.size() && proxies_[proxy].owner && proxies_[proxy].drawnByEngine
                       ? &proxies_[proxy].drawFiled
                       : nullptr;
        });
    } catch (const std::logic_error& error) {
        broken(std::string("drawing: ") + error.what());
    }
    for (const auto& [type, group] : groups_) {
        // The carriers of the name, in list order.
        std::vector<ProxyId> expected;
        for (const auto& entry : list) {
            if (boost::range::find(entry->getTypes(), type) != entry->getTypes().end()) {
                expected.push_back(entry->getProxy());
            }
        }
        if (group.members != expected) {
            broken("group \"" + type + "\" holds " + std::to_string(group.members.size()) +
                   " proxies where the list has " + std::to_string(expected.size()) +
                   " carriers, or in another order");
        }
        // Every member filed exactly under the cells of its box, and nothing else filed.
        std::vector<bool> member(proxies_.size(), false);
        for (const ProxyId proxy : group.members) {
            const Proxy& held = proxies_[proxy];
            if (!(held.filed == cellsFor(held))) {
                broken("proxy " + std::to_string(proxy) + " of group \"" + type +
                       "\" is filed under other cells than its box's");
            }
            member[proxy] = true;
        }
        if (group.grid.size() != group.members.size()) {
            broken("group \"" + type + "\" has " + std::to_string(group.grid.size()) +
                   " proxies filed for " + std::to_string(group.members.size()) + " members");
        }
        try {
            group.grid.validate([&](ProxyId proxy) -> const Cells* {
                return proxy < member.size() && member[proxy] ? &proxies_[proxy].filed : nullptr;
            });
        } catch (const std::logic_error& error) {
            broken("group \"" + type + "\": " + error.what());
        }
    }
}

} // namespace vorn::detail
