#include <Vorn/System/ProxyTable.hpp>

#include <Vorn/System/BoxGrid.hpp>
#include <Vorn/System/Entity.hpp>

#include <stdexcept>
#include <string>

namespace vorn::detail {

namespace {

[[noreturn]] void tableBroken(const std::string& what) {
    throw std::logic_error("proxy table: " + what);
}

} // namespace

ProxyId ProxyTable::join(Entity& entity, const List& list, bool keepsBox) {
    const ProxyId proxy = take(entity, keepsBox);
    accountFor(list, 1);
    return proxy;
}

void ProxyTable::free(ProxyId proxy) {
    release(proxy);
    freeKeys_.push_back(proxy);
}

bool ProxyTable::accountFor(const List& list, std::ptrdiff_t change) {
    listed_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(listed_) + change);
    if (listed_ != list.size()) {
        // The indexes may hold keys of entities that are gone: nothing reads them until the
        // refresh.
        stale_ = true;
    }
    return !stale_;
}

bool ProxyTable::sortByLayer(const List& list, std::size_t firstMoved) {
    if (!accountFor(list, 0)) {
        return false;
    }
    // The moved entries and all after them come last in the list now, in this order.
    for (std::size_t i = firstMoved; i < list.size(); ++i) {
        const Entity& entity = *list[i];
        if (!owns(entity.getProxy(), entity)) {
            stale_ = true;
            return false;
        }
        marks_[entity.getProxy()].order = takeOrder();
        if (stale_) {
            return false;
        }
    }
    return true;
}

void ProxyTable::invalidate() { stale_ = true; }

std::optional<std::vector<ProxyId>> ProxyTable::refresh(const List& list) {
    if (accountFor(list, 0)) {
        return std::nullopt;
    }
    // Entries that join here take an order twice.
    if (list.size() >= orderLimit / 2) {
        throw std::length_error("broad phase: too many entities to number");
    }
    // A key whose entity is no longer listed (taken out behind the world's back, perhaps
    // destroyed) is freed without reading the entity.
    std::vector<bool> listed(owners_.size(), false);
    std::vector<ProxyId> keys;
    keys.reserve(list.size());
    nextOrder_ = 0;
    for (const auto& entry : list) {
        Entity& entity = *entry;
        ProxyId proxy = entity.getProxy();
        if (!owns(proxy, entity) || listed[proxy]) {
            // Nothing tells how an entity that joined behind the world's back keeps its position.
            proxy = take(entity, false);
            listed.resize(owners_.size(), false);
        }
        listed[proxy] = true;
        marks_[proxy].order = nextOrder_++;
        // Filed anew: the cells its area was worked out from are gone.
        unsettle(proxy);
        keys.push_back(proxy);
    }
    for (ProxyId proxy = 0; proxy < owners_.size(); ++proxy) {
        if (owners_[proxy] && !listed[proxy]) {
            free(proxy);
        }
    }
    listed_ = list.size();
    stale_ = false;
    return keys;
}

void ProxyTable::drawBegins() {
    // A key freed since it was taken is cleared already, and one taken again is listed again.
    for (const ProxyId proxy : joinedSinceDraw_) {
        marks_[proxy].joinedSinceDraw = false;
    }
    // A burst of thousands of entities gives its room back.
    constexpr std::size_t keptRoom = 1024;
    if (joinedSinceDraw_.capacity() > keptRoom) {
        joinedSinceDraw_ = std::vector<ProxyId>();
    } else {
        joinedSinceDraw_.clear();
    }
}

ProxyId ProxyTable::take(Entity& entity, bool keepsBox) {
    ProxyId proxy = 0;
    if (freeKeys_.empty()) {
        if (owners_.size() >= BoxGrid::idLimit) {
            throw std::length_error("broad phase: too many proxies");
        }
        proxy = static_cast<ProxyId>(owners_.size());
        owners_.grow();
        marks_.grow();
        stills_.grow();
    } else {
        proxy = freeKeys_.back();
        freeKeys_.pop_back();
    }
    owners_[proxy] = &entity;
    Marks& marks = marks_[proxy];
    marks = Marks{};
    marks.order = takeOrder();
    marks.keepsBox = keepsBox;
    marks.joinedSinceDraw = true;
    unsettle(proxy);
    joinedSinceDraw_.push_back(proxy);
    return proxy;
}

void ProxyTable::release(ProxyId proxy) {
    owners_[proxy] = nullptr;
    marks_[proxy] = Marks{};
    unsettle(proxy);
}

std::uint32_t ProxyTable::takeOrder() {
    if (nextOrder_ == orderLimit) {
        stale_ = true;
        nextOrder_ = 0;
    }
    return nextOrder_++;
}

void ProxyTable::validate(const List& list) const {
    std::vector<bool> listed(owners_.size(), false);
    std::uint64_t lastOrder = 0;
    for (std::size_t place = 0; place < list.size(); ++place) {
        const Entity& entity = *list[place];
        const ProxyId proxy = entity.getProxy();
        const std::string where = "the entity at list place " + std::to_string(place);
        if (!owns(proxy, entity)) {
            if (stale_) {
                continue;
            }
            tableBroken(where + " holds key " + std::to_string(proxy) +
                        ", which is not a proxy of its own");
        }
        if (listed[proxy]) {
            tableBroken(where + " shares proxy " + std::to_string(proxy) +
                        " with an earlier entry");
        }
        listed[proxy] = true;
        const std::uint32_t order = marks_[proxy].order;
        if (place > 0 && order <= lastOrder && !stale_) {
            tableBroken(where + " has order " + std::to_string(order) +
                        ", not above the one before it (" + std::to_string(lastOrder) + ")");
        }
        lastOrder = order;
    }
    for (const ProxyId proxy : freeKeys_) {
        if (proxy >= owners_.size() || owners_[proxy]) {
            tableBroken("free proxy " + std::to_string(proxy) + " is in use or out of range");
        }
    }
    if (size() != list.size() && !stale_) {
        tableBroken(std::to_string(size()) + " proxies live for a list of " +
                    std::to_string(list.size()));
    }
}

} // namespace vorn::detail
