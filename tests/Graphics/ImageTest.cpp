/*
 * Drives vorn::Image through its public calls: pictures are written with writePicture, loaded,
 * clipped or edited, drawn into one window shared by the suite, and read back with captureWindow.
 * Geometry is checked through getTextureSize, getClip and getSize, and pixels through getPixel and
 * the captured screen. Tests that draw rely on the window having been cleared beforehand, and
 * those that compare a second drawing clear it again in between. The loading tests follow one rule
 * from several sides: a refused or missing picture leaves the image at 0 x 0 and open to a later
 * load, while a loaded image ignores further loads.
 */
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/System/Camera.hpp>
#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Game.hpp>
#include <Vorn/System/World.hpp>

#include "Support/MediaFiles.hpp"
#include "Support/Scene.hpp"
#include "Support/VornPrinters.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::captureWindow;
using testing_support::writePicture;
using vorn::Rect;
using vorn::Vector;

const sf::Color red = sf::Color::Red;
const sf::Color blue = sf::Color::Blue;
// Also the colour expected on the screen wherever nothing has been drawn since the last clear.
const sf::Color black = sf::Color::Black;

// The window outlives the single tests, so whatever one of them draws would still be there for the
// next without the clearing in SetUp.
class ImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::openGameWindow(); }
    void SetUp() override { testing_support::clearWindow(); }
};

// Loading alone sets the clip to the full 64 x 48 picture, and the centred origin is half of that
// size: 32 and 24.
TEST_F(ImageTest, FreshImageShowsItsWholePicture) {
    vorn::Image image(writePicture("fresh.png", 64, 48, red));

    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{64, 48}));
    EXPECT_EQ(image.getClip(), (Rect<unsigned int>{0, 0, 64, 48}));
    EXPECT_EQ(image.getSize(), (Vector<float>{64, 48}));
    image.centreOrigin();
    EXPECT_EQ(image.getOrigin(), (Vector<float>{32, 24}));
}

