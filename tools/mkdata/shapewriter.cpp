/*
 * Builds shape records from pixels, palettes, points or text and lays them out as a bank file. The
 * make functions each return one record, and the caller groups records into tagged entries.
 * writeshapebank writes the header and directory with blank sizes and offsets, appends the
 * records, and patches the blanks once the positions are known. saveshapebank validates the result
 * before touching the disk.
 */
#include "mkdata/shapewriter.h"

#include "lib/gfx/shape.h"
#include "lib/sys/bytes.h"

#include <fstream>

namespace {

// Bits per pixel for a type. An unknown type gives 0, which makes its rows and its packed data
// empty.
int typebits(uint8_t type) {
    switch (type) {
    case 0x79:
    case 0x44: return 1;
    case 0x7a:
    case 0x40: return 4;
    case 0x7b:
    case 0x41: return 8;
    case 0x7e:
    case 0x42:
    case 0x78:
    case 0x6d: return 16;
    case 0x7f:
    case 0x43: return 24;
    case 0x7d: return 32;
    default: return 0;
    }
}

// Rows of types 0x40 to 0x4f are padded to 16 bits, others to a whole byte. Five pixels of 4 bits
// are 20 bits: 4 bytes in the first case, 3 in the second.
int rowbytes(uint8_t type, int width) {
    long bits = long(typebits(type)) * width;
    if ((type & 0xf0) == 0x40) return int(((bits + 15) & ~15L) / 8);
    return int((bits + 7) / 8);
}

uint8_t top6(uint32_t channel) {
    return uint8_t((channel & 0xff) >> 2);
}

} // namespace

std::vector<uint8_t> packshapepixels(uint8_t type, int width, int height,
                                     const std::vector<uint32_t> &pixels) {
    int stride = rowbytes(type, width);
    int bits = typebits(type);
    // Must start as zeros, since the 1-bit and 4-bit cases only OR their pixels in.
    std::vector<uint8_t> out(size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = out.data() + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // at() throws if fewer than width * height pixels were given.
            uint32_t v = pixels.at(size_t(y) * width + x);
            switch (bits) {
            case 1:
                // The leftmost pixel takes the highest bit of its byte. The 4-bit case runs the
                // other way, with even x in the low half.
                if (v & 1) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                break;
            case 4: row[x >> 1] |= uint8_t((v & 15) << ((x & 1) ? 4 : 0)); break;
            case 8: row[x] = uint8_t(v); break;
            case 16: putle16(row + 2 * x, uint16_t(v)); break;
            case 24: putle24(row + 3 * x, v); break;
            case 32: putle32(row + 4 * x, v); break;
            default: break;
            }
        }
    }
    return out;
}

ShapeRecord makeshapeimage(uint8_t type, int width, int height, const std::vector<uint32_t> &pixels,
                           int centrex, int centrey, int posx, int posy) {
    ShapeRecord r;
    r.type = type;
    r.width = int16_t(width);
    r.height = int16_t(height);
    r.centrex = int16_t(centrex);
    r.centrey = int16_t(centrey);
    r.posx = int16_t(posx);
    r.posy = int16_t(posy);
    r.data = packshapepixels(type, width, height, pixels);
    return r;
}

// A palette reuses the image header: width holds the entry count, centrex the load count and
// centrey the first entry. The bytes are stored as given, without a check against entries.
ShapeRecord makeclutraw(uint8_t type, int entries, const std::vector<uint8_t> &bytes, int load,
                        int first) {
    ShapeRecord r;
    r.type = type;
    r.width = int16_t(entries);
    r.height = 1;
    r.centrex = int16_t(load);
    r.centrey = int16_t(first);
    r.data = bytes;
    return r;
}

