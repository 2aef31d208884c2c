// On Windows a start-up failure also shows in a message box (the box itself
// waits for a person, so only the decision is tested).
#include "src/platform/failure_notice.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(StartupFailure, ShowsInAMessageBoxOnWindows) { EXPECT_TRUE(startup_failure_shown_in_box()); }

}  // namespace
}  // namespace rv
