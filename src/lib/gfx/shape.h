// Shapes and shape banks.
//
// A shape is the library's image: a 16-byte head (type, 24-bit offset of the next attached
// record, width, height, centre, position; little-endian) followed by its pixel rows, and after
// them, on a chain of 24-bit offsets, attached records (colour tables, hot spots, comments).
// A bank is a file of shapes: "SHPI" or "SHPF", a count and a directory of four-character tags
// with the offset of each shape from the start of the bank.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct memblock;

// A shape record. Only the head has a fixed layout; read it through the accessors below (the
// fields are little-endian and need not be aligned).
struct shape {
    uint8_t head[16];
};

constexpr int SHAPEHEADBYTES = 16;
constexpr uint32_t SHAPE_SHPI = 0x53485049; // "SHPI" read as a big-endian word
constexpr uint32_t SHAPE_SHPF = 0x53485046; // "SHPF"
constexpr int SHAPEBANKHEADBYTES = 16;

// Image types.
constexpr uint8_t SHAPE_1 = 0x79, SHAPE_4 = 0x7a, SHAPE_8 = 0x7b, SHAPE_15 = 0x7e, SHAPE_16 = 0x78,
                  SHAPE_24 = 0x7f, SHAPE_32 = 0x7d, SHAPE_4444 = 0x6d;
// The padded family (rows rounded up to 16 bits); 0x42 is 5-5-5 with red and blue exchanged.
constexpr uint8_t SHAPE_P4 = 0x40, SHAPE_P8 = 0x41, SHAPE_P15X = 0x42, SHAPE_P24 = 0x43,
                  SHAPE_P1 = 0x44;
// Colour tables: 6-bit VGA, 5-5-5 swapped, 8-bit RGB, 5-6-5, ARGB, 5-6-5 with alpha.
constexpr uint8_t CLUT_VGA = 0x22, CLUT_555X = 0x23, CLUT_RGB = 0x24, CLUT_565 = 0x29,
                  CLUT_ARGB = 0x2a, CLUT_565A = 0x2c;
// Attached records that are not pictures.
constexpr uint8_t SHAPE_HOTSPOTS = 0x7c, SHAPE_COMMENT = 0x6f;
constexpr uint8_t SHAPE_PACKED = 0x80;

// Bits per pixel of each type (index: type without bit 7); 0 = not a valid type.
constexpr std::array<uint8_t, 128> makeshapetypetable() {
    std::array<uint8_t, 128> t{};
    t[0x79] = 1, t[0x7a] = 4, t[0x7b] = 8, t[0x7e] = 15, t[0x78] = 16, t[0x7f] = 24;
    t[0x7d] = 32, t[0x6d] = 16;
    t[0x40] = 4, t[0x41] = 8, t[0x42] = 15, t[0x43] = 24, t[0x44] = 1;
    t[0x22] = 24, t[0x24] = 24, t[0x29] = 16, t[0x2a] = 32, t[0x2c] = 32;
    return t;
}
inline constexpr std::array<uint8_t, 128> shapetypetable = makeshapetypetable();

// ---- head fields -----------------------------------------------------------------------------

