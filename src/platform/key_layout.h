#pragma once
// Keys as the keyboard layout labels them. The window system names a key by
// its place on a US keyboard (GLFW's key code: the key left of S is A); a
// shortcut means the key that carries the letter, wherever the layout puts it
// (a French keyboard has A where a US one has Q). Pure: the runner asks the
// window system for the layout's name of the key (glfwGetKeyName) and passes it in.
#include <map>
#include <string_view>

namespace rv {

// The key code (src/platform/keys.h) that stands for `key` under the layout
// that names it `layout_name` (UTF-8; empty when the layout gives none): for a
// key of the main block whose name is one ASCII character that has a key of
// its own on a US keyboard (a letter in either case, a digit, or one of
// ` - = [ ] \ ; ' , . /), that key; for any other name (a letter outside ASCII,
// another script's, a dead key, several characters, none) and for every key
// outside the main block (arrows, Enter, Delete, the keypad, modifiers), `key` itself.
int layout_key(int key, std::string_view layout_name);

// What each key held down was pressed as, so that its repeats and its
// release name the same key though the layout changed while it was held.
class HeldLayoutKeys {
public:
    // A press or a repeat of `key`: what it was pressed as while it is held,
    // else layout_key of it now, kept until its release.
    int down(int key, std::string_view layout_name);
    // The release of `key`: what it was pressed as, forgotten now; a key that
    // was not held gives layout_key of it now.
    int up(int key, std::string_view layout_name);

private:
    std::map<int, int> pressed_as_;
};

}  // namespace rv
