/*
 * Checks how commands are described, enabled and reached from the keyboard. Command table rows are
 * compared with the enumerators, and enabling and menu labels are read before and after a real
 * edit on a test app. Shortcut matching is tested twice: first with inputs built by hand, then
 * with key events sent through a UI fixture whose frame callback reads ImGuiIO. The same recorded
 * frames serve the event table keys, whose effect on selection, dialog and events is then tested
 * directly on the app.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/app/commands.h"
#include "src/app/shortcuts.h"
#include "src/app/viewer_app.h"
#include "src/window/keyboard.h"
#include "src/platform/keys.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/ui_fixture.h"

namespace rv {
namespace {

using app_test::edit_event_loss;
using app_test::sample_trace;
using app_test::TestApp;
using K = ShortcutKey;

TEST(CommandTable, RowsFollowTheValuesInOrder) {
    // The values are part of the program's interface (menus store them): each row
    // must sit at its value and carry the enumerator's own name.
    const std::vector<std::string> names = {
        "CreateTrace", "Undo", "Redo", "SelectAllTraces", "OpenTrace", "OpenPath", "CloneTrace",
        "CreateReverseTrace", "OpenReverseTrace", "OpenReversedTracesFromFolder", "Save", "SaveAs",
        "SaveAllToFolder", "Print", "CloseTrace", "CloseAll", "Exit", "ZoomIn", "ZoomOut", "Zoom1To1", "AddEvent",
        "DeleteEvent", "EventProperties", "CorrectSplice", "CorrectReflection", "ChangeAttenuation",
        "SetBeginOfFiber", "SetEndOfFiber", "ReportExcel", "ExportPdf", "ReportAllXlsx", "ReportAllPdf",
        "DetailReport", "NoiseReduction", "ChangeParams", "TrimTrace", "DoubleResolution", "OpenSettings", "About"};
    ASSERT_EQ(names.size(), COMMAND_COUNT);
    // A set drops duplicates, so its final size equals COMMAND_COUNT only when no two commands
    // share a label. The views point into the table's own text, which outlives the set.
    std::set<std::string_view> labels;
    for (std::size_t i = 0; i < COMMAND_COUNT; ++i) {
        EXPECT_EQ(static_cast<std::size_t>(COMMANDS[i].command), i);
        EXPECT_EQ(COMMANDS[i].name, names[i]) << i;
        EXPECT_FALSE(COMMANDS[i].label.empty()) << i;
        labels.insert(COMMANDS[i].label);
        // Addresses are compared, not contents: command_info must hand out a reference to the
        // table row itself, so a lookup that returned a copy would fail here.
        EXPECT_EQ(&command_info(static_cast<Command>(i)), &COMMANDS[i]);
    }
    EXPECT_EQ(labels.size(), COMMAND_COUNT);
    EXPECT_EQ(command_info(Command::Redo).shortcut, "Ctrl+Y / Ctrl+Shift+Z");
    EXPECT_EQ(command_info(Command::NoiseReduction).label, "Noise Reduct");
}

// Follows one document through add, edit and undo. Adding a trace makes Select All available but
// gives nothing to undo; the edit's label then appears after "Undo: ", and after undoing, the same
// label moves to "Redo: ".
TEST(CommandTable, UndoRedoAndSelectAllFollowTheApp) {
    TestApp t;
    ViewerApp& app = t.app;
    EXPECT_FALSE(command_enabled(app, Command::Undo));
    EXPECT_FALSE(command_enabled(app, Command::Redo));
    EXPECT_FALSE(command_enabled(app, Command::SelectAllTraces));
    EXPECT_TRUE(command_enabled(app, Command::Save));  // checks its own precondition
    EXPECT_EQ(command_menu_label(app, Command::Undo), "Undo");
    EXPECT_EQ(command_menu_label(app, Command::Redo), "Redo");

    app.add_trace(sample_trace());
    EXPECT_TRUE(command_enabled(app, Command::SelectAllTraces));
    EXPECT_FALSE(command_enabled(app, Command::Undo));
    ASSERT_TRUE(edit_event_loss(app, 0, "Delete event"));
    EXPECT_TRUE(command_enabled(app, Command::Undo));
    EXPECT_EQ(command_menu_label(app, Command::Undo), "Undo: Delete event");
    handle_command(app, Command::Undo);
    EXPECT_FALSE(command_enabled(app, Command::Undo));
    EXPECT_TRUE(command_enabled(app, Command::Redo));
    EXPECT_EQ(command_menu_label(app, Command::Redo), "Redo: Delete event");

    // One trace is open, so index 5 names no document. The redo entry of document 0 still exists,
    // yet the command must go grey and the label lose its suffix, without reading past the list.
    app.selected = 5;  // past the documents
    EXPECT_FALSE(command_enabled(app, Command::Redo));
    EXPECT_EQ(command_menu_label(app, Command::Redo), "Redo");
}

// Builds the keyboard state of one frame. The keys are pressed in the order given, which lets the
// cases below list them against the rule order and show that the order of pressing does not
// decide.
ShortcutInput keys(bool ctrl, bool shift, std::initializer_list<K> pressed) {
    ShortcutInput in;
    in.ctrl = ctrl;
    in.shift = shift;
    for (K k : pressed) in.press(k);
    return in;
}

ShortcutInput with_alt(ShortcutInput in) {
    in.alt = true;
    return in;
}

// Where a case presses two keys, the one whose rule comes later is mostly listed first. For
// example, {A, Z} with Ctrl gives Undo because the Z rule is tried before the A rule. A change in
// the order of the rules therefore shows up as a different command, with the case's text in the
// failure message.
TEST(Shortcuts, RulesInOrder) {
    struct Case {
        const char* what;
        ShortcutInput in;
        std::optional<Command> want;
    };
    // An empty optional stands for "no shortcut". It differs from any command, including the one
    // whose value is 0.
    const std::optional<Command> none;
    const Case cases[] = {
        {"Ctrl+Z", keys(true, false, {K::Z}), Command::Undo},
        {"Ctrl+Shift+Z", keys(true, true, {K::Z}), Command::Redo},
        {"Ctrl+Y", keys(true, false, {K::Y}), Command::Redo},
        {"Ctrl+Shift+Y", keys(true, true, {K::Y}), Command::Redo},
        {"Ctrl+A", keys(true, false, {K::A}), Command::SelectAllTraces},
        {"Ctrl+Shift+A", keys(true, true, {K::A}), Command::SelectAllTraces},
        {"Ctrl+O", keys(true, false, {K::O}), Command::OpenTrace},
        {"Ctrl+N", keys(true, false, {K::N}), Command::CreateTrace},
        {"Ctrl+S", keys(true, false, {K::S}), Command::Save},
        {"Ctrl+Shift+S", keys(true, true, {K::S}), Command::SaveAllToFolder},
        {"Ctrl+P", keys(true, false, {K::P}), Command::Print},
        {"Ctrl+W", keys(true, false, {K::W}), Command::CloseTrace},
        {"Ctrl+Shift+W", keys(true, true, {K::W}), Command::CloseAll},
        {"Ctrl+Q", keys(true, false, {K::Q}), Command::Exit},
        {"Ctrl+0", keys(true, false, {K::Digit0}), Command::Zoom1To1},
        {"0 alone", keys(false, false, {K::Digit0}), none},
        {"Z alone", keys(false, false, {K::Z}), none},
        {"Shift+S without Ctrl", keys(false, true, {K::S}), none},
        {"=", keys(false, false, {K::Equal}), Command::ZoomIn},
        {"+", keys(false, false, {K::Plus}), Command::ZoomIn},
        {"-", keys(false, false, {K::Minus}), Command::ZoomOut},
        {"Ctrl+=", keys(true, false, {K::Equal}), Command::ZoomIn},
        {"Ctrl++", keys(true, false, {K::Plus}), Command::ZoomIn},
        {"Ctrl+-", keys(true, false, {K::Minus}), Command::ZoomOut},
        {"Shift+= (a typed plus)", keys(false, true, {K::Equal, K::Plus}), Command::ZoomIn},
        {"= before -", keys(false, false, {K::Minus, K::Equal}), Command::ZoomIn},
        {"Ctrl rules before the zoom keys", keys(true, false, {K::Minus, K::Z}), Command::Undo},
        {"Z before A", keys(true, false, {K::A, K::Z}), Command::Undo},
        {"A before Y", keys(true, true, {K::Y, K::A}), Command::SelectAllTraces},
        {"S before P", keys(true, false, {K::P, K::S}), Command::Save},
        {"W before Q", keys(true, true, {K::Q, K::W}), Command::CloseAll},
        {"Q before 0", keys(true, false, {K::Digit0, K::Q}), Command::Exit},
        {"Ctrl letters fall through to zoom keys", keys(true, false, {K::Minus}), Command::ZoomOut},
        {"nothing pressed", keys(true, true, {}), none},
        // AltGr (Ctrl+Alt on Windows) types a character: "@" is AltGr+Q on a German keyboard.
        {"Ctrl+Alt+Q", with_alt(keys(true, false, {K::Q})), none},
        {"Ctrl+Alt+Z", with_alt(keys(true, false, {K::Z})), none},
        {"Ctrl+Shift+Alt+S", with_alt(keys(true, true, {K::S})), none},
        {"Ctrl+Alt+0", with_alt(keys(true, false, {K::Digit0})), none},
        {"Ctrl+Alt+=", with_alt(keys(true, false, {K::Equal})), none},
        {"Ctrl+Alt++", with_alt(keys(true, false, {K::Plus})), none},
        {"Alt+= without Ctrl", with_alt(keys(false, false, {K::Equal})), Command::ZoomIn},
        {"Alt+- without Ctrl", with_alt(keys(false, false, {K::Minus})), Command::ZoomOut},
    };
    for (const Case& c : cases) EXPECT_EQ(match_shortcut(c.in), c.want) << c.what;
}

// Runs frames of the fixture, recording the shortcut read from ImGuiIO in each.
struct KeyFrames {
    // The callback attached below captures this, so the object must stay where it was built: a
    // copy or a move would leave the callback writing to the old vectors.
    test::UiFixture ui;
    std::vector<std::optional<Command>> seen;
    std::vector<EventTableKeys> table;
    KeyFrames() {
        ui.attach([this] {
            // Both readings come from the same ImGuiIO in the same frame, so seen and table grow
            // together and an index means the same frame in both.
            seen.push_back(match_shortcut(shortcut_input_from(ImGui::GetIO())));
            table.push_back(event_table_keys_from(ImGui::GetIO()));
        });
        // Two frames run before any key is sent and their readings are thrown away. Index 0 is
        // then the first frame a test causes itself, which the index checks below depend on.
        ui.frames(2);
        seen.clear();
        table.clear();
    }
};

TEST(Shortcuts, ReadFromTheKeyEventsOfThisFrame) {
    struct Case {
        int key;
        unsigned mods;
        std::optional<Command> want;
    };
    const Case cases[] = {
        {key::letter('Z'), test::Ctrl, Command::Undo},
        {key::letter('Z'), test::Ctrl | test::Shift, Command::Redo},
        {key::letter('S'), test::Ctrl | test::Shift, Command::SaveAllToFolder},
        {key::letter('W'), test::Ctrl, Command::CloseTrace},
        {key::digit(0), test::Ctrl, Command::Zoom1To1},
        {key::digit(0), test::NoMods, std::nullopt},
        {key::Equal, test::NoMods, Command::ZoomIn},
        {key::KeypadAdd, test::Ctrl, Command::ZoomIn},
        {key::Minus, test::NoMods, Command::ZoomOut},
        {key::KeypadSubtract, test::NoMods, Command::ZoomOut},
        {key::letter('Z'), test::Alt, std::nullopt},
        {key::letter('Q'), test::Ctrl | test::Alt, std::nullopt},
        {key::Equal, test::Ctrl | test::Alt, std::nullopt},
        {key::Equal, test::Alt, Command::ZoomIn},
    };
    // A new fixture for each case keeps a key or modifier of one case from reaching the next, and
    // makes index 0 the key-down frame again.
    for (const Case& c : cases) {
        KeyFrames f;
        f.ui.press(c.key, c.mods);
        f.ui.frames(2);
        // Stops the test before seen[2] is read if too few frames were recorded, as the vector's
        // index operator does not check its range.
        ASSERT_GE(f.seen.size(), 3u);
        // The key-down frame only: a held key is not pressed again.
        EXPECT_EQ(f.seen[0], c.want) << c.key;
        EXPECT_EQ(f.seen[1], std::nullopt) << c.key;
        EXPECT_EQ(f.seen[2], std::nullopt) << c.key;
    }
}

TEST(Shortcuts, TypedPlusZoomsIn) {
    KeyFrames f;
    f.ui.type_text("+");
    // Typed text takes one frame here, and a plus that arrives as a character rather than as a key
    // must still be matched in that frame.
    ASSERT_EQ(f.seen.size(), 1u);
    EXPECT_EQ(f.seen[0], Command::ZoomIn);
}

TEST(EventTableKeys, ReadFromTheKeyEventsOfThisFrame) {
    KeyFrames f;
    f.ui.press(key::Down);
    f.ui.press(key::KeypadEnter);
    f.ui.press(key::Delete);
    // Each press takes two frames, so three presses give six readings: Down is at index 0, Enter
    // at 2 and Delete at 4. Index 1 shows that the arrow is reported once and not again in the
    // following frame.
    ASSERT_EQ(f.table.size(), 6u);
    EXPECT_TRUE(f.table[0].down);
    EXPECT_FALSE(f.table[0].up || f.table[0].enter || f.table[0].del);
    EXPECT_FALSE(f.table[1].down);
    EXPECT_TRUE(f.table[2].enter);
    EXPECT_TRUE(f.table[4].del);
}

// The list has indices 0 to 2. With no selection, an arrow enters from the end it moves away from;
// with one, it moves by one step and stops at the ends. A stale index is brought back to the last
// event: 7 with Up gives 2, not 6 and not 1.
TEST(EventTableKeys, ArrowsMoveTheSelectionWithinTheList) {
    struct Case {
        const char* what;
        std::optional<std::size_t> before;
        bool up, down;
        std::optional<std::size_t> after;
    };
    const std::optional<std::size_t> none;
    // sample_trace with one splice added: three events.
    const Case cases[] = {
        {"down with none selected picks the first", none, false, true, 0},
        {"up with none selected picks the last", none, true, false, 2},
        {"up at the first stays", 0, true, false, 0},
        {"down at the last stays", 2, false, true, 2},
        {"down moves on", 0, false, true, 1},
        {"up moves back", 2, true, false, 1},
        {"up wins over down", 1, true, true, 0},
        {"no arrow, no change", 1, false, false, 1},
        {"a stale selection is held to the list", 7, true, false, 2},
    };
    for (const Case& c : cases) {
        TestApp t;
        Trace tr = sample_trace();
        // The new event goes between the first and the last one, so the trace keeps its start and
        // end events in place and has a middle row to move to and from.
        tr.events.insert(tr.events.begin() + 1, TraceEvent{});
        tr.events[1].sample_index = 40;
        t.app.add_trace(std::move(tr));
        t.app.selected_event = c.before;
        // A marker text: if moving the selection wrote any status, the comparison below would
        // fail. The undo list is checked too, because choosing a row is not an edit.
        t.app.status = "before";
        apply_event_table_keys(t.app, EventTableKeys{c.up, c.down, false, false});
        EXPECT_EQ(t.app.selected_event, c.after) << c.what;
        EXPECT_EQ(t.app.status, "before") << c.what;
        EXPECT_EQ(t.app.traces[0].document.undo.size(), 0u) << c.what;
    }
}

TEST(EventTableKeys, EnterAndDeleteActOnTheNewSelection) {
    TestApp t;
    t.app.add_trace(sample_trace());
    // No trace events at all: arrows do nothing.
    TestApp empty;
    empty.app.add_trace(Trace{});
    apply_event_table_keys(empty.app, EventTableKeys{false, true, false, false});
    EXPECT_EQ(empty.app.selected_event, std::nullopt);

    // Enter without a selected event does nothing, not even a status text.
    t.app.status = "before";
    apply_event_table_keys(t.app, EventTableKeys{false, false, true, false});
    EXPECT_FALSE(t.app.event_dialog.open);
    EXPECT_EQ(t.app.status, "before");

    // Delete without one asks for a selection.
    apply_event_table_keys(t.app, EventTableKeys{false, false, false, true});
    EXPECT_EQ(t.app.status, "Select an event in the table first.");

    // Down then Enter in one frame: the dialog opens on the first event.
    apply_event_table_keys(t.app, EventTableKeys{false, true, true, true});
    EXPECT_TRUE(t.app.event_dialog.open);
    EXPECT_EQ(t.app.event_dialog.mode, EventDialogMode::Properties);
    EXPECT_EQ(t.app.event_dialog.target, std::optional<std::size_t>(0));
    EXPECT_EQ(t.app.traces[0].trace.events.size(), 2u);  // Enter wins over Delete

    // Up then Delete: the event selected by the arrow goes (the last one, End).
    t.app.event_dialog.open = false;
    t.app.selected_event.reset();
    apply_event_table_keys(t.app, EventTableKeys{true, false, false, true});
    ASSERT_EQ(t.app.traces[0].trace.events.size(), 1u);
    EXPECT_EQ(t.app.traces[0].trace.events[0].kind, EventKind::Start);
    EXPECT_EQ(t.app.status, "Event deleted.");
}

}  // namespace
}  // namespace rv
