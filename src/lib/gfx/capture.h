// Screen capture: the clip box of the current window as an uncompressed TGA image.
//
// The file: an 18-byte head (colour-mapped for 4- and 8-bit windows, with the palette as 256
// blue, green, red entries; true colour otherwise), then the rows top first. 15- and 16-bit
// windows both store 5-5-5 words; 1-bit windows are not captured.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t TGAHEADBYTES = 18;
constexpr int32_t TGAMAPBYTES = 768;

// Bytes of the image of the current clip box, 0 for a window that cannot be captured.
int32_t clipimagesize();
// Writes head, colour map and pixels into a buffer of clipimagesize() bytes.
void buildclipimage(uint8_t *buffer);
// w x h pixels from (x, y), row by row, packed as the image stores them (without turning 5-6-5
// into 5-5-5).
void readpixelrect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *buffer);
// Saves the clip box under the name: non-zero on success, 0 when nothing could be written.
int32_t grabclipshape(const char *name);

// Screenshots "scrNNN.tga" in a folder (made when missing), numbered from the first number
// that no file uses yet, so earlier shots are never overwritten.
extern int32_t screenshotcount; // where the next search starts
// The next free name in the folder; 0 when the folder cannot be made or no name is free.
int32_t screenshotname(const char *folder, char *out, size_t size);
// Saves the current window's clip box as the next shot of "..\\shots" (beside the data folder,
// which is the current directory): non-zero on success.
int32_t savescreenshot();
