# The engine's API: the headers a game written on vorn includes, installed and documented, which
# lie beside the engine's sources under Vorn/Vorn. Its machinery's headers (the broad phase, the
# checks of pictures, sounds and files, the display, audio-device and stop signal checks, the
# guarded error stream) lie apart under Vorn/Private/Vorn: they are not installed, only the
# engine and its own tests, benchmarks and fuzz targets see them (vorn_internals), and no
# header here includes one of them.
set(VORN_PUBLIC_HEADERS
    Audio/Music.hpp
    Audio/SoundEffect.hpp
    Audio/SoundPlayer.hpp
    Graphics/CircleShape.hpp
    Graphics/FrameList.hpp
    Graphics/Graphic.hpp
    Graphics/GraphicList.hpp
    Graphics/Image.hpp
    Graphics/RectangleShape.hpp
    Graphics/Shape.hpp
    Graphics/SpriteBatch.hpp
    Graphics/Text.hpp
    System/Camera.hpp
    System/Controller.hpp
    System/Entity.hpp
    System/EventHandler.hpp
    System/Game.hpp
    System/Keyboard.hpp
    System/Mouse.hpp
    System/ProxyId.hpp
    System/Rect.hpp
    System/Transform.hpp
    System/Transformable.hpp
    System/Vector.hpp
    System/Window.hpp
    System/World.hpp
    Utility/Clock.hpp
    Utility/Logger.hpp
    Utility/Resources.hpp
    Utility/Timer.hpp
    Utility/observing_ptr.hpp)
