/*
 * Wraps Dear ImGui's internal context and window state in small functions, so that widget code can
 * lay out, press, focus, drag and draw items without reaching into that state itself. What they
 * read and change lives in the current context, so one must be set, and those that ask for the
 * current window belong inside a frame. For a drag field, add_input_item places the item,
 * take_keyboard makes it active, and drag_value or text_input_over then changes its value. Objects
 * made through context_object are tied to the context and go with it at shutdown.
 */
#include "src/toolkit/imgui_internals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

// Each function below reads or writes the toolkit's inner state as Dear ImGui
// 1.86 keeps it. Before building against another version, check every one of
// them against that version's imgui_internal.h and widgets, then the number.
static_assert(IMGUI_VERSION_NUM == 18600, "written against Dear ImGui 1.86: check src/toolkit/imgui_internals.cpp");

namespace rv::toolkit {

// ---------------------------------------------------------------- windows

ImGuiWindow* current_window() { return ImGui::GetCurrentWindow(); }

ImGuiWindow* find_window(const char* name) { return ImGui::FindWindowByName(name); }

// The one frame of slack gives the same answer before and after the window's Begin in a frame: at
// frame 100 a window last begun in 99 passes, one last begun in 98 does not.
bool began_recently(const ImGuiWindow* window) {
    return window != nullptr && window->LastFrameActive >= ImGui::GetFrameCount() - 1;
}

bool popup_began_recently() {
    // Windows stay in this list after they close, so the popup flag alone would also find popups
    // long gone.
    for (const ImGuiWindow* window : GImGui->Windows) {
        if ((window->Flags & ImGuiWindowFlags_Popup) != 0 && began_recently(window)) return true;
    }
    return false;
}

void bring_to_display_front(ImGuiWindow* window) { ImGui::BringWindowToDisplayFront(window); }

void bring_open_popups_to_display_front() {
    // The stack runs from the outermost popup to the innermost, so raising them in this order
    // leaves a nested popup above its parent. An opened popup has no window until it is first
    // begun.
    for (const ImGuiPopupData& popup : GImGui->OpenPopupStack) {
        if (popup.Window != nullptr) ImGui::BringWindowToDisplayFront(popup.Window);
    }
}

ImGuiStorage* storage_of(ImGuiWindow* window) { return &window->StateStorage; }

ImGuiStorage* root_window_storage() { return &ImGui::GetCurrentWindow()->RootWindow->StateStorage; }

bool skipping_items() { return ImGui::GetCurrentWindow()->SkipItems; }

ImVec2 window_padding() { return ImGui::GetCurrentWindow()->WindowPadding; }

float window_rounding() { return ImGui::GetCurrentWindow()->WindowRounding; }

// Both rectangles shrink together because widgets take their extent from one or the other. Calls
// add up within a frame; Begin works the rectangles out afresh in the next.
void narrow_content_region(float right, float bottom) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->WorkRect.Max.x -= right;
    window->ContentRegionRect.Max.x -= right;
    window->WorkRect.Max.y -= bottom;
    window->ContentRegionRect.Max.y -= bottom;
}

ImVec2 content_start() { return ImGui::GetCurrentWindow()->DC.CursorStartPos; }

ImVec2 content_max() { return ImGui::GetCurrentWindow()->DC.CursorMaxPos; }

void extend_content(ImVec2 point) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The window's content size is measured from this maximum, which grows on each axis separately
    // and never shrinks here.
    window->DC.CursorMaxPos = ImMax(window->DC.CursorMaxPos, point);
}

ImGuiID child_id() { return ImGui::GetCurrentWindow()->ChildId; }

void set_next_window_scroll(ImVec2 scroll) { ImGui::SetNextWindowScroll(scroll); }

float menu_columns_width() {
    const ImGuiMenuColumns& columns = ImGui::GetCurrentWindow()->DC.MenuColumns;
    // NextTotalWidth grows as this frame's menu items declare their columns, so a newly wider item
    // counts at once.
    return static_cast<float>(std::max(columns.TotalWidth, columns.NextTotalWidth));
}

// ---------------------------------------------------------------- items

ImGuiID last_item_id() { return ImGui::GetItemID(); }

ImGuiID hash_text(const char* text, ImGuiID seed) { return ImHashStr(text, 0, seed); }

bool add_space(ImVec2 size) {
    // Read before ItemSize, which moves the cursor on.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::ItemSize(size);
    return ImGui::ItemAdd(ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y)), 0);
}

