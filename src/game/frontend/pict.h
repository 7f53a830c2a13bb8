// Player pictures: a player's face from the picture archive zpicts.big in the photo folder, or
// the generic picture of his role when he has none. A bank is named after the player's code
// (ROSTER_GetPlayerCode): "%da.fsh" for a stock player's code 0..824, "%04d.fsh" for a created
// player (826 and up); the generic banks are "zpitch.fsh" ("pitc"), "zbatt.fsh" ("batt", the
// designated hitters) and "zfield.fsh" ("fiel"). Main thread only.
#pragma once

#include <cstdint>

struct shape;

constexpr int32_t PICT_TABLESLOTS = 25;

// Where the archive is: the photo folder's path builder (the program's start-up installs it);
// without one the archive is looked for in the current folder.
void PICT_SetPath(const char *(*path)(const char *name));

// The bank names of a picture number: small pictures "%da.fsh" below 825 and "%04d.fsh" from
// it; full-size ones "%03dx.psh" and "%04d.psh". Empty for a negative number.
void PICT_BankName(int32_t number, int32_t full, char out[16]);
// The shape tags: "%04d" from 825 on; below it the number with the kind letter ("A" for the
// first kind, "a" otherwise) padded with blanks to four characters. The second set puts a "!"
// in front ("!%d" from 1000 on, "!0%2d" below 100, else "!%d%c").
void PICT_FormatTag(char out[16], int32_t number, int32_t firstKind);
void PICT_FormatTagBang(char out[16], int32_t number, int32_t firstKind);

// Loads the picture of the player in the roster slot into *bank (unless a bank is already
// there) and finds his shape. The kind is ROSTER_GetPictureKind's. 1 when a shape was placed
// (his own or his role's), 0 when not even the generic picture could be had. The archive the
// library falls back on for missing files is the picture archive only while loading.
int32_t PICT_LoadPlayer(void **bank, const shape **picture, int32_t team, int32_t slot,
                        int32_t *kind);
// The same for the full-size pictures.
int32_t PICT_LoadPlayerFull(void **bank, const shape **picture, int32_t team, int32_t slot,
                            int32_t *kind);
// Frees one loaded bank and clears its address; the table form frees all 25.
void PICT_Free(void **bank);
void PICT_FreeAll(void *table[PICT_TABLESLOTS]);
// True when the last load fell back on the generic picture.
bool PICT_LastWasGeneric();
