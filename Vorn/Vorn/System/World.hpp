// A scene: owns its entities, updates them once a frame and draws them in layer order through
// its camera. Entities ask for additions, moves and removals while the list is walked; the
// world applies them (additions, then moves, then removals) only after every entity updated.
#pragma once

#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/EventHandler.hpp>
#include <Vorn/System/ListCheck.hpp>
#include <Vorn/System/TypeIndex.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    virtual void onAdded();
    virtual void update();
    virtual void draw();
    virtual std::vector<std::unique_ptr<Entity>>& getEntities();
    virtual ~World();

    // Builds an entity in this world and calls its onAdded() at once; it joins the list at
    // the next addition step, so it is drawn in that frame and updated from the next one. If
    // T keeps its position as Entity does (reportsOwnMoves), the collision index keeps its hit
    // box up to date instead of reading it at each query.
    template <typename T, typename... Args>
    observing_ptr<T> makeEntity(Args&&... args);
    // Adds at once; not for use while the entity list is walked. An entity that was not made by
    // a world's makeEntity is read afresh at every collision query, since nothing tells how its
    // class keeps its position.
    void insertEntity(std::unique_ptr<Entity> entity);
    // Takes the entity out at once (after its onRemoved()); null if it is not in the list.
    std::unique_ptr<Entity> releaseEntity(observing_ptr<Entity> entity);
    // Done at the end of the current update, or at once outside one.
    void moveEntity(observing_ptr<World> target, observing_ptr<Entity> entity);
    // The registration lasts as long as the world, or until disconnected through the handle.
    observing_ptr<EventHandler::Connection> connect(std::function<bool()> condition,
                                                    std::function<void()> effect);

    EventHandler eventHandler;
    Camera camera;

private:
    friend class Entity;

    // For the collision query: the index of `list`; null when `list` is not this world's own
    // list (a derived world may hand out another).
    TypeIndex* indexOf(const std::vector<std::unique_ptr<Entity>>& list);
    void addEntities();
    void moveEntities();
    void deleteEntities();

    bool updating_ = false;
    std::vector<std::pair<observing_ptr<World>, observing_ptr<Entity>>> toMove_;
    std::vector<std::unique_ptr<Entity>> newEntities_;
    std::vector<std::unique_ptr<EventHandler::Connection>> connections_;
    // Kept in step with entities_ by every change the world makes to it.
    TypeIndex typeIndex_;
    // The list as last found free of marked entities, and as last found in layer order.
    ListCheck removalCheck_;
    ListCheck layerCheck_;
    std::vector<std::unique_ptr<Entity>> entities_;
};

template <typename T, typename... Args>
observing_ptr<T> World::makeEntity(Args&&... args) {
    auto entity = std::make_unique<T>(std::forward<Args>(args)...);
    entity->reportsMoves_ = reportsOwnMoves<T>;
    entity->setWorld(observing_ptr<World>(this));
    entity->onAdded();
    observing_ptr<T> observer(entity);
    newEntities_.push_back(std::move(entity));
    return observer;
}

} // namespace vorn
