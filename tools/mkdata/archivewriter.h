// Writers of whole data files: archives, check records, and the checks every file passes
// before it is written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a block of bytes is, so that the writers can check it against the reader's rules: a
// block whose second byte is 0xFB or 0x32 is taken for packed data on load, so raw data may
// never look like that.
enum class DataKind {
    raw,     // plain bytes; refused when its second byte is 0xFB or 0x32
    packed,  // packed data; must unpack with the program's own unpack
    archive, // an archive image; must be one the program's archive reader accepts
};

// Empty when the bytes may be written as that kind, else the reason they may not.
std::string checkdata(std::span<const uint8_t> data, DataKind kind);

struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> data;
    DataKind kind = DataKind::raw;
};

enum class ArchiveForm {
    bigf, // "BIGF": 32-bit offsets and sizes
    unit, // unit file: 24-bit offsets and sizes, at most 65,535 entries and a 65,539-byte head
};

// Builds an archive image with the entries in the order given. False, with the reason in
// error, for an empty or over-long name (the longest is 255 bytes), a repeated name (letters
// compared without regard to case), an entry that fails checkdata, or a size the form cannot
// hold. The built image is read back with the program's archive reader before it is returned.
bool buildarchive(ArchiveForm form, const std::vector<ArchiveEntry> &entries,
                  std::vector<uint8_t> &image, std::string &error);

// Appends the 12-byte check record: "CRCF", the data's length (little-endian 32 bits) and the
// CRC-16 of the data before the record as a little-endian 32-bit word.
void appendcrcrecord(std::vector<uint8_t> &data);

// Writes bytes to a host path after checkdata; false with the reason in error.
bool writedatafile(const std::string &path, std::span<const uint8_t> data, DataKind kind,
                   std::string &error);
