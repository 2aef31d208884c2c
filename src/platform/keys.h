#pragma once
// Key codes as the runner puts them into ImGuiIO::KeysDown[] (GLFW's key codes;
// a key of the main block by what the keyboard layout puts on it,
// src/platform/key_layout.h), so shortcut code can test keys without including GLFW:
//     if (ImGui::IsKeyPressed(rv::key::O, false) && ImGui::GetIO().KeyCtrl) ...
// Letters and digits are their upper-case ASCII codes: key::letter('S').
// The headless test fixture uses the same codes and the same ImGuiIO::KeyMap.
namespace rv::key {

inline constexpr int Space = 32;
inline constexpr int Minus = 45;
inline constexpr int Equal = 61;
constexpr int letter(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
constexpr int digit(int d) { return '0' + d; }

inline constexpr int Escape = 256;
inline constexpr int Enter = 257;
inline constexpr int Tab = 258;
inline constexpr int Backspace = 259;
inline constexpr int Insert = 260;
inline constexpr int Delete = 261;
inline constexpr int Right = 262;
inline constexpr int Left = 263;
inline constexpr int Down = 264;
inline constexpr int Up = 265;
inline constexpr int PageUp = 266;
inline constexpr int PageDown = 267;
inline constexpr int Home = 268;
inline constexpr int End = 269;
constexpr int F(int n) { return 289 + n; }  // F(1) .. F(12)
inline constexpr int KeypadSubtract = 333;
inline constexpr int KeypadAdd = 334;
inline constexpr int KeypadEnter = 335;
inline constexpr int LeftShift = 340;
inline constexpr int LeftControl = 341;
inline constexpr int LeftAlt = 342;
inline constexpr int LeftSuper = 343;
inline constexpr int RightShift = 344;
inline constexpr int RightControl = 345;
inline constexpr int RightAlt = 346;
inline constexpr int RightSuper = 347;

}  // namespace rv::key