// The expected clips follow one calculation: columns = (texture width - region x + spacing) /
// (frame width + spacing), rounded down but at least 1. The index divided by the columns gives the
// row, and the remainder gives the column. For the 50 pixel wide sheet that is (50 + 1) / 17 = 3
// columns, so index 3 falls in row 1, column 0, at (0, 21).
TEST_F(ImageTest, ClipByIndexPicksAFrameOfTheGrid) {
    struct Case {
        const char* what;
        Vector<unsigned int> texture; // 0 x 0: a picture that failed to load
        Vector<unsigned int> frame;
        std::uint32_t index;
        // The gap lies between frames only, so a row needs none after its last frame: three frames
        // of 30 with gaps of 4 take 98 pixels and fit into 100.
        Vector<unsigned int> spacing;
        // Its corner moves the whole grid. A width or height other than 0 replaces that side of
        // the clip but not the step of the grid: with width 16, index 1 still starts at x = 32. A
        // 0 keeps the frame's side.
        Rect<unsigned int> region;
        Rect<unsigned int> clip;
    };
    // clang-format off
    const Case cases[] = {
        {"plain grid", {128, 64}, {32, 32}, 5, {0, 0}, {0, 0, 0, 0}, {32, 32, 32, 32}},
        {"spaced grid, last column needs no spacing", {100, 40}, {30, 30}, 2, {4, 4}, {0, 0, 0, 0},
         {68, 0, 30, 30}},
        {"spaced grid wraps after three columns", {100, 40}, {30, 30}, 3, {4, 4}, {0, 0, 0, 0},
         {0, 34, 30, 30}},
        {"ship sheet, 16 x 20 frames one pixel apart", {50, 41}, {16, 20}, 3, {1, 1}, {0, 0, 0, 0},
         {0, 21, 16, 20}},
        {"region shifts the grid", {128, 64}, {32, 32}, 2, {0, 0}, {10, 20, 0, 0}, {74, 20, 32, 32}},
        {"region counts columns from its own corner", {128, 64}, {32, 32}, 3, {0, 0}, {10, 20, 0, 0},
         {10, 52, 32, 32}},
        {"region width overrides the frame's", {128, 64}, {32, 32}, 1, {0, 0}, {0, 0, 16, 0},
         {32, 0, 16, 32}},
        {"region height overrides the frame's", {128, 64}, {32, 32}, 1, {0, 0}, {0, 0, 0, 8},
         {32, 0, 32, 8}},
        {"rows are not bounded", {128, 64}, {32, 32}, 9, {0, 0}, {0, 0, 0, 0}, {32, 64, 32, 32}},
        {"corner on the right edge holds one column", {128, 64}, {32, 32}, 2, {0, 0}, {128, 0, 0, 0},
         {128, 64, 32, 32}},
        {"texture narrower than a frame holds one column", {10, 10}, {16, 20}, 3, {1, 1}, {0, 0, 0, 0},
         {0, 63, 16, 20}},
        {"missing picture holds one column", {0, 0}, {16, 20}, 2, {1, 1}, {0, 0, 0, 0},
         {0, 42, 16, 20}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A width of 0 selects a path that has no file, which gives the 0 x 0 texture the case
        // asks for.
        const std::string path = c.texture.x == 0
                                     ? "never-written.png"
                                     : writePicture("grid.png", c.texture.x, c.texture.y, red);
        vorn::Image image(path);
        // The cases write grid.png again and again in different sizes, so this makes sure that the
        // image holds the size just written before its clip is judged.
        ASSERT_EQ(image.getTextureSize(), c.texture) << c.what;

        image.setClipByIndex(c.frame, c.index, c.spacing, c.region);

        EXPECT_EQ(image.getClip(), c.clip) << c.what;
    }
}

// The limit is one past the edge: a corner at x = 128 on a texture 128 wide is still accepted in
// the grid cases above, while 129 is refused.
TEST_F(ImageTest, ClipByIndexRefusesARegionOutsideTheTexture) {
    vorn::Image image(writePicture("sheet.png", 128, 64, red));
    // A clip that differs from the whole picture and from any frame asked for below, so that a
    // refused call which changed it would be noticed.
    image.setClip({1, 2, 3, 4});

    // One corner is too far right and the other too far down, so each axis is tested without help
    // from the other.
    for (const Rect<unsigned int> region :
         {Rect<unsigned int>{129, 0, 0, 0}, Rect<unsigned int>{0, 65, 0, 0}}) {
        try {
            image.setClipByIndex({32, 32}, 0, {0, 0}, region);
            ADD_FAILURE() << "region at (" << region.x << ", " << region.y << ") was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "subClip bounds outside texture");
        }
        // The refusal must come before the clip is touched: the caller keeps the clip it had.
        EXPECT_EQ(image.getClip(), (Rect<unsigned int>{1, 2, 3, 4}));
    }
}

// A zero side is an error of the caller, so it throws whether or not the picture could be loaded.
// This differs from a missing picture with a proper frame size, which is tolerated.
TEST_F(ImageTest, ClipByIndexRefusesAFrameWithAZeroSide) {
    struct Case {
        Vector<unsigned int> frame;
        // The size as the exception's message must spell it.
        const char* named;
    };
    const Case cases[] = {{{0, 32}, "(0, 32)"}, {{32, 0}, "(32, 0)"}, {{0, 0}, "(0, 0)"}};
    // The second path has no file, so the same three frames are also tried on an image without a
    // picture.
    for (const std::string& path :
         {writePicture("sheet.png", 128, 64, red), std::string("absent.png")}) {
        for (const Case& c : cases) {
            vorn::Image image(path);
            image.setClip({1, 2, 3, 4});
            try {
                // With a spacing of 1 the step between frames is 1 even where the frame's side is
                // 0. The step therefore does not give the error away, and the frame size itself
                // has to be checked.
                image.setClipByIndex(c.frame, 3, {1, 1}, {0, 0, 0, 0});
                ADD_FAILURE() << "frame " << c.named << " was accepted on " << path;
            } catch (const std::invalid_argument& error) {
                EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos)
                    << "message names the frame size: " << error.what();
            }
            EXPECT_EQ(image.getClip(), (Rect<unsigned int>{1, 2, 3, 4}))
                << c.named << " on " << path;
        }
    }
}

