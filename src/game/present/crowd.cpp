/*
 * Paints animated spectators straight into the stand textures and keeps them moving. The sprites
 * are loaded first, then the park's layout, then textures are bound to sections by tag, and set-up
 * turns each bound section into a grid of seats and aisles; after that CROWD_Draw, called every
 * frame, does the repainting. All of it works on the one gCrowd record, whose visual state picks
 * between fidgeting and the wave. Fidgeting starts from a saved copy of the clean picture, because
 * the fans are drawn over the original.
 */
#include "game/present/crowd.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/crowdnoise.h"
#include "game/present/objects3d.h"
#include "game/present/presentrand.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/pixel.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
CrowdState gCrowd{};

// Joined with a frame number counted from 1 to make the shape tags, for example "cf01" to "cf07".
constexpr const char *kKindPrefix[kCrowdKinds] = {"cf", "cz", "dz", "ef", "es", "ff",
                                                  "if", "jf", "kf", "lf", "mf", "nf"};
constexpr uint32_t kUpdateTicks = 14; // repaint when more than this many ticks have passed

// Forgets the pointers without freeing anything, so loaded banks and saved pictures must be purged
// first.
void ClearWorkArea() {
    gCrowd = CrowdState{};
}

// Walks all the section slots rather than sectionCount, and has to run before the slots are
// zeroed, or the copies would be lost.
void FreeSavedPictures() {
    for (CrowdSection &s : gCrowd.sections)
        if (s.saved) {
            purgemem(s.saved);
            s.saved = nullptr;
        }
}

// Grey: colour 255, or red within 10 of both green and blue. A pixel outside the picture counts
// as grey, so a cell that hangs over the edge is never a seat.
bool Grey(const shape *s, const uint32_t *palette, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= shapewidth(s) || y >= shapeheight(s)) return true;
    const uint8_t *row = shapepixels(s) + size_t(y) * size_t(shaperowbytes(s));
    uint32_t argb;
    // The top bit of the type is masked off, and a pixel type not listed here counts as grey, so
    // such a picture gets no seats.
    switch (shapetype(s) & 0x7f) {
    case SHAPE_8:
    case SHAPE_P8:
        if (row[x] == 255) return true;
        argb = palette[row[x]];
        break;
    case SHAPE_16: argb = pix565toargb(getle16(row + 2 * x)); break;
    case SHAPE_15: argb = pix555toargb(getle16(row + 2 * x)); break;
    case SHAPE_32: argb = getle32(row + 4 * x); break;
    default: return true;
    }
    const int32_t r = int32_t(argb >> 16 & 255), g = int32_t(argb >> 8 & 255),
                  b = int32_t(argb & 255);
    // Green and blue are each compared with red but not with each other: 100, 90, 110 still passes
    // as grey.
    return (r - g <= 10 && g - r <= 10) && (r - b <= 10 && b - r <= 10);
}

// Frames 0 to 6 are the fan's own and 7 to 9 the shared flash pictures. The result is null when
// the shape was not found or the flash bank is missing.
const shape *Sprite(int32_t kind, int32_t frame) {
    if (frame < kCrowdFrames) return gCrowd.fans[kind][frame];
    return gCrowd.flashes[frame - kCrowdFrames];
}
// The texture being repainted (its window is current).
shape *gTarget = nullptr;

// The 8-pixel-wide 8-bit sprites (the fans and flashes) as one word a row and a mask of the
// pixels that are not clear (255), made at load: a repaint puts thousands of them.
struct RowSprite {
    // The shape the words were made from; null means there is no row version and Put8 goes pixel
    // by pixel.
    const shape *s = nullptr;
    std::vector<uint64_t> rows, masks;
};
RowSprite gRowFans[kCrowdKinds][kCrowdFrames], gRowFlashes[3];

