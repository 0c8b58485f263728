#include <Vorn/System/BroadPhase.hpp>

#include <Vorn/System/Entity.hpp>

#include <boost/range/algorithm/find.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorn {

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

Box Box::of(const Entity& entity) {
    const Vector<double> pos(entity.getPos());
    const Rect<double>& hitbox = entity.getHitbox();
    const double left = hitbox.x + pos.x;
    const double top = hitbox.y + pos.y;
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

BroadPhase::Cells BroadPhase::Cells::of(const Box& box) {
    // A box turned inside out (of negative size) touches what spans it, wherever that lies.
    if (std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) ||
        std::isnan(box.bottom) || box.right < box.left || box.bottom < box.top) {
        return Cells{.everywhere = true};
    }
    // Cells beyond the grid's edge are its outermost ones. Touching boxes, whose spans share a
    // point, share the cell of that point, and so they still share a cell once the cells are
    // brought inside the grid.
    const auto cell = [](double edge) {
        const double number =
            std::clamp(std::floor(edge / cellSize), double{-cellsOut}, double{cellsOut - 1});
        return static_cast<std::int32_t>(number);
    };
    const Cells cells{cell(box.left), cell(box.top), cell(box.right), cell(box.bottom), false};
    return cells.count() > mostCells ? Cells{.everywhere = true} : cells;
}

bool BroadPhase::Cells::fit(const Box& box) const {
    if (everywhere) {
        return false;
    }
    // Whether an edge falls in cell `number`; the outermost cells reach out without end. A NaN
    // falls in no cell.
    const auto in = [](double edge, std::int32_t number) {
        const double start = static_cast<double>(number) * cellSize;
        return (number == -cellsOut ? !std::isnan(edge) : edge >= start) &&
               (number == cellsOut - 1 || edge < start + cellSize);
    };
    return in(box.left, left) && in(box.top, top) && in(box.right, right) && in(box.bottom, bottom);
}

std::size_t BroadPhase::Cells::count() const {
    if (everywhere) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(std::int64_t{right} - left + 1) *
           static_cast<std::size_t>(std::int64_t{bottom} - top + 1);
}

std::vector<BroadPhase::ProxyId>& BroadPhase::cellAt(Group& group, std::int32_t x, std::int32_t y) {
    if (group.cells.empty()) {
        group.cells.resize(static_cast<std::size_t>(cellsAcross * cellsAcross));
    }
    return group.cells[static_cast<std::size_t>((y + cellsOut) * cellsAcross + (x + cellsOut))];
}

const std::vector<BroadPhase::ProxyId>* BroadPhase::cellIn(const Group& group, std::int32_t x,
                                                           std::int32_t y) {
    if (group.cells.empty()) {
        return nullptr;
    }
    return &group.cells[static_cast<std::size_t>((y + cellsOut) * cellsAcross + (x + cellsOut))];
}

BroadPhase::ProxyId BroadPhase::createProxy(Entity& entity, const List& list, bool keepsBox) {
    const ProxyId proxy = takeProxy(entity, keepsBox);
    if (inStep(list, 1)) {
        enterGroups(proxy);
    }
    return proxy;
}

void BroadPhase::moveProxy(ProxyId proxy, const Entity& entity) {
    if (!owns(proxy, entity) || !proxies_[proxy].keepsBox) {
        return;
    }
    Proxy& moved = proxies_[proxy];
    moved.box = Box::of(entity);
    if (stale_ || moved.filed.fit(moved.box) || Cells::of(moved.box) == moved.filed) {
        return;
    }
    unfile(proxy);
    file(proxy);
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
        proxies_[entity.getProxy()].order = nextOrder_++;
    }
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    for (auto& [type, group] : groups_) {
        sortStablyByTail(group.members.begin(), group.members.end(), byOrder);
    }
}

void BroadPhase::invalidate() { stale_ = true; }

std::size_t BroadPhase::proxyCount() const { return proxies_.size() - freeProxies_.size(); }

std::vector<BroadPhase::ProxyId> BroadPhase::refresh(const List& list) {
    if (inStep(list, 0)) {
        return {};
    }
    for (auto& [type, group] : groups_) {
        group.members.clear();
        for (auto& cell : group.cells) {
            cell.clear();
        }
        group.everywhere.clear();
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
        Proxy& kept = proxies_[proxy];
        kept.order = nextOrder_++;
        kept.box = Box::of(entity);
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
    }
    return keys;
}

std::vector<observing_ptr<Entity>> BroadPhase::query(const Entity& self, const std::string& type) {
    const auto found = groups_.find(type);
    if (found == groups_.end()) {
        return {};
    }
    Group& group = found->second;
    const Box mine = Box::of(self);
    const Cells area = Cells::of(mine);
    if (group.members.size() <= smallGroup || area.count() > mostQueryCells) {
        return walk(group, self, mine);
    }
    return searchCells(group, self, mine, area);
}

std::vector<observing_ptr<Entity>> BroadPhase::walk(const Group& group, const Entity& self,
                                                    const Box& mine) {
    std::vector<observing_ptr<Entity>> hits;
    for (const ProxyId proxy : group.members) {
        if (proxies_[proxy].owner != &self && mine.touches(boxOf(proxy))) {
            hits.emplace_back(proxies_[proxy].owner);
        }
    }
    return hits;
}

