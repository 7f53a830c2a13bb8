// The front end's art: the common archive loaded each time the front end starts (zmisc.big:
// the pointer and button banks, the fonts, the default lineup cards and the interface pictures),
// the one screen archive a screen holds while it runs, entries looked up by name and pictures
// by four-character tags, the interface colours, and the frame functions of screens without
// the header bar.
//
// Archives and the banks and fonts inside them are outside input: every bank is checked with
// the library's bank check and every font with the font check before anything reads them.
// A missing archive, entry or picture is reported (a line naming the file, the bank and the
// tag) and the caller gets null, so a screen draws without it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct shape;
struct window;
struct FEFont;

// A picture looked up by tag: the shape (null when missing), a second word (null after a full
// lookup; the shape alone after FEART_LocateShapesSecond), its size.
struct ShapeRef {
    const shape *s;
    const shape *second;
    int32_t width, height;
};

constexpr int32_t FEART_UNPACKSIZE = 78800;
constexpr int32_t FEART_ARCHIVES = 36;
constexpr size_t FEART_NAMEMAX = 255; // longest entry name (the lookup's buffer holds 256)

// The common art, the unpack buffer and the fonts: taken by FEART_Init, given back by
// FEART_Release. FEART_Held is 1 in between (also when the common archive did not load).
void FEART_Init();
void FEART_Release();
void FEART_FreeUnpackBuf();
int32_t FEART_Held();
void *FEART_CommonArchive();
// The area a screen may unpack into (the buffer's by default).
void FEART_SetUnpackArea(void *address, size_t size);
void *FEART_UnpackArea(size_t *size);

// The screen archive 1..36 (the table of file names below); another id, or a file that does
// not load, leaves none (the second reported).
void FEART_OpenScreenArchive(int32_t id);
void FEART_FreeScreenArchive();
void *FEART_ScreenArchive();
// The archive file of id 1..36 and whether it lies in the support folder (else the front end's);
// null outside the table.
const char *FEART_ArchiveName(int32_t id, int32_t *support);

// A whole file as one memory block (purgemem gives it back), or null. Quiet.
void *FEART_LoadBig(const char *path);
// An entry of a loaded archive, or null (reported). A ".psh" name reads the ".fsh" entry and a
// ".pfn" name the ".ffn" entry (from the first '.' on, the name is replaced); names longer than
// 255 characters are refused. A bank ("." "fsh") is checked before it is handed out.
const uint8_t *FEART_LoadFile(void *archive, const char *name);
// The entry name the lookup uses for a requested name; 0 when the name is refused.
int32_t FEART_EntryName(const char *name, char out[FEART_NAMEMAX + 1]);
// A font entry, checked with the font check; 0 (reported) when missing or unsound.
int32_t FEART_LoadFont(void *archive, const char *name, FEFont *out);

// Fills out[i] for each four-character tag of tags (length / 4 of them): the picture, 0 and its
// size. Every output is cleared first; a missing tag is reported with its bank and the count of
// references filled before it is returned.
int32_t FEART_LocateShapes(const void *bank, const char *tags, ShapeRef *out);
// The other mode of the lookup: puts each tag's picture in the second word of out[i] alone (no
// size, nothing else touched) and stops at the first tag not found, which is reported. The
// count of references filled.
int32_t FEART_LocateShapesSecond(const void *bank, const char *tags, ShapeRef *out);

// The common interface pictures, from the common archive.
extern ShapeRef gFEPanelShapes[15]; // dykblue, dykteal, dykgreen: "0000" .. "0040" each
extern ShapeRef gFEScoreGrid[3];    // scoregri: "0000" .. "0002"
extern ShapeRef gFEArrowShapes[12]; // arrows: left, right, up, down x normal, focused, pressed
extern ShapeRef gFESliderMarks[2];  // sliders: "sred", "syel"
extern ShapeRef gFESliderThumb;     // sliders: "thmb"
extern ShapeRef gFEBallShape;       // misc: "ball"
// The bank FEART_Init hands on: the buttons' (button.psh).
extern const uint8_t *gFEButtonBank;
// The default lineup cards inside the common archive (52-byte rows) and their sizes.
extern const uint8_t *gFECardsVsLeft;
extern const uint8_t *gFECardsVsRight;
extern uint32_t gFECardsVsLeftSize, gFECardsVsRightSize;

// Fills the common pictures from the archive, switches the header bar on and starts the zone
// manager (1,000 zones) with FEMENU_DrawFrameBars as its background.
void FEART_LoadCommonArt(void *archive);

// The interface colours of the display's depth: frame, second frame, highlight (15 bits: 0x1585,
// 0x0D43, 0x7AE0; 16 bits: 0x2B25, 0x1A83, 0xF5C0; 0 at other depths).
struct FEInterfaceColours {
    uint32_t frame, frame2, highlight;
};
extern FEInterfaceColours gFEInterfaceColours;
extern const FEInterfaceColours FE_INTERFACECOLOURS16;
void FE_InitColours();

// What the frame bars draw, filled by the screen frame: the header band, the bar window and the
// bottom strip (rows 424..479).
struct FEFrameBars {
    int32_t barEnabled;
    int32_t headerShown;
    int32_t bandHeight;     // half-resolution units
    int32_t bandLeftWidth;  // half-resolution units
    int32_t bandRightX;     // half-resolution units
    int32_t bandRightWidth; // half-resolution units
    const shape *headerPicture;
    int32_t headerX, headerY; // half-resolution units
    int32_t pictureKind;      // 3 a single picture, 2 one of the table's
    const shape *modePicture;
    window *barWindow;
    int32_t barActive;
    window *stripWindow;
    int32_t stripActive;
};
extern FEFrameBars gFEFrameBars;
// The zone manager's background: the header band, the bar window and the bottom strip.
void FEMENU_DrawFrameBars();

// The frame of a screen without the header bar: music service and the back page; the dirty
// zones to the display and no window selected. ClearPages clears both pages to 0.
void FESCREEN_BeginFramePlain();
void FESCREEN_EndFramePlain();
void FESCREEN_ClearPages();

// A 16-bit fraction as a percentage 0..100 in the front end's percentage word (75 at start).
void FE_SetPercentLevel(int32_t fraction);
int32_t FE_PercentLevel();