// An animated entity whose sheet is missing: the game goes on, frame after frame.
class MissingSheetWorld : public vorn::World {
public:
    MissingSheetWorld() {
        auto ship = makeEntity<vorn::Entity>(Vector<float>{100.0f, 100.0f});
        // The pointer is kept so that update can change the clip of the same image in each frame,
        // although its load has failed.
        sheet_ = ship->makeGraphic<vorn::Image>("assets/graphics/not-there.png");
    }
    void update() override {
        // With no picture the grid has one column, so the indices 0, 1 and 2 give clips at y = 0,
        // 21 and 42. An exception from here would leave update before the frame is counted.
        sheet_->setClipByIndex({16, 20}, frames, {1, 1}, {0, 0, 0, 0});
        World::update();
        // The third update ends the loop: it removes this world and stops the game, without which
        // run would not return to the test.
        if (++frames == 3) {
            vorn::Game::popWorld();
            vorn::Game::stop();
        }
    }
    // Static, because the test reads the count after the world has been popped.
    static inline std::uint32_t frames = 0;

private:
    vorn::observing_ptr<vorn::Image> sheet_;
};

TEST_F(ImageTest, MissingSpriteSheetNeverStopsTheGame) {
    vorn::Game::makeWorld<MissingSheetWorld>();
    vorn::Game::run();
    EXPECT_EQ(MissingSheetWorld::frames, 3u);
}

// A FIFO where the picture should be is never opened: the open would wait for a writer.
TEST_F(ImageTest, PictureThatIsAFifoIsLeftEmptyAtOnce) {
    const std::string path = testing_support::mediaPath("fifo.png");
    // A file left by an earlier run would make mkfifo fail, since it does not replace an existing
    // path.
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;

    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStderr();
    // Set up before the image, so that it is already in place while the image's constructor looks
    // at the path.
    const testing_support::FifoLatecomer latecomer(path);
    const vorn::Image image(path);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    // The result alone would not show a load that waited and then gave up, so the time is limited
    // too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{0, 0}));
    EXPECT_EQ(errors, "Not loading \"" + path + "\": it is a FIFO, not a regular file\n");
}

// A header that declares 16000 x 16000 pixels: the decoder would allocate a gigabyte for it.
TEST_F(ImageTest, PictureLargerThanTheLimitIsRefusedBeforeItIsDecoded) {
    const std::string path = testing_support::mediaPath("huge.png");
    {
        std::ofstream file(path, std::ios::binary);
        // The length is given because the data contains zero bytes, at the first of which a plain
        // C string would end.
        file.write("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x3E\x80\0\0\x3E\x80\x08\x02\0\0\0", 29);
        // Filler after the header, so the file does not end where the header does.
        file << std::string(1000, '\0');
    }

    ::testing::internal::CaptureStderr();
    vorn::Image image(path);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{0, 0}));
    // Only the text before the first comma is compared; the wording after it is left open.
    EXPECT_EQ(errors.substr(0, errors.find(',')),
              "Not loading \"" + path + "\": its PNG header declares 16000 x 16000 pixels")
        << "one line of ours, and none of the decoder's: " << errors;
    // The first newline being the last character proves that exactly one line was written.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;

    // A picture within the limit at the same path loads on the next try.
    writePicture("huge.png", 5, 3, red);
    // The same object is used again: the refusal must not be remembered, neither by the image nor
    // for the path.
    image.load(path);
    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{5, 3}));
}

TEST_F(ImageTest, MissingPictureIsEmptyAndALaterLoadTriesAgain) {
    const std::string path = testing_support::mediaPath("appears-later.png");
    // Clears away the file that this test itself writes further down, which a previous run may
    // have left.
    std::remove(path.c_str());

    vorn::Image image(path);
    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{0, 0}));
    EXPECT_EQ(image.getSize(), (Vector<float>{0, 0}));
    // Nothing is expected of the screen here; drawing an image without a picture just has to
    // return normally.
    image.draw(vorn::Transform(), vorn::Camera());

    writePicture("appears-later.png", 6, 4, red);
    image.load(path);

    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{6, 4}));
    EXPECT_EQ(image.getClip(), (Rect<unsigned int>{0, 0, 6, 4}))
        << "the retry shows the whole picture";
}