// Only 8-bit sprites exactly 8 pixels wide fit one 64-bit word a row; for others the result stays
// empty.
RowSprite MakeRowSprite(const shape *s) {
    RowSprite r;
    if (!s || shapetype(s) != SHAPE_8 || shapewidth(s) != 8) return r;
    r.s = s;
    for (int32_t j = 0; j < shapeheight(s); ++j) {
        const uint8_t *p = shapepixels(s) + size_t(j) * size_t(shaperowbytes(s));
        uint64_t row = 0, mask = 0;
        for (int i = 0; i < 8; ++i) {
            // Pixel 0 goes into the lowest byte, which is the first byte in memory on a
            // little-endian machine, so the word can be laid over the picture unchanged.
            row |= uint64_t(p[i]) << (8 * i);
            if (p[i] != 255) mask |= uint64_t(0xFF) << (8 * i);
        }
        r.rows.push_back(row);
        r.masks.push_back(mask);
    }
    return r;
}

// The entries refer to shapes inside the banks. A stale one could match a new sprite loaded at the
// same address, so they go whenever the banks do.
void ClearRowSprites() {
    for (auto &kind : gRowFans)
        for (RowSprite &r : kind)
            r = RowSprite{};
    for (RowSprite &r : gRowFlashes)
        r = RowSprite{};
}

// An 8-bit fan on an 8-bit stand, as putshape draws it (colour 255 clear, clipped to the
// picture): whole rows at once where the sprite lies inside the picture's width.
bool Put8(const shape *s, const RowSprite *r, int32_t x, int32_t y) {
    // False hands the sprite to putshape, which draws through the current window instead of
    // gTarget.
    if (!gTarget || shapetype(s) != SHAPE_8 || shapetype(gTarget) != SHAPE_8) return false;
    const int32_t w = shapewidth(s), h = shapeheight(s);
    const int32_t tw = shapewidth(gTarget), th = shapeheight(gTarget);
    const int32_t srow = shaperowbytes(s), trow = shaperowbytes(gTarget);
    // Clips the rows to the picture: with y = -3 drawing starts at sprite row 3, and with y = 60
    // in a 64-row picture it ends after 4 rows.
    const int32_t j0 = std::max(0, -y), j1 = std::min(h, th - y);
    // Eight bytes are written at a time, so a sprite over the left or right edge must take the
    // slower loop or it would spill into the neighbouring row.
    if (w == 8 && x >= 0 && x + 8 <= tw) {
        if (r && r->s == s) {
            for (int32_t j = j0; j < j1; ++j) {
                uint8_t *to = shapepixels(gTarget) + size_t(y + j) * size_t(trow) + x;
                uint64_t d;
                // Copied through memcpy because the target address need not be aligned to 8 bytes.
                std::memcpy(&d, to, 8);
                // Keeps the stand where the mask is 0 and takes the fan's pixel where it is 0xFF.
                d = (d & ~r->masks[size_t(j)]) | (r->rows[size_t(j)] & r->masks[size_t(j)]);
                std::memcpy(to, &d, 8);
            }
            return true;
        }
    }
    // The pointer below is offset by x even when x is negative; starting at x0 keeps the writes
    // inside the row.
    const int32_t x0 = std::max(0, -x), x1 = std::min(w, tw - x);
    for (int32_t j = j0; j < j1; ++j) {
        const uint8_t *from = shapepixels(s) + size_t(j) * size_t(srow);
        uint8_t *to = shapepixels(gTarget) + size_t(y + j) * size_t(trow) + x;
        for (int32_t i = x0; i < x1; ++i)
            if (from[i] != 255) to[i] = from[i];
    }
    return true;
}

void PutSprite(int32_t kind, int32_t frame, int32_t x, int32_t y) {
    const shape *s = Sprite(kind, frame);
    const RowSprite *r =
        frame < kCrowdFrames ? &gRowFans[kind][frame] : &gRowFlashes[frame - kCrowdFrames];
    if (s && !Put8(s, r, x, y)) putshape(s, x, y);
}

