#include <Vorn/System/TypeIndex.hpp>

#include <Vorn/System/Entity.hpp>

namespace vorn {

const TypeIndex::Group& TypeIndex::find(const List& list, const std::string& type) {
    if (!inStep(list, 0)) {
        rebuild(list);
    }
    static const Group none;
    const auto found = groups_.find(type);
    return found == groups_.end() ? none : found->second;
}

void TypeIndex::append(Entity& entity, const List& list) {
    if (inStep(list, 1)) {
        add(entity);
    }
}

void TypeIndex::erase(const std::vector<Entity*>& gone, const List& list) {
    if (gone.empty() || !inStep(list, -static_cast<std::ptrdiff_t>(gone.size()))) {
        return;
    }
    std::vector<const Entity*> sorted(gone.begin(), gone.end());
    std::sort(sorted.begin(), sorted.end());
    const auto isGone = [&sorted](const Entity* entity) {
        return std::binary_search(sorted.begin(), sorted.end(), entity);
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
    const auto byLayer = [](const Entity* a, const Entity* b) { return a->getLayer() < b->getLayer(); };
    for (auto& [type, group] : groups_) {
        sortStablyByTail(group.begin(), group.end(), byLayer);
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
    for (const auto& entity : list) {
        add(*entity);
    }
    listed_ = list.size();
    typeChanges_ = Entity::typeChanges();
    stale_ = false;
}

void TypeIndex::add(Entity& entity) {
    for (const std::string& type : entity.getTypes()) {
        Group& group = groups_[type];
        // A name listed twice still lists the entity once.
        if (group.empty() || group.back() != &entity) {
            group.push_back(&entity);
        }
    }
}

} // namespace vorn
