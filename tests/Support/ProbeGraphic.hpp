// A graphic of a fixed size that draws nothing on the window: it keeps the SFML transform the
// chain computed for its last draw, counts its draws and can write its name into a journal.
#pragma once

#include <Vorn/Graphics/Graphic.hpp>
#include <Vorn/System/Camera.hpp>

#include <SFML/Graphics/Transformable.hpp>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class ProbeGraphic : public vorn::Graphic {
public:
    explicit ProbeGraphic(vorn::Vector<float> size, std::vector<std::string>* journal = nullptr,
                          std::string name = {}, bool* destroyed = nullptr)
        : size_(size), journal_(journal), name_(std::move(name)), destroyed_(destroyed) {}
    ~ProbeGraphic() override {
        if (destroyed_ != nullptr) {
            *destroyed_ = true;
        }
    }

    vorn::Vector<float> getSize() const override { return size_; }

    void draw(const vorn::Transform& parent, const vorn::Camera& camera) override {
        vorn::Graphic::transform(this, parent.pos, parent.rotation, camera, drawn);
        ++draws;
        if (journal_ != nullptr) {
            journal_->push_back(name_);
        }
    }

    sf::Transformable drawn;
    int draws = 0;

private:
    vorn::Vector<float> size_;
    std::vector<std::string>* journal_;
    std::string name_;
    bool* destroyed_;
};

} // namespace testing_support
