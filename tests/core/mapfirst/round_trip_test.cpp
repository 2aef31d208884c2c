// Traces written by our own writer read back with what the standard blocks and our
// metadata block carry.
#include <gtest/gtest.h>

#include "core/mapfirst/read_map_first.h"
#include "core/sr4731/write_sor.h"

namespace rv {
namespace {

// The connector, wavelength and ghost flag are set to something other than the TraceHeader
// defaults, so a reader that merely left the defaults in place would fail. Spacing, refractive
// index and pulse width stay at their defaults on purpose of the later checks. The event list is
// empty, and the levels are a ramp from 0 to 9.99 in steps of 0.01.
Trace sample_trace() {
    TraceHeader h;
    h.fiber_id = "F-12";
    h.cable_id = "CAB";
    h.supplier = "Acme";
    h.otdr_model = "X1";
    h.module_serial = "MS";
    h.connector_begin = "apc";
    h.date = "03/04/2025";
    h.time = "05:06:07";
    h.tune_db = 0.5;
    h.orl_db = 31.25;
    h.repetitions = 0;
    h.ghost = true;
    h.number_of_traces = 2;
    h.attenuation_db_km = 0.33;
    h.job_info = {{"Operator", "Ann"}, {"Location A", "North"}};
    h.wavelength_nm = 1310;
    std::vector<double> levels(1000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = 0.01 * static_cast<double>(i);
    return Trace(h, Samples(levels), {});
}

TEST(RoundTrip, HeaderAndSamplesComeBack) {
    const Trace original = sample_trace();
    const Bytes bytes = write_sor(original).value();
    auto back = read_map_first_sor(bytes, "r.sor");
    // The ASSERT ends the test here on a failed read, because the lines below dereference the
    // result.
    ASSERT_TRUE(back) << back.error();
    const TraceHeader& h = back->header;
    EXPECT_EQ(h.fiber_id, "F-12");
    EXPECT_EQ(h.cable_id, "CAB");
    EXPECT_EQ(h.supplier, "Acme");
    EXPECT_EQ(h.otdr_model, "X1");
    EXPECT_EQ(h.module_serial, "MS");
    EXPECT_EQ(h.connector_begin, "apc");
    EXPECT_EQ(h.date, "03/04/2025");
    EXPECT_EQ(h.time, "05:06:07");
    EXPECT_EQ(h.tune_db, 0.5);
    EXPECT_EQ(h.orl_db, 31.25);
    EXPECT_EQ(h.repetitions, 0u);
    EXPECT_TRUE(h.ghost);
    EXPECT_EQ(h.number_of_traces, 2u);
    EXPECT_EQ(h.attenuation_db_km, 0.33);
    EXPECT_EQ(h.job_info, original.header.job_info);
    EXPECT_EQ(h.wavelength_nm, 1310);
    // sample_trace() never sets these three, so this shows the defaults survive the trip with
    // exact equality.
    EXPECT_EQ(h.sample_spacing_m, 0.64);
    EXPECT_EQ(h.index_of_refraction, 1.4682);
    EXPECT_EQ(h.pulse_width_ns, 10.0);
    ASSERT_EQ(back->samples.size(), 1000u);
    // Steps of 111 visit ten samples from 0 to 999, the last one included. The tolerance is half
    // of a thousandth of a dB.
    for (std::size_t i = 0; i < 1000; i += 111) EXPECT_NEAR(back->samples[i], original.samples[i], 5e-4) << i;
    // No events: the writer's two markers.
    ASSERT_EQ(back->events.size(), 2u);
    EXPECT_EQ(back->events[0].kind, EventKind::Start);
    EXPECT_EQ(back->events[1].kind, EventKind::End);
    // With 1000 samples the End marker belongs on index 999, the last one.
    EXPECT_EQ(back->events[1].sample_index, 999u);
}

TEST(RoundTrip, EventKindsSurviveASave) {
    Trace t = sample_trace();
    auto ev = [](std::uint64_t i, EventKind k, const char* comment, std::optional<double> refl = std::nullopt) {
        TraceEvent e;
        e.sample_index = i;
        e.kind = k;
        e.comment = comment;
        e.reflectance_db = refl;
        e.loss_db = 0.25;
        return e;
    };
    // Reflectance is given for two events and left unset for the other three, so both states make
    // the trip.
    t.events = {ev(10, EventKind::Start, "launch"), ev(200, EventKind::Splice, ""),
                ev(400, EventKind::Reflective, "conn", -45.0), ev(600, EventKind::Other, "x"),
                ev(900, EventKind::End, "", -30.0)};
    auto back = read_map_first_sor(write_sor(t).value());
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->events.size(), 5u);
    // The fourth event goes in as Other and is expected back as Splice; the remaining four keep
    // their kind.
    const EventKind expected[] = {EventKind::Start, EventKind::Splice, EventKind::Reflective, EventKind::Splice,
                                  EventKind::End};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(back->events[i].kind, expected[i]) << i;
        EXPECT_EQ(back->events[i].sample_index, t.events[i].sample_index) << i;
        EXPECT_EQ(back->events[i].comment, t.events[i].comment) << i;
        // Both sides are optionals, so an unset reflectance has to come back unset, not as 0.
        EXPECT_EQ(back->events[i].reflectance_db, t.events[i].reflectance_db) << i;
        EXPECT_EQ(back->events[i].loss_db, 0.25) << i;
    }
}

}  // namespace
}  // namespace rv
