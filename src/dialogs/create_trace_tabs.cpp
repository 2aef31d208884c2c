// The Parameters and Additional tabs of the Create-trace dialog, and the form
// rules the tabs share.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "core/datetime/datetime.h"
#include "core/synthesize/create_trace_validation.h"
#include "core/synthesize/model_profile.h"
#include "src/dialogs/create_trace_parts.h"
#include "src/ui/dialog_parts.h"
#include "src/ui/field_rows.h"
#include "src/ui/icons.h"
#include "src/ui/text_format.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

// Both ends are included: for 0 to 30, the value 30 passes and 30.01 does not. NaN and infinities
// are refused.
bool finite_within(double x, double lo, double hi) { return std::isfinite(x) && x >= lo && x <= hi; }

// A checkbox followed by its 150-wide value row, greyed while the box is clear.
template <class Value>
void option_row(const Palette& palette, bool& on, std::string_view label, std::string_view id, Value& value,
                const FieldSettings& settings) {
    // The box sits on the middle of the 28-high value row.
    const ImVec2 o = ImGui::GetCursorScreenPos();
    // The checkbox is set 3 lower than the row. SameLine would carry that offset on to the value
    // field, so the cursor is afterwards put back to the original height while keeping the x that
    // SameLine gave it.
    ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + 3));
    painted_checkbox(palette, on, label);
    ImGui::SameLine(0, 10);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, o.y));
    field_row(palette, id, value, 150, settings, on);
}

// Each of the first three options is a flag and a number. The number stays in the form while its
// flag is clear, so ticking the box again brings back the earlier value.
void traces_group(const Palette& palette, float g, CreateTraceForm& form) {
    group_box(palette, g, "Traces", 8, [&] {
        option_row(palette, form.set_repetitions, "Indicate the number of repetitions", "##repetitions",
                   form.repetitions, fields::repetitions);
        option_row(palette, form.set_orl, "Set ORL, dB", "##orl_db", form.orl_db, fields::orl_db);
        option_row(palette, form.set_scan_time, "Set the scan time, s.", "##scan_time_s", form.scan_time_s,
                   fields::scan_time_s);
        painted_checkbox(palette, form.ghost, "Ghost at 2X length of cable");
    });
}

// The four wavelengths in rows of three, each cell holding its number and the
// value row of `table` for it.
void per_wavelength_group(const Palette& palette, float g, std::string_view caption, std::string_view id,
                          const CreateTraceForm& form, std::map<std::uint32_t, double>& table,
                          const FieldSettings& settings, std::string_view message) {
    group_box(palette, g, caption, 8, [&] {
        // Three cells and two gaps of 14 fill the group: g = 628 gives cells of 200.
        const float cell = (g - 28) / 3;
        const TextStyle number_style{FontFamily::Proportional, 11.0f};
        for (std::size_t i = 0; i < FORM_WAVELENGTHS.size(); ++i) {
            const std::uint32_t nm = FORM_WAVELENGTHS[i];
            // Indices 0 and 3 start a new line, the others continue the current one.
            if (i % 3 != 0) ImGui::SameLine(0, 14);
            column([&] {
                const ImVec2 o = ImGui::GetCursorScreenPos();
                const std::string number = fmt::format("{}", nm);
                const ImVec2 ns = text_size(number_style, number);
                ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + (30 - ns.y) / 2));
                text_line(number_style, palette.text_muted, number);
                // A lookup with find leaves the map as it is. Indexing with [] would insert a
                // value of 0 for a wavelength that has no entry; here such a cell shows just its
                // number.
                if (const auto it = table.find(nm); it != table.end()) {
                    // The field takes what the number leaves, between 40 and 140. With a number 30
                    // wide, a cell of 200 leaves 162 and gives 140, while a cell of 100 gives 62.
                    const float row_w = std::min(140.0f, std::max(cell - ns.x - 8, 40.0f));
                    ImGui::SetCursorScreenPos(ImVec2(o.x + ns.x + 8, o.y + 1));
                    field_row(palette, fmt::format("##{}_{}", id, nm), it->second, row_w, settings);
                }
                // Going back to the corner and placing one item of fixed size makes each cell
                // equally large, whether or not it has a field, so that the next cell and the next
                // line stay aligned.
                ImGui::SetCursorScreenPos(o);
                ImGui::Dummy(ImVec2(cell, 30));
            });
        }
        if (form_has_message(form, message)) danger_label(palette, message);
    });
}