// Needs the sizes and clipped edges that CROWD_BindTexture stores, and a picture without fans on
// it yet, since seats are found by colour. The placed count goes up from the zero left by
// CROWD_LoadInfo.
void SetupSection(CrowdSection &s) {
    const shape *picture = s.texture->image;
    uint32_t palette[256];
    const uint32_t *pal = getshapepalette(picture, palette);

    // 1. The grid.
    std::memset(s.state, CROWDCELL_EMPTY, sizeof s.state);
    std::memset(s.kind, 0, sizeof s.kind);
    std::memset(s.cls, CROWDCLASS_NONE, sizeof s.cls);
    std::memset(s.wave, 0, sizeof s.wave);
    s.columns = s.rows = 0;
    // A last cell that is only partly inside still counts: 64 pixels at a cell width of 5 give 13
    // columns. The limits keep the counts within the arrays.
    for (int32_t x = int32_t(s.left); x < s.right && s.columns < kCrowdColumns; x += s.cellWidth)
        ++s.columns;
    for (int32_t y = int32_t(s.top); y < s.bottom && s.rows < kCrowdRows; y += s.cellHeight)
        ++s.rows;

    // 2. Seats: none of three sample pixels of the sprite-sized rectangle grey.
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c) {
            const int32_t x = int32_t(s.left) + c * s.cellWidth;
            const int32_t y = int32_t(s.top) + r * s.cellHeight;
            // The samples are the top left, the bottom right and the middle; for an 8 by 12 sprite
            // they lie at (0,0), (7,11) and (4,6).
            if (!Grey(picture, pal, x, y) &&
                !Grey(picture, pal, x + s.spriteWidth - 1, y + s.spriteHeight - 1) &&
                !Grey(picture, pal, x + s.spriteWidth / 2, y + s.spriteHeight / 2))
                s.cls[r][c] = CROWDCLASS_SEAT;
        }

    // 3. Aisles: a column without a seat whose right neighbour has none either.
    const auto hasSeat = [&](int32_t c) {
        for (int32_t r = 0; r < s.rows; ++r)
            if (s.cls[r][c] & CROWDCLASS_SEAT) return true;
        return false;
    };
    // With empty columns 5, 6 and 7 before a seated column 8, columns 5 and 6 become aisles and 7
    // stays unused. A single empty column makes no aisle, and the last column is never one.
    for (int32_t c = 0; c + 1 < s.columns; ++c)
        if (!hasSeat(c) && !hasSeat(c + 1))
            for (int32_t r = 0; r < s.rows; ++r)
                s.cls[r][c] = CROWDCLASS_AISLE;

    // 4. A thin gate leaves the second section empty.
    const int32_t a = gCrowd.attendance;
    if (s.index == 1 && (a == 1 || a == 5 || a == 6)) return;

    // 5. A fan in every seat and aisle cell.
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c)
            if (s.cls[r][c] == CROWDCLASS_SEAT || s.cls[r][c] == CROWDCLASS_AISLE) {
                s.state[r][c] = 0;
                // Sixteen values fold onto twelve kinds, so kinds 0 to 3 come up twice as often as
                // the others.
                s.kind[r][c] = uint8_t((PRESENT_Random() & 15) % kCrowdKinds);
                ++s.placed;
            }

    // 6. Small gates thin the seats, the front rows most.
    if (a == 1 || a == 4 || a == 5 || a == 6) {
        // A seat is emptied with chance t / (m + 1), and m grows from 1 to 3 to 7 every five rows.
        // With t = 1 that is a half in rows 0 to 4, a quarter in rows 5 to 9, then an eighth; with
        // t = 3 the first five rows empty completely.
        uint32_t m = 1;
        const uint32_t t = a == 1 ? 3 : s.index == 1 ? 2 : 1;
        for (int32_t r = 0; r < s.rows; ++r) {
            for (int32_t c = 0; c < s.columns; ++c)
                if (s.cls[r][c] == CROWDCLASS_SEAT && (PRESENT_Random() & m) < t)
                    s.state[r][c] = CROWDCELL_EMPTY;
            if ((r + 1) % 5 == 0) m = m * 2 + 1;
        }
    }

    // 7. The thinning does not lower the count the leaving rule measures against.
    s.present = s.placed;
}

