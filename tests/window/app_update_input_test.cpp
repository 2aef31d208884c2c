// Random input against the whole main window: thousands of frames of keys,
// clicks, drags, wheel turns and drops of missing files and folders, with the
// application's invariants checked after every frame.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/platform/keys.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

// Every trace knows its position, and every index the app holds names
// something that exists.
::testing::AssertionResult invariants_hold(const ViewerApp& app) {
    // Removing a trace shifts the ones behind it, so their stored indices must shift too: with
    // three traces, dropping the first must leave 0 and 1, not 1 and 2.
    for (std::size_t k = 0; k < app.traces.size(); ++k) {
        if (app.traces[k].trace.list_index != k) {
            return ::testing::AssertionFailure() << "trace " << k << " has list index " << app.traces[k].trace.list_index;
        }
    }
    if (app.selected && *app.selected >= app.traces.size()) {
        return ::testing::AssertionFailure() << "selection " << *app.selected << " of " << app.traces.size();
    }
    if (app.traces.empty() && app.selected) return ::testing::AssertionFailure() << "selection without traces";
    for (const std::size_t m : app.multi_selection) {
        if (m >= app.traces.size()) return ::testing::AssertionFailure() << "multi-selection " << m;
    }
    // The event index counts within the current trace, so an event selected while no trace is
    // current is a failure as well. The null test must come first, since the right-hand side
    // dereferences the pointer.
    if (app.selected_event) {
        const Trace* t = app.current_trace();
        if (t == nullptr || *app.selected_event >= t->events.size()) {
            return ::testing::AssertionFailure() << "selected event " << *app.selected_event;
        }
    }
    const ViewWindow& v = app.view;
    // Written as a negated conjunction so that NaN fails too: each comparison with NaN is false,
    // whereas testing for x0 >= x1 would let it pass. An empty view, with x0 equal to x1, also
    // fails.
    if (!(v.x0 >= 0.0 && v.x0 < v.x1 && v.x1 <= 1.0)) {
        return ::testing::AssertionFailure() << "view " << v.x0 << ".." << v.x1;
    }
    return ::testing::AssertionSuccess();
}

TEST(FrameRandomInput, InvariantsHoldAfterEveryFrame) {
    test::UiFixture ui;
    app_test::TestApp t;
    const std::filesystem::path dir = test::temp_dir("frame-input");
    t.app.viewport = &ui.viewport();
    t.app.services.temp_folder = [&] { return Result<std::string>(dir.string()); };
    app_test::add_opened(t.app, app_test::sample_trace(200), DocumentOrigin::Foreign);
    app_test::add_opened(t.app, app_test::sample_trace(50, 2.0), DocumentOrigin::Own);
    ui.attach([&] { app_update(t.app); });
    ui.frames(2);

    // The fixed seed makes a failing input number repeatable. Each draw moves the sequence on, so
    // an added or removed pick changes all input after it.
    std::mt19937 rng(20240607);
    // Gives 0 to n - 1; n must be above zero, as it is the divisor. Plain modulo keeps the numbers
    // the same across standard libraries, which a standard distribution does not promise.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto anywhere = [&] {
        const ImVec2 size = ui.io().DisplaySize;
        // Reaches past the window's edges on purpose: at a width of 1200, x runs from -20 to 1219.
        return ImVec2(static_cast<float>(pick(static_cast<int>(size.x) + 40) - 20),
                      static_cast<float>(pick(static_cast<int>(size.y) + 40) - 20));
    };
    const std::vector<int> keys{key::letter('O'), key::letter('S'), key::letter('W'), key::letter('Z'),
                                key::letter('Y'), key::letter('A'), key::letter('N'), key::letter('P'),
                                key::letter('Q'), key::digit(0),    key::Equal,       key::Minus,
                                key::KeypadAdd,   key::Up,          key::Down,        key::Enter,
                                key::Delete,      key::Escape,      key::Tab,         key::Space,
                                key::Backspace,   key::letter('X'), key::digit(5)};
    const std::vector<std::string> drops{(dir / "missing.sor").string(), dir.string(), "", "relative/none.trc",
                                         (dir / "x.csv").string()};

    for (int frame = 0; frame < 2500; ++frame) {
        const unsigned mods = static_cast<unsigned>(pick(4));  // none, Ctrl, Shift, Ctrl+Shift
        // Keys and clicks own two of the nine values, so each comes up twice as often as any other
        // kind of input; 8 falls to the default.
        switch (pick(9)) {
            case 0:
            case 1:
                ui.press(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))], mods);
                break;
            case 2:
            case 3:
                // One click in five uses button 1. The mask drops Ctrl, leaving Shift or nothing.
                ui.click(anywhere(), pick(5) == 0 ? 1 : 0, mods & test::Shift);
                break;
            case 4:
                ui.double_click(anywhere());
                break;
            case 5:
                ui.drag(anywhere(), anywhere(), 0, 1 + pick(4));
                break;
            case 6:
                ui.wheel(anywhere(), static_cast<float>(pick(7) - 3), pick(2) ? test::Ctrl : test::NoMods);
                break;
            case 7:
                ui.drop_files({drops[static_cast<std::size_t>(pick(static_cast<int>(drops.size())))]});
                break;
            default:
                ui.type_text(pick(2) ? "7" : "a/");
                break;
        }
        // Stops at the first broken invariant, before further input can bury its cause.
        ASSERT_TRUE(invariants_hold(t.app)) << "after input " << frame;
        // Keep something to work on, and let a shut window open again.
        if (t.app.traces.empty() && pick(3) == 0) {
            // Refilling on only about one chance in three leaves the empty window to take some
            // input too.
            app_test::add_opened(t.app, app_test::sample_trace(120), DocumentOrigin::Foreign);
        }
        // Happens about a dozen times in the run, with widths of 1040 to 1539 and heights of 560
        // to 859. Later points follow, because the size is read afresh for each.
        if (pick(200) == 0) ui.io().DisplaySize = ImVec2(static_cast<float>(1040 + pick(500)), 560.0f + pick(300));
    }
}

}  // namespace
}  // namespace rv
