# The engine's API: the headers a game written on vorn includes, installed and documented. The
# others under Vorn/Vorn (the broad phase, the list check, the display, audio-device and stop
# signal checks, the loadable-file test and the guarded error stream) are its machinery: they
# are not installed, and no header here includes one of them.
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
