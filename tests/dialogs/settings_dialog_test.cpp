// The Settings dialog as a user meets it: Save writes the settings file and
// Cancel does not, the OTDR device list keeps its numbers, the selection is
// repaired, long device names are cut in the list only, thresholds stay in
// their ranges, and an open combo list keeps Escape and Enter.
#include "src/dialogs/settings_dialog.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "tests/app/support/dialog_host.h"

namespace rv {
namespace {

TEST(OtdrDeviceList, NumbersStayAfterADeleteAndTheSelectionIsRepaired) {
    std::vector<OtdrDevice> devices;
    std::optional<std::size_t> selection;
    for (int i = 0; i < 3; ++i) add_otdr_device(devices, selection);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(selection, std::optional<std::size_t>(2));
    EXPECT_EQ(devices[0].name, "AQ1000");
    EXPECT_TRUE(devices[0].serial.empty());
    selection = 1;
    delete_otdr_device(devices, selection);
    EXPECT_FALSE(selection.has_value());
    add_otdr_device(devices, selection);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].number, 1u);
    EXPECT_EQ(devices[1].number, 3u);
    EXPECT_EQ(devices[2].number, 3u);

    delete_otdr_device(devices, selection = std::nullopt);  // nothing selected: nothing removed
    EXPECT_EQ(devices.size(), 3u);

