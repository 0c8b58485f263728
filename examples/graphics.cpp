// Images, animation, shapes and text. A sprite sheet of four frames, drawn here in memory, plays
// as a looping animation; one of its frames, cut out as a still image, turns and grows; an
// outlined circle and rectangle turn round it, and each click of a mouse button gives the
// rectangle another colour; a line of text, in UTF-8, counts the animation's rounds. Escape or
// closing the window ends the program.
#include <Vorn/Graphics/CircleShape.hpp>
#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/RectangleShape.hpp>
#include <Vorn/Graphics/Text.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Mouse.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

namespace {

using namespace std::chrono_literals;

// Four 64 x 64 frames side by side: a disc that grows and changes colour from frame to frame.
sf::Image makeSheet() {
    const sf::Color colours[] = {{230, 60, 60}, {240, 160, 40}, {80, 200, 90}, {70, 120, 230}};
    sf::Image sheet;
    sheet.create(256, 64, sf::Color::Transparent);
    for (unsigned frame = 0; frame < 4; ++frame) {
        const int radius = 14 + 6 * static_cast<int>(frame);
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius)
                    sheet.setPixel(static_cast<unsigned>(64 * static_cast<int>(frame) + 32 + x),
                                   static_cast<unsigned>(32 + y), colours[frame]);
    }
    return sheet;
}

const std::array<sf::Color, 3> boxColours = {sf::Color(230, 60, 60), sf::Color(80, 200, 90),
                                             sf::Color(70, 120, 230)};

// Text needs a font file: Debian's DejaVu Sans (package fonts-dejavu-core).
const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Show : public vorn::Entity {
public:
    Show() : Entity(vorn::Vector<float>(0.0f, 0.0f)) {
        const vorn::Image sheet(makeSheet());
        // The animation: frames 0 to 3 of the grid, 150 ms each, in a loop.
        animation_ = makeGraphic<vorn::FrameList>(sheet, vorn::Vector<unsigned>(64u, 64u),
                                                  vorn::Vector<unsigned>(0u, 0u));
        animation_->setPos({200.0f, 268.0f});
        animation_->add("pulse", {0, 1, 2, 3}, 150ms);
        animation_->select("pulse", true, [this] { ++rounds_; });
        animation_->start();
        // A still image: frame 2 alone, turning about its centre.
        still_ = makeGraphic<vorn::Image>(sheet);
        still_->setClip({128, 0, 64, 64});
        still_->centreOrigin();
        still_->setPos({560.0f, 300.0f});
        // Drawn without a picture: a circle and a rectangle, outlined, turning about the still.
        circle_ = makeGraphic<vorn::CircleShape>(18.0f);
        circle_->setFillColor(sf::Color(240, 160, 40));
        circle_->setOutlineColor(sf::Color::White);
        circle_->setOutlineThickness(3.0f);
        circle_->centreOrigin();
        box_ = makeGraphic<vorn::RectangleShape>(vorn::Vector<float>(44.0f, 26.0f));
        box_->setFillColor(boxColours[0]);
        box_->setOutlineColor(sf::Color(250, 250, 160));
        box_->setOutlineThickness(-4.0f); // inside the rectangle's edge
        box_->centreOrigin();
        text_ = makeGraphic<vorn::Text>(Resources::get<sf::Font>(fontPath), 28u, "");
        text_->setPos({40.0f, 40.0f});
    }

    void onAdded() override {
        // ButtonHit holds even for a click so short that the button is up again when the frame
        // looks; every click within the frame is counted.
        connect(vorn::Mouse::ButtonHit(), [this] {
            colour_ = (colour_ + vorn::Mouse::pressCount()) % boxColours.size();
            box_->setFillColor(boxColours[colour_]);
        });
    }

    void update() override {
        still_->setRotation(still_->getRotation() + 2.0f);
        still_->setScale(1.5f + 0.5f * static_cast<float>(rounds_ % 3));
        // "rounds of the animation – 3 ★": UTF-8, shown as written whatever the locale.
        text_->setUtf8String("rounds of the animation \u2013 " + std::to_string(rounds_) +
                             " \u2605");
        // A quarter turn a second about the still, however long the frames take.
        turn_ += 90.0f * vorn::Game::frameSeconds();
        const vorn::Vector<float> centre(560.0f, 300.0f);
        circle_->setPos(centre + vorn::Vector<float>(110.0f, 0.0f).rotate(turn_));
        box_->setPos(centre + vorn::Vector<float>(-110.0f, 0.0f).rotate(turn_));
        box_->setRotation(turn_);
    }

private:
    vorn::observing_ptr<vorn::FrameList> animation_;
    vorn::observing_ptr<vorn::Image> still_;
    vorn::observing_ptr<vorn::CircleShape> circle_;
    vorn::observing_ptr<vorn::RectangleShape> box_;
    vorn::observing_ptr<vorn::Text> text_;
    int rounds_ = 0;
    std::size_t colour_ = 0;
    float turn_ = 0.0f;
};

class Gallery : public vorn::World {
public:
    Gallery() {
        makeEntity<Show>();
        connect(vorn::Keyboard::KeyHit(sf::Keyboard::Escape), [] { vorn::Game::stop(); });
    }
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: graphics");
    vorn::Game::makeWorld<Gallery>();
    vorn::Game::run();
    return 0;
}
