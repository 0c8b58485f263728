#pragma once

#include <Vorn/System/Transformable.hpp>

namespace vorn {

/// The view through which a world is drawn: its position, rotation, origin and scale move,
/// turn and zoom everything drawn through it. Screen-fixed displays use a default camera of
/// their own, which maps world coordinates straight onto window coordinates.
class Camera : public Transformable {
public:
    /// The origin is the centre of the game window as it is now (the top-left corner if no
    /// window exists yet), so turning and zooming pivot about the middle of the screen.
    Camera();
};

} // namespace vorn
