#pragma once
// Verification of the Cksum block of a Map-first file. Instruments differ in the
// CRC-16 they store there; the variants known are those that real files carry,
// each over every byte from the start of the file up to the stored value (the
// block's "Cksum" name and NUL included). A value that matches none is not
// verified: it may be right under a variant we do not know.
#include <optional>

#include "core/formats/bytes.h"
#include "core/mapfirst/map.h"
#include "core/model/trace.h"

namespace rv {

enum class ChecksumVariant : std::uint8_t {
    CcittFalse,  // CRC-16/CCITT-FALSE: this program's writer, Noyes
    Xmodem,      // CRC-16/XMODEM: Anritsu
};

// The variant that gives the file's stored Cksum value, or nothing: no Cksum entry
// in the Map, a block that does not begin with "Cksum" and NUL or is cut short by
// the end of the file, or a value that matches no variant. `blocks` is the file's
// Map as locate_sor_blocks read it from `file`.
std::optional<ChecksumVariant> matching_checksum_variant(const SorBlockTable& blocks, ByteView file);

// Whether the trace shows a verified checksum: one it holds no file bytes for (made
// or last written by this program, whose writer stores a correct one), or one whose
// file's stored value a known variant gives (Trace::checksum_verified).
bool checksum_ok(const Trace& trace);

}  // namespace rv
