/*
 * Answers which entities of a type touch a given one, using for each type name a member list and a
 * grid of cells. An entity with type names owns a slot, a number that leads to its box, its place
 * in the order and the cells it is filed under. The world's changes arrive through append(),
 * erase(), sortByLayer() and boxChanged(). When the list's length or the type names no longer
 * agree with what was recorded, the index is marked stale, and the next find() rebuilds it from
 * the list.
 */
#include <Vorn/System/TypeIndex.hpp>

#include <Vorn/System/Entity.hpp>

#include <cmath>

namespace vorn {

// An entity at (100, 50) with a hit box of {-10, -10, 20, 20} gives the edges 90, 40, 110 and 60.
// A negative width puts right before left.
Box Box::of(const Entity& entity) {
    const Vector<double> pos(entity.getPos());
    const Rect<double>& hitbox = entity.getHitbox();
    const double left = hitbox.x + pos.x;
    const double top = hitbox.y + pos.y;
    return Box{left, top, left + hitbox.w, top + hitbox.h};
}

TypeIndex::Cells TypeIndex::Cells::of(const Box& box) {
    // A box turned inside out (of negative size) touches what spans it, wherever that lies.
    if (std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom) ||
        box.right < box.left || box.bottom < box.top) {
        return Cells{.everywhere = true};
    }
    // Cells beyond the grid's edge are its outermost ones. Touching boxes, whose spans share a
    // point, share the cell of that point, and so they still share a cell once the cells are
    // brought inside the grid.
    const auto cell = [](double edge) {
        // The floor keeps an edge just below 0 in cell -1, where a plain cast would put it in cell
        // 0. Clamping comes before the cast because a double outside the integer's range, infinity
        // included, has no defined result there.
        const double number = std::clamp(std::floor(edge / cellSize), double{-cellsOut}, double{cellsOut - 1});
        return static_cast<std::int32_t>(number);
    };
    const Cells cells{cell(box.left), cell(box.top), cell(box.right), cell(box.bottom), false};
    // A very large box costs one entry in `everywhere` instead of one in each cell it covers.
    return cells.count() > mostCells ? Cells{.everywhere = true} : cells;
}

// Tells whether a moved box may stay filed as it is, without working out its cells again. The
// start of a cell belongs to it and the end does not, which agrees with the floor in of().
bool TypeIndex::Cells::fit(const Box& box) const {
    if (everywhere) {
        return false;
    }
    // Whether an edge falls in cell `number`; the outermost cells reach out without end. A NaN
    // falls in no cell.
    const auto in = [](double edge, std::int32_t number) {
        const double start = static_cast<double>(number) * cellSize;
        return (number == -cellsOut ? !std::isnan(edge) : edge >= start) &&
               (number == cellsOut - 1 || edge < start + cellSize);
    };
    return in(box.left, left) && in(box.top, top) && in(box.right, right) && in(box.bottom, bottom);
}

// The grid is made at the first access. Cell numbers start at -`cellsOut`, so both are shifted to
// start at 0, and the rows lie one after the other.
std::vector<std::uint32_t>& TypeIndex::cellAt(Carriers& carriers, std::int32_t x, std::int32_t y) {
    if (carriers.cells.empty()) {
        carriers.cells.resize(static_cast<std::size_t>(cellsAcross * cellsAcross));
    }
    return carriers.cells[static_cast<std::size_t>((y + cellsOut) * cellsAcross + (x + cellsOut))];
}

// Both ends count: columns 2 to 4 and rows 1 to 2 make 3 * 2 = 6 cells. The wider integers keep
// the subtraction from overflowing, and `everywhere` answers the largest number so that it exceeds
// the limits it is compared with.
std::size_t TypeIndex::Cells::count() const {
    if (everywhere) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(std::int64_t{right} - left + 1) *
           static_cast<std::size_t>(std::int64_t{bottom} - top + 1);
}

// The one place that rebuilds a stale index. An unknown type gets the shared empty group, and no
// entry is made for it.
const TypeIndex::Group& TypeIndex::find(const List& list, const std::string& type) {
    if (!inStep(list, 0) || !namesInStep()) {
        rebuild(list);
    }
    static const Group none;
    const auto found = groups_.find(type);
    return found == groups_.end() ? none : found->second.members;
}

