/*
 * Checks the application object without a real window or disk, using the doubles that TestApp
 * supplies. The tests cover the state make_app builds from settings, the notice shown after
 * loading settings, and the rules for display names, selection, the current trace and modal
 * dialogs. Apart from the startup and notice tests, they set public fields directly and then ask
 * the object what follows from them. Index handling recurs throughout: an index past the last
 * trace must give a fallback or leave the state alone.
 */
#include <gtest/gtest.h>

#include "core/measure/measure.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"

namespace rv {
namespace {

using app_test::add_opened;
using app_test::sample_trace;
using app_test::TestApp;

TEST(AppStartTest, NoArgumentsGivesTheEmptyState) {
    TestApp doubles;
    Settings s;
    s.dark = false;
    s.otdr_devices.push_back(OtdrDevice{3, "Bench OTDR", "SN9", "M1", "MS1", "SW2"});
    // The services are moved out of the doubles, but the viewport is passed by address and
    // settings_writes is read at the end, so doubles has to outlive app.
    auto app = make_app(s, {}, std::move(doubles.app.services), &doubles.viewport);
    EXPECT_TRUE(app->traces.empty());
    EXPECT_FALSE(app->selected.has_value());
    EXPECT_EQ(app->status, "Ready — open an OTDR trace to begin.");
    EXPECT_FALSE(app->is_modal_open());
    EXPECT_TRUE(app->event_table_visible);
    EXPECT_FALSE(app->applied_dark);
    EXPECT_EQ(app->settings_edit, app->settings);
    EXPECT_EQ(app->view, ViewWindow{});
    // The form is prefilled from the one configured device: its name and the four texts after it
    // are used, while the leading 3 is not part of the identity.
    EXPECT_EQ(app->create_form, create_trace_defaults(OtdrIdentity{"Bench OTDR", "SN9", "M1", "MS1", "SW2"},
                                                      nullptr, 1'735'689'600));
    EXPECT_FALSE(app->create_form.open);
    EXPECT_EQ(app->event_dialog.reflectance_db, -40.0);
    EXPECT_EQ(app->noise_window_percent, 10.0);
    EXPECT_EQ(app->params_edit, TraceHeader{});
    // Starting up must not write the settings back.
    EXPECT_TRUE(doubles.settings_writes.empty());
}

// A primary file that could not be read is worth a word: which settings are in
// force and where the file was kept (the copy is named after it), or why it
// could not be.
TEST(AppStartTest, SettingsLoadNotice) {
    struct Case {
        SettingsFileState primary;
        bool from_fallback;
        // Three outcomes: no value when no copy was attempted, a default Status when the
        // unreadable file was copied, and a failure whose message goes into the notice.
        std::optional<Status> bad_copy;
        // No value means the user is told nothing. That holds for a missing file even when the
        // fallback settings were loaded; only an unreadable primary file gives a notice.
        std::optional<std::string> notice;
    };
    const Case cases[] = {
        {SettingsFileState::Unreadable, false, Status{},
         "Settings file could not be read; defaults in use (kept as settings.json.bad)."},
        {SettingsFileState::Unreadable, true, Status{},
         "Settings file could not be read; the Brimlock settings in use (kept as settings.json.bad)."},
        {SettingsFileState::Unreadable, false, Status(fail("No space left on device")),
         "Settings file could not be read; defaults in use (it stays as it is: No space left on device)."},
        {SettingsFileState::Missing, false, std::nullopt, std::nullopt},
        {SettingsFileState::Missing, true, std::nullopt, std::nullopt},
        {SettingsFileState::Read, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SettingsLoad load;
        load.primary = c.primary;
        load.from_fallback = c.from_fallback;
        load.bad_copy = c.bad_copy;
        // The notice takes just the file name from this path and adds ".bad", so the folder does
        // not appear in the expected text.
        load.primary_path = "/opt/rv/bin/settings.json";
        EXPECT_EQ(settings_load_notice(load), c.notice) << static_cast<int>(c.primary) << c.from_fallback;
    }
}

// The name is chosen in order: a display name that is not blank, the file name of the path, the
// fiber id, then "(untitled)". Blank covers tabs and newlines as well as spaces.
TEST(AppObjectTest, DisplayNameRules) {
    TestApp t;
    ViewerApp& app = t.app;
    struct Case {
        std::optional<std::string> name;
        std::string path;
        std::string fiber_id;
        std::string expected;
    } cases[] = {
        {" Route A ", "/d/a.sor", "F", " Route A "},  // untrimmed
        {"   ", "/d/a.sor", "F", "a.sor"},           // blank: the file name
        {std::nullopt, "/d/a.sor", "F", "a.sor"},
        {std::nullopt, "", "Fibre 9", "Fibre 9"},
        {std::nullopt, "", "", "(untitled)"},
        {"\t\n", "", "", "(untitled)"},
    };
    for (const Case& c : cases) {
        Trace tr = sample_trace();
        tr.path = c.path;
        tr.header.fiber_id = c.fiber_id;
        // The traces pile up in one application, so the returned index, not 0, identifies the
        // trace just added.
        const std::size_t i = app.add_trace(tr);
        app.traces[i].document.display_name = c.name;
        EXPECT_EQ(app.display_name(i), c.expected);
    }
    // Only six traces exist; an index past them gives the last fallback instead of reading outside
    // the list.
    EXPECT_EQ(app.display_name(99), "(untitled)");
}

TEST(AppObjectTest, SelectTraceResetsViewAndShowsSummary) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    add_opened(app, sample_trace(50), DocumentOrigin::Own);
    // Selection, event, view and status are all given stale values first, so that each reset below
    // is visible.
    app.multi_selection = {0, 1};
    app.selected_event = 1;
    app.view.x0 = 0.5;
    app.status = "old";
    app.select_trace(0);
    EXPECT_EQ(app.selected, std::optional<std::size_t>(0));
    EXPECT_TRUE(app.multi_selection.empty());
    EXPECT_FALSE(app.selected_event.has_value());
    EXPECT_EQ(app.view, ViewWindow{});
    EXPECT_EQ(app.status, trace_summary(app.traces[0].trace, app.settings.unit));
    EXPECT_EQ(app.status, app.default_status_text());

    app.multi_selection = {1};
    app.status = "unchanged";
    // With two traces, 2 is the first invalid index. The call must then change nothing: the
    // selection, the status and the multi-selection all stay.
    app.select_trace(2);
    EXPECT_EQ(app.selected, std::optional<std::size_t>(0));
    EXPECT_EQ(app.status, "unchanged");
    EXPECT_EQ(app.multi_selection, std::vector<std::size_t>{1});
}

TEST(AppObjectTest, CurrentTraceIgnoresAnIndexPastTheEnd) {
    TestApp t;
    ViewerApp& app = t.app;
    EXPECT_EQ(app.current_trace(), nullptr);
    EXPECT_EQ(app.default_status_text(), "Ready — open an OTDR trace to begin.");
    // Adding also selects: trace 0 becomes current with no call to select_trace.
    app.add_trace(sample_trace());
    EXPECT_EQ(app.current_trace(), &app.traces[0].trace);
    // The selection is a plain index that can outlive its trace. With one trace, 1 is out of range
    // and is treated like no selection, down to the status text.
    app.selected = 1;
    EXPECT_EQ(app.current_trace(), nullptr);
    EXPECT_EQ(app.default_status_text(), "Ready — open an OTDR trace to begin.");
    // A null pointer becomes an empty optional and any other pointer a copy of the trace, so the
    // result of current_trace can be passed straight in.
    EXPECT_FALSE(clone_optional_trace(nullptr).has_value());
    EXPECT_EQ(clone_optional_trace(&app.traces[0].trace), app.traces[0].trace);
}

TEST(AppObjectTest, AnyDialogCountsAsModal) {
    using Open = void (*)(ViewerApp&);
    // Each opener sets a single dialog's state, a flag or an optional, so a dialog left out of
    // is_modal_open fails on its own. A new dialog needs an entry here.
    const Open openers[] = {
        [](ViewerApp& a) { a.create_form.open = true; },
        [](ViewerApp& a) { a.settings_open = true; },
        [](ViewerApp& a) { a.event_dialog.open = true; },
        [](ViewerApp& a) { a.params_open = true; },
        [](ViewerApp& a) { a.attenuation_open = true; },
        [](ViewerApp& a) { a.trim_open = true; },
        [](ViewerApp& a) { a.noise_open = true; },
        [](ViewerApp& a) { a.about_open = true; },
        [](ViewerApp& a) { a.close_prompt = ClosePrompt{}; },
        [](ViewerApp& a) { a.overwrite_prompt = OverwritePrompt{}; },
        [](ViewerApp& a) { a.rename_dialog = RenameDialog{}; },
        [](ViewerApp& a) { a.notice = "x"; },
    };
    for (Open open : openers) {
        // A new application for each opener, since a dialog left open by the previous one would
        // hide a failure.
        TestApp t;
        EXPECT_FALSE(t.app.is_modal_open());
        open(t.app);
        EXPECT_TRUE(t.app.is_modal_open());
    }
    TestApp t;
    t.app.notice = "Only the notice";
    EXPECT_TRUE(t.app.is_modal_open());
    // The modal state is worked out from the fields on each call, so clearing the notice is enough
    // to end it.
    t.app.notice.reset();
    EXPECT_FALSE(t.app.is_modal_open());
}

}  // namespace
}  // namespace rv
