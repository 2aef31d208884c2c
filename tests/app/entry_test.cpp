// Program entry: "--version" or the window, startup paths, window options,
// runner failures. The version text itself is in version_text_test.cpp.
#include "src/app/entry.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/fake_env.h"

namespace rv {
namespace {

// A runner double: records what it was asked to start and answers with `result`.
struct FakeRunner {
    int calls = 0;
    WindowOptions options;
    // Left at its default this counts as success, and run_program returns 0.
    Status result;
    // The returned function captures this object by pointer, so the FakeRunner must outlive each
    // use of it. It ignores the app creator, which is why tests can pass an empty one.
    WindowRunner runner() {
        return [this](const WindowOptions& o, const AppCreator&) {
            ++calls;
            options = o;
            return result;
        };
    }
};

struct ArgsCase {
    // Also becomes the suffix of the test name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::string> args;
    bool version;
    // The paths expected from startup_paths, listed even where the version request keeps the
    // window from opening.
    std::vector<std::string> paths;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArgsCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class ArgumentsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ArgumentsTest, VersionOrWindowWithThePaths) {
    const ArgsCase& c = GetParam();
    EXPECT_EQ(wants_version(c.args), c.version);
    EXPECT_EQ(startup_paths(c.args), c.paths);
    FakeRunner fake;
    std::ostringstream out;
    std::ostringstream err;
    test::FakeEnv fake_env;
    fake_env.vars = {{"HOME", "/h"}};
    const SystemEnv env = fake_env.env();
    // A version request wins wherever it stands: with "a.sor", "b.sor", "--version" the runner is
    // not called, although two paths were given. Both outcomes return 0.
    EXPECT_EQ(run_program(c.args, out, err, fake.runner(), {}, env), 0);
    EXPECT_EQ(fake.calls, c.version ? 0 : 1);
    EXPECT_EQ(out.str(), c.version ? version_text(env) : "");
    EXPECT_EQ(err.str(), "");
}

// Whatever starts with two dashes is dropped from the paths, including a bare "--", and only the
// exact text "--version" asks for the version. "-v" and even an empty argument count as paths and
// are passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsTest,
    ::testing::Values(ArgsCase{"none", {}, false, {}},
                      ArgsCase{"version_alone", {"--version"}, true, {}},
                      ArgsCase{"version_after_files", {"a.sor", "b.sor", "--version"}, true, {"a.sor", "b.sor"}},
                      ArgsCase{"version_before_files", {"--version", "a.sor"}, true, {"a.sor"}},
                      ArgsCase{"other_case_is_ignored", {"--Version", "a.sor"}, false, {"a.sor"}},
                      ArgsCase{"longer_is_ignored", {"--versions", "--version=1"}, false, {}},
                      ArgsCase{"single_dash_is_a_path", {"-v", "x/../y.sor", ""}, false, {"-v", "x/../y.sor", ""}},
                      ArgsCase{"order_kept_options_dropped", {"b.sor", "--dark", "a.sor", "--"}, false,
                               {"b.sor", "a.sor"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The position carries over between calls: the first skips "--x" and returns "a", the second skips
// two options and returns "b". The repeated call at the end checks that an exhausted list stays
// exhausted.
TEST(NextFileArgumentTest, StepsOverOptionsAndEnds) {
    const std::vector<std::string> args{"--x", "a", "--y", "--z", "b"};
    std::size_t pos = 0;
    EXPECT_EQ(next_file_argument(args, pos), "a");
    EXPECT_EQ(next_file_argument(args, pos), "b");
    EXPECT_EQ(next_file_argument(args, pos), std::nullopt);
    EXPECT_EQ(next_file_argument(args, pos), std::nullopt);
}

TEST(RunProgramTest, WindowOptions) {
    FakeRunner fake;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(run_program({}, out, err, fake.runner(), {}), 0);
    EXPECT_EQ(fake.options.app_name, "RoreVIVI");
    EXPECT_EQ(fake.options.title, "RoreVIVI");
    EXPECT_EQ(fake.options.width, 1200);
    EXPECT_EQ(fake.options.height, 660);
    EXPECT_EQ(fake.options.min_width, 1040);
    EXPECT_EQ(fake.options.min_height, 560);
    EXPECT_FALSE(fake.options.decorated);
    EXPECT_TRUE(fake.options.accept_drops);
}

// What the program would show besides standard error (a message box on Windows).
struct NoticeRecorder {
    // Keeps each text in order, so a message shown twice would fail the comparison as well.
    std::vector<std::string> shown;
    FailureNotice notice() {
        // The view is copied into a string because its text need not outlive the call.
        return [this](std::string_view text) { shown.emplace_back(text); };
    }
};

TEST(RunProgramTest, RunnerFailureIsReportedOnStandardErrorAndShownWithStatusOne) {
    const std::string line = "Error: cannot create the window with an OpenGL 3.3 context: no OpenGL 3.3";
    FakeRunner fake;
    // The failure text comes without the "Error: " prefix, which run_program has to add. Standard
    // error gets the line with a newline at the end, the notice gets it without one.
    fake.result = fail("cannot create the window with an OpenGL 3.3 context: no OpenGL 3.3");
    std::ostringstream out;
    std::ostringstream err;
    NoticeRecorder shown;
    const std::vector<std::string> args{"a.sor"};
    EXPECT_EQ(run_program(args, out, err, fake.runner(), {}, process_env(), shown.notice()), 1);
    EXPECT_EQ(err.str(), line + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(shown.shown, std::vector<std::string>{line});
}

TEST(RunProgramTest, NothingIsShownWhenTheWindowRanOrOnlyTheVersionWasAskedFor) {
    const std::vector<std::string> cases[] = {{"a.sor"}, {"--version"}};
    for (const std::vector<std::string>& args : cases) {
        FakeRunner fake;
        std::ostringstream out;
        std::ostringstream err;
        NoticeRecorder shown;
        EXPECT_EQ(run_program(args, out, err, fake.runner(), {}, process_env(), shown.notice()), 0);
        EXPECT_TRUE(shown.shown.empty()) << args[0];
    }
}

}  // namespace
}  // namespace rv
