// Bricks: a small brick breaker. The title waits for Space; in play, Left and Right (or A and D)
// move the paddle, Space serves the ball, and each brick broken scores, the higher the more.
// Three balls lost end the game, and Space then goes back to the title; clearing the wall brings
// a new one and a faster ball. Escape or closing the window ends the program. Every picture,
// sound and piece of music is drawn or synthesised here at start: the pictures straight into
// memory, the sounds and music into a fresh folder that goes when the game ends.
#include <Vorn/Audio/Music.hpp>
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Audio/SoundPlayer.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/Keyboard.hpp>
#include <Vorn/System/Window.hpp>
#include <Vorn/System/World.hpp>
#include <Vorn/Utility/Resources.hpp>

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Key = sf::Keyboard;
using vorn::Keyboard;
using vorn::Vector;

// The engine loads sounds and music from files only: this run's go into a folder of its own.
struct Folder {
    Folder() : path((std::filesystem::temp_directory_path() / "vorn-bricks-XXXXXX").string()) {
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a folder in " + path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};
const Folder folder;

// Letters and digits of three by five cells, row by row.
const std::map<char, std::string> glyphs = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"},
    {'3', "111001011001111"}, {'4', "101101111001001"}, {'5', "111100111001111"},
    {'6', "111100111101111"}, {'7', "111001010010010"}, {'8', "111101111101111"},
    {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'E', "111100110100111"}, {'G', "011100101101011"},
    {'I', "111010010010111"}, {'K', "101101110101101"}, {'M', "101111111101101"},
    {'O', "010101101101010"}, {'P', "111101111100100"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'V', "101101101101010"}, {' ', "000000000000000"}};

// Where this run keeps the sound named `name`.
std::string asset(const std::string& name) { return folder.path + "/" + name; }

// Every picture, made once, by name; entities show copies, which share the texture.
std::map<std::string, vorn::Image> pictures;

// A picture whose pixel (x, y) takes the colour paint(x, y).
void picture(const std::string& name, unsigned width, unsigned height,
             const std::function<sf::Color(unsigned, unsigned)>& paint) {
    sf::Image pixels;
    pixels.create(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            pixels.setPixel(x, y, paint(x, y));
    if (!pictures[name].loadFromImage(pixels))
        throw std::runtime_error("cannot make the picture " + name);
}

// `text` in cells of `scale` pixels, with an empty column of cells between letters.
void lettering(const std::string& name, const std::string& text, unsigned scale, sf::Color ink) {
    const auto width = static_cast<unsigned>(text.size()) * 4 * scale - scale;
    picture(name, width, 5 * scale, [&](unsigned x, unsigned y) {
        const unsigned column = x / scale % 4, row = y / scale;
        const bool lit = column < 3 && glyphs.at(text[x / scale / 4])[row * 3 + column] == '1';
        return lit ? ink : sf::Color::Transparent;
    });
}

sf::Color shade(sf::Color colour, int by) {
    const auto channel = [by](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::clamp(c + by, 0, 255));
    };
    return sf::Color(channel(colour.r), channel(colour.g), channel(colour.b));
}

// Plucked notes (hertz, 0 for a rest) of `beat` seconds each, whose pitch rises by `glide` of
// itself over the beat (falls, when negative); a square wave when `square`, else a sine over a
// soft bass an octave below.
void sound(const std::string& name, const std::vector<double>& notes, double beat, bool square,
           double glide = 0.0) {
    const unsigned rate = 44100;
    const auto length = static_cast<std::size_t>(beat * rate);
    std::vector<std::int16_t> samples;
    double phase = 0.0;
    for (const double note : notes)
        for (std::size_t i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / rate;
            phase += note * (1.0 + glide * t / beat) / rate;
            const double wave =
                square ? (std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0)
                       : std::sin(6.2831853 * phase) + 0.5 * std::sin(3.1415927 * note * t);
            samples.push_back(static_cast<std::int16_t>(5000.0 * std::exp(-5.0 * t / beat) * wave));
        }
    sf::OutputSoundFile file;
    if (!file.openFromFile(asset(name), rate, 1))
        throw std::runtime_error("cannot write " + asset(name));
    file.write(samples.data(), samples.size());
}

const sf::Color paddleColour(90, 200, 250);
const std::array<sf::Color, 6> rowColours = {sf::Color(200, 60, 60),  sf::Color(220, 130, 40),
                                             sf::Color(220, 200, 50), sf::Color(80, 190, 90),
                                             sf::Color(60, 120, 220), sf::Color(150, 80, 200)};

void makeAssets() {
    lettering("title", "BRICKS", 16, sf::Color(250, 190, 60));
    lettering("prompt", "PRESS SPACE", 4, sf::Color(230, 230, 240));
    lettering("over", "GAME OVER", 10, sf::Color(240, 80, 80));
    lettering("digits", "0123456789", 4, sf::Color(240, 240, 240));
    picture("paddle", 96, 14, [](unsigned, unsigned) { return paddleColour; });
    picture("wall", 16, 16, [](unsigned, unsigned) { return sf::Color(110, 110, 130); });
    picture("ball", 12, 12, [](unsigned x, unsigned y) {
        return std::hypot(x - 5.5, y - 5.5) < 6.0 ? sf::Color::White : sf::Color::Transparent;
    });
    for (std::size_t row = 0; row < rowColours.size(); ++row) {
        const sf::Color colour = rowColours[row];
        picture("brick" + std::to_string(row), 72, 22, [colour](unsigned x, unsigned y) {
            return x < 3 || y < 3     ? shade(colour, 70)
                   : x > 68 || y > 18 ? shade(colour, -70)
                                      : colour;
        });
    }
    sound("bounce.wav", {440.0}, 0.08, false, 0.2);
    sound("knock.wav", {900.0}, 0.1, true, 0.5);
    sound("tick.wav", {300.0}, 0.04, false);
    sound("lost.wav", {400.0}, 0.7, true, -0.8);
    sound("title.ogg", {262, 330, 392, 523, 392, 330, 294, 349, 440, 587, 440, 349}, 0.3, false);
    sound("play.ogg", {330, 0, 392, 330, 440, 392, 330, 0, 294, 349, 392, 294}, 0.18, false);
}

// The picture made under `name`.
const vorn::Image& image(const std::string& name) { return pictures.at(name); }
// Every sound is loaded once, by the resource cache.
const vorn::SoundEffect& effect(const std::string& name) {
    return Resources::get<vorn::SoundEffect>(asset(name));
}

// An entity showing one picture.
class Piece : public vorn::Entity {
public:
    Piece(Vector<float> pos, const std::string& picture, const std::string& type) : Entity(pos) {
        makeGraphic<vorn::Image>(image(picture));
        if (!type.empty())
            setType(type);
    }
};

// A wall of any size, one small picture stretched. The hit box is set by hand: the one that the
// first graphic gives is the picture's size before it was stretched.
class Wall : public vorn::Entity {
public:
    Wall(Vector<float> pos, Vector<float> size) : Entity(pos) {
        makeGraphic<vorn::Image>(image("wall"))->setScale({size.x / 16.0f, size.y / 16.0f});
        setHitbox({0.0, 0.0, size.x, size.y});
        setType("wall");
    }
};

// The score and the balls left, drawn through a camera of their own: they stay put while the
// world's camera shakes.
class Panel : public vorn::Entity {
public:
    Panel() : Entity(Vector<float>(16.0f, 14.0f)) {
        for (unsigned i = 0; i < digits_.size(); ++i) {
            digits_[i] = makeGraphic<vorn::Image>(image("digits"));
            digits_[i]->setPos({16.0f * static_cast<float>(i), 0.0f});
        }
        for (unsigned i = 0; i < balls_.size(); ++i) {
            balls_[i] = makeGraphic<vorn::Image>(image("ball"));
            balls_[i]->setPos({752.0f - 20.0f * static_cast<float>(i), 4.0f});
        }
        show(0, 3);
    }

