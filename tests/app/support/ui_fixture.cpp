/*
 * Runs a real ImGui context with no window: the helpers turn clicks, keys and text into entries of
 * input_, and frame() hands them over, runs the attached body and renders. A queued event reaches
 * ImGui only when a later frame takes it, so the modifier releases that end click, drag and wheel
 * show up in the next frame the test runs. mods_ mirrors the modifiers queued as held and changes
 * only through set_mods. Construction swaps the current ImGui context and the settings variable,
 * and destruction puts both back, so fixtures alive together must end in reverse order of their
 * creation.
 */
#include "tests/app/support/ui_fixture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

#include <imgui_internal.h>

#include "core/fileio/utf8_path.h"
#include "core/settings/settings.h"
#include "core/text/text.h"
#include "src/platform/key_feed.h"
#include "src/platform/keys.h"
#include "src/theme/fonts.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv::test {

namespace {

// With a fixed step, ImGui's timers depend on the number of frames and not on the machine's speed:
// a delay of 0.5 s passes in about 30 frames.
constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// One atlas for every fixture of the test run: building the Plex fonts takes
// long enough to matter when dozens of tests each make a fixture. install_fonts
// sees its own fonts already in the atlas and leaves it alone.
ImFontAtlas& shared_atlas() {
    // A context given a shared atlas does not own it, so destroying a fixture leaves the fonts for
    // the next one.
    static ImFontAtlas* atlas = new ImFontAtlas();  // lives until exit on purpose
    return *atlas;
}

void build_atlas(ImGuiIO& io) {
    // NewFrame insists on a built atlas, and there is no renderer here to ask for the texture.
    // Asking for the pixels is what triggers the build; the pixels themselves go unused.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
}

// The same KeyMap as the GLFW runner's backend.
void set_key_map(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = key::Tab;
    io.KeyMap[ImGuiKey_LeftArrow] = key::Left;
    io.KeyMap[ImGuiKey_RightArrow] = key::Right;
    io.KeyMap[ImGuiKey_UpArrow] = key::Up;
    io.KeyMap[ImGuiKey_DownArrow] = key::Down;
    io.KeyMap[ImGuiKey_PageUp] = key::PageUp;
    io.KeyMap[ImGuiKey_PageDown] = key::PageDown;
    io.KeyMap[ImGuiKey_Home] = key::Home;
    io.KeyMap[ImGuiKey_End] = key::End;
    io.KeyMap[ImGuiKey_Insert] = key::Insert;
    io.KeyMap[ImGuiKey_Delete] = key::Delete;
    io.KeyMap[ImGuiKey_Backspace] = key::Backspace;
    io.KeyMap[ImGuiKey_Space] = key::Space;
    io.KeyMap[ImGuiKey_Enter] = key::Enter;
    io.KeyMap[ImGuiKey_Escape] = key::Escape;
    io.KeyMap[ImGuiKey_KeyPadEnter] = key::KeypadEnter;
    io.KeyMap[ImGuiKey_A] = key::letter('A');
    io.KeyMap[ImGuiKey_C] = key::letter('C');
    io.KeyMap[ImGuiKey_V] = key::letter('V');
    io.KeyMap[ImGuiKey_X] = key::letter('X');
    io.KeyMap[ImGuiKey_Y] = key::letter('Y');
    io.KeyMap[ImGuiKey_Z] = key::letter('Z');
}

KeyModifiers modifiers_of(unsigned mods) {
    return KeyModifiers{(mods & Ctrl) != 0, (mods & Shift) != 0, (mods & Alt) != 0, (mods & Super) != 0};
}

// The key a US keyboard types `c` with, and whether Shift is held for it; none
// for characters without a key of their own.
struct CharacterKey {
    int key = -1;
    bool shift = false;
};

CharacterKey key_of(char32_t c) {
    if (c >= U'a' && c <= U'z') return {key::letter(static_cast<char>(c)), false};
    if (c >= U'A' && c <= U'Z') return {static_cast<int>(c), true};
    if (c >= U'0' && c <= U'9') return {static_cast<int>(c), false};
    // GLFW's codes of these keys are their ASCII codes.
    switch (c) {
        case U' ': case U'\'': case U',': case U'-': case U'.': case U'/':
        case U';': case U'=': case U'[': case U'\\': case U']': case U'`':
            return {static_cast<int>(c), false};
        // Shifted punctuation such as '!' also ends here and is typed without a key.
        default: return {};
    }
}

}  // namespace

std::size_t RecordingViewport::count(ViewportCall c) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), c));
}

UiFixture::UiFixture() {
    static std::atomic<int> serial{0};
    // The counter gives each fixture of the run its own folder name, so two alive at once do not
    // share a settings file.
    settings_file_ = temp_dir("ui-fixture-" + std::to_string(serial++)) / "config.json";
    const std::string var(SETTINGS_OVERRIDE_VARIABLES[0]);
    saved_override_ = get_env(var);
    set_env(var, utf8_text(settings_file_));

    // Read before CreateContext, which makes the new context current by itself when there is none.
    previous_ = ImGui::GetCurrentContext();
    ctx_ = ImGui::CreateContext(&shared_atlas());
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    // Otherwise ImGui would load and save window positions in imgui.ini, and one test's layout
    // could reach the next.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1200.0f, 660.0f);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = FRAME_SECONDS;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    set_key_map(io);
    install_fonts(ctx_);
    build_atlas(io);
}