// One fan leaves its seat for the first aisle of its row and walks up it.
void Leave(CrowdSection &s, int32_t r, int32_t c) {
    // Counted as gone even if the section has no aisle; the fan then simply vanishes from the
    // seat.
    --s.present;
    for (int32_t a = 0; a < s.columns; ++a)
        if (s.cls[r][a] == CROWDCLASS_AISLE) {
            // The current frame is kept and the up flag added; DrawFidget does the walking from
            // there, one row a repaint.
            s.state[r][a] = uint8_t(s.state[r][c] | CROWDCELL_UP);
            s.kind[r][a] = s.kind[r][c];
            break;
        }
    s.state[r][c] = CROWDCELL_EMPTY;
    s.changed = 1;
}

// Works only from the seventh inning on and while side 1 leads side 0 in runs.
void FansLeave() {
    if (gMatch.inning < 7) return;
    const int32_t deficit =
        int32_t(gMatch.tally[1][TALLY_RUNS]) - int32_t(gMatch.tally[0][TALLY_RUNS]);
    if (deficit <= 0) return;
    const int32_t d = CROWD_LeaveDivisor(gMatch.inning, gMatch.battingSideNo == 0, deficit);
    if (!d) return;
    // Stays set even if the score is levelled later; from here on seated fans start no new
    // flashes.
    gCrowd.leaving = 1;
    for (int32_t i = 0; i < gCrowd.sectionCount; ++i) {
        CrowdSection &s = gCrowd.sections[i];
        // With 300 placed and a divisor of 10, fans go while at least 270 are present. The test is
        // made once per section and repaint, so one pass may take a few more.
        if (s.present < s.placed - s.placed / d) continue;
        for (int32_t r = 0; r < s.rows; ++r)
            for (int32_t c = 0; c < s.columns; ++c)
                if (s.cls[r][c] == CROWDCLASS_SEAT && s.state[r][c] < CROWDCELL_EMPTY &&
                    (PRESENT_Random() & 255) == 0)
                    Leave(s, r, c);
    }
}

// A fan moves on when the random bits under the mask are all 0: 1 in 128 in state 1, 1 in 16 in
// state 9, every time in state 16. The entry for state 8 is not reached, as CROWD_Draw skips that
// state.
uint32_t MaskFor(int32_t state) {
    static const uint8_t kMask[17] = {0,    0x7f, 0x7f, 0x3f, 0x3f, 0x1f, 0x1f, 0x0f, 0,
                                      0x0f, 7,    7,    3,    3,    1,    1,    0};
    return kMask[state];
}

