// The row table: one block of 32-bit entries from which every window takes its row and column
// offset tables. Runs lie end to end, each a header (count, uses, start, step, shift) and count
// values; a run with no uses is free. A run is shared only by a request with the same start,
// step and shift whose count it covers, so two windows of one stride and height share their
// row offsets, and column tables of different depths never mix.
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

static const char kModule[] = "lib/gfx/row";

int32_t *rowtbl = nullptr;
int32_t rowtblentries = ROWTABLEDEFAULT;
static bool rowtblowned = false;

namespace {

enum : int32_t { RCOUNT = 0, RUSES = 1, RSTART = 2, RSTEP = 3, RSHIFT = 4 };

// Smallest free run left behind when a run is split.
constexpr int32_t kMinSplit = 6;

int32_t runend(int32_t at) {
    return at + ROWRUNHEAD + rowtbl[at + RCOUNT];
}

} // namespace

void setrowtable(int32_t *area, int32_t entries) {
    rowtbl = area;
    rowtblentries = entries;
    rowtblowned = false;
}

void initrow() {
    if (rowtblentries < ROWTABLEMIN) {
        FATAL(kModule, "initrow - INSUFFICIENT ROW TABLE SPACE (%d)\nMUST BE AT LEAST %d.\n",
              rowtblentries, ROWTABLEMIN);
        return;
    }
    if (!rowtbl) {
        rowtbl = static_cast<int32_t *>(safereservemem("rowtbl", rowtblentries * 4, gfxmemflags));
        if (!rowtbl) return;
        rowtblowned = true;
    }
    rowtbl[RCOUNT] = rowtblentries - ROWRUNHEAD;
    rowtbl[RUSES] = 0;
    rowtbl[RSTART] = rowtbl[RSTEP] = rowtbl[RSHIFT] = 0;
}

void freerowtable() {
    if (rowtbl && rowtblowned) purgemem(rowtbl);
    rowtbl = nullptr;
    rowtblowned = false;
}

int32_t *allocrows(int32_t start, int32_t step, int32_t shift, int32_t count) {
    if (!rowtbl || count < 0 || shift < 0 || shift > 31) return nullptr;
    int32_t freerun = -1;
    for (int32_t at = 0; at < rowtblentries; at = runend(at)) {
        int32_t *run = rowtbl + at;
        if (run[RUSES]) {
            if (run[RCOUNT] >= count && run[RSTART] == start && run[RSTEP] == step &&
                run[RSHIFT] == shift) {
                ++run[RUSES];
                return run + ROWRUNHEAD;
            }
        } else if (freerun < 0 && run[RCOUNT] >= count) {
            freerun = at;
        }
    }
    if (freerun < 0) return nullptr;
    int32_t *run = rowtbl + freerun;
    if (run[RCOUNT] >= count + ROWRUNHEAD + kMinSplit) {
        int32_t *rest = run + ROWRUNHEAD + count;
        rest[RCOUNT] = run[RCOUNT] - count - ROWRUNHEAD;
        rest[RUSES] = 0;
        run[RCOUNT] = count;
    }
    run[RUSES] = 1;
    run[RSTART] = start;
    run[RSTEP] = step;
    run[RSHIFT] = shift;
    int32_t *values = run + ROWRUNHEAD;
    for (int32_t i = 0; i < run[RCOUNT]; ++i)
        values[i] = int32_t((int64_t(start) + int64_t(i) * step) >> shift);
    return values;
}

void removewindow(int32_t *values) {
    if (!values || !rowtbl) {
        FATAL(kModule, "removewindow - ROW SPACE CORRUPTED\n");
        return;
    }
    // Find the run by walking from the start: a pointer that is not the start of a used run's
    // values is a corrupted table (or a table freed twice), never a guess.
    int32_t prev = -1;
    int32_t at = 0;
    while (at < rowtblentries && rowtbl + at + ROWRUNHEAD != values) {
        prev = at;
        at = runend(at);
    }
    if (at >= rowtblentries || rowtbl[at + RUSES] <= 0) {
        FATAL(kModule, "removewindow - ROW SPACE CORRUPTED\n");
        return;
    }
    int32_t *run = rowtbl + at;
    if (--run[RUSES]) return;
    int32_t next = runend(at);
    if (next < rowtblentries && rowtbl[next + RUSES] == 0)
        run[RCOUNT] += rowtbl[next + RCOUNT] + ROWRUNHEAD;
    if (prev >= 0 && rowtbl[prev + RUSES] == 0) rowtbl[prev + RCOUNT] += run[RCOUNT] + ROWRUNHEAD;
}
