// Path texts to std::filesystem and back: UTF-8 on every system, and bytes
// that are not UTF-8 never throw.
#include "core/fileio/utf8_path.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Utf8Path, RoundTripsUtf8AndToleratesOtherBytes) {
    const std::string name = "caf\u00e9 \u03a9 \u20ac \U0001f600.sor";
    EXPECT_EQ(utf8_text(utf8_path(name)), name);
    EXPECT_EQ(utf8_text(utf8_path("dir/" + name).filename()), name);
    EXPECT_EQ(utf8_text(utf8_path(name).extension()), ".sor");

    // Linux keeps the byte, Windows has to name some character in its place.
    std::string back;
    EXPECT_NO_THROW(back = utf8_text(utf8_path("a\xFF.sor")));
    EXPECT_TRUE(back == "a\xFF.sor" || back == "a\uFFFD.sor") << back;
}

}  // namespace
}  // namespace rv
