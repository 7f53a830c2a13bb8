/*
 * Prints and measures strings with a bitmap font that lies whole in memory. setfont checks the
 * bytes and caches tables and metrics in the global textstate; printtext then reads code after
 * code, finds the record and hands the glyph's rectangle to textstate.painter. Measuring runs the
 * same loop with boxpainter in the painter's place, so it follows the same pen arithmetic.
 * initfontstate comes first because it clears the state, and a font must be set before text is
 * printed or measured.
 */
#include "lib/font/text.h"

#include "lib/font/glyph.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/shutdown.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static const char kModule[] = "lib/font/text";

textstaterecord textstate;
textrecorder textdrawrecorder = nullptr;

// clang-format off
const uint16_t twobytecharmap[96] = {
    0x8140, 0x8149, 0x8167, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
    0x8169, 0x816a, 0x8196, 0x817b, 0x8143, 0x817c, 0x8144, 0x815e,
    0x824f, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,
    0x8267, 0x8268, 0x8269, 0x826a, 0x826b, 0x826c, 0x826d, 0x826e,
    0x826f, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,
    0x8277, 0x8278, 0x8279, 0x816d, 0x815f, 0x816e, 0x81aa, 0x8151,
    0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828a, 0x828b, 0x828c, 0x828d, 0x828e, 0x828f,
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,
    0x8298, 0x8299, 0x829a, 0x816f, 0x8162, 0x8170, 0x8160, 0x81a6,
};
// clang-format on

namespace {

int8_t signedbyte(const uint8_t *font, size_t at) {
    return int8_t(font[at]);
}

void shutdownfontstate() {
    freeglyphpainter();
    textstate = textstaterecord{};
}

// The ink box textnextent gathers in place of painting.
struct inkbox {
    int32_t minx, miny, maxx, maxy;
} box;

// Has a real painter's signature but only widens the shared box, max edges exclusive: a glyph 8
// wide at x 3 reaches maxx 11. The whole rectangle counts, blank pixels included.
void boxpainter(int32_t x, int32_t y, const shape *, int32_t, int32_t, int32_t width,
                int32_t height, int32_t) {
    box.minx = std::min(box.minx, x);
    box.miny = std::min(box.miny, y);
    box.maxx = std::max(box.maxx, x + width);
    box.maxy = std::max(box.maxy, y + height);
}

int32_t recordfield16(const uint8_t *record, int32_t field) {
    return getle16(record + field);
}

} // namespace

void initfontstate() {
    textstate = textstaterecord{};
    SYS_AddShutdownHandler(shutdownfontstate);
}

