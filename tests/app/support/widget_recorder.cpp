/*
 * Keeps one process-wide recorder that the program's layout observer points to while recording is
 * on, and answers the lookups from its maps. A control laid out again overwrites its entry and one
 * no longer drawn keeps its last rectangle, while the texts grow with every frame.
 */
#include "tests/app/support/widget_recorder.h"

#include <functional>
#include <map>

#include "src/ui/widgets.h"

namespace rv {

namespace {

class Recorder : public LayoutObserver {
public:
    void control(std::string_view label, const Response& r, bool enabled) override {
        const RecordedWidget w{r.id, r.min, r.max, enabled};
        by_label.insert_or_assign(std::string(label), w);
        by_id.insert_or_assign(r.id, w);
    }
    void text(std::string_view text) override { texts.emplace_back(text); }

    // less<> lets recorded_widget search with a string_view without building a string. Of two
    // controls with the same label, the one laid out later wins.
    std::map<std::string, RecordedWidget, std::less<>> by_label;
    std::map<ImGuiID, RecordedWidget> by_id;
    std::vector<std::string> texts;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

}  // namespace

void set_widget_recording(bool on) {
    Recorder& rec = recorder();
    // Cleared when switching off too, so results have to be read before that.
    rec.by_label.clear();
    rec.by_id.clear();
    rec.texts.clear();
    set_layout_observer(on ? &rec : nullptr);
}

const std::vector<std::string>& recorded_texts() { return recorder().texts; }

std::optional<RecordedWidget> recorded_widget(std::string_view label) {
    const Recorder& rec = recorder();
    const auto it = rec.by_label.find(label);
    if (it == rec.by_label.end()) return std::nullopt;
    return it->second;
}

std::optional<RecordedWidget> recorded_widget_by_id(ImGuiID id) {
    const Recorder& rec = recorder();
    const auto it = rec.by_id.find(id);
    if (it == rec.by_id.end()) return std::nullopt;
    return it->second;
}

}  // namespace rv