std::vector<observing_ptr<Entity>> BroadPhase::searchCells(Group& group, const Entity& self,
                                                           const Box& mine, const Cells& area) {
    std::vector<ProxyId> found;
    const auto consider = [&](ProxyId proxy) {
        if (proxies_[proxy].owner != &self && mine.touches(boxOf(proxy))) {
            found.push_back(proxy);
        }
    };
    for (std::int32_t x = area.left; x <= area.right; ++x) {
        for (std::int32_t y = area.top; y <= area.bottom; ++y) {
            const std::vector<ProxyId>& cell = cellAt(group, x, y);
            std::for_each(cell.begin(), cell.end(), consider);
        }
    }
    std::for_each(group.everywhere.begin(), group.everywhere.end(), consider);

    // A box that covers several of the query's cells was found in each.
    const auto byOrder = [this](ProxyId a, ProxyId b) {
        return proxies_[a].order < proxies_[b].order;
    };
    std::sort(found.begin(), found.end(), byOrder);
    found.erase(std::unique(found.begin(), found.end()), found.end());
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
        proxy = static_cast<ProxyId>(proxies_.size());
        proxies_.emplace_back();
    } else {
        proxy = freeProxies_.back();
        freeProxies_.pop_back();
    }
    proxies_[proxy] = Proxy{&entity, nextOrder_++, keepsBox, Box::of(entity), Cells{}};
    return proxy;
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
            members.push_back(proxy);
        }
    }
    file(proxy);
}

const Box& BroadPhase::boxOf(ProxyId proxy) {
    Proxy& read = proxies_[proxy];
    if (!read.keepsBox) {
        // Read afresh: nothing tells when such an entity moves.
        read.box = Box::of(*read.owner);
    }
    return read.box;
}

BroadPhase::Cells BroadPhase::cellsFor(const Proxy& proxy) const {
    return proxy.keepsBox ? Cells::of(proxy.box) : Cells{.everywhere = true};
}

void BroadPhase::file(ProxyId proxy) {
    Proxy& filed = proxies_[proxy];
    const Cells cells = cellsFor(filed);
    filed.filed = cells;
    for (const std::string& type : filed.owner->getTypes()) {
        Group& group = groups_[type];
        if (cells.everywhere) {
            group.everywhere.push_back(proxy);
            continue;
        }
        for (std::int32_t x = cells.left; x <= cells.right; ++x) {
            for (std::int32_t y = cells.top; y <= cells.bottom; ++y) {
                cellAt(group, x, y).push_back(proxy);
            }
        }
    }
}

void BroadPhase::unfile(ProxyId proxy) {
    const Proxy& filed = proxies_[proxy];
    const Cells cells = filed.filed;
    // Order within a cell does not matter: a query puts what it finds in list order.
    const auto takeOut = [proxy](std::vector<ProxyId>& proxies) {
        if (const auto found = std::find(proxies.begin(), proxies.end(), proxy);
            found != proxies.end()) {
            *found = proxies.back();
            proxies.pop_back();
        }
    };
    for (const std::string& type : filed.owner->getTypes()) {
        const auto found = groups_.find(type);
        if (found == groups_.end()) {
            continue;
        }
        Group& group = found->second;
        if (cells.everywhere) {
            takeOut(group.everywhere);
            continue;
        }
        for (std::int32_t x = cells.left; x <= cells.right; ++x) {
            for (std::int32_t y = cells.top; y <= cells.bottom; ++y) {
                takeOut(cellAt(group, x, y));
            }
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
        if (held.keepsBox && !sameBox(held.box, Box::of(entity))) {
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
        std::size_t filings = 0;
        for (const ProxyId proxy : group.members) {
            const Proxy& member = proxies_[proxy];
            const Cells cells = cellsFor(member);
            if (!(member.filed == cells)) {
                broken("proxy " + std::to_string(proxy) + " of group \"" + type +
                       "\" is filed under other cells than its box's");
            }
            const auto holds = [proxy](const std::vector<ProxyId>* proxies) {
                return proxies && std::count(proxies->begin(), proxies->end(), proxy) == 1;
            };
            if (cells.everywhere) {
                if (!holds(&group.everywhere)) {
                    broken("proxy " + std::to_string(proxy) + " of group \"" + type +
                           "\" is not filed everywhere once");
                }
                ++filings;
                continue;
            }
            for (std::int32_t x = cells.left; x <= cells.right; ++x) {
                for (std::int32_t y = cells.top; y <= cells.bottom; ++y) {
                    if (!holds(cellIn(group, x, y))) {
                        broken("proxy " + std::to_string(proxy) + " of group \"" + type +
                               "\" is missing from cell (" + std::to_string(x) + ", " +
                               std::to_string(y) + ")");
                    }
                }
            }
            filings += cells.count();
        }
        std::size_t filed = group.everywhere.size();
        for (const auto& cell : group.cells) {
            filed += cell.size();
        }
        if (filed != filings) {
            broken("group \"" + type + "\" has " + std::to_string(filed) +
                   " filings where its members cover " + std::to_string(filings) + " cells");
        }
    }
}

} // namespace vorn
