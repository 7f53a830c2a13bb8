#include "lib/gfx/capture.h"

#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/pixel.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "platform/file.h"

#include <cstdio>
#include <string>

int32_t screenshotcount = 0;

namespace {

// Bits a pixel takes in the image: the window's depth rounded up to whole bytes; 0 when the
// window cannot be captured.
int32_t imagebits() {
    switch (currentwindow.bpp) {
    case 4:
    case 8: return 8;
    case 15:
    case 16: return 16;
    case 24: return 24;
    case 32: return 32;
    default: return 0;
    }
}

uint8_t *packpixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *out, bool to555) {
    const int32_t bits = imagebits();
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column) {
            uint32_t v = readpixel(x + column, y + row);
            switch (bits) {
            case 8: *out++ = uint8_t(v); break;
            case 16:
                putle16(out, uint16_t(to555 && currentwindow.bpp == 16 ? pix565to555(v) : v));
                out += 2;
                break;
            case 24:
                putle24(out, v);
                out += 3;
                break;
            default: putle32(out, v); out += 4;
            }
        }
    return out;
}

} // namespace

int32_t clipimagesize() {
    const int32_t bits = imagebits();
    if (!bits) return 0;
    const int64_t pixels = int64_t(clipwidth(currentwindow)) * clipheight(currentwindow);
    const int64_t size = TGAHEADBYTES + (bits == 8 ? TGAMAPBYTES : 0) + pixels * bits / 8;
    return size > INT32_MAX ? 0 : int32_t(size);
}

void buildclipimage(uint8_t *buffer) {
    const window &win = currentwindow;
    const int32_t bits = imagebits();
    if (!bits) return;
    const bool mapped = bits == 8;
    const int32_t w = clipwidth(win), h = clipheight(win);
    uint8_t *p = buffer;
    p[0] = 0;              // no identification field
    p[1] = mapped ? 1 : 0; // colour map present
    p[2] = mapped ? 1 : 2; // colour-mapped or true colour, uncompressed
    putle16(p + 3, 0);     // first map entry
    putle16(p + 5, mapped ? 256 : 0);
    p[7] = mapped ? 24 : 0; // map entry bits
    putle16(p + 8, uint16_t(win.minx));
    putle16(p + 10, uint16_t(win.height - win.maxy));
    putle16(p + 12, uint16_t(w));
    putle16(p + 14, uint16_t(h));
    p[16] = uint8_t(bits);
    p[17] = 32; // rows stored top first
    p += TGAHEADBYTES;
    if (mapped)
        for (int i = 0; i < 256; ++i, p += 3)
            putle24(p, paletteshadow[i]);
    packpixels(win.minx, win.miny, w, h, p, true);
}

void readpixelrect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *buffer) {
    if (w <= 0 || h <= 0 || !imagebits()) return;
    packpixels(x, y, w, h, buffer, false);
}

int32_t grabclipshape(const char *name) {
    const int32_t size = clipimagesize();
    if (!size) return 0;
    auto *buffer = static_cast<uint8_t *>(galloc(size));
    if (!buffer) return 0;
    buildclipimage(buffer);
    // A display surface stays locked while its window is current: let go of it for the write.
    windowstate state;
    savewindowstate(&state);
    resetwindow();
    const int32_t result = savefile(name, buffer, size);
    restorewindowstate(&state);
    gfree(buffer);
    return result;
}

int32_t screenshotname(const char *folder, char *out, size_t size) {
    std::string hostfolder;
    if (!plat::translatepath(folder, hostfolder) || !plat::makedirectory(hostfolder.c_str()))
        return 0;
    constexpr int32_t kLastNumber = 99999;
    for (int32_t n = screenshotcount < 0 ? 0 : screenshotcount; n <= kLastNumber; ++n) {
        char name[300];
        if (std::snprintf(name, sizeof name, "%s\\scr%03d.tga", folder, int(n)) >= int(sizeof name))
            return 0;
        // The name as the file layer will open it (any letter case matches).
        std::string host;
        if (!plat::translatepath(name, host)) return 0;
        if (plat::pathexists(host.c_str())) continue;
        if (std::snprintf(out, size, "%s", name) >= int(size)) return 0;
        screenshotcount = n + 1;
        return 1;
    }
    return 0;
}

int32_t savescreenshot() {
    // The folder and the name are looked for with the display surface let go.
    windowstate state;
    savewindowstate(&state);
    resetwindow();
    char name[160];
    const int32_t named = screenshotname("..\\shots", name, sizeof name);
    restorewindowstate(&state);
    return named ? grabclipshape(name) : 0;
}
