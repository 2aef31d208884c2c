/*
 * Embeds two font files in the program and finds a weight among a variable font's named instances.
 * The assembler block puts each file between a begin and an end label, and the accessors turn each
 * pair of labels into a span that stays valid for the whole run. named_instance_index works on the
 * bytes of a font: it finds fvar in the table directory, reads the axes, then compares the
 * instances in order. Data too short for what its own counts and offsets claim gives nullopt.
 */
#include "src/theme/font_data.h"

#include <cstddef>
#include <vector>

// The font files are assembled into the read-only data of the program; no file
// is read at run time. The paths come from the build (they contain blanks, so
// they are quoted for the assembler).
#ifndef RV_FONT_SANS_PATH
#error "RV_FONT_SANS_PATH must name the Plex Sans variable font"
#endif
#ifndef RV_FONT_MONO_PATH
#error "RV_FONT_MONO_PATH must name the Plex Mono Regular font"
#endif

// ELF keeps read-only data in .rodata and hides the symbols from other
// modules; PE/COFF has .rdata and no section stack, and a program exports
// nothing anyway.
#if defined(_WIN32)
#define RV_ASM_RODATA ".section .rdata,\"dr\"\n"
#define RV_ASM_HIDDEN(name) ""
#define RV_ASM_DONE ".text\n"
#else
#define RV_ASM_RODATA ".pushsection .rodata\n"
#define RV_ASM_HIDDEN(name) ".hidden " name "\n"
#define RV_ASM_DONE ".popsection\n"
#endif

// Each end label stands directly after its .incbin and before the next .balign, so the padding
// between the fonts is not counted in the first one's size.
__asm__(
    RV_ASM_RODATA
    ".balign 16\n"
    ".global rv_plex_sans_begin\n"
    RV_ASM_HIDDEN("rv_plex_sans_begin")
    "rv_plex_sans_begin:\n"
    ".incbin \"" RV_FONT_SANS_PATH "\"\n"
    ".global rv_plex_sans_end\n"
    RV_ASM_HIDDEN("rv_plex_sans_end")
    "rv_plex_sans_end:\n"
    ".balign 16\n"
    ".global rv_plex_mono_begin\n"
    RV_ASM_HIDDEN("rv_plex_mono_begin")
    "rv_plex_mono_begin:\n"
    ".incbin \"" RV_FONT_MONO_PATH "\"\n"
    ".global rv_plex_mono_end\n"
    RV_ASM_HIDDEN("rv_plex_mono_end")
    "rv_plex_mono_end:\n"
    RV_ASM_DONE);

extern "C" {
// These are arrays, not pointers: the name is then the label's address, while a pointer would load
// the font's first bytes as an address. C linkage keeps the names equal to the labels.
extern const std::uint8_t rv_plex_sans_begin[];
extern const std::uint8_t rv_plex_sans_end[];
extern const std::uint8_t rv_plex_mono_begin[];
extern const std::uint8_t rv_plex_mono_end[];
}

namespace {

// Font tables are big-endian: bytes 02 58 give 600. The caller must have checked that both bytes
// exist.
std::uint32_t be16(std::span<const std::uint8_t> d, std::size_t at) {
    return (std::uint32_t{d[at]} << 8) | d[at + 1];
}
std::uint32_t be32(std::span<const std::uint8_t> d, std::size_t at) {
    return (be16(d, at) << 16) | be16(d, at + 2);
}
// Signed 16.16 fixed point: 02 58 00 00 gives 600.0. The cast to a signed type keeps negative axis
// values negative.
double fixed16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<double>(static_cast<std::int32_t>(be32(d, at))) / 65536.0;
}

}  // namespace

namespace rv {

std::span<const std::uint8_t> embedded_plex_sans() {
    return {rv_plex_sans_begin, static_cast<std::size_t>(rv_plex_sans_end - rv_plex_sans_begin)};
}

std::span<const std::uint8_t> embedded_plex_mono() {
    return {rv_plex_mono_begin, static_cast<std::size_t>(rv_plex_mono_end - rv_plex_mono_begin)};
}

std::optional<int> named_instance_index(std::span<const std::uint8_t> font, double weight) {
    // Every read below is checked against the data's size first.
    auto fits = [&](std::size_t at, std::size_t len) { return at <= font.size() && len <= font.size() - at; };
    if (!fits(0, 12)) return std::nullopt;
    const std::size_t tables = be16(font, 4);
    std::optional<std::size_t> fvar;
    for (std::size_t i = 0; i < tables; ++i) {
        // A 12-byte header comes before the 16-byte table records, so record 2 starts at 12 + 32 =
        // 44.
        const std::size_t rec = 12 + 16 * i;
        if (!fits(rec, 16)) return std::nullopt;
        if (font[rec] == 'f' && font[rec + 1] == 'v' && font[rec + 2] == 'a' && font[rec + 3] == 'r') {
            fvar = be32(font, rec + 8);
        }
    }
    if (!fvar || !fits(*fvar, 16)) return std::nullopt;
    const std::size_t base = *fvar;
    const std::size_t axes_at = base + be16(font, base + 4);
    const std::size_t axis_count = be16(font, base + 8);
    const std::size_t axis_size = be16(font, base + 10);
    const std::size_t instance_count = be16(font, base + 12);
    const std::size_t instance_size = be16(font, base + 14);
    // The record sizes come from the font and serve as strides, so longer records work. The
    // minimums keep the field reads below inside one record: with two axes an instance needs at
    // least 4 + 8 = 12 bytes.
    if (axis_size < 20 || instance_size < 4 + 4 * axis_count) return std::nullopt;
    if (!fits(axes_at, axis_count * axis_size)) return std::nullopt;

    std::optional<std::size_t> weight_axis;
    std::vector<double> defaults(axis_count);
    for (std::size_t a = 0; a < axis_count; ++a) {
        const std::size_t at = axes_at + a * axis_size;
        if (font[at] == 'w' && font[at + 1] == 'g' && font[at + 2] == 'h' && font[at + 3] == 't') weight_axis = a;
        defaults[a] = fixed16(font, at + 8);
    }
    if (!weight_axis) return std::nullopt;

    const std::size_t instances_at = axes_at + axis_count * axis_size;
    if (!fits(instances_at, instance_count * instance_size)) return std::nullopt;
    for (std::size_t k = 0; k < instance_count; ++k) {
        // The 4 bytes skipped are the instance's name ID and flags; one coordinate per axis
        // follows, in axis order.
        const std::size_t at = instances_at + k * instance_size + 4;
        bool match = true;
        for (std::size_t a = 0; a < axis_count && match; ++a) {
            const double want = a == *weight_axis ? weight : defaults[a];
            // Exact comparison works because a double holds every 16.16 value without rounding.
            match = fixed16(font, at + 4 * a) == want;
        }
        if (match) return static_cast<int>(k);
    }
    return std::nullopt;
}

}  // namespace rv
