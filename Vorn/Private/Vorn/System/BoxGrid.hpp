// A coarse grid of square cells under which ids are filed by the boxes they stand for, so that a
// question about an area looks only at the ids filed under the cells the area covers. It knows
// nothing of what the ids are: the caller keeps each id's box, and the cells it was filed under
// (handed back by insert and move), and tests the boxes of the ids a query finds.
//
// The grid covers a square around the origin; its outermost cells stretch without end, so that
// whatever flies off gathers there. A box that the grid can't hold (one over too many cells,
// turned inside out, or not a number) is filed "everywhere": every query finds it.
#pragma once

#include <Vorn/System/Box.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorn::detail {

class BoxGrid {
public:
    using Id = std::uint32_t;

    // The cells a box covers, both ends included, or everywhere. Four bytes: a caller keeps one
    // for every id it files.
    struct Cells {
        std::int8_t left = 0;
        std::int8_t top = 0;
        std::int8_t right = -1;
        std::int8_t bottom = -1;

        // The cells under which `box` is filed.
        static Cells of(const Box& box);
        // The cells `box` covers, however many: everywhere only for a box turned inside out or
        // not a number.
        static Cells spanning(const Box& box);
        // Filed everywhere: found by every query.
        static constexpr Cells everywhere() { return Cells{everywhereMark, 0, -1, -1}; }
        bool isEverywhere() const { return left == everywhereMark; }
        // True when `box` lies in exactly these cells, which is told without working its cells
        // out: the common case of a box that moved a little.
        bool fit(const Box& box) const {
            return !isEverywhere() && in(box.left, left) && in(box.top, top) &&
                   in(box.right, right) && in(box.bottom, bottom);
        }
        std::size_t count() const;
        bool operator==(const Cells&) const = default;

    private:
        // No cell has this number.
        static constexpr std::int8_t everywhereMark = -128;

        // Whether an edge falls in cell `number`; the outermost cells reach out without end. A
        // NaN falls in no cell.
        static bool in(double edge, std::int32_t number) {
            const double start = static_cast<double>(number) * cellSize;
            return (number == -cellsOut ? !std::isnan(edge) : edge >= start) &&
                   (number == cellsOut - 1 || edge < start + cellSize);
        }
    };

    // A power of two, so that a cell's number is worked out exactly.
    static constexpr double cellSize = 128.0;
    // Cells each way from the origin: the grid covers 8192 x 8192 units.
    static constexpr std::int32_t cellsOut = 32;
    static constexpr std::int32_t cellsAcross = 2 * cellsOut;
    static_assert(cellsOut < 128, "a cell's number must fit the eight bits Cells keeps it in");
    // The most cells a box is filed under; a larger one is filed everywhere.
    static constexpr std::size_t mostCells = 16;
    // Ids are below this: a cell keeps two bits of its own beside each.
    static constexpr Id idLimit = Id{1} << 30;

    // Files `id` under the cells of `box` and returns them. Throws std::length_error for an id
    // not below idLimit, as file() does.
    Cells insert(Id id, const Box& box);
    // `id`, filed under `filed`, now stands for `box`; it is filed anew only when the box left
    // those cells. Returns the cells it is filed under now.
    Cells move(Id id, const Cells& filed, const Box& box) {
        if (filed.fit(box)) {
            return filed;
        }
        return refile(id, filed, box);
    }
    // Files `id` under `cells`, which need not be those of any box: `Cells::everywhere()` files
    // an id whose box the caller does not keep, for every query to find.
    void file(Id id, const Cells& cells);
    // Takes `id`, filed under `filed`, out of the grid.
    void remove(Id id, const Cells& filed);
    // Takes every id out.
    void clear();

    // Calls `found(id)` once for every id filed under a cell that `area` covers, and for every
    // id filed everywhere, in no particular order. An area the grid can't hold finds every id.
    template <typename Found>
    void query(const Box& area, Found&& found) const;

    // How many ids are filed.
    std::size_t size() const { return size_; }

    // Throws std::logic_error naming the first broken invariant: every id is filed once under
    // each cell of `filedOf(id)` and nowhere else, and no id is filed that `filedOf` disowns
    // (returns null for). Reads every cell: for tests and checked builds.
    void validate(const std::function<const Cells*(Id)>& filedOf) const;

private:
    // An id as a cell holds it, marked when the cell is in the first column or the first row
    // of those the id is filed under: a query that covers several of its cells reports it from
    // the first of them it covers, which the marks tell without the id's cells. Four bytes, so
    // that the entries of a hundred thousand ids stay small.
    class Entry {
    public:
        Entry(Id id, bool firstColumn, bool firstRow)
            : bits_(id | (firstColumn ? firstColumnBit : 0) | (firstRow ? firstRowBit : 0)) {}
        Id id() const { return bits_ & (idLimit - 1); }
        bool firstColumn() const { return (bits_ & firstColumnBit) != 0; }
        bool firstRow() const { return (bits_ & firstRowBit) != 0; }

    private:
        static constexpr Id firstColumnBit = Id{1} << 31;
        static constexpr Id firstRowBit = Id{1} << 30;
        Id bits_;
    };

    static std::size_t index(std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>((y + cellsOut) * cellsAcross + (x + cellsOut));
    }
    Cells refile(Id id, const Cells& filed, const Box& box);

    // Row by row, made when the first id is filed.
    std::vector<std::vector<Entry>> cells_;
    std::vector<Id> everywhere_;
    std::size_t size_ = 0;
};

template <typename Found>
void BoxGrid::query(const Box& area, Found&& found) const {
    for (const Id id : everywhere_) {
        found(id);
    }
    if (cells_.empty()) {
        return;
    }
    Cells covered = Cells::spanning(area);
    if (covered.isEverywhere()) {
        covered = Cells{-cellsOut, -cellsOut, cellsOut - 1, cellsOut - 1};
    }
    for (std::int32_t y = covered.top; y <= covered.bottom; ++y) {
        for (std::int32_t x = covered.left; x <= covered.right; ++x) {
            for (const Entry entry : cells_[index(x, y)]) {
                // Of the cells it shares with the area, the first (leftmost, topmost) reports it:
                // its own first column, or the area's first when it begins further left; and so
                // for the rows.
                if ((entry.firstColumn() || x == covered.left) &&
                    (entry.firstRow() || y == covered.top)) {
                    found(entry.id());
                }
            }
        }
    }
}

} // namespace vorn::detail
