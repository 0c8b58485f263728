/*
 * Keeps an entity's state and passes its changes on to the world that lists it. Setters store the
 * new value first and then, if listed() holds, call the matching World method; an unlisted entity
 * stores silently. Graphics join the list through makeGraphic or insertGraphic, the first one may
 * size the hit box, and drawingReach gives the bound on where they can land. A collision query for
 * one type name goes to the world's broad phase when the world owns the list it hands out; other
 * queries walk that list.
 */
#include <Vorn/System/Entity.hpp>

#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/BroadPhase.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/TypeNameSets.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <boost/range/algorithm/find.hpp>
#include <boost/range/algorithm/find_if.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <typeinfo>

namespace vorn {

// The event registrations, which most entities never make.
struct Entity::Rare {
    std::vector<std::unique_ptr<EventHandler::Connection>> connections;
};

namespace {

const std::vector<std::string>& noTypes() {
    static const std::vector<std::string> none;
    return none;
}

} // namespace

Entity::Entity(Vector<float> pos) : Transformable(pos, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}) {}

// Delegating first means the members exist by the time makeGraphic runs. The hit box is still all
// zero and the graphics list empty, so fitHitboxTo gives the box the image's size. No world is
// told, as the entity isn't listed yet.
Entity::Entity(const std::string& imagePath) : Entity(Vector<float>{0.0f, 0.0f}) {
    makeGraphic<Image>(imagePath);
}

Entity::Entity(Vector<float> pos, const std::string& imagePath) : Entity(pos) {
    makeGraphic<Image>(imagePath);
}

// types_ points to a list shared between entities, so it is given back to TypeNameSets rather than
// deleted here.
Entity::~Entity() { detail::TypeNameSets::release(types_); }

void Entity::update() {}

void Entity::draw(const Camera& camera) {
    for (const auto& graphic : graphics_) {
        // Hidden graphics are skipped before the flush test, so they never split a batch.
        if (!graphic->isVisible()) {
            continue;
        }
        // What was gathered before a graphic that draws straight to the window goes beneath it.
        if (!graphic->drawsThroughSpriteBatch()) {
            SpriteBatch::flush();
        }
        graphic->draw(getTransform(), camera);
    }
}

// Each pass tries at most one pixel across and one down. With {2.7, -1}, the first pass steps
// right and up, leaving {1.7, 0}; the second steps right, leaving {0.7, 0}; the third finds no
// whole pixel left and returns true. `stop` is asked twice a pass, even when an axis has nothing
// left to move, so it should be cheap and bear repeated calls.
bool Entity::moveBy(Vector<float> displacement, std::function<bool()> stop) {
    Vector<float> left = displacement;
    while (true) {
        // Fractions of a pixel are never applied.
        if (std::fabs(std::trunc(left.x)) < 1.0f && std::fabs(std::trunc(left.y)) < 1.0f) {
            return true;
        }
        const Vector<float> start = getPos();

        if (left.x >= 1.0f) {
            setPos(getPos() + Vector<float>{1.0f, 0.0f});
            left.x -= 1.0f;
        } else if (left.x <= -1.0f) {
            setPos(getPos() + Vector<float>{-1.0f, 0.0f});
            left.x += 1.0f;
        }
        if (stop()) {
            setPos(start);
        }

        if (left.y >= 1.0f) {
            setPos(getPos() + Vector<float>{0.0f, 1.0f});
            left.y -= 1.0f;
        } else if (left.y <= -1.0f) {
            setPos(getPos() + Vector<float>{0.0f, -1.0f});
            left.y += 1.0f;
        }
        // Going back to the pass's start also undoes a horizontal step that was allowed.
        if (stop()) {
            setPos(start);
        }

        // A pass begins only with a whole pixel left on some axis, so ending where it began means
        // that `stop` took the movement back.
        if (getPos() == start) {
            return false;
        }
    }
}

void Entity::moveBy(Vector<float> displacement) { setPos(getPos() + displacement); }

void Entity::setHitbox(Rect<double> hitbox) {
    hitbox_ = hitbox;
    if (listed()) {
        world_->hitboxChanged(*this);
    }
}

void Entity::setRotation(float rotation) {
    settleGraphics();
    Transformable::setRotation(rotation);
}

void Entity::setTransform(const Transform& transform) {
    settleGraphics();
    Transformable::setTransform(transform);
}

void Entity::positionChanged() { boxChanged(); }

