// Rigid models of four-cornered faces (the park and the pitcher's mound): built once from a
// model entry of the park's archive, drawn every frame in the order the data gives the faces.
// There is no depth sort: the model's face order is its painting order, so a model written
// inner to outer paints back to front when walked last to first from inside it.
//
// Model entry (little-endian): i16 vertex count N, face count F, attribute words a face K,
// count M of 8-byte records to skip; 8 bytes; N vertices of i16 x, y, z and 2 bytes; M x 8
// bytes; F faces of 16 bytes: i16 corner count, flags (0x80 a reference face, 0x40 a wall
// face), a word, the texture index, four vertex indexes.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/present/r3d.h"

struct shape;

// A texture-list entry: kind 0 a flat face in colour (0xRRGGBB), 1 and 3 textured through the
// linear polygons, 2 through them with texel 255 left out; any other kind is not drawn. A flat
// face is filled with pixel, which the loader picks for the colour once the palette stands.
struct TextureEntry {
    uint32_t kind;
    uint32_t colour;
    const shape *image;
    const TextureEntry *link;
    uint32_t pixel;
};

struct ObjectFace {
    int16_t corners;
    int16_t flags;
    int16_t spare;
    int16_t texture;
    int16_t vertex[4];
};
static_assert(sizeof(ObjectFace) == 16);

// One memory block "R3D_Object" holding the record and its arrays.
struct R3dObject {
    int32_t vertexCount;
    R3dPoint *vertices;
    ScreenPoint *screen; // written by each draw
    double *depths;      // written by each draw
    int32_t faceCount;
    ObjectFace *faces;
    const TextureEntry *textures; // the caller's list; it must outlive the object
};

// What is wrong with a model entry of size bytes over a texture list of textureCount entries,
// or null when it may be built: the counts and every face inside the data, one attribute word
// a face, four corners a face, every vertex and texture index in range.
const char *OBJ_CheckModel(const uint8_t *data, size_t size, int32_t textureCount);
// Builds the object; a damaged entry is a fatal error naming it (null when the report returns).
R3dObject *OBJ_Build(const uint8_t *data, size_t size, const char *name,
                     const TextureEntry *textures, int32_t textureCount);
void OBJ_Free(R3dObject *object);

// Project every vertex, then paint the faces whose four corners lie beyond the near depth and
// that are not wholly off one side of the display mode's screen. Backward: last face to first.
// Lin: the linear polygons (High stadium quality); Quad: the quad rasteriser (Low).
void OBJ_DrawLinBackward(R3dObject *object, const R3dView &view, double nearDepth);
void OBJ_DrawLinForward(R3dObject *object, const R3dView &view, double nearDepth);
void OBJ_DrawQuadBackward(R3dObject *object, const R3dView &view, double nearDepth);
void OBJ_DrawQuadForward(R3dObject *object, const R3dView &view, double nearDepth);
