// What the trace sidebar asks for, carried out on the application object:
// Duplicate and its names, Rename and Edit parameters, indices past the list.
#include "src/app/sidebar_actions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"

namespace rv {
namespace {

// gtest builds a fresh fixture for each test, so the traces and dialogs of one test never reach
// another. The actions run directly on the application held in `t`, with scripted services and no
// window.
class SidebarActionsTest : public ::testing::Test {
public:
    ViewerApp& app() { return t.app; }
    // Adds a trace as opened from a file (not modified).
    std::size_t add(std::string path = "") {
        Trace tr = app_test::sample_trace();
        tr.path = std::move(path);
        return app_test::add_opened(app(), std::move(tr), DocumentOrigin::Foreign);
    }

    app_test::TestApp t;
};

TEST_F(SidebarActionsTest, DuplicateNames) {
    struct Case {
        std::vector<std::string> names;  // display names; the first is duplicated
        std::string expected;
    };
    // Each row fixes one naming rule. Taken names are compared without regard to case, so
    // "trace_001-copy.sor" pushes the copy of "Trace_001.sor" on to "-copy2". With "-copy",
    // "-COPY2" and "-copy4" taken, the first gap, 3, is used. Only the last extension is split
    // off, a name without one gains ".sor", and the leading dot of ".hidden" starts no extension.
    const std::vector<Case> cases{
        {{"Trace_001.sor", "trace_001-copy.sor"}, "Trace_001-copy2.sor"},
        {{"Fibre 7"}, "Fibre 7-copy.sor"},
        {{"a.sor", "a-copy.sor", "A-COPY2.SOR", "a-copy4.sor"}, "a-copy3.sor"},
        {{"x.trc"}, "x-copy.trc"},
        {{"archive.v2.sor"}, "archive.v2-copy.sor"},
        {{".hidden"}, ".hidden-copy.sor"},
        {{"a-copy.sor", "a-copy-copy.sor"}, "a-copy-copy2.sor"},
    };
    for (const Case& c : cases) {
        // The cases share one application object. Without emptying the list, index 0 and the
        // expected size would refer to the traces of the case before.
        app().close_all();
        for (const std::string& n : c.names) {
            const std::size_t i = add();
            app().traces[i].document.display_name = n;
        }
        // Selection, view and event are set to values the duplicate must replace, so that the
        // checks below can tell a reset from state that was never touched.
        app().select_trace(c.names.size() - 1);
        app().view.x0 = 0.2;
        app().selected_event = 1;
        apply_sidebar_action(app(), SidebarAction{SidebarAction::Kind::Duplicate, 0});
        const std::size_t copy = c.names.size();
        // Stops the test when no trace was added, because the checks below index the list at
        // `copy`.
        ASSERT_EQ(app().traces.size(), copy + 1) << c.expected;
        EXPECT_EQ(app().display_name(copy), c.expected);
        EXPECT_EQ(app().traces[copy].trace.path, c.expected);
        EXPECT_EQ(app().selected, copy);
        EXPECT_EQ(app().view, ViewWindow{});
        EXPECT_FALSE(app().selected_event.has_value());
        EXPECT_EQ(app().status, "Duplicated trace: " + c.expected);
        EXPECT_EQ(app().traces[copy].document.origin, DocumentOrigin::New);
        EXPECT_TRUE(app().is_modified(copy));
        EXPECT_EQ(app().traces[copy].trace.file_bytes, nullptr);
        EXPECT_EQ(app().traces[copy].trace.samples.vec(), app().traces[0].trace.samples.vec());
    }
}

TEST_F(SidebarActionsTest, SidebarActionsWithAnIndexPastTheListDoNothing) {
    add();
    // With one trace in the list, index 5 is past its end for each kind. The list, the dialogs and
    // the selection must all stay as they were.
    for (const auto kind : {SidebarAction::Kind::Rename, SidebarAction::Kind::Duplicate,
                            SidebarAction::Kind::EditParameters, SidebarAction::Kind::Select}) {
        apply_sidebar_action(app(), SidebarAction{kind, 5});
        EXPECT_EQ(app().traces.size(), 1u);
        EXPECT_FALSE(app().is_modal_open());
        EXPECT_EQ(app().selected, 0u);
    }
}

TEST_F(SidebarActionsTest, SidebarRenameAndEditParametersOpenTheirDialogs) {
    add("/data/a.sor");
    add("/data/b.sor");
    apply_sidebar_action(app(), SidebarAction{SidebarAction::Kind::Rename, 0});
    ASSERT_TRUE(app().rename_dialog.has_value());
    EXPECT_EQ(app().rename_dialog->name, "a.sor");
    EXPECT_EQ(app().rename_dialog->trace, 0u);
    app().rename_dialog.reset();

    // Changes trace 0 alone; the other trace keeps the "F1" of sample_trace, so "F-42" in the form
    // shows that it was filled from the trace the action named.
    app().traces[0].trace.header.fiber_id = "F-42";
    apply_sidebar_action(app(), SidebarAction{SidebarAction::Kind::EditParameters, 0});
    EXPECT_EQ(app().selected, 0u);
    EXPECT_TRUE(app().params_open);
    EXPECT_EQ(app().params_edit.fiber_id, "F-42");
}

}  // namespace
}  // namespace rv