void Entity::graphicChanged() {
    if (listed()) {
        // Whether the world's last draw left the graphics' placements for later depends on
        // what the graphics are: they are worked out before the world looks at them again.
        settleGraphics();
        world_->drawingChanged(*this);
    }
}

// Gives the largest reach among the images: reaches of 12 and 30 give 30. An entity with no
// graphics gives 0, which is a real bound and differs from none.
std::optional<float> Entity::drawingReach() const {
    if (!drawsAsEntity_ || graphicsHandedOut_) {
        return std::nullopt;
    }
    float reach = 0.0f;
    for (const auto& graphic : graphics_) {
        // A class derived from Image may draw or place itself its own way.
        const Graphic& drawn = *graphic;
        if (typeid(drawn) != typeid(Image) || !drawn.isRelativeToParent()) {
            return std::nullopt;
        }
        // The exact typeid match above is what makes this downcast valid.
        reach = std::max(reach, static_cast<const Image&>(drawn).reach());
    }
    return reach;
}

void Entity::settleGraphics() const {
    for (const auto& graphic : graphics_) {
        graphic->settle();
    }
}

void Entity::boxChanged() {
    if (listed()) {
        world_->boxChanged(*this);
    }
}

// Both parts are needed: setWorld alone gives the entity a world but no proxy, and without a proxy
// the world isn't told of changes.
bool Entity::listed() const { return world_ && proxy_ != nullProxy; }

void Entity::onAdded() {}

void Entity::onRemoved() {}

// The comparisons are strict, so a rectangle that only touches the edge isn't off screen. In a
// window 800 wide, a graphic 32 wide at x = -32 ends at 0: neither offScreen nor onScreen holds,
// so partOffScreen does. At x = 768 it ends at 800 and can still be wholly on screen.
bool Entity::offScreen() const {
    const Vector<float> pos = getPos();
    const Vector<float> size = getGraphic(0)->getSize();
    const Vector<float> window(Game::window()->getSize());
    return pos.y + size.y < 0.0f || pos.y > window.y || pos.x + size.x < 0.0f || pos.x > window.x;
}

bool Entity::onScreen() const {
    const Vector<float> pos = getPos();
    const Vector<float> size = getGraphic(0)->getSize();
    const Vector<float> window(Game::window()->getSize());
    return 0.0f <= pos.y && pos.y + size.y <= window.y && 0.0f <= pos.x &&
           pos.x + size.x <= window.x;
}

bool Entity::partOffScreen() const { return !onScreen() && !offScreen(); }

observing_ptr<World> Entity::getWorld() const {
    if (!world_) {
        throw std::runtime_error("Entity World pointer is null (try Entity::onAdded)");
    }
    return world_;
}

void Entity::setWorld(observing_ptr<World> world) { world_ = world; }

const Rect<double>& Entity::getHitbox() const { return hitbox_; }

int Entity::getLayer() const { return layer_; }

void Entity::setLayer(int layer) {
    if (layer != layer_) {
        layer_ = layer;
        if (listed()) {
            world_->layerChanged();
        }
    }
}

void Entity::remove() {
    // The world hears of the mark once, however often remove() is called.
    if (!removed_) {
        removed_ = true;
        if (listed()) {
            world_->removalMarked();
        }
    }
}

bool Entity::isRemoved() const { return removed_; }

void Entity::setType(std::string type) {
    detail::TypeNameSets::carry(types_, {std::move(type)});
    typesChanged();
}

void Entity::addType(std::string type) {
    const std::vector<std::string>& carried = getTypes();
    if (type.empty() || boost::range::find(carried, type) != carried.end()) {
        return;
    }
    // The carried list may be shared with other entities, so the name is added to a copy:
    // {"enemy"} plus "boss" makes a new {"enemy", "boss"} and leaves the old list as it was.
    std::vector<std::string> types = carried;
    types.push_back(std::move(type));
    detail::TypeNameSets::carry(types_, std::move(types));
    typesChanged();
}

void Entity::typesChanged() {
    if (listed()) {
        world_->typesChanged();
    }
}

// The static empty list lets the function return a reference even when types_ is null.
const std::vector<std::string>& Entity::getTypes() const { return types_ ? *types_ : noTypes(); }

