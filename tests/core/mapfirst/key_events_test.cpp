#include "core/mapfirst/key_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <optional>

#include "core/model/speed_of_light.h"
#include "tests/support/sor_builder.h"

namespace rv {
namespace {

using test::ByteVec;
using test::KeyEventSpec;

// With this spacing and index, 31340 time units land on sample 1000: 3.134 us of flight is about
// 639.9 m, and 639.9 / 0.64 rounds to 1000.
constexpr double SPACING = 0.64;
constexpr double IOR = 1.4682;

// Reads with the shared spacing and index. The own flag selects the rules for own files instead of
// the instrument rules, and count, when given, is the declared number of events, which may
// disagree with the events present.
std::vector<TraceEvent> read(const std::vector<KeyEventSpec>& specs, bool own, std::uint64_t n = 100000,
                             std::optional<std::uint16_t> count = std::nullopt) {
    return read_key_events(test::key_events_body(specs, true, count), n, SPACING, IOR, own);
}

TEST(KeyEvents, FieldsAndPositions) {
    // The second and third events lie on or past the cut-offs: slopes of 32700 and 32767 and
    // reflectances of -80000 and 32767 come back empty. The first event stays just inside, so
    // 32699 and -79998 are kept and divided by 1000.
    const auto ev = read({{.number = 7, .time = 1000000, .slope = 32699, .loss = -215, .reflectance = -79998,
                           .code = "1F9999", .comment = "  End "},
                          {.number = 8, .time = 1000000, .slope = 32700, .loss = 374, .reflectance = -80000},
                          {.time = 0, .slope = 32767, .reflectance = 32767}},
                         true);
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].number, 7u);
    EXPECT_EQ(ev[0].sample_index, 31905u);  // 100 us of flight at 1.4682 and 0.64 m
    EXPECT_EQ(ev[0].slope_db_km, 32.699);
    EXPECT_EQ(ev[0].loss_db, -0.215);
    EXPECT_EQ(ev[0].reflectance_db, -79.998);
    EXPECT_EQ(ev[0].comment, "End");
    EXPECT_EQ(ev[0].kind, EventKind::End);  // trimmed comment "End"
    EXPECT_FALSE(ev[1].slope_db_km);
    EXPECT_FALSE(ev[1].reflectance_db);
    EXPECT_FALSE(ev[2].slope_db_km);
    EXPECT_FALSE(ev[2].reflectance_db);
}

TEST(KeyEvents, AZeroReflectanceOnANonReflectiveCodeIsNone) {
    struct Case {
        const char* code;
        std::int32_t reflectance;
        bool own;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"0F9999", 0, false, std::nullopt},  // a splice as several instruments store it
        {"0E9999", 0, false, std::nullopt},
        {"0M9999", 0, false, std::nullopt},
        {"0O9999", 0, false, std::nullopt},
        {"0F9999", -1, false, -0.001},  // any other value is the instrument's
        {"0F9999", 1, false, 0.001},
        {"1F9999", 0, false, 0.0},  // a reflective code: the 0 dB it says
        {"2E9999", 0, false, 0.0},
        {"0F9999", 0, true, 0.0},  // our own files keep what was written
    };
    for (const Case& c : cases) {
        const auto ev = read({{.number = 1, .time = 31340, .reflectance = c.reflectance, .code = c.code},
                              {.number = 2, .time = 62680, .code = "1E9999"}},
                             c.own);
        const TraceEvent& e = ev[c.own ? 0 : 1];  // behind the begin put in front of an instrument's
        EXPECT_EQ(e.reflectance_db, c.want) << c.code << " " << c.reflectance << (c.own ? " own" : "");
    }
}

TEST(KeyEvents, PositionsRoundHalfToEven) {
    // Spacings chosen so that the quotient is exactly k + 0.5.
    const struct {
        std::uint32_t time;
        std::uint64_t index;
    } cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {9, 4}};
    for (const auto& c : cases) {
        const double distance = c.time * 1e-4 * LIGHT_M_PER_NS / 1.0 * 1000.0;
        const double spacing = distance * 2 / c.time;
        ASSERT_EQ(std::fmod(distance / spacing, 1.0), 0.5);
        const auto ev = read_key_events(test::key_events_body({{.time = c.time, .code = "0F9999"}}), 100, spacing, 1.0, true);
        EXPECT_EQ(ev[0].sample_index, c.index) << c.time;
    }
}

