/*
 * Checks the JSON text that carries the trace header. Two tests compare the whole string, so
 * member order, the lack of spaces and the form of numbers are fixed along with the values. The
 * others parse the text or search it for the cases that plain JSON output gets wrong: non-finite
 * numbers, control characters and bytes that are not UTF-8.
 */
#include "core/sr4731/write_metadata.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(MetadataBody, DefaultHeaderExactly) {
    // Optional values that are not set appear as null and are not left out, and whole doubles keep
    // their ".0". Members are in alphabetical order.
    EXPECT_EQ(build_metadata_body(TraceHeader{}),
              R"({"acquisition_range_m":0.0,"attenuation_db_km":0.0,"backscatter_coeff_db":-81.5,)"
              R"("connector_begin":"upc","connector_end":"fiber_break","date":"","fiber_type":"single",)"
              R"("format":"rorevivi-meta-v1","ghost":false,"index_of_refraction":1.4682,"job_info":{},)"
              R"("module_serial":"","number_of_traces":0,"orl_db":null,"other":"","pulse_width_ns":10.0,)"
              R"("repetitions":null,"sample_spacing_m":0.64,"scan_time_s":null,"source_vendor":"","time":"",)"
              R"("tune_db":null})");
}

TEST(MetadataBody, EveryMemberFromItsField) {
    // Nearly all values differ from the defaults and from each other, so a member filled from the
    // wrong field shows up.
    TraceHeader h;
    h.acquisition_range_m = 12345.678;
    h.attenuation_db_km = 0.1;
    h.backscatter_coeff_db = -79.25;
    h.connector_begin = "apc";
    h.connector_end = "pc";
    h.date = "05/01/2024";
    h.fiber_type = "multi";
    h.ghost = true;
    h.index_of_refraction = 1.4677;
    // Given out of order on purpose; the output puts "Location A" first.
    h.job_info = {{"Operator", "Ann"}, {"Location A", "Here"}};
    h.module_serial = "MS-1";
    // The largest 32-bit value would come out as -1 if it passed through a signed type.
    h.number_of_traces = 4294967295u;
    h.orl_db = 32.0;
    h.other = "x";
    h.pulse_width_ns = 2.5;
    // A count of 0 that is set must stay 0 and not turn into the null of an unset one.
    h.repetitions = 0;
    // Needs 16 digits to read back as the same double.
    h.sample_spacing_m = 1.0 / 3.0;
    h.scan_time_s = 15.0;
    h.source_vendor = "Acme";
    h.time = "12:30:00";
    // The sign of a negative zero is kept.
    h.tune_db = -0.0;
    EXPECT_EQ(build_metadata_body(h),
              R"({"acquisition_range_m":12345.678,"attenuation_db_km":0.1,"backscatter_coeff_db":-79.25,)"
              R"("connector_begin":"apc","connector_end":"pc","date":"05/01/2024","fiber_type":"multi",)"
              R"("format":"rorevivi-meta-v1","ghost":true,"index_of_refraction":1.4677,)"
              R"("job_info":{"Location A":"Here","Operator":"Ann"},"module_serial":"MS-1",)"
              R"("number_of_traces":4294967295,"orl_db":32.0,"other":"x","pulse_width_ns":2.5,)"
              R"("repetitions":0,"sample_spacing_m":0.3333333333333333,"scan_time_s":15.0,)"
              R"("source_vendor":"Acme","time":"12:30:00","tune_db":-0.0})");
}

// JSON has no form for NaN or infinity. Six plain doubles and three optional ones are covered; for
// the optional ones the result is the same null as when they are not set.
TEST(MetadataBody, NonFiniteNumbersAreNull) {
    TraceHeader h;
    h.acquisition_range_m = NaN;
    h.attenuation_db_km = NaN;
    h.backscatter_coeff_db = INF;
    h.index_of_refraction = -INF;
    h.pulse_width_ns = NaN;
    h.sample_spacing_m = INF;
    h.orl_db = NaN;
    h.scan_time_s = INF;
    h.tune_db = -INF;
    // This parse throws on invalid text, so a bare nan in the output would fail the test here.
    const auto j = nlohmann::json::parse(build_metadata_body(h));
    for (const char* key : {"acquisition_range_m", "attenuation_db_km", "backscatter_coeff_db", "index_of_refraction",
                            "pulse_width_ns", "sample_spacing_m", "orl_db", "scan_time_s", "tune_db"}) {
        EXPECT_TRUE(j.at(key).is_null()) << key;
    }
    // Members with a null value still count, so all 22 must be there.
    EXPECT_EQ(j.size(), 22u);
}

TEST(MetadataBody, TextsEscapedAndKeptAsUtf8) {
    TraceHeader h;
    h.job_info = {{"Operator", "J\xC3\xB6rg \xE2\x82\xAC"}, {"Q", "say \"hi\"\\\n\x01"}, {"\xC3\xA9", ""}};
    h.other = std::string("a\0b", 3);
    const std::string body = build_metadata_body(h);
    EXPECT_NE(body.find(R"("job_info":{"Operator":"J)" "\xC3\xB6" R"(rg )" "\xE2\x82\xAC" R"(","Q":"say \"hi\"\\\n\u0001",")" "\xC3\xA9" R"(":""})"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find(R"("other":"a\u0000b")"), std::string::npos) << body;
}

TEST(MetadataBody, JobKeysInByteOrderAndBadUtf8Replaced) {
    TraceHeader h;
    // The byte FF can never occur in UTF-8 and is replaced by U+FFFD, which is EF BF BD. The keys
    // sort by byte: B is 0x42, a is 0x61, b is 0x62 and é starts with 0xC3.
    h.job_info = {{"b", "1"}, {"B", "2"}, {"\xC3\xA9", "3"}, {"a", "\xFF"}};
    const std::string body = build_metadata_body(h);
    // Upper case before lower case before bytes above 0x7F.
    EXPECT_NE(body.find("\"job_info\":{\"B\":\"2\",\"a\":\"\xEF\xBF\xBD\",\"b\":\"1\",\"\xC3\xA9\":\"3\"}"), std::string::npos)
        << body;
    // With exceptions off, invalid text gives a discarded value, so the fault shows as a failed
    // check and not as a throw.
    EXPECT_FALSE(nlohmann::json::parse(body, nullptr, false).is_discarded());
}

}  // namespace
}  // namespace rv