void Entity::insertGraphic(std::unique_ptr<Graphic> graphic) {
    if (!graphic) {
        Game::log << "Warning: You can't add a null graphic." << std::endl;
        return;
    }
    const observing_ptr<Graphic> added(graphic);
    const auto same = [&added](const std::unique_ptr<Graphic>& owned) { return added == owned; };
    if (boost::range::find_if(graphics_, same) != graphics_.end()) {
        // The list already owns this object: a second owner must not delete it under the list.
        static_cast<void>(graphic.release());
        throw std::invalid_argument("insertGraphic: this graphic is already in the entity's list");
    }
    // This must come before push_back, because fitHitboxTo acts only while the list is empty.
    fitHitboxTo(*graphic);
    graphic->owner_ = this;
    graphics_.push_back(std::move(graphic));
    graphicChanged();
}

const std::unique_ptr<Graphic>& Entity::getGraphic(unsigned int index) const {
    // The index is unsigned, so a negative argument arrives as a huge number and is refused here
    // too.
    if (index >= graphics_.size()) {
        throw std::invalid_argument("getGraphic called with invalid index");
    }
    return graphics_[index];
}

GraphicList& Entity::getGraphicList() {
    // A graphic may be taken out of the list and outlive the entity: it tells it nothing more.
    settleGraphics();
    // Repeated at every call, not just the first, since graphics added after an earlier call have
    // been given an owner again.
    for (const auto& graphic : graphics_) {
        graphic->owner_ = nullptr;
    }
    if (!graphicsHandedOut_) {
        // Set before graphicChanged, so that drawingReach already answers none when the world is
        // told.
        graphicsHandedOut_ = true;
        graphicChanged();
    }
    return graphics_;
}

// A hit box taken from an earlier graphic stays. As it is no longer all zero, the next graphic
// added won't resize it.
void Entity::clearGraphics() {
    graphics_.clear();
    graphicChanged();
}

std::vector<observing_ptr<Entity>> Entity::collide(std::vector<std::string> types) {
    // Only a single name can use the broad phase. An empty list means any typed entity, and
    // several names are matched in one walk, so an entity carrying two of them is still reported
    // once.
    if (types.size() == 1) {
        return collide(types.front());
    }
    return collideByWalk(getWorld()->getEntities(), types);
}

std::vector<observing_ptr<Entity>> Entity::collide(const std::string& type) {
    const observing_ptr<World> world = getWorld();
    const auto& list = world->getEntities();
    // The world's broad phase finds, in list order, exactly the entities that the walk would keep,
    // of its own list; a derived world may hand out another.
    if (!world->ownsList(list)) {
        return collideByWalk(list, {type});
    }
    return world->touching(*this, type);
}

std::vector<observing_ptr<Entity>>
Entity::collideByWalk(const std::vector<std::unique_ptr<Entity>>& list,
                      const std::vector<std::string>& types) {
    // An entity without type names never matches, even when `types` is empty. Otherwise one shared
    // name is enough: {"door", "exit"} matches a query for {"wall", "door"}.
    const auto carriesWanted = [&types](const Entity& other) {
        const std::vector<std::string>& carried = other.getTypes();
        if (carried.empty()) {
            return false;
        }
        if (types.empty()) {
            return true;
        }
        for (const auto& type : carried) {
            if (boost::range::find(types, type) != types.end()) {
                return true;
            }
        }
        return false;
    };

    const detail::Box mine = detail::boxOf(*this);
    std::vector<observing_ptr<Entity>> hits;
    for (const auto& owned : list) {
        const Entity& other = *owned;
        if (&other != this && carriesWanted(other) && mine.touches(detail::boxOf(other))) {
            hits.emplace_back(owned);
        }
    }
    return hits;
}

ProxyId Entity::getProxy() const { return proxy_; }

observing_ptr<EventHandler::Connection> Entity::connect(std::function<bool()> condition,
                                                        std::function<void()> effect) {
    // getWorld() throws when there is no world, before rare_ is made or anything is registered.
    auto connection = getWorld()->eventHandler.connect(std::move(condition), std::move(effect));
    if (!rare_) {
        rare_ = std::make_unique<Rare>();
    }
    rare_->connections.push_back(std::move(connection));
    // The vector holds pointers, so its growth moves those and not the connections: observers
    // handed out earlier keep pointing at the same objects.
    return observing_ptr<EventHandler::Connection>(rare_->connections.back());
}

void Entity::fitHitboxTo(const Graphic& firstGraphic) {
    // An all-zero box counts as never set, even if setHitbox was given exactly that. A first
    // graphic of 32 by 48 makes the box {0, 0, 32, 48}.
    if (hitbox_ == Rect<double>{0.0, 0.0, 0.0, 0.0} && graphics_.empty()) {
        const Vector<double> size(firstGraphic.getSize());
        setHitbox({0.0, 0.0, size.x, size.y});
    }
}

} // namespace vorn
