/*
 * Writes small made-up trace files to a temporary folder, opens them, and compares the fields or
 * the exact error text. The cases follow the order in which a file is judged: a Map-first file is
 * accepted under any name, a version 1 start is refused under any name, and only then does the
 * extension decide. Size limits and file system errors have tests of their own. The last test
 * needs no fixture and checks how path texts are made absolute.
 */
#include "core/formats/open_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/fileio/fileio.h"
#include "tests/support/platform.h"
#include "tests/support/sor_builder.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using test::ByteVec;

class OpenTrace : public ::testing::Test {
protected:
    fs::path dir = test::temp_dir("open");
    // Writes the bytes under the test folder and returns the full path, replacing an earlier file
    // of that name. A failed write is only an EXPECT, because ASSERT cannot be used in a function
    // that returns a value.
    std::string put(const std::string& name, const ByteVec& bytes) {
        const std::string p = (dir / name).string();
        EXPECT_TRUE(write_file_atomic(p, bytes));
        return p;
    }
    static ByteVec map_first() {
        const test::MapFirstSpec spec;
        return test::map_first_file(spec);
    }
    // A lone SupParams block, with neither a Map in front nor the MapBlock marker. The supplier
    // text shows up in the header, which proves that the block was really parsed.
    static ByteVec block_sequence(const std::string& supplier) {
        ByteVec b = test::seq_block("SupParams", test::param_text("supplier", supplier));
        return b;
    }
};

TEST_F(OpenTrace, MapFirstWhateverTheName) {
    const ByteVec bytes = map_first();
    for (const char* name : {"trace.txt", "noext", "x.msor", "x.SOR"}) {
        const std::string p = put(name, bytes);
        auto t = open_trace(p);
        ASSERT_TRUE(t) << name << ": " << t.error();
        EXPECT_EQ(t->header.source_vendor, "Yokogawa");
        // The contents outrank the name here: even x.msor is reported as "sor".
        EXPECT_EQ(t->format, "sor");
        EXPECT_EQ(t->path, p);
        ASSERT_TRUE(t->file_bytes);
        EXPECT_EQ(*t->file_bytes, bytes);
        EXPECT_EQ(t->list_index, 0u);
        EXPECT_FALSE(t->modified);
    }
}

TEST_F(OpenTrace, ExtensionChoosesTheReader) {
    const ByteVec seq = block_sequence("Sup");
    auto upper = open_trace(put("trace.SOR", seq));
    ASSERT_TRUE(upper) << upper.error();
    EXPECT_EQ(upper->header.supplier, "Sup");
    EXPECT_EQ(upper->format, "sor");

    // Vendor extensions need the MapBlock marker; the format is the extension.
    ByteVec marked = seq;
    // The marker goes after the other block, so it is found although the file does not start with
    // it.
    const ByteVec tail = test::seq_block("MapBlock", {});
    marked.insert(marked.end(), tail.begin(), tail.end());
    for (const char* ext : {"msor", "CSor", "trc", "tst"}) {
        auto t = open_trace(put(std::string("v.") + ext, marked));
        ASSERT_TRUE(t) << ext << ": " << t.error();
        std::string lower = ext;
        // The cast is needed because tolower is undefined for a negative char. "CSor" becomes
        // "csor", the format expected below.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(t->format, lower);
        EXPECT_EQ(t->header.supplier, "Sup");
    }
    // This put replaces the marked v.msor from the loop with one that lacks the marker.
    EXPECT_EQ(open_trace(put("v.msor", seq)).error(),
              "MSOR file 'v.msor' does not expose the documented block framing; vendor parsers are not implemented "
              "for this build.");
    EXPECT_EQ(open_trace(put("v.Trc", seq)).error(),
              "TRC file 'v.Trc' does not expose the documented block framing; vendor parsers are not implemented "
              "for this build.");
    // A vendor file with the marker whose blocks are broken passes the reader's message on.
    const ByteVec broken = test::concat({test::seq_block("MapBlock", {}), ByteVec{'G', 0, 0xFF, 0xFF, 0xFF, 0xFF}});
    // Block 'G' declares a length of 0xFFFFFFFF with no bytes after it.
    EXPECT_EQ(open_trace(put("b.tst", broken)).error(), "truncated block 'G'");

    // A leading dot starts a name, not an extension, so ".sor" has none. "x." has an empty one,
    // and only the last one counts in "x.sor.bak".
    for (const char* name : {"noext", ".sor", "x.txt", "x.", "x.sor.bak"}) {
        const std::string p = put(name, seq);
        EXPECT_EQ(open_trace(p).error(), "unsupported file extension for '" + p + "'") << name;
    }
    // Two dots, the first leading: the extension is after the last.
    EXPECT_TRUE(open_trace(put("..sor", seq)));
}

// The start of a version 1 file: revision, Map size, block count, then the entries.
ByteVec version1_start(std::uint16_t revision, std::size_t pad_before_name) {
    // The name starts at offset 8 + pad_before_name and its NUL lands at 17 + pad_before_name: a
    // pad of 46 gives 63, and 47 gives 64. The pad may be at most 176, since the entry takes 16
    // more bytes after the padding and the buffer holds 200.
    ByteVec b(200, 0);
    // The revision is stored low byte first, so 100 becomes 64 00 in hex. After it come a Map size
    // of 0x7C (124) and a count of 9.
    const std::uint8_t head[] = {static_cast<std::uint8_t>(revision & 0xFF), static_cast<std::uint8_t>(revision >> 8),
                                 0x7C, 0, 0, 0, 9, 0};
    std::copy(std::begin(head), std::end(head), b.begin());
    std::fill_n(b.begin() + 8, pad_before_name, std::uint8_t{'x'});
    const std::string_view name = "GenParams";
    // The copy returns the position just past the name, where the tail must follow without a gap.
    auto at = std::copy(name.begin(), name.end(), b.begin() + 8 + static_cast<std::ptrdiff_t>(pad_before_name));
    const std::uint8_t tail[] = {0, 'n', 0, 0x32, 0, 0, 0};  // NUL, revision, size
    std::copy(std::begin(tail), std::end(tail), at);
    return b;
}

