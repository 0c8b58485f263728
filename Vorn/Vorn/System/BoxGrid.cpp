/*
 * Files ids under the cells of a square grid that their boxes cover, so that nearby boxes can be
 * found without comparing them all. Cells turns a box into an inclusive range of columns and rows,
 * or into everywhere when the box is malformed or covers too many cells; file() writes the id into
 * each of those cells or into one separate list. The grid does not remember where an id went: the
 * caller keeps its Cells and hands the same ones back to refile() or remove().
 */
#include <Vorn/System/BoxGrid.hpp>

#include <Vorn/Utility/AppendGently.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace vorn::detail {

namespace {

[[noreturn]] void gridBroken(const std::string& what) {
    throw std::logic_error("box grid: " + what);
}

} // namespace

BoxGrid::Cells BoxGrid::Cells::spanning(const Box& box) {
    // A box turned inside out (of negative size) touches what spans it, wherever that lies.
    if (std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) ||
        std::isnan(box.bottom) || box.right < box.left || box.bottom < box.top) {
        // Also keeps NaN from the cast below, as std::clamp would let it through.
        return everywhere();
    }
    // Cells beyond the grid's edge are its outermost ones. Touching boxes, whose spans share a
    // point, share the cell of that point, and so they still share a cell once the cells are
    // brought inside the grid.
    const auto cell = [](double edge) {
        // Floor, not truncation, puts an edge just below zero in cell -1 instead of cell 0.
        // Clamping comes before the cast because converting a double outside the range of
        // std::int8_t is undefined; an infinite edge ends in an outermost cell.
        const double number =
            std::clamp(std::floor(edge / cellSize), double{-cellsOut}, double{cellsOut - 1});
        return static_cast<std::int8_t>(number);
    };
    return Cells{cell(box.left), cell(box.top), cell(box.right), cell(box.bottom)};
}

// A box over more than mostCells cells goes into the list for everywhere, which caps how many
// entries one id can take.
BoxGrid::Cells BoxGrid::Cells::of(const Box& box) {
    const Cells cells = spanning(box);
    return cells.count() > mostCells ? everywhere() : cells;
}

std::size_t BoxGrid::Cells::count() const {
    if (isEverywhere()) {
        // The largest value puts everywhere above the limits that of() and BroadPhase::query()
        // compare with.
        return std::numeric_limits<std::size_t>::max();
    }
    // Both ends are inclusive: left -1 to right 1 and top 0 to bottom 0 give 3 * 1 = 3 cells.
    return static_cast<std::size_t>(std::int64_t{right} - left + 1) *
           static_cast<std::size_t>(std::int64_t{bottom} - top + 1);
}

BoxGrid::Cells BoxGrid::insert(Id id, const Box& box) {
    const Cells cells = Cells::of(box);
    file(id, cells);
    return cells;
}

// `filed` must be the cells the id is filed under now, since remove() looks nowhere else. An
// unchanged range costs no write.
BoxGrid::Cells BoxGrid::refile(Id id, const Cells& filed, const Box& box) {
    const Cells cells = Cells::of(box);
    if (cells == filed) {
        return filed;
    }
    remove(id, filed);
    file(id, cells);
    return cells;
}

// The id limit is tested before anything changes, so that refusal leaves the grid as it was. size_
// counts ids, not entries: an id under six cells adds one.
void BoxGrid::file(Id id, const Cells& cells) {
    if (id >= idLimit) {
        throw std::length_error("box grid: id " + std::to_string(id) + " is too large");
    }
    ++size_;
    if (cells.isEverywhere()) {
        everywhere_.push_back(id);
        return;
    }
    // The cells are allocated for the first id that needs them; a grid with ids only in
    // everywhere_ does without.
    if (cells_.empty()) {
        cells_.resize(static_cast<std::size_t>(cellsAcross * cellsAcross));
    }
    for (std::int32_t y = cells.top; y <= cells.bottom; ++y) {
        for (std::int32_t x = cells.left; x <= cells.right; ++x) {
            // The marks tell the range's first column and row: for columns 2 to 3, only the
            // entries in column 2 carry the column mark.
            appendGently(cells_[index(x, y)], Entry(id, x == cells.left, y == cells.top));
        }
    }
}

