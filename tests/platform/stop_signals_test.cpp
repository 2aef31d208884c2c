// The stop signals while a StopSignals lives: each is counted, wakes the loop
// and leaves the process running; what the signals did before comes back
// afterwards; one ignored before stays ignored.
#include "src/platform/stop_signals.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

namespace rv {
namespace {

using namespace std::chrono_literals;

// Waits up to five seconds for the condition.
template <class Condition>
bool soon(Condition&& condition) {
    for (int k = 0; k < 500; ++k) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

struct SignalCase {
    int number;
    const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class StopSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopSignalTest, IsCountedWakesTheLoopAndLeavesTheProcessRunning) {
    std::atomic<int> woken{0};
    StopSignals signals([&woken] { ++woken; });
    EXPECT_FALSE(signals.take());
    ASSERT_EQ(::kill(::getpid(), GetParam().number), 0);
    ASSERT_TRUE(soon([&] { return woken.load() > 0; })) << "the loop was not woken";
    EXPECT_TRUE(signals.take());
    EXPECT_FALSE(signals.take());  // taken once
    // Two before the next look count as one request.
    ::kill(::getpid(), GetParam().number);
    ::kill(::getpid(), GetParam().number);
    ASSERT_TRUE(soon([&] { return woken.load() >= 2; }));
    EXPECT_TRUE(signals.take());
    EXPECT_FALSE(signals.take());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGHUP, "SIGHUP"},
                                           SignalCase{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::atomic<int> g_own_handler_calls{0};
extern "C" void own_handler(int) { ++g_own_handler_calls; }

// Sets what the signal does; gives what it did.
struct sigaction set_disposition(int number, void (*handler)(int)) {
    struct sigaction next {};
    next.sa_handler = handler;
    sigemptyset(&next.sa_mask);
    struct sigaction saved {};
    EXPECT_EQ(::sigaction(number, &next, &saved), 0);
    return saved;
}

TEST(StopSignalsTest, WhatTheSignalsDidBeforeComesBack) {
    const struct sigaction saved = set_disposition(SIGTERM, own_handler);
    {
        StopSignals signals([] {});
        ::kill(::getpid(), SIGTERM);
        ASSERT_TRUE(soon([&] { return signals.take(); }));
        EXPECT_EQ(g_own_handler_calls.load(), 0);
    }
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(soon([] { return g_own_handler_calls.load() == 1; }));
    ::sigaction(SIGTERM, &saved, nullptr);
}

// Started with nohup (SIGHUP ignored), the program outlives its terminal, as
// the user asked.
TEST(StopSignalsTest, ASignalIgnoredBeforeStaysIgnored) {
    const struct sigaction saved = set_disposition(SIGHUP, SIG_IGN);
    std::atomic<int> woken{0};
    {
        StopSignals signals([&woken] { ++woken; });
        ::kill(::getpid(), SIGHUP);
        std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(signals.take());
        EXPECT_EQ(woken.load(), 0);
    }
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &saved, nullptr);
}

// Another process sends SIGTERM, as kill does: the process is not ended by it
// and sees the request.
TEST(StopSignalsTest, SigtermFromAnotherProcessIsARequestNotTheEnd) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        int code = 3;  // no request seen in time
        {
            StopSignals signals([] {});
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
            for (int k = 0; k < 1000; ++k) {
                if (signals.take()) {
                    code = 0;
                    break;
                }
                ::usleep(10000);
            }
        }
        ::_exit(code);
    }
    ::close(ready[1]);
    pollfd fd{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 10000), 1) << "the child never caught the signals";
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace rv
