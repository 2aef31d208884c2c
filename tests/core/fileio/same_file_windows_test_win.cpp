// Windows names one file in any letter case and with either separator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/fileio/same_file.h"
#include "core/fileio/utf8_path.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

TEST(SameFileOnWindows, LetterCaseAndSeparators) {
    const fs::path dir = test::temp_dir("same-file-win");
    std::ofstream(dir / "Trace.sor") << "a";
    std::string forward = utf8_text(dir / "Trace.sor");
    for (char& c : forward) {
        if (c == '\\') c = '/';
    }
    const std::string cases[] = {utf8_text(dir / "TRACE.SOR"), utf8_text(dir / "trace.sor"), forward};
    for (const std::string& c : cases) EXPECT_TRUE(same_file(c, utf8_text(dir / "Trace.sor"))) << c;
    // Not there: the path decides, still in any case and with either separator.
    EXPECT_TRUE(same_file(utf8_text(dir / "Gone" / "X.sor"), utf8_text(dir) + "/gone/x.SOR"));
    EXPECT_FALSE(same_file(utf8_text(dir / "gone.sor"), utf8_text(dir / "gone2.sor")));
}

}  // namespace
}  // namespace rv
