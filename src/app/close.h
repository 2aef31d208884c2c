#pragma once
// What waits behind the unsaved-changes prompt, and its answers.
#include <cstddef>
#include <cstdint>

namespace rv {

enum class CloseKind : std::uint8_t {
    CloseTrace = 0,  // close one trace
    CloseAll = 1,    // close every trace
    Exit = 2,        // close the window and end the program
};

// The unsaved-changes prompt while it is open: the close to carry out and, for
// CloseTrace, the trace it concerns (no meaning for the other kinds).
struct ClosePrompt {
    CloseKind kind = CloseKind::CloseTrace;
    std::size_t trace = 0;

    friend bool operator==(const ClosePrompt&, const ClosePrompt&) = default;
};

enum class UnsavedChoice : std::uint8_t {
    Cancel = 0,   // keep everything open
    Discard = 1,  // close without saving
    Save = 2,     // save first, then close
};

}  // namespace rv