int validatefont(const font *f, size_t size, int report) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(f);
    const auto refuse = [report](const char *what, long long value) {
        if (report) FATAL(kModule, "setfont - %s (%lld)\n", what, value);
        return 0;
    };
    if (!bytes || size < size_t(FONTHEADBYTES)) return refuse("FONT TOO SHORT", (long long)size);
    // Only the three letters are compared; the fourth byte, the version character, may hold
    // anything.
    if (std::memcmp(bytes, "FNT", 3) != 0) {
        if (report)
            FATAL(kModule,
                  "setfont - UNRECOGNIZED FONT SIGNATURE.\nFOUND %4.4s. SIGNATURE SHOULD BE "
                  "FNTx\n",
                  reinterpret_cast<const char *>(bytes));
        return 0;
    }
    // Held in 64 bits so that the sums and products below cannot wrap: a table offset near 4 GB
    // stays a large number and fails the size test.
    const uint64_t count = getle16(bytes + 10);
    const uint64_t records = getle32(bytes + 20);
    const uint64_t image = getle32(bytes + 28);
    if (records + count * FONTRECORDBYTES > size)
        return refuse("RECORD TABLE OUTSIDE THE FONT", (long long)records);
    if (image + SHAPEHEADBYTES > size)
        return refuse("GLYPH IMAGE OUTSIDE THE FONT", (long long)image);
    const shape *glyphs = reinterpret_cast<const shape *>(bytes + image);
    const uint8_t type = shapetype(glyphs);
    if (type != SHAPE_4 && type != SHAPE_1) return refuse("GLYPH IMAGE TYPE NOT 1 OR 4 BITS", type);
    const int64_t width = shapewidth(glyphs), height = shapeheight(glyphs);
    if (width < 0 || height < 0)
        return refuse("GLYPH IMAGE SIZE NEGATIVE", width < 0 ? width : height);
    const uint64_t rowbytes = (uint64_t(shapetypebits(type)) * uint64_t(width) + 7) / 8;
    if (image + SHAPEHEADBYTES + rowbytes * uint64_t(height) > size)
        return refuse("GLYPH IMAGE RUNS PAST THE FONT", (long long)height);
    // printtext passes record fields to the painter without testing them again, so every rectangle
    // is checked here. Touching the edge is allowed: x 90 with width 10 fits an image 100 wide.
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t *r = bytes + records + i * FONTRECORDBYTES;
        if (recordfield16(r, CHARREC_X) + r[CHARREC_WIDTH] > width ||
            recordfield16(r, CHARREC_Y) + r[CHARREC_HEIGHT] > height)
            return refuse("CHARACTER OUTSIDE THE GLYPH IMAGE", (long long)i);
        // The look-up halves the table by code: one code out of order (a changed byte) hides
        // characters that are there.
        if (i > 0 && getle16(r) <= getle16(r - FONTRECORDBYTES))
            return refuse("CHARACTER CODES NOT IN ORDER", (long long)i);
    }
    return 1;
}

// A refused font leaves the previous one current, since textstate is written only after the check.
// The state keeps pointers into f, not a copy, so that memory must stay in place while the font is
// current.
void setfont(const font *f, size_t size) {
    if (!validatefont(f, size, 1)) return;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(f);
    textstate.font = bytes;
    textstate.fontsize = size;
    textstate.xoffset = signedbyte(bytes, 16);
    textstate.yoffset = signedbyte(bytes, 17);
    textstate.lineheight1 = signedbyte(bytes, 18);
    textstate.lineheight2 = signedbyte(bytes, 19);
    textstate.lineheight = textstate.lineheight1 + textstate.lineheight2;
    textstate.valid = FONTVALID;
    // Each new font resets this flag to 1, so a settextblend choice has to be made after setfont
    // to last.
    textstate.blend = 1;
    textstate.glyphimage = reinterpret_cast<const shape *>(bytes + getle32(bytes + 28));
    textstate.glyphbits = shapetypebits(shapetype(textstate.glyphimage));
    textstate.glyphrowbytes = (textstate.glyphbits * shapewidth(textstate.glyphimage) + 7) / 8;
    textstate.records = bytes + getle32(bytes + 20);
    textstate.recordcount = getle16(bytes + 10);
    // Any one of three signs selects two-byte codes: flag bits equal to 2 (flags 6 gives 6 & 3 =
    // 2), more than 255 records, or a code limit above 255.
    textstate.twobyte =
        (getle16(bytes + 14) & 3) == 2 || textstate.recordcount > 255 || getle16(bytes + 32) > 255;
    if (textstate.twobyte) {
        // Bytes 32 to 127 get the full-width codes: 'A' is 65, takes entry 33 and becomes 0x8260.
        // Other entries of charmap are left as they are.
        for (int32_t i = 0; i < 96; ++i)
            charmap[32 + i] = twobytecharmap[i];
        textstate.reader = readcharmapped;
    } else {
        textstate.reader = readcharbyte;
    }
    setglyphpainter();
}