TEST_F(OpenTrace, Version1FilesAreRefusedWhateverTheName) {
    const std::string refused = "SR-4731 version 1 files are not supported.";
    // "old.txt" and "old" would fail on their extension if the version 1 check did not run first.
    for (const char* name : {"old.sor", "old.txt", "old.msor", "old"}) {
        EXPECT_EQ(open_trace(put(name, version1_start(100, 0))).error(), refused) << name;
    }
    // 199 is the highest revision refused; 99 and 200 below lie just outside the range.
    EXPECT_EQ(open_trace(put("r199.sor", version1_start(199, 0))).error(), refused);
    // GenParams' NUL at offset 63, the last of the first 64 bytes.
    EXPECT_EQ(open_trace(put("late.sor", version1_start(100, 46))).error(), refused);
    // Anything else goes on to the layout rules.
    struct Case {
        const char* name;
        ByteVec bytes;
    };
    const Case others[] = {
        {"r99.sor", version1_start(99, 0)},
        {"r200.sor", version1_start(200, 0)},
        {"nul64.sor", version1_start(100, 47)},  // the NUL at offset 64
    };
    for (const Case& c : others) {
        const auto t = open_trace(put(c.name, c.bytes));
        // Such a file may open or fail for another reason; only the version 1 message is ruled
        // out.
        EXPECT_TRUE(t || t.error() != refused) << c.name;
    }
    // With an unknown extension the fall-through is visible, as the extension rule gives the
    // error.
    EXPECT_EQ(open_trace(put("r99.txt", version1_start(99, 0))).error(),
              "unsupported file extension for '" + (dir / "r99.txt").string() + "'");
}

TEST_F(OpenTrace, SizeLimits) {
    EXPECT_EQ(open_trace(put("e.sor", {})).error(), "e.sor is empty");

    // Sparse files: no 64 MiB written.
    const std::string at_limit = (dir / "limit.sor").string();
    const std::string over = (dir / "over.sor").string();
    for (const auto& [path, size] : {std::pair{at_limit, MAX_TRACE_FILE_BYTES}, std::pair{over, MAX_TRACE_FILE_BYTES + 1}}) {
        // The temporary stream closes at the end of this statement, so the byte is on disk before
        // the resize extends the file with zeros.
        std::ofstream(path).put('x');
        fs::resize_file(path, size);
    }
    // Sizes are shown in decimal megabytes: one byte over the limit is 67108865 bytes, rounded to
    // 67.1.
    EXPECT_EQ(open_trace(over).error(), "over.sor is 67.1 MB, larger than the 67.108864 MB parser limit");
    // Exactly the limit is read: an "x" block of length 0, then zeros that end the scan.
    auto t = open_trace(at_limit);
    ASSERT_TRUE(t) << t.error();
    ASSERT_TRUE(t->file_bytes);
    EXPECT_EQ(t->file_bytes->size(), MAX_TRACE_FILE_BYTES);
}

TEST_F(OpenTrace, FileSystemFailures) {
    const std::string missing = (dir / "missing.sor").string();
    EXPECT_EQ(open_trace(missing).error(), "cannot stat missing.sor: No such file or directory");
    const fs::path folder = dir / "folder.sor";
    fs::create_directory(folder);
    // A folder passes the size query and fails only when it is read, hence "cannot read" and not
    // "cannot stat".
    EXPECT_EQ(open_trace(folder.string()).error(), "cannot read folder.sor: Is a directory");
    // No file name part: the whole path is shown.
    EXPECT_EQ(open_trace("").error(), "cannot stat : No such file or directory");
    if (test::permissions_lock_out()) {
        const std::string locked = put("locked.sor", map_first());
        ::chmod(locked.c_str(), 0);
        // Mode 0 does not block stat, which needs search permission on the folder only, so the
        // error comes from the read.
        EXPECT_EQ(open_trace(locked).error(), "cannot read locked.sor: Permission denied");
    }
}

TEST(AbsolutizePath, ExistingMissingRelativeAbsolute) {
    const fs::path dir = test::temp_dir("abs");
    const fs::path file = dir / "a.sor";
    std::ofstream(file).put('x');
    // The file must exist before canonical is called. Comparing with this and not with the plain
    // path keeps the test valid when the temporary folder is reached through a link.
    const fs::path canonical = fs::canonical(file);
    EXPECT_EQ(absolutize_path((dir / "." / "a.sor").string()), canonical.string());
    const std::string absent = (dir / "no" / "such" / ".." / "x.sor").string();
    // A missing absolute path comes back unchanged, with its ".." still in place.
    EXPECT_EQ(absolutize_path(absent), absent);
    EXPECT_NO_THROW(absolutize_path("no-such-\xFF.sor"));
    EXPECT_EQ(absolutize_path("no-such-file.sor"), (fs::current_path() / "no-such-file.sor").string());
    // The current folder belongs to the whole process, so it is saved here and restored below. The
    // check in between is an EXPECT, so a mismatch still reaches the restore.
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(absolutize_path("a.sor"), canonical.string());
    fs::current_path(old);
}

}  // namespace
}  // namespace rv
