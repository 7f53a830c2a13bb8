// CRC-checked loading: data files may end in a 12-byte check record, "CRCF", four bytes the
// library does not read, and the CRC-16 of the bytes before the record as a little-endian
// 32-bit word. Once enabled, every whole-file load into a block verifies and strips the record
// and refuses a damaged file.
#pragma once

#include "lib/sys/memory.h"

#include <cstdint>

constexpr int32_t CRCRECORDSIZE = 12;

// When set, a file without a record is refused too (nothing in the program sets it).
extern bool crcrequired;

// Installs loadfile as the load hook.
void enablecrcload();
// The hook: the block to keep (shortened by the record), or null for a refused file (which is
// freed; fatal when reporting).
memblock *loadfile(memblock *block, const char *name, uint32_t typeflags, int32_t report);
// 1 when the block holds at least 12 bytes and its bytes at size - 12 read "CRCF".
int32_t findcrcrecord(const memblock *block);
// 1 when the block has no record or its record matches the bytes before it.
int32_t checkcrcrecord(const memblock *block);