void DrawFidget(CrowdSection &s, int32_t state) {
    const uint32_t mask = MaskFor(state);
    // The saved picture back under the fans: the copy is of the texture's own type and size, so
    // its rows go back as they are.
    shape *texture = const_cast<shape *>(s.texture->image);
    // A raw copy is valid only if both pictures have the same unpacked layout; otherwise the
    // library draws the copy into the current window.
    if (shapetype(texture) == shapetype(s.saved) && shapewidth(texture) == shapewidth(s.saved) &&
        shapeheight(texture) == shapeheight(s.saved) && !(shapetype(texture) & SHAPE_PACKED))
        std::memcpy(shapepixels(texture), shapepixels(s.saved),
                    size_t(shaperowbytes(texture)) * size_t(shapeheight(texture)));
    else
        drawshape(s.saved, 0, 0);
    // The marks of the previous repaint must be gone from the whole grid first, or walkers would
    // stop after one step.
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c)
            s.state[r][c] &= uint8_t(~CROWDCELL_MOVED);
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c) {
            uint8_t &st = s.state[r][c];
            if (st & CROWDCELL_EMPTY) continue;
            const int32_t x = int32_t(s.left) + c * s.cellWidth;
            const int32_t y = int32_t(s.top) + r * s.cellHeight;
            int32_t frame = st & CROWDCELL_FRAME;
            if (s.cls[r][c] == CROWDCLASS_SEAT) {
                if (frame < kCrowdFrames) {
                    const uint32_t n = PRESENT_Random();
                    // One random number serves both tests. The flash comes first because its zero
                    // bits would also satisfy the mask. The chance is 1 in 16,384, or 1 in 256 in
                    // state 16.
                    if ((n & 0x3fff) == 0 || (state == 16 && (n & 255) == 0)) {
                        if (gCrowd.leaving) continue; // a leaving crowd takes no pictures
                        frame = kCrowdFrames;
                    } else if ((n & mask) == 0) {
                        frame = frame == kCrowdFrames - 1 ? 0 : frame + 1;
                    }
                } else {
                    // A flash runs through frames 7, 8 and 9 on three repaints, then the fan
                    // returns to frame 0.
                    frame = frame + 1 == 10 ? 0 : frame + 1;
                }
                st = uint8_t((st & ~CROWDCELL_FRAME) | frame);
                PutSprite(s.kind[r][c], frame, x, y);
            } else if (s.cls[r][c] == CROWDCLASS_AISLE && !(st & CROWDCELL_MOVED)) {
                // Half a cell to the right puts the walker nearer the middle of the empty strip,
                // which is at least two columns wide.
                PutSprite(s.kind[r][c], frame, x + s.cellWidth / 2, y);
                int32_t to = -1;
                // Up wins if both flags are set. A climber in row 0, or a fan with no direction,
                // has no next cell and disappears after this drawing.
                if ((st & CROWDCELL_UP) && r > 0)
                    to = r - 1;
                else if ((st & CROWDCELL_DOWN) && !(st & CROWDCELL_UP) && r + 1 < s.rows)
                    to = r + 1;
                if (to >= 0) {
                    // Must come before the old cell is cleared, since st refers to that cell. A
                    // climber's next cell was already handled in this pass, so whoever stood there
                    // has moved on.
                    s.state[to][c] = uint8_t(st | CROWDCELL_MOVED);
                    s.kind[to][c] = s.kind[r][c];
                }
                st = CROWDCELL_EMPTY;
                s.kind[r][c] = 0;
            }
        }
    s.changed = 0;
}

// Lays a nine-column pattern at the start of each row. As it slides left, a fan meets entry 0
// first, then up to four rises, then as many sinks.
void WaveSetup(CrowdSection &s) {
    for (int32_t r = 0; r < s.rows; ++r) {
        uint8_t *w = s.wave[r];
        w[0] = 1;
        const bool rise1 = PRESENT_Random() & 1;
        w[1] = rise1 ? 2 : 0;
        w[8] = rise1 ? 3 : 0;
        for (int32_t c = 2; c <= 4; ++c) {
            const bool rise = (PRESENT_Random() & 3) != 0;
            w[c] = rise ? 2 : 0;
            // The sink mirrors the rise, so the fan ends where it began: rises at 1, 2 and 4 pair
            // with sinks at 8, 7 and 5, giving frames 1, 2, 2, 3, 2, 2, 1, 0 if no idle fidget
            // intervenes.
            w[9 - c] = rise ? 3 : 0;
        }
        for (int32_t c = 9; c < kCrowdColumns; ++c)
            w[c] = 0;
    }
}