std::vector<observing_ptr<Entity>> TypeIndex::touching(const List& list, const Entity& self,
                                                       const std::string& type) {
    const Group& group = find(list, type);
    const Box mine = Box::of(self);
    const Cells area = Cells::of(mine);
    // Few members, or a query over many cells, are cheaper to check one by one. An unknown type
    // has an empty group and also leaves here, so the lookup below finds its entry.
    if (group.size() <= smallGroup || area.count() > mostQueryCells) {
        return walk(group, self, mine);
    }
    Carriers& carriers = groups_.find(type)->second;
    std::vector<std::uint32_t> found;
    const auto consider = [&](std::uint32_t slot) {
        if (slotOwners_[slot] != &self && mine.touches(boxAt(slot))) {
            found.push_back(slot);
        }
    };
    for (std::int32_t x = area.left; x <= area.right; ++x) {
        for (std::int32_t y = area.top; y <= area.bottom; ++y) {
            const std::vector<std::uint32_t>& cell = cellAt(carriers, x, y);
            std::for_each(cell.begin(), cell.end(), consider);
        }
    }
    std::for_each(carriers.everywhere.begin(), carriers.everywhere.end(), consider);

    // A box that covers several of the query's cells was found in each.
    const auto byOrder = [this](std::uint32_t a, std::uint32_t b) { return orders_[a] < orders_[b]; };
    // Each slot in use has an order number of its own, so repeated finds end up side by side, as
    // unique() needs: orders 7, 3, 7 become 3, 7, 7 and then 3, 7.
    std::sort(found.begin(), found.end(), byOrder);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<observing_ptr<Entity>> hits;
    hits.reserve(found.size());
    for (const std::uint32_t slot : found) {
        hits.emplace_back(slotOwners_[slot]);
    }
    return hits;
}

// The group is already in list order and names each entity once, so the hits need neither sorting
// nor thinning.
std::vector<observing_ptr<Entity>> TypeIndex::walk(const Group& group, const Entity& self, const Box& mine) {
    std::vector<observing_ptr<Entity>> hits;
    for (const Member& member : group) {
        if (member.entity != &self && mine.touches(boxAt(member.slot))) {
            hits.emplace_back(member.entity);
        }
    }
    return hits;
}

// Expects the entity to be in the list already, as the count must match after adding 1. Otherwise
// nothing is filed and the next find() rebuilds.
void TypeIndex::append(Entity& entity, const List& list) {
    if (inStep(list, 1) && namesInStep()) {
        add(entity);
    }
}

// Called after the entries have left the list but while the entities still exist, since their
// slots and type names are read here.
void TypeIndex::erase(const std::vector<Entity*>& gone, const List& list) {
    // Taken before inStep(), which may set `stale_`. After a change of names, an entity's present
    // names need not be those it was filed under.
    const bool filingKnown = !stale_ && namesInStep();
    for (Entity* const entity : gone) {
        const std::uint32_t slot = entity->boxSlot_;
        if (filingKnown && slot < slotOwners_.size() && slotOwners_[slot] == entity) {
            unfile(slot, *entity);
        }
        freeSlot(*entity);
    }
    // inStep() stands before the `filingKnown` test so that the count is lowered either way: 10
    // listed and 2 gone must leave a list of 8.
    if (gone.empty() || !inStep(list, -static_cast<std::ptrdiff_t>(gone.size())) || !filingKnown) {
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
                std::erase_if(found->second.members, isGone);
            }
        }
    }
}

void TypeIndex::sortByLayer(const List& list, std::size_t firstMoved) {
    if (!inStep(list, 0) || !namesInStep()) {
        return;
    }
    // The moved entries and all after them come last in the list now, in this order.
    for (std::size_t i = firstMoved; i < list.size(); ++i) {
        // Fresh numbers exceed all earlier ones: with orders 0, 1, 2, 3 and `firstMoved` 2, the
        // last two places get 4 and 5. The cells hold slots, not places, and need no change.
        if (const std::uint32_t slot = list[i]->boxSlot_; slot != noSlot) {
            orders_[slot] = nextOrder_++;
        }
    }
    const auto byOrder = [this](const Member& a, const Member& b) { return orders_[a.slot] < orders_[b.slot]; };
    for (auto& [type, carriers] : groups_) {
        sortStablyByTail(carriers.members.begin(), carriers.members.end(), byOrder);
    }
}

void TypeIndex::boxChanged(const Entity& entity) {
    const std::uint32_t slot = entity.boxSlot_;
    if (slot >= slotOwners_.size() || slotOwners_[slot] != &entity || !kept_[slot]) {
        return;
    }
    boxes_[slot] = Box::of(entity);
    if (stale_ || !namesInStep()) {
        return;
    }
    // A box filed everywhere never fits, so the second test keeps it from being filed again when
    // it still belongs there.
    if (!filed_[slot].fit(boxes_[slot]) && Cells::of(boxes_[slot]) != filed_[slot]) {
        // Must come before file(), which overwrites the record of the old cells.
        unfile(slot, entity);
        file(slot, entity);
    }
}

