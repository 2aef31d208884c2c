#pragma once
// What a trace file may hold for the program to open it again. The readers and
// opening refuse anything beyond; the writer and the edits stay within, so that
// nothing the program saves becomes unreadable.
#include <cstdint>

namespace rv {

// The largest number of samples either reader accepts.
inline constexpr std::uint64_t MAX_DATA_POINTS = 4'000'000;

// The largest file opened (64 MiB), stated to the user as 67.108864 MB.
inline constexpr std::uint64_t MAX_TRACE_FILE_BYTES = 67'108'864;

// The most key events a file can list: its event count has 16 bits.
inline constexpr std::uint64_t MAX_KEY_EVENTS = 65'535;

}  // namespace rv
