// The fuzz targets' seed folders replayed as ordinary tests (and so under the
// sanitizers of CI): every file goes through the same calls as its target, and what
// a reader accepts keeps the reader's limits. An input that once crashed a target
// goes into its folder and stays a test from then on.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/fileio/fileio.h"
#include "core/mapfirst/map.h"
#include "core/mapfirst/read_map_first.h"
#include "core/sr4731/block_reader.h"
#include "core/sr4731/param_list.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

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

Bytes bytes_of(const fs::path& p) {
    auto b = read_file(p.string());
    EXPECT_TRUE(b) << p << ": " << (b ? "" : b.error());
    return b ? *b : Bytes{};
}

void expect_within_limits(const Result<Trace>& t) {
    if (!t) {
        EXPECT_FALSE(t.error().empty());
        return;
    }
    EXPECT_LE(t->samples.size(), MAX_DATA_POINTS);
    ASSERT_TRUE(t->file_bytes);
}

TEST(FuzzCorpus, MapFirstSeedsReplay) {
    const auto files = corpus("fuzz_read_map_first");
    ASSERT_FALSE(files.empty());
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.filename().string());
        const Bytes b = bytes_of(p);
        (void)is_map_first_sor(b);
        (void)parse_sor_map(b);
        const auto t = read_map_first_sor(b, "fuzz.sor");
        expect_within_limits(t);
        // The reader keeps every event on a sample of the trace.
        if (t && !t->samples.empty()) {
            for (const TraceEvent& e : t->events) EXPECT_LT(e.sample_index, t->samples.size());
        }
    }
}

TEST(FuzzCorpus, BlockSequenceSeedsReplay) {
    const auto files = corpus("fuzz_read_sor_blocks");
    ASSERT_FALSE(files.empty());
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.filename().string());
        expect_within_limits(read_sor_blocks(bytes_of(p), "fuzz.sor"));
    }
}

TEST(FuzzCorpus, ParamListSeedsReplay) {
    const auto files = corpus("fuzz_parse_param_list");
    ASSERT_FALSE(files.empty());
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.filename().string());
        const auto map = parse_param_list(bytes_of(p));
        if (!map) {
            EXPECT_EQ(map.error(), TRUNCATED_BLOCK);
            continue;
        }
        for (const auto& [name, value] : *map) {
            // as_int is present exactly when as_float is.
            EXPECT_EQ(value.as_int().has_value(), value.as_float().has_value()) << name;
            (void)value.to_text();
            for (const ParamValue& item : value.to_list()) EXPECT_NE(item.tag(), 6u) << name;  // lists are flat
        }
    }
}

}  // namespace
}  // namespace rv
