/*
 * Checks and strips the CRC record at the end of a loaded block. loadfile finds the record,
 * compares its stored value with the computed one, and either returns the shortened block or
 * purges it and returns null. storedcrc and computedcrc check no sizes, so findcrcrecord must have
 * succeeded first.
 */
#include "lib/sys/crcload.h"

#include "lib/sys/bytes.h"
#include "lib/sys/crc16.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"

#include <cstring>

static const char kModule[] = "lib/sys/crcload";

bool crcrequired = false;

void enablecrcload() {
    loadhook = loadfile;
}

int32_t findcrcrecord(const memblock *block) {
    if (!block || !block->address || block->size < CRCRECORDSIZE) return 0;
    return std::memcmp(block->address + block->size - CRCRECORDSIZE, "CRCF", 4) == 0;
}

namespace {
// In a 100-byte block the mark is at 88, this word at 96, and the CRC covers bytes 0 to 87.
uint32_t storedcrc(const memblock *block) {
    return getle32(block->address + block->size - 4);
}
uint32_t computedcrc(const memblock *block) {
    return crc16(block->address, size_t(block->size - CRCRECORDSIZE));
}
} // namespace

int32_t checkcrcrecord(const memblock *block) {
    if (!findcrcrecord(block)) return 1;
    return storedcrc(block) == computedcrc(block);
}

memblock *loadfile(memblock *block, const char *name, uint32_t, int32_t report) {
    if (!block) return nullptr;
    if (findcrcrecord(block)) {
        if (checkcrcrecord(block)) {
            resizememblock(block, block->size - CRCRECORDSIZE, report);
            return block;
        }
        // Reported before the purge, as the message reads the block; FATAL can return, so the
        // purge still follows.
        if (report)
            FATAL(kModule,
                  "loadfile - CRC FOR FILE '%s' DOES NOT MATCH CALCULATION.\nfilelen %ld, "
                  "crcfile %lx,crccalc %lx\n",
                  name, long(block->size), (unsigned long)storedcrc(block),
                  (unsigned long)computedcrc(block));
        safepurgememblock(block);
        return nullptr;
    }
    if (crcrequired) {
        if (report)
            FATAL(kModule, "loadfile - REQUIRED CRC NOT FOUND FOR FILE '%s'. filelen %ld\n", name,
                  long(block->size));
        safepurgememblock(block);
        return nullptr;
    }
    return block;
}
