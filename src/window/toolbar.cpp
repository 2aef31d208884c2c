// The toolbar: tool buttons, the zoom read-out and the trace badge.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/sr4731/checksum.h"
#include "src/app/viewer_app.h"
#include "src/window/bars.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

constexpr float SPACING = 2.0f;
constexpr TextStyle READOUT_STYLE{FontFamily::Monospace, 10.0f};
constexpr TextStyle BADGE_STYLE{FontFamily::Display, 10.0f};


// Places the next item at x (vertically centred, `height` high) and moves x past it.
void next_item(float& x, float width, float height) {
    // x is the left edge of the item about to be submitted, and afterwards that of the next one.
    // The width passed must match what the item really takes, or the items overlap or drift apart.
    place_centred(x, height);
    x += width + SPACING;
}

bool zoom_readout(const ViewerApp& app, const Palette& palette) {
    // The area has a fixed width and the text is centred in it, so a change from "1:1" to "1:12"
    // does not shift the tools after it.
    const Response r = click_area("##zoom_readout", ImVec2(34, 24));
    const std::string text = zoom_readout_text(app);
    draw_text_at(ImGui::GetWindowDrawList(), READOUT_STYLE, ImVec2((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2),
                 TextAnchor::Centre, palette.text_muted, text);
    if (r.hovered) hover_text({FontFamily::Proportional, 12.0f}, palette.text, "Reset zoom");
    return r.clicked;
}

// The badge, placed from the right end `right`: 10 of space, the 88 x 26 pill,
// 4 of space, the chevron to the pill's left.
void trace_badge(const ViewerApp& app, const Palette& palette, float right) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const Trace* trace = app.current_trace();
    const TraceBadge badge = trace_badge_of(trace);
    const float pill_right = right - 10;
    // With right at 1000 the pill runs from 902 to 990 and the chevron further down from 884 to
    // 896.
    place_centred(pill_right - 88, 26);
    const ImVec2 pill = ImGui::GetCursorScreenPos();
    // The IsItemHovered call below asks about this Dummy, so no other ImGui item may be submitted
    // in between.
    ImGui::Dummy(ImVec2(88, 26));
    const Rgba fill = badge.verified ? palette.success_weak : palette.surface_raised;
    const Rgba ink = badge.verified ? palette.success : palette.text_muted;
    painter->AddRectFilled(pill, ImVec2(pill.x + 88, pill.y + 26), imcol(fill), 14.0f);
    const float mid = pill.y + 13;
    painter->AddCircleFilled(ImVec2(pill.x + 13, mid), 3.0f, imcol(ink));
    const ImVec2 ts = text_size(BADGE_STYLE, badge.text);
    draw_text(painter, BADGE_STYLE, ImVec2(pill.x + 21, mid - ts.y / 2), ink, badge.text);
    // A Dummy has no id, hence the 0. The rectangle is recorded twice, under a fixed name and
    // under the visible text, so it can be looked up by either.
    const Response r{0, pill, ImVec2(pill.x + 88, pill.y + 26)};
    record_widget("##trace_badge", r, trace != nullptr);
    record_widget(badge.text, r, trace != nullptr);
    if (!badge.hover.empty() && ImGui::IsItemHovered()) {
        hover_text({FontFamily::Proportional, 12.0f}, palette.text, badge.hover);
    }

    place_centred(pill.x - 4 - SPACING - 12, 18);
    const ImVec2 chevron = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(12, 18));
    paint_icon(painter, chevron, ImVec2(chevron.x + 12, chevron.y + 18), IconKind::Chevron, imcol(palette.text_faint),
               1.5f);
}

}  // namespace

TraceBadge trace_badge_of(const Trace* trace) {
    // Has to come first, since the next line dereferences the pointer. Only the checksum_ok case
    // sets the third member, which selects the success colours in trace_badge.
    if (trace == nullptr) return {"NO TRACE", {}};
    if (checksum_ok(*trace)) return {"CKSUM OK", {}, true};
    return {"CKSUM \u2014", "Checksum not verified: the stored value matches no known variant."};
}

std::string zoom_readout_text(const ViewerApp& app) {
    const double f = app.view.zoom_factor();
    // Written as a negated comparison so that NaN also reads "1:1". Factors within 0.0005 above 1
    // count as not zoomed.
    if (app.current_trace() == nullptr || !(f > 1.0005)) return "1:1";
    // 3.14 gives "1:3.1" and 9.96 gives "1:10.0"; from 10 on the value is rounded to a whole
    // number, so 12.6 gives "1:13".
    if (f < 10.0) return fmt::format("1:{:.1f}", f);
    // The cap keeps the value, infinity included, within the range llround can return.
    return fmt::format("1:{}", std::llround(std::min(f, 1e15)));
}

void toolbar_separator(Rgba colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(15, 30));
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + 7, at.y), ImVec2(at.x + 8, at.y + 30), imcol(colour));
}

void show_toolbar(ViewerApp& app, PendingCommand& pending, const Palette& palette) {
    const BarEnds ends = bar_ends();
    float x = ends.left;
    const float right = ends.right;

    // Each call both places and draws the button and reports its click, so it has to run every
    // frame. The 56 x 48 slot passed to next_item sets the step to the next tool.
    auto tool = [&](std::string_view label, IconKind icon, ToolButtonStyle style) {
        next_item(x, 56, 48);
        return tool_button(palette, label, icon, style).clicked;
    };
    auto separator = [&] {
        next_item(x, 15, 30);
        toolbar_separator(palette.border);
    };
    using S = ToolButtonStyle;
    // pending holds a single command, so a click overwrites whatever was there. The caller carries
    // it out; nothing is executed here.
    if (tool("Create", IconKind::Create, S::Primary)) pending = Command::CreateTrace;
    if (tool("Open", IconKind::Open, S::Normal)) pending = Command::OpenTrace;
    if (tool("Save", IconKind::Save, S::Normal)) pending = Command::Save;
    if (tool("Close", IconKind::Close, S::Danger)) pending = Command::CloseTrace;
    if (tool("Close All", IconKind::CloseAll, S::Danger)) pending = Command::CloseAll;
    if (tool("Print", IconKind::Print, S::Normal)) pending = Command::Print;
    // Unlike the commands around it, this flips the flag in the application at once.
    if (tool("Table", IconKind::Table, S::Normal)) app.event_table_visible = !app.event_table_visible;
    separator();
    next_item(x, 34, 24);
    if (zoom_readout(app, palette)) pending = Command::Zoom1To1;
    if (tool("Zoom In", IconKind::ZoomIn, S::Normal)) pending = Command::ZoomIn;
    if (tool("Zoom Out", IconKind::ZoomOut, S::Normal)) pending = Command::ZoomOut;
    if (tool("Zoom 1:1", IconKind::ZoomReset, S::Normal)) pending = Command::Zoom1To1;
    separator();
    if (tool("Settings", IconKind::Settings, S::Normal)) pending = Command::OpenSettings;
    if (tool("Main", IconKind::Main, S::Normal)) pending = Command::Zoom1To1;
    // The button call stands left of the && so that it is drawn even with no traces; the other
    // order would make it vanish. The emptiness test keeps index 0 valid.
    if (tool("All", IconKind::All, S::Normal) && !app.traces.empty()) app.select_trace(0);

    trace_badge(app, palette, right);
}

}  // namespace rv
