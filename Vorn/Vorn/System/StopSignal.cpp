#include <Vorn/System/StopSignal.hpp>

#include <array>
#include <atomic>
#include <csignal>
#include <utility>

#include <signal.h>

namespace vorn {

namespace {

constexpr std::array<std::pair<int, const char*>, 3> stopSignals{
    {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}};

// Written by the handler, which may run on any thread: a lock-free atomic is safe there.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void record(int signal) { caught.store(signal); }

} // namespace

void StopSignal::install() {
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep the audio and window threads' reads and writes whole.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const auto& [signal, name] : stopSignals) {
        struct sigaction inherited {};
        sigaction(signal, nullptr, &inherited);
        if (inherited.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

int StopSignal::take() { return caught.exchange(0); }

std::string StopSignal::name(int signal) {
    for (const auto& [number, name] : stopSignals) {
        if (number == signal) {
            return name;
        }
    }
    return std::to_string(signal);
}

} // namespace vorn
