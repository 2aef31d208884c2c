// The Main tab of the Create-trace dialog: fibre type, wavelengths, count,
// range, pulse and length, the planned events, date and time, interval, buffer.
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
#include "src/ui/text_format.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

// One entry of the range list: the label is the text of the row and the metres are what a click
// stores in the form, so the two have to agree.
struct RangeItem {
    std::string_view label;
    double metres;
};
// The rows appear in this order. The closed combo takes its text from format_range_label instead,
// so a form range that is absent here is still displayed, with no row marked as chosen.
constexpr std::array<RangeItem, 9> kRanges{{{"500 m", 500},
                                            {"1 km", 1000},
                                            {"2 km", 2000},
                                            {"5 km", 5000},
                                            {"10 km", 10000},
                                            {"20 km", 20000},
                                            {"50 km", 50000},
                                            {"100 km", 100000},
                                            {"200 km", 200000}}};

// The position of each label is the numeric value of its ScanInterval, because interval_combo
// casts in both directions. Reordering this table alone would make a label select a different
// interval.
constexpr std::array<std::string_view, 4> kIntervals{"0-60 s", "30 s", "60 s", "0-120 s"};

// Absolute tolerance, used for metres and nanoseconds alike, so that a value with a small rounding
// error still marks its row: 1000 and 1000.0000005 match, 1000 and 1000.001 do not. NaN matches
// nothing.
bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// A field label with the 5-pixel gap under it.
void label_above(const Palette& palette, std::string_view label, float gap = 5) {
    field_label(palette.text_faint, label);
    vertical_gap(gap);
}

// A labelled numeric row laid out as a column: label, `gap`, box.
template <class Value>
void labelled_row(const Palette& palette, std::string_view label, Value& value, float width,
                  const FieldSettings& settings, float gap = 5, bool enabled = true) {
    // Callers put ImGui::SameLine after this call to set the next field beside the whole column
    // rather than under its label.
    column([&] { labelled_field_row(palette, label, value, width, settings, gap, enabled); });
}

// While the list is closed begin_combo returns false and the function leaves at once; end_combo
// belongs to the open case only.
void range_combo(const Palette& palette, CreateTraceForm& form, float width) {
    if (!begin_combo(palette, "create_range", format_range_label(form.range_m), width)) return;
    for (const RangeItem& item : kRanges) {
        if (combo_item(palette, item.label, near(item.metres, form.range_m))) {
            // The range has to be stored first: keep_pulse_offered reads form.range_m to decide
            // whether the current pulse is still available, and would otherwise judge it by the
            // old range.
            form.range_m = item.metres;
            keep_pulse_offered(form);
        }
    }
    end_combo();
}

// The choices are asked for again on each frame the list is open, from the current range and
// model, so they follow a change of either. If the form's pulse is not among them, no row is
// marked and the pulse stays until one is clicked.
void pulse_combo(const Palette& palette, CreateTraceForm& form, float width) {
    if (!begin_combo(palette, "create_pulse", format_pulse_label(form.pulse_ns), width)) return;
    for (double pulse : pulse_widths_for(form.range_m, form.otdr_model)) {
        const std::string label = format_pulse_label(pulse);
        if (combo_item(palette, label, near(pulse, form.pulse_ns))) form.pulse_ns = pulse;
    }
    end_combo();
}

void interval_combo(const Palette& palette, CreateTraceForm& form, float width) {
    // Keeps the lookup inside the table whatever the enum holds: a value of 7 becomes index 3 and
    // shows "0-120 s". A negative value turns into a huge unsigned one and ends at 3 too. Only the
    // caption is limited; the form keeps its value, and the rows below compare against that.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(form.scan_interval), kIntervals.size() - 1);
    if (!begin_combo(palette, "create_interval", kIntervals[index], width)) return;
    for (std::size_t i = 0; i < kIntervals.size(); ++i) {
        if (combo_item(palette, kIntervals[i], static_cast<std::size_t>(form.scan_interval) == i)) {
            form.scan_interval = static_cast<ScanInterval>(i);
        }
    }
    end_combo();
}

