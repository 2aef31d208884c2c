#pragma once
// Where the tests find the real instrument files. A test that needs them skips
// when they are absent, and fails instead under CI, where they must be there.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rv::test {

// ../shared/testdata/sor beside the repository; empty path when absent.
std::filesystem::path sor_testdata_dir();

// Every *.sor file below sor_testdata_dir(), sorted; empty when absent.
std::vector<std::filesystem::path> sor_testdata_files();

// Whether a test fails rather than skips without the instrument files it needs:
// under CI, when the environment's CI is "true".
bool testdata_required();

// What a failure for want of them adds: why it is no skip.
inline constexpr const char* TESTDATA_REQUIRED_NOTE = " (CI=true: the instrument files must be there)";

// Whether the instrument file (a path below sor_testdata_dir()) is there; when it
// is not, under CI (testdata_required) the current test fails as well.
bool testdata_file_present(const std::filesystem::path& path);

// A fresh empty folder under the system temporary folder, removed at exit.
std::filesystem::path temp_dir(const std::string& tag);

}  // namespace rv::test

// Ends the current test when `present` is false, naming what is missing: a skip,
// or under CI (testdata_required) a failure.
#define RV_REQUIRE_TESTDATA(present, missing)                                                   \
    do {                                                                                        \
        if (!(present)) {                                                                       \
            if (::rv::test::testdata_required()) {                                              \
                GTEST_FAIL() << (missing) << ::rv::test::TESTDATA_REQUIRED_NOTE;                 \
            } else {                                                                            \
                GTEST_SKIP() << (missing);                                                      \
            }                                                                                   \
        }                                                                                       \
    } while (false)
