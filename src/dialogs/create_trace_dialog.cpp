#include "src/dialogs/create_trace_dialog.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "core/synthesize/create_trace_validation.h"
#include "core/synthesize/model_profile.h"
#include "core/synthesize/synth_params.h"
#include "src/dialogs/create_trace_parts.h"
#include "src/ui/dialog_parts.h"
#include "src/ui/text_format.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace {

constexpr std::array<std::string_view, 3> kTabs{"Main", "Parameters", "Additional"};

std::string joined(const std::vector<std::string>& messages, std::string_view separator) {
    std::string out;
    for (const std::string& m : messages) {
        if (!out.empty()) out += separator;
        out += m;
    }
    return out;
}

void create_trace_tabs(const Palette& palette, float c, CreateTraceForm& form, CreateTraceTab tab,
                       const std::vector<OtdrDevice>& devices, DialogFlags& flags) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    switch (tab) {
        case CreateTraceTab::Main: create_trace_main_tab(palette, c, form); break;
        case CreateTraceTab::Parameters: create_trace_parameters_tab(palette, c, form); break;
        case CreateTraceTab::Additional: create_trace_additional_tab(palette, c, form, devices, flags); break;
    }
    if (!form.error.empty()) danger_label(palette, form.error, 12.0f);
    ImGui::PopStyleVar();
}

}  // namespace

std::string create_trace_summary(const CreateTraceForm& form) {
    // The pulse, length, buffer and range as the synthesizer takes them from the form.
    const SynthParams params = synth_params_from_form(form, {});
    const double p = params.pulse_ns;
    const double s = params.length_m + params.buffer_m;
    const double r = params.range_m;
    const double range = r > s ? r : s + 0.262 * p;
    const double v = sample_spacing(p, form.otdr_model, range);
    // The count is shown, never used: clamp it before the integer conversion.
    const double points = std::clamp(std::nearbyint(range / v), 2.0, 1e15);
    return fmt::format("Pulse {} ns \u00b7 {} m \u00b7 {} m fibre \u00b7 {:.4f} m/pt \u00b7 {} pts",
                       format_trimmed(form.pulse_ns, 1), format_trimmed(form.range_m, 0),
                       format_trimmed(form.length_m, 2), v, static_cast<long long>(points));
}

void create_trace_body(const Palette& palette, float content_width, float body_height, CreateTraceForm& form,
                       CreateTraceTab tab, const std::vector<OtdrDevice>& devices, DialogFlags& flags) {
    // Every tab gets the same height, so that the centred dialog keeps its tab
    // row in place when another tab is chosen; the messages under the area take
    // their room from it, so the dialog keeps that height and stays within the
    // smallest window. They are those of the form before this frame's edits
    // here; the lines under the area show this frame's.
    const TextStyle message_style{FontFamily::Proportional, 11.5f};
    const std::string before = joined(validate_create_trace(form), " \u00b7 ");
    // The whole height is reserved; the room taken for the messages is rounded
    // up, so that the area and the messages stay within it.
    reserve_height(body_height);
    const float message_room =
        before.empty() ? 0.0f
                       : std::ceil(6.0f + font_for(message_style.family, message_style.size)
                                              ->CalcTextSizeA(message_style.size, FLT_MAX, content_width, before.data(),
                                                              before.data() + before.size())
                                              .y);
    const float height = std::max(body_height - message_room, 120.0f);
    scroll_area(
        "create_body", content_width, height,
        [&](float inner) { create_trace_tabs(palette, inner, form, tab, devices, flags); }, height);
    const std::string messages = joined(validate_create_trace(form), " \u00b7 ");
    if (!messages.empty()) {
        vertical_gap(6);
        wrapped_text(message_style, palette.danger, messages, content_width);
    }
}

void create_trace_dialog(const Palette& palette, float width, float body_height, CreateTraceForm& form,
                         CreateTraceTab& tab, const std::vector<OtdrDevice>& devices, DialogFlags& flags) {
    const DialogInfo& info = dialog_info(DialogKind::Create);
    int index = static_cast<int>(tab);
    std::string note;
    standard_dialog(
        palette, width, info, info.title, flags,
        [&] {
            const int shown = std::clamp(index, 0, 2);
            create_trace_body(palette, content_width(info, width), body_height, form,
                              static_cast<CreateTraceTab>(shown), devices, flags);
        },
        [&] {
            note = create_trace_summary(form);
            FooterSpec footer;
            footer.note = note;
            footer.primary = "Start";
            footer.primary_enabled = validate_create_trace(form).empty();
            return footer;
        },
        kTabs, &index);
    tab = static_cast<CreateTraceTab>(std::clamp(index, 0, 2));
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
    if (!flags.cancelled && !flags.open_settings && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace rv
