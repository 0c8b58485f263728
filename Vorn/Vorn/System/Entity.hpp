#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/Graphics/GraphicList.hpp>
#include <Vorn/System/EventHandler.hpp>
#include <Vorn/System/ProxyId.hpp>
#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Transformable.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

class Camera;
class World;

/// Base of every object that lives in a world: a transformable with a hit box, type names, a
/// drawing layer and a removal mark, owning what it draws and its event registrations. It
/// answers collision queries against the other entities of its world and moves pixel by pixel.
/// It tells its world whenever its box, type names, layer or removal mark change; of the world's
/// broad phase it holds only the key of its proxy.
class Entity : public Transformable {
public:
    /// An entity at `pos` with nothing to draw and an empty hit box.
    explicit Entity(Vector<float> pos);
    /// An entity at (0, 0) showing the picture at `imagePath`; its hit box takes the picture's
    /// size.
    explicit Entity(const std::string& imagePath);
    /// An entity at `pos` showing the picture at `imagePath`.
    Entity(Vector<float> pos, const std::string& imagePath);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    /// Called by the world once a frame; does nothing unless overridden.
    virtual void update();
    /// Draws the visible graphics in list order, as children of this entity. An override that
    /// draws to the SFML window itself calls SpriteBatch::flush() first, so that the images
    /// gathered before it are drawn beneath it.
    virtual void draw(const Camera& camera);
    /// Moves one whole pixel at a time, first across then down each pass (fractions of a pixel
    /// are dropped). A step after which `stop` holds is taken back and counts as made, and a
    /// blocked step down takes back the pass's step across too. False when a pass ends where
    /// it began, which ends the move; true when every step was tried.
    virtual bool moveBy(Vector<float> displacement, std::function<bool()> stop);
    /// Moves by `displacement` at once, passing through whatever lies between.
    virtual void moveBy(Vector<float> displacement);
    /// The box that collision queries test, as an offset and size from the entity's position.
    virtual void setHitbox(Rect<double> hitbox);
    /// @{
    /// Each works out the placements its images' last draw left for later (Image::getSize())
    /// before the entity turns.
    void setRotation(float rotation) override;
    void setTransform(const Transform& transform) override;
    /// @}
    /// Called once the entity has its world (by World::makeEntity() and
    /// World::insertEntity()); the place to connect conditions and read the world.
    virtual void onAdded();
    /// Called when the world takes the entity out of its list, not when the world is destroyed.
    virtual void onRemoved();
    /// @{
    /// Whether the first graphic's rectangle at the entity's position lies wholly outside the
    /// window, wholly inside it, or across its edge. Throws std::invalid_argument when the
    /// entity has no graphic.
    virtual bool offScreen() const;
    virtual bool onScreen() const;
    virtual bool partOffScreen() const;
    /// @}

    /// Throws std::runtime_error while the entity has no world (that is, in its constructor).
    observing_ptr<World> getWorld() const;
    /// Called by the world that takes the entity in.
    void setWorld(observing_ptr<World> world);

    /// See setHitbox().
    const Rect<double>& getHitbox() const;
    /// The drawing layer: a world draws higher layers over lower ones, and entities of one
    /// layer in list order.
    int getLayer() const;
    /// See getLayer(); 0 by default.
    void setLayer(int layer);

    /// Marks the entity; its world destroys it at the end of its current or next update.
    void remove();
    /// Whether remove() was called.
    bool isRemoved() const;

    /// Makes `type` the entity's only type name, the name that collide() asks for.
    void setType(std::string type);
    /// Adds a type name; an empty name or one the entity carries already changes nothing.
    void addType(std::string type);
    /// The type names, in the order they were given.
    const std::vector<std::string>& getTypes() const;

    /// Adds a graphic, drawn over those added before.
    void insertGraphic(std::unique_ptr<Graphic> graphic);
    /// Builds a T from `args` and adds it as insertGraphic() does; an entity whose hit box was
    /// never set takes the size of its first graphic.
    template <typename T, typename... Args>
    observing_ptr<T> makeGraphic(Args&&... args);
    /// The graphic at `index`, in the order they were added; throws std::invalid_argument past
    /// the end.
    const std::unique_ptr<Graphic>& getGraphic(unsigned int index) const;
    /// The graphics, in drawing order. Hands the list out to be changed in any way: from then
    /// on the world draws the entity at every draw, in view or not, since it can no longer tell
    /// where its graphics lie.
    GraphicList& getGraphicList();
    /// Drops every graphic.
    void clearGraphics();

