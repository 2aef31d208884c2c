#include "src/theme/fonts.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include <imgui.h>
#include <imgui_freetype.h>

#include "src/theme/font_data.h"

namespace rv {

namespace {

struct Registered {
    FontFamily family;
    float size;
    ImFont* font;
};

std::vector<Registered> g_registry;
Fonts g_fonts;

// Latin with its extensions, Greek, Cyrillic, punctuation (dashes, ellipsis,
// quotes), currency, letter-like symbols, arrows, mathematical operators and
// geometric shapes. Code points the font lacks are simply not in the atlas.
constexpr ImWchar GLYPH_RANGES[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20CF,
    0x2100, 0x214F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0x25A0, 0x25FF, 0,
};

// The sizes registered per family: the text styles (11, 12, 13, 19) and every
// size the panels and dialogs draw with (tool button labels 10.5, list names
// 11.5, the graph's empty-state line 14). A size drawn from a neighbouring
// font is scaled and comes out blurred, so each one in use has its own.
constexpr float PROPORTIONAL_SIZES[] = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 13.0f, 14.0f, 15.0f, 19.0f};
constexpr float DISPLAY_SIZES[] = {10.0f, 11.0f, 12.0f, 13.0f, 15.0f, 19.0f};
constexpr float MEDIUM_SIZES[] = {12.0f, 13.0f};
constexpr float MONO_SIZES[] = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 13.0f};

ImFont* add_from_memory(ImFontAtlas& atlas, std::span<const std::uint8_t> data, ImFontConfig& cfg, float size) {
    cfg.FontDataOwnedByAtlas = false;  // the data is part of the program, never freed
    // ImGui takes non-const data; FreeType only reads it.
    return atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(data.data()), static_cast<int>(data.size()), size,
                                      &cfg, GLYPH_RANGES);
}

// `fill_in`, when given, is a font whose glyphs are merged in for the code
// points this one lacks; ImGui's own font comes last.
ImFont* add_font(ImFontAtlas& atlas, std::span<const std::uint8_t> data, int face_index, const char* name,
                 float size, std::span<const std::uint8_t> fill_in = {}) {
    ImFontConfig cfg;
    cfg.FontNo = face_index;
    std::snprintf(cfg.Name, sizeof cfg.Name, "%s", name);
    ImFont* font = add_from_memory(atlas, data, cfg, size);
    if (!fill_in.empty()) {
        ImFontConfig merged;
        merged.MergeMode = true;
        std::snprintf(merged.Name, sizeof merged.Name, "%s (filled in)", name);
        add_from_memory(atlas, fill_in, merged, size);
    }
    // ImGui's own font fills in what Plex lacks. The weights of the variable
    // font share one glyph set, so merging the lighter weights would add nothing.
    ImFontConfig fallback;
    fallback.MergeMode = true;
    fallback.SizePixels = size;
    atlas.AddFontDefault(&fallback);
    return font;
}

bool atlas_holds(const ImFontAtlas& atlas, const ImFont* font) {
    for (const ImFont* f : atlas.Fonts) {
        if (f == font) return true;
    }
    return false;
}

ImFont* find(FontFamily family, float size) {
    ImFont* best = nullptr;
    float best_distance = 0.0f;
    for (const Registered& r : g_registry) {
        if (r.family != family) continue;
        const float d = std::fabs(r.size - size);
        if (best == nullptr || d < best_distance) {
            best = r.font;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace

const Fonts& fonts() { return g_fonts; }

std::string_view display_font_family() { return "display"; }

ImFont* font_for(FontFamily family, float size) {
    if (ImFont* f = find(family, size)) return f;
    return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFont() : nullptr;
}

void install_fonts(ImGuiContext* ctx) {
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas& atlas = *io.Fonts;
    // An atlas shared between contexts (the test fixture's) already holds them.
    if (g_fonts.body != nullptr && atlas_holds(atlas, g_fonts.body)) {
        io.FontDefault = g_fonts.body;
        return;
    }
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    g_registry.clear();

    const auto sans = embedded_plex_sans();
    const auto mono = embedded_plex_mono();
    // FreeType opens named instance k of a variable font as face index (k + 1) << 16;
    // without the instance the default weight stands in.
    auto instance_face = [&](double weight) {
        const auto k = named_instance_index(sans, weight);
        return k ? (*k + 1) << 16 : 0;
    };
    const int medium_face = instance_face(500.0);
    const int semibold_face = instance_face(600.0);

    for (float s : PROPORTIONAL_SIZES) {
        g_registry.push_back({FontFamily::Proportional, s, add_font(atlas, sans, 0, "Plex Sans", s)});
    }
    for (float s : MEDIUM_SIZES) {
        g_registry.push_back({FontFamily::Medium, s, add_font(atlas, sans, medium_face, "Plex Sans Medium", s)});
    }
    for (float s : DISPLAY_SIZES) {
        g_registry.push_back({FontFamily::Display, s, add_font(atlas, sans, semibold_face, "Plex Sans SemiBold", s)});
    }
    for (float s : MONO_SIZES) {
        // Plex Mono has no Greek, for one; Plex Sans fills in what it lacks.
        g_registry.push_back({FontFamily::Monospace, s, add_font(atlas, mono, 0, "Plex Mono", s, sans)});
    }

    g_fonts.body = find(FontFamily::Proportional, 13.0f);
    g_fonts.small = find(FontFamily::Proportional, 11.0f);
    g_fonts.button = find(FontFamily::Proportional, 12.0f);
    g_fonts.mono = find(FontFamily::Monospace, 12.0f);
    g_fonts.heading = find(FontFamily::Display, 19.0f);
    io.FontDefault = g_fonts.body;
}

}  // namespace rv
