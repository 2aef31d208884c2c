// The per-frame update: everything the main window does in one frame, in a
// fixed order. Each step finishes before the next begins.
#include "src/window/app_update.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "core/synthesize/synth_params.h"
#include "core/synthesize/synthesize.h"
#include "src/app/commands.h"
#include "src/dialogs/create_trace_dialog.h"
#include "src/dialogs/event_dialog_view.h"
#include "src/dialogs/prompts.h"
#include "src/dialogs/settings_dialog.h"
#include "src/dialogs/trace_param_dialogs.h"
#include "src/app/event_dialog.h"
#include "src/app/trace_edits.h"
#include "src/ui/field_rows.h"
#include "src/app/viewer_app.h"
#include "src/window/bars.h"
#include "src/window/central_area.h"
#include "src/window/keyboard.h"
#include "src/window/param_panel.h"
#include "src/window/sidebar.h"
#include "src/platform/keys.h"
#include "src/theme/fonts.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

struct Margins {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Which edge of a panel gets a 1-pixel `border` line to set it off the central area.
enum Edge : unsigned { NoEdge = 0, EdgeTop = 1, EdgeBottom = 2, EdgeLeft = 4, EdgeRight = 8 };

void edge_lines(unsigned edges, const Palette& palette) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 a = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 b(a.x + size.x, a.y + size.y);
    painter->PushClipRect(a, b, false);
    if (edges & EdgeTop) pixel_row(painter, a.x, b.x, a.y, palette.border);
    if (edges & EdgeBottom) pixel_row(painter, a.x, b.x, b.y - 1, palette.border);
    if (edges & EdgeLeft) pixel_column(painter, a.x, a.y, b.y, palette.border);
    if (edges & EdgeRight) pixel_column(painter, b.x - 1, a.y, b.y, palette.border);
    painter->PopClipRect();
}

// One side panel: a window named by its id at a fixed place and size, filled,
// with its inner margins; `content` lays out inside the margins.
template <class Content>
void panel(const char* id, ImVec2 pos, ImVec2 size, Margins margins, Rgba fill, const Palette& palette,
           unsigned edges, Content&& content, ImGuiWindowFlags extra_flags = 0) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(ImVec2(std::max(size.x, 0.0f), std::max(size.y, 0.0f)));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, imcol(fill));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margins.left, margins.top));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);  // no line under the menu bar's own band
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(0, 0));  // the bands are 30 high
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                       ImGuiWindowFlags_NoScrollWithMouse;
    const bool shown = ImGui::Begin(id, nullptr, flags | extra_flags);
    ImGui::PopStyleVar(5);
    ImGui::PopStyleColor();
    if (shown) {
        // ImGui's padding is the same on both sides; a different right or
        // bottom margin narrows the region the contents see.
        toolkit::narrow_content_region(margins.right - margins.left, margins.bottom - margins.top);
        content();
        edge_lines(edges, palette);
    }
    ImGui::End();
}

void run_shortcuts(ViewerApp& app) {
    if (app.is_modal_open()) return;
    if (const auto command = match_shortcut(shortcut_input_from(ImGui::GetIO()))) handle_command(app, *command);
}

void open_dropped_files(ViewerApp& app) {
    if (app.viewport == nullptr) return;
    // Taken every frame, so that drops onto an open dialog are dropped for good.
    const std::vector<std::string> paths = app.viewport->take_dropped_paths();
    if (paths.empty() || app.is_modal_open()) return;
    // A path is opened by its bytes as the window system gave them: a Linux
    // file name need not be UTF-8. What is shown or stored as text of it is
    // made valid where it is shown or stored.
    app.open_trace_paths(paths);
}

void run_event_table_keys(ViewerApp& app) {
    // A text field being typed into keeps its arrows, Enter and Delete.
    if (app.is_modal_open() || ImGui::GetIO().WantTextInput) return;
    const EventTableKeys keys = event_table_keys_from(ImGui::GetIO());
    const bool enter_acts = keys.enter && app.selected_event.has_value();
    const bool delete_acts = keys.del && !keys.enter && app.current_trace() != nullptr;
    apply_event_table_keys(app, keys);
    // The button clicked last holds the keyboard focus and would take the same
    // Enter again: the key that opened or deleted an event is spent.
    if (enter_acts) {
        toolkit::consume_key_press(key::Enter);
        toolkit::consume_key_press(key::KeypadEnter);
    }
    if (delete_acts) toolkit::consume_key_press(key::Delete);
}

