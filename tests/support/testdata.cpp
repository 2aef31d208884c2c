/*
 * Finds the instrument files, decides whether their absence is a failure, and hands out temporary
 * folders. The folder lookup feeds the file list, and an empty path from it becomes an empty list.
 * Temporary folders are recorded in one shared list that is emptied from disk when the program
 * ends.
 */
#include "tests/support/testdata.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "tests/support/platform.h"

namespace rv::test {

namespace fs = std::filesystem;

fs::path sor_testdata_dir() {
    if (const char* env = std::getenv("RV_SOR_TESTDATA"); env && *env) {
        // A set variable is final: if it names no folder the result is empty, with no fall back to
        // the one beside the sources.
        return fs::is_directory(env) ? fs::path(env) : fs::path();
    }
    const fs::path dir = fs::path(RV_SOURCE_DIR) / ".." / "shared" / "testdata" / "sor";
    std::error_code ec;
    return fs::is_directory(dir, ec) ? fs::weakly_canonical(dir, ec) : fs::path();
}

std::vector<fs::path> sor_testdata_files() {
    std::vector<fs::path> files;
    const fs::path dir = sor_testdata_dir();
    if (dir.empty()) return files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sor") files.push_back(entry.path());
    }
    // Directory iteration has no specified order, so sorting keeps runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

bool testdata_required() { return get_env("CI") == "true"; }

bool testdata_file_present(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return true;
    // ADD_FAILURE does not return, so the caller still gets false and can stop by itself.
    if (testdata_required()) ADD_FAILURE() << path.string() << " is missing" << TESTDATA_REQUIRED_NOTE;
    return false;
}

namespace {
struct TempDirs {
    std::vector<fs::path> dirs;
    ~TempDirs() {
        std::error_code ec;
        for (const auto& d : dirs) fs::remove_all(d, ec);
    }
};
// Built on first use; its destructor removes the folders at normal exit.
TempDirs& temp_dirs() {
    static TempDirs dirs;
    return dirs;
}
}  // namespace

fs::path temp_dir(const std::string& tag) {
    // create_directory makes only a folder that did not exist, so a name that
    // another run holds is passed over.
    static std::mt19937_64 random{std::random_device{}()};
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    fs::path dir;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The mask keeps 48 bits, which fill exactly the 12 hex digits.
        dir = base / fmt::format("rv-test-{}-{:012x}", tag, random() & 0xFFFF'FFFF'FFFFu);
        if (fs::create_directory(dir, ec)) break;
    }
    temp_dirs().dirs.push_back(dir);
    return dir;
}

}  // namespace rv::test
