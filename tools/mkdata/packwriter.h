// Encoders for the packed-data codes the program reads: the data set's packed files and the
// test fixtures are made with them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// 0x10 LZ copy commands (greedy matching over hash chains).
std::vector<uint8_t> packlz(std::span<const uint8_t> data);
// 0x30 Huffman with runs; code 0x32 stores byte differences first and 0x34 differences of
// differences (suited to sampled sound and smooth tables).
std::vector<uint8_t> packhuff(std::span<const uint8_t> data, uint8_t code = 0x30);
// 0x46 byte pairs, through the library's packer.
std::vector<uint8_t> packpair(std::span<const uint8_t> data);
// 0x4A run and nibble commands.
std::vector<uint8_t> packrun(std::span<const uint8_t> data);

// Packs with the given code (0x10, 0x30, 0x32, 0x34, 0x46 or 0x4A) and checks the result with
// the program's own unpack. False, with a reason in error, when the data is too long for the
// three-byte size field or the check fails.
bool packdata(uint8_t code, std::span<const uint8_t> data, std::vector<uint8_t> &packed,
              std::string &error);
