/*
 * Runs tables of paths and bare names through the helpers that take a file name out of a path and
 * split it into stem and extension. Slash and backslash both separate, even within one path.
 */
#include "core/text/path_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(FileNameOf, LastNormalComponent) {
    struct Case {
        const char* path;
        const char* want;
    };
    // Empty and "." components are skipped, so "traces/./" gives "traces", but a closing ".."
    // gives nothing. A drive or a server with its share is a root, not a name.
    const Case cases[] = {
        {"C:\\traces\\a.sor", "a.sor"},
        {"traces/a.sor", "a.sor"},
        {"traces/", "traces"},
        {"", ""},
        {"/", ""},
        {"C:\\", ""},
        {"C:", ""},
        {"C:a.sor", "a.sor"},
        {"a.sor", "a.sor"},
        {"traces/./", "traces"},
        {"traces/..", ""},
        {"../a.sor", "a.sor"},
        {"/home/u//b.sor//", "b.sor"},
        {"\\\\server\\share", ""},
        {"\\\\server\\share\\x.sor", "x.sor"},
        {"mixed\\dir/z.msor", "z.msor"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_name_of(c.path), c.want) << c.path;
}

TEST(NameParts, StemAndExtensionSplitAtTheLastDotThatDoesNotLead) {
    struct Case {
        std::string name;
        std::string stem;
        std::string extension;
    };
    // ".hidden.sor" splits at its second dot. ".." stays whole although its last dot does not
    // lead.
    const std::vector<Case> cases{
        {"trace.sor", "trace", "sor"},       {"archive.v2.sor", "archive.v2", "sor"},
        {".hidden", ".hidden", ""},          {".hidden.sor", ".hidden", "sor"},
        {"archive.", "archive", ""},         {"noext", "noext", ""},
        {"", "", ""},                        {".", ".", ""},
        {"..", "..", ""},                    {"Trace_001.SOR", "Trace_001", "SOR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_stem(c.name), c.stem) << c.name;
        EXPECT_EQ(name_extension(c.name), c.extension) << c.name;
    }
}

}  // namespace
}  // namespace rv
