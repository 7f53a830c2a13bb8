// The front-end player figure's part pictures (the create-player screen's "femdl" bank): heads,
// helmets, arms, hips, jerseys, legs, gloves, caps, shoes, bats and hands, painted at the
// texture sizes the figure maps them with.
//
// "head" is a sheet of 32 x 32 heads: six columns by hair colour (bald, blonde, dark brown, light
// brown, red, black), fifteen rows by skin tone (light, dark, medium; five rows each) and facial
// hair (beard, moustache, chin goatee, full goatee, none). The figure takes its cell at
// (32 x hair, 32 x (5 x skin + facial hair)); the layout is the figure's (game/present/fefigure).
#pragma once

#include "mkdata/artcanvas.h"
#include "mkdata/shapewriter.h"

#include <string>
#include <vector>

constexpr int32_t FIGPART_HEADCELL = 32;
constexpr int32_t FIGPART_HAIRS = 6, FIGPART_SKINS = 3, FIGPART_FACIALHAIRS = 5;

// The jerseys ("sjer", "fjer", "cjer", "f2je", "c2je") are 8-bit pictures with their own colour
// tables (at most FIGPART_ARTCOLOURS colours; 240..255 are the lettering's), 192 x 96, the back's
// lettering patch (44 x 52 at (120, 24)) plain.
constexpr int32_t FIGPART_JERSEYW = 192, FIGPART_JERSEYH = 96;
constexpr size_t FIGPART_ARTCOLOURS = 240;
// The lettering's ink: entry 255 of a jersey's table, 241..254 its shades over the shirt.
constexpr uint32_t FIGPART_LETTERING = 0xA01818;

// The 31 tags in bank order.
extern const char *const FIGPART_TAGS[31];
// The picture of a tag; an unknown tag gives an empty 32 x 32 canvas.
ArtCanvas FIGPART_Paint(const std::string &tag);
// The bank "femdl": the 31 pictures, the jerseys 8-bit, the others 16-bit.
std::vector<ShapeEntry> FIGPART_Bank();
// The bank "head": the figure's head parts, 64 x 55 16-bit pictures placed at (0, 0): the
// skins "Lskn", "Dskn", "Mskn"; hair "blnH", "dbrH", "lbrH", "redH", "drkH"; facial hair
// "ful1".."ful5", "mus1".., "chn1".., "got1".. by hair colour number; brims "hhat", "hhel".
std::vector<ShapeEntry> FIGPART_HeadBank();