    void show(int score, int balls) {
        for (std::size_t i = digits_.size(); i-- > 0; score /= 10)
            digits_[i]->setClip({static_cast<unsigned>(score % 10) * 16, 0, 12, 20});
        for (std::size_t i = 0; i < balls_.size(); ++i)
            balls_[i]->setVisible(static_cast<int>(i) < balls);
    }

    void draw(const vorn::Camera& /*world's*/) override { Entity::draw(fixed_); }

private:
    vorn::Camera fixed_;
    std::array<vorn::observing_ptr<vorn::Image>, 6> digits_;
    std::array<vorn::observing_ptr<vorn::Image>, 3> balls_;
};

// Worth more the higher it lies.
class Brick : public Piece {
public:
    Brick(Vector<float> pos, std::size_t row)
        : Piece(pos, "brick" + std::to_string(row), "brick"),
          points_(10 * static_cast<int>(6 - row)) {}

    int points() const { return points_; }

private:
    int points_;
};

class Play;

class Paddle : public Piece {
public:
    Paddle() : Piece({352.0f, 560.0f}, "paddle", "paddle") {}

    void update() override {
        const bool right = Keyboard::isKeyDown(Key::Right) || Keyboard::isKeyDown(Key::D);
        const bool left = Keyboard::isKeyDown(Key::Left) || Keyboard::isKeyDown(Key::A);
        moveBy({8.0f * static_cast<float>(right - left), 0.0f},
               [this] { return !collide("wall").empty(); });
    }
};

class Ball : public Piece {
public:
    Ball(Play& play, vorn::observing_ptr<Paddle> paddle)
        : Piece(paddle->getPos() + onPaddle, "ball", "ball"), play_(play), paddle_(paddle) {}