Press pressable_item(ImGuiID id, ImVec2 size, PressOptions options) {
    const ImVec2 min = ImGui::GetCurrentWindow()->DC.CursorPos;
    const ImRect bb(min, ImVec2(min.x + size.x, min.y + size.y));
    ImGui::ItemSize(size);
    Press press;
    // False for a clipped item: its space is already taken in the layout, but the press logic is
    // skipped.
    press.added = ImGui::ItemAdd(bb, id);
    if (press.added) {
        ImGuiButtonFlags flags = ImGuiButtonFlags_None;
        if (options.on_click) flags |= ImGuiButtonFlags_PressedOnClick;
        if (options.allow_overlap) flags |= ImGuiButtonFlags_AllowItemOverlap;
        bool held = false;
        press.clicked = ImGui::ButtonBehavior(bb, id, &press.hovered, &held, flags);
    }
    return press;
}

// ---------------------------------------------------------------- focus and navigation

ImGuiID focused_id() { return ImGui::GetFocusID(); }

void focus(ImGuiID id) { ImGui::SetFocusID(id, ImGui::GetCurrentWindow()); }

// Call before the window's first item that may take default focus: recording such an item ends the
// request, and the test here then fails.
void drop_default_focus() {
    ImGuiContext& g = *GImGui;
    if (g.NavInitRequest && g.NavWindow == ImGui::GetCurrentWindow()) {
        g.NavInitRequest = false;
        g.NavInitResultId = 0;
    }
}

void hide_nav_highlight() { GImGui->NavDisableHighlight = true; }

// ---------------------------------------------------------------- keys and pointer

namespace {

constexpr int KEY_COUNT = static_cast<int>(sizeof(ImGuiIO::KeysDown) / sizeof(ImGuiIO::KeysDown[0]));

// Also turns away -1, ImGui's index for a key that is not mapped.
bool known_key(int key) { return key >= 0 && key < KEY_COUNT; }

}  // namespace

// The duration is 0 only in the frame the key goes down, so key repeats do not count.
bool key_pressed_now(const ImGuiIO& io, int key) {
    return known_key(key) && io.KeysDown[key] && io.KeysDownDuration[key] == 0.0f;
}

void consume_key_press(int key) {
    // IsKeyPressed tests for a duration of exactly 0.
    ImGuiIO& io = ImGui::GetIO();
    // The smallest normal positive float is no longer 0 yet adds nothing noticeable to the hold
    // time, so the key still counts as held.
    if (known_key(key) && io.KeysDownDuration[key] == 0.0f) io.KeysDownDuration[key] = FLT_MIN;
}

// Shows from the next NewFrame, and only if the key is still down then; a released key just stays
// up.
void press_again(ImGuiIO& io, int key) {
    // NewFrame counts a key as newly pressed when its duration was negative (up).
    if (known_key(key)) io.KeysDownDuration[key] = -1.0f;
}

bool character_queued(const ImGuiIO& io, ImWchar c) {
    return std::find(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end(), c) !=
           io.InputQueueCharacters.end();
}

// A squared distance, the greatest since the button went down: compare a 6-pixel threshold as 36.
float pointer_travel_sqr(int button) { return ImGui::GetIO().MouseDragMaxDistanceSqr[button]; }

int last_click_count(int button) { return ImGui::GetIO().MouseClickedLastCount[button]; }

// ---------------------------------------------------------------- text fields

bool just_activated(ImGuiID id) {
    const ImGuiContext& g = *GImGui;
    // An ActiveId of 0 means that no item is active, so an id of 0 must not match it.
    return id != 0 && g.ActiveId == id && g.ActiveIdIsJustActivated;
}

ImGuiID active_id() { return GImGui->ActiveId; }

void select_all_text(ImGuiID id) {
    if (ImGuiInputTextState* state = ImGui::GetInputTextState(id)) state->SelectAll();
}

