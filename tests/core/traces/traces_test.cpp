/*
 * Checks that renumbering after a removal makes each list index equal its position again, and that
 * an empty list stays empty.
 */
#include <gtest/gtest.h>

#include "core/traces/traces.h"

namespace rv {
namespace {

TEST(RenumberTraces, ListIndexFollowsPositionAfterARemoval) {
    std::vector<Trace> traces(4);
    for (std::size_t i = 0; i < traces.size(); ++i) {
        traces[i].list_index = i;
        traces[i].header.fiber_id = std::to_string(i);
    }
    traces.erase(traces.begin() + 1);
    renumber_traces(traces);
    ASSERT_EQ(traces.size(), 3u);
    for (std::size_t i = 0; i < traces.size(); ++i) EXPECT_EQ(traces[i].list_index, i);
    // The id set before the removal shows that the third trace moved up to position 1.
    EXPECT_EQ(traces[1].header.fiber_id, "2");
    std::vector<Trace> none;
    renumber_traces(none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace rv
