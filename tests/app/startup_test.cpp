// Start-up through the real entry and creator, headless: the fixture's context
// stands in for the window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <imgui.h>

#include "core/settings/settings.h"
#include "src/app/entry.h"
#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/theme/palette.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/support/sor_builder.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

bool same(const ImVec4& a, Rgba c) {
    const ImVec4 b = ImGui::ColorConvertU32ToFloat4(c.packed());
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// A runner that creates the app in the fixture's context and runs a few frames.
struct HeadlessRunner {
    test::UiFixture& ui;
    int frames = 2;
    int calls = 0;
    WindowRunner runner() {
        return [this](const WindowOptions&, const AppCreator& creator) -> Status {
            ++calls;
            FrameFunction frame = creator(ui.context());
            ui.attach(frame);
            ui.frames(frames);
            ui.attach({});
            return {};
        };
    }
};

TEST(StartupTest, CommandLineFilesAreOpenBeforeTheFirstFrameAndRecorded) {
    test::UiFixture ui;
    const fs::path dir = test::temp_dir("startup");
    const fs::path good = dir / "a.sor";
    write_bytes(good, test::map_first_file(test::MapFirstSpec{}));
    const std::vector<std::string> args{good.string(), "--ignored", (dir / "missing.sor").string()};

    HeadlessRunner headless{ui, 0};  // no frame runs: all of this happens in the creator
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(run_program(args, out, err, headless.runner(), main_window_frame), 0);
    EXPECT_EQ(headless.calls, 1);
    EXPECT_EQ(err.str(), "");
    // Opening the readable file put it at the front of the recent files and
    // wrote the settings to the fixture's file; the missing one added nothing.
    const Settings written = load_settings();
    EXPECT_EQ(written.recent_files, std::vector<std::string>{good.string()});
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One wrong-typed member gives the defaults for everything; the file with the
// user's devices and recent files survives beside the new one.
TEST(StartupTest, SettingsFileThatCannotBeReadIsKeptAsBadWhenTheProgramWritesNewSettings) {
    test::UiFixture ui;
    const std::string text =
        R"({"dark": "false", "recent_files": ["/t/a.sor"], "otdr_devices": [{"number": 1, "name": "FTB-7"}]})";
    std::ofstream(ui.settings_file()) << text;
    const fs::path bad = ui.settings_file().string() + ".bad";
    std::ofstream(bad) << "an older copy";

    std::unique_ptr<ViewerApp> app = create_app(ui.context(), {});
    EXPECT_EQ(app->settings, Settings{});
    EXPECT_EQ(app->status, "Settings file could not be read; defaults in use (kept as config.json.bad).");
    EXPECT_EQ(read_text(bad), text);  // the copy the notice names is there already
    ui.attach([&] { app_update(*app); });
    ui.frames(2);
    EXPECT_EQ(app->status, "Settings file could not be read; defaults in use (kept as config.json.bad).");

    const fs::path trace = test::temp_dir("startup-bad") / "a.sor";
    write_bytes(trace, test::map_first_file(test::MapFirstSpec{}));
    app->open_trace_path(trace.string());  // puts it in the recent files and writes the settings
    ASSERT_EQ(app->traces.size(), 1u) << app->status;
    EXPECT_EQ(read_text(bad), text);
    EXPECT_EQ(load_settings().recent_files, std::vector<std::string>{trace.string()});

    // A file that reads gives no notice and no copy.
    ui.attach({});
    fs::remove(bad);
    app = create_app(ui.context(), {});
    EXPECT_EQ(app->status, EMPTY_STATUS_TEXT);
    app->open_trace_path(trace.string());
    EXPECT_FALSE(fs::exists(bad));

    // A file opened at start writes the settings before the first frame; the
    // notice comes after its summary, so that the first frame shows it.
    std::ofstream(ui.settings_file(), std::ios::trunc) << text;
    app = create_app(ui.context(), {trace.string()});
    ASSERT_EQ(app->traces.size(), 1u);
    EXPECT_EQ(app->status, "Settings file could not be read; defaults in use (kept as config.json.bad).");
    EXPECT_EQ(read_text(bad), text);
}

TEST(StartupTest, StoredLookIsInstalledAtCreationAndFollowsTheSetting) {
    test::UiFixture ui;
    std::ofstream(ui.settings_file()) << "{\"dark\": false}\n";
    std::unique_ptr<ViewerApp> app = create_app(ui.context(), {});
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->applied_dark);
    EXPECT_TRUE(same(ImGui::GetStyle().Colors[ImGuiCol_Text], Palette::for_mode(false).text));
    EXPECT_EQ(ImGui::GetIO().FontDefault->ConfigData->Name, std::string("Plex Sans"));

    ui.attach([&] { app_update(*app); });
    ui.frame();
    // A live change to the style stays while setting and applied look agree...
    ImGui::GetStyle().Alpha = 0.75f;
    ui.frame();
    EXPECT_EQ(ImGui::GetStyle().Alpha, 0.75f);
    // ...and the next frame after the setting flips installs the dark look once.
    app->settings.dark = true;
    ui.frame();
    EXPECT_TRUE(app->applied_dark);
    EXPECT_TRUE(same(ImGui::GetStyle().Colors[ImGuiCol_Text], Palette::for_mode(true).text));
    EXPECT_EQ(ImGui::GetStyle().Alpha, 1.0f);
    ImGui::GetStyle().Alpha = 0.75f;
    ui.frame();
    EXPECT_EQ(ImGui::GetStyle().Alpha, 0.75f);
}

}  // namespace
}  // namespace rv
