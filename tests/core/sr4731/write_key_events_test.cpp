#include "core/sr4731/write_key_events.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/measure/measure.h"
#include "core/model/speed_of_light.h"
#include "tests/core/sr4731/write_blocks.h"

namespace rv {
namespace {

using test::le_i16;
using test::le_i32;
using test::le_u16;
using test::le_u32;
using test::make_trace;
using test::text_at;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Number 0 stands for an event without a number, which gets one when written. Slope and
// reflectance are not set here; tests that need them assign them afterwards.
TraceEvent ev(EventKind kind, std::uint64_t index, std::uint32_t number = 0, std::string comment = {}) {
    TraceEvent e;
    e.kind = kind;
    e.sample_index = index;
    e.number = number;
    e.comment = std::move(comment);
    return e;
}

// Offset of record k (0-based) in a body whose earlier records have the given comments.
std::size_t record_offset(const std::vector<std::string>& comments, std::size_t k) {
    // Skips the 2-byte count, then 42 bytes, the comment and its NUL for each earlier record: one
    // record with "begin" gives 2 + 42 + 5 + 1 = 50. With k equal to the number of comments the
    // result is the start of the tail. Sizes are those of the written bytes, which match the
    // source text only for ASCII.
    std::size_t o = 2;
    for (std::size_t i = 0; i < k; ++i) o += 42 + comments[i].size() + 1;
    return o;
}

TEST(EventNumbers, KeptWhenFreeElseSmallestFreeFromPosition) {
    struct Case {
        std::vector<std::uint32_t> in;
        std::vector<std::uint16_t> out;
    };
    // Events are numbered from left to right, and the search for a free number starts at the
    // event's 1-based position. In {3, 3, 3} the first keeps 3, the second finds 2 free, and the
    // third starts at 3, which is taken, and gets 4. In {0, 1, 0} the first event takes 1 before
    // the second is looked at, so the second moves to 2. 70000 does not fit 16 bits and counts as
    // no number.
    const Case cases[] = {
        {{0, 0, 0}, {1, 2, 3}},
        {{5, 0, 0}, {5, 2, 3}},
        {{2, 0, 0}, {2, 3, 4}},
        {{0, 1, 0}, {1, 2, 3}},
        {{70000}, {1}},
        {{65535, 0}, {65535, 2}},
        {{3, 3, 3}, {3, 2, 4}},  // a repeated number is renumbered, the first keeps it
        {{0, 0, 1}, {1, 2, 3}},  // 1 already given at position 1
        {{65535, 65535}, {65535, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        std::vector<TraceEvent> events;
        for (const std::uint32_t n : c.in) events.push_back(ev(EventKind::Splice, 0, n));
        EXPECT_EQ(written_event_numbers(events), c.out);
    }
}

TEST(EventNumbers, NumbersPastTheLimitAreWrittenAs65535) {
    // Two events more than there are numbers from 1 to 65535. The event at index 65534 takes the
    // last free one, and the two after it share it, so numbers are unique only up to that point.
    std::vector<TraceEvent> events(65537, ev(EventKind::Splice, 0));
    const std::vector<std::uint16_t> numbers = written_event_numbers(events);
    ASSERT_EQ(numbers.size(), events.size());
    EXPECT_EQ(numbers[65533], 65534);
    EXPECT_EQ(numbers[65534], 65535);
    EXPECT_EQ(numbers[65535], 65535);
    EXPECT_EQ(numbers[65536], 65535);
}

TEST(WrittenEvents, SortedStablyByIndexWithoutChangingTheTrace) {
    const Trace t = make_trace(std::vector<double>(10, 1.0),
                               {ev(EventKind::End, 9, 0, "e"), ev(EventKind::Splice, 3, 0, "b"),
                                ev(EventKind::Reflective, 3, 0, "c"), ev(EventKind::Start, 0, 0, "a")});
    // The copy lets the last check prove that sorting worked on a separate list.
    const Trace before = t;
    const std::vector<TraceEvent> w = written_events(t);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].comment, "a");
    // b and c are both at index 3, so only a stable sort keeps them in their given order.
    EXPECT_EQ(w[1].comment, "b");
    EXPECT_EQ(w[2].comment, "c");
    EXPECT_EQ(w[3].comment, "e");
    EXPECT_EQ(t.events, before.events);
}

TEST(KeyEventsBody, TraceWithoutSamplesOrEventsIs118Bytes) {
    const Trace t = make_trace();
    const Bytes body = build_key_events_body(t, SampleClock(t.header));
    // 2 for the count, 48 for the record with "begin", 46 for the one with "end" and 22 for the
    // tail. The assertion stops the test before the unchecked reads below could run past a shorter
    // body.
    ASSERT_EQ(body.size(), 118u);
    EXPECT_EQ(le_u16(body, 0), 2);
    // Record 1: number 1, time 0, slope 0x7FFF, loss 0, reflectance -80000, "0A9999", "LS".
    EXPECT_EQ(le_u16(body, 2), 1);
    EXPECT_EQ(le_u32(body, 4), 0u);
    // 0x7FFF marks a slope that is not set, just as -80000 marks a missing reflectance.
    EXPECT_EQ(le_u16(body, 8), 0x7FFF);
    EXPECT_EQ(le_i16(body, 10), 0);
    EXPECT_EQ(le_i32(body, 12), -80000);
    EXPECT_EQ(text_at(body, 16, 8), "0A9999LS");
    EXPECT_EQ(text_at(body, 44, 6), std::string("begin\0", 6));
    // Record 2 starts after 48 bytes.
    EXPECT_EQ(le_u16(body, 50), 2);
    EXPECT_EQ(text_at(body, 64, 8), "0E9999LS");
    EXPECT_EQ(text_at(body, 92, 4), std::string("end\0", 4));
    // Tail: loss 0 and every marker 0, ORL 0.
    for (std::size_t o = 96; o < 118; ++o) EXPECT_EQ(body[o], 0) << o;
}

TEST(KeyEventsBody, DefaultEventsOfA1000SampleTrace) {
    const Trace t = make_trace(std::vector<double>(1000, 3.0));
    const SampleClock clock(t.header);
    const Bytes body = build_key_events_body(t, clock);
    EXPECT_EQ(le_u16(body, 0), 2);
    EXPECT_EQ(le_u32(body, 4), 0u);
    const std::size_t r2 = record_offset({"begin"}, 1);
    EXPECT_EQ(le_u16(body, r2), 2);
    EXPECT_EQ(text_at(body, r2 + 14, 6), "0E9999");
    // Default spacing 0.64 m and index 1.4682: 999 * 31.3433 = 31311.97 -> 31312.
    EXPECT_EQ(clock(999), 31312u);
    EXPECT_EQ(le_u32(body, r2 + 2), 31312u);
    // The five markers fill bytes 22 to 41 of the record, and each holds the event's own time.
    for (int m = 0; m < 5; ++m) EXPECT_EQ(le_u32(body, r2 + 22 + 4 * m), 31312u);
    // End-to-end markers are t(first) and t(last).
    const std::size_t tail = r2 + 42 + 4;
    // All samples have the same level, so nothing is lost from end to end.
    EXPECT_EQ(le_i32(body, tail), 0);
    EXPECT_EQ(le_u32(body, tail + 4), 0u);
    EXPECT_EQ(le_u32(body, tail + 8), 31312u);
}

TEST(KeyEventsBody, CodesByKindAndReflectance) {
    struct Case {
        EventKind kind;
        std::optional<double> reflectance;
        const char* code;
        std::int32_t written_reflectance;
    };
    // The second character of the code follows the kind: A for the start, E for the end, F for the
    // rest. The first is 1 in the rows with a reflectance and 0 in those without, so an end event
    // can be 0E or 1E. Reflectance is written in thousandths of a dB. A NaN that is set gives 0,
    // not the -80000 of a missing value.
    const Case cases[] = {
        {EventKind::Start, std::nullopt, "0A9999", -80000},
        {EventKind::Splice, std::nullopt, "0F9999", -80000},
        {EventKind::Reflective, -40.0, "1F9999", -40000},
        {EventKind::End, -45.0, "1E9999", -45000},
        {EventKind::End, std::nullopt, "0E9999", -80000},
        {EventKind::Other, std::nullopt, "0F9999", -80000},
        {EventKind::Reflective, NaN, "1F9999", 0},
        {EventKind::Reflective, -1e9, "1F9999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TraceEvent e = ev(c.kind, 0);
        e.reflectance_db = c.reflectance;
        const Trace t = make_trace({1.0}, {e});
        const Bytes body = build_key_events_body(t, SampleClock(t.header));
        EXPECT_EQ(text_at(body, 16, 6), c.code);
        EXPECT_EQ(le_i32(body, 12), c.written_reflectance);
    }
}

// The one reflectance inside the record's bounds that it reads back as none.
TEST(KeyEventsBody, AReflectanceWrittenAsTheAbsentValue) {
    const std::pair<double, bool> cases[] = {
        {32.767, true}, {32.7668, true}, {32.7674, true},  {32.766, false},
        {32.768, false}, {-32.767, false}, {0.0, false}, {EVENT_REFLECTANCE_ABSENT_DB, true},
    };
    for (const auto& [db, absent] : cases) {
        EXPECT_EQ(reflectance_written_as_absent(db), absent) << db;
        TraceEvent e = ev(EventKind::Reflective, 0);
        e.reflectance_db = db;
        const Trace t = make_trace({1.0}, {e});
        EXPECT_EQ(le_i32(build_key_events_body(t, SampleClock(t.header)), 12) == 32767, absent) << db;
    }
}

TEST(KeyEventsBody, SlopeLossAndOrlRoundedAndClamped) {
    struct Case {
        std::optional<double> slope;
        double loss;
        std::optional<double> orl;
        std::int16_t slope_out;
        std::int16_t loss_out;
        std::uint16_t orl_out;
    };
    // The values are written in thousandths, so 0.35 becomes 350. A slope or loss of -40 would be
    // -40000 and stops at the 16-bit limit. ORL is unsigned: 70 dB stops at 65535 and a negative
    // value becomes 0. A missing ORL is written as 0, while a missing slope has its own mark.
    const Case cases[] = {
        {std::nullopt, 0.0, std::nullopt, 0x7FFF, 0, 0},
        {0.35, -0.0625, 32.5, 350, -63, 32500},  // -62.5 rounds away from zero
        {-40.0, -40.0, 70.0, -32768, -32768, 65535},
        {40.0, 40.0, -1.0, 32767, 32767, 0},
        {NaN, NaN, NaN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        TraceEvent e = ev(EventKind::Splice, 0);
        e.slope_db_km = c.slope;
        e.loss_db = c.loss;
        Trace t = make_trace({1.0}, {e});
        t.header.orl_db = c.orl;
        const Bytes body = build_key_events_body(t, SampleClock(t.header));
        EXPECT_EQ(le_i16(body, 8), c.slope_out);
        EXPECT_EQ(le_i16(body, 10), c.loss_out);
        // The tail starts at 2 + 43 = 45, and ORL follows its loss and two markers, 12 bytes in.
        EXPECT_EQ(le_u16(body, 2 + 43 + 12), c.orl_out);  // one record with an empty comment
    }
}

TEST(KeyEventsBody, EndToEndIsTheMeasuredLossBetweenBeginAndEnd) {
    // A fibre falling 0.01 dB a sample from its begin at 100 to its end at 800,
    // with a reflection peak on the end and an event on the noise past it: the
    // levels of the first and last events differ by 8.5 dB and the end's peak
    // lies 13 dB above its fibre, but the fibre loses 7 dB.
    std::vector<double> s(1000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = -0.01 * static_cast<double>(i);
    s[800] = 5.0;
    const Trace t = make_trace(s, {ev(EventKind::Reflective, 950), ev(EventKind::End, 800), ev(EventKind::Start, 100)});
    const SampleClock clock(t.header);
    const Bytes body = build_key_events_body(t, clock);
    const std::size_t tail = record_offset({"", "", ""}, 3);
    ASSERT_EQ(body.size(), tail + 22);
    const EndToEndMeasurement m = measure_end_to_end(t);
    EXPECT_NEAR(m.loss_db, 7.0, 0.01);
    EXPECT_EQ(le_i32(body, tail), std::lround(m.loss_db * 1000.0));
    EXPECT_EQ(le_u32(body, tail + 4), clock(100));
    EXPECT_EQ(le_u32(body, tail + 8), clock(800));
    // The ORL markers stay at the first and last written event.
    EXPECT_EQ(le_u32(body, tail + 14), clock(100));
    EXPECT_EQ(le_u32(body, tail + 18), clock(950));
}

TEST(KeyEventsBody, EndToEndOfAShortTraceAndOfBadLevels) {
    // Too short for a fit: the levels of the begin and of the end, which lies past
    // the samples and so at the last one.
    const Trace t = make_trace({0.0, 2.0, 3.0, 4.0, 5.5}, {ev(EventKind::End, 8), ev(EventKind::Start, 1)});
    const SampleClock clock(t.header);
    const Bytes body = build_key_events_body(t, clock);
    const std::size_t tail = record_offset({"", ""}, 2);
    ASSERT_EQ(body.size(), tail + 22);
    EXPECT_EQ(le_i32(body, tail), 3500);
    EXPECT_EQ(le_u32(body, tail + 4), clock(1));
    EXPECT_EQ(le_u32(body, tail + 8), clock(4));
    EXPECT_EQ(le_u32(body, tail + 14), clock(1));
    EXPECT_EQ(le_u32(body, tail + 18), clock(8));

    const Trace bad = make_trace({NaN, 1.0}, {ev(EventKind::Start, 0), ev(EventKind::End, 1)});
    EXPECT_EQ(le_i32(build_key_events_body(bad, SampleClock(bad.header)), tail), 0);
}

TEST(KeyEventsBody, CommentsAsLatin1Cstr) {
    const Trace t = make_trace({1.0}, {ev(EventKind::Splice, 0, 0, "caf\xC3\xA9 \xE2\x82\xAC")});
    const Bytes body = build_key_events_body(t, SampleClock(t.header));
    // Each accented or foreign character takes one byte here, so the text is 6 bytes and its NUL.
    // The NUL is added as a string because a literal would lose it.
    EXPECT_EQ(text_at(body, 44, 7), "caf\xE9 ?" + std::string(1, '\0'));
}

TEST(DataSpacing, RoundedRaisedToOneAndSaturated) {
    struct Case {
        double spacing;
        double index;
        std::uint32_t ds;
    };
    // The value is the time of 10 000 samples in units of 0.1 ns: 0.64 m * 1.4682 / 0.299792458
    // m/ns is 3.13433 ns for one sample, which gives 313433. An unusable index falls back to
    // 1.4682, but an unusable spacing gives the minimum of 1. The upper limit is that of a signed
    // 32-bit value.
    const Case cases[] = {
        {0.64, 1.4682, 313433},
        {0.64, 0.0, 313433},   // index 0 is written as 1.4682
        {0.64, -2.0, 313433},
        {0.64, NaN, 313433},
        {0.0, 1.4682, 1},
        {-5.0, 1.4682, 1},
        {NaN, 1.4682, 1},
        {1e6, 1.4682, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        TraceHeader h;
        h.sample_spacing_m = c.spacing;
        h.index_of_refraction = c.index;
        EXPECT_EQ(data_spacing(h), c.ds);
    }
}

TEST(SampleClock, TimesFromTheExactSpacingSoLongFineTracesKeepTheirEvents) {
    // 0.02 m at 1.4682: the rounded data spacing 9795 is 3e-5 off the exact 9794.7;
    // at sample 400 000 the rounded one would place the event 12 samples away.
    TraceHeader h;
    h.sample_spacing_m = 0.02;
    const SampleClock clock(h);
    const std::uint64_t i = 400000;
    const double back = clock(i) * 1e-4 * LIGHT_M_PER_NS / h.index_of_refraction * 1000.0 / h.sample_spacing_m;
    EXPECT_NEAR(back, double(i), 0.5);
    EXPECT_EQ(clock(0), 0u);
    EXPECT_EQ(clock(std::numeric_limits<std::uint64_t>::max()), 4294967295u);

    // Without a usable spacing the file's data spacing of 1 serves: 10 000 samples per unit.
    TraceHeader none;
    none.sample_spacing_m = NaN;
    EXPECT_EQ(SampleClock(none)(15000), 2u);   // 1.5 -> 2, halves away from zero
    EXPECT_EQ(SampleClock(none)(14999), 1u);
}

}  // namespace
}  // namespace rv
