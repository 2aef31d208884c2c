/*
 * Draws the last ImGui frame in software, so that tests can read its pixels without a graphics
 * device. rasterize_last_frame clears a picture, walks the draw lists in order and passes each
 * triangle, scaled to device pixels, to fill_triangle, which samples the font atlas and blends
 * over what is already there. Order matters, since later triangles cover earlier ones. Colours
 * stay as floats from 0 to 255 in the picture and are rounded only when read through Picture::at
 * or written by keep_picture.
 */
#include "tests/app/support/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <imgui.h>
#include <stb/stb_image_write.h>

namespace rv::test {

namespace {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1
};

Colour unpack(ImU32 c) {
    // Red is in the lowest byte and alpha in the highest, ImGui's default packing.
    return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f};
}

// The font atlas as the renderer's texture: RGBA, sampled with linear
// filtering and clamped at its edges.
struct Texture {
    // Borrowed from the font atlas, which must outlive this object.
    const unsigned int* pixels = nullptr;
    int width = 0;
    int height = 0;

    Colour texel(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return unpack(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)]);
    }
    Colour sample(float u, float v) const {
        // Without atlas pixels each sample is opaque white, which leaves the vertex colours
        // unchanged.
        if (pixels == nullptr) return {1, 1, 1, 1};
        // Texel centres lie at half coordinates, hence the shift. For width 4 and u = 0.5, x is
        // 1.5, so texels 1 and 2 are mixed half and half.
        const float x = u * static_cast<float>(width) - 0.5f;
        const float y = v * static_cast<float>(height) - 0.5f;
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const float tx = x - fx;
        const float ty = y - fy;
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        const Colour c00 = texel(x0, y0), c10 = texel(x0 + 1, y0), c01 = texel(x0, y0 + 1),
                     c11 = texel(x0 + 1, y0 + 1);
        auto mix = [&](float a, float b, float c, float d) {
            return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
        };
        return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
                mix(c00.a, c10.a, c01.a, c11.a)};
    }
};

// Twice the signed area of the triangle a, b, p. With y pointing down, a = (0,0), b = (4,0) and p
// = (0,4) give 4 * 4 - 0 = 16, so a positive value means p lies on the inner side of the edge.
float edge(ImVec2 a, ImVec2 b, float px, float py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); }

// With the triangle wound so that its area is positive, an edge that runs
// along the top (rightwards) or up the left side owns the pixel centres lying
// exactly on it; the neighbouring triangle then does not paint them twice.
bool owns(ImVec2 a, ImVec2 b, float e) {
    if (e > 0) return true;
    if (e < 0) return false;
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

// Half-open pixel range: x1 and y1 are the first column and row outside the box.
struct ClipBox {
    int x0, y0, x1, y1;
};

void fill_triangle(Picture& pic, const Texture& tex, ImDrawVert v0, ImDrawVert v1, ImDrawVert v2,
                   const ClipBox& clip) {
    float area = edge(v0.pos, v1.pos, v2.pos.x, v2.pos.y);
    // A triangle without area covers no pixel and would divide by zero below; a non-finite corner
    // gives no usable bounds.
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        // Swapping two corners turns the winding round, so the inside tests need only one sign.
        // Whole vertices are swapped, which keeps each colour and texture coordinate with its
        // position.
        std::swap(v1, v2);
        area = -area;
    }
    const float min_x = std::min({v0.pos.x, v1.pos.x, v2.pos.x});
    const float max_x = std::max({v0.pos.x, v1.pos.x, v2.pos.x});
    const float min_y = std::min({v0.pos.y, v1.pos.y, v2.pos.y});
    const float max_y = std::max({v0.pos.y, v1.pos.y, v2.pos.y});
    const int x0 = std::max(clip.x0, static_cast<int>(std::floor(min_x)));
    const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(max_x)) + 1);
    const int y0 = std::max(clip.y0, static_cast<int>(std::floor(min_y)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(max_y)) + 1);
    const Colour c0 = unpack(v0.col), c1 = unpack(v1.col), c2 = unpack(v2.col);
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // Each weight belongs to the corner opposite its edge. Inside the triangle the three
            // add up to `area`, so after the division they add up to 1 and interpolate colours and
            // texture coordinates.
            const float w0 = edge(v1.pos, v2.pos, px, py);
            const float w1 = edge(v2.pos, v0.pos, px, py);
            const float w2 = edge(v0.pos, v1.pos, px, py);
            if (!owns(v1.pos, v2.pos, w0) || !owns(v2.pos, v0.pos, w1) || !owns(v0.pos, v1.pos, w2)) continue;
            const float b0 = w0 / area, b1 = w1 / area, b2 = w2 / area;
            const Colour t = tex.sample(b0 * v0.uv.x + b1 * v1.uv.x + b2 * v2.uv.x,
                                        b0 * v0.uv.y + b1 * v1.uv.y + b2 * v2.uv.y);
            // Vertex alpha times texture alpha gives the coverage; for text the glyph's shape
            // comes from the texture.
            const float a = (b0 * c0.a + b1 * c1.a + b2 * c2.a) * t.a;
            float* out = &pic.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) +
                                   static_cast<std::size_t>(x)) * 3];
            const float src[3] = {(b0 * c0.r + b1 * c1.r + b2 * c2.r) * t.r * 255.0f,
                                  (b0 * c0.g + b1 * c1.g + b2 * c2.g) * t.g * 255.0f,
                                  (b0 * c0.b + b1 * c1.b + b2 * c2.b) * t.b * 255.0f};
            // Source-over blending: white at alpha 0.5 over black gives 127.5, kept unrounded so
            // that stacked layers do not gather rounding errors.
            for (int k = 0; k < 3; ++k) out[k] = src[k] * a + out[k] * (1 - a);
        }
    }
}

}  // namespace

