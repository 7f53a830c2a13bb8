// A club's logo from the logo archive (zlogos.big of the front end's folder, bank logos.psh),
// for the screens that show one club at a time.
#pragma once

#include <cstdint>

struct ShapeRef;

// Loads the logo archive (its block into *outArchive, which the caller gives back with
// purgemem) and locates the logo of team mod 32 into *outShape (cleared when it is missing).
void TEAMLOGO_Load(int32_t team, void **outArchive, ShapeRef *outShape);