// Applies `change` to the expected length and compares it with the real one. Once stale, the index
// stays so until rebuild().
bool TypeIndex::inStep(const List& list, std::ptrdiff_t change) {
    listed_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(listed_) + change);
    if (stale_ || listed_ != list.size()) {
        // The groups may point at entities that are gone: nothing reads them until the rebuild.
        stale_ = true;
        return false;
    }
    return true;
}

bool TypeIndex::namesInStep() {
    if (typeChanges_ != Entity::typeChanges()) {
        stale_ = true;
    }
    return !stale_;
}

// Empties the groups and cells but keeps them allocated for reuse. Entities with type names then
// get slots and order numbers from 0 up, in list order.
void TypeIndex::rebuild(const List& list) {
    for (auto& [type, carriers] : groups_) {
        carriers.members.clear();
        for (auto& cell : carriers.cells) {
            cell.clear();
        }
        carriers.everywhere.clear();
    }
    slotOwners_.clear();
    orders_.clear();
    kept_.clear();
    boxes_.clear();
    filed_.clear();
    freeSlots_.clear();
    nextOrder_ = 0;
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
        Group& group = groups_[type].members;
        // A name listed twice still lists the entity once.
        if (group.empty() || group.back().entity != &entity) {
            group.push_back(Member{&entity, slot});
        }
    }
    file(slot, entity);
}

// The arrays indexed by slot grow together, so one number is valid in all of them; a freed slot is
// reused first.
std::uint32_t TypeIndex::takeSlot(Entity& entity) {
    std::uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slotOwners_.size());
        slotOwners_.push_back(nullptr);
        orders_.push_back(0);
        kept_.push_back(false);
        boxes_.emplace_back();
        filed_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slotOwners_[slot] = &entity;
    orders_[slot] = nextOrder_++;
    kept_[slot] = entity.reportsMoves_;
    boxes_[slot] = Box::of(entity);
    entity.boxSlot_ = slot;
    return slot;
}

void TypeIndex::freeSlot(Entity& entity) {
    const std::uint32_t slot = entity.boxSlot_;
    entity.boxSlot_ = noSlot;
    // The owner is checked because the slot may have been given to another entity since; freeing
    // it then would let two entities share it.
    if (slot < slotOwners_.size() && slotOwners_[slot] == &entity) {
        slotOwners_[slot] = nullptr;
        freeSlots_.push_back(slot);
    }
}

const Box& TypeIndex::boxAt(std::uint32_t slot) {
    if (!kept_[slot]) {
        // Read afresh: nothing tells when such an entity moves.
        boxes_[slot] = Box::of(*slotOwners_[slot]);
    }
    return boxes_[slot];
}

void TypeIndex::file(std::uint32_t slot, const Entity& entity) {
    // An entity that does not report its moves could leave its cells unnoticed, so each query has
    // to consider it.
    const Cells cells = kept_[slot] ? Cells::of(boxes_[slot]) : Cells{.everywhere = true};
    filed_[slot] = cells;
    // A name listed twice files the slot twice; unfile() goes through the same names and takes out
    // both.
    for (const std::string& type : entity.getTypes()) {
        Carriers& carriers = groups_[type];
        if (cells.everywhere) {
            carriers.everywhere.push_back(slot);
            continue;
        }
        for (std::int32_t x = cells.left; x <= cells.right; ++x) {
            for (std::int32_t y = cells.top; y <= cells.bottom; ++y) {
                cellAt(carriers, x, y).push_back(slot);
            }
        }
    }
}

void TypeIndex::unfile(std::uint32_t slot, const Entity& entity) {
    // The cells come from the record, not from the box, which boxChanged() has already replaced.
    const Cells cells = filed_[slot];
    // Order within a cell does not matter: a query puts what it finds in list order.
    const auto takeOut = [slot](std::vector<std::uint32_t>& slots) {
        if (const auto found = std::find(slots.begin(), slots.end(), slot); found != slots.end()) {
            *found = slots.back();
            slots.pop_back();
        }
    };
    for (const std::string& type : entity.getTypes()) {
        const auto found = groups_.find(type);
        if (found == groups_.end()) {
            continue;
        }
        Carriers& carriers = found->second;
        if (cells.everywhere) {
            takeOut(carriers.everywhere);
            continue;
        }
        for (std::int32_t x = cells.left; x <= cells.right; ++x) {
            for (std::int32_t y = cells.top; y <= cells.bottom; ++y) {
                takeOut(cellAt(carriers, x, y));
            }
        }
    }
}

} // namespace vorn