// The second load differs in size and colour, and the clip was narrowed beforehand, so a replaced
// texture, a reset clip or changed pixels would each show.
TEST_F(ImageTest, LoadingAgainAfterASuccessChangesNothing) {
    vorn::Image image(writePicture("first.png", 8, 8, red));
    image.setClip({2, 2, 4, 4});

    image.loadFromFile(writePicture("second.png", 16, 16, blue));

    EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{8, 8}));
    EXPECT_EQ(image.getClip(), (Rect<unsigned int>{2, 2, 4, 4}));
    EXPECT_EQ(image.getPixel({0, 0}), red);
}

TEST_F(ImageTest, DrawsItsClipThroughTheCameraOntoTheWindow) {
    // Left half red, right half blue; the clip shows only the blue half.
    vorn::World world;
    // The camera at (50, 20) is subtracted from this position, so the image's corner lands on the
    // screen at (50, 30).
    auto entity = world.makeEntity<vorn::Entity>(Vector<float>{100.0f, 50.0f});
    auto image = entity->makeGraphic<vorn::Image>(writePicture(
        "halves.png", 4, 2, [](unsigned int x, unsigned int) { return x < 2 ? red : blue; }));
    image->setClip({2, 0, 2, 2});
    world.camera.setPos({50.0f, 20.0f});
    world.update();

    world.draw();
    const sf::Image screen = captureWindow();

    // The 2 x 2 clip covers x 50 to 51 and y 30 to 31. Both ends of its diagonal are blue, and the
    // neighbours to the right, to the left and below must be untouched. Red at any of them would
    // mean that the clip was ignored.
    EXPECT_EQ(screen.getPixel(50, 30), blue);
    EXPECT_EQ(screen.getPixel(51, 31), blue);
    EXPECT_EQ(screen.getPixel(52, 30), black);
    EXPECT_EQ(screen.getPixel(49, 30), black);
    EXPECT_EQ(screen.getPixel(50, 32), black);
}

// Copy construction and assignment both share pixels, so an edit through one image is seen by all
// three until makeUnique separates the one it is called on.
TEST_F(ImageTest, CopiesShareTheirPixelsUntilMadeUnique) {
    vorn::Image original(writePicture("shared.png", 2, 2, red));
    original.setClip({0, 0, 1, 1});
    vorn::Image copy(original);
    vorn::Image assigned;
    assigned = original;

    // The copy is edited rather than the original, to show that sharing works in both directions.
    copy.setPixel({0, 0}, blue);
    EXPECT_EQ(original.getPixel({0, 0}), blue);
    EXPECT_EQ(assigned.getPixel({0, 0}), blue);
    // The shared texture took the change too.
    original.draw(vorn::Transform(), vorn::Camera());
    EXPECT_EQ(captureWindow().getPixel(0, 0), blue);

    copy.makeUnique();
    copy.setPixel({0, 0}, sf::Color::Green);
    EXPECT_EQ(copy.getPixel({0, 0}), sf::Color::Green);
    EXPECT_EQ(original.getPixel({0, 0}), blue);
    EXPECT_EQ(copy.getClip(), (Rect<unsigned int>{0, 0, 1, 1})) << "making unique keeps the clip";

    testing_support::clearWindow();
    original.draw(vorn::Transform(), vorn::Camera());
    // Placed 10 pixels to the right, so that one capture shows both images. The clip of 1 x 1
    // keeps each to a single pixel.
    copy.draw(vorn::Transform({10.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}), vorn::Camera());
    const sf::Image screen = captureWindow();
    EXPECT_EQ(screen.getPixel(0, 0), blue);
    EXPECT_EQ(screen.getPixel(10, 0), sf::Color::Green);
}

