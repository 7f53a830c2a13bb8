/*
 * Computes the CRC one byte at a time from a 256-entry table built at compile time. crc16 is a
 * single crc16update from CRC16_START, so bytes split over several updates give the same result.
 */
#include "lib/sys/crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> makecrctable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makecrctable();

} // namespace

// A zero length returns crc unchanged.
uint16_t crc16update(uint16_t crc, const void *data, size_t length) {
    const auto *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < length; ++i)
        crc = uint16_t((crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}

uint16_t crc16(const void *data, size_t length) {
    return crc16update(CRC16_START, data, length);
}
