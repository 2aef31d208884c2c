// Shared dialog parts laid out as the dialogs use them.
#include "src/ui/dialog_parts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "tests/app/support/widget_host.h"

namespace rv {
namespace {

class DialogParts : public test::WidgetHost {};

// A row label and the control after it on the same line share the row's top,
// whatever the row height: the label is centred on the control, not the
// control lowered to the label's text.
TEST_F(DialogParts, TheControlAfterARowLabelStartsAtTheRowTop) {
    for (const float height : {22.0f, 28.0f, 40.0f}) {
        float control_y = -1.0f;
        float control_x = -1.0f;
        host([&] {
            row_label(palette, "Length unit", height);
            ImGui::SameLine(0, 12);
            control_x = ImGui::GetCursorScreenPos().x;
            control_y = ImGui::GetCursorScreenPos().y;
            ImGui::Dummy(ImVec2(200, height));
        });
        EXPECT_FLOAT_EQ(control_y, 40.0f) << height;
        EXPECT_GT(control_x, 40.0f + 12.0f) << height;
    }
}

}  // namespace
}  // namespace rv
