// The front end's art: the common art buffer and the loading of art archives and their entries.
#pragma once

#include <cstdint>

// Takes the art buffer and loads the common art; frees it.
void FEART_Init();
void FEART_Release();
// Frees the art unpack buffer if held.
void FEART_FreeUnpackBuf();
// 1 while the art buffer is held.
int32_t FEART_Held();

// Loads an archive whole: its memory (the caller frees it with purgemem), or null when the file
// is missing or is no archive.
void *FEART_LoadBig(const char *path);
// An entry of a loaded archive (a ".psh" name is looked up as ".fsh" when missing), unpacked
// when packed: its bytes, held with the archive, or null.
const uint8_t *FEART_LoadFile(void *archive, const char *name);