    struct Case {
        std::size_t count;
        std::optional<std::size_t> before;
        std::optional<std::size_t> after;
    };
    const Case cases[] = {
        {0, 0, std::nullopt}, {0, std::nullopt, std::nullopt}, {3, 5, 2}, {3, 3, 2}, {3, 1, 1},
        {3, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<OtdrDevice> list(c.count);
        std::optional<std::size_t> s = c.before;
        repair_device_selection(list, s);
        EXPECT_EQ(s, c.after) << c.count;
    }
}

class SettingsDialog : public test::DialogHost {
public:
    void open(SettingsTab tab) {
        app->settings_edit = app->settings;
        app->settings_tab = tab;
        app->settings_open = true;
        redraw();
        ui.frames(2);
        redraw();
    }
    Settings& edit() { return app->settings_edit; }
};

TEST_F(SettingsDialog, SaveWritesTheFileAndCancelDoesNot) {
    const std::filesystem::path file = ui.settings_file();
    std::filesystem::remove(file);
    open(SettingsTab::View);
    click("Show grid");
    EXPECT_FALSE(edit().show_grid);
    EXPECT_TRUE(app->settings.show_grid);  // nothing applied before Save
    click("Cancel");
    EXPECT_FALSE(app->settings_open);
    EXPECT_TRUE(app->settings.show_grid);
    EXPECT_FALSE(std::filesystem::exists(file));

    open(SettingsTab::View);
    EXPECT_TRUE(edit().show_grid);  // a fresh copy
    click("Show grid");
    click("Light");
    click("Save");
    EXPECT_FALSE(app->settings_open);
    EXPECT_FALSE(app->settings.show_grid);
    EXPECT_FALSE(app->settings.dark);
    EXPECT_EQ(app->status, "Settings saved.");
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto text = read_file(file.string());
    ASSERT_TRUE(text.has_value());
    const auto stored = parse_settings(std::string(text->begin(), text->end()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->show_grid);
    EXPECT_FALSE(stored->dark);
}

TEST_F(SettingsDialog, SaveThatCannotWriteTheFileSaysSoAndKeepsTheDialogOpen) {
    const std::filesystem::path file = ui.settings_file();
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);  // a folder in the file's place
    open(SettingsTab::View);
    click("Show grid");
    click("Light");
    click("Save");
    EXPECT_EQ(app->status, "Settings could not be saved: Is a directory");
    EXPECT_TRUE(app->settings_open);
    EXPECT_FALSE(edit().show_grid);  // the user's values, still in the dialog
    EXPECT_FALSE(edit().dark);
    EXPECT_TRUE(app->settings.show_grid);  // nothing applied
    EXPECT_TRUE(app->settings.dark);

    std::filesystem::remove(file);
    click("Save");  // a second try once the file can be written
    EXPECT_FALSE(app->settings_open);
    EXPECT_EQ(app->status, "Settings saved.");
    EXPECT_FALSE(app->settings.show_grid);
    const auto stored = read_file(file.string());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(parse_settings(std::string(stored->begin(), stored->end())), app->settings);
}

TEST_F(SettingsDialog, AnUnknownUnitShowsKilometresAndIsWrittenBackUnchanged) {
    app->settings.unit = "furlong";
    open(SettingsTab::View);
    click("unit_combo");
    redraw();
    ASSERT_TRUE(ui.any_popup_open());
    // Enter and Escape belong to the open list.
    ui.press(key::Enter);
    EXPECT_TRUE(app->settings_open);
    ui.press(key::Escape);
    ui.frames(2);
    EXPECT_TRUE(app->settings_open);
    EXPECT_FALSE(ui.any_popup_open());
    ui.press(key::Enter);  // the list is closed: Enter saves
    EXPECT_FALSE(app->settings_open);
    EXPECT_EQ(app->settings.unit, "furlong");

    open(SettingsTab::View);
    click("unit_combo");
    redraw();
    click("Kilofeet (kft)");
    EXPECT_EQ(edit().unit, "kft");
    click("Save");
    EXPECT_EQ(app->settings.unit, "kft");
}

TEST_F(SettingsDialog, DevicesAreNumberedByTheButtonsAndListedByPosition) {
    open(SettingsTab::Otdr);
    redraw();
    EXPECT_EQ(shown("No OTDR devices yet"), 1u);
    EXPECT_FALSE(enabled("Delete"));
    for (int i = 0; i < 3; ++i) click("+ Add");
    ASSERT_EQ(edit().otdr_devices.size(), 3u);
    click("otdr_device_1");
    EXPECT_EQ(app->device_selection, std::optional<std::size_t>(1));
    EXPECT_TRUE(enabled("Delete"));
    click("Delete");
    EXPECT_FALSE(app->device_selection.has_value());
    click("+ Add");
    ASSERT_EQ(edit().otdr_devices.size(), 3u);
    EXPECT_EQ(edit().otdr_devices[1].number, 3u);
    EXPECT_EQ(edit().otdr_devices[2].number, 3u);
    redraw();
    for (const char* position : {"1", "2", "3"}) EXPECT_EQ(shown(position), 1u) << position;

    // The selected device's fields edit it in the copy only.
    type_text_into("##device_Device name", "MT9090");
    type_text_into("##device_OTDR S/N", "SN-42");
    leave_field("settings_modal");
    EXPECT_EQ(edit().otdr_devices[2].name, "MT9090");
    EXPECT_EQ(edit().otdr_devices[2].serial, "SN-42");
    EXPECT_TRUE(app->settings.otdr_devices.empty());
    redraw();
    EXPECT_EQ(shown("MT9090 (S/N: SN-42)"), 1u);

    // Deleting every device leaves the empty list and the hint.
    for (int i = 0; i < 3; ++i) {
        click("otdr_device_0");
        click("Delete");
    }
    redraw();
    EXPECT_TRUE(edit().otdr_devices.empty());
    EXPECT_EQ(shown("No OTDR devices yet"), 1u);
    EXPECT_EQ(shown("Add an OTDR device to prefill model and serial information when creating traces or opening "
                    "SOR files."),
              1u);
}

TEST_F(SettingsDialog, ALongDeviceNameIsCutInTheListOnly) {
    const std::string name(70, 'N');
    app->settings.otdr_devices = {OtdrDevice{1, name, "77", "", "", ""}};
    app->device_selection = 9;  // past the end: becomes the last device
    open(SettingsTab::Otdr);
    EXPECT_EQ(app->device_selection, std::optional<std::size_t>(0));
    EXPECT_EQ(shown(std::string(57, 'N') + "\u2026"), 1u);
    EXPECT_EQ(edit().otdr_devices[0].name, name);
}

TEST_F(SettingsDialog, ThresholdsStayInTheirRangesWhileDragging) {
    open(SettingsTab::Events);
    struct Case {
        const char* label;
        double Settings::*value;
        double lo, hi;
    };
    const Case cases[] = {
        {"Splice threshold, dB", &Settings::splice_threshold_db, 0, 10},
        {"Reflection floor, dB", &Settings::reflection_floor_db, -80, 0},
        {"End threshold, dB", &Settings::end_threshold_db, 0, 50},
    };
    for (const Case& c : cases) {
        const ImVec2 at = centre_of(c.label);
        ui.drag(at, ImVec2(at.x + 1200, at.y), 0, 8);
        ui.frames(30);
        EXPECT_DOUBLE_EQ(edit().*c.value, c.hi) << c.label;
        ui.drag(at, ImVec2(at.x - 1200, at.y), 0, 8);
        ui.frames(30);
        EXPECT_DOUBLE_EQ(edit().*c.value, c.lo) << c.label;
    }
}

// Typed key by key and saved with Enter, as a person does: the whole text is
// one number (a decimal comma is a decimal point) and is saved, or it is no
// number and the dialog stays, saving nothing.
TEST_F(SettingsDialog, TypedThresholdsAreReadWholeAndSaved) {
    struct Case {
        const char* label;
        double Settings::*value;
        const char* text;
        double before;
        double expected;
    };
    const Case cases[] = {
        {"Splice threshold, dB", &Settings::splice_threshold_db, "1,5", 0.05, 1.5},
        {"Splice threshold, dB", &Settings::splice_threshold_db, "1e400", 0.05, 0.05},  // not 1e4 nor 10
        {"Splice threshold, dB", &Settings::splice_threshold_db, "1e4", 0.05, 10},      // a number: held to 10
        {"Splice threshold, dB", &Settings::splice_threshold_db, "0,25dB", 0.05, 0.05},
        {"Reflection floor, dB", &Settings::reflection_floor_db, "-12,5", -65, -12.5},
        {"Reflection floor, dB", &Settings::reflection_floor_db, "-0", -65, 0},
        {"Reflection floor, dB", &Settings::reflection_floor_db, "-1e400", -65, -65},
        {"End threshold, dB", &Settings::end_threshold_db, " 7,25 ", 3, 7.25},
        {"End threshold, dB", &Settings::end_threshold_db, "1.2.3", 3, 3},
    };
    for (const Case& c : cases) {
        app->settings.*c.value = c.before;
        open(SettingsTab::Events);
        type_number(c.label, c.text);
        EXPECT_DOUBLE_EQ(edit().*c.value, c.before) << c.label << " " << c.text;  // not while typing
        ui.press(key::Enter);  // ends typing, then saves
        const bool taken = c.expected != c.before;
        ASSERT_EQ(app->settings_open, !taken) << c.label << " " << c.text;
        EXPECT_DOUBLE_EQ(app->settings.*c.value, c.expected) << c.label << " " << c.text;
        if (!taken) {
            EXPECT_TRUE(app->status.starts_with(std::string(c.label) + ": \"")) << app->status;
            click("Cancel");
            continue;
        }
        const auto text = read_file(ui.settings_file().string());
        ASSERT_TRUE(text.has_value());
        const auto stored = parse_settings(std::string(text->begin(), text->end()));
        ASSERT_TRUE(stored.has_value());
        EXPECT_DOUBLE_EQ((*stored).*c.value, c.expected) << c.label << " " << c.text;
        if (c.expected == 0) {  // 0, never -0.0, in the settings and in the file
            EXPECT_FALSE(std::signbit(app->settings.*c.value)) << c.label << " " << c.text;
            EXPECT_FALSE(std::signbit((*stored).*c.value)) << c.label << " " << c.text;
        }
    }
}

TEST_F(SettingsDialog, BadEntriesFollowedByEnterNeverReachTheSettings) {
    struct Field {
        const char* label;
        double Settings::*value;
        double lo, hi;
    };
    const Field fields[] = {
        {"Splice threshold, dB", &Settings::splice_threshold_db, 0, 10},
        {"Reflection floor, dB", &Settings::reflection_floor_db, -80, 0},
        {"End threshold, dB", &Settings::end_threshold_db, 0, 50},
    };
    for (const Field& f : fields) {
        for (const char* text : {"", " ", "nan", "inf", "-1e999", "abc", "\u00e9", "1e308", "-5", "-500"}) {
            open(SettingsTab::Events);
            type_number(f.label, text);
            ui.press(key::Enter);  // saves what the field took, or stays
            if (app->settings_open) {
                EXPECT_TRUE(app->status.starts_with(std::string(f.label) + ": \"")) << app->status;
                click("Cancel");
            }
            const double v = app->settings.*f.value;
            EXPECT_TRUE(std::isfinite(v)) << f.label << " " << text;
            EXPECT_GE(v, f.lo) << f.label << " " << text;
            EXPECT_LE(v, f.hi) << f.label << " " << text;
        }
    }
    app->settings.otdr_devices = {OtdrDevice{1, "A", "", "", "", ""}};
    app->device_selection = 0;
    open(SettingsTab::Otdr);
    type_text_into("##device_Device name", "\u6e2c\u5b9a\u5668 \u00e9 " + std::string(500, 'z'));
    ui.press(key::Enter);
    EXPECT_FALSE(app->settings_open);
    EXPECT_TRUE(app->settings.otdr_devices[0].name.starts_with("\u6e2c\u5b9a\u5668 \u00e9 "));
}

// In the smallest window every tab, the OTDR tab with a long device list
// and its note included, stays inside the window with its Save button.
// The dialog is as high on every tab, with or without devices, so that its
// tab row stays where the pointer chose the last tab.
TEST_F(SettingsDialog, EveryTabHasTheSameHeightAndTheTabRowStays) {
    for (const float window_height : {560.0f, 660.0f, 900.0f}) {
        ui.io().DisplaySize = ImVec2(1200, window_height);
        for (const std::size_t devices : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
            app->settings.otdr_devices.assign(devices, OtdrDevice{1, "AQ1000", "", "", "", ""});
            open(SettingsTab::View);
            const auto first = ui.window_rect("settings_modal");
            const ImVec2 tab_row = centre_of("OTDR");
            ASSERT_TRUE(first.has_value());
            for (const char* tab : {"Events", "Report", "OTDR", "View"}) {
                click(tab);
                if (devices > 0) app->device_selection = 0;  // the device fields show too
                redraw();
                const auto r = ui.window_rect("settings_modal");
                ASSERT_TRUE(r.has_value());
                EXPECT_FLOAT_EQ(r->y, first->y) << tab << " " << devices << " at " << window_height;
                EXPECT_FLOAT_EQ(r->w, first->w) << tab << " " << devices << " at " << window_height;
                EXPECT_FLOAT_EQ(centre_of("OTDR").y, tab_row.y) << tab;
            }
            app->settings_open = false;
            redraw();
        }
    }
}

TEST_F(SettingsDialog, EveryTabFitsTheSmallestWindow) {
    ui.io().DisplaySize = ImVec2(1040, 560);
    app->settings.otdr_devices.resize(12);
    for (const SettingsTab tab : {SettingsTab::View, SettingsTab::Events, SettingsTab::Report, SettingsTab::Otdr}) {
        const int t = static_cast<int>(tab);
        open(tab);
        SCOPED_TRACE(t);
        expect_inside_display("settings_modal", "Save");
        click("Cancel");
        EXPECT_FALSE(app->settings_open) << t;
    }
}

}  // namespace
}  // namespace rv
