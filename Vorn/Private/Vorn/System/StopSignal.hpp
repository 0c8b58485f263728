// SIGTERM, SIGINT and SIGHUP (a service stop, Ctrl+C, a logout or a closed terminal) ask the
// game to end as the window's close button does. The handler only records which signal came;
// the game loop asks once a frame and ends after that frame, so the worlds, the window and the
// log all close as usual.
#pragma once

#include <string>

namespace vorn {

class StopSignal {
public:
    StopSignal() = delete;

    // Catches each of the three signals once: a second one of the same kind ends the program
    // the usual way, so a game that no longer runs its frames can still be stopped. A signal
    // that the program was started with ignored (nohup, a shell's background job) stays so.
    static void install();
    // The number of the signal caught since the last call, or 0; the call forgets it.
    static int take();
    // "SIGTERM", "SIGINT" or "SIGHUP"; any other number as digits.
    static std::string name(int signal);
};

} // namespace vorn