// ---------------------------------------------------------------- dialogs

// A number typed into a dialog and not taken as it stands is named in the
// status line; called as soon as the dialog was shown, so that what its answer
// applies in the same frame reports after it.
void report_field_refusal(ViewerApp& app) {
    if (auto refusal = take_field_refusal()) app.status = std::move(*refusal);
}

void start_create(ViewerApp& app) {
    Result<SynthParams> params = start_create_trace(app.create_form);
    if (!params) return;  // the form's error text says why; the dialog stays
    std::vector<Trace> made = synthesize(std::move(*params));
    std::optional<std::size_t> first;
    for (Trace& t : made) {
        const std::size_t i = app.add_trace(std::move(t));
        if (!first) first = i;
    }
    if (first) app.selected = *first;
    app.view.reset();
    app.selected_event.reset();
    app.status = fmt::format("{} trace(s) created. First trace selected.", made.size());
    app.create_form.open = false;
}

void run_create_dialog(ViewerApp& app, const Palette& palette) {
    const DialogFlags f = show_create_modal(app, palette);
    report_field_refusal(app);
    if (f.open_settings) {
        app.create_form.open = false;
        app.settings_edit = app.settings;
        app.settings_tab = SettingsTab::Otdr;
        app.settings_open = true;
    } else if (f.cancelled) {
        app.create_form.open = false;
    } else if (f.applied) {
        start_create(app);
    }
}

void run_settings_dialog(ViewerApp& app, const Palette& palette) {
    const DialogFlags f = show_settings_modal(app, palette);
    report_field_refusal(app);
    if (f.cancelled) {
        app.settings_open = false;
    } else if (f.applied) {
        app.save_settings_edit();
    }
}

// Dialogs 3 to 7: Cancel closes; Apply runs the edit while a trace is selected.
template <class Show, class Apply>
void trace_dialog(ViewerApp& app, const Palette& palette, bool& open, Show show, Apply apply) {
    const DialogFlags f = show(app, palette);
    report_field_refusal(app);
    if (f.cancelled) {
        open = false;
    } else if (f.applied && app.current_trace() != nullptr) {
        apply(app);
    }
}

}  // namespace

float trace_sidebar_width(float window_width) { return window_width < 1120 ? 272.0f : 300.0f; }

float params_panel_width(float window_width) { return window_width < 1340 ? 296.0f : 320.0f; }

namespace {

void show_dialog(ViewerApp& app, DialogKind kind, const Palette& palette) {
    switch (kind) {
        case DialogKind::Create:
            run_create_dialog(app, palette);
            return;
        case DialogKind::Settings:
            run_settings_dialog(app, palette);
            return;
        case DialogKind::Event:
            trace_dialog(app, palette, app.event_dialog.open, show_event_modal, apply_event_dialog);
            return;
        case DialogKind::Params:
            trace_dialog(app, palette, app.params_open, show_params_modal, apply_change_params);
            return;
        case DialogKind::Attenuation:
            trace_dialog(app, palette, app.attenuation_open, show_attenuation_modal, apply_change_attenuation);
            return;
        case DialogKind::Trim:
            trace_dialog(app, palette, app.trim_open, show_trim_modal, apply_trim);
            return;
        case DialogKind::Noise:
            trace_dialog(app, palette, app.noise_open, show_noise_modal, apply_noise_reduction);
            return;
        case DialogKind::About:
            if (show_about_modal(palette)) app.about_open = false;
            return;
        case DialogKind::Rename: {
            const DialogFlags f = show_rename_modal(app, palette);
            if (f.cancelled) {
                app.rename_dialog.reset();
            } else if (f.applied) {
                apply_rename(app);
            }
            return;
        }
        case DialogKind::Unsaved:
            if (const auto answer = show_unsaved_modal(app, palette)) app.answer_close_prompt(*answer);
            return;
        case DialogKind::Overwrite: {
            const OverwriteAnswer answer = show_overwrite_modal(*app.overwrite_prompt, palette);
            if (answer != OverwriteAnswer::Undecided) app.answer_overwrite_prompt(answer == OverwriteAnswer::Overwrite);
            return;
        }
        case DialogKind::Notice: {
            const std::string message = *app.notice;
            if (show_notice_modal(message, palette)) app.notice.reset();
            return;
        }
    }
}

}  // namespace

void show_dialogs(ViewerApp& app, const Palette& palette) {
    // A dialog opened by one shown before it in this frame shows in this frame too.
    for (const DialogKind kind : ALL_DIALOGS) {
        if (app.is_dialog_open(kind)) show_dialog(app, kind, palette);
    }
}

