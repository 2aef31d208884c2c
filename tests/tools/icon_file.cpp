// icon_file: draws the program's mark (the title bar's tile, in the dark look's
// colours) at the sizes Explorer and the taskbar use, 16, 24, 32, 48 and 256
// pixels, on the CPU as the renderer would, and writes them as one Windows
// icon file of PNG images with transparent corners. The Windows build embeds
// the file; nothing of it is kept in the sources.
//
//   icon_file OUT.ico
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>
#include <stb/stb_image_write.h>

#include "core/fileio/fileio.h"
#include "core/fileio/process_io.h"
#include "src/ui/icons.h"
#include "src/theme/palette.h"
#include "src/theme/theme.h"
#include "tests/app/support/soft_raster.h"

namespace {

constexpr int SIZES[] = {16, 24, 32, 48, 256};

// The mark drawn over `clear`, `size` pixels square.
rv::test::Picture draw_mark(int size, rv::Rgba clear) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(size), static_cast<float>(size));
    ImGui::NewFrame();
    const rv::Palette palette = rv::Palette::for_mode(true);
    rv::paint_mark(ImGui::GetForegroundDrawList(), ImVec2(0, 0), static_cast<float>(size), rv::imcol(palette.accent),
                   rv::imcol(palette.on_accent));
    ImGui::Render();
    return rv::test::rasterize_last_frame(clear);
}

// RGBA from the same picture over black and over white: where the mark
// covers a pixel by a, black turns into a * colour and white into
// a * colour + (1 - a) * 255.
std::vector<std::uint8_t> rgba_of(int size) {
    const rv::test::Picture black = draw_mark(size, rv::Rgba{0, 0, 0, 255});
    const rv::test::Picture white = draw_mark(size, rv::Rgba{255, 255, 255, 255});
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (std::size_t p = 0; p < out.size() / 4; ++p) {
        const float* b = &black.rgb[p * 3];
        const float* w = &white.rgb[p * 3];
        const float a = std::clamp(1.0f - (w[0] - b[0]) / 255.0f, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0 ? b[c] / a : 0.0f;
            out[p * 4 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
        out[p * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
    return out;
}

std::vector<std::uint8_t> png_of(int size, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int n) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + n);
    };
    stbi_write_png_to_func(append, &png, size, size, 4, rgba.data(), size * 4);
    return png;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::size_t v) {
    put16(out, static_cast<unsigned>(v & 0xFFFF));
    put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// The icon file: its header, one directory entry per image (a size of 256 is
// written as 0), then the images.
std::vector<std::uint8_t> icon_file(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& images) {
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    std::size_t offset = 6 + 16 * images.size();
    for (const auto& [size, png] : images) {
        out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits a pixel
        put32(out, png.size());
        put32(out, offset);
        offset += png.size();
    }
    for (const auto& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    rv::prepare_standard_output();
    const std::vector<std::string> args = rv::program_arguments(argc, argv);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: icon_file OUT.ico\n");
        return 2;
    }
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the white pixel the shapes are drawn with
    std::vector<std::pair<int, std::vector<std::uint8_t>>> images;
    for (const int size : SIZES) images.emplace_back(size, png_of(size, rgba_of(size)));
    ImGui::DestroyContext(ctx);
    const rv::Status written = rv::write_file_atomic(args[0], icon_file(images));
    if (!written) {
        std::fprintf(stderr, "icon_file: cannot write %s: %s\n", args[0].c_str(), written.error().c_str());
        return 1;
    }
    return 0;
}
