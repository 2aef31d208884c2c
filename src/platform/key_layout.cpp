#include "src/platform/key_layout.h"

#include "src/platform/keys.h"

namespace rv {

namespace {

// The keys of the main block that carry a character, as GLFW numbers them:
// the apostrophe (39) to the grave accent (96), and the two keys beside them
// that some keyboards have (161, 162).
bool printable_key(int key) { return (key >= 39 && key <= 96) || key == 161 || key == 162; }

// The US key of a character: GLFW's codes for these keys are the characters'
// ASCII codes (letters upper-case). None for a character without a key of its own.
int us_key_of(char c) {
    if (c >= 'a' && c <= 'z') return key::letter(c);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    for (const char k : std::string_view("`-=[]\\;',./")) {
        if (k == c) return c;
    }
    return -1;
}

}  // namespace

int layout_key(int key, std::string_view layout_name) {
    if (!printable_key(key) || layout_name.size() != 1) return key;
    const int named = us_key_of(layout_name.front());
    return named >= 0 ? named : key;
}

int HeldLayoutKeys::down(int key, std::string_view layout_name) {
    const auto held = pressed_as_.find(key);
    if (held != pressed_as_.end()) return held->second;
    const int code = layout_key(key, layout_name);
    pressed_as_.emplace(key, code);
    return code;
}

int HeldLayoutKeys::up(int key, std::string_view layout_name) {
    const auto held = pressed_as_.find(key);
    if (held == pressed_as_.end()) return layout_key(key, layout_name);
    const int code = held->second;
    pressed_as_.erase(held);
    return code;
}

}  // namespace rv
