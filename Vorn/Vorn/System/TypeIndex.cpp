#include <Vorn/System/TypeIndex.hpp>

#include <Vorn/System/Entity.hpp>

namespace vorn {

Box Box::of(const Entity& entity) {
    const Vector<double> pos(entity.getPos());
    const Rect<double>& hitbox = entity.getHitbox();
    const double left = hitbox.x + pos.x;
    const double top = hitbox.y + pos.y;
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

const TypeIndex::Group& TypeIndex::find(const List& list, const std::string& type) {
    if (!inStep(list, 0)) {
        rebuild(list);
    }
    static const Group none;
    const auto found = groups_.find(type);
    return found == groups_.end() ? none : found->second;
}

std::vector<observing_ptr<Entity>> TypeIndex::touching(const List& list, const Entity& self,
                                                       const std::string& type) {
    const Group& group = find(list, type);
    const Box mine = Box::of(self);
    std::vector<observing_ptr<Entity>> hits;
    for (const Member& member : group) {
        if (member.entity == &self) {
            continue;
        }
        const Box& theirs = member.slot == noSlot ? Box::of(*member.entity) : boxes_[member.slot];
        if (mine.touches(theirs)) {
            hits.emplace_back(member.entity);
        }
    }
    return hits;
}

void TypeIndex::append(Entity& entity, const List& list) {
    if (inStep(list, 1)) {
        add(entity);
    }
}

void TypeIndex::erase(const std::vector<Entity*>& gone, const List& list) {
    for (Entity* const entity : gone) {
        freeSlot(*entity);
    }
    if (gone.empty() || !inStep(list, -static_cast<std::ptrdiff_t>(gone.size()))) {
        return;
    }
    std::vector<const Entity*> sorted(gone.begin(), gone.end());
    std::sort(sorted.begin(), sorted.end());
    const auto isGone = [&sorted](const Member& member) {
        return std::binary_search(sorted.begin(), sorted.end(), member.entity);
    };
    // Only the groups of the names the departed carry can hold them.
    for (const Entity* entity : gone) {
        for (const std::string& type : entity->getTypes()) {
            if (const auto found = groups_.find(type); found != groups_.end()) {
                std::erase_if(found->second, isGone);
            }
        }
    }
}

void TypeIndex::sortByLayer(const List& list) {
    if (!inStep(list, 0)) {
        return;
    }
    const auto byLayer = [](const Member& a, const Member& b) {
        return a.entity->getLayer() < b.entity->getLayer();
    };
    for (auto& [type, group] : groups_) {
        sortStablyByTail(group.begin(), group.end(), byLayer);
    }
}

void TypeIndex::boxChanged(const Entity& entity) {
    const std::uint32_t slot = entity.boxSlot_;
    if (slot < slotOwners_.size() && slotOwners_[slot] == &entity) {
        boxes_[slot] = Box::of(entity);
    }
}

bool TypeIndex::inStep(const List& list, std::ptrdiff_t change) {
    listed_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(listed_) + change);
    if (stale_ || listed_ != list.size() || typeChanges_ != Entity::typeChanges()) {
        // The groups may point at entities that are gone: nothing reads them until the rebuild.
        stale_ = true;
        return false;
    }
    return true;
}

void TypeIndex::rebuild(const List& list) {
    for (auto& [type, group] : groups_) {
        group.clear();
    }
    boxes_.clear();
    slotOwners_.clear();
    freeSlots_.clear();
    for (const auto& entity : list) {
        add(*entity);
    }
    listed_ = list.size();
    typeChanges_ = Entity::typeChanges();
    stale_ = false;
}

void TypeIndex::add(Entity& entity) {
    // An entity without type names never collides.
    if (entity.getTypes().empty()) {
        entity.boxSlot_ = noSlot;
        return;
    }
    const std::uint32_t slot = takeSlot(entity);
    for (const std::string& type : entity.getTypes()) {
        Group& group = groups_[type];
        // A name listed twice still lists the entity once.
        if (group.empty() || group.back().entity != &entity) {
            group.push_back(Member{&entity, slot});
        }
    }
}

std::uint32_t TypeIndex::takeSlot(Entity& entity) {
    if (!entity.reportsMoves_) {
        entity.boxSlot_ = noSlot;
        return noSlot;
    }
    std::uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(boxes_.size());
        boxes_.emplace_back();
        slotOwners_.push_back(nullptr);
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slotOwners_[slot] = &entity;
    boxes_[slot] = Box::of(entity);
    entity.boxSlot_ = slot;
    return slot;
}

void TypeIndex::freeSlot(Entity& entity) {
    const std::uint32_t slot = entity.boxSlot_;
    entity.boxSlot_ = noSlot;
    if (slot < slotOwners_.size() && slotOwners_[slot] == &entity) {
        slotOwners_[slot] = nullptr;
        freeSlots_.push_back(slot);
    }
}

} // namespace vorn