void Wave(CrowdSection &s) {
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c) {
            uint8_t &st = s.state[r][c];
            if (st & CROWDCELL_EMPTY) continue;
            int32_t frame = st & CROWDCELL_FRAME;
            switch (s.wave[r][c]) {
            // Seats the fan before the wave reaches it, which also ends a flash in progress.
            case 1: frame = 0; break;
            case 2:
                if (frame < 6) ++frame;
                break;
            case 3:
                if (frame > 0) --frame;
                break;
            default:
                // Fans outside the pattern fidget slowly, 1 in 128 a repaint, and a leftover flash
                // frame falls back to 0.
                if ((PRESENT_Random() & 127) == 0) frame = frame >= 5 ? 0 : frame + 1;
                break;
            }
            st = uint8_t((st & ~CROWDCELL_FRAME) | frame);
            const int32_t x = int32_t(s.left) + c * s.cellWidth;
            const int32_t y = int32_t(s.top) + r * s.cellHeight;
            PutSprite(s.kind[r][c], frame, x, y);
        }
    // The wave travels towards column 0 and comes round again at the far end.
    if (s.columns > 0)
        for (int32_t r = 0; r < s.rows; ++r) {
            uint8_t *w = s.wave[r];
            const uint8_t first = w[0];
            // The ranges overlap, hence memmove. The check for columns above keeps the length and
            // the last index from going negative.
            std::memmove(w, w + 1, size_t(s.columns - 1));
            w[s.columns - 1] = first;
        }
}
} // namespace

CrowdState &CROWD_State() {
    return gCrowd;
}

// Without the fan bank loaded stays 0, which turns the other calls off. The flash bank is
// optional: its frames then draw nothing.
void CROWD_LoadSprites() {
    ClearWorkArea();
    gCrowd.fanBank = loadfiletomem0(STADIUM_DataPath("uprc.fsh").c_str(), MB_LOW);
    if (!gCrowd.fanBank) return;
    char tag[16];
    for (int32_t k = 0; k < kCrowdKinds; ++k)
        for (int32_t f = 0; f < kCrowdFrames; ++f) {
            std::snprintf(tag, sizeof tag, "%s%02d", kKindPrefix[k], f + 1);
            gCrowd.fans[k][f] = locateshape(gCrowd.fanBank, tag);
        }
    gCrowd.loaded = 1;
    ClearRowSprites();
    for (int32_t k = 0; k < kCrowdKinds; ++k)
        for (int32_t f = 0; f < kCrowdFrames; ++f)
            gRowFans[k][f] = MakeRowSprite(gCrowd.fans[k][f]);
    gCrowd.flashBank = loadfiletomem0(STADIUM_DataPath("flash.fsh").c_str(), MB_LOW);
    if (gCrowd.flashBank)
        for (int32_t f = 0; f < 3; ++f) {
            std::snprintf(tag, sizeof tag, "fl%02d", f + 1);
            gCrowd.flashes[f] = locateshape(gCrowd.flashBank, tag);
            gRowFlashes[f] = MakeRowSprite(gCrowd.flashes[f]);
        }
}

// The saved pictures and banks are purged before ClearWorkArea wipes the only pointers to them.
void CROWD_FreeSprites() {
    if (!gCrowd.loaded) return;
    FreeSavedPictures();
    if (gCrowd.fanBank) purgemem(gCrowd.fanBank);
    if (gCrowd.flashBank) purgemem(gCrowd.flashBank);
    ClearRowSprites();
    ClearWorkArea();
}

int32_t CROWD_LoadInfo(int32_t stadium) {
    if (!gCrowd.loaded) return 1;
    gCrowd.visual = 1;
    gCrowd.attendance = gGameOptions.crowdCode;
    FreeSavedPictures();
    for (CrowdSection &s : gCrowd.sections)
        s = CrowdSection{};
    gCrowd.sectionCount = 0;
    void *file = loadfiletomem0(STADIUM_DataPath("crowdinf.dat").c_str(), MB_LOW);
    if (!file) return 0;
    // Read straight after the load, because the size belongs to the latest file loaded.
    const uint32_t size = uint32_t(lastloadedsize);
    // Only the exact size guarantees that a full record lies behind every index.
    if (size != kCrowdInfoBytes) {
        purgemem(file);
        return 0;
    }
    // The second step brings negative numbers into range: -1 becomes 35, and 40 becomes 4.
    const int32_t index = ((stadium % 36) + 36) % 36;
    ByteReader in(static_cast<const uint8_t *>(file) + size_t(index) * kCrowdInfoRecordBytes,
                  kCrowdInfoRecordBytes);
    uint32_t count = in.u32le();
    if (count > uint32_t(kCrowdSections)) count = kCrowdSections; // a damaged record
    // A section takes 16 bytes of edges, 4 skipped and 8 of tag, 28 in all; four of them after the
    // count fill the 116-byte record exactly.
    for (uint32_t i = 0; i < count; ++i) {
        CrowdSection &s = gCrowd.sections[i];
        s.left = in.u32le();
        s.rightMargin = in.u32le();
        s.top = in.u32le();
        s.bottomMargin = in.u32le();
        in.skip(4);
        in.bytes(s.tag, 8); // s.tag[8] stays 0: a tag of all eight bytes is still ended
        s.index = int32_t(i);
    }
    gCrowd.sectionCount = in.ok() ? int32_t(count) : 0;
    purgemem(file);
    return 1;
}

