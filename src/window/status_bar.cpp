// The status bar: the status line and the supported formats.
#include <algorithm>
#include <string>

#include "src/app/viewer_app.h"
#include "src/window/bars.h"

namespace rv {

namespace {

constexpr TextStyle STATUS_STYLE{FontFamily::Monospace, 12.0f};

}  // namespace

void show_status_bar(const ViewerApp& app, const Palette& palette) {
    const auto [left, right] = bar_ends();
    const std::string status = app.status.empty() ? app.default_status_text() : app.status;

    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 formats_size = text_size(STATUS_STYLE, STATUS_FORMATS_TEXT);
    const float formats_x = right - formats_size.x;
    const float mid = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y / 2;
    draw_text(painter, STATUS_STYLE, ImVec2(formats_x, mid - formats_size.y / 2), palette.text_muted,
              STATUS_FORMATS_TEXT);

    // A long status line stops short of the formats text, cut at a whole
    // character with "…" rather than sliced through a glyph.
    const std::string shown = fit_with_ellipsis(STATUS_STYLE, status, std::max(formats_x - 16 - left, 0.0f));
    const ImVec2 status_size = text_size(STATUS_STYLE, shown);
    draw_text(painter, STATUS_STYLE, ImVec2(left, mid - status_size.y / 2), palette.text_muted, shown);
}

}  // namespace rv
