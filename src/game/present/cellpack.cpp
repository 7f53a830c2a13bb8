/*
 * Packs greedily: each pass of PACK_PlaceCells tries the unplaced cells along a line of per-column
 * depths, commits the single cheapest spot, deepens the line there and starts again until nothing
 * fits. PACK_Cells resets the cells and runs this on the narrow area first, so the wide area sees
 * only what is still at -1.
 */
#include "game/present/cellpack.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int32_t kColumns = 256;
constexpr int32_t kBoundary = 64;
} // namespace

int32_t PACK_PlaceCells(PackCell *cells, int32_t n, int32_t baseDepth, int32_t columnOffset,
                        int32_t depthLimit, int32_t columnLimit) {
    int32_t depth[kColumns];
    std::fill(depth, depth + kColumns, baseDepth);
    columnLimit = std::clamp(columnLimit, 0, kColumns);
    int32_t placed = 0;
    for (;;) {
        int32_t best = -1, bestRow = 0, bestColumn = 0;
        int64_t bestCost = INT32_MAX;
        const PackCell *last = nullptr;
        for (int32_t i = 0; i < n; ++i) {
            const PackCell &cell = cells[i];
            if (cell.row != -1 || cell.column != -1) continue;
            // A cell like the one just considered would land where it did.
            if (last && last->length == cell.length && last->width == cell.width &&
                last->format == cell.format)
                continue;
            last = &cell;
            // A format that does not divide 16 has no rows to round to: it is never placed.
            if (cell.format <= 0 || cell.width <= 0) continue;
            for (int32_t c = 0; c + cell.width <= columnLimit; ++c) {
                // Starting one column further left is no deeper here and costs less, so only steps
                // in the line are tried.
                if (c > 0 && depth[c - 1] == depth[c]) continue;
                int32_t y = *std::max_element(depth + c, depth + c + cell.width);
                // For format 4, a 58-row cell at depth 70 gives 6 + 58 = 64 and moves to row 128;
                // with 57 rows it stays at 70.
                if (cell.format == 1 || (y % kBoundary) + cell.length >= 16 * cell.format)
                    y = (y + kBoundary - 1) / kBoundary * kBoundary;
                if (y + cell.length > depthLimit) continue;
                // One row weighs as much as 64 columns; the size terms mostly settle near ties.
                const int64_t cost = (int64_t(y) * 64 + c) * 2048 -
                                     int64_t(cell.length) * (16 / cell.format + 3) / 3 -
                                     3 * int64_t(cell.width);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = i;
                    bestRow = y;
                    bestColumn = c;
                }
            }
        }
        if (best < 0) return placed;
        PackCell &cell = cells[best];
        cell.row = int16_t(bestRow);
        cell.column = int16_t(bestColumn + columnOffset);
        // Gaps below the cell are covered too and are not used again.
        std::fill(depth + bestColumn, depth + bestColumn + cell.width, bestRow + cell.length);
        ++placed;
    }
}

int32_t PACK_Cells(PackCell *cells, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        cells[i].row = cells[i].column = -1;
    const int32_t narrow = PACK_PlaceCells(cells, n, 0, 240, 1024, 15);
    const int32_t wide = PACK_PlaceCells(cells, n, 0, 256, 1024, 255);
    if (narrow + wide == n) return 1;
    // Cells that did find a place keep it, so only the return value tells failure.
    for (int32_t i = 0; i < n; ++i)
        if (cells[i].row == -1) cells[i].row = cells[i].column = 0;
    return 0;
}
