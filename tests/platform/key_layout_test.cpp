#include <string_view>

#include <gtest/gtest.h>

#include "src/platform/key_layout.h"
#include "src/platform/keys.h"

namespace rv {
namespace {

// GLFW's codes of the punctuation keys, by the US character on them.
constexpr int Apostrophe = '\'';
constexpr int Comma = ',';
constexpr int Period = '.';
constexpr int Slash = '/';
constexpr int Semicolon = ';';
constexpr int RightBracket = ']';
constexpr int KeypadZero = 320;

// Each key is named by its place on a US keyboard and by what the layout
// prints on it unshifted, as the window systems report them.
TEST(LayoutKey, AKeyIsTheCharacterItsLayoutPutsOnIt) {
    struct Case {
        const char* layout;
        int key;  // the key's place, as on a US keyboard
        std::string_view name;
        int want;
    };
    const Case cases[] = {
        {"us", key::letter('Z'), "z", key::letter('Z')},
        {"us", key::letter('Q'), "q", key::letter('Q')},
        {"us", key::digit(0), "0", key::digit(0)},
        {"us", key::Equal, "=", key::Equal},
        {"us", key::Minus, "-", key::Minus},
        // French: A and Q, Z and W change places, M is where a US keyboard has
        // ";" and its M key gives ","; the digits are shifted, so the keys keep
        // their places (Ctrl with the key of 0 is still Ctrl+0).
        {"fr", key::letter('W'), "z", key::letter('Z')},
        {"fr", key::letter('Q'), "a", key::letter('A')},
        {"fr", key::letter('A'), "q", key::letter('Q')},
        {"fr", key::letter('Z'), "w", key::letter('W')},
        {"fr", Semicolon, "m", key::letter('M')},
        {"fr", key::letter('M'), ",", Comma},
        {"fr", key::digit(0), "\xc3\xa0", key::digit(0)},  // "à"
        {"fr", key::digit(1), "&", key::digit(1)},
        {"fr", key::digit(6), "-", key::Minus},
        {"fr", key::Minus, ")", key::Minus},
        // German: Z and Y change places; umlauts and ß keep their keys' places.
        {"de", key::letter('Y'), "z", key::letter('Z')},
        {"de", key::letter('Z'), "y", key::letter('Y')},
        {"de", key::letter('Q'), "q", key::letter('Q')},
        {"de", Semicolon, "\xc3\xb6", Semicolon},  // "ö"
        {"de", key::Minus, "\xc3\x9f", key::Minus},  // "ß"
        {"de", Slash, "-", key::Minus},
        {"de", RightBracket, "+", RightBracket},
        // Russian: no Latin letter, so every key keeps its place; "." has a key.
        {"ru", key::letter('Z'), "\xd1\x8f", key::letter('Z')},  // "я"
        {"ru", key::letter('Q'), "\xd0\xb9", key::letter('Q')},  // "й"
        {"ru", key::letter('A'), "\xd1\x84", key::letter('A')},  // "ф"
        {"ru", Apostrophe, "\xd1\x8d", Apostrophe},  // "э"
        {"ru", Slash, ".", Period},
        // Dvorak: the US Q key gives an apostrophe, so it is no Q at all.
        {"dvorak", key::letter('Q'), "'", Apostrophe},
        {"dvorak", key::letter('X'), "q", key::letter('Q')},
        {"dvorak", Slash, "z", key::letter('Z')},
        {"dvorak", key::letter('Z'), ";", Semicolon},
        // A name in capitals, a name of two characters, no name.
        {"any", key::letter('Q'), "A", key::letter('A')},
        {"any", key::letter('Q'), "ae", key::letter('Q')},
        {"any", key::letter('Q'), "", key::letter('Q')},
        // Keys outside the main block keep their places whatever they are named.
        {"any", key::Enter, "a", key::Enter},
        {"any", key::Delete, "z", key::Delete},
        {"any", key::Down, "q", key::Down},
        {"any", key::KeypadAdd, "+", key::KeypadAdd},
        {"any", KeypadZero, "0", KeypadZero},
        {"any", key::Space, "a", key::Space},
        {"any", key::LeftControl, "", key::LeftControl},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout_key(c.key, c.name), c.want) << c.layout << ": key " << c.key << " named " << c.name;
    }
}

TEST(HeldLayoutKeys, AHeldKeyStaysWhatItWasPressedAsWhenTheLayoutChanges) {
    HeldLayoutKeys keys;
    // Pressed under a French layout: the US Q key is A.
    EXPECT_EQ(keys.down(key::letter('Q'), "a"), key::letter('A'));
    // The layout becomes US while it is held: its repeats and its release are still A.
    EXPECT_EQ(keys.down(key::letter('Q'), "q"), key::letter('A'));
    EXPECT_EQ(keys.up(key::letter('Q'), "q"), key::letter('A'));
    // Pressed again, it is what the layout says now.
    EXPECT_EQ(keys.down(key::letter('Q'), "q"), key::letter('Q'));
    EXPECT_EQ(keys.up(key::letter('Q'), "a"), key::letter('Q'));
    // A release of a key that was not held, and a repeat of one whose press
    // came before the window had the focus, are what the layout says now.
    EXPECT_EQ(keys.up(key::letter('W'), "z"), key::letter('Z'));
    EXPECT_EQ(keys.down(key::letter('Y'), "z"), key::letter('Z'));
    EXPECT_EQ(keys.up(key::letter('Y'), "y"), key::letter('Z'));
}

}  // namespace
}  // namespace rv
