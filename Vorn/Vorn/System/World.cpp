#include <Vorn/System/World.hpp>

#include <Vorn/Graphics/DrawState.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/ShownArea.hpp>
#include <Vorn/Graphics/SpriteBatch.hpp>
#include <Vorn/System/BroadPhase.hpp>
#include <Vorn/System/DrawIndex.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/ListCheck.hpp>
#include <Vorn/System/ProxyTable.hpp>
#include <Vorn/System/SortStablyByTail.hpp>
#include <Vorn/System/StillArea.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/Utility/AppendGently.hpp>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>

#include <boost/range/algorithm/find_if.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <stdexcept>

namespace vorn {

World::World()
    : proxies_(std::make_unique<detail::ProxyTable>()),
      broadPhase_(std::make_unique<detail::BroadPhase>(*proxies_)),
      drawIndex_(std::make_unique<detail::DrawIndex>(*proxies_)),
      asLeft_(std::make_unique<detail::ListCheck>()) {
    // An image left out of a draw asks, through its own layer, how that draw saw it; the query
    // is the same for every world, lent when the first is made.
    [[maybe_unused]] static const bool lent =
        (detail::DrawState::lendLeftOutQuery(&World::cameraLeavingOut), true);
}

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
        prefetchAhead(i);
        entities_[i]->update();
    }
    addEntities();
    moveEntities();
    deleteEntities();
    updating_ = false;
    checkBroadPhase();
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
        proxies_->invalidate();
    }
    const std::size_t inOrder = asLeft ? sortedFront_ : 0;
    const auto moved = static_cast<std::size_t>(
        detail::sortStablyByTail(entities_.begin(), entities_.end(), byLayer, inOrder) -
        entities_.begin());
    if (moved != entities_.size() && proxies_->sortByLayer(entities_, moved)) {
        broadPhase_->sortByLayer();
        drawIndex_->sortByLayer();
    }
    asLeft_->reordered(entities_, asLeft ? moved : 0);
    sortedFront_ = entities_.size();
    lastDraw_ = detail::DrawState::beginDraw();
    proxies_->drawBegins();
    drawnCamera_ = camera;
    drawnView_ = currentView();
    // Runs of images that share a texture are drawn with one call each; all is drawn when
    // this returns.
    const SpriteBatch::Scope batch;
    const std::optional<detail::Box> shown = shownArea();
    if (shown) {
        refreshIndexes();
    }
    if (!shown) {
        for (const auto& entity : entities_) {
            entity->draw(camera);
        }
        checkBroadPhase();
        return;
    }
    drawIndex_->refileChanged([this](ProxyId proxy, const Entity& entity) {
        // Its area was worked out from what its graphics reached.
        proxies_->unsettle(proxy);
        return entity.drawingReach();
    });
    drawIndex_->drawable(*shown, toDraw_);
    for (Entity* entity : toDraw_) {
        if (drawIndex_->drawnByEngine(entity->proxy_)) {
            entity->draw(camera);
            continue;
        }
        const std::uint64_t changesBefore = changes_;
        entity->draw(camera);
        if (changes_ == changesBefore && !viewChanged()) {
            continue;
        }
        // The entity's draw changed the view, or moved or changed an entity: what this draw
        // found out of view may be in it now. Everything after the entity is drawn, and whatever
        // was left out before it was left out with the camera that the draw began with.
        const auto same = [entity](const std::unique_ptr<Entity>& owned) {
            return owned.get() == entity;
        };
        const auto place = std::find_if(entities_.begin(), entities_.end(), same);
        for (auto after = place == entities_.end() ? place : place + 1; after != entities_.end();
             ++after) {
            (*after)->draw(camera);
        }
        break;
    }
    checkBroadPhase();
}

void World::prefetchAhead(std::size_t place) const {
    // The walk is bound by the memory it reads, an entity and then its proxy, each where the
    // heap put it: the entity some places ahead, and the proxy of one fetched already, are asked
    // for while the entities before them update. Hints only: an entity's update may still change
    // the list, whose entries are read afresh when their turn comes.
    constexpr std::size_t entityAhead = 8;
    constexpr std::size_t proxyAhead = 4;
    if (place + entityAhead < entities_.size()) {
        // The three lines that an entity of a bullet's size may span, by address: the last may
        // lie past the entity's end.
        if (const auto& ahead = entities_[place + entityAhead]) {
            const auto address = reinterpret_cast<std::uintptr_t>(ahead.get());
            for (std::uintptr_t line = 0; line < 192; line += 64) {
                __builtin_prefetch(reinterpret_cast<const void*>(address + line));
            }
        }
    }
    if (place + proxyAhead < entities_.size()) {
        if (const auto& ahead = entities_[place + proxyAhead]) {
            proxies_->prefetch(ahead->proxy_);
        }
    }
}

