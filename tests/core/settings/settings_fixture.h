#pragma once
// A settings folder of a made-up user, and whole files as text, for the tests
// that write and read the settings file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/fake_env.h"
#include "tests/support/testdata.h"

namespace rv::test {

inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the missing folders first.
inline void write_text(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// HOME and APPDATA in a fresh temporary folder; the home folder exists.
class SettingsFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp_dir("settings");
        fake.vars = {{"HOME", (root / "home").string()}, {"APPDATA", (root / "appdata").string()}};
        fake.exe = root / "bin" / "rorevivi";
        std::filesystem::create_directories(root / "home");
    }
    std::filesystem::path primary() const { return root / "appdata" / "RoreVIVI" / "config.json"; }
    std::filesystem::path fallback() const { return root / "appdata" / "Brimlock" / "config.json"; }

    std::filesystem::path root;
    FakeEnv fake;
};

}  // namespace rv::test
