// Windows sends a window program no stop signals: nothing is caught, and no
// request ever comes from them.
#include "src/platform/stop_signals.h"

#include <atomic>

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(StopSignalsTest, NothingIsCaughtAndNoRequestComes) {
    std::atomic<int> woken{0};
    {
        StopSignals signals([&woken] { ++woken; });
        EXPECT_FALSE(signals.take());
        EXPECT_FALSE(signals.take());
    }
    EXPECT_EQ(woken.load(), 0);
}

}  // namespace
}  // namespace rv
