/*
 * Works out the file name, fibre ID, date and time for each trace of a generated batch. File names
 * are split into folder, stem and extension, changed, and joined again; a wavelength or a "001"
 * already in the text is replaced, and otherwise a suffix is added. Trace numbers and time steps
 * saturate instead of wrapping. The time steps are pseudo-random but depend only on the arguments,
 * so the same seed gives the same batch.
 */
#include "core/synthesize/synth_naming.h"

#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "core/datetime/calendar.h"
#include "core/synthesize/synth_numbers.h"
#include "core/synthesize/synth_random.h"
#include "core/synthesize/synth_text.h"
#include "core/text/path_text.h"

namespace rv {

namespace {

constexpr std::uint32_t U32_MAX = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The test subtracts from the maximum because a + b could itself wrap before being compared.
std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
    return a > U32_MAX - b ? U32_MAX : a + b;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > U64_MAX - b ? U64_MAX : a + b;
}

// Pads to at least three digits and does not cut longer numbers: 7 gives "007", 1234 gives "1234".
std::string three_digit(std::uint32_t n) { return fmt::format("{:03}", n); }

// Joins a file name to a parent folder; the platform separator only where the
// folder does not already end in one.
std::string join(const std::string& parent, const std::string& name) {
    if (parent.empty()) return name;
    if (is_path_separator(parent.back())) return parent + name;
    return parent + "/" + name;
}

}  // namespace

