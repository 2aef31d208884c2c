/*
 * Checks the rule for absent instrument files by running small test bodies under different values
 * of CI and inspecting what they report. The results are intercepted, so an expected failure or
 * skip does not become the outcome of the test that provokes it. RV_REQUIRE_TESTDATA and
 * testdata_file_present are both held to the same table of cases.
 */
#include "tests/support/testdata.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/platform.h"

namespace rv {
namespace {

using ::testing::TestPartResult;

// A test body that needs an instrument file; `went_on` says whether it ran past the check.
void needs_testdata(bool present, bool& went_on) {
    // The macro's skip or failure returns from the enclosing function, which is this helper and
    // not the calling test, so the caller can go on to look at went_on.
    RV_REQUIRE_TESTDATA(present, "no example.sor beside the repository");
    went_on = true;
}

// What a test body reports, kept from the test that runs it.
template <class Body>
std::vector<TestPartResult> reported(Body body) {
    ::testing::TestPartResultArray results;
    {
        // Interception lasts as long as this object; the inner block ends it before the results
        // are copied out.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    std::vector<TestPartResult> parts;
    for (int i = 0; i < results.size(); ++i) parts.push_back(results.GetTestPartResult(i));
    return parts;
}

struct CiCase {
    std::optional<std::string> ci;
    bool required;
};
// Only CI=true asks for the files; any other value, or none, lets a test skip.
const CiCase CI_CASES[] = {{std::nullopt, false}, {"", false}, {"false", false}, {"1", false}, {"TRUE", false},
                           {"true", true}};

TEST(TestdataRule, AMissingFileSkipsAndUnderCiFails) {
    for (const CiCase& c : CI_CASES) {
        SCOPED_TRACE(c.ci.value_or("(not set)"));
        // Must stay alive through the calls below, because testdata_required reads the variable
        // afresh each time.
        const test::ScopedEnv ci("CI", c.ci);
        EXPECT_EQ(test::testdata_required(), c.required);
        bool went_on = false;
        const auto results = reported([&] { needs_testdata(false, went_on); });
        EXPECT_FALSE(went_on);
        ASSERT_EQ(results.size(), 1u);
        const TestPartResult& r = results[0];
        EXPECT_EQ(r.type(), c.required ? TestPartResult::kFatalFailure : TestPartResult::kSkip);
        const std::string message = r.message();
        EXPECT_NE(message.find("no example.sor beside the repository"), std::string::npos) << message;
        // The note is added only to the failure, so a skip must not carry it. The text is
        // searched, not compared whole, since the active SCOPED_TRACE is appended to the message.
        EXPECT_EQ(message.find("CI=true") != std::string::npos, c.required) << message;
    }
}

TEST(TestdataRule, PresentFilesLetTheTestGoOn) {
    for (const CiCase& c : CI_CASES) {
        SCOPED_TRACE(c.ci.value_or("(not set)"));
        const test::ScopedEnv ci("CI", c.ci);
        bool went_on = false;
        // A check that passes leaves no result at all, not even a success.
        EXPECT_EQ(reported([&] { needs_testdata(true, went_on); }).size(), 0u);
        EXPECT_TRUE(went_on);
    }
}

TEST(TestdataRule, AListedFileThatIsMissingFailsOnlyUnderCi) {
    const auto dir = test::temp_dir("testdata-rule");
    const auto missing = dir / "gone.sor";
    for (const CiCase& c : CI_CASES) {
        SCOPED_TRACE(c.ci.value_or("(not set)"));
        const test::ScopedEnv ci("CI", c.ci);
        // Starts as true so that the false expected below can only come from the call.
        bool present = true;
        const auto results = reported([&] { present = test::testdata_file_present(missing); });
        EXPECT_FALSE(present);
        // Without CI=true the function reports nothing, not even a skip; it just returns false.
        ASSERT_EQ(results.size(), c.required ? 1u : 0u);
        if (c.required) {
            // Non-fatal, unlike the macro's failure, as the function has to carry on and return
            // its answer.
            EXPECT_EQ(results[0].type(), TestPartResult::kNonFatalFailure);
            EXPECT_NE(std::string(results[0].message()).find("gone.sor is missing"), std::string::npos);
        }
        // A folder's own file is there whatever CI says.
        EXPECT_TRUE(test::testdata_file_present(dir));
    }
}

}  // namespace
}  // namespace rv