void app_update(ViewerApp& app) {
    // Programs started to open files are collected here, so none stays a zombie,
    // and one that could not open its file says so.
    collect_opened_files(app);

    // 1. Theme, then this frame's palette.
    sync_theme(ImGui::GetCurrentContext(), app.settings.dark, app.applied_dark);
    const Palette palette = Palette::for_mode(app.applied_dark);
    PendingCommand pending;
    std::optional<SidebarAction> sidebar_action;

    // 2. to 5. Keys and files, before anything is laid out. The system's
    // close request counts as the Exit command among them.
    app.answer_system_close();
    run_shortcuts(app);
    if (!app.startup_paths.empty()) app.open_startup_paths();
    open_dropped_files(app);
    run_event_table_keys(app);

    // 6. The bands and the trace sidebar.
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const ImVec2 o = vp->Pos;
    const float w = vp->Size.x;
    const float h = vp->Size.y;
    constexpr float title_h = 34;
    constexpr float menu_h = 30;
    constexpr float tool_h = 56;
    constexpr float status_h = 30;
    const float top = title_h + menu_h + tool_h;
    const float middle_h = std::max(h - top - status_h, 0.0f);
    const float sidebar_w = trace_sidebar_width(w);
    const float params_w = params_panel_width(w);

    panel("titlebar", o, ImVec2(w, title_h), {12, 12, 0, 0}, palette.surface, palette, NoEdge,
          [&] { show_title_bar(app, palette); });
    panel("menubar", ImVec2(o.x, o.y + title_h), ImVec2(w, menu_h), {8, 8, 0, 0}, palette.surface, palette, EdgeBottom,
          [&] { show_menu_bar(app, pending, palette); }, ImGuiWindowFlags_MenuBar);
    panel("toolbar", ImVec2(o.x, o.y + title_h + menu_h), ImVec2(w, tool_h), {10, 10, 0, 0}, palette.background,
          palette, EdgeBottom, [&] { show_toolbar(app, pending, palette); });
    panel("status_bar", ImVec2(o.x, o.y + h - status_h), ImVec2(w, status_h), {14, 14, 0, 0}, palette.background,
          palette, EdgeTop, [&] { show_status_bar(app, palette); });
    panel("trace_sidebar", ImVec2(o.x, o.y + top), ImVec2(sidebar_w, middle_h), {0, 0, 0, 0}, palette.background,
          palette, EdgeRight, [&] { sidebar_action = show_trace_sidebar(app, palette); });

    // 7. and 8. What the sidebar asked for, before the rest is laid out.
    if (sidebar_action) apply_sidebar_action(app, *sidebar_action);

    // 9. The parameter panel and the central area.
    panel("params_panel", ImVec2(o.x + w - params_w, o.y + top), ImVec2(params_w, middle_h), {0, 10, 10, 10},
          palette.background, palette, EdgeLeft, [&] { show_parameter_panel(app, palette); });
    panel("central_area", ImVec2(o.x + sidebar_w, o.y + top), ImVec2(std::max(w - sidebar_w - params_w, 0.0f), middle_h),
          {10, 10, 10, 10}, palette.background, palette, NoEdge, [&] { show_central_area(app, pending, palette); });

    // 10. The open dialogs, in stacking order.
    show_dialogs(app, palette);
    report_field_refusal(app);

    // 11. The command a menu item or toolbar button stored.
    if (pending) handle_command(app, *pending);

    // For the end of a session, which the runner answers between frames.
    app.report_unsaved_work();
    keep_navigation_in_dialogs(app.is_modal_open() || any_popup_open());
}

std::unique_ptr<ViewerApp> create_app(const CreationContext& ctx, std::vector<std::string> startup_paths) {
    // The settings come first so that the first frame already has the stored look.
    const SettingsLoad load = load_settings_file();
    install_fonts(ctx.imgui);
    install_theme(ctx.imgui, load.settings.dark);
    auto app = make_app(load.settings, std::move(startup_paths), AppServices::native(load), ctx.viewport);
    // Said after the startup files so that the first frame shows it.
    if (auto notice = settings_load_notice(load)) app->status = std::move(*notice);
    return app;
}

FrameFunction main_window_frame(const CreationContext& ctx, std::vector<std::string> startup_paths) {
    std::shared_ptr<ViewerApp> app = create_app(ctx, std::move(startup_paths));
    return [app] { app_update(*app); };
}

}  // namespace rv