std::uint64_t World::drawNumber() { return detail::DrawState::drawNumber(); }

const Camera* World::cameraLeavingOut(const Entity& entity, std::uint64_t placedAt) {
    if (!entity.listed()) {
        return nullptr;
    }
    const World& world = *entity.world_;
    // Left out: of the engine's drawing, and listed before that draw began.
    const detail::ProxyTable& proxies = *world.proxies_;
    const ProxyId proxy = entity.proxy_;
    if (world.lastDraw_ <= placedAt || !proxies.owns(proxy, entity) ||
        !world.drawIndex_->drawnByEngine(proxy) || proxies.joinedSinceDraw(proxy)) {
        return nullptr;
    }
    return &world.drawnCamera_;
}

World::ViewState World::currentView() {
    const auto& window = Game::window();
    if (!window) {
        return ViewState{};
    }
    const sf::RenderWindow& target = window->SFMLWindow();
    const sf::View& view = target.getView();
    const sf::FloatRect viewport = view.getViewport();
    return ViewState{
        view.getCenter().x, view.getCenter().y,
        view.getSize().x,   view.getSize().y,
        view.getRotation(), {viewport.left, viewport.top, viewport.width, viewport.height},
        target.getSize().x, target.getSize().y};
}

bool World::viewChanged() const {
    const Transform& now = camera.getTransform();
    const Transform& then = drawnCamera_.getTransform();
    return now.pos != then.pos || now.rotation != then.rotation || now.origin != then.origin ||
           now.scale != then.scale || !(currentView() == drawnView_);
}

