// A world for running the real frame loop in tests. It writes what the loop does to it into a
// journal that outlives it ("A:added", "A:update", "A:draw", "A:destroyed"), runs the test's
// step in each update, and stops the loop at a frame limit so that a test waiting for a window
// event ends even when the event never comes. A draw during the event step (the window gained
// the focus, which the X server may bring at any time) is journaled as "A:extra draw".
#pragma once

#include <Vorn/System/Game.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct Journal {
    std::vector<std::string> lines;

    void write(std::string_view line) { lines.emplace_back(line); }
    long count(const std::string& line) const {
        return std::count(lines.begin(), lines.end(), line);
    }
    bool has(const std::string& line) const { return count(line) > 0; }

    // The lines without the draws made during event steps.
    std::vector<std::string> frames() const {
        std::vector<std::string> result;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(result),
                     [](const std::string& line) { return !line.ends_with(":extra draw"); });
        return result;
    }
};

class LoopWorld : public vorn::World {
public:
    using Step = std::function<void(LoopWorld&)>;

    LoopWorld(std::string name, std::shared_ptr<Journal> journal, Step step = {},
              int frameLimit = 600)
        : name_(std::move(name)), journal_(std::move(journal)), step_(std::move(step)),
          frameLimit_(frameLimit) {
        // Registered first, so it runs first in the walk that ends each event step.
        connect([] { return true; }, [this] { inEventStep_ = false; });
    }

    ~LoopWorld() override { journal_->write(name_ + ":destroyed"); }

    void onAdded() override {
        inEventStep_ = true;
        worldWhenAdded = vorn::Game::world();
        journal_->write(name_ + ":added");
    }

    void update() override {
        ++frames_;
        journal_->write(name_ + ":update");
        vorn::World::update();
        if (step_) {
            step_(*this);
        }
        if (frames_ >= frameLimit_) {
            journal_->write(name_ + ":frame limit");
            vorn::Game::stop();
        }
    }

    void draw() override {
        if (inEventStep_) {
            ++extraDraws_;
            journal_->write(name_ + ":extra draw");
        } else {
            ++draws_;
            journal_->write(name_ + ":draw");
            inEventStep_ = true;
        }
        vorn::World::draw();
    }

    // Updates so far, counting the one under way.
    int frame() const { return frames_; }
    int draws() const { return draws_; }
    int extraDraws() const { return extraDraws_; }
    const std::string& name() const { return name_; }
    Journal& journal() { return *journal_; }

    vorn::observing_ptr<vorn::World> worldWhenAdded;

private:
    std::string name_;
    std::shared_ptr<Journal> journal_;
    Step step_;
    int frameLimit_;
    int frames_ = 0;
    int draws_ = 0;
    int extraDraws_ = 0;
    bool inEventStep_ = true;
};

} // namespace testing_support