void connector_begin_group(const Palette& palette, float g, CreateTraceForm& form) {
    group_box(palette, g, "Connector (begin)", 8, [&] {
        // The order has to follow the values of BeginConnector, as the index is cast to and from
        // the enum. Tune comes last so that its value field stands right after its label.
        constexpr std::array<std::string_view, 3> labels{"UPC (Blue)", "APC (Green)", "Tune, dB"};
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i != 0) ImGui::SameLine(0, 18);
            if (painted_radio(palette, static_cast<std::size_t>(form.begin_connector) == i, labels[i]).clicked) {
                form.begin_connector = static_cast<BeginConnector>(i);
            }
        }
        ImGui::SameLine(0, 18);
        // Determined after the radios, so the field becomes editable in the same frame in which
        // Tune is clicked.
        const bool tune = form.begin_connector == BeginConnector::Tune;
        field_row(palette, "##tune_loss_db", form.tune_loss_db, 150, fields::tune_loss_db, tune);
        if (form_has_message(form, "Tune loss must be between 0 and 10 dB.")) {
            danger_label(palette, "Tune loss must be between 0 and 10 dB.");
        }
    });
}

void connector_end_group(const Palette& palette, float g, CreateTraceForm& form) {
    group_box(palette, g, "Connector (end)", 8, [&] {
        painted_checkbox(palette, form.fiber_break, "Fiber Break");
        text_line({FontFamily::Proportional, 11.0f}, palette.text_faint,
                  "Unchecked uses a PC connector at the end of the fibre.");
    });
}

void job_info_group(const Palette& palette, float c, float g, CreateTraceForm& form) {
    struct Pair {
        std::string_view left_label;
        // A pointer to member lets the table name a text field of the form without having a form
        // at hand; form.*p.left below then yields the string itself, and edits go straight into
        // it. A new field pair needs only another row and a larger array size.
        std::string CreateTraceForm::*left;
        std::string_view right_label;
        std::string CreateTraceForm::*right;
    };
    const std::array<Pair, 5> rows{{
        {"Begin", &CreateTraceForm::job_begin, "End", &CreateTraceForm::job_end},
        {"Cable", &CreateTraceForm::cable_id, "Operator", &CreateTraceForm::job_operator},
        {"Cable Code", &CreateTraceForm::job_cable_code, "Fiber ID", &CreateTraceForm::fiber_id},
        {"Job Name", &CreateTraceForm::job_name, "Customer", &CreateTraceForm::job_customer},
        {"Supplier", &CreateTraceForm::supplier, "Comment", &CreateTraceForm::comment},
    }};
    // Two fields and their gap fit the group's content however narrow it is.
    const float field_w = std::min((c - 36) / 2, (g - 12) / 2);
    group_box(palette, g, "Job info", 10, [&] {
        for (const Pair& p : rows) {
            column([&] { labelled_text_field(palette, p.left_label, form.*p.left, field_w, std::nullopt, ""); });
            ImGui::SameLine(0, 12);
            column([&] { labelled_text_field(palette, p.right_label, form.*p.right, field_w, std::nullopt, ""); });
        }
    });
}

// Name and serial must both match, since two devices can share a model name. A form whose pair is
// not configured still shows its own model and serial, and the prompt appears only when the model
// is empty.
std::string otdr_combo_text(const CreateTraceForm& form, const std::vector<OtdrDevice>& devices) {
    for (const OtdrDevice& d : devices) {
        if (d.name == form.otdr_model && d.serial == form.otdr_serial) return otdr_device_label(d);
    }
    if (!form.otdr_model.empty()) return format_device_label(form.otdr_model, form.otdr_serial);
    return "Select an OTDR device";
}