TEST(KeyEvents, PositionsAreClampedAndGuarded) {
    // The largest time value lies about 87,700 km down the fibre, far beyond 50 samples, so the
    // index is limited to the last one, 49.
    const std::vector<KeyEventSpec> far{{.time = 0xFFFFFFFFu, .code = "1F9999"}};
    EXPECT_EQ(read(far, true, 50)[0].sample_index, 49u);
    // With no samples there is no last index, so the result is 0 and not an unsigned n - 1 wrapped
    // round.
    EXPECT_EQ(read_key_events(test::key_events_body(far), 0, SPACING, IOR, true)[0].sample_index, 0u);
    EXPECT_EQ(read_key_events(test::key_events_body(far), 50, 0.0, IOR, true)[0].sample_index, 0u);
    EXPECT_EQ(read_key_events(test::key_events_body(far), 50, SPACING, 0.0, true)[0].sample_index, 0u);
    // Both divisors are positive but so small that the quotient overflows to infinity, which
    // counts as far away and gives the last sample. A zero divisor, or a negative or NaN spacing,
    // gives 0 instead.
    EXPECT_EQ(read_key_events(test::key_events_body(far), 50, 1e-300, 1e-300, true)[0].sample_index, 49u);
    EXPECT_EQ(read_key_events(test::key_events_body(far), 50, -1.0, IOR, true)[0].sample_index, 0u);
    EXPECT_EQ(read_key_events(test::key_events_body(far), 50, NAN, IOR, true)[0].sample_index, 0u);
}

struct KindCase {
    const char* what;
    std::vector<KeyEventSpec> events;
    bool own;
    // The kinds as returned, so this list is one longer than events where a begin marker is put in
    // front.
    std::vector<EventKind> kinds;
};

TEST(KeyEvents, KindRules) {
    using K = EventKind;
    const std::uint32_t later = 31340;  // index 1000
    // The rows fix the order of the rules. A start or end comment, compared without regard to
    // case, comes before the code. In an instrument file the last declared event then becomes End
    // even with an F code, and a begin marker is inserted unless the list already opens with a
    // Start. In an own file position alone makes no End and nothing is inserted.
    const KindCase cases[] = {
        {"single reflective, instrument: end by position, begin inserted",
         {{.number = 1, .time = later, .code = "1F9999"}}, false, {K::Start, K::End}},
        {"single reflective, own file", {{.number = 1, .time = later, .code = "1F9999"}}, true, {K::Reflective}},
        {"own: first 0A at 0 with number 0", {{.code = "0A9999"}, {.time = later, .code = "0F9999"}}, true,
         {K::Start, K::Splice}},
        {"own: first 0F at 0 with number 0", {{.code = "0F9999"}, {.time = later, .code = "0F9999"}}, true,
         {K::Splice, K::Splice}},
        {"instrument: later 0F at 0 is a splice by the code",
         {{.code = "0A9999"}, {.code = "0F9999"}, {.time = later, .code = "1F9999"}}, false,
         {K::Start, K::Splice, K::End}},
        {"instrument: 0A with number 1 is no start", {{.number = 1, .code = "0A9999"}, {.time = later, .code = "0F9999"}},
         false, {K::Start, K::Splice, K::End}},
        {"comments begin/START/end", {{.time = later, .code = "1F9999", .comment = "START"},
                                      {.time = later, .code = "0F9999", .comment = "Begin"},
                                      {.time = later, .code = "1F9999", .comment = "end"},
                                      {.time = later, .code = "0F9999"}},
         true, {K::Start, K::Start, K::End, K::Splice}},
        {"saturated and E codes", {{.time = later, .code = "2F9999"}, {.time = later, .code = "0E9999"},
                                   {.time = later, .code = "2E9999"}, {.time = later, .code = "0M9999"}},
         true, {K::Reflective, K::End, K::End, K::Splice}},
        {"start comment beats the E code", {{.time = later, .code = "1E9999", .comment = "start"}}, false, {K::Start}},
    };
    for (const KindCase& c : cases) {
        const auto ev = read(c.events, c.own);
        std::vector<EventKind> kinds;
        for (const auto& e : ev) kinds.push_back(e.kind);
        // Whole vectors are compared, so a missing or an extra event fails the row as well as a
        // wrong kind.
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
}

TEST(KeyEvents, CountsThatLieAndCutComments) {
    // Count 3 but two whole events: neither is the last declared one.
    auto ev = read({{.number = 1, .time = 31340, .code = "1F9999"}, {.number = 2, .time = 62680, .code = "0F9999"}},
                   false, 100000, 3);
    // Two events give three entries because the inserted begin marker takes index 0.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].comment, "begin");
    EXPECT_EQ(ev[1].kind, EventKind::Reflective);
    EXPECT_EQ(ev[2].kind, EventKind::Splice);

    // Count 1 of two present: only one is read, and it is the last declared.
    ev = read({{.number = 1, .time = 31340, .code = "0F9999"}, {.number = 2, .code = "0F9999"}}, false, 100000, 1);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].kind, EventKind::End);

    // A comment without its NUL loses the body's last byte and ends the list.
    const ByteVec body = test::key_events_body(
        {{.time = 31340, .code = "0F9999", .comment = "abcd", .terminate_comment = false}, {.code = "0F9999"}}, false, 2);
    // Keeps 2 count bytes, the 42 fixed bytes of the first event and its 4 letters, 48 in all. The
    // declared count of 2 remains, but nothing is left for the second event.
    ByteVec cut(body.begin(), body.begin() + 2 + 42 + 4);
    ev = read_key_events(cut, 100000, SPACING, IOR, true);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].comment, "abc");

    // A body whose last event ends exactly at its end, without a comment byte.
    ByteVec exact(body.begin(), body.begin() + 2 + 42);
    // At 44 bytes the fixed fields are whole, so the event is kept with an empty comment and not
    // dropped.
    ev = read_key_events(exact, 100000, SPACING, IOR, true);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].comment, "");
}