TEST_F(ImageTest, ColourOperationsChangeMatchingPixelsOnly) {
    // A chessboard: red where x + y is even, blue elsewhere, so every pixel has neighbours that
    // must be treated differently.
    const auto pattern = [](unsigned int x, unsigned int y) {
        return (x + y) % 2 == 0 ? red : blue;
    };
    vorn::Image image(writePicture("checks.png", 3, 2, pattern));

    // Red becomes yellow, and blue keeps its colour but takes alpha 40. The two calls match
    // different colours, so neither touches the other's pixels.
    image.fillColor(red, sf::Color::Yellow);
    image.setColorAlpha(blue, 40);

    for (unsigned int y = 0; y < 2; ++y) {
        for (unsigned int x = 0; x < 3; ++x) {
            const sf::Color expected =
                pattern(x, y) == red ? sf::Color::Yellow : sf::Color(0, 0, 255, 40);
            EXPECT_EQ(image.getPixel({x, y}), expected) << x << ", " << y;
        }
    }
    image.draw(vorn::Transform(), vorn::Camera());
    // Pixel (0, 0) was red in the file, so yellow on the screen can only come from the edit.
    EXPECT_EQ(captureWindow().getPixel(0, 0), sf::Color::Yellow) << "the texture was updated";
}

TEST_F(ImageTest, PixelOutsideThePictureIsRefused) {
    vorn::Image image(writePicture("tiny.png", 3, 2, red));
    vorn::Image missing("nowhere.png");

    try {
        // Columns run from 0 to 2, so x = 3 is the first one outside. The cast discards the
        // result, as only the exception matters.
        static_cast<void>(image.getPixel({3, 0}));
        ADD_FAILURE() << "pixel (3, 0) of a 3 x 2 picture was read";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(),
                     "getPixel: pixel (3, 0) lies outside the picture of size (3, 2)");
    }
    EXPECT_THROW(image.setPixel({0, 2}, blue), std::out_of_range);
    // A picture of size 0 x 0 has no valid pixel, not even (0, 0).
    EXPECT_THROW(static_cast<void>(missing.getPixel({0, 0})), std::out_of_range);
    // The far corner is the last valid pixel of a 3 x 2 picture, and must not be refused by a
    // bound set one too low.
    EXPECT_EQ(image.getPixel({2, 1}), red);
}

TEST_F(ImageTest, SizeFollowsTheLastDrawnScaleAndRotation) {
    vorn::Image image(writePicture("sized.png", 64, 48, red));

    // Stretches the 64 x 48 picture by 0.5 across and by 2 down.
    image.setSize({32.0f, 96.0f});
    EXPECT_EQ(image.getSize(), (Vector<float>{32, 96}));

    image.draw(vorn::Transform(), vorn::Camera());
    EXPECT_EQ(image.getSize(), (Vector<float>{64, 48})) << "the draw replaced setSize's scale";

    vorn::Camera zoomed;
    zoomed.setScale(2.0f);
    // The camera's scale counts towards the size: 64 x 48 at scale 2 is reported as 128 x 96.
    image.draw(vorn::Transform(), zoomed);
    EXPECT_EQ(image.getSize(), (Vector<float>{128, 96}));

    image.setRotation(90.0f);
    image.draw(vorn::Transform(), vorn::Camera());
    // A quarter turn swaps the sides of the box around the picture. The tolerance allows for
    // rounding in the rotation.
    EXPECT_NEAR(image.getSize().x, 48.0f, 1e-3);
    EXPECT_NEAR(image.getSize().y, 64.0f, 1e-3);
}

// The placement of the last draw is kept only once an image is drawn: copies and moves carry
// it, each copy its own, and an image never drawn reports its clip's size.
TEST_F(ImageTest, CopiesAndMovesCarryTheSizeOfTheLastDraw) {
    const vorn::Image never(writePicture("carried.png", 64, 48, red));
    EXPECT_EQ(vorn::Image(never).getSize(), (Vector<float>{64, 48}));

    vorn::Image drawn(never);
    vorn::Camera zoomed;
    zoomed.setScale(2.0f);
    drawn.draw(vorn::Transform(), zoomed);
    vorn::Image copy(drawn);
    vorn::Image assigned;
    assigned = drawn;
    EXPECT_EQ(copy.getSize(), (Vector<float>{128, 96}));
    EXPECT_EQ(assigned.getSize(), (Vector<float>{128, 96}));

    // Drawing again without zoom changes the placement of this image only; the copies made before
    // must still report the doubled size.
    drawn.draw(vorn::Transform(), vorn::Camera());
    EXPECT_EQ(drawn.getSize(), (Vector<float>{64, 48}));
    EXPECT_EQ(copy.getSize(), (Vector<float>{128, 96})) << "a copy keeps a placement of its own";

    const vorn::Image moved(std::move(copy));
    vorn::Image moveAssigned;
    moveAssigned = std::move(assigned);
    EXPECT_EQ(moved.getSize(), (Vector<float>{128, 96}));
    EXPECT_EQ(moveAssigned.getSize(), (Vector<float>{128, 96}));
    EXPECT_EQ(moveAssigned.getTextureSize(), (Vector<unsigned int>{64, 48}));
}

