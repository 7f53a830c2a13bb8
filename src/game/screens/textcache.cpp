/*
 * Turns repeated prints of short texts into shape copies. TEXTCACHE_Draw does nothing until
 * TEXTCACHE_Create has succeeded; it then gets a cell from lookup, which scans the entries and
 * renders on a miss, and puts that shape into the current window. Entries match on characters
 * alone, so a text keeps the font and colours of its rendering until its cell is reused or the
 * cache is remade.
 */
#include "game/screens/textcache.h"

#include <cstring>

#include "lib/font/text.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"

uint32_t TEXTCACHE_Hash(const char *text, int32_t length) {
    const uint32_t n = uint32_t(length);
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint32_t code = static_cast<unsigned char>(text[i]);
        // "AB" gives (65 + 2) + (66 + 2) = 135, times 2 = 270. From 5 characters on, the first is
        // multiplied by 0, so "1 OUT" and "2 OUT" hash alike and lookup's memcmp tells them apart.
        sum += length < 5 ? code + n : code * uint32_t(i) + n;
    }
    return sum * n;
}

// The first cell speaks for all, since TEXTCACHE_Create fills every cell or frees them all.
bool TEXTCACHE_Ready(const TextCache &c) {
    return c.cells[0] != nullptr;
}

void TEXTCACHE_Free(TextCache *c) {
    for (shape *&s : c->cells) {
        if (s) purgemem(s);
        s = nullptr;
    }
    *c = TextCache{};
}

bool TEXTCACHE_Create(TextCache *c, int32_t height) {
    TEXTCACHE_Free(c);
    if (height <= 0) height = textheight();
    if (height <= 0) return false;
    // Wide enough for 24 of the font's widest common letters.
    const int32_t width = TEXTCACHE_TEXTMAX * (textpixels("W") > 0 ? textpixels("W") : height);
    const int32_t bytes = SHAPEHEADBYTES + shaperowbytesfor(SHAPE_16, width) * height;
    for (int32_t i = 0; i < TEXTCACHE_CELLS; ++i) {
        auto *s = static_cast<shape *>(safereservemem("text_cache_cell", bytes, 0));
        if (!s) {
            TEXTCACHE_Free(c);
            return false;
        }
        setshapehead(s, SHAPE_16, 0, width, height, 0, 0, 0, 0);
        c->cells[i] = s;
        // A zeroed entry would match an empty text, whose length and hash are both 0.
        c->entries[i].length = -1;
    }
    c->height = height;
    c->cellWidth = width;
    return true;
}

// The cell holding the text, rendering it into the next cell of the ring on a miss.
static int32_t lookup(TextCache *c, const char *text) {
    const int32_t length = int32_t(strnlen(text, TEXTCACHE_TEXTMAX));
    const uint32_t hash = TEXTCACHE_Hash(text, length);
    for (int32_t i = 0; i < TEXTCACHE_CELLS; ++i) {
        const TextCacheEntry &e = c->entries[i];
        if (e.hash == hash && e.length == length && std::memcmp(e.text, text, size_t(length)) == 0)
            return i;
    }
    const int32_t cell = c->next;
    c->next = (c->next + 1) % TEXTCACHE_CELLS;
    TextCacheEntry &e = c->entries[cell];
    std::memcpy(e.text, text, size_t(length));
    e.text[length] = '\0';
    e.length = length;
    e.hash = hash;
    shape *s = c->cells[cell];
    // A reused cell still holds its previous text's pixels.
    std::memset(shapepixels(s), 0, size_t(shaperowbytes(s) * c->height));
    windowstate saved;
    savewindowstate(&saved);
    if (window *w = createshapewindow(s, 0)) {
        setwindow(w);
        fortextat(e.text, 0, 0);
        // The caller's window comes back before the temporary one is freed, and TEXTCACHE_Draw's
        // putshape relies on it.
        restorewindowstate(&saved);
        freewindow(w);
    } else {
        restorewindowstate(&saved);
    }
    e.width = textpixels(e.text);
    return cell;
}

int32_t TEXTCACHE_Draw(TextCache *c, const char *text, int32_t x, int32_t y) {
    if (!TEXTCACHE_Ready(*c) || !text) return -1;
    const int32_t cell = lookup(c, text);
    putshape(c->cells[cell], x, y);
    return cell;
}
