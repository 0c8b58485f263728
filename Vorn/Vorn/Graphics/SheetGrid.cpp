#include <Vorn/Graphics/SheetGrid.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorn::detail {

Rect<unsigned> sheetFrame(Vector<unsigned> pictureSize, Vector<unsigned> frameSize,
                          std::uint32_t index, Vector<unsigned> spacing, Rect<unsigned> region) {
    if (frameSize.x == 0 || frameSize.y == 0) {
        throw std::invalid_argument("setClipByIndex: frame size (" + std::to_string(frameSize.x) +
                                    ", " + std::to_string(frameSize.y) +
                                    ") must be at least one pixel each way");
    }
    if (region.x > pictureSize.x || region.y > pictureSize.y) {
        throw std::invalid_argument("subClip bounds outside texture");
    }

    const std::uint32_t room = pictureSize.x - region.x;
    const std::uint32_t cellWidth = frameSize.x + spacing.x;
    const std::uint32_t cellHeight = frameSize.y + spacing.y;
    const std::uint32_t remainder = room % cellWidth;
    // The last frame needs no spacing after it. A region narrower than one frame (the 0 x 0
    // texture of a picture that failed to load, say) still holds one column, so a missing
    // sprite sheet shows nothing instead of stopping the game.
    const std::uint32_t columns =
        std::max<std::uint32_t>(1, (room - remainder) / cellWidth + remainder / frameSize.x);

    const std::uint32_t column = index % columns;
    const std::uint32_t row = index / columns;
    return {region.x + cellWidth * column, region.y + cellHeight * row,
            region.w != 0 ? region.w : frameSize.x, region.h != 0 ? region.h : frameSize.y};
}

} // namespace vorn::detail
