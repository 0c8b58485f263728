/*
 * Draws the player's ship, the enemy ship and a bullet from rows of letters. Each ship starts as a
 * left half that is mirrored into a full hull; frame variants come from laying further letter rows
 * over that hull, and only then does sheet turn letters into colours and set the frames side by
 * side. A letter has meaning only with the palette passed along with it: 'r' is an opaque red for
 * the player but a faint trail colour for the bullet.
 */
#include "Pictures.hpp"
#include "PixelArt.hpp"

#include <vector>

namespace assetgen {

namespace {

// clang-format off
const Palette playerPalette = {
    {'o', {18, 24, 38}},    {'d', {22, 96, 88}},    {'m', {38, 158, 128}}, {'l', {112, 218, 170}},
    {'h', {206, 255, 226}}, {'c', {64, 132, 230}},  {'w', {214, 236, 255}}, {'k', {58, 62, 80}},
    {'g', {134, 142, 158}}, {'y', {246, 196, 72}},  {'r', {255, 70, 60}},   {'n', {90, 255, 120}},
    {'W', {255, 255, 232}}, {'Y', {255, 222, 92}},  {'O', {255, 140, 40}},  {'R', {214, 58, 30, 200}},
};

// Letters shared with playerPalette, such as 'o' and 'm', have other colours here. 'V' has an
// alpha of 210, so the fringe of the flame is slightly see-through.
const Palette enemyPalette = {
    {'o', {32, 10, 24}},    {'d', {102, 20, 50}},   {'m', {178, 40, 66}},  {'l', {238, 98, 102}},
    {'p', {92, 44, 140}},   {'q', {150, 84, 200}},  {'e', {255, 232, 90}}, {'f', {170, 120, 40}},
    {'k', {56, 50, 66}},    {'g', {128, 120, 140}},
    {'C', {220, 250, 255}}, {'B', {90, 170, 255}},  {'V', {140, 80, 255, 210}},
};

// Left halves, nose up; rows 16–19 stay free for the engine flame.
const Rows playerHalf = {
    "........",
    "..y.....",
    "...g....",
    "....g.oo",
    ".....oyy",
    "....okcw",
    "....okcc",
    "...odkkk",
    "..odmlhk",
    ".odmllmk",
    "godmlmmk",
    "kodmlmmk",
    "godmmmmk",
    ".oddmmdk",
    "..oddddk",
    "...ookgg",
    "........",
    "........",
    "........",
    "........",
};

const Rows enemyHalf = {
    "..o.....",
    ".olo....",
    ".omo....",
    ".omlo...",
    "..omloo.",
    "...odmmo",
    "...odeem",
    "..oddmmm",
    ".opdmllm",
    "oqpdmllo",
    "oqpdmlmo",
    "oqpdmmmo",
    "oqpddmmo",
    ".oppddmo",
    "..oopddo",
    "....okgk",
    "........",
    "........",
    "........",
    "........",
};
// clang-format on

Canvas sheet(const std::vector<Rows>& frames, const Palette& palette) {
    // The gap stands between frames but not after the last, hence the subtraction. Frame i starts
    // at i * (frameWidth + frameGap), so a list longer than sheetFrames would run past the right
    // edge.
    Canvas canvas(sheetFrames * (frameWidth + frameGap) - frameGap, frameHeight);
    for (std::size_t i = 0; i < frames.size(); ++i)
        canvas.paste(paintRows(frames[i], palette), static_cast<int>(i) * (frameWidth + frameGap),
                     0);
    return canvas;
}

} // namespace

Canvas playerSheet() {
    const Rows ship = mirrored(playerHalf);
    // Navigation lights on the widest part of the shell: left red, right green.
    const Rows leftLight = {".r.............."};
    const Rows rightLight = {"..............n."};
    const Rows bothLights = {".r............n."};
    // The flame grows from a spark to a full burn; frame 7 flickers against frame 6.
    const Rows ignition = {".......YY.......", "................", "................",
                           "................"};
    const Rows catching = {"......OWWO......", ".......YY.......", ".......RR.......",
                           "................"};
    const Rows burning = {".....OYWWYO.....", "......YWWY......", "......OYYO......",
                          ".......RR......."};
    // Flame rows are written at full width rather than mirrored, which lets the tip be lopsided:
    // its two embers sit in columns 7 and 9.
    const Rows flicker = {"......YWWY......", ".....OYWWYO.....", "......OYOO......",
                          ".......R.R......"};

    // List order is frame number: 0 plain, 1 to 3 the lights, 4 to 7 the flame. Each overlay
    // starts from the bare ship, so the flame frames carry no lights. Four flame rows from row 16
    // end exactly at row 19, the last one.
    return sheet({ship, overlaid(ship, leftLight, 9), overlaid(ship, rightLight, 9),
                  overlaid(ship, bothLights, 9), overlaid(ship, ignition, 16),
                  overlaid(ship, catching, 16), overlaid(ship, burning, 16),
                  overlaid(ship, flicker, 16)},
                 playerPalette);
}

Canvas enemySheet() {
    const Rows ship = mirrored(enemyHalf);
    // The eyes pulse between bright and dim; the ship rests with bright eyes.
    const Rows dimEyes = {".....ff..ff....."};
    const Rows shortFlame = {"......BCCB......", ".......VV.......", "................",
                             "................"};
    const Rows longFlame = {"......BCCB......", "......VBBV......", ".......VV.......",
                            "........V......."};

    // Row 6 of enemyHalf has its 'e' pixels in columns 5 and 6, mirrored to 9 and 10, just where
    // dimEyes puts 'f'. If the eyes move in the hull, both this row number and those columns must
    // follow.
    const Rows dim = overlaid(ship, dimEyes, 6);
    // Frames 0 to 5 hold each eye state for two frames: bright, dim, bright. Frames 6 and 7 add
    // the short and the long flame.
    return sheet({ship, ship, dim, dim, ship, ship, overlaid(ship, shortFlame, 16),
                  overlaid(ship, longFlame, 16)},
                 enemyPalette);
}

Canvas bullet() {
    const Palette palette = {{'W', {255, 255, 236}},
                             {'Y', {255, 228, 110}},
                             {'O', {255, 150, 50, 220}},
                             {'R', {230, 70, 40, 150}},
                             {'r', {200, 50, 30, 80}}};
    // Nose first, three pixels wide and eight tall. Alpha drops from 220 through 150 to 80 down
    // the lower rows, so the trail fades out.
    return paintRows({".W.", "WWW", "YWY", ".Y.", ".O.", ".O.", ".R.", ".r."}, palette);
}

} // namespace assetgen