void BoxGrid::remove(Id id, const Cells& filed) {
    // Order within a cell does not matter: a query finds in no particular order.
    if (filed.isEverywhere()) {
        if (const auto found = std::find(everywhere_.begin(), everywhere_.end(), id);
            found != everywhere_.end()) {
            *found = everywhere_.back();
            everywhere_.pop_back();
            --size_;
        }
        return;
    }
    if (cells_.empty()) {
        return;
    }
    // An id may be found in many cells but lowers size_ once, and an id found in none leaves it
    // alone.
    bool removed = false;
    for (std::int32_t y = filed.top; y <= filed.bottom; ++y) {
        for (std::int32_t x = filed.left; x <= filed.right; ++x) {
            std::vector<Entry>& cell = cells_[index(x, y)];
            const auto found = std::find_if(cell.begin(), cell.end(),
                                            [id](Entry entry) { return entry.id() == id; });
            if (found != cell.end()) {
                *found = cell.back();
                cell.pop_back();
                removed = true;
            }
        }
    }
    if (removed) {
        --size_;
    }
}

void BoxGrid::clear() {
    for (auto& cell : cells_) {
        cell.clear();
    }
    everywhere_.clear();
    size_ = 0;
}

void BoxGrid::validate(const std::function<const Cells*(Id)>& filedOf) const {
    // How many times each id was met, and under which cells it should be.
    std::vector<std::size_t> met;
    // Holds index + 1 of the last cell an id was met in, so that 0 can mean none yet.
    std::vector<std::size_t> lastCell;
    const auto meet = [&](Id id, const std::string& where) -> const Cells& {
        const Cells* filed = filedOf(id);
        if (!filed) {
            gridBroken("id " + std::to_string(id) + " is filed " + where +
                       " but stands for nothing");
        }
        if (met.size() <= id) {
            met.resize(std::size_t{id} + 1, 0);
        }
        ++met[id];
        return *filed;
    };
    for (const Id id : everywhere_) {
        if (!meet(id, "everywhere").isEverywhere()) {
            gridBroken("id " + std::to_string(id) + " is filed everywhere but its box is not");
        }
    }
    for (std::int32_t y = -cellsOut; y < cellsOut && !cells_.empty(); ++y) {
        for (std::int32_t x = -cellsOut; x < cellsOut; ++x) {
            const std::vector<Entry>& cell = cells_[index(x, y)];
            const std::string where =
                "under cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            for (const Entry entry : cell) {
                const Id id = entry.id();
                const Cells& filed = meet(id, where);
                if (filed.isEverywhere() || x < filed.left || x > filed.right || y < filed.top ||
                    y > filed.bottom) {
                    gridBroken("id " + std::to_string(id) + " is filed " + where +
                               ", which is not one of its box's cells");
                }
                if (entry.firstColumn() != (x == filed.left) ||
                    entry.firstRow() != (y == filed.top)) {
                    gridBroken("id " + std::to_string(id) + " is filed " + where +
                               " with marks that do not tell its first column and row");
                }
                // Cells are read one at a time: an id met twice in the one at hand is filed twice.
                const std::size_t here = index(x, y) + 1;
                if (lastCell.size() <= id) {
                    lastCell.resize(std::size_t{id} + 1, 0);
                }
                if (lastCell[id] == here) {
                    gridBroken("id " + std::to_string(id) + " is filed twice " + where);
                }
                lastCell[id] = here;
            }
        }
    }
    std::size_t ids = 0;
    for (Id id = 0; id < met.size(); ++id) {
        if (met[id] == 0) {
            continue;
        }
        ++ids;
        const Cells& filed = *filedOf(id);
        // Each entry under a cell was found inside the id's range and not twice in one cell, so an
        // equal number means no cell is missing: 2 columns by 3 rows need 6 entries.
        const std::size_t expected = filed.isEverywhere() ? 1 : filed.count();
        if (met[id] != expected) {
            gridBroken("id " + std::to_string(id) + " is filed under " + std::to_string(met[id]) +
                       " cells where its box covers " + std::to_string(expected));
        }
    }
    if (ids != size_) {
        gridBroken(std::to_string(ids) + " ids are filed where " + std::to_string(size_) +
                   " were counted");
    }
}

} // namespace vorn::detail
