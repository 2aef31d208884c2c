// The fuzz targets' seed folders replayed as ordinary tests (and so under the
// sanitizers of CI). Each target's own entry point, built a second time from its
// source under the name rv_replay_<target>, runs every file of its folder, so the
// replay cannot drift from the target. A target traps on what it finds wrong: the
// file being replayed is named on standard error just before. An input that once
// failed goes into its target's folder and stays a test from then on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/fileio/fileio.h"

#define RV_FUZZ_TARGET(name) extern "C" int rv_replay_##name(const std::uint8_t* data, std::size_t size);
#include "fuzz_replay_targets.h"
#undef RV_FUZZ_TARGET

namespace rv {
namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

constexpr FuzzTarget TARGETS[] = {
#define RV_FUZZ_TARGET(name) {#name, rv_replay_##name},
#include "fuzz_replay_targets.h"
#undef RV_FUZZ_TARGET
};

std::vector<fs::path> corpus(const char* target) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(RV_SOURCE_DIR) / "fuzz" / "corpus" / target;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzCorpus : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpus, EverySeedReplays) {
    const FuzzTarget& target = GetParam();
    const auto files = corpus(target.name);
    ASSERT_FALSE(files.empty()) << "no seeds in fuzz/corpus/" << target.name;
    for (const fs::path& p : files) {
        const auto bytes = read_file(p.string());
        ASSERT_TRUE(bytes) << p << ": " << bytes.error();
        std::fprintf(stderr, "%s: %s\n", target.name, p.filename().string().c_str());
        // libFuzzer never passes a null pointer, even for an empty input.
        const std::uint8_t none = 0;
        EXPECT_EQ(target.run(bytes->empty() ? &none : bytes->data(), bytes->size()), 0) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(TARGETS),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

TEST(FuzzCorpus, EveryCorpusFolderHasItsTarget) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(RV_SOURCE_DIR) / "fuzz" / "corpus", ec)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(std::any_of(std::begin(TARGETS), std::end(TARGETS),
                                [&](const FuzzTarget& t) { return name == t.name; }))
            << "fuzz/corpus/" << name << " has no fuzz/" << name << ".cpp";
    }
}

}  // namespace
}  // namespace rv