TEST(KeyEvents, ZeroPointOffsetPlacesEventsAndTheBeginMarker) {
    // 3134 x 100 ps is 100 samples at 0.64 m and 1.4682; the zero point lies 50 samples in.
    const std::int64_t zero = 1567;
    const std::vector<KeyEventSpec> specs{{.time = 0, .code = "0A9999"}, {.number = 2, .time = 3134, .code = "1F9999"}};
    auto ev = read_key_events(test::key_events_body(specs), 100000, SPACING, IOR, false, zero);
    ASSERT_EQ(ev.size(), 2u);
    // The first event at time 0 is the instrument's begin by its time, wherever zero lies.
    EXPECT_EQ(ev[0].kind, EventKind::Start);
    EXPECT_EQ(ev[0].sample_index, 50u);
    EXPECT_EQ(ev[1].sample_index, 150u);

    // No Start event: the supplied begin lies at the zero point.
    ev = read_key_events(test::key_events_body({{.number = 1, .time = 3134, .code = "1F9999"}}), 100000, SPACING, IOR,
                         false, zero);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].comment, "begin");
    EXPECT_EQ(ev[0].sample_index, 50u);
    EXPECT_EQ(ev[1].sample_index, 150u);

    // A zero point before the first sample: events before it land on sample 0.
    ev = read_key_events(test::key_events_body({{.number = 1, .time = 3134, .code = "1F9999"}}), 100000, SPACING, IOR,
                         false, -4701);
    EXPECT_EQ(ev[0].sample_index, 0u);
    EXPECT_EQ(ev[1].sample_index, 0u);
    EXPECT_EQ(time_to_index(-1567, 100000, SPACING, IOR), 0u);
    EXPECT_EQ(time_to_index(1567 + 3134, 100000, SPACING, IOR), 150u);
}

// Backscatter falling from 20 dB into a noise floor of 2 +- 1 dB that starts at 600 of
// 2000 samples; the noise alternates so that its window means stay near 2.
std::vector<double> link_into_noise() {
    std::vector<double> v(2000);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = i < 600 ? 20.0 - 0.01 * static_cast<double>(i) : 2.0 + ((i * 7919) % 3 == 0 ? 1.0 : -0.5);
    }
    return v;
}

TEST(DefaultEvents, EndWhereTheBackscatterMeetsTheNoise) {
    std::vector<double> v = link_into_noise();
    auto ev = default_events(v);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, EventKind::Start);
    EXPECT_EQ(ev[0].comment, "begin");
    EXPECT_EQ(ev[0].sample_index, 0u);
    EXPECT_EQ(ev[1].kind, EventKind::End);
    EXPECT_EQ(ev[1].comment, "end");
    EXPECT_FALSE(ev[1].reflectance_db || ev[1].slope_db_km);
    const auto near_meeting = [](std::uint64_t end) { return end >= 590 && end <= 605; };
    EXPECT_PRED1(near_meeting, ev[1].sample_index);

    // Single spikes in the noise, however high, and a NaN do not take it into the
    // noise; nor does a blanked start before the backscatter, or a begin further in.
    for (std::size_t i : {900u, 1400u, 1700u, 1999u}) v[i] = 40.0;
    v[1200] = NAN;
    for (std::size_t i = 0; i < 30; ++i) v[i] = -8.0;
    EXPECT_PRED1(near_meeting, default_events(v)[1].sample_index);
    ev = default_events(v, 100);
    EXPECT_EQ(ev[0].sample_index, 100u);
    EXPECT_PRED1(near_meeting, ev[1].sample_index);
    EXPECT_EQ(default_events(v, 5000)[0].sample_index, 1999u);
}

TEST(DefaultEvents, TracesWithoutAMeetingEndAtTheLastSample) {
    // Rising samples 0 .. 99 never fall; falling 99 .. 0 fall 1 dB a sample all
    // along, which is no fibre's backscatter and so no fibre that ends: both end at
    // the last sample.
    std::vector<double> rising(100);
    std::iota(rising.begin(), rising.end(), 0.0);
    EXPECT_EQ(default_events(rising)[1].sample_index, 99u);
    std::vector<double> falling(rising.rbegin(), rising.rend());
    EXPECT_EQ(default_events(falling)[1].sample_index, 99u);
    EXPECT_EQ(default_events(std::vector<double>(100, 1.0))[1].sample_index, 99u);
    EXPECT_EQ(default_events(std::vector<double>{})[1].sample_index, 0u);
    EXPECT_EQ(default_events(std::vector<double>{})[0].sample_index, 0u);
    EXPECT_EQ(default_events(std::vector<double>{5.0})[1].sample_index, 0u);
    // Index 0 is never chosen on two or more samples.
    EXPECT_EQ(default_events(std::vector<double>{0.0, 1.0})[1].sample_index, 1u);
    EXPECT_EQ(default_events(std::vector<double>(50, NAN))[1].sample_index, 49u);
}

}  // namespace
}  // namespace rv
