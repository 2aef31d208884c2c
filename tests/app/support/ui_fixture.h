#pragma once
// Headless ImGui for UI tests: a real ImGui context with the program's fonts,
// no window and no renderer, driven frame by frame.
//
//   rv::test::UiFixture ui;                      // context, fonts, 1200 x 660 display
//   auto app = rv::create_app(ui.context(), {});  // the app draws into ui's context
//   ui.attach([&] { rv::app_update(*app); });      // what every helper's frames run
//   ui.click({600, 20});                           // move, press, release: 3 frames
//   ui.press(rv::key::letter('O'), rv::test::Ctrl);  // a tap: 2 frames
//   ui.type_text("1,5");                           // one character a frame
//   ui.drop_files({"/tmp/a.sor"});                 // next frame sees the drop
//   EXPECT_EQ(ui.viewport().count(rv::test::ViewportCall::Close), 1);
//
// Facts of ImGui 1.86 the helpers take care of: input changes only show in the
// next NewFrame; a press in a window's very first frame does nothing (every
// pointer helper first moves the pointer in a frame of its own); a click needs
// the press and the release in different frames; a Button returns true in the
// frame that sees the release. Keys use the runner's codes (src/platform/keys.h)
// and the runner's KeyMap; keyboard navigation is on, so Space/Enter activate a
// focused button. Hover delays count time: advance with frames(n).
//
// Keys, typed characters, pointer moves, buttons and the wheel travel as in
// the window: into the runner's input queue (InputQueue), which every frame
// hands to ImGui with feed_input_frame before NewFrame. A key changes at most
// once a frame, so a tap queued whole (press and release between two frames,
// as a quick real tap arrives) gives one frame with the key newly down and one
// with it up again; a button change never shares a frame with keyboard input.
//
// While a fixture lives, the settings file is redirected to a file in a fresh
// temporary folder (the override variable is set), so create_app and
// save_settings never touch the user's real settings.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "src/platform/input_queue.h"
#include "src/platform/viewport.h"

struct ImGuiWindow;

namespace rv::test {

enum class ViewportCall { Close, StartDrag, ToggleMaximize, Minimize, ShowWindowMenu };

// Records every viewport command; is_maximized follows toggle_maximize.
class RecordingViewport : public Viewport {
public:
    void close() override { calls.push_back(ViewportCall::Close); }
    void start_drag() override { calls.push_back(ViewportCall::StartDrag); }
    void toggle_maximize() override {
        calls.push_back(ViewportCall::ToggleMaximize);
        maximized = !maximized;
    }
    void minimize() override { calls.push_back(ViewportCall::Minimize); }
    bool is_maximized() const override { return maximized; }
    std::vector<std::string> take_dropped_paths() override {
        std::vector<std::string> out;
        out.swap(dropped);
        return out;
    }
    bool take_close_request() override { return std::exchange(close_requested, false); }
    bool take_stop_signal() override { return std::exchange(stop_signalled, false); }
    void set_unsaved_work(bool unsaved) override { unsaved_work = unsaved; }
    void show_window_menu() override { calls.push_back(ViewportCall::ShowWindowMenu); }
    void set_title_bar(const TitleBarLayout& layout) override { title_bar = layout; }

    std::size_t count(ViewportCall c) const;

    std::vector<ViewportCall> calls;
    std::vector<std::string> dropped;  // waiting for the next take_dropped_paths
    bool close_requested = false;      // the system's close request, for the next take_close_request
    bool stop_signalled = false;       // a stop signal, for the next take_stop_signal
    bool unsaved_work = false;         // as the app last reported it
    bool maximized = false;
    TitleBarLayout title_bar;  // as the title bar last reported it
};

// Modifier keys held by press() and the pointer helpers.
enum Mods : unsigned { NoMods = 0, Ctrl = 1, Shift = 2, Alt = 4, Super = 8 };

class UiFixture {
public:
    UiFixture();
    ~UiFixture();
    UiFixture(const UiFixture&) = delete;
    UiFixture& operator=(const UiFixture&) = delete;

    // What create_app takes: this fixture's ImGui context and recording viewport.
    CreationContext context() { return CreationContext{ctx_, &viewport_}; }
    RecordingViewport& viewport() { return viewport_; }
    ImGuiIO& io();
    // The file the settings are redirected to (it does not exist at first).
    const std::filesystem::path& settings_file() const { return settings_file_; }

    // The frame body every helper runs (typically app_update on an app).
    void attach(std::function<void()> body) { body_ = std::move(body); }

    // One frame: NewFrame, the body (or `body` when given), Render.
    void frame();
    void frame(const std::function<void()>& body);
    void frames(int n);

    // Pointer helpers; positions in display points, (0,0) top-left.
    void move(ImVec2 pos);                          // 1 frame
    void click(ImVec2 pos, int button = 0, unsigned mods = NoMods);         // 3 frames
    void double_click(ImVec2 pos, int button = 0);                          // 5 frames
    void press_mouse(ImVec2 pos, int button = 0);   // move + down: 2 frames, stays down
    void release_mouse(int button = 0);             // 1 frame
    // Presses at `from`, moves in `steps` frames to `to`, releases there.
    void drag(ImVec2 from, ImVec2 to, int button = 0, int steps = 4, unsigned mods = NoMods);
    // Wheel notches at `pos` (positive: away from the user); ctrl-wheel with mods = Ctrl.
    void wheel(ImVec2 pos, float notches, unsigned mods = NoMods);

    // A tap of `key` with `mods` held around it, queued whole, then frames until
    // the queue is empty: down in one frame, up in the next (2 frames).
    void press(int key, unsigned mods = NoMods);
    void key_down(int key);  // 1 frame, stays down
    void key_up(int key);    // 1 frame
    // Types UTF-8 text into the focused field as a person does, one character
    // at a time: each character's key (where it has one: letters, with Shift for
    // capitals, digits, space and the unshifted punctuation) goes down with the
    // character and up in the next frame; a character without a key takes one
    // frame of its own.
    void type_text(const std::string& utf8);
    // The queue itself, for input that must arrive together (a character and
    // Enter in one frame, a key's repeats, digits and a click); the next frame
    // takes what the queue hands out.
    InputQueue& input() { return input_; }
    // Frames until the queue is empty.
    void run_queued();
    // Queues the paths as one drop onto the window and runs 1 frame.
    void drop_files(std::vector<std::string> paths);

    // Introspection of the last frame (ImGui internals).
    ImGuiWindow* find_window(const char* name) const;       // null when never begun
    bool window_active(const char* name) const;             // begun in the last frame
    std::optional<ImVec4> window_rect(const char* name) const;  // x0, y0, x1, y1
    bool any_popup_open() const;
    ImGuiID hovered_id() const;
    ImGuiID active_id() const;

private:
    // Queues the modifier presses or releases that make `mods` the held set.
    void set_mods(unsigned mods);
    void queue_tap(int key, unsigned mods);

    ImGuiContext* ctx_ = nullptr;
    ImGuiContext* previous_ = nullptr;
    RecordingViewport viewport_;
    std::function<void()> body_;
    InputQueue input_;
    unsigned mods_ = NoMods;
    std::filesystem::path settings_file_;
    std::optional<std::string> saved_override_;
};

}  // namespace rv::test