void CROWD_BindTexture(const char *tag, TextureEntry *entry) {
    if (!gCrowd.loaded || !entry || !entry->image) return;
    for (int32_t i = 0; i < gCrowd.sectionCount; ++i) {
        CrowdSection &s = gCrowd.sections[i];
        // A section keeps the first texture that matches; later entries with the same tag are
        // passed over.
        if (s.texture || std::strncmp(s.tag, tag, 8) != 0) continue;
        const shape *fan = gCrowd.fans[0][0];
        if (!fan) continue;
        // Converting to the type it already has yields a separate copy, taken before any fan is
        // painted. Texture and copy are stored only if this succeeds.
        shape *copy = convertshapetotype(entry->image, shapetype(entry->image));
        if (!copy) continue;
        s.texture = entry;
        s.saved = copy;
        s.index = i;
        s.spriteWidth = shapewidth(fan);
        s.spriteHeight = shapeheight(fan);
        // Cells smaller than the sprites, so neighbouring fans overlap.
        const int32_t w = s.spriteWidth, h = s.spriteHeight;
        // An 8 by 12 sprite gets cells of 5 by 7; sizes not listed are used as they are.
        s.cellWidth = w == 8 ? 5 : w == 6 ? 4 : w == 4 ? 3 : w;
        s.cellHeight = h == 12 || h == 10 ? 7 : h == 9 ? 6 : h == 6 ? 5 : h;
        if (s.cellWidth < 1) s.cellWidth = 1;
        if (s.cellHeight < 1) s.cellHeight = 1;
        // The area clipped to the picture: a damaged record cannot reach past it.
        const int32_t tw = shapewidth(entry->image), th = shapeheight(entry->image);
        // Worked in 64 bits so that a margin larger than the picture goes negative instead of
        // wrapping. The left and top are clipped first because they are the lower bounds for the
        // right and bottom: a right margin of 300 in a 256-pixel picture gives an empty area.
        const auto clip = [](int64_t v, int64_t lo, int64_t hi) {
            return int32_t(v < lo ? lo : v > hi ? hi : v);
        };
        s.left = uint32_t(clip(s.left, 0, tw));
        s.top = uint32_t(clip(s.top, 0, th));
        s.right = clip(int64_t(tw) - int64_t(s.rightMargin), s.left, tw);
        s.bottom = clip(int64_t(th) - int64_t(s.bottomMargin), s.top, th);
    }
}

void CROWD_SetupTextures() {
    if (!gCrowd.loaded) return;
    for (int32_t i = 0; i < gCrowd.sectionCount; ++i) {
        CrowdSection &s = gCrowd.sections[i];
        if (s.texture) SetupSection(s);
    }
}

int32_t CROWD_StateFromLevels(int32_t minimum, int32_t maximum, int32_t target) {
    // The target is 0 until the first change clamps it, and the range is empty before the noise
    // is set up: clamp, and keep the divisor above 0.
    if (target > maximum) target = maximum;
    if (target < minimum) target = minimum;
    // For a range of 0 to 150 the step is 10, so 75 gives state 8 and 150 gives 16. In a range of
    // 29 the step is rounded down to 1 and the final clamp holds the top at 16.
    int32_t step = (maximum - minimum) / 15;
    if (step < 1) step = 1;
    const int32_t state = (target - minimum) / step + 1;
    return state < 1 ? 1 : state > 16 ? 16 : state;
}

