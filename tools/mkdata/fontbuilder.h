// The data set's fonts: DejaVu faces (Debian's fonts-dejavu-core) rasterised with FreeType into
// 4-bit font files at the sizes the program's screens and overlays ask for.
//
// Every font holds codes 32..126 at record index code - 32 (32, the space, has no ink) and the
// four arrows the in-game menus and key labels use: 0x86 left, 0x87 right, 0x88 down, 0x89 up.
// The pen stands at the top of the line: a glyph's y offset is the ascent less its top, and the
// line height is the ascent (first part) and the rest of FreeType's line spacing (second part).
#pragma once

#include "mkdata/fontwriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Where fonts-dejavu-core puts its faces.
constexpr char DEJAVUFOLDER[] = "/usr/share/fonts/truetype/dejavu/";

struct FontCharacter {
    uint16_t code;    // the code in the font
    uint32_t unicode; // the character FreeType draws
};
// The characters of every data-set font, in code order. The front end's fonts draw a star at
// '$': the menus' labels carry it as a mark ("ALL-STAR$", "HOME RUN DERBY$"), and the front end
// shows no sums of money.
std::vector<FontCharacter> fontcharacters(bool frontend = false);

// A face rasterised at one size: the head and the glyphs of fontcharacters(frontend), in code
// order.
struct FontFace {
    FontHead head;
    std::vector<FontGlyph> glyphs;
};
bool buildglyphs(const std::string &face, int32_t pixels, FontFace *out, std::string &error,
                 bool frontend = false);
// Rasterises the face (a file name in DEJAVUFOLDER, or a path) at pixels per em. False, with the
// reason, when FreeType cannot open or draw it.
bool buildfont(const std::string &face, int32_t pixels, std::vector<uint8_t> *font,
               std::string &error, bool frontend = false);

struct ProgramFont {
    const char *name;   // the file the program loads
    const char *folder; // install.dat key of its folder ("FRONTENDPATH:": a front end's font)
    const char *face;
    int32_t pixels;
};
// Whether the font is one of the front end's (fontcharacters(true)).
bool frontendfont(const ProgramFont &p);
// The fonts the program asks for: the front end's (which its art archives will carry; loose
// files in the front-end folder for now) and the in-game overlays' (loaded from the data folder).
extern const ProgramFont PROGRAMFONTS[];
extern const size_t PROGRAMFONTCOUNT;

// The mkdata step: every font of PROGRAMFONTS, checked with the program's font check.
bool writefonts(const std::string &root, std::string &error);
// Only the in-game overlays' fonts, straight into folder (a test's or a benchmark's data
// folder, without the install.dat layout).
bool writeingamefonts(const std::string &folder, std::string &error);

// The library's built-in font as C++ source (lib/font/defaultfont.cpp).
bool writebuiltinfont(const std::string &path, std::string &error);
