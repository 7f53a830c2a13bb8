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

#include <string>

constexpr int32_t FIGPART_HEADCELL = 32;
constexpr int32_t FIGPART_HAIRS = 6, FIGPART_SKINS = 3, FIGPART_FACIALHAIRS = 5;

// The 31 tags in bank order.
extern const char *const FIGPART_TAGS[31];
// The picture of a tag; an unknown tag gives an empty 32 x 32 canvas.
ArtCanvas FIGPART_Paint(const std::string &tag);
