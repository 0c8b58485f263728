#pragma once

// Where a frame of a sprite sheet lies: the frames are equal rectangles laid out row by row,
// with a fixed spacing between them, inside one region of the picture.

#include <Vorn/System/Rect.hpp>
#include <Vorn/System/Vector.hpp>

#include <cstdint>

namespace vorn::detail {

// The clip of frame `index` of a grid of frames of `frameSize`, `spacing` apart, laid out row by
// row inside `region` of a picture of `pictureSize` (a width or height of 0 in `region` keeps
// the frame's own). A frame with a side of 0, or a region whose corner lies outside the
// picture, throws std::invalid_argument. Room narrower than one frame is one column.
Rect<unsigned> sheetFrame(Vector<unsigned> pictureSize, Vector<unsigned> frameSize,
                          std::uint32_t index, Vector<unsigned> spacing, Rect<unsigned> region);

} // namespace vorn::detail