    void serve(float speed) {
        if (!served_)
            velocity_ = {0.4f * speed, -std::sqrt(0.84f) * speed};
        served_ = true;
    }
    void hold() { served_ = false; }

    void update() override;

private:
    // Moves along one axis and turns back along it off whatever it meets.
    void step(Vector<float> along);

    // Where the ball waits to be served, from the paddle's position.
    static constexpr Vector<float> onPaddle{42.0f, -12.0f};

    Play& play_;
    vorn::observing_ptr<Paddle> paddle_;
    Vector<float> velocity_;
    bool served_ = false;
};

class Title : public vorn::World {
public:
    Title();
    ~Title() override { music_.stop(); }

    void onAdded() override {
        vorn::Game::window()->setBackgroundColor(sf::Color(24, 16, 48));
        music_.setLoop(true);
        music_.play();
    }

    void update() override {
        World::update();
        prompt_->getGraphic(0)->setVisible(++frames_ / 30 % 2 == 0);
    }

private:
    vorn::Music music_ = Resources::get<vorn::Music>(asset("title.ogg"));
    vorn::observing_ptr<Piece> prompt_;
    int frames_ = 0;
};

class Play : public vorn::World {
public:
    Play() {
        makeEntity<Wall>(Vector<float>(0.0f, 48.0f), Vector<float>(800.0f, 16.0f));
        for (const float x : {0.0f, 784.0f})
            makeEntity<Wall>(Vector<float>(x, 48.0f), Vector<float>(16.0f, 552.0f));
        paddle_ = makeEntity<Paddle>();
        ball_ = makeEntity<Ball>(*this, paddle_);
        panel_ = makeEntity<Panel>();
        buildWall();
        // KeyHit holds even for a tap so short that the key is up again when the frame looks.
        connect(Keyboard::KeyHit(Key::Space), [this] {
            if (balls_ > 0) {
                ball_->serve(speed_);
            } else {
                vorn::Game::popWorld();
                vorn::Game::makeWorld<Title>();
            }
        });
        connect(Keyboard::KeyHit(Key::Escape), [] { vorn::Game::stop(); });
    }
    ~Play() override { music_.stop(); }

    void onAdded() override {
        vorn::Game::window()->setBackgroundColor(sf::Color(10, 20, 40));
        music_.setLoop(true);
        music_.setVolume(60.0f);
        music_.play();
    }

    void update() override {
        World::update();
        if (bricksLeft_ == 0) {
            speed_ += 1.0f;
            buildWall();
        }
        // A short shake after each broken brick; the panel keeps still.
        const float offset = shake_ > 0 ? static_cast<float>(shake_-- % 2 * 6 - 3) : 0.0f;
        camera.setPos({offset, -offset});
    }