ShapeRecord makeclutrecord(uint8_t type, const std::vector<uint32_t> &argb, int load, int first) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    for (uint32_t c : argb) {
        uint32_t r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
        uint16_t w565 = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        switch (type) {
        case 0x22: w.u8(top6(r)), w.u8(top6(g)), w.u8(top6(b)); break;
        case 0x24: w.u8(uint8_t(r)), w.u8(uint8_t(g)), w.u8(uint8_t(b)); break;
        // Red and blue trade places here compared with w565: blue is in the high bits and red in
        // the low ones, five bits each, with the top bit clear.
        case 0x23: w.u16le(uint16_t(((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3))); break;
        case 0x29: w.u16le(w565); break;
        case 0x2a: w.u32le(c); break;
        // Keeps the alpha byte above the 16-bit colour, so 0xFFFF0000 becomes 0xFF00F800.
        case 0x2c: w.u32le((c & 0xFF000000u) | w565); break;
        default: break;
        }
    }
    int count = int(argb.size());
    // A negative load stands for all the entries.
    return makeclutraw(type, count, bytes, load < 0 ? count : load, first);
}

ShapeRecord makehotspots(const std::vector<int16_t> &points) {
    ShapeRecord r;
    r.type = 0x7c;
    r.shorthead = true;
    ByteWriter w(r.data);
    w.u32le(uint32_t(points.size() / 2));
    for (int16_t p : points)
        w.u16le(uint16_t(p));
    return r;
}

ShapeRecord makecomment(const std::string &text) {
    ShapeRecord r;
    r.type = 0x6f;
    r.shorthead = true;
    ByteWriter w(r.data);
    // The stored length includes the closing NUL.
    w.u32le(uint32_t(text.size() + 1));
    w.bytes(text.data(), text.size());
    w.u8(0);
    return r;
}

std::vector<uint8_t> writeshapebank(const std::vector<ShapeEntry> &shapes, bool shpf) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u32be(shpf ? 0x53485046 : 0x53485049);
    w.u32le(0); // size, patched below
    w.u32le(uint32_t(shapes.size()));
    w.u32le(1); // version
    for (const ShapeEntry &e : shapes) {
        char tag[4] = {' ', ' ', ' ', ' '};
        for (size_t i = 0; i < 4 && i < e.tag.size(); ++i)
            tag[i] = e.tag[i];
        w.bytes(tag, 4);
        w.u32le(0); // offset, patched below
    }
    for (size_t n = 0; n < shapes.size(); ++n) {
        const auto &records = shapes[n].records;
        while (out.size() % 4)
            w.u8(0);
        // The directory starts after 16 header bytes and has 8 bytes an entry, the offset
        // following the 4-byte tag; entry 2 is patched at 36.
        w.patchle32(16 + 8 * n + 4, uint32_t(out.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            const ShapeRecord &r = records[i];
            // Kept as an offset because out may move in memory as it grows.
            size_t head = out.size();
            w.u8(r.type);
            w.u24le(0);
            if (!r.shorthead) {
                w.u16le(uint16_t(r.width));
                w.u16le(uint16_t(r.height));
                w.u16le(uint16_t(r.centrex));
                w.u16le(uint16_t(r.centrey));
                w.u16le(uint16_t(r.posx));
                w.u16le(uint16_t(r.posy));
            }
            w.bytes(r.data.data(), r.data.size());
            if (i + 1 < records.size()) {
                while (out.size() % 4)
                    w.u8(0);
                // Links a record to the next by the distance between their starts, padding
                // included. A shape's last record keeps the 0 written earlier.
                putle24(out.data() + head + 1, uint32_t(out.size() - head));
            }
        }
    }
    w.patchle32(4, uint32_t(out.size()));
    return out;
}

bool saveshapebank(const std::string &path, const std::vector<ShapeEntry> &shapes, bool shpf) {
    std::vector<uint8_t> bank = writeshapebank(shapes, shpf);
    // What the program would refuse is not written.
    if (!validateshapebank(bank.data(), bank.size(), 0)) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bank.data()), std::streamsize(bank.size()));
    return bool(file);
}