int32_t CROWD_LeaveDivisor(int32_t inning, int32_t homeBats, int32_t deficit) {
    if (inning < 7 || deficit <= 0) return 0;
    // The bands are 1 run, 2 to 5 runs, and 6 or more. Seven runs down in the seventh with the
    // home side batting gives 3, a third of the fans; one run down in the field gives 0.
    const int32_t band = deficit < 2 ? 0 : deficit <= 5 ? 1 : 2;
    static const int32_t kSeventh[2][3] = {{0, 20, 10}, {20, 10, 3}};
    static const int32_t kEighth[2][3] = {{10, 5, 3}, {5, 3, 2}};
    if (inning == 7) return kSeventh[homeBats ? 1 : 0][band];
    if (inning == 8) return kEighth[homeBats ? 1 : 0][band];
    return 2;
}

void CROWD_Draw() {
    if (!gCrowd.loaded) return;
    const uint32_t now = timerticks();
    // If the clock has gone backwards the first test fails and the repaint goes ahead, so a
    // restarted timer cannot freeze the crowd.
    if (now > gCrowd.lastTick && now - gCrowd.lastTick <= kUpdateTicks) return;
    gCrowd.lastTick = now;

    FansLeave();

    // The wave's states lie outside this range, so the noise level cannot cut a wave short.
    if (gCrowd.visual >= 0 && gCrowd.visual <= 17) {
        int32_t lo, hi, target;
        CROWD_GetLevels(&lo, &hi, &target);
        gCrowd.visual = CROWD_StateFromLevels(lo, hi, target);
    }

    const int32_t state = gCrowd.visual;
    windowstate saved;
    savewindowstate(&saved);
    for (int32_t i = 0; i < gCrowd.sectionCount; ++i) {
        CrowdSection &s = gCrowd.sections[i];
        if (!s.texture || !s.saved) continue;
        if (state == 8) continue; // the quiet middle: nothing is redrawn
        if (state == CROWDSTATE_WAVESETUP) {
            WaveSetup(s);
            continue;
        }
        // The fans live in the park's own picture: the texture is repainted in place.
        window *w = createshapewindow(const_cast<shape *>(s.texture->image), MB_LOW);
        if (!w) continue;
        if (setwindow(w)) {
            gTarget = const_cast<shape *>(s.texture->image);
            if (state >= 1 && state <= 16)
                DrawFidget(s, state);
            else if (state == CROWDSTATE_WAVE)
                Wave(s);
            // Put8 refuses to draw without a target, so no later sprite can land in this texture.
            gTarget = nullptr;
        }
        // The old window is made current again before the texture's window is freed.
        restorewindowstate(&saved);
        freewindow(w);
    }
    restorewindowstate(&saved);

    // Changed only after the loop, so every section is set up in one repaint and they start waving
    // together on the next.
    if (gCrowd.visual == CROWDSTATE_WAVESETUP) {
        gCrowd.visual = CROWDSTATE_WAVE;
    } else if (gCrowd.visual == CROWDSTATE_WAVE) {
        if (gCrowd.waveTimer) --gCrowd.waveTimer;
        // State 1 is back in the range that follows the noise, so the next repaint picks the
        // proper level.
        if (gCrowd.waveTimer == 0) gCrowd.visual = 1;
    }
}

// A call during a wave starts it afresh with a new pattern. The count is kept in 16 bits, so n
// above 10,922 wraps; 3 gives 18 wave repaints after the set-up one.
void CROWD_Stir(int32_t n) {
    if (!gCrowd.loaded) return;
    gCrowd.waveTimer = uint16_t(n * 6);
    gCrowd.visual = CROWDSTATE_WAVESETUP;
}
