#include "core/checksum/crc16.h"

#include <array>

namespace rv {

namespace {

// tables[k][b]: the register change from byte b followed by k zero bytes, so that
// eight bytes are folded in per step (a whole 4-million-point file is 8 MB).
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables make_tables() {
    Tables t{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned crc = b << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        t[0][b] = static_cast<std::uint16_t>(crc & 0xFFFF);
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned prev = t[k - 1][b];
            t[k][b] = static_cast<std::uint16_t>(((prev << 8) ^ t[0][prev >> 8]) & 0xFFFF);
        }
    }
    return t;
}

constexpr Tables TABLES = make_tables();

// Polynomial 0x1021, most significant bit first, from the initial value `crc`.
std::uint16_t crc16_1021(std::span<const std::uint8_t> bytes, unsigned crc) {
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= 8) {
        crc = TABLES[7][p[0] ^ (crc >> 8)] ^ TABLES[6][p[1] ^ (crc & 0xFF)] ^ TABLES[5][p[2]] ^
              TABLES[4][p[3]] ^ TABLES[3][p[4]] ^ TABLES[2][p[5]] ^ TABLES[1][p[6]] ^ TABLES[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n > 0) {
        crc = ((crc << 8) ^ TABLES[0][(crc >> 8) ^ *p]) & 0xFFFF;
        ++p;
        --n;
    }
    return static_cast<std::uint16_t>(crc);
}

}  // namespace

std::uint16_t crc16_ccitt_false(std::span<const std::uint8_t> bytes) { return crc16_1021(bytes, 0xFFFF); }

std::uint16_t crc16_xmodem(std::span<const std::uint8_t> bytes) { return crc16_1021(bytes, 0); }

}  // namespace rv
