/*
 * Compares the table-driven CRC with fixed results and with a slow bitwise version over generated
 * data. It also checks that a CRC carried from one piece to the next equals that of the whole.
 */
#include "lib/sys/crc16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A bit-at-a-time CRC written apart from the table code, to check the table against.
static uint16_t bitwisecrc(const std::vector<uint8_t> &bytes) {
    // Must equal the library's starting value; with no input it is the result, as the empty vector
    // below shows.
    uint16_t crc = 0xFBD5;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

TEST(Crc16, KnownVectors) {
    struct Case {
        const char *text;
        uint16_t crc;
    } cases[] = {
        {"", 0xFBD5},
        {"abc", 0x5F6A},
    };
    for (const Case &c : cases)
        EXPECT_EQ(crc16(c.text, std::strlen(c.text)), c.crc) << '"' << c.text << '"';
}

TEST(Crc16, TableMatchesBitwiseOnRandomRuns) {
    uint32_t seed = 12345;
    for (int run = 0; run < 50; ++run) {
        // Run 0 is empty, run 27 has 999 bytes and run 28 wraps round to 36.
        std::vector<uint8_t> bytes(run * 37 % 1000);
        for (uint8_t &b : bytes) {
            // A fixed seed gives the same bytes on each execution, so a failing run number can be
            // repeated.
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 16);
        }
        EXPECT_EQ(crc16(bytes.data(), bytes.size()), bitwisecrc(bytes)) << "run " << run;
    }
}

TEST(Crc16, UpdateInPiecesEqualsWhole) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    uint16_t crc = CRC16_START;
    crc = crc16update(crc, text.data(), 10);
    crc = crc16update(crc, text.data() + 10, text.size() - 10);
    EXPECT_EQ(crc, crc16(text.data(), text.size()));
}
