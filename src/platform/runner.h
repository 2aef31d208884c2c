#pragma once
// The native window: GLFW 3.3 with an OpenGL 3.3 core context, ImGui's GLFW and
// OpenGL 3 backends, and the Viewport commands of the program's own title bar.
#include <functional>
#include <string>

#include "core/result.h"
#include "src/platform/viewport.h"

namespace rv {

struct WindowOptions {
    std::string app_name = "RoreVIVI";  // the window class (X11 class and instance name)
    std::string title = "RoreVIVI";
    int width = 1200;  // inner size in points
    int height = 660;
    int min_width = 1040;
    int min_height = 560;
    bool decorated = false;   // the program draws its own title bar
    bool accept_drops = true; // dropped paths reach Viewport::take_dropped_paths
    // The first size is shrunk to the monitor's work area (keeping its
    // aspect), and the minimum too; off for tools that take pictures of an
    // exact size.
    bool fit_work_area = true;
    // Device pixels per point: 0 follows the monitor's scale (and the window
    // to other monitors); above 0 fixes it (tools that take pictures).
    float content_scale = 0;
};

// One frame of the application: called between ImGui::NewFrame and ImGui::Render.
using FrameFunction = std::function<void()>;
// Called once, on the main thread, after the window and the ImGui context exist
// and before the first frame; returns the frame function that owns the app.
using AppCreator = std::function<FrameFunction(const CreationContext&)>;
// Called after each frame is rendered and before it is shown, with the
// framebuffer size; return false to close the window (tools that take pictures).
using FrameObserver = std::function<bool(int framebuffer_width, int framebuffer_height)>;

// Opens the window and runs frames until it is closed by Viewport::close or by
// the observer. The system's close request (WM_DELETE_WINDOW, WM_CLOSE, the
// end of a session) only reaches the app (Viewport::take_close_request), and
// so do the stop signals while it runs (Viewport::take_stop_signal); X
// errors and the end of a session are answered as src/platform/window_system.h
// says. Fails with a description
// when the window system, the window or the OpenGL context cannot be had.
// An idle window draws nothing: frames follow input, resizes, drops and
// exposes (and settle for a few frames after them), queued input events, a
// held key or pointer button while the picture still changes, a window drag or
// resize, the text caret's blink and the end of a started program, which the
// app collects in its frame. With an observer every frame is drawn without
// pause; a frame that came of a key's system repeat alone and shows what is
// shown already is not drawn. Keys, characters, pointer buttons, the wheel and
// pointer moves reach the toolkit in the order given, every key press and
// system repeat in a frame of its own in which it is newly down
// (src/platform/input_queue.h), a key as its keyboard layout labels it
// (src/platform/key_layout.h). A band along the window's edges resizes it
// (src/platform/window_frame.h); while it is resized and the loop cannot draw,
// the size and refresh callbacks draw the frames. Sizes are in points; the
// window has the content scale's pixels per point
// (src/platform/display_scale.h), and opens inside its monitor's work area.
// While a native file dialog is up inside a frame, the window answers the
// system and shows its last picture again where it is uncovered; its input of
// that time is dropped, but for where the pointer went
// (src/platform/native_dialog.h).
Status run_window(const WindowOptions& options, const AppCreator& creator, const FrameObserver& observer = {});

}  // namespace rv