// Splits the row 48 to 52 with a gap of 12, subject to minimum widths. For c = 800, a is 788 and
// left 378.24, which leaves 409.76 for the other side; each group_box is then passed 24 less than
// its share, 354.24 and 385.76.
void fiber_type_and_wavelengths(const Palette& palette, float c, CreateTraceForm& form) {
    const float a = c - 12;
    const float left = std::max(0.48f * a, 300.0f);
    const float right = std::max(std::max(a - left, 320.0f) - 24, 40.0f);
    group_box(palette, std::max(left - 24, 40.0f), "Fiber type", 8, [&] {
        // Both radios show one bool, so exactly one is marked. A click assigns a fixed value
        // instead of toggling, which makes clicking the marked one harmless.
        if (painted_radio(palette, !form.multimode, "Singlemode").clicked) form.multimode = false;
        ImGui::SameLine(0, 18);
        if (painted_radio(palette, form.multimode, "Multimode").clicked) form.multimode = true;
    });
    ImGui::SameLine(0, 12);
    group_box(palette, right, "Wavelength", 8, [&] {
        // Without this flag the first checkbox would also get a SameLine, which joins it to
        // whatever was laid out before it.
        bool first = true;
        bool any = false;
        for (WavelengthRow& row : form.wavelengths) {
            if (!first) ImGui::SameLine(0, 14);
            first = false;
            painted_checkbox(palette, row.ticked, fmt::format("{} nm", row.nm));
            // Read after the checkbox has been handled, so the message below goes by the state the
            // row has at that point in this frame.
            any = any || row.ticked;
        }
        if (!any) danger_label(palette, "Select at least one wavelength.");
    });
}

// One 26-high row per planned event, 3 narrower than the list `a` wide.
void planned_event_rows(const Palette& palette, CreateTraceForm& form, float a) {
    const TextStyle cell{FontFamily::Monospace, 11.0f};
    for (std::size_t i = 0; i < form.events.size(); ++i) {
        const SynthEvent& e = form.events[i];
        // An empty selection equals no index, so no row is highlighted then. The value is taken
        // before the click is handled, so a newly clicked row is highlighted from the next frame
        // on.
        const bool selected = form.selected_event == i;
        const Response row = list_row(palette, fmt::format("planned_event_{}", i), a - 3, 26, selected);
        if (row.clicked) form.selected_event = i;
        // The three offsets repeat those of the captions in planned_event_list and must change
        // together with them. With a = 300 the columns start at 12, 112 and 212.
        row_text(cell, palette.text_muted, row, 12, fmt::format("{:.3f}", e.position_m));
        row_text(cell, palette.text_muted, row, 12 + a / 3, fmt::format("{:.3f}", e.loss_db));
        row_text(cell, palette.text_muted, row, 12 + 2 * a / 3,
                 e.reflection_db ? fmt::format("{:.1f}", *e.reflection_db) : std::string("\u2014"));
    }
}

void planned_event_list(const Palette& palette, CreateTraceForm& form, float width) {
    FramedRegion frame(std::nullopt, palette.border, 7.0f, {0, 0, 0, 0}, width);
    const float a = width - 2;
    // The header, the rows and the list area have to touch, so the spacing is zero until the
    // matching pop at the end. It also applies inside the child window, as ImGui's style stack is
    // shared by all windows.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    const std::array<ListCaption, 3> captions{{{"POSITION, M", 12},
                                               {"LOSS, DB", 12 + a / 3},
                                               {"REFLECTION, DB", 12 + 2 * a / 3}}};
    list_header(palette, a, 6, captions);
    if (form.events.empty()) {
        const ImVec2 o = ImGui::GetCursorScreenPos();
        // Reserves the whole area as one item, then moves the cursor back to write the two texts
        // over it. The saved position is restored afterwards, so that the layout goes on below the
        // area and not below the hint.
        ImGui::Dummy(ImVec2(a, 132));
        const ImVec2 resume = ImGui::GetCursorScreenPos();
        const TextStyle big{FontFamily::Display, 13.0f};
        const TextStyle small{FontFamily::Proportional, 12.0f};
        const std::string_view title = "No events yet";
        const std::string_view hint = "Use the fields on the right to add splices or reflective events.";
        const ImVec2 ts = text_size(big, title);
        const ImVec2 hs = text_size(small, hint);
        const float mid = o.y + 66;
        ImGui::SetCursorScreenPos(ImVec2(o.x + (a - ts.x) / 2, mid - 10 - ts.y / 2));
        text_line(big, palette.text_muted, title);
        // When the hint is wider than the list the centred offset turns negative; it is then held
        // at 4, and the wrap width of a - 8 leaves 4 on the other side as well. With a = 300 and a
        // hint 340 wide, -20 becomes 4.
        ImGui::SetCursorScreenPos(ImVec2(o.x + std::max((a - hs.x) / 2, 4.0f), mid + 12 - hs.y / 2));
        wrapped_text(small, palette.text_faint, hint, a - 8);
        ImGui::SetCursorScreenPos(resume);
    } else {
        // As high as the empty list, however few rows: the dialog keeps its
        // height, and its buttons their place, when the first event is added.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
        // Five rows of 26 take 130 of the 132, so the list scrolls from the sixth event on. The
        // transparent background is needed only while BeginChild runs, hence the pop right after
        // it; EndChild is due whatever BeginChild returns.
        ImGui::BeginChild("planned_events", ImVec2(a, 132.0f), false);
        ImGui::PopStyleColor();
        planned_event_rows(palette, form, a);
        ImGui::EndChild();
    }
    ImGui::PopStyleVar();
}

