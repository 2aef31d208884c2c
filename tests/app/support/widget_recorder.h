#pragma once
// Finds the painted controls of the frames laid out while recording is on: each
// control's rectangle under the label it shows ("Save", "Cancel", a tab's text)
// and under its ImGui id, and the text lines in layout order. Recording sets the
// program's layout observer; off, nothing is recorded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace rv {

struct RecordedWidget {
    ImGuiID id = 0;
    ImVec2 min{0, 0};
    ImVec2 max{0, 0};
    bool enabled = true;
    ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

// On: forgets what was recorded and starts recording. Off: stops.
void set_widget_recording(bool on);
std::optional<RecordedWidget> recorded_widget(std::string_view label);
std::optional<RecordedWidget> recorded_widget_by_id(ImGuiID id);
// The texts text_line and wrapped_text laid out since recording was switched
// on, in order.
const std::vector<std::string>& recorded_texts();

}  // namespace rv
