// A window with an entity moved by the keys: the arrow keys (or W, A, S, D) move a square, which
// stays on the screen; Escape or closing the window ends the program.
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using Key = sf::Keyboard;

// The engine loads pictures from files: this example's are drawn here and saved in a fresh
// folder, which goes when the example ends.
struct Folder {
    Folder() : path((std::filesystem::temp_directory_path() / "vorn-example-XXXXXX").string()) {
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a folder in " + path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

std::string makeSquare(const std::string& folder) {
    sf::Image image;
    image.create(48, 48, sf::Color(250, 200, 40));
    for (unsigned i = 0; i < 48; ++i) {
        for (const unsigned edge : {0u, 1u, 46u, 47u}) {
            image.setPixel(i, edge, sf::Color::White);
            image.setPixel(edge, i, sf::Color::White);
        }
    }
    const std::string path = folder + "/square.png";
    image.saveToFile(path);
    return path;
}

class Square : public vorn::Entity {
public:
    explicit Square(const std::string& picture) : Entity({376.0f, 276.0f}, picture) {}

    // Called once a frame: four pixels a frame in the direction of the keys held.
    void update() override {
        using vorn::Keyboard;
        vorn::Vector<float> step;
        if (Keyboard::isKeyDown(Key::Left) || Keyboard::isKeyDown(Key::A))
            step.x -= 4.0f;
        if (Keyboard::isKeyDown(Key::Right) || Keyboard::isKeyDown(Key::D))
            step.x += 4.0f;
        if (Keyboard::isKeyDown(Key::Up) || Keyboard::isKeyDown(Key::W))
            step.y -= 4.0f;
        if (Keyboard::isKeyDown(Key::Down) || Keyboard::isKeyDown(Key::S))
            step.y += 4.0f;
        const vorn::Vector<float> pos = getPos() + step;
        setPos({std::clamp(pos.x, 0.0f, 752.0f), std::clamp(pos.y, 0.0f, 552.0f)});
    }
};

class Field : public vorn::World {
public:
    explicit Field(const std::string& picture) {
        makeEntity<Square>(picture);
        // A condition and an effect: checked once a frame, the effect runs when it holds.
        connect(vorn::Keyboard::KeyPress(Key::Escape), [] { vorn::Game::stop(); });
    }
};

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: move");
    vorn::Game::window()->setBackgroundColor(sf::Color(20, 30, 60));

    const Folder folder;
    vorn::Game::makeWorld<Field>(makeSquare(folder.path));
    vorn::Game::run();
    return 0;
}