// A shape is the first 16 bytes of a record inside a bank (or a buffer) that goes on past it:
// its pixels and attached records are addressed from the record's own bytes, never by indexing
// head past its 16 bytes.
inline const uint8_t *shapebytes(const shape *s) {
    return reinterpret_cast<const uint8_t *>(s);
}
inline uint8_t *shapebytes(shape *s) {
    return reinterpret_cast<uint8_t *>(s);
}
inline uint8_t shapetype(const shape *s) {
    return shapebytes(s)[0];
}
inline uint32_t shapenext(const shape *s) {
    const uint8_t *b = shapebytes(s);
    return uint32_t(b[1] | (b[2] << 8) | (b[3] << 16));
}
inline int16_t shapefield(const shape *s, int offset) {
    const uint8_t *b = shapebytes(s);
    return int16_t(uint16_t(b[offset] | (b[offset + 1] << 8)));
}
inline int shapewidth(const shape *s) {
    return shapefield(s, 4);
}
inline int shapeheight(const shape *s) {
    return shapefield(s, 6);
}
inline int shapecentrex(const shape *s) {
    return shapefield(s, 8);
}
inline int shapecentrey(const shape *s) {
    return shapefield(s, 10);
}
inline int shapeposx(const shape *s) {
    return shapefield(s, 12);
}
inline int shapeposy(const shape *s) {
    return shapefield(s, 14);
}
inline uint8_t *shapepixels(shape *s) {
    return shapebytes(s) + SHAPEHEADBYTES;
}
inline const uint8_t *shapepixels(const shape *s) {
    return shapebytes(s) + SHAPEHEADBYTES;
}

// Writes a whole head (next offset 0 when the shape has no attached record).
void setshapehead(shape *s, uint8_t type, uint32_t next, int width, int height, int centrex,
                  int centrey, int posx, int posy);
void setshapefield(shape *s, int offset, int value);

// ---- types -----------------------------------------------------------------------------------

// Bits per pixel of a type (15 for 5-5-5), 0 for none; packed types have none.
int shapetypebits(uint8_t type);
uint8_t shapetypeforbpp(int bpp);
uint8_t cluttypeforbpp(int bits);
// Bytes of one pixel row. Packed shapes are fatal.
int shaperowbytes(const shape *s);
// The same from a type and a width (negative widths count as 0).
int shaperowbytesfor(uint8_t type, int width);
// Bytes of one colour-table entry, 0 for a type that is not a colour table.
int clutentrybytes(uint8_t type);

// ---- banks -----------------------------------------------------------------------------------

// Checks a bank image of `size` bytes: signature, count, directory, every shape's pixels and
// every attached record inside the image. 1 when sound; else 0, or with report set, fatal.
int validateshapebank(const void *bank, size_t size, int report);

int shapebankcount(const void *bank);
// Shape with the tag (first match wins): fatal when missing / null when missing.
shape *locateshape(const void *bank, const char *tag);
shape *findshape(const void *bank, const char *tag);
// Tags written back to back and ended by a NUL; each result (null when missing) in out[i].
// A last tag shorter than four characters ends the list.
void findshapes(const void *bank, const char *tags, shape **out);
// The n-th shape of the directory, 0 when n is not below the count.
shape *indexshape(const void *bank, int32_t n);

// ---- attached records ------------------------------------------------------------------------

// First colour table on the chain (the shape itself included), or null.
shape *getshapeclut(const shape *s);
// Data (record + 8) of the first hot-spot / comment record, or null.
const uint8_t *getshapehotspots(const shape *s);
const uint8_t *getshapecomment(const shape *s);

// ---- loading ---------------------------------------------------------------------------------

// Loads a shape file (".fsh" added when the name has no extension) into a named block, or takes
// the cached block of that name. The bank is checked before it is handed out.
memblock *loadshape(const char *name, uint32_t memflags, int report);
void *loadshapeptr(const char *name, uint32_t memflags);
memblock *loadshapequiet(const char *name, uint32_t memflags);
memblock *loadshapereport(const char *name, uint32_t memflags);
void *loadshapeaddr(const char *name, uint32_t memflags, int report);
void *loadshapeptrreport(const char *name, uint32_t memflags);
// The file name loadshape uses for a name (at most 127 characters; longer names are refused).
// Returns 0 when the name does not fit.
int shapefilename(const char *name, char out[128]);

// ---- shared row offsets ----------------------------------------------------------------------

constexpr int SHAPEROWTBLSIZE = 756;
extern uint32_t shaperowtbl[SHAPEROWTBLSIZE];
extern int32_t shaperowtblstride;
extern int32_t shaperowtblrows;
void initshaperowtbl(const shape *s);