void textcolour(uint32_t foreground, uint32_t background) {
    if (currentwindow.bpp == 8 && foreground >= 256) {
        FATAL(kModule,
              "textcolour - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP %d. REQUESTED "
              "TEXTCOLOUR(0x%x,0x%x).\n",
              currentwindow.bpp, foreground, background);
        return;
    }
    if (foreground == textstate.foreground && background == textstate.background) return;
    textstate.foreground = foreground;
    textstate.background = background;
    // The window's pixel values become ARGB first because the mix works on separate 8-bit
    // channels; rgbtopixel turns each result back into a pixel value.
    const uint32_t f = getargb(foreground), b = getargb(background);
    for (uint32_t k = 0; k < 16; ++k) {
        // Level k has alpha 16 * k and mixes k parts of foreground with 15 - k of background, over
        // 16. For foreground 255 on 0, level 8 gives 8 * 255 / 16 = 127 and level 15 gives 239.
        uint32_t colour = (16 * k) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t fc = (f >> shift) & 255, bc = (b >> shift) & 255;
            colour |= ((k * fc + (15 - k) * bc) / 16) << shift;
        }
        textstate.levelcolours[k] = rgbtopixel(colour);
    }
    prepareglyphtables();
}

void settextpos(int32_t x, int32_t y) {
    textstate.x = x;
    textstate.y = y;
}

int32_t textheight() {
    return textstate.lineheight;
}

