// Images, animation and text. A sprite sheet of four frames, drawn here, plays as a looping
// animation; one of its frames, cut out as a still image, turns and grows; a line of text
// counts the animation's rounds. Escape or closing the window ends the program.
#include <Vorn/Graphics/FrameList.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Graphics/Text.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

// The sheet is drawn here and saved in a fresh folder, which goes when the example ends.
struct Folder {
    Folder() : path((std::filesystem::temp_directory_path() / "vorn-example-XXXXXX").string()) {
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a folder in " + path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

// Four 64 x 64 frames side by side: a disc that grows and changes colour from frame to frame.
std::string makeSheet(const std::string& folder) {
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
    const std::string path = folder + "/sheet.png";
    sheet.saveToFile(path);
    return path;
}

// Text needs a font file: Debian's DejaVu Sans (package fonts-dejavu-core).
const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Show : public vorn::Entity {
public:
    explicit Show(const std::string& sheetPath) : Entity(vorn::Vector<float>(0.0f, 0.0f)) {
        const vorn::Image sheet(sheetPath);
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
        text_ = makeGraphic<vorn::Text>(Resources::get<sf::Font>(fontPath), 28u, "");
        text_->setPos({40.0f, 40.0f});
    }

    void update() override {
        still_->setRotation(still_->getRotation() + 2.0f);
        still_->setScale(1.5f + 0.5f * static_cast<float>(rounds_ % 3));
        text_->setText("rounds of the animation: " + std::to_string(rounds_));
    }

private:
    vorn::observing_ptr<vorn::FrameList> animation_;
    vorn::observing_ptr<vorn::Image> still_;
    vorn::observing_ptr<vorn::Text> text_;
    int rounds_ = 0;
};

class Gallery : public vorn::World {
public:
    explicit Gallery(const std::string& sheetPath) {
        makeEntity<Show>(sheetPath);
        connect(vorn::Keyboard::KeyPress(sf::Keyboard::Escape), [] { vorn::Game::stop(); });
    }
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: graphics");
    const Folder folder;
    vorn::Game::makeWorld<Gallery>(makeSheet(folder.path));
    vorn::Game::run();
    return 0;
}