// The open list of the device combo: every configured device; choosing one
// fills the form's instrument fields.
void otdr_device_items(const Palette& palette, CreateTraceForm& form, const std::vector<OtdrDevice>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const OtdrDevice& d = devices[i];
        // Two devices may have the same label; the index keeps their ImGui ids apart. The pop must
        // stay in the same pass of the loop, also after a click.
        ImGui::PushID(static_cast<int>(i));
        // No row is passed as selected; the current device can be read from the closed combo's
        // text.
        if (combo_item(palette, otdr_device_label(d), false)) {
            // All five instrument fields are replaced together, so no module or software entry
            // stays behind from the device chosen before. The model must be stored before
            // keep_pulse_offered, which looks up the pulses by it.
            form.otdr_model = d.name;
            form.otdr_serial = d.serial;
            form.module = d.module;
            form.module_serial = d.module_serial;
            form.software = d.software;
            keep_pulse_offered(form);
        }
        ImGui::PopID();
    }
}

void otdr_device_combo(const Palette& palette, CreateTraceForm& form, const std::vector<OtdrDevice>& devices,
                       float width) {
    if (begin_combo(palette, "create_otdr_combo", otdr_combo_text(form, devices), width)) {
        otdr_device_items(palette, form, devices);
        end_combo();
    }
}

void otdr_group(const Palette& palette, float c, float g, CreateTraceForm& form,
                const std::vector<OtdrDevice>& devices, DialogFlags& flags) {
    group_box(palette, g, "OTDR", 8, [&] {
        const float combo_w = std::min(c - 154, g - 10 - 80);
        otdr_device_combo(palette, form, devices, combo_w);
        ImGui::SameLine(0, 10);
        // The click only raises the flag; the remaining groups of the tab are still laid out in
        // this frame, and acting on it is left to the caller.
        if (themed_button(palette, "Settings").clicked) flags.open_settings = true;
    });
}

void file_template_group(const Palette& palette, float c, float g, CreateTraceForm& form) {
    group_box(palette, g, "File name template", 8, [&] {
        framed_text_edit(palette, form.file_template, std::min(c - 46, g - 24), std::nullopt, "Trace_001_1550.sor",
                         "##file_template");
        ImGui::SameLine(0, 8);
        const ImVec2 o = ImGui::GetCursorScreenPos();
        // This is the size of the text field, the last item so far. It must be read before the
        // Dummy below, which becomes the last item itself.
        const float field_h = ImGui::GetItemRectSize().y;
        // Centres the 24-high icon on the field: a field 30 high moves it down by 3. Painting an
        // icon takes up no layout space, so the Dummy after it holds the room.
        const ImVec2 cell(o.x, o.y + (field_h - 24) / 2);
        paint_icon(ImGui::GetWindowDrawList(), ImVec2(cell.x + 2, cell.y + 2), ImVec2(cell.x + 14, cell.y + 22),
                   IconKind::Chevron, imcol(palette.accent), 1.6f);
        ImGui::Dummy(ImVec2(16, field_h));
        text_line({FontFamily::Proportional, 11.0f}, palette.text_faint,
                  "Use 001 in the template to number fibres; it increments per trace.");
        // A template of nothing but white space counts as missing.
        if (trim_white_space(form.file_template).empty()) danger_label(palette, "File name template is required.");
    });
}

}  // namespace

