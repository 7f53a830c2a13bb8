#include "mkdata/fontbuilder.h"

#include "mkdata/install.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>

const ProgramFont PROGRAMFONTS[] = {
    // The front end: large and small text (and the menu bar), screen titles, positions,
    // jersey numbers and names.
    {"trdgot18.ffn", "FRONTENDPATH:", "DejaVuSans-Bold.ttf", 18},
    {"trdgot16.ffn", "FRONTENDPATH:", "DejaVuSans-Bold.ttf", 16},
    {"trdgot14.ffn", "FRONTENDPATH:", "DejaVuSans-Bold.ttf", 14},
    // The standings' column heads of two words, in boxes narrower than the larger faces set them.
    {"trdgot11.ffn", "FRONTENDPATH:", "DejaVuSans-Bold.ttf", 11},
    {"hacht18.ffn", "FRONTENDPATH:", "DejaVuSans.ttf", 18},
    {"hacht24.ffn", "FRONTENDPATH:", "DejaVuSans.ttf", 24},
    {"pos_x.ffn", "FRONTENDPATH:", "DejaVuSansMono-Bold.ttf", 14},
    {"ynum.ffn", "FRONTENDPATH:", "DejaVuSans-Bold.ttf", 20},
    {"yname.ffn", "FRONTENDPATH:", "DejaVuSans-Bold.ttf", 8},
    // The in-game overlays, by screen width: up to 320, 512, 640 and above.
    {"smingame.ffn", "DATAPATH:", "DejaVuSans-Bold.ttf", 8},
    {"spingame.ffn", "DATAPATH:", "DejaVuSans-Bold.ttf", 10},
    {"mdingame.ffn", "DATAPATH:", "DejaVuSans-Bold.ttf", 12},
    {"lgingame.ffn", "DATAPATH:", "DejaVuSans-Bold.ttf", 16},
};
const size_t PROGRAMFONTCOUNT = sizeof PROGRAMFONTS / sizeof PROGRAMFONTS[0];

namespace {

// The built-in font: small, plain, every character of the data set's fonts.
constexpr char kBuiltinFace[] = "DejaVuSans.ttf";
constexpr int32_t kBuiltinPixels = 12;

int32_t ceil26(FT_Pos v) {
    return int32_t((v + 63) >> 6);
}

std::string facepath(const std::string &face) {
    return face.find('/') == std::string::npos ? DEJAVUFOLDER + face : face;
}

} // namespace

bool frontendfont(const ProgramFont &p) {
    return std::string(p.folder) == "FRONTENDPATH:";
}

std::vector<FontCharacter> fontcharacters(bool frontend) {
    std::vector<FontCharacter> c;
    for (uint16_t code = 32; code <= 126; ++code)
        c.push_back({code, frontend && code == '$' ? 0x2605u : code}); // black star
    c.push_back({0x86, 0x2190}); // left
    c.push_back({0x87, 0x2192}); // right
    c.push_back({0x88, 0x2193}); // down (back)
    c.push_back({0x89, 0x2191}); // up (forward)
    return c;
}

bool buildglyphs(const std::string &face, int32_t pixels, FontFace *out, std::string &error,
                 bool frontend) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType does not start";
        return false;
    }
    FT_Face f;
    const std::string path = facepath(face);
    if (FT_New_Face(library, path.c_str(), 0, &f)) {
        FT_Done_FreeType(library);
        error = "FreeType cannot open " + path + " (the package fonts-dejavu-core)";
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixels)) == 0;
    const int32_t ascent = ceil26(f->size->metrics.ascender);
    const int32_t spacing = ceil26(f->size->metrics.height);
    std::vector<FontGlyph> glyphs;
    for (const FontCharacter &c : fontcharacters(frontend)) {
        if (!ok) break;
        if (FT_Load_Char(f, c.unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            error = "FreeType cannot draw character " + std::to_string(c.unicode);
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        FontGlyph g;
        g.code = c.code;
        g.advance = int8_t(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, -128, 127));
        if (c.code != 32 && bitmap.width > 0 && bitmap.rows > 0 &&
            bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            g.width = int32_t(std::min(bitmap.width, 255u));
            g.height = int32_t(std::min(bitmap.rows, 255u));
            g.xoffset = int8_t(std::clamp(slot->bitmap_left, -128, 127));
            g.yoffset = int8_t(std::clamp(ascent - slot->bitmap_top, -128, 127));
            g.levels.resize(size_t(g.width) * size_t(g.height));
            for (int32_t y = 0; y < g.height; ++y)
                for (int32_t x = 0; x < g.width; ++x) {
                    const uint32_t v = bitmap.buffer[y * bitmap.pitch + x];
                    g.levels[size_t(y) * size_t(g.width) + size_t(x)] =
                        uint8_t((v * 15 + 127) / 255);
                }
        }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(f);
    FT_Done_FreeType(library);
    if (!ok) {
        if (error.empty()) error = "FreeType cannot size " + path;
        return false;
    }
    out->head = FontHead{};
    out->head.lineheight1 = int8_t(ascent);
    out->head.lineheight2 = int8_t(spacing - ascent);
    out->glyphs = std::move(glyphs);
    return true;
}

bool buildfont(const std::string &face, int32_t pixels, std::vector<uint8_t> *font,
               std::string &error, bool frontend) {
    FontFace built;
    if (!buildglyphs(face, pixels, &built, error, frontend)) return false;
    *font = writefont(built.head, std::move(built.glyphs));
    return true;
}

bool writefonts(const std::string &root, std::string &error) {
    for (const ProgramFont &p : PROGRAMFONTS) {
        std::vector<uint8_t> font;
        if (!buildfont(p.face, p.pixels, &font, error, frontendfont(p))) return false;
        const std::string path = installfolder(root, p.folder) + "/" + p.name;
        if (!savefont(path, font)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool writeingamefonts(const std::string &folder, std::string &error) {
    for (const ProgramFont &p : PROGRAMFONTS) {
        if (std::string(p.name).find("ingame") == std::string::npos) continue;
        std::vector<uint8_t> font;
        if (!buildfont(p.face, p.pixels, &font, error)) return false;
        const std::string path = folder + "/" + p.name;
        if (!savefont(path, font)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool writebuiltinfont(const std::string &path, std::string &error) {
    std::vector<uint8_t> font;
    if (!buildfont(kBuiltinFace, kBuiltinPixels, &font, error)) return false;
    std::ofstream out(path);
    out << "// The library's built-in font: DejaVu Sans at " << kBuiltinPixels
        << " pixels, 4-bit coverage.\n"
           "// Written by the data-set builder (mkdata --builtin-font); do not edit.\n"
           "// DejaVu fonts: Bitstream Vera license, with the changes in the public domain.\n"
           "#include \"lib/font/text.h\"\n\n"
           "namespace {\n\n"
           "// clang-format off\n"
           "alignas(4) const unsigned char kFont["
        << font.size() << "] = {\n";
    for (size_t i = 0; i < font.size(); ++i) {
        if (i % 16 == 0) out << "   ";
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02x,", font[i]);
        out << hex;
        if (i % 16 == 15 || i + 1 == font.size()) out << "\n";
    }
    out << "};\n// clang-format on\n\n"
           "} // namespace\n\n"
           "const font *const defaultfont = reinterpret_cast<const font *>(kFont);\n"
           "const size_t defaultfontsize = sizeof kFont;\n";
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