// Trailing separators are skipped, so "a/b/" has the file name "b". The parent keeps its closing
// separator ("a/"), which lets the original separator survive when the parts are joined.
PathParts path_parts(std::string_view text) {
    PathParts out;
    std::size_t end = text.size();
    while (end > 0 && is_path_separator(text[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && !is_path_separator(text[begin - 1])) --begin;
    const std::string_view name = text.substr(begin, end - begin);
    // Without a usable name the result stays empty with has_file_name false, and callers must test
    // that before using the other parts.
    if (name.empty() || name == "..") return out;
    out.has_file_name = true;
    out.parent = std::string(text.substr(0, begin));
    out.file_name = std::string(name);
    const std::size_t dot = name.rfind('.');
    // A dot in first place belongs to the stem, so ".sor" has no extension. A trailing dot gives
    // an empty extension rather than none, so the dot is kept when the name is rebuilt.
    if (dot != std::string_view::npos && dot > 0) {
        out.stem = std::string(name.substr(0, dot));
        out.extension = std::string(name.substr(dot + 1));
    } else {
        out.stem = out.file_name;
    }
    return out;
}

// Puts the wavelength `w` into the file name; the folder part is not searched.
// "Trace_001_1550.sor" with 1310 becomes "Trace_001_1310.sor".
std::string template_for_wavelength(const std::string& file_template, std::int32_t default_wavelength,
                                    std::int32_t w) {
    if (file_template.empty()) return file_template;
    const PathParts parts = path_parts(file_template);
    if (!parts.has_file_name) return file_template;

    // The order is a priority: the default wavelength is tried through the whole name before 1550,
    // and so on, wherever the numbers stand in it.
    const std::array<std::int32_t, 7> candidates = {default_wavelength, 1550, 1310, 1625, 1650, 1300, 850};
    const std::string& name = parts.file_name;
    const std::string w_text = std::to_string(w);
    for (std::int32_t c : candidates) {
        if (c <= 0) continue;
        const std::string key = std::to_string(c);
        for (std::size_t at = name.find(key); at != std::string::npos; at = name.find(key, at + 1)) {
            // The number must stand alone, with no digit on either side. 1550 is not found in
            // "15501", and the search goes on one character later.
            const bool free_before = at == 0 || !is_digit(name[at - 1]);
            const std::size_t after = at + key.size();
            const bool free_after = after >= name.size() || !is_digit(name[after]);
            if (free_before && free_after) {
                // Only this one occurrence is replaced.
                return join(parts.parent, name.substr(0, at) + w_text + name.substr(after));
            }
        }
    }
    // No known wavelength was found, so it goes before the extension: "Trace.sor" with 1310
    // becomes "Trace_1310.sor".
    std::string renamed = parts.stem + "_" + w_text;
    if (parts.extension) renamed += "." + *parts.extension;
    return join(parts.parent, renamed);
}

// `p` counts traces from 0, and a start of 0 counts as 1. Start 0 gives 1 for the first trace;
// start 5 gives 7 for the third.
std::uint32_t fiber_number(std::uint32_t renumber_from, std::uint32_t p) {
    return saturating_add(renumber_from < 1 ? 1u : renumber_from, p);
}

std::string trace_path(const std::string& file_template, std::uint32_t number,
                       std::uint32_t renumber_from, std::uint32_t p) {
    if (file_template.empty()) return {};
    const std::uint32_t k = fiber_number(renumber_from, p);
    // Tested before the single-trace case, so even one trace is renumbered: "Trace_001_1550.sor"
    // with start 5 becomes "Trace_005_1550.sor". The whole path is searched, folder names
    // included.
    if (file_template.find("001") != std::string::npos) {
        return synth_text::replace_all(file_template, "001", three_digit(k));
    }
    if (number == 1) return file_template;
    const PathParts parts = path_parts(file_template);
    if (!parts.has_file_name) return file_template + "_" + std::to_string(k);
    // The added number is not padded: "Trace.sor" becomes "Trace_2.sor" for number 2.
    std::string name = parts.stem + "_" + std::to_string(k);
    if (parts.extension) name += "." + *parts.extension;
    return join(parts.parent, name);
}

std::string trace_fiber_id(const std::string& fiber_id, std::uint32_t number, std::uint32_t renumber_from,
                           std::uint32_t p, std::int32_t w) {
    const std::string_view trimmed = trim_white_space(fiber_id);
    if (trimmed.empty()) {
        if (number == 1) return fmt::format("0/{}", w);
        // Uses the start as given, not through fiber_number, so a start of 0 gives "0/1550" for
        // the first trace and "1/1550" for the second.
        return fmt::format("{}/{}", saturating_add(renumber_from, p), w);
    }
    // Unlike trace_path, a single trace keeps its text untouched, with any "001" and surrounding
    // white space.
    if (number == 1) return fiber_id;
    const std::uint32_t k = fiber_number(renumber_from, p);
    if (fiber_id.find("001") != std::string::npos) {
        return synth_text::replace_all(fiber_id, "001", three_digit(k));
    }
    return fmt::format("{}-{}", trimmed, k);
}

std::uint64_t timestamp_step(double interval_min_s, double interval_max_s, std::uint64_t seed,
                             std::uint64_t k) {
    const double lo = interval_min_s;
    const double hi = interval_max_s;
    // Equal ends mean a fixed step, so 30 to 30 always gives 30 and the seed plays no part.
    if (hi - lo < 1e-9) return to_count(std::round(lo));
    // The lower end is raised to at least one second so that a random step is never zero. For 0 to
    // 60 s this gives a = 1, b = 60 and a count of 60, hence steps from 1 to 60.
    const double a_real = std::ceil(lo > 1.0 ? lo : 1.0);
    const std::uint64_t a = to_count(a_real);
    const std::uint64_t b = to_count(std::floor(hi > a_real ? hi : a_real));
    // b >= a >= 1, so b - a + 1 cannot wrap; the saturated ends only shrink it.
    std::uint64_t count = b >= a ? b - a + 1 : 1;
    if (count < 2) count = 1;
    // The product may wrap, which is well defined for unsigned numbers and only feeds the mixing.
    // The remainder lies in 0 to count - 1, so the step stays between a and b.
    return saturating_add(a, splitmix64((k * GOLDEN_GAMMA) ^ seed) % count);
}

DateTimeText advance_date_time(const std::string& date, const std::string& time, std::uint64_t offset_s) {
    const auto d = parse_date(date);
    const auto t = parse_time(time);
    // Callers pass normalised texts; fall back to the normalised defaults anyway.
    const std::int64_t day0 = d ? days_from_civil(d->year, d->month, d->day) : days_from_civil(2025, 1, 1);
    // A time that cannot be parsed counts as midnight.
    const std::int64_t secs0 = t ? t->hour * 3600 + t->minute * 60 + t->second : 0;
    // Far beyond any real batch; keeps the day arithmetic inside 64 bits.
    constexpr std::uint64_t max_offset = std::uint64_t{1} << 50;
    const std::int64_t offset = static_cast<std::int64_t>(offset_s < max_offset ? offset_s : max_offset);
    // Whole days are carried into the date. 23:59:50 plus 20 s is 86390 + 20 = 86410, so one day
    // is added and 10 s remain: 00:00:10.
    const std::int64_t total = secs0 + offset;
    const std::int64_t days = total / 86400;  // total >= 0: floor division
    const std::int64_t rest = total % 86400;
    const CivilDate c = civil_from_days(day0 + days);
    DateTimeText out;
    out.time = fmt::format("{:02}:{:02}:{:02}", rest / 3600, rest % 3600 / 60, rest % 60);
    const std::string_view trimmed = trim_white_space(date);
    // The output follows the style of the input: four leading digits or a dash anywhere select
    // yyyy-mm-dd, and all else, an empty text included, gives dd/mm/yyyy.
    const bool year_first = (trimmed.size() >= 4 && is_digit(trimmed[0]) && is_digit(trimmed[1]) &&
                             is_digit(trimmed[2]) && is_digit(trimmed[3])) ||
                            date.find('-') != std::string::npos;
    out.date = year_first ? fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day)
                          : fmt::format("{:02}/{:02}/{:04}", c.day, c.month, c.year);
    return out;
}

}  // namespace rv
