/*
 * Checks data against the program's own readers, then lays it out as an archive in memory or
 * writes it to a file. The same check guards each archive entry and each written file, so a block
 * is judged by the kind its caller declares. An archive is sized and checked in full before its
 * first byte is written, then looked up entry by entry.
 */
#include "mkdata/archivewriter.h"

#include "lib/sys/archive.h"
#include "lib/sys/bytes.h"
#include "lib/sys/crc16.h"
#include "lib/sys/unpack.h"

#include <algorithm>
#include <cstdio>

namespace {

bool lookspacked(std::span<const uint8_t> data) {
    return data.size() >= 2 && (data[1] == PACKMARKER || data[1] == PACKMARKERALT);
}

// Folds only A to Z, so the result does not depend on the locale.
std::string lowered(const std::string &name) {
    std::string s = name;
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

} // namespace

std::string checkdata(std::span<const uint8_t> data, DataKind kind) {
    switch (kind) {
    case DataKind::raw:
        if (lookspacked(data))
            return "raw data whose second byte is 0xFB or 0x32 would be taken for packed data";
        return {};
    case DataKind::packed: {
        if (!lookspacked(data)) return "packed data without a packed head";
        const uint32_t size = unpacksize(data.data(), data.size());
        // The extra byte keeps the buffer from being empty when the head declares a size of 0.
        std::vector<uint8_t> check(size_t(size) + 1);
        if (unpackq(data.data(), data.size(), check.data(), check.size()) != size)
            return "packed data that does not unpack";
        return {};
    }
    case DataKind::archive:
        if (!typeofbigfile(data.data(), data.size(), 0))
            return "archive data without an archive head";
        return {};
    }
    return "unknown kind";
}

bool buildarchive(ArchiveForm form, const std::vector<ArchiveEntry> &entries,
                  std::vector<uint8_t> &image, std::string &error) {
    // Cleared first, so a failure at any later point leaves the image empty.
    image.clear();
    const bool unit = form == ArchiveForm::unit;
    const size_t field = unit ? 3 : 4;
    const uint64_t limit = unit ? 0xFFFFFFu : 0xFFFFFFFFu;
    size_t header = unit ? 6 : 16;
    std::vector<std::string> seen;
    for (const ArchiveEntry &e : entries) {
        if (e.name.empty() || e.name.size() > 255 || e.name.find('\0') != std::string::npos) {
            error = "bad entry name '" + e.name + "'";
            return false;
        }
        const std::string low = lowered(e.name);
        for (const std::string &s : seen)
            if (s == low) {
                error = "entry '" + e.name + "' appears twice";
                return false;
            }
        seen.push_back(low);
        const std::string why = checkdata(e.data, e.kind);
        if (!why.empty()) {
            error = "entry '" + e.name + "': " + why;
            return false;
        }
        // An entry takes its offset, size, name and a closing zero. A unit file with the one entry
        // "a.b" has a head of 6 + 6 + 3 + 1 = 16 bytes.
        header += 2 * field + e.name.size() + 1;
    }
    // The unit head stores its length less the first 4 bytes in 16 bits, hence the 4 taken off
    // here and below.
    if (unit && (entries.size() > 0xFFFF || header - 4 > 0xFFFF)) {
        error = "too many entries for a unit file";
        return false;
    }
    if (!unit && entries.size() > 0xFFFFFFFFu) {
        error = "too many entries";
        return false;
    }
    // Summed in 64 bits so that it cannot wrap before the test; passing it makes the narrowing
    // casts below lossless.
    uint64_t total = header;
    for (const ArchiveEntry &e : entries)
        total += e.data.size();
    if (total > limit) {
        error = "archive too large for its form";
        return false;
    }

    ByteWriter w(image);
    if (unit) {
        w.u8(0xC0);
        w.u8(0xFB);
        w.u16be(uint16_t(header - 4));
        w.u16be(uint16_t(entries.size()));
    } else {
        w.bytes("BIGF", 4);
        w.u32be(uint32_t(total));
        w.u32be(uint32_t(entries.size()));
        w.u32be(uint32_t(header));
    }
    // Offsets count from the start of the image. After a 16-byte head, entries of 10 and 5 bytes
    // lie at 16 and 26; an empty entry shares its offset with the next.
    uint64_t offset = header;
    for (const ArchiveEntry &e : entries) {
        if (unit) {
            w.u24be(uint32_t(offset));
            w.u24be(uint32_t(e.data.size()));
        } else {
            w.u32be(uint32_t(offset));
            w.u32be(uint32_t(e.data.size()));
        }
        w.bytes(e.name.data(), e.name.size());
        w.u8(0);
        offset += e.data.size();
    }
    for (const ArchiveEntry &e : entries)
        w.bytes(e.data.data(), e.data.size());

    // Read it back as the program will.
    for (const ArchiveEntry &e : entries) {
        const uint8_t *p = bigentryptrq(image.data(), image.size(), e.name.c_str());
        // The size is read after the lookup that sets it, and must match before the bytes are
        // compared.
        if (!p || lastbigentrysize != e.data.size() ||
            !std::equal(e.data.begin(), e.data.end(), p)) {
            error = "entry '" + e.name + "' does not read back";
            image.clear();
            return false;
        }
    }
    return true;
}

void appendcrcrecord(std::vector<uint8_t> &data) {
    // The sum and length are taken before anything is appended, so the record does not cover
    // itself: 100 bytes become 112 and the length says 100. Bytes added or changed later are not
    // covered.
    const uint16_t crc = crc16(data.data(), data.size());
    const uint32_t length = uint32_t(data.size());
    ByteWriter w(data);
    w.bytes("CRCF", 4);
    w.u32le(length);
    w.u32le(crc);
}

bool writedatafile(const std::string &path, std::span<const uint8_t> data, DataKind kind,
                   std::string &error) {
    // Checked before opening, because "wb" empties an existing file; refused data leaves the old
    // one untouched.
    const std::string why = checkdata(data, kind);
    if (!why.empty()) {
        error = path + ": " + why;
        return false;
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot create";
        return false;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The close comes first in the test so that it runs even after a short write, and it can
    // itself report buffered bytes that failed to reach the disk. A failure here may leave a
    // partial file behind.
    if (std::fclose(f) != 0 || !written) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}
