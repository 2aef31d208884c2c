/*
 * Shows the create-trace dialog as a modal, with tabs and a footer whose primary button is
 * "Start". show_create_modal sizes it from the current display, passes in the form and tab kept in
 * the app, and returns the flags gathered during this frame for its caller to act on.
 */
#include "src/app/dialogs/create_trace_dialog.h"

#include <array>

#include <imgui.h>

#include "src/app/viewer_app.h"

namespace rv {

std::string create_trace_summary(const CreateTraceForm&) { return {}; }

void create_trace_body(const Palette&, float, float, CreateTraceForm&, CreateTraceTab,
                       const std::vector<OtdrDevice>&, DialogFlags&) {}

void create_trace_dialog(const Palette& palette, float width, float body_height, CreateTraceForm& form,
                         CreateTraceTab& tab, const std::vector<OtdrDevice>& devices, DialogFlags& flags) {
    const DialogInfo& info = dialog_info(DialogKind::Create);
    // The order must match CreateTraceTab, since the position is cast to it: index 1 is
    // Parameters.
    static constexpr std::array<std::string_view, 3> kTabs{"Main", "Parameters", "Additional"};
    int index = static_cast<int>(tab);
    standard_dialog(
        palette, width, info, info.title, flags,
        [&] {
            // index is captured by reference, so a tab change made before the body runs already
            // counts here.
            create_trace_body(palette, content_width(info, width), body_height, form, static_cast<CreateTraceTab>(index),
                              devices, flags);
        },
        [&] {
            FooterSpec footer;
            footer.primary = "Start";
            return footer;
        },
        kTabs, &index);
    tab = static_cast<CreateTraceTab>(index);
}

DialogFlags show_create_modal(ViewerApp& app, const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::Create);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = create_dialog_width(display.x);
    const float body_height = create_body_height(display.y);
    DialogFlags flags;
    show_modal(info.modal_id, width, palette, [&] {
        create_trace_dialog(palette, width, body_height, app.create_form, app.create_tab, app.settings.otdr_devices,
                            flags);
    });
    // Escape is asked about only if the dialog has not been cancelled already, and it ends in the
    // same flag.
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace rv