std::optional<detail::Box> World::shownArea() const {
    const auto& window = Game::window();
    const Vector<float> scale = camera.getScale();
    if (!Image::isCulling() || !window || scale.x != scale.y || scale.x == 0.0f) {
        return std::nullopt;
    }
    // What the view shows, grown by two pixels each way: one more than the images' own test,
    // so that rounding can't lose one of theirs.
    const std::optional<ShownArea::Edges> area = ShownArea::viewArea(window->SFMLWindow(), 2.0);
    if (!area) {
        return std::nullopt;
    }
    const auto [left, top, right, bottom] = *area;

    // The camera places a world point p on the window at s R (p - o) - R s c + o (Graphic::place):
    // a window point q shows p = o + R^-1 ((q - o) / s) + c.
    const double s = static_cast<double>(scale.x);
    const Vector<double> origin(camera.getOrigin());
    const Vector<double> pos(camera.getPos());
    const double angle = -static_cast<double>(camera.getRotation()) * std::numbers::pi / 180.0;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    detail::Box shown{
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const double x : {left, right}) {
        for (const double y : {top, bottom}) {
            const double dx = (x - origin.x) / s;
            const double dy = (y - origin.y) / s;
            const double wx = origin.x + dx * cosine - dy * sine + pos.x;
            const double wy = origin.y + dx * sine + dy * cosine + pos.y;
            shown.left = std::min(shown.left, wx);
            shown.top = std::min(shown.top, wy);
            shown.right = std::max(shown.right, wx);
            shown.bottom = std::max(shown.bottom, wy);
        }
    }
    // Single precision places the images: a margin for its rounding, far from the origin too.
    const double slack = 1.0 + 1e-4 * std::max({std::fabs(shown.left), std::fabs(shown.top),
                                                std::fabs(shown.right), std::fabs(shown.bottom)});
    if (!std::isfinite(slack)) {
        return std::nullopt;
    }
    return detail::Box{shown.left - slack, shown.top - slack, shown.right + slack,
                       shown.bottom + slack};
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

void World::validate() const {
    proxies_->validate(entities_);
    broadPhase_->validate(entities_);
    drawIndex_->validate(entities_);
}

void World::checkBroadPhase() const {
#ifdef VORN_CHECK_BROAD_PHASE
    validate();
#endif
}

void World::boxChanged(const Entity& entity) {
    ++changes_;
    // An entity whose box the broad phase keeps reads its position from its transform (it does
    // not redeclare getPos), so its box is worked out from that without a virtual call.
    const Vector<float> pos = entity.getTransform().pos;
    if (!proxies_->stays(entity.proxy_, pos)) {
        refileMoved(entity, pos);
    }
}

// Out of line: inlined, its locals made the move that stays, the all but only case, save and
// restore registers and reserve stack on every call.
[[gnu::noinline]] void World::refileMoved(const Entity& entity, Vector<float> pos) {
    const ProxyId proxy = entity.proxy_;
    // A key that is not the entity's own (it left the list) is ignored, and stale indexes wait
    // for their refresh.
    if (!proxies_->owns(proxy, entity) || !proxies_->inStep()) {
        return;
    }
    broadPhase_->moved(proxy);
    drawIndex_->moved(proxy, pos);
    detail::StillAreaBuilder still;
    broadPhase_->narrow(proxy, still);
    drawIndex_->narrow(proxy, still);
    proxies_->setStill(proxy, still.area());
}

void World::hitboxChanged(const Entity& entity) {
    if (proxies_->owns(entity.proxy_, entity)) {
        proxies_->unsettle(entity.proxy_);
    }
    boxChanged(entity);
}

void World::typesChanged() { proxies_->invalidate(); }

void World::layerChanged() { sortedFront_ = 0; }

void World::removalMarked() { ++marks_; }

void World::drawingChanged(const Entity& entity) {
    ++changes_;
    if (proxies_->owns(entity.proxy_, entity)) {
        drawIndex_->drawingChanged(entity.proxy_);
    }
}

bool World::ownsList(const std::vector<std::unique_ptr<Entity>>& list) const {
    return &list == &entities_;
}

std::vector<observing_ptr<Entity>> World::touching(const Entity& self, const std::string& type) {
    refreshIndexes();
    return broadPhase_->query(self, type);
}

void World::refreshIndexes() {
    const std::optional<std::vector<ProxyId>> keys = proxies_->refresh(entities_);
    if (!keys) {
        return;
    }
    broadPhase_->clear();
    drawIndex_->clear();
    for (std::size_t i = 0; i < keys->size(); ++i) {
        Entity& entity = *entities_[i];
        const ProxyId proxy = (*keys)[i];
        entity.proxy_ = proxy;
        broadPhase_->enter(proxy);
        drawIndex_->enter(proxy, entity.drawingReach());
    }
}

void World::append(std::unique_ptr<Entity> entity, bool keepsBox) {
    if (entity->isRemoved()) {
        // Marked before it joined, perhaps in another world: this one's next pass removes it.
        ++marks_;
    }
    appendGently(entities_, std::move(entity));
    Entity& appended = *entities_.back();
    asLeft_->appended(appended);
    const ProxyId proxy = proxies_->join(appended, entities_, keepsBox);
    appended.proxy_ = proxy;
    if (proxies_->inStep()) {
        broadPhase_->enter(proxy);
        drawIndex_->enter(proxy, appended.drawingReach());
    }
}

std::pair<std::unique_ptr<Entity>, bool> World::erase(std::size_t place) {
    // What this world's last draw left for later is worked out while the entity is still here.
    entities_[place]->settleGraphics();
    std::unique_ptr<Entity> owner = std::move(entities_[place]);
    entities_.erase(entities_.begin() + static_cast<std::ptrdiff_t>(place));
    asLeft_->erased(place);
    if (place < sortedFront_) {
        --sortedFront_;
    }
    const ProxyId proxy = owner->proxy_;
    bool keptBox = false;
    if (proxies_->owns(proxy, *owner)) {
        keptBox = proxies_->keepsBox(proxy);
        if (proxies_->accountFor(entities_, -1)) {
            broadPhase_->leave(proxy);
            drawIndex_->leave(proxy);
        } else {
            drawIndex_->forget(proxy);
        }
        proxies_->free(proxy);
    } else {
        proxies_->accountFor(entities_, 0);
    }
    owner->proxy_ = nullProxy;
    return {std::move(owner), keptBox};
}

void World::addEntities() {
    for (auto& [entity, keepsBox] : newEntities_) {
        append(std::move(entity), keepsBox);
    }
    // A frame's few additions keep their room for the next frame's; a burst of thousands gives
    // it back rather than hold it for the rest of the game.
    constexpr std::size_t keptRoom = 1024;
    if (newEntities_.capacity() > keptRoom) {
        newEntities_ = decltype(newEntities_)();
    } else {
        newEntities_.clear();
    }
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
        proxies_->invalidate();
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