UiFixture::~UiFixture() {
    // Destroyed before the former context is made current, because destroying the current context
    // leaves none current.
    ImGui::DestroyContext(ctx_);
    ImGui::SetCurrentContext(previous_);
    set_env(std::string(SETTINGS_OVERRIDE_VARIABLES[0]), saved_override_);
}

ImGuiIO& UiFixture::io() {
    ImGui::SetCurrentContext(ctx_);
    return ImGui::GetIO();
}

void UiFixture::frame() { frame(body_); }

void UiFixture::frame(const std::function<void()>& body) {
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = FRAME_SECONDS;
    build_atlas(io);  // create_app may have re-registered the fonts
    feed_input_frame(input_.next_frame(), io);
    ImGui::NewFrame();
    if (body) body();
    ImGui::Render();
}

void UiFixture::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void UiFixture::set_mods(unsigned mods) {
    const std::pair<unsigned, int> keys[] = {
        {Ctrl, key::LeftControl}, {Shift, key::LeftShift}, {Alt, key::LeftAlt}, {Super, key::LeftSuper}};
    // Only keys whose state differs are queued. Going from Ctrl|Shift (3) to Shift|Alt (6)
    // releases Ctrl, leaves Shift alone and presses Alt with the whole target set as its
    // modifiers. A modifier pressed through key_down or input() is not in mods_, so it is not
    // released here.
    for (const auto& [bit, code] : keys) {
        const bool want = (mods & bit) != 0;
        if (want && (mods_ & bit) == 0) input_.press(code, modifiers_of(mods));
        if (!want && (mods_ & bit) != 0) input_.release(code);
    }
    mods_ = mods;
}

void UiFixture::run_queued() {
    while (input_.pending()) frame();
}

void UiFixture::move(ImVec2 pos) {
    input_.pointer_moved(pos.x, pos.y);
    frame();
}

void UiFixture::press_mouse(ImVec2 pos, int button) {
    move(pos);
    input_.button(button, true);
    frame();
}

void UiFixture::release_mouse(int button) {
    input_.button(button, false);
    frame();
}

void UiFixture::click(ImVec2 pos, int button, unsigned mods) {
    set_mods(mods);
    press_mouse(pos, button);
    release_mouse(button);
    // This drops to no modifiers at all and not to the set held before, unlike queue_tap.
    set_mods(NoMods);
}

void UiFixture::double_click(ImVec2 pos, int button) {
    move(pos);
    for (int i = 0; i < 2; ++i) {
        input_.button(button, true);
        frame();
        input_.button(button, false);
        frame();
    }
}

void UiFixture::drag(ImVec2 from, ImVec2 to, int button, int steps, unsigned mods) {
    set_mods(mods);
    press_mouse(from, button);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // t runs from 1/steps to 1, so the last move lands on `to`: from x 300 to 400 in 4 steps
        // gives 325, 350, 375 and 400.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input_.pointer_moved(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        frame();
    }
    release_mouse(button);
    set_mods(NoMods);
}

void UiFixture::wheel(ImVec2 pos, float notches, unsigned mods) {
    set_mods(mods);
    move(pos);
    input_.wheel(0, notches);
    frame();
    set_mods(NoMods);
}

void UiFixture::queue_tap(int key, unsigned mods) {
    // `mods` replaces the held set for the tap and does not add to it; the former set comes back
    // afterwards.
    const unsigned before = mods_;
    set_mods(mods);
    input_.press(key, modifiers_of(mods));
    input_.release(key);
    set_mods(before);
}

void UiFixture::press(int key, unsigned mods) {
    queue_tap(key, mods);
    run_queued();
}

void UiFixture::key_down(int key) {
    input_.press(key, modifiers_of(mods_));
    frame();
}

void UiFixture::key_up(int key) {
    input_.release(key);
    frame();
}

void UiFixture::type_text(const std::string& utf8) {
    for (const char32_t c : decode_utf8(utf8)) {
        const CharacterKey k = key_of(c);
        if (k.key < 0) {
            input_.character(c);
        } else {
            const unsigned before = mods_;
            if (k.shift) set_mods(mods_ | Shift);
            input_.press(k.key, modifiers_of(mods_));
            input_.character(c);
            input_.release(k.key);
            set_mods(before);
        }
        // Drained after each character, so its key is up before the next one: "11" becomes two
        // presses of the same key.
        run_queued();
    }
}

void UiFixture::drop_files(std::vector<std::string> paths) {
    for (auto& p : paths) viewport_.dropped.push_back(std::move(p));
    frame();
}

ImGuiWindow* UiFixture::find_window(const char* name) const {
    ImGui::SetCurrentContext(ctx_);
    return ImGui::FindWindowByName(name);
}

bool UiFixture::window_active(const char* name) const {
    ImGuiWindow* w = find_window(name);
    // ImGui keeps a window it no longer draws, so finding one does not mean it is shown.
    return w != nullptr && w->Active;
}

std::optional<ImVec4> UiFixture::window_rect(const char* name) const {
    ImGuiWindow* w = find_window(name);
    // A window that was drawn once and is now closed still gives its last rectangle; window_active
    // tells the two apart.
    if (w == nullptr) return std::nullopt;
    return ImVec4(w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y);
}

bool UiFixture::any_popup_open() const {
    ImGui::SetCurrentContext(ctx_);
    return ImGui::GetCurrentContext()->OpenPopupStack.Size > 0;
}

ImGuiID UiFixture::hovered_id() const { return ctx_->HoveredId; }

ImGuiID UiFixture::active_id() const { return ctx_->ActiveId; }

}  // namespace rv::test
