#include <Vorn/System/World.hpp>

#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/BroadPhase.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/ListCheck.hpp>

#include <boost/range/algorithm/find_if.hpp>

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace vorn {

World::World()
    : broadPhase_(std::make_unique<BroadPhase>()), asLeft_(std::make_unique<ListCheck>()) {}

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
    // Of a list changed behind the world's back, nothing is known to be in order.
    const bool asLeft = asLeft_->matches(entities_);
    if (!asLeft) {
        broadPhase_->invalidate();
    }
    const std::size_t inOrder = asLeft ? sortedFront_ : 0;
    const auto moved = static_cast<std::size_t>(
        sortStablyByTail(entities_.begin(), entities_.end(), byLayer, inOrder) - entities_.begin());
    if (moved != entities_.size()) {
        broadPhase_->sortByLayer(entities_, moved);
    }
    asLeft_->reordered(entities_, asLeft ? moved : 0);
    sortedFront_ = entities_.size();
    // Runs of images that share a texture are drawn with one call each; all is drawn when
    // this returns.
    const SpriteBatch::Scope batch;
    for (const auto& entity : entities_) {
        entity->draw(camera);
    }
}

std::vector<std::unique_ptr<Entity>>& World::getEntities() { return entities_; }

void World::insertEntity(std::unique_ptr<Entity> entity) { adopt(std::move(entity), false); }

void World::adopt(std::unique_ptr<Entity> entity, bool keepsBox) {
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
    append(std::move(entity), keepsBox);
}

std::unique_ptr<Entity> World::releaseEntity(observing_ptr<Entity> entity) {
    return release(entity).first;
}

std::pair<std::unique_ptr<Entity>, bool> World::release(observing_ptr<Entity> entity) {
    const auto same = [&entity](const std::unique_ptr<Entity>& owned) { return entity == owned; };
    const auto found = boost::range::find_if(entities_, same);
    if (found == entities_.end()) {
        return {nullptr, false};
    }
    auto released = erase(static_cast<std::size_t>(found - entities_.begin()));
    released.first->onRemoved();
    return released;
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

void World::validate() const { broadPhase_->validate(entities_); }

void World::boxChanged(const Entity& entity) { broadPhase_->moveProxy(entity.proxy_, entity); }

void World::typesChanged() { broadPhase_->invalidate(); }

void World::layerChanged() { sortedFront_ = 0; }

void World::removalMarked() { ++marks_; }

bool World::ownsList(const std::vector<std::unique_ptr<Entity>>& list) const {
    return &list == &entities_;
}

std::vector<observing_ptr<Entity>> World::touching(const Entity& self, const std::string& type) {
    const std::vector<BroadPhase::ProxyId> keys = broadPhase_->refresh(entities_);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        entities_[i]->proxy_ = keys[i];
    }
    return broadPhase_->query(self, type);
}

void World::append(std::unique_ptr<Entity> entity, bool keepsBox) {
    if (entity->isRemoved()) {
        // Marked before it joined, perhaps in another world: this one's next pass removes it.
        ++marks_;
    }
    entities_.push_back(std::move(entity));
    Entity& appended = *entities_.back();
    asLeft_->appended(appended);
    appended.proxy_ = broadPhase_->createProxy(appended, entities_, keepsBox);
}

std::pair<std::unique_ptr<Entity>, bool> World::erase(std::size_t place) {
    std::unique_ptr<Entity> owner = std::move(entities_[place]);
    entities_.erase(entities_.begin() + static_cast<std::ptrdiff_t>(place));
    asLeft_->erased(place);
    if (place < sortedFront_) {
        --sortedFront_;
    }
    const bool keptBox = broadPhase_->destroyProxy(owner->proxy_, *owner, entities_);
    owner->proxy_ = BroadPhase::nullProxy;
    return {std::move(owner), keptBox};
}

void World::addEntities() {
    for (auto& [entity, keepsBox] : newEntities_) {
        append(std::move(entity), keepsBox);
    }
    newEntities_.clear();
}

void World::moveEntities() {
    // Last asked, first served.
    while (!toMove_.empty()) {
        const auto [target, entity] = toMove_.back();
        toMove_.pop_back();
        auto [owner, keptBox] = release(entity);
        if (!owner) {
            Game::log << "Entity not found in move operation" << std::endl;
            continue;
        }
        // The same class moves on, telling its moves as before.
        target->adopt(std::move(owner), keptBox);
    }
}

void World::deleteEntities() {
    // The removed are kept alive to the end of the step, so that every onRemoved() still
    // finds the others it may refer to; the list stays whole while onRemoved() runs.
    // A list changed behind the world's back may hold marked entities no one told it of.
    const bool asLeft = asLeft_->matches(entities_);
    if (marks_ == 0 && asLeft) {
        return;
    }
    if (!asLeft) {
        // From here on the world knows the list again, but not its layer order.
        asLeft_->reordered(entities_, 0);
        sortedFront_ = 0;
        broadPhase_->invalidate();
    }
    // Counted afresh from here: an entity marked during the pass, by an onRemoved(), is found by
    // this pass if it comes later in the list, by the next otherwise.
    marks_ = 0;
    std::vector<std::unique_ptr<Entity>> removed;
    for (std::size_t i = 0; i < entities_.size();) {
        if (!entities_[i]->isRemoved()) {
            ++i;
            continue;
        }
        entities_[i]->onRemoved();
        removed.push_back(erase(i).first);
    }
}

} // namespace vorn
