// Packed data: recognising a packed block by its head, its unpacked size, and the decoders.
//
// Head (big-endian): pack code, marker 0xFB (0x32 is accepted too), the unpacked size in three
// bytes; for codes 0x10..0x46 with bit 0 set a further three-byte field comes first and is
// skipped. Codes (bit 0 ignored): 0x10 LZ copy commands, 0x30 Huffman with runs, 0x32 and 0x34
// the same followed by one or two running sums, 0x46 byte pairs, 0x4A run and nibble commands.
//
// Packed data comes from files: every decoder takes the input's length and the destination's
// capacity, checks every count against both and returns 0 for data it cannot decode (an
// unknown code, a truncated stream, a copy from before the start of the output, a Huffman
// table with codes longer than 16 bits, a cyclic pair table, output beyond the size field or
// the destination, or a stream that ends before the size field is reached).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t PACKMARKER = 0xFB;       // the marker all packed data carries
constexpr uint8_t PACKMARKERALT = 0x32;    // the other marker a packed head may carry
constexpr uint32_t PACKMAXSIZE = 0xFFFFFF; // the three-byte size field's limit

// The unpacked size of packed data, 0 when the data is not packed (or too short to hold a head).
// With marker 0xFB and a first byte in 16..127 that is none of the six codes: fatal.
uint32_t unpacksize(const void *data, size_t datasize);
// 1 for that case (marker 0xFB, a first byte in 16..127 that is no code): data that claims to be
// packed but cannot be. Callers that must stay quiet ask this before unpacksize.
int32_t unknownpackcode(const void *data, size_t datasize);

// Unpacks into destination (destsize bytes) and returns the unpacked size. 0 when the data is
// not packed, the code is unknown, the destination is too small or the data is corrupt; with
// report set the unknown code and the corrupt data are fatal.
uint32_t unpack(const void *data, size_t datasize, void *destination, size_t destsize, int report);
inline uint32_t unpackr(const void *data, size_t datasize, void *destination, size_t destsize) {
    return unpack(data, datasize, destination, destsize, 1);
}
inline uint32_t unpackq(const void *data, size_t datasize, void *destination, size_t destsize) {
    return unpack(data, datasize, destination, destsize, 0);
}

// The decoders: the unpacked size, or 0 on corrupt data. With decode 0, unpacklz and unpackhuff
// return the size from the head and touch nothing.
uint32_t unpacklz(const void *data, size_t datasize, void *destination, size_t destsize,
                  int decode);
uint32_t unpackhuff(const void *data, size_t datasize, void *destination, size_t destsize,
                    int decode);
uint32_t unpackpair(const void *data, size_t datasize, void *destination, size_t destsize);
uint32_t unpackrun(const void *data, size_t datasize, void *destination, size_t destsize);