// Validates the whole form afresh on each call, so the answer includes edits made earlier in the
// frame. The comparison covers the full text: if a message is reworded in the validator, the
// literals passed by the groups must be changed too, or their labels silently stop appearing.
bool form_has_message(const CreateTraceForm& form, std::string_view message) {
    const std::vector<std::string> messages = validate_create_trace(form);
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

void keep_pulse_offered(CreateTraceForm& form) {
    // A pulse that is still offered is left alone, so the user's choice survives a change of range
    // or model wherever possible. Range and model must already hold their new values.
    if (!pulse_width_offered(form.pulse_ns, form.range_m, form.otdr_model)) {
        form.pulse_ns = default_pulse_width(form.range_m, form.otdr_model);
    }
}

// The checks run in order and the first failure decides, so one message is given at a time. The
// returned views point to string literals and therefore stay valid after the call.
std::string_view pending_event_message(const CreateTraceForm& form) {
    const double p = form.new_event_position_m;
    // Both ends are excluded: with a length of 5000, the positions 0 and 5000 are refused and
    // 4999.9 is accepted. A fibre length of 0 leaves no valid position.
    if (!(std::isfinite(p) && p > 0.0 && p < form.length_m)) return "Event position must be between 0 and Fiber length.";
    if (!finite_within(form.new_event_loss_db, 0.0, 30.0)) return "Event loss must be between 0 and 30 dB.";
    // The reflection counts only while its box is ticked, so a leftover value in the greyed field
    // cannot block Add.
    if (form.new_event_reflective && !finite_within(form.new_event_reflection_db, -100.0, 20.0)) {
        return "Reflection must be between -100 and 20 dB.";
    }
    return {};
}

// These constants have to match the values a new form starts with, otherwise the editor would show
// an error before anything is typed. The loss is compared with a tolerance because 0.1 has no
// exact binary representation.
bool pending_event_untouched(const CreateTraceForm& form) {
    return form.new_event_position_m == 0.0 && std::abs(form.new_event_loss_db - 0.1) <= 1e-9 &&
           !form.new_event_reflective;
}

// Takes the pending values without checking them; the Add button is enabled only while
// pending_event_message is empty. The inputs keep their values afterwards, so a similar event can
// be added by changing just the position.
void add_pending_event(CreateTraceForm& form) {
    SynthEvent e;
    e.position_m = form.new_event_position_m;
    e.loss_db = form.new_event_loss_db;
    // Left unset for an event without reflection, which the list shows as a dash.
    if (form.new_event_reflective) e.reflection_db = form.new_event_reflection_db;
    form.events.push_back(e);
    // A NaN position would break the strict ordering that the sort requires, which is one reason
    // why the pending check insists on finite values.
    std::stable_sort(form.events.begin(), form.events.end(),
                     [](const SynthEvent& a, const SynthEvent& b) { return a.position_m < b.position_m; });
    // The list holds at least the event just added, so the subtraction cannot wrap around.
    form.selected_event = form.events.size() - 1;
}

void create_trace_parameters_tab(const Palette& palette, float c, CreateTraceForm& form) {
    // The groups get 24 less than the content width and at least 40: c = 700 gives 676.
    const float g = std::max(c - 24, 40.0f);
    traces_group(palette, g, form);
    // The id string becomes part of each field's id together with the wavelength, which keeps the
    // attenuation and index fields of one wavelength apart.
    per_wavelength_group(palette, g, "Attenuation, dB/km", "attenuation", form, form.attenuation_by_wl,
                         fields::attenuation_by_wavelength, "Attenuation must be between 0 and 10 dB/km.");
    per_wavelength_group(palette, g, "Refractive index", "ior", form, form.ior_by_wl, fields::ior_by_wavelength,
                         "Refractive index must be between 1.0 and 2.0.");
    connector_begin_group(palette, g, form);
    connector_end_group(palette, g, form);
}

void create_trace_additional_tab(const Palette& palette, float c, CreateTraceForm& form,
                                 const std::vector<OtdrDevice>& devices, DialogFlags& flags) {
    const float g = std::max(c - 24, 40.0f);
    job_info_group(palette, c, g, form);
    otdr_group(palette, c, g, form, devices, flags);
    file_template_group(palette, c, g, form);
}

}  // namespace rv
