#pragma once

#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/EventHandler.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The engine's own machinery, behind the world.
namespace detail {
class BroadPhase;
class DrawIndex;
class ListCheck;
class ProxyTable;
struct Box;
} // namespace detail

/// A scene: owns its entities, updates them once a frame and draws them in layer order through
/// its camera. Entities ask for additions, moves and removals while the list is walked; the
/// world applies them (additions, then moves, then removals) only after every entity updated.
/// Its broad phase answers the entities' collision queries, and its drawing index tells what may
/// be in view; the entities tell the world when their boxes, type names, layers, graphics or
/// removal marks change, so that it passes over its list only when something changed.
class World {
public:
    /// An empty world with a default camera.
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Called once, when the game pushes the world onto its stack at the start of a frame (while
    /// Game::world() still names the world of the frame before); not again when the world above
    /// it is popped and uncovers it. Does nothing unless overridden.
    virtual void onAdded();
    /// Updates every entity in list order, then applies the additions, moves and removals
    /// that they asked for.
    virtual void update();
    /// Draws the entities through the camera, lower layers first. Those whose drawing is the
    /// engine's own (Entity::draw, not overridden, drawing only images that follow the entity)
    /// are found through the drawing index by what the camera shows, and drawn only when they may
    /// be in view; the others are drawn every time.
    /// After an entity that draws its own way, the camera and the window's view are looked at
    /// again: if it changed either, everything after it in the list is drawn.
    virtual void draw();
    /// The entity list. Changing it directly is allowed but costs the world its shortcuts: the
    /// next passes look at every entity.
    virtual std::vector<std::unique_ptr<Entity>>& getEntities();
    virtual ~World();

    /// Builds an entity in this world and calls its onAdded() at once; it joins the list at
    /// the next addition step, so it is drawn in that frame and updated from the next one. Unless
    /// T moves without telling (it redeclares getPos), the broad phase keeps its hit box instead
    /// of reading it at each query.
    template <typename T, typename... Args>
    observing_ptr<T> makeEntity(Args&&... args);
    /// Adds at once and calls the entity's onAdded(); not for use while the entity list is
    /// walked. Throws std::runtime_error for a null entity and std::invalid_argument for one
    /// the world holds already. An entity that was not made by
    /// a world's makeEntity is read afresh at every collision query that may find it, since
    /// nothing tells how its class keeps its position.
    void insertEntity(std::unique_ptr<Entity> entity);
    /// Takes the entity out at once (after its onRemoved()); null if it is not in the list.
    std::unique_ptr<Entity> releaseEntity(observing_ptr<Entity> entity);
    /// Moves `entity` to the world `target`, at the end of the current update, or at once
    /// outside one.
    void moveEntity(observing_ptr<World> target, observing_ptr<Entity> entity);
    /// Registers with the event handler: once a frame, `effect` runs if `condition` holds. The
    /// registration lasts as long as the world, or until disconnected through the handle.
    observing_ptr<EventHandler::Connection> connect(std::function<bool()> condition,
                                                    std::function<void()> effect);

    /// The number of the world draw that began last, counted over every world.
    static std::uint64_t drawNumber();
    /// The camera of the last draw of `entity`'s world if that draw left the entity out, being
    /// out of view, after `placedAt` (a drawNumber()); null otherwise.
    static const Camera* cameraLeavingOut(const Entity& entity, std::uint64_t placedAt);

    /// Throws std::logic_error naming the first broken invariant of the world's indexes (its keys,
    /// its broad phase and its drawing index). A build with the CMake option
    /// QUILLMERE_CHECK_BROAD_PHASE calls it after every update and draw.
    void validate() const;

    /// The world's conditions and effects, run once a frame while it is the current world.
    EventHandler eventHandler;
    /// The view through which the world is drawn.
    Camera camera;

private:
    friend class Entity;

    // Asks for the memory that the update of the entries some places after `place` will read.
    void prefetchAhead(std::size_t place) const;
    // validate(), in a build that checks the broad phase; nothing otherwise.
    void checkBroadPhase() const;

    // What entities tell their world.
    void boxChanged(const Entity& entity);
    void hitboxChanged(const Entity& entity);
    void typesChanged();
    void layerChanged();
    void removalMarked();
    void drawingChanged(const Entity& entity);

    // A move of `entity` to `pos` that left the area in which no index needed telling.
    void refileMoved(const Entity& entity, Vector<float> pos);
    // When the indexes are stale: the keys handed to the entities afresh, and every key filed
    // anew in both indexes.
    void refreshIndexes();
    // What the camera shows through the window's view, in world units, with a margin; none when
    // culling is off, there is no window, or the camera can't be undone (a scale of zero or one
    // that differs between the axes), in which case every entity is drawn.
    std::optional<detail::Box> shownArea() const;
    // Whether the camera or the window's view differ from what this draw began with.
    bool viewChanged() const;

    // Whether `list` is this world's own (a derived world may hand out another).
    bool ownsList(const std::vector<std::unique_ptr<Entity>>& list) const;
    // The collision query of `self` for `type`, answered by the broad phase.
    std::vector<observing_ptr<Entity>> touching(const Entity& self, const std::string& type);
    // insertEntity, with a proxy that keeps the entity's box when `keepsBox`.
    void adopt(std::unique_ptr<Entity> entity, bool keepsBox);
    // Appends at once, with a proxy that keeps the entity's box when `keepsBox`.
    void append(std::unique_ptr<Entity> entity, bool keepsBox);
    // Takes the entry at `place` out of the list and its key out of the indexes; returns the
    // entity and whether its key kept its box.
    std::pair<std::unique_ptr<Entity>, bool> erase(std::size_t place);
    std::pair<std::unique_ptr<Entity>, bool> release(observing_ptr<Entity> entity);
    void addEntities();
    void moveEntities();
    void deleteEntities();

    // A key for every entry of entities_ that the world put there, and the two indexes by those
    // keys: the broad phase for collision queries, the drawing index for what may be in view.
    // Declared first, so that entities still find them while they are destroyed, the table
    // before the indexes that read it. Held by pointer, so that code which sees the world does
    // not see them.
    std::unique_ptr<detail::ProxyTable> proxies_;
    std::unique_ptr<detail::BroadPhase> broadPhase_;
    std::unique_ptr<detail::DrawIndex> drawIndex_;
    // Removal marks made since the last removal pass began.
    std::size_t marks_ = 0;
    // How many entries at the front of the list are known to be in layer order: all of them after
    // a draw, until an entity changes its layer.
    std::size_t sortedFront_ = 0;
    // Whether the list was changed behind the world's back, in which case neither of the above
    // tells anything.
    std::unique_ptr<detail::ListCheck> asLeft_;
    bool updating_ = false;
    // Moves and changes of graphics that entities told: a draw that finds it changed across an
    // entity's own draw draws everything after that entity.
    std::uint64_t changes_ = 0;
    // The number of this world's last draw, and its camera as that draw began.
    std::uint64_t lastDraw_ = 0;
    Camera drawnCamera_;
    struct ViewState {
        float centerX = 0.0f;
        float centerY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float rotation = 0.0f;
        float viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        unsigned int pixelsWide = 0;
        unsigned int pixelsHigh = 0;
        bool operator==(const ViewState&) const = default;
    };
    static ViewState currentView();
    ViewState drawnView_;
    // The entities a draw draws, kept for its room.
    std::vector<Entity*> toDraw_;
    std::vector<std::pair<observing_ptr<World>, observing_ptr<Entity>>> toMove_;
    // Made by makeEntity, with whether the broad phase may keep their boxes.
    std::vector<std::pair<std::unique_ptr<Entity>, bool>> newEntities_;
    std::vector<std::unique_ptr<EventHandler::Connection>> connections_;
    std::vector<std::unique_ptr<Entity>> entities_;
};

template <typename T, typename... Args>
observing_ptr<T> World::makeEntity(Args&&... args) {
    auto entity = std::make_unique<T>(std::forward<Args>(args)...);
    entity->setWorld(observing_ptr<World>(this));
    entity->onAdded();
    observing_ptr<T> observer(entity);
    entity->drawsAsEntity_ = !detail::drawsOwnWay<T>;
    newEntities_.emplace_back(std::move(entity), !detail::movesUntold<T>);
    return observer;
}

} // namespace vorn
