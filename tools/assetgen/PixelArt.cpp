/*
 * Prepares sprites as rows of letters and turns them into a canvas. mirrored completes left halves
 * and overlaid stamps details onto rows, so both belong before paintRows, which looks up each
 * letter's colour. Bad shapes and unknown letters throw instead of giving a damaged picture.
 */
#include "PixelArt.hpp"

#include <stdexcept>

namespace assetgen {

Canvas paintRows(const Rows& rows, const Palette& palette) {
    if (rows.empty() || rows.front().empty())
        throw std::invalid_argument("paintRows needs at least one non-empty row");
    const std::size_t width = rows.front().size();
    Canvas canvas(static_cast<unsigned>(width), static_cast<unsigned>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != width)
            throw std::invalid_argument("paintRows: row " + std::to_string(y) + " is " +
                                        std::to_string(rows[y].size()) + " wide, expected " +
                                        std::to_string(width));
        for (std::size_t x = 0; x < width; ++x) {
            const char letter = rows[y][x];
            // Skipped before the lookup, so a palette needs no entry for '.'.
            if (letter == '.')
                continue;
            const auto found = palette.find(letter);
            if (found == palette.end())
                throw std::invalid_argument(std::string("paintRows: no colour for letter '") +
                                            letter + "'");
            canvas.set(static_cast<int>(x), static_cast<int>(y), found->second);
        }
    }
    return canvas;
}

Rows mirrored(const Rows& leftHalves) {
    Rows rows;
    rows.reserve(leftHalves.size());
    // "ab" becomes "abba": the inner column is doubled, so the width is always even.
    for (const std::string& half : leftHalves)
        rows.push_back(half + std::string(half.rbegin(), half.rend()));
    return rows;
}

Rows overlaid(Rows rows, const Rows& patch, int top) {
    for (std::size_t y = 0; y < patch.size(); ++y) {
        // A negative top wraps to a huge number here and is caught by the check below.
        const std::size_t target = static_cast<std::size_t>(top) + y;
        if (target >= rows.size())
            throw std::invalid_argument("overlaid: patch row " + std::to_string(target) +
                                        " is below the sprite");
        // Patch letters beyond the row's right end are dropped silently, whereas rows below the
        // sprite throw.
        for (std::size_t x = 0; x < patch[y].size() && x < rows[target].size(); ++x)
            if (patch[y][x] != '.')
                rows[target][x] = patch[y][x];
    }
    return rows;
}

} // namespace assetgen