std::optional<double> seconds_to_caret_change() {
    const ImGuiContext& g = *GImGui;
    // The text state outlives its field, so its ID must also be that of the active item.
    if (!g.IO.ConfigInputTextCursorBlink || g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return std::nullopt;
    const double t = g.InputTextState.CursorAnim;
    // After an edit or caret move the time starts below 0 and the caret stays lit until 0.8: at
    // -0.3 the change is 1.1 seconds away.
    if (t < 0) return -t + 0.8;
    const double phase = std::fmod(t, 1.2);
    // The caret is lit for 0.8 seconds of each 1.2: a time of 1.5 gives phase 0.3 and 0.5 seconds
    // to go, 2.2 gives phase 1.0 and 0.2 until it lights again.
    return phase <= 0.8 ? 0.8 - phase : 1.2 - phase;
}

// ---------------------------------------------------------------- drag field parts

bool add_input_item(ImGuiID id, ImVec2 min, ImVec2 max, float baseline_y) {
    const ImRect bb(min, max);
    ImGui::ItemSize(bb, baseline_y);
    return ImGui::ItemAdd(bb, id, &bb, ImGuiItemFlags_Inputable);
}

void scroll_into_view(ImGuiWindow* window, ImVec2 min, ImVec2 max) {
    ImGui::ScrollToBringRectIntoView(window, ImRect(min, max));
}

bool hoverable(ImGuiID id, ImVec2 min, ImVec2 max) { return ImGui::ItemHoverable(ImRect(min, max), id); }

void take_keyboard(ImGuiID id, ImGuiWindow* window) {
    ImGui::SetActiveID(id, window);
    ImGui::SetFocusID(id, window);
    ImGui::FocusWindow(window);
    // Keeps left and right from moving the focus away while the item is active. It must follow
    // SetActiveID, which clears such claims.
    GImGui->ActiveIdUsingNavDirMask = (1 << ImGuiDir_Left) | (1 << ImGuiDir_Right);
}

// Holds until the next NewFrame clears it, so it must come before the item asks activation_asked
// or typing_asked in the same frame.
void ask_typing(ImGuiID id) {
    ImGuiContext& g = *GImGui;
    g.NavActivateId = g.NavActivateInputId = id;
    g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
}

bool activation_asked(ImGuiID id) { return GImGui->NavActivateId == id || GImGui->NavActivateInputId == id; }

bool typing_asked(ImGuiID id) { return GImGui->NavActivateInputId == id; }

bool last_item_tabbed_into() {
    return (GImGui->LastItemData.StatusFlags & ImGuiItemStatusFlags_FocusedByTabbing) != 0;
}

bool typing_in(ImGuiID id) { return ImGui::TempInputIsActive(id); }

// May still name a field that has just ended, until the next NewFrame; typing_in also requires the
// item to be active.
ImGuiID typing_item() { return GImGui->TempInputId; }

bool text_input_over(ImGuiID id, ImVec2 min, ImVec2 max, const char* label, char* buf, int buf_size) {
    // NoMarkEdited leaves it to the caller to report the edit with mark_edited. The casts are
    // there because the two flags come from different enums.
    const auto flags = static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_AutoSelectAll) |
                       static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_NoMarkEdited);
    return ImGui::TempInputText(ImRect(min, max), id, label, buf, buf_size, flags);
}

// Does nothing unless `id` is the active item. `value`, `min` and `max` must point to data of
// `type`.
bool drag_value(ImGuiID id, ImGuiDataType type, void* value, float speed, const void* min, const void* max,
                const char* format) {
    return ImGui::DragBehavior(id, type, value, speed, min, max, format, ImGuiSliderFlags_None);
}

void draw_item_frame(ImGuiID id, ImVec2 min, ImVec2 max, ImU32 fill, float rounding) {
    ImGui::RenderNavHighlight(ImRect(min, max), id);
    ImGui::RenderFrame(min, max, fill, true, rounding);
}

void draw_text_centred(ImVec2 min, ImVec2 max, std::string_view text) {
    // Text too wide for the box starts at its left edge and is clipped; anything from "##" on is
    // not drawn.
    ImGui::RenderTextClipped(min, max, text.data(), text.data() + text.size(), nullptr, ImVec2(0.5f, 0.5f));
}

void mark_edited(ImGuiID id) { ImGui::MarkItemEdited(id); }

// ---------------------------------------------------------------- state of the context's own

namespace detail {

namespace {

// One object of the context's own, held by a hook the context calls when it shuts down.
struct HeldObject {
    // Compared by address alone, so each kind of object needs a tag with an address of its own.
    const void* tag;
    void* object;
    ObjectDestroyer destroy;
};

void destroy_held(ImGuiContext*, ImGuiContextHook* hook) {
    auto* held = static_cast<HeldObject*>(hook->UserData);
    if (held == nullptr) return;
    // Cleared first, so that a repeated call finds nothing to destroy and context_object passes
    // this hook over.
    hook->UserData = nullptr;
    held->destroy(held->object);
    delete held;
}

}  // namespace

// Returns the context's one object for `tag`, calling `make` on the first request only. `make`
// must not ask for the same tag, since the hook that would be found is added after it returns.
void* context_object(const void* tag, ObjectMaker make, ObjectDestroyer destroy) {
    ImGuiContext& g = *GImGui;
    for (const ImGuiContextHook& hook : g.Hooks) {
        // The callback marks the hooks added here; only their UserData may be read as a
        // HeldObject.
        if (hook.Type != ImGuiContextHookType_Shutdown || hook.Callback != destroy_held) continue;
        const auto* held = static_cast<const HeldObject*>(hook.UserData);
        if (held != nullptr && held->tag == tag) return held->object;
    }
    auto* held = new HeldObject{tag, make(), destroy};
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = destroy_held;
    hook.UserData = held;
    // AddContextHook copies the hook, so the local one may go out of scope.
    ImGui::AddContextHook(&g, &hook);
    return held->object;
}

}  // namespace detail

}  // namespace rv::toolkit