// Needs ascending codes, which validatefont enforces for fonts. With count 0, high starts at -1,
// the loop is skipped and the result is null.
const uint8_t *findcharrecord(int32_t code, const uint8_t *table, int32_t recordsize,
                              int32_t count) {
    int32_t low = 0, high = count - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const uint8_t *r = table + ptrdiff_t(middle) * recordsize;
        const int32_t at = getle16(r);
        if (at == code) return r;
        if (at < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

const uint8_t *findglyph(int32_t code) {
    if (textstate.valid < FONTVALID) {
        FATAL(kModule, "fortext - font not set or font version incorrect\n");
        return nullptr;
    }
    // Fonts put character c at c - 32 when they can; only a record the table has is tried.
    const int32_t direct = code - 32;
    // 'A' (65) is tried at index 33, and the code stored there decides; a table with gaps or
    // another first character falls through to the bisection.
    if (direct >= 0 && direct < textstate.recordcount) {
        const uint8_t *r = textstate.records + ptrdiff_t(direct) * FONTRECORDBYTES;
        if (recordfield16(r, CHARREC_CODE) == code) return r;
    }
    return findcharrecord(code, textstate.records, FONTRECORDBYTES, textstate.recordcount);
}

namespace {
void printtext(const char *text);
} // namespace

void fortext(const char *text) {
    // The recorder is left out while boxpainter is installed: textnextent prints through this
    // function too, and measuring must not be told.
    if (text && textdrawrecorder && textstate.painter && textstate.painter != boxpainter &&
        textstate.valid >= FONTVALID) {
        // A measuring pass from the pen's place gives the box the recorder is told.
        const int32_t x = textstate.x, y = textstate.y;
        const glyphpainter painter = textstate.painter;
        const inkbox saved = box;
        // Starting inside out lets the first glyph set all four edges. If none is painted, minx
        // stays above maxx and the text counts as having no ink.
        box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        textstate.painter = boxpainter;
        printtext(text);
        textstate.painter = painter;
        const inkbox ink = box;
        box = saved;
        textstate.x = x;
        textstate.y = y;
        if (ink.minx < ink.maxx) {
            textdrawrecorder(text, 0, ink.minx, ink.miny, ink.maxx, ink.maxy);
            printtext(text);
            textdrawrecorder(text, 1, ink.minx, ink.miny, ink.maxx, ink.maxy);
            return;
        }
    }
    printtext(text);
}

namespace {
void printtext(const char *text) {
    if (!text) {
        FATAL(kModule, "fortext - STRING IS NULL\n");
        return;
    }
    // The font's offsets are added for printing and taken off again at the end, so successive
    // strings join up: x 10 with offset 1 starts the pen at 11, and 20 of advance leaves x at 30.
    int32_t penx = textstate.x + textstate.xoffset;
    int32_t peny = textstate.y + textstate.yoffset;
    const int32_t linestart = penx;
    // Looked up once for the whole string, and before the reader is called: in a cleared state
    // reader is null, and this lookup is what reports the missing font.
    const uint8_t *space = findglyph(32);
    if (textstate.valid < FONTVALID) return; // the report above returned
    const int32_t spaceadvance = space ? int8_t(space[CHARREC_ADVANCE]) : 0;
    const uint8_t *cursor = reinterpret_cast<const uint8_t *>(text);
    for (;;) {
        const int32_t code = textstate.reader(&cursor);
        if (code == 0) break;
        if (code == 10) {
            peny += textstate.lineheight;
            penx = linestart;
        } else if (code <= 32) {
            penx += spaceadvance;
        } else if (const uint8_t *r = findglyph(code)) {
            // Codes without a record never get here: they draw nothing and leave the pen where it
            // is.
            const int32_t width = r[CHARREC_WIDTH], height = r[CHARREC_HEIGHT];
            if (width > 0 && height > 0 && textstate.painter)
                textstate.painter(penx + int8_t(r[CHARREC_XOFFSET]),
                                  peny + int8_t(r[CHARREC_YOFFSET]), textstate.glyphimage,
                                  recordfield16(r, CHARREC_X), recordfield16(r, CHARREC_Y), width,
                                  height, textstate.glyphrowbytes);
            penx += int8_t(r[CHARREC_ADVANCE]);
        }
    }
    textstate.x = penx - textstate.xoffset;
    textstate.y = peny - textstate.yoffset;
}
} // namespace

void fortextat(const char *text, int32_t x, int32_t y) {
    settextpos(x, y);
    fortext(text);
}

// Counts codes as the reader delivers them, not bytes. Unlike in printtext, line feeds and control
// codes get no special treatment: they add width only if the font has records for them.
int32_t textnpixels(const char *text, int32_t n) {
    if (!text) {
        FATAL(kModule, "textnpixels - STRING IS NULL\n");
        return 0;
    }
    if (textstate.valid < FONTVALID) {
        findglyph(0); // reports that no font is set
        return 0;
    }
    int32_t width = 0;
    const uint8_t *cursor = reinterpret_cast<const uint8_t *>(text);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t code = textstate.reader(&cursor);
        if (code == 0) break;
        if (const uint8_t *r = findglyph(code)) width += int8_t(r[CHARREC_ADVANCE]);
    }
    return width;
}

int32_t textpixels(const char *text) {
    return textnpixels(text, TEXTEXTENTMAX);
}

void textnextent(const char *text, int32_t n, int32_t *x, int32_t *y, int32_t *width,
                 int32_t *height) {
    if (!text) {
        FATAL(kModule, "textnextent - STRING IS NULL\n");
        return;
    }
    const int32_t savedx = textstate.x, savedy = textstate.y;
    const glyphpainter savedpainter = textstate.painter;
    textstate.x = textstate.y = 0;
    // Seeded with the origin, unlike the box in fortext, so the result takes in (0, 0): a single
    // glyph starting at x 2 still gives *x = 0.
    box = {0, 0, 0, 0};
    char buffer[TEXTEXTENTMAX + 1];
    size_t length = 0;
    // A negative n becomes 0 and measures nothing; the upper bound keeps the copy and its end byte
    // inside buffer.
    const size_t limit = size_t(std::clamp(n, 0, TEXTEXTENTMAX));
    while (length < limit && text[length])
        ++length;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    textstate.painter = boxpainter;
    // With nothing to print, all four results are 0. Otherwise the width is at least the pen's
    // final x, so trailing spaces count although they have no ink.
    if (length) fortext(buffer);
    *x = box.minx;
    *y = box.miny;
    *width = std::max(box.maxx - box.minx, textstate.x);
    *height = box.maxy - box.miny;
    textstate.x = savedx;
    textstate.y = savedy;
    textstate.painter = savedpainter;
}

void textextent(const char *text, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    textnextent(text, TEXTEXTENTMAX, x, y, width, height);
}

void settextblend(int32_t flag) {
    textstate.blend = flag;
    // The painter is chosen again at once so that the new flag takes effect on the next string.
    if (textstate.valid >= FONTVALID) setglyphpainter();
}

int32_t gettextblend() {
    return textstate.blend;
}

int32_t chartoupper(int32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
