// The three "--version" lines; the cases of each system are in version_cases.cpp
// and its _win side.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "src/app/entry.h"
#include "tests/app/version_cases.h"

namespace rv::version_test {

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

namespace {

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, ThreeLines) {
    test::FakeEnv fake = base_env();
    fake.vars = GetParam().vars;
    EXPECT_EQ(version_text(fake.env()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionTextTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rv::version_test