// A 28-high editor button; greyed and inert while not enabled.
bool editor_button(const Palette& palette, std::string_view label, float width, bool enabled) {
    // The suffix makes the ImGui id differ from that of another widget with the same caption in
    // this window. The plain label is still the one that is drawn.
    const std::string id = std::string(label) + "##planned";
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(width, 28)) && enabled;
    if (!enabled) ImGui::EndDisabled();
    // Has to follow the button directly, since it records the last item. The painting below goes
    // to the draw list and adds no item, so a SameLine in the caller still refers to the button.
    const Response r = record_last_item(label, enabled);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const PixelBox box = whole_pixels(r.min, r.max);
    painter->AddRectFilled(box.min, box.max, imcol(r.hovered ? palette.border : palette.surface_raised), 4.0f);
    pixel_outline(painter, box, palette.border, 4.0f);
    const TextStyle style{FontFamily::Proportional, 12.0f};
    const ImVec2 ts = text_size(style, label);
    draw_text(painter, style, ImVec2((r.min.x + r.max.x - ts.x) / 2, (r.min.y + r.max.y - ts.y) / 2),
              enabled ? palette.text_secondary : palette.text_faint, label);
    return clicked;
}

// Add (while the pending event is valid), Delete (while one is selected) and
// Clear, in one row 6 apart, each (t - 12) / 3 wide.
void planned_event_buttons(const Palette& palette, CreateTraceForm& form, float t, bool can_add) {
    // Three buttons and two gaps of 6 fill the width: t = 240 gives 76 each, and 3 * 76 + 12 =
    // 240.
    const float w = (t - 12) / 3;
    if (editor_button(palette, "Add", w, can_add)) add_pending_event(form);
    ImGui::SameLine(0, 6);
    if (editor_button(palette, "Delete", w, form.selected_event.has_value())) {
        // Erasing at an index past the end would be undefined behaviour, so a selection that no
        // longer fits the list is merely dropped.
        if (form.selected_event && *form.selected_event < form.events.size()) {
            form.events.erase(form.events.begin() + static_cast<std::ptrdiff_t>(*form.selected_event));
        }
        // After the erase the same index would name the following event, and a second click would
        // delete that one too.
        form.selected_event.reset();
    }
    ImGui::SameLine(0, 6);
    if (editor_button(palette, "Clear", w, true)) {
        form.events.clear();
        form.selected_event.reset();
    }
}

void planned_event_editor(const Palette& palette, CreateTraceForm& form, float t) {
    column([&] {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
        const float half = (t - 8) / 2;
        labelled_row(palette, "Position, m", form.new_event_position_m, half, fields::new_event_position_m, 4);
        ImGui::SameLine(0, 8);
        labelled_row(palette, "Loss, dB", form.new_event_loss_db, half, fields::new_event_loss_db, 4);
        painted_checkbox(palette, form.new_event_reflective, "Reflection event");
        // Greyed while the box is clear, as every option value of the form,
        // and the message's line kept while there is none: the buttons below
        // keep their place when the box is ticked or the inputs are touched.
        labelled_row(palette, "Reflection, dB", form.new_event_reflection_db, t, fields::new_event_reflection_db, 4,
                     form.new_event_reflective);
        // Evaluated once, after the inputs, so that the text shown and the state of the Add button
        // rest on the same values.
        const std::string_view message = pending_event_message(form);
        // The untouched editor has position 0, which pending_event_message rejects. The text is
        // held back until something is edited, but Add stays disabled all the same, as it depends
        // on the message alone.
        if (!message.empty() && !pending_event_untouched(form)) {
            danger_label(palette, message, 11.0f);
        } else {
            ImGui::Dummy(ImVec2(t, text_size({FontFamily::Proportional, 11.0f}, "M").y));
        }
        vertical_gap(2);
        planned_event_buttons(palette, form, t, message.empty());
        ImGui::PopStyleVar();
    });
}

