/*
 * Finds the entities of a given type name whose boxes touch an entity's box. Each type name has a
 * group with a member list, put in list order by sortByLayer(), and a grid of the same proxies;
 * filed_ holds the cells a proxy has in the grids of its groups. enter() and leave() add and drop
 * a proxy, moved() refiles it when its box leaves its cells, and query() walks the members or
 * searches the grid. Entities whose moves are not told are filed everywhere, and their boxes are
 * read at each query.
 */
#include <Vorn/System/BroadPhase.hpp>

#include <Vorn/System/Entity.hpp>
#include <Vorn/System/SortStablyByTail.hpp>
#include <Vorn/Utility/AppendGently.hpp>

#include <boost/range/algorithm/find.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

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

// The hitbox is relative to the entity's position: x -8 and width 16 at position 100 give left 92
// and right 108.
Box boxOf(const Entity& entity) {
    const Vector<double> pos(entity.getPos());
    const Rect<double>& hitbox = entity.getHitbox();
    const double left = hitbox.x + pos.x;
    const double top = hitbox.y + pos.y;
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

void BroadPhase::enter(ProxyId proxy) {
    filed_.growTo(proxy);
    filed_[proxy] = Cells{};
    const Entity& entity = proxies_.owner(proxy);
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

// The entity must still own the proxy and carry the names it entered with, since those names lead
// to its groups. Unfiling comes first because it reads filed_, which is reset at the end.
void BroadPhase::leave(ProxyId proxy) {
    unfile(proxy);
    // Only the groups of the names it carries can hold it.
    for (const std::string& type : proxies_.owner(proxy).getTypes()) {
        if (const auto found = groups_.find(type); found != groups_.end()) {
            std::erase(found->second.members, proxy);
        }
    }
    filed_[proxy] = Cells{};
}

// An entity that keeps no box is filed everywhere, so no move can put it under wrong cells. For
// others, the cells are worked out again only once the box no longer fits those it has.
void BroadPhase::moved(ProxyId proxy) {
    if (!proxies_.keepsBox(proxy)) {
        return;
    }
    const Box box = boxOfProxy(proxy);
    if (!filed_[proxy].fit(box)) {
        refile(proxy, box);
    }
}

void BroadPhase::narrow(ProxyId proxy, StillAreaBuilder& still) const {
    if (!proxies_.keepsBox(proxy)) {
        return;
    }
    const Rect<double>& hitbox = proxies_.owner(proxy).getHitbox();
    still.keep(filed_[proxy], Box{hitbox.x, hitbox.y, hitbox.x + hitbox.w, hitbox.y + hitbox.h});
}

void BroadPhase::refile(ProxyId proxy, const Box& box) {
    const Cells cells = Cells::of(box);
    if (cells == filed_[proxy]) {
        return;
    }
    // The old cells must be taken out while filed_ still names them; the other order would leave
    // stale entries behind.
    unfile(proxy);
    filed_[proxy] = cells;
    for (const std::string& type : proxies_.owner(proxy).getTypes()) {
        groups_[type].grid.file(proxy, cells);
    }
}

// Only the member lists need this: cells keep no order, and searchCells() sorts what it finds.
void BroadPhase::sortByLayer() {
    const auto byOrder = proxies_.listOrder();
    for (auto& [type, group] : groups_) {
        sortStablyByTail(group.members.begin(), group.members.end(), byOrder);
    }
}

// The groups stay under their names, and filed_ keeps old values until enter() resets a proxy's
// entry.
void BroadPhase::clear() {
    for (auto& [type, group] : groups_) {
        group.members.clear();
        group.grid.clear();
    }
}

std::vector<observing_ptr<Entity>> BroadPhase::query(const Entity& self, const std::string& type) {
    // Looked up with find() so that asking for an unknown name makes no group.
    const auto found = groups_.find(type);
    if (found == groups_.end()) {
        return {};
    }
    const Group& group = found->second;
    const Box mine = boxOf(self);
    const Cells area = Cells::of(mine);
    // Walking tests each member, while searching visits each cell of the area, so a small group or
    // a wide area is walked. An area of everywhere counts as the largest number and is walked too.
    // Both ways give the same order while the members are sorted.
    if (group.members.size() <= smallGroup || area.count() > mostQueryCells) {
        return walk(group, self, mine);
    }
    return searchCells(group, self, mine);
}

std::vector<observing_ptr<Entity>> BroadPhase::walk(const Group& group, const Entity& self,
                                                    const Box& mine) const {
    std::vector<observing_ptr<Entity>> hits;
    for (const ProxyId proxy : group.members) {
        Entity& other = proxies_.owner(proxy);
        if (&other != &self && mine.touches(boxOfProxy(proxy))) {
            hits.emplace_back(&other);
        }
    }
    return hits;
}

std::vector<observing_ptr<Entity>> BroadPhase::searchCells(const Group& group, const Entity& self,
                                                           const Box& mine) const {
    std::vector<ProxyId> found;
    // The grid finds each key once, those filed everywhere included.
    group.grid.query(mine, [&](ProxyId proxy) {
        if (&proxies_.owner(proxy) != &self && mine.touches(boxOfProxy(proxy))) {
            found.push_back(proxy);
        }
    });
    const auto byOrder = proxies_.listOrder();
    // The grid finds in no particular order; sorting gives the list order that walk() gets from
    // the members.
    std::sort(found.begin(), found.end(), byOrder);
    std::vector<observing_ptr<Entity>> hits;
    hits.reserve(found.size());
    for (const ProxyId proxy : found) {
        hits.emplace_back(&proxies_.owner(proxy));
    }
    return hits;
}

// Inline: every candidate of a query comes here, and out of line, the box it hands back through
// memory made a query of a small group a sixth slower.
inline Box BroadPhase::boxOfProxy(ProxyId proxy) const {
    const Entity& entity = proxies_.owner(proxy);
    if (!proxies_.keepsBox(proxy)) {
        // Read afresh: nothing tells when such an entity moves.
        return boxOf(entity);
    }
    // Its position is its transform's, which every move tells.
    const Vector<float> pos = entity.getTransform().pos;
    // The sums must be done in double and in the same steps as in boxOf(), because validate()
    // compares the two boxes for equal edges.
    const Rect<double>& hitbox = entity.getHitbox();
    const double left = hitbox.x + static_cast<double>(pos.x);
    const double top = hitbox.y + static_cast<double>(pos.y);
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

// Narrower cells for an entity without a kept box would go stale at its first unannounced move.
BroadPhase::Cells BroadPhase::cellsFor(ProxyId proxy) const {
    return proxies_.keepsBox(proxy) ? Cells::of(boxOfProxy(proxy)) : Cells::everywhere();
}

void BroadPhase::file(ProxyId proxy) {
    const Cells cells = cellsFor(proxy);
    filed_[proxy] = cells;
    for (const std::string& type : proxies_.owner(proxy).getTypes()) {
        groups_[type].grid.file(proxy, cells);
    }
}

void BroadPhase::unfile(ProxyId proxy) {
    const Cells& cells = filed_[proxy];
    for (const std::string& type : proxies_.owner(proxy).getTypes()) {
        if (const auto found = groups_.find(type); found != groups_.end()) {
            found->second.grid.remove(proxy, cells);
        }
    }
}

// Boxes are checked whether or not the proxies are in step with the list; the groups, which must
// match the list in exact order, only when they are.
void BroadPhase::validate(const List& list) const {
    for (std::size_t place = 0; place < list.size(); ++place) {
        const Entity& entity = *list[place];
        const ProxyId proxy = entity.getProxy();
        if (proxies_.owns(proxy, entity) && proxies_.keepsBox(proxy) &&
            !sameBox(boxOfProxy(proxy), boxOf(entity))) {
            broken("the entity at list place " + std::to_string(place) +
                   " moved without its proxy " + std::to_string(proxy) + " being told");
        }
    }
    if (!proxies_.inStep()) {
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
        std::vector<bool> member(proxies_.keyLimit(), false);
        for (const ProxyId proxy : group.members) {
            if (!(filed_[proxy] == cellsFor(proxy))) {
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
            // A null answer makes the grid report a key that is no member here; the size test
            // covers keys past the limit.
            group.grid.validate([&](ProxyId proxy) -> const Cells* {
                return proxy < member.size() && member[proxy] ? &filed_[proxy] : nullptr;
            });
        } catch (const std::logic_error& error) {
            // Thrown again with the group's name, which the grid does not know.
            broken("group \"" + type + "\": " + error.what());
        }
    }
}

} // namespace vorn::detail
