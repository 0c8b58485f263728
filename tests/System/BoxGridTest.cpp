// The grid under the broad phase, on its own: through random insertions, moves and removals of
// boxes of every kind (small ones, ones over many cells, ones far off the grid, on cell edges,
// inside out or not a number), every query, once the boxes it finds are tested, must give exactly
// the ids a search of all boxes gives, each once, and the grid must pass its own check.
#include <Vorn/System/BoxGrid.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using vorn::detail::Box;
using vorn::detail::BoxGrid;

// What the caller of the grid keeps: each id's box and the cells it was filed under.
struct Kept {
    Box box;
    BoxGrid::Cells filed;
};

class Boxes {
public:
    explicit Boxes(unsigned seed) : rng_(seed) {}

    // A box of one of the kinds the grid must hold.
    Box next() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double edge = BoxGrid::cellSize;
        switch (pick(10)) {
        case 0: // far off the grid, where whatever flies off gathers
            return around(uniform(-1e6, 1e6), uniform(-1e6, 1e6), 10.0);
        case 1: // over many cells
            return around(uniform(-3000.0, 3000.0), uniform(-3000.0, 3000.0), 700.0);
        case 2: // on a cell's edge
            return Box{edge * pick(8), edge * pick(8), edge * pick(8) + 16.0,
                       edge * pick(8) + 16.0};
        case 3: // inside out
            return Box{50.0, 50.0, 40.0, 60.0};
        case 4: // not a number
            return Box{nan, 0.0, 10.0, 10.0};
        default: // small, where the game is played
            return around(uniform(-1500.0, 1500.0), uniform(-1500.0, 1500.0), 40.0);
        }
    }

    // The same box moved a little, as most moves are.
    Box nudged(const Box& box) {
        const double dx = uniform(-3.0, 3.0);
        const double dy = uniform(-3.0, 3.0);
        return Box{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    }

    Box area() {
        return pick(8) == 0 ? Box{-1e9, -1e9, 1e9, 1e9}
                            : around(uniform(-4000.0, 4000.0), uniform(-4000.0, 4000.0), 500.0);
    }

    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng_);
    }

private:
    double uniform(double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(rng_);
    }
    Box around(double x, double y, double most) {
        const double w = uniform(0.0, most);
        const double h = uniform(0.0, most);
        return Box{x, y, x + w, y + h};
    }

    std::mt19937 rng_;
};

std::set<BoxGrid::Id> search(const std::vector<std::optional<Kept>>& kept, const Box& area) {
    std::set<BoxGrid::Id> found;
    for (BoxGrid::Id id = 0; id < kept.size(); ++id) {
        if (kept[id] && area.touches(kept[id]->box)) {
            found.insert(id);
        }
    }
    return found;
}

void validate(const BoxGrid& grid, const std::vector<std::optional<Kept>>& kept) {
    grid.validate([&kept](BoxGrid::Id id) -> const BoxGrid::Cells* {
        return id < kept.size() && kept[id] ? &kept[id]->filed : nullptr;
    });
}

TEST(BoxGridTest, QueriesMatchASearchOfEveryBoxThroughRandomChanges) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Boxes boxes(seed);
        BoxGrid grid;
        std::vector<std::optional<Kept>> kept(400);
        std::size_t count = 0;
        for (int step = 0; step < 6000; ++step) {
            const auto id = static_cast<BoxGrid::Id>(boxes.pick(kept.size()));
            std::optional<Kept>& entry = kept[id];
            if (!entry) {
                const Box box = boxes.next();
                entry = Kept{box, grid.insert(id, box)};
                ++count;
            } else if (boxes.pick(5) == 0) {
                grid.remove(id, entry->filed);
                entry.reset();
                --count;
            } else {
                entry->box = boxes.pick(3) == 0 ? boxes.next() : boxes.nudged(entry->box);
                entry->filed = grid.move(id, entry->filed, entry->box);
            }
            ASSERT_EQ(grid.size(), count);
            if (step % 50 != 0) {
                continue;
            }
            ASSERT_NO_THROW(validate(grid, kept)) << "after step " << step;
            for (int q = 0; q < 20; ++q) {
                const Box area = boxes.area();
                std::vector<BoxGrid::Id> reported;
                grid.query(area, [&](BoxGrid::Id found) { reported.push_back(found); });
                const std::set<BoxGrid::Id> once(reported.begin(), reported.end());
                ASSERT_EQ(once.size(), reported.size()) << "an id was reported twice";
                std::set<BoxGrid::Id> touching;
                for (const BoxGrid::Id found : once) {
                    ASSERT_TRUE(kept[found]) << "a removed id was reported";
                    if (area.touches(kept[found]->box)) {
                        touching.insert(found);
                    }
                }
                ASSERT_EQ(touching, search(kept, area)) << "at step " << step;
            }
        }
    }
}

// A box that merely touches the query's area along a cell edge, or at a corner, is found from
// either side of the edge.
TEST(BoxGridTest, BoxesTouchingAcrossACellEdgeFindEachOther) {
    const double edge = BoxGrid::cellSize;
    BoxGrid grid;
    const Box left{edge - 10.0, 0.0, edge, 10.0};
    const Box corner{edge, 10.0, edge + 5.0, 15.0};
    grid.insert(0, left);
    grid.insert(1, corner);
    std::set<BoxGrid::Id> found;
    grid.query(corner, [&](BoxGrid::Id id) {
        if (corner.touches(id == 0 ? left : corner)) {
            found.insert(id);
        }
    });
    EXPECT_EQ(found, (std::set<BoxGrid::Id>{0, 1}));
}

// The check finds what a caller and the grid disagree about.
TEST(BoxGridTest, ValidateNamesWhatIsOutOfStep) {
    BoxGrid grid;
    const Box small{10.0, 10.0, 20.0, 20.0};
    const BoxGrid::Cells filed = grid.insert(7, small);
    const BoxGrid::Cells elsewhere = BoxGrid::Cells::of(Box{1000.0, 1000.0, 1010.0, 1010.0});
    const auto checked = [&grid](const BoxGrid::Cells* cells) {
        grid.validate([cells](BoxGrid::Id id) { return id == 7 ? cells : nullptr; });
    };
    EXPECT_NO_THROW(checked(&filed));
    EXPECT_THROW(checked(&elsewhere), std::logic_error);
    EXPECT_THROW(checked(nullptr), std::logic_error);
    // Filed twice under the same cells, as a caller that inserts an id it already filed does.
    grid.insert(7, small);
    EXPECT_THROW(checked(&filed), std::logic_error);
}

// A cell keeps two marks beside each id: the largest ids come back whole, once each, from boxes
// over one cell or several, and an id past the limit is refused without being filed.
TEST(BoxGridTest, LargestIdsComeBackWholeAndLargerOnesAreRefused) {
    BoxGrid grid;
    const BoxGrid::Id largest = BoxGrid::idLimit - 1;
    const Box wide{-300.0, -300.0, 300.0, 300.0};
    const Box small{10.0, 10.0, 20.0, 20.0};
    grid.insert(largest, wide);
    grid.insert(largest - 1, small);
    for (const Box& area : {wide, small, Box{-1e9, -1e9, 1e9, 1e9}}) {
        std::vector<BoxGrid::Id> reported;
        grid.query(area, [&](BoxGrid::Id id) { reported.push_back(id); });
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(reported, (std::vector<BoxGrid::Id>{largest - 1, largest}));
    }
    EXPECT_THROW(grid.insert(BoxGrid::idLimit, small), std::length_error);
    EXPECT_EQ(grid.size(), 2u);
}

} // namespace
