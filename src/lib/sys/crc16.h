// CRC-16 of the file trailers and the memory map: the reflected polynomial 0xA001,
// started at 0xFBD5, with no final inversion.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CRC16_START = 0xFBD5;

uint16_t crc16(const void *data, size_t length);
// Continues a CRC over more bytes (start with CRC16_START).
uint16_t crc16update(uint16_t crc, const void *data, size_t length);
