/*
 * Paints the loading picture, wraps it as a bank holding one shape, and turns the resulting bytes
 * into C++ source text. The two functions share no state, so the caller passes the first one's
 * bytes to the second. A font failure ends the first early with an empty pack.
 */
#include "mkdata/loadpackwriter.h"

#include "mkdata/artcanvas.h"
#include "mkdata/shapewriter.h"

#include <cstdio>

std::vector<uint8_t> writeloadingpack(std::string &error) {
    ArtCanvas c(LOADPACK_WIDTH, LOADPACK_HEIGHT);
    c.gradient(0, 0, LOADPACK_WIDTH, LOADPACK_HEIGHT, 0x1B2A44, 0x0A1020);
    c.frame(0, 0, LOADPACK_WIDTH, LOADPACK_HEIGHT, 2, 0xF5B800);
    c.baseball(20, LOADPACK_HEIGHT / 2.0, 8);
    const char *face = "DejaVuSans-Bold.ttf";
    const std::string text = "LOADING...";
    const int32_t size = ArtFont::fitsize(face, text, LOADPACK_WIDTH - 80, 18);
    const ArtFont font(face, size, error);
    // The error text is the only failure signal here, so the caller must pass it in empty.
    if (!error.empty()) return {};
    // The black copy goes down first, one pixel right and down, so the white text covers all but
    // its shadow.
    font.drawcentred(c, LOADPACK_WIDTH / 2 + 1, (LOADPACK_HEIGHT - size) / 2 + 1, text, 0x000000);
    font.drawcentred(c, LOADPACK_WIDTH / 2, (LOADPACK_HEIGHT - size) / 2, text, 0xFFFFFF);
    std::vector<uint8_t> pack = writeshapebank({{"load", {c.shape()}}});
    // The same layout as a bank; only the signature tells the pack apart.
    const char signature[4] = {'S', 'H', 'P', 'P'};
    for (int i = 0; i < 4 && i < int(pack.size()); ++i)
        pack[size_t(i)] = uint8_t(signature[i]);
    return pack;
}

std::string loadingpacksource(const std::vector<uint8_t> &pack) {
    std::string out =
        "// Written by the build (tools/mkdata/loadpack): the loading picture's pack.\n"
        "#include \"game/frontend/feframe.h\"\n\n"
        "alignas(4) const uint8_t gFELoadingPack[] = {";
    char text[16];
    for (size_t i = 0; i < pack.size(); ++i) {
        // A line break precedes bytes 0, 20, 40 and so on, giving twenty values a row.
        std::snprintf(text, sizeof text, "%s%u,", i % 20 ? "" : "\n    ", unsigned(pack[i]));
        out += text;
    }
    std::snprintf(text, sizeof text, "%zu", pack.size());
    out += "\n};\nconst size_t gFELoadingPackSize = ";
    out += text;
    out += ";\n";
    return out;
}
