/*
 * Pins down how a trace behaves as a value: its defaults, what copies keep or share, when two
 * traces are equal and which sample indices are accepted. Copies share one sample buffer until
 * mut() is called on either of them, and the tests write from both sides to show that the other
 * never changes. A plain copy keeps the whole state, whereas detached_copy() gives up the file
 * bytes and counts as modified. Code that writes samples has to go through mut(), since that call
 * both separates the buffers and moves the revision.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/model/trace.h"

namespace rv {
namespace {

TEST(TraceModel, DefaultHeaderHasTheDocumentedDefaults) {
    const TraceHeader h;
    EXPECT_FALSE(h.tune_db || h.orl_db || h.scan_time_s || h.repetitions);
    EXPECT_EQ(h.fiber_type, "single");
    EXPECT_EQ(h.connector_begin, "upc");
    EXPECT_EQ(h.connector_end, "fiber_break");
    EXPECT_TRUE(h.job_info.empty());
    EXPECT_EQ(h.pulse_width_ns, 10.0);
    EXPECT_EQ(h.sample_spacing_m, 0.64);
    EXPECT_EQ(h.index_of_refraction, 1.4682);
    EXPECT_EQ(h.backscatter_coeff_db, -81.5);
    EXPECT_EQ(h.wavelength_nm, 1550);
    EXPECT_EQ(h.date, "");
    EXPECT_EQ(h.timestamp, 0u);
    EXPECT_EQ(h.number_of_data_pts, 0u);
    EXPECT_FALSE(h.ghost);
}

TEST(TraceModel, NewTraceIsPlainAndValidWithoutSamples) {
    const Trace t(TraceHeader{}, Samples{}, {});
    EXPECT_EQ(t.format, "sor");
    EXPECT_TRUE(t.path.empty());
    EXPECT_FALSE(t.file_bytes);
    EXPECT_EQ(t.list_index, 0u);
    EXPECT_FALSE(t.modified);
    // With no samples the end index is 0, not size() - 1, which would wrap around to a huge value.
    EXPECT_EQ(t.end_of_fiber_index(), 0u);
}

TEST(TraceModel, DetachedCopyDropsBytesKeepsPathCloneKeepsBytes) {
    Trace t(TraceHeader{}, Samples{1.0, 2.0}, {});
    t.path = "/tmp/a.sor";
    // The bytes are held through a shared pointer to const, so no holder of that pointer can
    // change them for another.
    t.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
    t.list_index = 4;
    const Trace detached = t.detached_copy();
    EXPECT_FALSE(detached.file_bytes);
    EXPECT_EQ(detached.path, "/tmp/a.sor");
    EXPECT_EQ(detached.list_index, 4u);
    // The source was not modified, so the flag is set by detaching itself. A plain copy, below,
    // takes the flag over as it is.
    EXPECT_TRUE(detached.modified);
    const Trace clone = t;
    ASSERT_TRUE(clone.file_bytes);
    EXPECT_EQ(*clone.file_bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(clone, t);
}

TEST(TraceModel, SampleAtRefusesIndicesOutsideTheList) {
    const Samples one{-3.5};
    EXPECT_FALSE(sample_at(one, -1));
    // Index 1 is the first one past a single-element list. The index is signed, so -1 arrives as a
    // negative number and must be refused as such.
    EXPECT_FALSE(sample_at(one, 1));
    EXPECT_EQ(sample_at(one, 0), -3.5);
    EXPECT_FALSE(sample_at(Samples{}, 0));
}

TEST(TraceModel, CopiesShareSamplesUntilOneIsWritten) {
    Trace a(TraceHeader{}, Samples(std::vector<double>(1000, 1.0)), {});
    Trace b = a;
    EXPECT_TRUE(a.samples.shares_buffer_with(b.samples));
    b.samples.mut()[0] = 5.0;
    EXPECT_FALSE(a.samples.shares_buffer_with(b.samples));
    EXPECT_EQ(a.samples[0], 1.0);
    EXPECT_EQ(b.samples[0], 5.0);
    // The element next to the written one shows that the new buffer was filled from the old one
    // and not left blank.
    EXPECT_EQ(b.samples[1], 1.0);
}

// The revision is what views key derived data on: a copy keeps it, every
// write (shared or not, same buffer or not) and every new buffer moves it.
TEST(TraceModel, SampleRevisionFollowsEveryWriteAndIsKeptByCopies) {
    // Revision 0 belongs to a list that never had a buffer, and so it must not be handed out for
    // real samples.
    EXPECT_EQ(Samples{}.revision(), 0u);
    Samples a(std::vector<double>(64, -3.0));
    const std::uint64_t r0 = a.revision();
    EXPECT_NE(r0, 0u);
    const Samples copy = a;
    EXPECT_EQ(copy.revision(), r0);
    EXPECT_NE(Samples(std::vector<double>(64, -3.0)).revision(), r0) << "equal levels, another buffer";

    a.mut()[0] = 1.0;  // shared: unshares
    const std::uint64_t r1 = a.revision();
    EXPECT_NE(r1, r0);
    EXPECT_EQ(copy.revision(), r0);

    // The pointer is taken after the first write has separated the buffers. From here address and
    // size stay the same, so the revision is the one sign that the levels changed.
    const double* before = a.data();
    a.mut()[5] = 2.0;  // alone: written in place, same buffer and size
    EXPECT_EQ(a.data(), before);
    EXPECT_NE(a.revision(), r1);
    EXPECT_NE(a.revision(), r0);

    Samples empty;
    // mut() on a default list has to supply a buffer first, and the revision leaves 0 with it.
    empty.mut().push_back(1.0);
    EXPECT_NE(empty.revision(), 0u);
}

TEST(TraceModel, DefaultHeaderLeavesEveryOtherFieldEmptyOrZero) {
    const TraceHeader h;
    // The fields are listed by hand, so a new text field in TraceHeader is not covered until it is
    // added here.
    for (const std::string* text : {&h.time, &h.fiber_id, &h.cable_id, &h.source_vendor, &h.supplier,
                                    &h.otdr_model, &h.otdr_serial, &h.module, &h.software, &h.other,
                                    &h.module_serial}) {
        EXPECT_TRUE(text->empty()) << *text;
    }
    EXPECT_EQ(h.acquisition_range_m, 0.0);
    EXPECT_EQ(h.attenuation_db_km, 0.0);
    EXPECT_EQ(h.noise_floor_level, 0u);
    EXPECT_EQ(h.noise_floor_scale, 0u);
    EXPECT_EQ(h.scaling_factor, 0u);
    EXPECT_EQ(h.number_of_traces, 0u);
}

TEST(TraceModel, CopiesAreDeepAndCloneKeepsStateUnchanged) {
    TraceEvent e;
    e.kind = EventKind::End;
    e.sample_index = 1;
    e.comment = "end";
    Trace t(TraceHeader{}, Samples{1.0, 2.0}, {e});
    t.modified = true;
    t.list_index = 3;
    t.format = "trc";
    t.header.job_info["Operator"] = "A";

    Trace clone = t;
    EXPECT_TRUE(clone.modified);
    EXPECT_EQ(clone.list_index, 3u);
    EXPECT_EQ(clone.format, "trc");
    // Events and job info are changed on the clone as well as samples, since copy on write in
    // Samples says nothing about these containers.
    clone.events[0].comment = "changed";
    clone.header.job_info["Operator"] = "B";
    clone.samples.mut()[1] = 9.0;
    EXPECT_EQ(t.events[0].comment, "end");
    EXPECT_EQ(t.header.job_info.at("Operator"), "A");
    EXPECT_EQ(t.samples[1], 2.0);

    Trace detached = t.detached_copy();
    EXPECT_EQ(detached.format, "trc");
    // A detached copy follows the same rule as a plain one: writing its samples leaves the source
    // alone.
    detached.samples.mut()[0] = -1.0;
    EXPECT_EQ(t.samples[0], 1.0);
    EXPECT_FALSE(t.file_bytes);
}

TEST(TraceModel, WritingTheOriginalLeavesItsCopyAlone) {
    Trace a(TraceHeader{}, Samples{1.0, 2.0, 3.0}, {});
    const Trace snapshot = a;
    // Here the original is the one written. Neither side owns the shared buffer, so the order in
    // which the copies were made does not matter.
    a.samples.mut()[2] = 7.0;
    EXPECT_EQ(snapshot.samples, (Samples{1.0, 2.0, 3.0}));
    EXPECT_EQ(a.samples, (Samples{1.0, 2.0, 7.0}));
    Samples none;
    none.mut().push_back(4.0);
    EXPECT_EQ(none, (Samples{4.0}));
}

TEST(TraceModel, SampleAtHandlesExtremeIndices) {
    const Samples three{1.0, 2.0, 3.0};
    EXPECT_FALSE(sample_at(three, 3));
    EXPECT_EQ(sample_at(three, 2), 3.0);
    // The full 64-bit index has to be compared: the low 32 bits of INT64_MIN are 0, so a narrowed
    // index would pass as the first sample.
    EXPECT_FALSE(sample_at(three, INT64_MIN));
    EXPECT_FALSE(sample_at(three, INT64_MAX));
}

TEST(TraceModel, EqualityComparesFileBytesByContent) {
    Trace a(TraceHeader{}, Samples{1.0}, {});
    Trace b = a;
    a.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2});
    // Bytes on one side and none on the other already make two traces unequal.
    EXPECT_NE(a, b);
    // This is a second allocation with the same content, so comparing the pointers instead of the
    // bytes would fail the next check.
    b.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2});
    EXPECT_EQ(a, b);
    b.file_bytes = std::make_shared<const Bytes>(Bytes{1, 3});
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace rv
