// ui_snapshot: opens the real window (under xvfb-run on a machine without a
// display), runs the program's frames and writes the last one to a PNG file.
//
//   ui_snapshot [--open FILE]... [--light|--dark] [--size WxH] [--frames N] [--command NAME]...
//               [--menu TITLE] [--notice TEXT] [--overwrite N] [--hide-table] [--event N]
//               [--tab N] [--scale S] --out PNG
//
// --menu opens the menu bar's menu of that title ("File", "View") for the
// picture; --notice raises a notice with that message, as a failed save would;
// --overwrite asks about N existing files as Save all to folder would (nothing
// is written: the picture is taken before any answer). --hide-table hides the
// event table; --event selects that event of the selected trace before the
// commands run (so "EventProperties" opens on it); --tab picks the tab of
// Create trace and Settings after them. --scale fixes the window's content
// scale (device pixels per point; the picture is that many times larger),
// which otherwise comes from the display as in the program.
// The settings are read from and written to a fresh temporary file, so a picture
// never depends on, or changes, the user's settings.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb/stb_image_write.h>

#include "core/fileio/fileio.h"
#include "core/fileio/process_io.h"
#include "core/fileio/utf8_path.h"
#include "core/settings/settings.h"
#include "src/app/commands.h"
#include "src/app/entry.h"
#include "src/app/save.h"
#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/platform/runner.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace {

struct Options {
    std::vector<std::string> open;
    std::optional<bool> dark;
    int width = 1200;
    int height = 660;
    int frames = 10;
    std::string out;
    // Commands to run before the picture, in order (--command NAME).
    std::vector<std::string> commands;
    // The menu to show open (--menu TITLE), empty for none.
    std::string menu;
    // The message of a notice to show (--notice TEXT).
    std::optional<std::string> notice;
    // How many existing files the overwrite prompt names (--overwrite N), 0 for none.
    int overwrite = 0;
    // The event table hidden (--hide-table), as the Table switch hides it.
    bool hide_table = false;
    // The event selected before the commands run (--event N, counted from 0).
    std::optional<std::size_t> event;
    // The tab of Create trace and Settings after the commands (--tab N, from 0).
    std::optional<int> tab;
    // The content scale (--scale S), 0 for the display's.
    float scale = 0;
};

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "ui_snapshot: %s\n"
                 "usage: ui_snapshot [--open FILE]... [--light|--dark] [--size WxH] [--frames N] "
                 "[--command NAME]... [--menu TITLE] [--notice TEXT] [--overwrite N] [--hide-table] [--event N] "
                 "[--tab N] [--scale S] --out PNG\n",
                 why.c_str());
    return 2;
}

bool parse_size(const std::string& s, int& w, int& h) {
    int a = 0;
    int b = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || x != 'x' || a < 1 || b < 1 || a > 8192 ||
        b > 8192) {
        return false;
    }
    w = a;
    h = b;
    return true;
}

// Carries out one command, named as in the command table ("About",
// "CloseAll"), on the app before the picture is taken. OpenPath needs a path
// and is not offered; --open opens files.
bool run_command(rv::ViewerApp& app, const std::string& name) {
    for (const rv::CommandInfo& info : rv::COMMANDS) {
        if (info.name == name && info.command != rv::Command::OpenPath) {
            rv::handle_command(app, info.command);
            return true;
        }
    }
    return false;
}

// Opens the menu titled `title` of the menu bar panel as a click on its title
// would: the popup id is the one ImGui's BeginMenu asks for inside the panel's
// menu bar. Called between NewFrame and the frame's own widgets.
void open_menu(const std::string& title) {
    ImGuiWindow* bar = ImGui::FindWindowByName("menubar");
    if (bar == nullptr) return;
    const ImGuiID menubar_id = ImHashStr("##menubar", 0, bar->ID);
    ImGui::OpenPopupEx(ImHashStr(title.c_str(), 0, menubar_id), ImGuiPopupFlags_None);
}

bool write_png(const std::string& path, int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up; PNG rows top-down.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < h; ++y) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    }
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // opaque picture
    // Encoded in memory and written by the program's own writer, which takes
    // the UTF-8 path on every system.
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    if (stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), static_cast<int>(row)) == 0) return false;
    return rv::write_file_atomic(path, png).has_value();
}

}  // namespace

