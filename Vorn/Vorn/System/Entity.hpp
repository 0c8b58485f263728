// Base of every object that lives in a world: a transformable with a hit box, type names, a
// drawing layer and a removal mark, owning what it draws and its event registrations. It
// answers collision queries against the other entities of its world and moves pixel by pixel.
#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/EventHandler.hpp>
#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Transformable.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

class Camera;
class TypeIndex;
class World;

class Entity : public Transformable {
public:
    explicit Entity(Vector<float> pos);
    explicit Entity(const std::string& imagePath);
    Entity(Vector<float> pos, const std::string& imagePath);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    virtual void update();
    // Draws the visible graphics in list order, as children of this entity. An override that
    // draws to the SFML window itself calls SpriteBatch::flush() first, so that the images
    // gathered before it are drawn beneath it.
    virtual void draw(const Camera& camera);
    // Moves one pixel at a time, first across then down each pass, stepping back whenever
    // `stop` holds. True when the whole displacement was made, false when it was stopped.
    virtual bool moveBy(Vector<float> displacement, std::function<bool()> stop);
    virtual void moveBy(Vector<float> displacement);
    virtual void setHitbox(Rect<double> hitbox);
    // The position changes are passed on to the world's collision index as well.
    void setPos(Vector<float> pos) override;
    void setTransform(const Transform& transform) override;
    virtual void onAdded();
    virtual void onRemoved();
    // Window-space tests of the first graphic's rectangle at the entity's position.
    virtual bool offScreen() const;
    virtual bool onScreen() const;
    virtual bool partOffScreen() const;

    // Throws std::runtime_error while the entity has no world (that is, in its constructor).
    observing_ptr<World> getWorld() const;
    void setWorld(observing_ptr<World> world);

    const Rect<double>& getHitbox() const;
    int getLayer() const;
    void setLayer(int layer);

    // Marks the entity; its world destroys it at the end of its current or next update.
    void remove();
    bool isRemoved() const;

    void setType(std::string type);
    void addType(std::string type);
    const std::vector<std::string>& getTypes() const;

    void insertGraphic(std::unique_ptr<Graphic> graphic);
    template <typename T, typename... Args>
    observing_ptr<T> makeGraphic(Args&&... args);
    const std::unique_ptr<Graphic>& getGraphic(unsigned int index) const;
    std::vector<std::unique_ptr<Graphic>>& getGraphicList();
    void clearGraphics();

    // The typed entities of the world whose hit boxes overlap or touch this one's, in the
    // world's order; with `types` given, only those carrying one of them.
    std::vector<observing_ptr<Entity>> collide(std::vector<std::string> types);
    std::vector<observing_ptr<Entity>> collide(const std::string& type);

    // Registers with the world's event handler; the registration lasts as long as the entity.
    observing_ptr<EventHandler::Connection> connect(std::function<bool()> condition,
                                                    std::function<void()> effect);

private:
    friend class TypeIndex;
    friend class World;

    // Tells the world's collision index where this entity's hit box now lies.
    void boxChanged();

    // An entity whose hit box was never set takes the size of its first graphic.
    void fitHitboxTo(const Graphic& firstGraphic);
    // The walk of the whole list that collide() makes when the world's index can't answer.
    std::vector<observing_ptr<Entity>> collideByWalk(const std::vector<std::unique_ptr<Entity>>& list,
                                                     const std::vector<std::string>& types);
    // Counts the changes of type names made by entities that had a world, so that the worlds'
    // type indexes know when to rebuild.
    static std::uint64_t typeChanges();
    void typesChanged();
    // Counts of the removal marks and the changes of layer made by any entity, so that the
    // worlds know when a list they found in order may have fallen out of it.
    static std::uint64_t removalMarks();
    static std::uint64_t layerChanges();

    static std::uint64_t typeChanges_;
    static std::uint64_t removalMarks_;
    static std::uint64_t layerChanges_;

    Rect<double> hitbox_{0.0, 0.0, 0.0, 0.0};
    // Set for an entity whose every change of position passes through setPos or setTransform
    // of this class and whose getPos reads that position (see reportsOwnMoves): the collision
    // index keeps its hit box in its own table, at boxSlot_, instead of reading it at each query.
    bool reportsMoves_ = false;
    std::uint32_t boxSlot_ = std::numeric_limits<std::uint32_t>::max();
    int layer_ = 0;
    bool removed_ = false;
    observing_ptr<World> world_;
    std::vector<std::string> types_;
    std::vector<std::unique_ptr<Graphic>> graphics_;
    std::vector<std::unique_ptr<EventHandler::Connection>> connections_;
};

// True when T reads and writes its position only as Entity does, so that every move it makes
// reaches Entity::setPos or Entity::setTransform. A class that redeclares one of them may keep
// its position elsewhere. (A class that writes the protected transform_ itself must redeclare
// getPos too, or call setPos instead.)
template <typename T>
inline constexpr bool reportsOwnMoves =
    std::is_same_v<decltype(&T::getPos), decltype(&Transformable::getPos)> &&
    std::is_same_v<decltype(&T::setPos), decltype(&Entity::setPos)> &&
    std::is_same_v<decltype(&T::setTransform), decltype(&Entity::setTransform)>;

template <typename T, typename... Args>
observing_ptr<T> Entity::makeGraphic(Args&&... args) {
    auto graphic = std::make_unique<T>(std::forward<Args>(args)...);
    observing_ptr<T> observer(graphic);
    fitHitboxTo(*graphic);
    graphics_.push_back(std::move(graphic));
    return observer;
}

} // namespace vorn
