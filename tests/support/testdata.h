#pragma once
// Where the tests find the real instrument files; they skip when it is absent.
#include <filesystem>
#include <string>
#include <vector>

namespace rv::test {

// ../shared/testdata/sor beside the repository; empty path when absent.
std::filesystem::path sor_testdata_dir();

// Every *.sor file below sor_testdata_dir(), sorted; empty when absent.
std::vector<std::filesystem::path> sor_testdata_files();

// A fresh empty folder under the system temporary folder, removed at exit.
std::filesystem::path temp_dir(const std::string& tag);

}  // namespace rv::test