// An image keeps its picture alone until its first draw, and beside the placement from then on:
// copies of either kind share the picture, which lives as long as any of them, and making a
// drawn image's pixels its own keeps its placement and that its picture loaded.
TEST_F(ImageTest, DrawnAndUndrawnCopiesShareAPictureThatOutlivesEither) {
    const std::string path = writePicture("outlived.png", 3, 3, red);
    // Held by pointer, so that the test can destroy it while the other images still use its
    // picture.
    auto never = std::make_unique<vorn::Image>(path);
    vorn::Image drawn(*never);
    vorn::Camera zoomed;
    zoomed.setScale(2.0f);
    drawn.draw(vorn::Transform(), zoomed);

    // Written through the drawn image and read through the undrawn one, so the sharing has to hold
    // across the two ways of keeping a picture.
    drawn.setPixel({0, 0}, blue);
    EXPECT_EQ(never->getPixel({0, 0}), blue);
    vorn::Image copyOfNever(*never);
    never.reset();
    EXPECT_EQ(drawn.getPixel({0, 0}), blue) << "the picture outlives the image it came with";
    EXPECT_EQ(copyOfNever.getPixel({1, 1}), red);

    drawn.makeUnique();
    drawn.setPixel({1, 1}, sf::Color::Green);
    EXPECT_EQ(copyOfNever.getPixel({1, 1}), red);
    // The 3 x 3 picture was last drawn at scale 2, hence 6 x 6.
    EXPECT_EQ(drawn.getSize(), (Vector<float>{6, 6})) << "the placement stays";
    drawn.load(writePicture("ignored.png", 5, 5, blue));
    EXPECT_EQ(drawn.getTextureSize(), (Vector<unsigned int>{3, 3}))
        << "a picture made unique is still a loaded one";
    EXPECT_EQ(drawn.getPixel({1, 1}), sf::Color::Green);
}

