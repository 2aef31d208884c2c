// Numeric field rows: values held to their range while dragging and typing,
// typed non-numbers refused, widths and decimals per use.
#include "src/ui/field_rows.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "src/platform/keys.h"
#include "tests/app/support/widget_host.h"
#include "tests/app/support/widget_recorder.h"

namespace rv {
namespace {

// Checks numeric field rows from their pure parts, widths, formats and parsing of typed text, up
// to whole rows that are dragged and typed into. The row tests bind local variables to rows
// through host, act on a row found by its label and read the variable afterwards. Typed text must
// reach the variable when typing ends, by Enter or by another control taking over, and is then
// parsed, checked and held to the field's range or refused. Typing and a pending refusal belong to
// one toolkit context.
TEST(FieldRowSizes, DragFieldWidthLeavesRoomForTheUnit) {
    struct Case {
        float width;
        bool unit;
        float expected;
    };
    // A field loses 46 points with a unit and 18 without, and keeps at least 24: 200 gives 154 or
    // 182, while 69 with a unit would give 23 and is raised to 24.
    const Case cases[] = {
        {200, true, 154}, {200, false, 182}, {69, true, 24}, {42, false, 24}, {180, true, 134}, {70, true, 24},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(drag_field_width(c.width, c.unit), c.expected) << c.width;
}

TEST(FieldRowFormat, DecimalsPerUse) {
    struct Case {
        const FieldSettings* settings;
        double value;
        const char* expected;
    };
    // The last backscatter value shows the limit on automatic decimals: a speed of tenths needs
    // one, so -81.123456 gets three and not six.
    const Case cases[] = {
        {&fields::index_of_refraction, 1.4682, "%.6f"},  // Change parameters: six decimals
        {&fields::ior_by_wavelength, 1.4682, "%.4f"},    // Create trace: four
        {&fields::splice_threshold_db, 0.05, "%.3f"},
        {&fields::wavelength_nm, 1550, "%.0f"},
        // Automatic: as few as show the value, at most what the speed needs + 2.
        {&fields::pulse_width_ns, 10.0, "%.0f"},
        {&fields::pulse_width_ns, 2.5, "%.1f"},
        {&fields::backscatter_coeff_db, -81.5, "%.1f"},
        {&fields::backscatter_coeff_db, -81.123456, "%.3f"},
        {&fields::acquisition_range_m, 5000.0, "%.0f"},
        {&fields::acquisition_range_m, 5000.25, "%.2f"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_format(*c.settings, c.value), c.expected) << c.value;
}

TEST(TypedNumbers, TheWholeTextIsOneNumberOfTheFieldsKind) {
    struct Case {
        const char* text;
        std::optional<double> decimal;
        std::optional<std::int64_t> integer;
    };
    const std::optional<double> none;
    const std::optional<std::int64_t> no_int;
    // Whole numbers beyond 64 bits are held to the nearest limit rather than refused, so that a
    // field can still hold them to its own range. A comma counts as the decimal sign, but not
    // beside a point: "1,000.5" is refused.
    const Case cases[] = {
        {"1.5", 1.5, no_int},
        {"1,5", 1.5, no_int},  // a decimal comma
        {"-12,25", -12.25, no_int},
        {" 42 ", 42.0, 42},
        {"+7", 7.0, 7},
        {"-0", 0.0, 0},
        {"-0.000", 0.0, no_int},
        {".5", 0.5, no_int},
        {"2.5e3", 2500.0, no_int},
        {"1e3", 1000.0, no_int},  // an integer field takes digits only
        {"1e400", none, no_int},  // infinite, not its finite prefix 1e40 or 1e4
        {"-1e400", none, no_int},
        {"1e", none, no_int},
        {"12abc", none, no_int},
        {"1,000.5", none, no_int},
        {"1.2.3", none, no_int},
        {"+-3", none, no_int},
        {"--3", none, no_int},
        {"", none, no_int},
        {" ", none, no_int},
        {"-", none, no_int},
        {"nan", none, no_int},
        {"inf", none, no_int},
        {"0x10", none, no_int},
        {"1 5", none, no_int},
        {"99999999999999999999", 1e20, std::numeric_limits<std::int64_t>::max()},
        {"-99999999999999999999", -1e20, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775807", 9223372036854775807.0, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", -9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typed_decimal(c.text), c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(typed_integer(c.text), c.integer) << '"' << c.text << '"';
    }
    // Minus zero compares equal to zero, so the table above cannot tell them apart; the sign bit
    // can.
    EXPECT_FALSE(std::signbit(*typed_decimal("-0")));
    EXPECT_FALSE(std::signbit(*typed_decimal("-0,0e5")));
}

TEST(FieldRowFormat, ADragMovesByTheSpeedAtAnyValue) {
    struct Case {
        const FieldSettings* settings;
        double value;
        const char* expected;
    };
    // The toolkit rounds a dragged value to the decimals of its format. With the shown "%.0f",
    // steps of 0.1 from 20 would be rounded away, so the drag format has at least the decimals the
    // speed needs.
    const Case cases[] = {
        {&fields::pulse_width_ns, 20.0, "%.1f"},      // shown "%.0f"
        {&fields::pulse_width_ns, 2.55, "%.2f"},      // the value's own decimals stay
        {&fields::acquisition_range_m, 5000.0, "%.0f"},
        {&fields::backscatter_coeff_db, -81.0, "%.1f"},
        {&fields::splice_threshold_db, 0.05, "%.3f"},  // fixed: the decimals shown
        {&fields::wavelength_nm, 1550, "%.0f"},
    };
    for (const Case& c : cases) EXPECT_EQ(drag_format(*c.settings, c.value), c.expected) << c.value;
}

class FieldRowTest : public test::WidgetHost {
public:
    FieldRowTest() : WidgetHost(false) {}

    // Click to type, replace the text, Enter.
    void type_into(std::string_view label, const std::string& text) {
        ui.click(centre_of(label));
        ui.frame();  // the field turns into a text input
        ui.type_text(text);
        ui.press(key::Enter);
    }

    // The trim rows, Start above End.
    void host_trim_rows(double& start, double& end) {
        // The rows are drawn again in later frames, so the caller's variables must outlive those
        // frames.
        host([&] {
            labelled_field_row(palette, "Start, m", start, 180, fields::trim_m);
            labelled_field_row(palette, "End, m", end, 180, fields::trim_m);
        });
    }
};

TEST_F(FieldRowTest, DraggingStopsAtTheRangeEnds) {
    double window_percent = 95.0;
    std::uint32_t number = 3;
    host([&] {
        labelled_field_row(palette, "Window, %", window_percent, 200, fields::noise_window_percent);
        labelled_field_row(palette, "Number", number, 200, fields::trace_count);
    });
    const ImVec2 w = centre_of("Window, %");
    // 300 points at 0.5 add 150 to 95, which is 245 and must stop at 100; the drag back by 600
    // would take it to -200 and must stop at 0.
    ui.drag(w, ImVec2(w.x + 300, w.y), 0, 6);  // 0.5 per point: far past 100
    EXPECT_DOUBLE_EQ(window_percent, 100.0);
    ui.frames(30);  // a second press at the same spot soon after would be a double-click
    ui.drag(w, ImVec2(w.x - 600, w.y), 0, 6);
    EXPECT_DOUBLE_EQ(window_percent, 0.0);

    const ImVec2 n = centre_of("Number");
    ui.drag(n, ImVec2(n.x - 300, n.y), 0, 6);
    EXPECT_EQ(number, 1u);  // not 0, and no wrap-around
    ui.frames(30);
    ui.drag(n, ImVec2(n.x + 200, n.y), 0, 6);
    EXPECT_GT(number, 1u);
    EXPECT_LE(number, 999u);
}

TEST_F(FieldRowTest, TypedValuesAreHeldToTheRange) {
    double window_percent = 10.0;
    std::uint32_t number = 3;
    std::uint32_t renumber = 5;
    std::int32_t wavelength = 1550;
    host([&] {
        labelled_field_row(palette, "Window, %", window_percent, 200, fields::noise_window_percent);
        labelled_field_row(palette, "Number", number, 200, fields::trace_count);
        labelled_field_row(palette, "Renumber fibres as from", renumber, 200, fields::renumber_from);
        labelled_field_row(palette, "Wavelength, nm", wavelength, 200, fields::wavelength_nm);
    });
    // Each entry is out of range on one side, then the other, then inside, to show that a value
    // held to a limit does not keep the field from taking the next.
    type_into("Window, %", "-5");
    EXPECT_DOUBLE_EQ(window_percent, 0.0);
    type_into("Window, %", "250");
    EXPECT_DOUBLE_EQ(window_percent, 100.0);
    type_into("Window, %", "42.5");
    EXPECT_DOUBLE_EQ(window_percent, 42.5);

    type_into("Number", "-5");  // an unsigned field must not wrap to 4294967291
    EXPECT_EQ(number, 1u);
    type_into("Number", "5000");
    EXPECT_EQ(number, 999u);
    // This field's range begins at 0 and the trace count's at 1, so the two give different results
    // for a negative entry.
    type_into("Renumber fibres as from", "-1");
    EXPECT_EQ(renumber, 0u);
    type_into("Wavelength, nm", "1310");
    EXPECT_EQ(wavelength, 1310);
    // The number does not fit the 32-bit variable either, so it has to be held to the range before
    // it is narrowed.
    type_into("Wavelength, nm", "99999999999");
    EXPECT_EQ(wavelength, 100000);
}

TEST_F(FieldRowTest, ARangeThatRefusesLeavesNumbersOutsideItUntaken) {
    // The last member makes the range refuse: a number outside it leaves the variable as it was
    // instead of being moved to the nearest limit.
    constexpr FieldSettings refusing_decimal{"dB", 0.01, Decimals::fixed(3), FieldRange{-1, 1}, true};
    constexpr FieldSettings refusing_whole{std::nullopt, 0.25, Decimals::integer(), FieldRange{1, 9}, true};
    double level = 0.5;
    std::uint32_t count = 3;
    host([&] {
        labelled_field_row(palette, "Level, dB", level, 200, refusing_decimal);
        labelled_field_row(palette, "Count", count, 200, refusing_whole);
    });
    type_into("Level, dB", "1.5");
    EXPECT_DOUBLE_EQ(level, 0.5);
    // The limits themselves belong to the range, here -1 and below 9.
    type_into("Level, dB", "-1");
    EXPECT_DOUBLE_EQ(level, -1.0);
    type_into("Count", "10");
    EXPECT_EQ(count, 3u);
    type_into("Count", "-5");
    EXPECT_EQ(count, 3u);
    type_into("Count", "9");
    EXPECT_EQ(count, 9u);
}

TEST_F(FieldRowTest, TypedTextThatIsNotAFiniteNumberIsRefused) {
    double position = 125.5;
    double attenuation = 0.2;
    host([&] {
        labelled_field_row(palette, "Position, m", position, 220, fields::event_position_m);
        labelled_field_row(palette, "Attenuation, dB/km", attenuation, 220, fields::attenuation_input);
    });
    // "1e999" has the form of a number but overflows to infinity, so it is refused like the words.
    for (const char* bad : {"nan", "inf", "-inf", "1e999", "abc"}) {
        type_into("Position, m", bad);
        EXPECT_DOUBLE_EQ(position, 125.5) << bad;
        type_into("Attenuation, dB/km", bad);
        EXPECT_DOUBLE_EQ(attenuation, 0.2) << bad;
    }
    type_into("Position, m", "-30.25");  // no range: any finite value
    EXPECT_DOUBLE_EQ(position, -30.25);
}

TEST_F(FieldRowTest, TypedTextReachesTheValueWholeWhenTypingEnds) {
    double threshold = 0.2;
    std::vector<double> seen;  // the value in every frame
    host([&] {
        labelled_field_row(palette, "Splice threshold, dB", threshold, 200, fields::splice_threshold_db);
        // Recorded after the row has run, so a value taken from half-typed text would show up in
        // the frame it was taken.
        seen.push_back(threshold);
    });
    const ImVec2 at = centre_of("Splice threshold, dB");
    ui.click(at);
    ui.frame();
    ui.type_text("1e400");  // key by key: "1", "1e", "1e4", "1e40", "1e400"
    for (const double v : seen) ASSERT_DOUBLE_EQ(v, 0.2);  // no step on the way counts
    ui.press(key::Enter);
    EXPECT_DOUBLE_EQ(threshold, 0.2);  // and the whole text is no number
    // Checked again because the frames of the Enter press have been added since.
    for (const double v : seen) EXPECT_DOUBLE_EQ(v, 0.2);

    // Typing again starts from the value shown again, not from the refused text.
    ui.frames(20);
    ui.click(at);
    ui.frame();
    // This is the text the input was opened with: 0.2 in the field's three fixed decimals, not the
    // refused "1e400".
    const ImGuiInputTextState& state = ImGui::GetCurrentContext()->InputTextState;
    EXPECT_STREQ(state.InitialTextA.Data, "0.200");
    ui.type_text("1,5");
    EXPECT_DOUBLE_EQ(threshold, 0.2);
    ui.press(key::Enter);
    EXPECT_DOUBLE_EQ(threshold, 1.5);
}

TEST_F(FieldRowTest, MinusZeroIsZero) {
    double floor = -30.0;
    host([&] { labelled_field_row(palette, "Reflection floor, dB", floor, 200, fields::reflection_floor_db); });
    type_into("Reflection floor, dB", "-0");
    // Equality holds for minus zero as well, so the sign bit is checked on its own.
    EXPECT_EQ(floor, 0.0);
    EXPECT_FALSE(std::signbit(floor));
    // A zero is never shown with a sign, whatever its sign bit or rounding.
    EXPECT_EQ(shown_text(fields::reflection_floor_db, -0.0), "0.0");
    // At one decimal -0.04 rounds to zero and loses its sign, while -0.4 keeps it; at three
    // decimals the same happens to -0.0001.
    EXPECT_EQ(shown_text(fields::reflection_floor_db, -0.04), "0.0");
    EXPECT_EQ(shown_text(fields::reflection_floor_db, -0.4), "-0.4");
    EXPECT_EQ(shown_text(fields::splice_threshold_db, -0.0001), "0.000");
}

TEST_F(FieldRowTest, IntegerFieldsTakeWholeNumbersOnly) {
    std::uint32_t number = 3;
    std::int32_t wavelength = 1550;
    host([&] {
        labelled_field_row(palette, "Number", number, 200, fields::trace_count);
        labelled_field_row(palette, "Wavelength, nm", wavelength, 200, fields::wavelength_nm);
    });
    // Neither a fraction nor an exponent is cut down to its leading digits: "1.5" must not become
    // 1, nor "12a" 12.
    for (const char* bad : {"1.5", "1,5", "1e400", "1e3", "12a"}) {
        type_into("Number", bad);
        EXPECT_EQ(number, 3u) << bad;
        type_into("Wavelength, nm", bad);
        EXPECT_EQ(wavelength, 1550) << bad;
    }
    // Spaces around the number are accepted.
    type_into("Number", " 12 ");
    EXPECT_EQ(number, 12u);
    type_into("Wavelength, nm", "99999999999999999999999");  // whole, beyond every range: held to it
    EXPECT_EQ(wavelength, 100000);
}

TEST_F(FieldRowTest, EscapeDropsTheTypedText) {
    double position = 125.5;
    host([&] { labelled_field_row(palette, "Position, m", position, 220, fields::event_position_m); });
    ui.click(centre_of("Position, m"));
    ui.frame();
    ui.type_text("7");
    ui.press(key::Escape);
    EXPECT_DOUBLE_EQ(position, 125.5);
    // A few more frames show that the dropped text is not applied late, when the field has gone
    // back to being a drag field.
    ui.frames(5);
    EXPECT_DOUBLE_EQ(position, 125.5);
}

TEST_F(FieldRowTest, TypingEndedByAnotherControlStillCounts) {
    double start = 0;
    double end = 100;
    // Start must be drawn before End here. When Start takes over, it does so earlier in the frame
    // than End's row runs, and the typed text must still reach End.
    host_trim_rows(start, end);
    // The End field is typed into; a click on Start, drawn before it, takes over.
    ui.click(centre_of("End, m"));
    ui.frame();
    ui.type_text("42,5");
    // Nothing has ended the typing yet, so the variable keeps its old value.
    EXPECT_DOUBLE_EQ(end, 100);
    ui.frames(20);
    ui.click(centre_of("Start, m"));
    EXPECT_DOUBLE_EQ(end, 42.5);
    EXPECT_DOUBLE_EQ(start, 0);
}

// A second context (as a second window of the program would have) drawing the
// same fields in frames of its own neither ends the typing in the first nor
// takes or sees its refusal.
TEST_F(FieldRowTest, EachContextKeepsItsOwnTypingAndRefusal) {
    double start = 0;
    double end = 100;
    host_trim_rows(start, end);
    // Leaves a refusal waiting in the first context, which nothing takes until the end of the
    // test.
    type_into("Start, m", "abc");
    ui.click(centre_of("End, m"));
    ui.frame();
    ui.type_text("42,5");
    ui.move(centre_of("Start, m"));  // the last frame End is typed into
    {
        // The block limits the second context's life, so that it is gone before the first one
        // draws again.
        test::UiFixture other;
        double other_start = 0;
        double other_end = 100;
        other.attach([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1200, 660));
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::SetCursorScreenPos(ImVec2(40, 40));
            labelled_field_row(palette, "Start, m", other_start, 180, fields::trim_m);
            labelled_field_row(palette, "End, m", other_end, 180, fields::trim_m);
            ImGui::End();
        });
        other.frames(3);
        // Asked while the second context is in use: neither the waiting refusal nor the typing of
        // the first may be seen from here.
        EXPECT_FALSE(take_field_refusal().has_value());
        EXPECT_FALSE(number_typed_this_frame());
        EXPECT_DOUBLE_EQ(other_end, 100);
    }
    // A press on Start, drawn before End, takes over: End's typing counts.
    ui.input().button(0, true);
    ui.frame();
    ui.release_mouse();
    EXPECT_DOUBLE_EQ(end, 42.5);
    EXPECT_DOUBLE_EQ(start, 0);
    // The refusal from the start of the test is still there, and names the row's label and the
    // text as typed.
    EXPECT_EQ(take_field_refusal(), "Start, m: \"abc\" is not a number");
    EXPECT_FALSE(take_field_refusal().has_value());  // once
}

TEST_F(FieldRowTest, DraggingMovesByTheSpeedAtAWholeValue) {
    double pulse = 20;
    host([&] { labelled_field_row(palette, "Pulse width, ns", pulse, 240, fields::pulse_width_ns); });
    const ImVec2 at = centre_of("Pulse width, ns");
    // 13 points at 0.1 per point move 20 to 21.3, although 20 itself is shown without decimals.
    ui.drag(at, ImVec2(at.x + 13, at.y), 0, 4);
    EXPECT_NEAR(pulse, 21.3, 1e-9);
    EXPECT_EQ(shown_format(fields::pulse_width_ns, pulse), "%.1f");
}

TEST_F(FieldRowTest, ADisabledRowKeepsItsValue) {
    double buffer = 250.0;
    // The final false disables the row; drawing it that way must stop both the drag and the typing
    // below.
    host([&] { labelled_field_row(palette, "Buffer", buffer, 200, fields::buffer_m, 5, false); });
    const auto row = recorded_widget("Buffer");
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->enabled);
    const ImVec2 c = row->centre();
    ui.drag(c, ImVec2(c.x + 100, c.y));
    type_into("Buffer", "5");
    EXPECT_DOUBLE_EQ(buffer, 250.0);
}

TEST_F(FieldRowTest, AValueArrivingOutsideTheRangeIsShownUntouched) {
    double threshold = 12.0;  // above the 0..10 range, e.g. from an edited settings file
    int changes = 0;
    host([&] {
        // Adds up the changed results over all frames, so a row that merely corrected the value on
        // being drawn would be noticed.
        changes += labelled_field_row(palette, "Splice threshold, dB", threshold, 200, fields::splice_threshold_db)
                       .changed;
    });
    ui.frames(3);
    EXPECT_DOUBLE_EQ(threshold, 12.0);
    EXPECT_EQ(changes, 0);
    type_into("Splice threshold, dB", "0.25");
    // Typing replaces the outside value with one in range; the count may grow by more than one, so
    // just a minimum is checked.
    EXPECT_DOUBLE_EQ(threshold, 0.25);
    EXPECT_GE(changes, 1);
}

TEST_F(FieldRowTest, TheDragFieldFillsTheRowBesideItsUnit) {
    double a = 0;
    double b = 0;
    host([&] {
        field_row(palette, "with", a, 200, fields::noise_window_percent);
        field_row(palette, "without", b, 200, fields::index_of_refraction);
    });
    const auto with = recorded_widget("with");
    const auto without = recorded_widget("without");
    ASSERT_TRUE(with && without);
    // The same rule as in the width table: 200 less 46 beside a unit, 200 less 18 without.
    EXPECT_FLOAT_EQ(with->max.x - with->min.x, 154.0f);
    EXPECT_FLOAT_EQ(without->max.x - without->min.x, 182.0f);
    // The row starts at 40 and the field 9 points further in; the same 9 on the right make up the
    // 18 that a field without a unit loses.
    EXPECT_FLOAT_EQ(with->min.x, 40 + 1 + 8);
}

}  // namespace
}  // namespace rv
