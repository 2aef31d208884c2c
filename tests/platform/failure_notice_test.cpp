// On Linux a start-up failure stays on standard error: no box to show.
#include "src/platform/failure_notice.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(StartupFailure, StaysOnStandardErrorOnLinux) {
    EXPECT_FALSE(startup_failure_shown_in_box());
    show_startup_failure("Error: cannot start the window system");  // returns at once: nothing to close
}

}  // namespace
}  // namespace rv