    // What the ball met.
    void struck(vorn::Entity& thing) {
        if (const auto* brick = dynamic_cast<Brick*>(&thing)) {
            thing.remove();
            sounds_.play(effect("knock.wav"));
            score_ += brick->points();
            --bricksLeft_;
            shake_ = 8;
            panel_->show(score_, balls_);
        } else {
            const bool paddle = dynamic_cast<Paddle*>(&thing) != nullptr;
            sounds_.play(effect(paddle ? "bounce.wav" : "tick.wav"));
        }
    }

    void ballLost() {
        sounds_.play(effect("lost.wav"));
        panel_->show(score_, --balls_);
        if (balls_ == 0) {
            ball_->remove();
            makeEntity<Piece>(Vector<float>(225.0f, 320.0f), "over", "");
        }
    }

private:
    void buildWall() {
        for (std::size_t row = 0; row < 6; ++row)
            for (int column = 0; column < 10; ++column)
                makeEntity<Brick>(Vector<float>(22.0f + 76.0f * static_cast<float>(column),
                                                100.0f + 26.0f * static_cast<float>(row)),
                                  row);
        bricksLeft_ = 60;
        ball_->hold();
    }

    vorn::Music music_ = Resources::get<vorn::Music>(asset("play.ogg"));
    vorn::SoundPlayer sounds_{8};
    vorn::observing_ptr<Paddle> paddle_;
    vorn::observing_ptr<Ball> ball_;
    vorn::observing_ptr<Panel> panel_;
    int score_ = 0;
    int balls_ = 3;
    int bricksLeft_ = 0;
    int shake_ = 0;
    float speed_ = 5.0f;
};

Title::Title() {
    makeEntity<Piece>(Vector<float>(216.0f, 160.0f), "title", "");
    prompt_ = makeEntity<Piece>(Vector<float>(314.0f, 380.0f), "prompt", "");
    // Replaces this world: the play world is pushed once this one has gone.
    connect(Keyboard::KeyHit(Key::Space), [] {
        vorn::Game::popWorld();
        vorn::Game::makeWorld<Play>();
    });
    connect(Keyboard::KeyHit(Key::Escape), [] { vorn::Game::stop(); });
}

void Ball::update() {
    if (!served_) {
        setPos(paddle_->getPos() + onPaddle);
        return;
    }
    step({velocity_.x, 0.0f});
    step({0.0f, velocity_.y});
    if (getPos().y > 600.0f) {
        served_ = false;
        play_.ballLost();
    }
}

void Ball::step(Vector<float> along) {
    moveBy(along);
    bool bounced = false;
    for (const auto& hit : collide(std::vector<std::string>{"brick", "wall", "paddle"})) {
        // A brick broken earlier in this frame stays in the world, and in the answer, until the
        // frame's removals.
        if (hit->isRemoved())
            continue;
        const bool paddle = hit.get() == paddle_.get();
        // Only a falling ball bounces off the paddle, so that it never sticks inside it.
        if (paddle && (along.y <= 0.0f || velocity_.y <= 0.0f))
            continue;
        if (paddle) {
            // The farther from the middle it lands, the wider the ball leaves.
            const float off = (getPos().x + 6.0f - (paddle_->getPos().x + 48.0f)) / 54.0f;
            const float speed = std::hypot(velocity_.x, velocity_.y);
            velocity_ = {speed * std::sin(off), -speed * std::cos(off)};
        } else if (!bounced) {
            (along.x != 0.0f ? velocity_.x : velocity_.y) *= -1.0f;
        }
        bounced = true;
        play_.struck(*hit);
    }
    if (bounced)
        moveBy({-along.x, -along.y});
}

} // namespace

int main() {
    if (!vorn::Game::initialize({800u, 600u}, 60))
        return 1; // no display
    vorn::Game::window()->setCaption("vorn example: bricks");
    makeAssets();
    vorn::Game::makeWorld<Title>();
    vorn::Game::run();
    return 0;
}