// The bytes of a file, as a program that holds an encoded picture in memory has them.
std::string bytesOf(const std::string& path) {
    // Binary mode keeps the bytes exactly as stored; a text mode may translate line ends and so
    // damage a picture.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One picture from each source: a file, its bytes, its decoded pixels and a texture made from
// them. Each gives the same picture, clipped whole, and draws the same pixels.
TEST_F(ImageTest, PicturesFromMemoryAreThePicturesOfTheirFiles) {
    // Red grows with x and green with y, so no two pixels are alike and a shifted or mirrored
    // picture would be noticed. The highest values, 20 * 6 and 30 * 4, are both 120 and fit into 8
    // bits.
    const auto colour = [](unsigned x, unsigned y) {
        return sf::Color(static_cast<sf::Uint8>(20 * x), static_cast<sf::Uint8>(30 * y), 200);
    };
    const std::string path = writePicture("memory-source.png", 7, 5, colour);
    const std::string bytes = bytesOf(path);
    sf::Image pixels;
    // Decoded by SFML directly, so these pixels do not depend on the loading code under test.
    ASSERT_TRUE(pixels.loadFromFile(path));
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(pixels));

    const vorn::Image fromFile(path);
    testing_support::clearWindow();
    // Drawing changes an image, as it records the placement, so a temporary copy is drawn in place
    // of the constant one.
    vorn::Image(fromFile).draw(vorn::Transform({10.0f, 20.0f}, 0.0f, {}, {1.0f, 1.0f}),
                               vorn::Camera());
    const sf::Image expected = captureWindow();

    struct Source {
        const char* name;
        // Makes the image only when its turn comes in the loop, so that a failure is reported
        // under the name of its source. The functions refer to the local bytes, pixels and
        // texture, which must outlive them.
        std::function<vorn::Image()> make;
    };
    const std::vector<Source> sources = {
        {"bytes",
         [&] {
             vorn::Image image;
             EXPECT_TRUE(image.loadFromMemory(bytes.data(), bytes.size()));
             return image;
         }},
        {"pixels", [&] { return vorn::Image(pixels); }},
        {"texture", [&] { return vorn::Image(texture); }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        vorn::Image image = source.make();
        EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{7, 5}));
        EXPECT_EQ(image.getClip(), (Rect<unsigned int>{0, 0, 7, 5}));
        EXPECT_EQ(image.getPixel({6, 4}), colour(6, 4));
        testing_support::clearWindow();
        image.draw(vorn::Transform({10.0f, 20.0f}, 0.0f, {}, {1.0f, 1.0f}), vorn::Camera());
        EXPECT_EQ(testing_support::differingPixels(captureWindow(), expected), 0);
        // A loaded image keeps its picture, as it does after a load from a file.
        sf::Image other;
        other.create(3, 3, red);
        // The refusal is reported by the return value, and the size below shows that the 3 x 3
        // picture was not taken.
        EXPECT_FALSE(image.loadFromImage(other));
        EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{7, 5}));
    }
    // The texture was copied: a change to it afterwards does not reach the image.
    vorn::Image fromTexture(texture);
    sf::Image blank;
    // Same size as the texture, so that the update overwrites all of it.
    blank.create(7, 5, black);
    texture.update(blank);
    EXPECT_EQ(fromTexture.getPixel({6, 4}), colour(6, 4));
}

TEST_F(ImageTest, BytesThatFailTheHeaderCheckAreRefusedBeforeTheyAreDecoded) {
    struct Refused {
        const char* name;
        std::string bytes;
        // The reason expected right after the byte count in the message; more text may follow it.
        const char* why;
    };
    const std::vector<Refused> cases = {
        {"a PNG header declaring 16000 x 16000 pixels",
         std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x3E\x80\0\0\x3E\x80\x08\x02\0\0\0", 29) +
             std::string(1000, '\0'),
         "its PNG header declares 16000 x 16000 pixels"},
        {"a PNG header cut short", std::string("\x89PNG\r\n\x1A\n\0\0", 10),
         "its PNG header is cut short or damaged"},
        {"no picture at all", "just some text, nothing like a picture",
         "it is not a picture in a format the engine reads"},
        {"nothing", "", "it is not a picture in a format the engine reads"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.name);
        vorn::Image image;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(image.loadFromMemory(refused.bytes.data(), refused.bytes.size()));
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{0, 0}));
        // A reverse search from position 0 can match only at the very start, so a result of 0
        // means that the output begins with this text.
        EXPECT_EQ(errors.rfind("Not loading a picture of " + std::to_string(refused.bytes.size()) +
                                   " bytes from memory: " + refused.why,
                               0),
                  0U)
            << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1)
            << "one line, none of the decoder's: " << errors;

        // Bytes that pass load on the next try.
        const std::string good = bytesOf(writePicture("memory-retry.png", 5, 3, red));
        // Loaded into the image that has just refused the bad bytes, so the failure must leave it
        // ready for another try.
        EXPECT_TRUE(image.loadFromMemory(good.data(), good.size()));
        EXPECT_EQ(image.getTextureSize(), (Vector<unsigned int>{5, 3}));
    }
    vorn::Image image;
    // A null pointer with a length other than 0 is a caller's mistake and throws, whereas unusable
    // bytes, even none at all, only give false and a line of output.
    EXPECT_THROW(image.loadFromMemory(nullptr, 10), std::invalid_argument);
    ::testing::internal::CaptureStderr();
    // An empty texture counts as a failed load and not as a mistake: the call returns false and
    // writes exactly one line.
    EXPECT_FALSE(image.loadFromTexture(sf::Texture()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Not loading a picture from an empty texture\n");
}

} // namespace
