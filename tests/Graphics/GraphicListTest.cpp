#include <Vorn/Graphics/GraphicList.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A graphic that writes its number into `gone` when it is destroyed, so that a test sees every
// graphic the list destroys, and how often.
class Numbered : public vorn::Graphic {
public:
    Numbered(int number, std::vector<int>& gone) : number_(number), gone_(gone) {}
    ~Numbered() override { gone_.push_back(number_); }

    vorn::Vector<float> getSize() const override { return {1.0f, 1.0f}; }
    void draw(const vorn::Transform&, const vorn::Camera&) override {}
    int number() const { return number_; }

private:
    int number_;
    std::vector<int>& gone_;
};

// The numbers of the graphics in `list`, -1 for a null entry, read through iteration and through
// indexing, which must agree.
std::vector<int> numbers(const vorn::GraphicList& list) {
    std::vector<int> iterated;
    for (const auto& graphic : list) {
        iterated.push_back(graphic ? static_cast<const Numbered&>(*graphic).number() : -1);
    }
    std::vector<int> indexed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        indexed.push_back(list[i] ? static_cast<const Numbered&>(*list[i]).number() : -1);
    }
    EXPECT_EQ(iterated, indexed);
    EXPECT_EQ(list.empty(), list.size() == 0);
    return iterated;
}

// Random edits of a list, from one graphic held in the list itself to many on the heap and back,
// checked after each against a vector of numbers: the order, and that exactly the graphics taken
// out were destroyed, each once.
TEST(GraphicListTest, EditsKeepOrderAndDestroyExactlyWhatTheyTakeOut) {
    std::vector<int> gone;
    std::vector<int> model;
    std::vector<int> expectedGone;
    std::mt19937 rng(7);
    int next = 0;
    {
        vorn::GraphicList list;
        EXPECT_TRUE(list.empty());
        for (int step = 0; step < 2000; ++step) {
            const auto size = static_cast<int>(model.size());
            const auto place = [&](int bound) {
                return std::uniform_int_distribution<int>(0, bound)(rng);
            };
            // Lists stay short mostly, as an entity's do, and now and then grow past a few.
            switch (place(size > 6 ? 7 : 4)) {
            case 0:
            case 1:
                list.push_back(std::make_unique<Numbered>(next, gone));
                model.push_back(next++);
                break;
            case 2: {
                const int at = place(size);
                const auto where =
                    list.insert(list.begin() + at, std::make_unique<Numbered>(next, gone));
                EXPECT_EQ(where - list.begin(), at);
                model.insert(model.begin() + at, next++);
                break;
            }
            case 3:
                if (size > 0) {
                    const int at = place(size - 1);
                    expectedGone.push_back(model[static_cast<std::size_t>(at)]);
                    const auto after = list.erase(list.begin() + at);
                    EXPECT_EQ(after - list.begin(), at);
                    model.erase(model.begin() + at);
                }
                break;
            case 4:
                if (size > 0) {
                    expectedGone.push_back(model.back());
                    list.pop_back();
                    model.pop_back();
                }
                break;
            case 5: {
                const int first = place(size);
                const int last = first + place(size - first);
                expectedGone.insert(expectedGone.end(), model.begin() + first,
                                    model.begin() + last);
                list.erase(list.begin() + first, list.begin() + last);
                model.erase(model.begin() + first, model.begin() + last);
                break;
            }
            case 6: {
                vorn::GraphicList moved(std::move(list));
                EXPECT_TRUE(list.empty()) << "a list moved from is left empty";
                list = std::move(moved);
                break;
            }
            default:
                expectedGone.insert(expectedGone.end(), model.begin(), model.end());
                list.clear();
                model.clear();
                break;
            }
            ASSERT_EQ(numbers(list), model) << "after step " << step;
            std::vector<int> sortedGone = gone;
            std::vector<int> sortedExpected = expectedGone;
            std::sort(sortedGone.begin(), sortedGone.end());
            std::sort(sortedExpected.begin(), sortedExpected.end());
            ASSERT_EQ(sortedGone, sortedExpected) << "after step " << step;
        }
        expectedGone.insert(expectedGone.end(), model.begin(), model.end());
        gone.clear();
        std::vector<int> remaining = model;
        // The list's end destroys what it still holds, front to back as a vector does.
        list = vorn::GraphicList();
        EXPECT_EQ(gone, remaining);
    }
    EXPECT_GT(next, 500) << "the edits should have made many graphics";
}

TEST(GraphicListTest, HoldsNullEntriesAndMovesBetweenListsOfEitherKind) {
    std::vector<int> gone;
    vorn::GraphicList one;
    one.push_back(nullptr);
    EXPECT_EQ(numbers(one), (std::vector<int>{-1})) << "a null entry still counts";
    one.front() = std::make_unique<Numbered>(1, gone);

    vorn::GraphicList many;
    for (int number = 10; number < 13; ++number) {
        many.emplace_back(std::make_unique<Numbered>(number, gone));
    }
    EXPECT_GE(many.capacity(), 3u);

    // Assigning over a list destroys what it held; swapping through a third list loses nothing.
    vorn::GraphicList third(std::move(one));
    one = std::move(many);
    many = std::move(third);
    EXPECT_EQ(numbers(one), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(numbers(many), (std::vector<int>{1}));
    EXPECT_TRUE(gone.empty());

    one = std::move(many);
    EXPECT_EQ(gone, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(numbers(one), (std::vector<int>{1}));
    EXPECT_EQ(one.back().get(), one.at(0).get());
    EXPECT_THROW(static_cast<void>(one.at(1)), std::out_of_range);
}

} // namespace
