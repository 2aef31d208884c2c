#pragma once
// The requests to stop that reach the program as signals: on Linux SIGTERM
// (kill, a service manager), SIGHUP (the terminal it runs in closed) and SIGINT
// (Ctrl+C there). While a StopSignals lives each of them only counts; the
// window loop takes them between frames and hands them to the app as the
// system's close request, so that unsaved edits are asked about first.
// A signal ignored when the StopSignals was made (started with nohup, or in the
// background by a shell) stays ignored.
//
// Windows sends a window program none of these: it has no console whose
// Ctrl+C could reach it, and the end of the session and taskkill come as
// window messages (src/platform/window_system.h). There nothing is caught and
// take() is always false.
#include <functional>
#include <memory>

namespace rv {

class StopSignals {
public:
    // Catches the signals. `wake` is called on a thread of its own after each
    // one arrives, to end the loop's wait for events (glfwPostEmptyEvent); it
    // must be safe to call from another thread. One StopSignals at a time.
    explicit StopSignals(std::function<void()> wake);
    // Puts back what the signals did before, once `wake` can no longer be called.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a stop signal arrived since the last call (or since this was made).
    bool take();

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace rv