int main(int argc, char** argv) {
    rv::prepare_standard_output();
    const std::vector<std::string> args = rv::program_arguments(argc, argv);
    Options opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)name;
            return args[++i];
        };
        if (a == "--open") {
            auto v = value("--open");
            if (!v) return usage("--open needs a file");
            opt.open.push_back(*v);
        } else if (a == "--light") {
            opt.dark = false;
        } else if (a == "--dark") {
            opt.dark = true;
        } else if (a == "--size") {
            auto v = value("--size");
            if (!v || !parse_size(*v, opt.width, opt.height)) return usage("--size needs WxH");
        } else if (a == "--frames") {
            auto v = value("--frames");
            opt.frames = v ? std::atoi(v->c_str()) : 0;
            if (opt.frames < 1 || opt.frames > 100000) return usage("--frames needs a count from 1");
        } else if (a == "--out") {
            auto v = value("--out");
            if (!v) return usage("--out needs a file");
            opt.out = *v;
        } else if (a == "--command") {
            auto v = value("--command");
            if (!v) return usage("--command needs a name");
            opt.commands.push_back(*v);
        } else if (a == "--menu") {
            auto v = value("--menu");
            if (!v) return usage("--menu needs a menu title");
            opt.menu = *v;
        } else if (a == "--notice") {
            auto v = value("--notice");
            if (!v) return usage("--notice needs a message");
            opt.notice = *v;
        } else if (a == "--overwrite") {
            auto v = value("--overwrite");
            opt.overwrite = v ? std::atoi(v->c_str()) : 0;
            if (opt.overwrite < 1 || opt.overwrite > 1000) return usage("--overwrite needs a count from 1");
        } else if (a == "--hide-table") {
            opt.hide_table = true;
        } else if (a == "--event") {
            auto v = value("--event");
            const int k = v ? std::atoi(v->c_str()) : -1;
            if (k < 0) return usage("--event needs an index from 0");
            opt.event = static_cast<std::size_t>(k);
        } else if (a == "--tab") {
            auto v = value("--tab");
            const int k = v ? std::atoi(v->c_str()) : -1;
            if (k < 0 || k > 3) return usage("--tab needs 0 to 3");
            opt.tab = k;
        } else if (a == "--scale") {
            auto v = value("--scale");
            opt.scale = v ? std::strtof(v->c_str(), nullptr) : 0.0f;
            if (!(opt.scale >= 0.5f && opt.scale <= 4.0f)) return usage("--scale needs a scale from 0.5 to 4");
        } else {
            return usage("unknown argument " + a);
        }
    }
    if (opt.out.empty()) return usage("--out is required");

    // A settings file of its own, in a fresh folder.
    const std::string folder = rv::utf8_text(rv::test::temp_dir("ui-snapshot"));
    if (folder.empty()) return usage("cannot make a temporary folder");
    rv::test::set_env(std::string(rv::SETTINGS_OVERRIDE_VARIABLES[0]), folder + "/config.json");

    rv::WindowOptions window = rv::main_window_options();
    window.width = opt.width;
    window.height = opt.height;
    window.min_width = std::min(window.min_width, opt.width);
    window.min_height = std::min(window.min_height, opt.height);
    window.content_scale = opt.scale;
    window.fit_work_area = false;  // a picture of the size asked for, whatever the screen

    std::string failure;
    int frame = 0;
    const rv::AppCreator creator = [&](const rv::CreationContext& ctx) -> rv::FrameFunction {
        std::shared_ptr<rv::ViewerApp> app = rv::create_app(ctx, opt.open);
        if (opt.dark) app->settings.dark = *opt.dark;  // the frame's theme sync installs it
        if (opt.hide_table) app->event_table_visible = false;
        if (opt.event) app->selected_event = *opt.event;
        for (const std::string& c : opt.commands) {
            if (!run_command(*app, c)) failure = "unknown command " + c;
        }
        if (opt.tab) {
            app->create_tab = static_cast<rv::CreateTraceTab>(std::min(*opt.tab, 2));
            app->settings_tab = static_cast<rv::SettingsTab>(*opt.tab);
        }
        if (opt.notice) app->notice = *opt.notice;
        if (opt.overwrite > 0) {
            rv::OverwritePrompt prompt;
            for (int k = 1; k <= opt.overwrite; ++k) {
                prompt.existing.push_back(folder + "/Trace_" + std::to_string(k) + ".sor");
            }
            app->overwrite_prompt = std::move(prompt);
        }
        return [app, &opt, &frame] {
            // The bar's window exists from the first frame on; open the menu once after it.
            if (!opt.menu.empty() && frame == 2) open_menu(opt.menu);
            rv::app_update(*app);
        };
    };
    bool written = false;
    const rv::FrameObserver observer = [&](int fb_w, int fb_h) {
        if (!failure.empty()) return false;
        if (++frame < opt.frames) return true;
        written = write_png(opt.out, fb_w, fb_h);
        if (!written) failure = "cannot write " + opt.out;
        return false;
    };
    const rv::Status status = rv::run_window(window, creator, observer);
    if (!status) {
        std::fprintf(stderr, "Error: %s\n", status.error().c_str());
        return 1;
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "ui_snapshot: %s\n", failure.c_str());
        return 1;
    }
    return written ? 0 : 1;
}