    /// The typed entities of the world whose hit boxes overlap or touch this one's, in the
    /// world's order; with `types` given, only those carrying one of them.
    std::vector<observing_ptr<Entity>> collide(std::vector<std::string> types);
    /// The entities carrying `type` whose hit boxes overlap or touch this one's.
    std::vector<observing_ptr<Entity>> collide(const std::string& type);

    /// Registers with the world's event handler; the registration lasts as long as the entity.
    observing_ptr<EventHandler::Connection> connect(std::function<bool()> condition,
                                                    std::function<void()> effect);

    /// The key of this entity's proxy in its world's broad phase (nullProxy when the
    /// entity is in no world's list).
    ProxyId getProxy() const;

protected:
    void positionChanged() override;

private:
    friend class World;
    friend class Graphic;

    // One of the entity's graphics changed where it may land.
    void graphicChanged();
    // How far from the entity's position its graphics can land, however it is turned, when its
    // drawing is the engine's own: Entity::draw, not overridden, drawing images (and only
    // images) that follow the entity. None otherwise: such an entity is drawn at every draw.
    std::optional<float> drawingReach() const;
    // Works out the placements that the world's last draw left for later.
    void settleGraphics() const;

    // Tells the world where this entity's hit box now lies.
    void boxChanged();
    // Whether the entity stands in its world's list, holding a proxy. Only such an entity tells
    // its world of its changes: one that is yet to join is taken as it is when it joins, and one
    // that left may outlive the world.
    bool listed() const;

    // An entity whose hit box was never set takes the size of its first graphic.
    void fitHitboxTo(const Graphic& firstGraphic);
    // The walk of the whole list that collide() makes when the world's broad phase can't answer.
    std::vector<observing_ptr<Entity>>
    collideByWalk(const std::vector<std::unique_ptr<Entity>>& list,
                  const std::vector<std::string>& types);
    void typesChanged();

    // What few entities use, made on first use (see Entity.cpp).
    struct Rare;

    // Handed out and taken back by the world only. First, so that it fills the room the
    // transform leaves before the next eight-byte boundary: a crowded world pays for every byte
    // of every entity.
    ProxyId proxy_ = nullProxy;
    Rect<double> hitbox_{0.0, 0.0, 0.0, 0.0};
    int layer_ = 0;
    bool removed_ = false;
    // Set by the world that makes the entity when its class draws as Entity::draw does.
    bool drawsAsEntity_ = false;
    // Set once the graphics list was handed out (getGraphicList).
    bool graphicsHandedOut_ = false;
    observing_ptr<World> world_;
    // The type names, shared by every entity that carries the same ones, in the same order;
    // null for none.
    const std::vector<std::string>* types_ = nullptr;
    GraphicList graphics_;
    std::unique_ptr<Rare> rare_;
};

namespace detail {

// Whether T draws its own way (redeclares draw), which a world must always let it do.
template <typename T>
inline constexpr bool drawsOwnWay = !std::is_same_v<decltype(&T::draw), decltype(&Entity::draw)>;

// The one way an entity can move without telling its world: a class that reads its position
// from somewhere else than the transform (redeclares getPos). Every write of the transform
// passes through Transformable, which tells the entity, and the hit box is the entity's own;
// but a getPos of a derived class may change its answer with nothing written at all. The world
// keeps the boxes of the entities it makes of other classes, and reads the boxes of these (and
// of every entity it did not make, whose class it does not know) at each query that may find
// them.
template <typename T>
inline constexpr bool movesUntold =
    !std::is_same_v<decltype(&T::getPos), decltype(&Transformable::getPos)>;

} // namespace detail

template <typename T, typename... Args>
observing_ptr<T> Entity::makeGraphic(Args&&... args) {
    auto graphic = std::make_unique<T>(std::forward<Args>(args)...);
    observing_ptr<T> observer(graphic);
    fitHitboxTo(*graphic);
    graphic->owner_ = this;
    graphics_.push_back(std::move(graphic));
    graphicChanged();
    return observer;
}

} // namespace vorn
