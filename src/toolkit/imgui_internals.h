#pragma once
// Everything the program needs from Dear ImGui beyond its public API: the
// toolkit's inner state (active, focused and typed-into items, windows in
// display order, layout extents, key durations) and the pieces its own
// widgets are built from. Only the source of this header includes
// imgui_internal.h, and it refuses to build against any other toolkit version
// than the one these functions were written for: an upgrade checks them here.
// All of them act on the current context; the window ones on its current
// window (between Begin and End).
#include <optional>
#include <string_view>

#include <imgui.h>

struct ImGuiWindow;  // a window of the toolkit, only passed back to it here

namespace rv::toolkit {

// ---- windows

// The window being laid out.
ImGuiWindow* current_window();
// The window of that name, null when it never began.
ImGuiWindow* find_window(const char* name);
// True when `window` began in this frame or the previous one; false for null.
bool began_recently(const ImGuiWindow* window);
// True when some pop-up window (menu, combo list) began in this frame or the previous one.
bool popup_began_recently();
// Puts `window` above every other window in the display order.
void bring_to_display_front(ImGuiWindow* window);
// Puts the window of every open pop-up above the others, in the order they opened.
void bring_open_popups_to_display_front();
// The storage of `window`; of the current window's root (the dialog a child area lies in).
ImGuiStorage* storage_of(ImGuiWindow* window);
ImGuiStorage* root_window_storage();
// True when the current window lays out nothing in this frame (collapsed or hidden).
bool skipping_items();
// The padding and the corner radius the current window took when it began.
ImVec2 window_padding();
float window_rounding();
// Moves the right and the bottom end of the region the current window's
// contents see in by `right` and `bottom`.
void narrow_content_region(float right, float bottom);
// Where the current window's contents start, and the furthest point they reached so far.
ImVec2 content_start();
ImVec2 content_max();
// The contents count as reaching at least `point` (the window fits them so).
void extend_content(ImVec2 point);
// The id under which the current child window is known in its parent.
ImGuiID child_id();
// The scroll offset the next window begins with (-1 on an axis leaves it as it is).
void set_next_window_scroll(ImVec2 scroll);
// The width the items of the current menu window need for their columns.
float menu_columns_width();

// ---- items

// The id of the item laid out last (0 for one without).
ImGuiID last_item_id();
// The id of `text` seeded with `seed`, as the toolkit hashes labels.
ImGuiID hash_text(const char* text, ImGuiID seed = 0);

// Lays out `size` at the cursor as an item without an id; false when it lies
// outside the visible region (nothing to draw).
bool add_space(ImVec2 size);

// A pressable item laid out at the cursor and what the pointer did to it.
struct Press {
    bool added = false;    // false: outside the visible region, nothing to draw
    bool clicked = false;  // pressed (and released, unless on_click) in this frame
    bool hovered = false;
};
struct PressOptions {
    bool on_click = false;       // counts as pressed when the button goes down
    bool allow_overlap = false;  // items laid out later over it may take the pointer
};
// Lays out an item `id` of `size` at the cursor that the left button presses;
// nothing pressed or hovered when it lies outside the visible region.
Press pressable_item(ImGuiID id, ImVec2 size, PressOptions options = {});

// ---- focus and navigation

// The item holding the keyboard focus, 0 for none; gives it to `id` of the current window.
ImGuiID focused_id();
void focus(ImGuiID id);
// Keeps the keyboard navigation from focusing the current window's first item
// when it just took the focus.
void drop_default_focus();
// Hides the frame around the focused item until the keyboard moves it again.
void hide_nav_highlight();

// ---- keys and pointer (io: the context's own or one a test fills)

// True when `key` went down in this frame (held for no time yet).
bool key_pressed_now(const ImGuiIO& io, int key);
// Takes a press of `key` in this frame out of it: no control drawn after sees it.
void consume_key_press(int key);
// `key`, held down, goes down again at the next frame (a repeat).
void press_again(ImGuiIO& io, int key);
// True when the character `c` was typed for this frame.
bool character_queued(const ImGuiIO& io, ImWchar c);
// The square of the furthest the pointer moved from where `button` last went down.
float pointer_travel_sqr(int button);
// How many clicks in a row the last press of `button` made (2 for a double click).
int last_click_count(int button);

// ---- text fields

// True when the item `id` became the active one in this frame.
bool just_activated(ImGuiID id);
// The item active in this frame (pressed, dragged or typed into), 0 for none.
ImGuiID active_id();
// Selects the whole text of the text field `id` while it is being typed into.
void select_all_text(ImGuiID id);
// Seconds until the caret of the text field being typed into next shows or
// hides, as the toolkit blinks it (on while its timer is at most 0, then for
// 0.8 s of every 1.2 s); none while no caret blinks.
std::optional<double> seconds_to_caret_change();

// ---- the parts of a drag field with a text input of its own

// Lays out the field `id` over min..max (its text on `baseline_y`) as an item
// Tab and the keyboard may turn into a text input; false when it lies outside
// the visible region.
bool add_input_item(ImGuiID id, ImVec2 min, ImVec2 max, float baseline_y);
// Scrolls `window` so that min..max is in view, also when it is only partly.
void scroll_into_view(ImGuiWindow* window, ImVec2 min, ImVec2 max);
// True when the pointer is over `id` at min..max and nothing else holds it.
bool hoverable(ImGuiID id, ImVec2 min, ImVec2 max);
// `id` becomes the active and focused item of `window`, which takes the focus;
// the arrow keys go to the field, not to the navigation.
void take_keyboard(ImGuiID id, ImGuiWindow* window);
// Asks that `id` turn into a text input: activation_asked and typing_asked
// then hold for it.
void ask_typing(ImGuiID id);
// True when the keyboard navigation asked to activate `id`; to turn it into a text input.
bool activation_asked(ImGuiID id);
bool typing_asked(ImGuiID id);
// True when Tab moved the focus onto the item laid out last.
bool last_item_tabbed_into();
// True while `id` is a text input standing in for the field; the id of the
// item that has such an input, 0 for none.
bool typing_in(ImGuiID id);
ImGuiID typing_item();
// The text input over min..max standing in for `id`, editing `buf`: the whole
// text is selected when typing starts, and typing marks nothing edited. True
// when the text changed.
bool text_input_over(ImGuiID id, ImVec2 min, ImVec2 max, const char* label, char* buf, int buf_size);
// The item as dragging changes it: `value` of `type` by `speed` per point,
// held to *min .. *max and rounded to `format`. True when it changed.
bool drag_value(ImGuiID id, ImGuiDataType type, void* value, float speed, const void* min, const void* max,
                const char* format);
// The focus frame of `id` and its fill with the style's frame border.
void draw_item_frame(ImGuiID id, ImVec2 min, ImVec2 max, ImU32 fill, float rounding);
// `text` centred in min..max, clipped to it, in the current font and text colour.
void draw_text_centred(ImVec2 min, ImVec2 max, std::string_view text);
// Marks `id` edited in this frame (ImGui::IsItemEdited, IsItemDeactivatedAfterEdit).
void mark_edited(ImGuiID id);

// ---- state of the context's own

// The object of type T that belongs to the current context: value-initialised
// on first use, destroyed with the context.
template <class T>
T& context_object();

namespace detail {
using ObjectMaker = void* (*)();
using ObjectDestroyer = void (*)(void*);
void* context_object(const void* tag, ObjectMaker make, ObjectDestroyer destroy);
template <class T>
inline constexpr char object_tag = 0;  // one address for each T
}  // namespace detail

template <class T>
T& context_object() {
    return *static_cast<T*>(detail::context_object(
        &detail::object_tag<T>, []() -> void* { return new T(); },
        [](void* object) { delete static_cast<T*>(object); }));
}

}  // namespace rv::toolkit
