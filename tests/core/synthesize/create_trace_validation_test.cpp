/*
 * Checks which messages form validation returns, and in what order. Each table case starts from a
 * fresh valid form, applies one change function and compares the whole message list, so an
 * additional, absent or misplaced message fails. Further tests cover the numbered event messages,
 * which follow the form messages, and the influence of the model text on the permitted pulse
 * widths.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/synthesize/create_trace_validation.h"

namespace rv {
namespace {

using Messages = std::vector<std::string>;
// Ordered comparisons with NaN are false, so a check written as "value < minimum" would let NaN
// through. The cases using it show which fields must reject it and that the buffer instead treats
// it as 0.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// These texts repeat the expected wording in full, so a changed message fails here. They are
// declared in the order in which validation reports them.
const char* const DATE = "Date must be a valid dd/mm/yyyy date.";
const char* const TIME = "Time must be a valid hh:mm:ss time.";
const char* const WAVE = "Select at least one wavelength.";
const char* const TEMPLATE = "File name template is required.";
const char* const NUMBER = "Number must be at least 1.";
const char* const RANGE = "Range must be at least 50 m.";
const char* const PULSE = "Pulse width must be at least 1 ns.";
const char* const LENGTH = "Fiber length must be greater than 0 m.";
// Applies when the length is strictly above the range. It is not reported together with BUFFER:
// length 40 in range 30 gives EXCEED alone.
const char* const EXCEED = "Fiber length cannot exceed Range.";
// The limit is strict and also holds with the buffer off, when the buffer counts as 0: length 2000
// in range 2000 is reported here. With the buffer on, 1500 + 1000 = 2500 is not below 2000 either.
const char* const BUFFER = "Fiber length + buffer must be smaller than Range.";
const char* const OFFERED = "Pulse width is not available for the selected Range and OTDR model.";
const char* const TUNE = "Tune loss must be between 0 and 10 dB.";
const char* const ATT = "Attenuation must be between 0 and 10 dB/km.";
const char* const IOR = "Refractive index must be between 1.0 and 2.0.";

// The cases rely on the defaults passing validation unchanged, which the "defaults" row confirms.
// If a default became invalid, its message would show up in nearly every other row.
CreateTraceForm valid_form() {
    CreateTraceForm f = create_trace_defaults(std::nullopt, nullptr, 1735689600);
    return f;
}

// One row of the table: a label for failure output, a change applied to a valid form, and the
// exact messages expected afterwards.
struct Case {
    const char* what;
    std::function<void(CreateTraceForm&)> change;
    Messages expected;
};

TEST(CreateTraceValidation, MessagesInFixedOrder) {
    // Some rows give more than the obvious message because one field feeds several checks. A NaN
    // range fails RANGE and leads to the pulse list for the longest ranges, which starts at 500
    // ns, so the default pulse of 20 is not offered; EXCEED stays away because 100 > NaN is false.
    // A range of -0.0 keeps pulse 20 offered, but length 100 exceeds it. Pulse 0.5 is both below 1
    // ns and absent from the list.
    const Case cases[] = {
        {"defaults", [](CreateTraceForm&) {}, {}},
        {"bad date", [](CreateTraceForm& f) { f.date = "31/02/2025"; }, {DATE}},
        {"empty date", [](CreateTraceForm& f) { f.date = ""; }, {DATE}},
        {"year-first date", [](CreateTraceForm& f) { f.date = "2025-06-01"; }, {}},
        {"bad time", [](CreateTraceForm& f) { f.time = "24:00"; }, {TIME}},
        {"short time", [](CreateTraceForm& f) { f.time = "12.30"; }, {}},
        {"no wavelength", [](CreateTraceForm& f) { f.wavelengths[1].ticked = false; }, {WAVE}},
        {"blank template", [](CreateTraceForm& f) { f.file_template = " \t "; }, {TEMPLATE}},
        {"number 0", [](CreateTraceForm& f) { f.number = 0; }, {NUMBER}},
        {"length = range", [](CreateTraceForm& f) { f.length_m = 2000; }, {BUFFER}},
        {"buffer too long", [](CreateTraceForm& f) { f.length_m = 1500; f.buffer_enabled = true; }, {BUFFER}},
        {"buffer off", [](CreateTraceForm& f) { f.length_m = 1500; }, {}},
        {"negative buffer counts as 0",
         [](CreateTraceForm& f) { f.length_m = 1500; f.buffer_enabled = true; f.buffer_m = -5000; }, {}},
        {"buffer not a number counts as 0",
         [](CreateTraceForm& f) { f.length_m = 1500; f.buffer_enabled = true; f.buffer_m = NaN; }, {}},
        {"range 30, length 40",
         [](CreateTraceForm& f) { f.range_m = 30; f.length_m = 40; f.pulse_ns = 10; }, {RANGE, EXCEED}},
        {"range 30, pulse 200",
         [](CreateTraceForm& f) { f.range_m = 30; f.length_m = 40; f.pulse_ns = 200; }, {RANGE, EXCEED, OFFERED}},
        {"range not a number", [](CreateTraceForm& f) { f.range_m = NaN; }, {RANGE, OFFERED}},
        {"range negative zero", [](CreateTraceForm& f) { f.range_m = -0.0; }, {RANGE, EXCEED}},
        {"pulse 7", [](CreateTraceForm& f) { f.pulse_ns = 7; }, {OFFERED}},
        {"pulse 10", [](CreateTraceForm& f) { f.pulse_ns = 10; }, {}},
        {"pulse 0.5", [](CreateTraceForm& f) { f.pulse_ns = 0.5; }, {PULSE, OFFERED}},
        {"pulse not a number", [](CreateTraceForm& f) { f.pulse_ns = NaN; }, {PULSE, OFFERED}},
        {"length 0", [](CreateTraceForm& f) { f.length_m = 0; }, {LENGTH}},
        {"length -0", [](CreateTraceForm& f) { f.length_m = -0.0; }, {LENGTH}},
        {"length not a number", [](CreateTraceForm& f) { f.length_m = NaN; }, {LENGTH}},
        {"length infinite", [](CreateTraceForm& f) { f.length_m = INF; }, {EXCEED}},
        {"tune 12", [](CreateTraceForm& f) { f.begin_connector = BeginConnector::Tune; f.tune_loss_db = 12; }, {TUNE}},
        {"tune -0", [](CreateTraceForm& f) { f.begin_connector = BeginConnector::Tune; f.tune_loss_db = -0.0; }, {}},
        {"tune NaN", [](CreateTraceForm& f) { f.begin_connector = BeginConnector::Tune; f.tune_loss_db = NaN; }, {TUNE}},
        {"tune 12 on UPC", [](CreateTraceForm& f) { f.tune_loss_db = 12; }, {}},
        {"tune 12 on APC", [](CreateTraceForm& f) { f.begin_connector = BeginConnector::Apc; f.tune_loss_db = 12; }, {}},
        {"unticked attenuation 11", [](CreateTraceForm& f) { f.attenuation_by_wl[1625] = 11; }, {ATT}},
        {"two attenuations bad, one message",
         [](CreateTraceForm& f) { f.attenuation_by_wl[1310] = -1; f.attenuation_by_wl[1650] = INF; }, {ATT}},
        {"attenuation of a wavelength outside the table is not checked",
         [](CreateTraceForm& f) { f.attenuation_by_wl[1490] = 50; }, {}},
        {"index 2", [](CreateTraceForm& f) { f.ior_by_wl[1310] = 2.0; }, {IOR}},
        {"index 1", [](CreateTraceForm& f) { f.ior_by_wl[1550] = 1.0; }, {IOR}},
        {"index NaN", [](CreateTraceForm& f) { f.ior_by_wl[1650] = NaN; }, {IOR}},
        {"three bad checks in table order",
         [](CreateTraceForm& f) { f.ior_by_wl[1310] = 3; f.number = 0; f.date = "31/13/2025"; }, {DATE, NUMBER, IOR}},
        {"everything wrong",
         [](CreateTraceForm& f) {
             f.date = "";
             f.time = "";
             for (auto& r : f.wavelengths) r.ticked = false;
             f.file_template = "";
             f.number = 0;
             // Range 10 with length 20 yields RANGE and EXCEED. LENGTH cannot appear as well
             // because the length is positive, and BUFFER gives way to EXCEED, so those two are
             // absent from the expected list.
             f.range_m = 10;
             f.pulse_ns = 0;
             f.length_m = 20;
             // The tune loss is checked only for this connector; without this line the -1 below
             // would go unreported.
             f.begin_connector = BeginConnector::Tune;
             f.tune_loss_db = -1;
             f.attenuation_by_wl[1550] = 10.5;
             f.ior_by_wl[1550] = 0.5;
             // A single event breaks all three limits: -5 lies before the start, 31 dB is above 30
             // and 25 dB is above 20.
             f.events = {{-5, 31, 25}};
         },
         {DATE, TIME, WAVE, TEMPLATE, NUMBER, RANGE, PULSE, EXCEED, OFFERED, TUNE, ATT, IOR,
          "Event 1: position must be between 0 and Fiber length.", "Event 1: loss must be between 0 and 30 dB.",
          "Event 1: reflection must be between -100 and 20 dB."}},
    };
    for (const Case& c : cases) {
        // A new form for each case keeps one change from leaking into the next.
        CreateTraceForm f = valid_form();
        c.change(f);
        EXPECT_EQ(validate_create_trace(f), c.expected) << c.what;
    }
}

// Event numbers are one-based list positions that also count valid events: the faulty third event
// is "Event 3" although the second gives no message.
TEST(CreateTraceValidation, EventMessagesNumberedInListOrder) {
    CreateTraceForm f = valid_form();
    // The fibre is 100 m long by default. Positions must lie strictly inside it, so 0 and 100 fail
    // while 99.99 passes, whereas the loss and reflection limits include their end values. An
    // event without a reflection gets no reflection message.
    f.events = {
        {0.0, 0.1, std::nullopt},   // 1: at the fibre start
        {50.0, 0.2, -40.0},         // 2: fine
        {100.0, 0.1, std::nullopt}, // 3: exactly the fibre length
        {-5.0, 0.1, std::nullopt},  // 4: before the start
        {60.0, 31.0, 25.0},         // 5: loss and reflection
        {NaN, NaN, NaN},            // 6: all three
        {99.99, 30.0, -100.0},      // 7: on the bounds
        {20.0, -0.0, 20.0},         // 8: negative zero loss is 0
        {INF, -1, -101},            // 9
    };
    const Messages expected = {
        "Event 1: position must be between 0 and Fiber length.",
        "Event 3: position must be between 0 and Fiber length.",
        "Event 4: position must be between 0 and Fiber length.",
        "Event 5: loss must be between 0 and 30 dB.",
        "Event 5: reflection must be between -100 and 20 dB.",
        "Event 6: position must be between 0 and Fiber length.",
        "Event 6: loss must be between 0 and 30 dB.",
        "Event 6: reflection must be between -100 and 20 dB.",
        "Event 9: position must be between 0 and Fiber length.",
        "Event 9: loss must be between 0 and 30 dB.",
        "Event 9: reflection must be between -100 and 20 dB.",
    };
    EXPECT_EQ(validate_create_trace_events(f), expected);
    // The full validation adds the event messages to its own, so both calls agree when the form's
    // other fields are valid.
    EXPECT_EQ(validate_create_trace(f), expected);  // nothing else is wrong
}

// The same form passes or fails depending on the model text alone.
TEST(CreateTraceValidation, ModelTextSelectsThePulseList) {
    CreateTraceForm f = valid_form();
    // Above 100000 m the general pulse list ends at 20000 ns, which makes that width acceptable
    // for the default model.
    f.range_m = 200000;
    f.length_m = 1000;
    f.pulse_ns = 20000;
    EXPECT_EQ(validate_create_trace(f), Messages{});
    // Lower case and surrounding spaces must not prevent the match. This model's list ends at
    // 10000 ns, so 20000 is no longer offered.
    f.otdr_model = "  mt9090 ";
    EXPECT_EQ(validate_create_trace(f), Messages{OFFERED});
}

}  // namespace
}  // namespace rv
