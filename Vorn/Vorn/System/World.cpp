#include <Vorn/System/World.hpp>

#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/Game.hpp>

#include <boost/range/algorithm/find_if.hpp>

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace vorn {

World::World() = default;

World::~World() {
    // The world's own registrations go first; entities then withdraw theirs while the
    // handler they point into still exists. Destruction is no removal: no onRemoved().
    connections_.clear();
}

void World::onAdded() {}

void World::update() {
    updating_ = true;
    // By index and up to the count at the start: nothing that joins during the walk is
    // updated in it, and a misplaced insertion can't invalidate the walk.
    const std::size_t count = entities_.size();
    for (std::size_t i = 0; i < count && i < entities_.size(); ++i) {
        entities_[i]->update();
    }
    addEntities();
    moveEntities();
    deleteEntities();
    updating_ = false;
}

void World::draw() {
    // Stable, so equal layers keep the order in which they joined: later ones on top. Only
    // what joined or changed layer since the last draw is out of order, if anything.
    const auto byLayer = [](const std::unique_ptr<Entity>& a, const std::unique_ptr<Entity>& b) {
        return a->getLayer() < b->getLayer();
    };
    const std::uint64_t layerChanges = Entity::layerChanges();
    const std::size_t inOrder = layerCheck_.unchanged(entities_, layerChanges);
    const auto moved = static_cast<std::size_t>(
        sortStablyByTail(entities_.begin(), entities_.end(), byLayer, inOrder) - entities_.begin());
    if (moved != entities_.size()) {
        typeIndex_.sortByLayer(entities_, moved);
    }
    // The sort moved nothing in front of `moved`.
    layerCheck_.record(entities_, layerChanges, std::min(inOrder, moved));
    // Runs of images that share a texture are drawn with one call each; all is drawn when
    // this returns.
    const SpriteBatch::Scope batch;
    for (const auto& entity : entities_) {
        entity->draw(camera);
    }
}

std::vector<std::unique_ptr<Entity>>& World::getEntities() { return entities_; }

void World::insertEntity(std::unique_ptr<Entity> entity) {
    if (!entity) {
        throw std::runtime_error("Warning: You can't add a null entity.");
    }
    const observing_ptr<Entity> added(entity);
    const auto same = [&added](const std::unique_ptr<Entity>& owned) { return added == owned; };
    if (boost::range::find_if(entities_, same) != entities_.end()) {
        // The list already owns this object: a second owner must not delete it under the list.
        static_cast<void>(entity.release());
        throw std::invalid_argument("Entity already added");
    }
    entity->setWorld(observing_ptr<World>(this));
    entity->onAdded();
    entities_.push_back(std::move(entity));
    typeIndex_.append(*entities_.back(), entities_);
}

std::unique_ptr<Entity> World::releaseEntity(observing_ptr<Entity> entity) {
    const auto same = [&entity](const std::unique_ptr<Entity>& owned) { return entity == owned; };
    const auto found = boost::range::find_if(entities_, same);
    if (found == entities_.end()) {
        return nullptr;
    }
    std::unique_ptr<Entity> owner = std::move(*found);
    entities_.erase(found);
    typeIndex_.erase({owner.get()}, entities_);
    owner->onRemoved();
    return owner;
}

void World::moveEntity(observing_ptr<World> target, observing_ptr<Entity> entity) {
    if (!entity) {
        Game::log << "Warning: attempted to move null entity." << std::endl;
        return;
    }
    if (!target) {
        Game::log << "Warning: attempted to move entity to null world." << std::endl;
        return;
    }
    if (entity->isRemoved()) {
        return;
    }
    toMove_.emplace_back(target, entity);
    if (!updating_) {
        moveEntities();
    }
}

observing_ptr<EventHandler::Connection> World::connect(std::function<bool()> condition,
                                                       std::function<void()> effect) {
    connections_.push_back(eventHandler.connect(std::move(condition), std::move(effect)));
    return observing_ptr<EventHandler::Connection>(connections_.back());
}

TypeIndex* World::indexOf(const std::vector<std::unique_ptr<Entity>>& list) {
    return &list == &entities_ ? &typeIndex_ : nullptr;
}

void World::addEntities() {
    for (auto& entity : newEntities_) {
        entities_.push_back(std::move(entity));
        typeIndex_.append(*entities_.back(), entities_);
    }
    newEntities_.clear();
}

void World::moveEntities() {
    // Last asked, first served.
    while (!toMove_.empty()) {
        const auto [target, entity] = toMove_.back();
        toMove_.pop_back();
        std::unique_ptr<Entity> owner = releaseEntity(entity);
        if (!owner) {
            Game::log << "Entity not found in move operation" << std::endl;
            continue;
        }
        target->insertEntity(std::move(owner));
    }
}

void World::deleteEntities() {
    // The removed are kept alive to the end of the step, so that every onRemoved() still
    // finds the others it may refer to; the list stays whole while onRemoved() runs.
    // Counted before the pass: an entity marked during it, by an onRemoved(), is found by the next.
    const std::uint64_t marks = Entity::removalMarks();
    const std::size_t unmarked = removalCheck_.unchanged(entities_, marks);
    std::vector<std::unique_ptr<Entity>> removed;
    for (std::size_t i = unmarked; i < entities_.size();) {
        if (!entities_[i]->isRemoved()) {
            ++i;
            continue;
        }
        entities_[i]->onRemoved();
        removed.push_back(std::move(entities_[i]));
        entities_.erase(entities_.begin() + static_cast<std::ptrdiff_t>(i));
        typeIndex_.erase({removed.back().get()}, entities_);
    }
    removalCheck_.record(entities_, marks, removed.empty() ? unmarked : 0);
}

} // namespace vorn
