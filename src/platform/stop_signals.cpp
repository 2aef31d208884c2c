#include "src/platform/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>

namespace rv {

namespace {

constexpr std::array<int, 3> STOP_SIGNALS = {SIGTERM, SIGHUP, SIGINT};

// All the handler touches: a counter and one write to a pipe, both safe in a
// signal handler.
std::atomic<unsigned> g_arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// The pipe lives as long as the process: a handler running late on another
// thread must never write into a descriptor closed and given to a file since.
struct WakePipe {
    int read_end = -1;
    int write_end = -1;
    WakePipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        // The handler must never block on a full pipe.
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        read_end = ends[0];
        write_end = ends[1];
    }
};

WakePipe& wake_pipe() {
    static WakePipe pipe;
    return pipe;
}
std::atomic<int> g_wake_fd{-1};

constexpr char SIGNAL_BYTE = 1;
constexpr char QUIT_BYTE = 0;

extern "C" void on_stop_signal(int) {
    const int saved = errno;
    g_arrived.fetch_add(1, std::memory_order_relaxed);
    if (const int fd = g_wake_fd.load(std::memory_order_relaxed); fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, &SIGNAL_BYTE, 1);
    }
    errno = saved;
}

}  // namespace

struct StopSignals::Watch {
    std::array<struct sigaction, STOP_SIGNALS.size()> previous{};
    std::array<bool, STOP_SIGNALS.size()> caught{};
    std::thread waker;
    unsigned seen = 0;
};

StopSignals::StopSignals(std::function<void()> wake) : watch_(std::make_unique<Watch>()) {
    const WakePipe& pipe = wake_pipe();
    watch_->seen = g_arrived.load();
    if (pipe.read_end >= 0) {
        // Bytes left from an earlier watch wake nobody now.
        char stale = 0;
        const int flags = ::fcntl(pipe.read_end, F_GETFL);
        ::fcntl(pipe.read_end, F_SETFL, flags | O_NONBLOCK);
        while (::read(pipe.read_end, &stale, 1) > 0) {
        }
        ::fcntl(pipe.read_end, F_SETFL, flags);
        watch_->waker = std::thread([fd = pipe.read_end, wake = std::move(wake)] {
            for (;;) {
                char byte = QUIT_BYTE;
                const ssize_t n = ::read(fd, &byte, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0 || byte == QUIT_BYTE) return;
                if (wake) wake();
            }
        });
        g_wake_fd.store(pipe.write_end);
    }
    for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        struct sigaction& before = watch_->previous[i];
        if (::sigaction(STOP_SIGNALS[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = on_stop_signal;
        sigemptyset(&handler.sa_mask);
        // A read or write the signal lands in goes on: a save must not fail of it.
        handler.sa_flags = SA_RESTART;
        watch_->caught[i] = ::sigaction(STOP_SIGNALS[i], &handler, nullptr) == 0;
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        if (watch_->caught[i]) ::sigaction(STOP_SIGNALS[i], &watch_->previous[i], nullptr);
    }
    g_wake_fd.store(-1);
    if (watch_->waker.joinable()) {
        const int fd = wake_pipe().write_end;
        // A full pipe is being read: the byte goes in once there is room.
        while (::write(fd, &QUIT_BYTE, 1) < 0 && (errno == EINTR || errno == EAGAIN)) std::this_thread::yield();
        watch_->waker.join();
    }
}

bool StopSignals::take() {
    const unsigned now = g_arrived.load();
    return std::exchange(watch_->seen, now) != now;
}

}  // namespace rv