Rgba Picture::at(int x, int y) const {
    // Outside the picture the answer is opaque black, so callers may probe past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgba{0, 0, 0, 255};
    const float* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 3];
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return Rgba{channel(p[0]), channel(p[1]), channel(p[2]), 255};
}

void keep_picture(const Picture& picture, const std::string& name) {
    const char* folder = std::getenv("RV_TEST_PICTURES");
    // Pictures are written only when the environment variable names a folder; an ordinary test run
    // leaves no files.
    if (folder == nullptr || *folder == '\0' || picture.width <= 0 || picture.height <= 0) return;
    std::vector<unsigned char> bytes;
    bytes.reserve(picture.rgb.size());
    for (const float v : picture.rgb) bytes.push_back(static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L)));
    const std::string path = std::string(folder) + "/" + name + ".png";
    stbi_write_png(path.c_str(), picture.width, picture.height, 3, bytes.data(), picture.width * 3);
}

Picture rasterize_last_frame(Rgba clear) {
    Picture pic;
    const ImGuiIO& io = ImGui::GetIO();
    // Device pixels, as the framebuffer has them: the display in points times its scale.
    const ImVec2 scale = io.DisplayFramebufferScale.x > 0 && io.DisplayFramebufferScale.y > 0
                             ? io.DisplayFramebufferScale
                             : ImVec2(1.0f, 1.0f);
    pic.width = static_cast<int>(io.DisplaySize.x * scale.x);
    pic.height = static_cast<int>(io.DisplaySize.y * scale.y);
    pic.rgb.resize(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height) * 3);
    for (std::size_t i = 0; i < pic.rgb.size(); i += 3) {
        pic.rgb[i] = clear.r;
        pic.rgb[i + 1] = clear.g;
        pic.rgb[i + 2] = clear.b;
    }
    const ImFontAtlas* atlas = io.Fonts;
    const Texture tex{atlas->TexPixelsRGBA32, atlas->TexWidth, atlas->TexHeight};
    const ImDrawData* data = ImGui::GetDrawData();
    // ImGui's draw data is valid from Render until the next NewFrame. Outside that span the result
    // is just the clear colour.
    if (data == nullptr || !data->Valid) return pic;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callback commands carry no triangles to draw.
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
            // As the renderer's scissor box: whole pixels, truncated.
            const ImVec4 r(cmd.ClipRect.x * scale.x, cmd.ClipRect.y * scale.y, cmd.ClipRect.z * scale.x,
                           cmd.ClipRect.w * scale.y);
            // Origin and size are truncated separately, so the far edge may differ from a
            // truncated one: 10.6 to 20.4 starts at 10 with width 9 and ends at 19, not 20. The
            // picture's bounds then keep fill_triangle's writes inside the buffer.
            const ClipBox clip{std::max(static_cast<int>(r.x), 0), std::max(static_cast<int>(r.y), 0),
                               std::min(static_cast<int>(r.x) + static_cast<int>(r.z - r.x), pic.width),
                               std::min(static_cast<int>(r.y) + static_cast<int>(r.w - r.y), pic.height)};
            if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) continue;
            for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawIdx* idx = &list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
                auto vertex = [&](ImDrawIdx k) {
                    // Indices count from the command's own vertex offset. The vertex is copied, so
                    // scaling leaves ImGui's draw list as it was.
                    ImDrawVert v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + k)];
                    v.pos = ImVec2(v.pos.x * scale.x, v.pos.y * scale.y);
                    return v;
                };
                fill_triangle(pic, tex, vertex(idx[0]), vertex(idx[1]), vertex(idx[2]), clip);
            }
        }
    }
    return pic;
}

// Projects the change from `from` to `c` onto the line towards `to`: 0 is no change, 1 the full
// step. From black towards (200,0,0), a pixel of (180,0,0) gives 36000 / 40000 = 0.9. Differences
// at right angles to that line do not count, and the result may fall below 0 or rise above 1.
double share_towards(Rgba c, Rgba from, Rgba to) {
    const double d[3] = {static_cast<double>(to.r) - from.r, static_cast<double>(to.g) - from.g,
                         static_cast<double>(to.b) - from.b};
    const double v[3] = {static_cast<double>(c.r) - from.r, static_cast<double>(c.g) - from.g,
                         static_cast<double>(c.b) - from.b};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Equal end colours give no direction to measure along, and the division would be by zero.
    if (len2 == 0) return 0;
    return (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / len2;
}

}  // namespace rv::test