void date_time_fields(const Palette& palette, CreateTraceForm& form, float width) {
    column([&] {
        label_above(palette, "Date and time");
        // For a width of 240 the two boxes share 232: the date gets 134.56 and the time 97.44. The
        // minimums take over when the column is very narrow.
        const float a = std::max(width - 8, 100.0f);
        const float date_w = std::max(0.58f * a, 60.0f);
        framed_text_edit(palette, form.date, date_w, std::nullopt, "dd/mm/yyyy", "##create_date");
        ImGui::SameLine(0, 8);
        framed_text_edit(palette, form.time, std::max(a - date_w, 60.0f), std::nullopt, "hh:mm:ss",
                         "##create_time");
        const TextStyle small{FontFamily::Proportional, 11.0f};
        // The typed text stays in the form even when it does not parse; the message only reports
        // it, so a half-typed date is not disturbed.
        if (!parse_date(form.date)) text_line(small, palette.danger, "Use a valid dd/mm/yyyy date.");
        if (!parse_time(form.time)) text_line(small, palette.danger, "Use a valid hh:mm:ss time.");
    });
}

void interval_field(const Palette& palette, CreateTraceForm& form, float width) {
    column([&] {
        label_above(palette, "Time interval, s");
        interval_combo(palette, form, width);
    });
}

void buffer_field(const Palette& palette, CreateTraceForm& form, float width) {
    column([&] {
        label_above(palette, "Add buffer, m");
        const float x0 = ImGui::GetCursorScreenPos().x;
        painted_checkbox(palette, form.buffer_enabled, "Enabled##buffer");
        ImGui::SameLine(0, 8);
        // The width of the checkbox depends on its text, so it is measured from the cursor, gap of
        // 8 included. If it took 90 of 240, the field would get 150; the field does not go below
        // 60.
        const float used = ImGui::GetCursorScreenPos().x - x0;
        field_row(palette, "##buffer_m", form.buffer_m, std::max(width - used, 60.0f), fields::buffer_m,
                  form.buffer_enabled);
    });
}

void main_group(const Palette& palette, float c, CreateTraceForm& form) {
    const float w = std::max(c - 24, 40.0f);
    // Widths for two and three fields per row with gaps of 12. For w = 600 they are 294 and 192,
    // as 2 * 294 + 12 and 3 * 192 + 24 both give 600.
    const float two = (w - 12) / 2;
    const float t = (w - 24) / 3;
    group_box(palette, w, "", 10, [&] {
        labelled_row(palette, "Number", form.number, two, fields::trace_count);
        ImGui::SameLine(0, 12);
        labelled_row(palette, "Renumber fibres as from", form.renumber_from, two, fields::renumber_from);

        column([&] {
            label_above(palette, "Range");
            range_combo(palette, form, t);
        });
        ImGui::SameLine(0, 12);
        column([&] {
            label_above(palette, "Pulse width");
            pulse_combo(palette, form, t);
        });
        ImGui::SameLine(0, 12);
        labelled_row(palette, "Fiber length", form.length_m, t, fields::fiber_length_m);

        for (std::string_view m : {"Fiber length cannot exceed Range.",
                                   "Fiber length + buffer must be smaller than Range."}) {
            // The text has to equal the validator's message character for character, or nothing is
            // shown here. The check comes after the range and length fields, so it sees this
            // frame's edits.
            if (form_has_message(form, m)) danger_label(palette, m);
        }

        // The list spans the first two of the three columns and the gap between them, which puts
        // the editor exactly under the third. With w = 600 that is 396 beside 192.
        planned_event_list(palette, form, w - t - 12);
        ImGui::SameLine(0, 12);
        planned_event_editor(palette, form, t);

        const std::vector<std::string> event_messages = validate_create_trace_events(form);
        // At most four messages are shown, so a long list of faulty events cannot push the fields
        // below far down; further ones appear as earlier ones are resolved.
        for (std::size_t i = 0; i < std::min<std::size_t>(event_messages.size(), 4); ++i) {
            danger_label(palette, event_messages[i]);
        }

        date_time_fields(palette, form, t);
        ImGui::SameLine(0, 12);
        interval_field(palette, form, t);
        ImGui::SameLine(0, 12);
        buffer_field(palette, form, t);
    });
}

}  // namespace

void create_trace_main_tab(const Palette& palette, float c, CreateTraceForm& form) {
    fiber_type_and_wavelengths(palette, c, form);
    main_group(palette, c, form);
}

}  // namespace rv
