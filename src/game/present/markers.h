// The frame's figure poses and the control markers: every visible figure posed once before
// anything is drawn; over each pad-controlled player a small upside-down pyramid in his pad's
// colours that keeps about the same size on the screen; and, in a normal game, an arrow 20
// pixels inside the screen's edge pointing towards a controlled player whose marker cannot be
// shown (behind the camera or within 15 pixels of an edge).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/present/r3d.h"

struct FieldPlayer;

// Set by the marker pass for a controlled player whose marker could not be shown (side x 10 +
// slot).
extern uint8_t gOffscreenFlags[20];

// Once a frame: during a replay, brings the shown figures' poses up to their recorded frames
// (live play's steps decode their own figures).
void DISPLAY_PoseFigures();
// After the frame is drawn: in a network game, the figures' heads back as the steps left them.
void DISPLAY_UnposeFigures();
void DISPLAY_DrawControlMarkers(const R3dView &view);
// One marker; view's translation at four times world scale; point and depth from the marker
// point's projection; height in field units.
void DISPLAY_DrawControlMarker(const R3dView &view, const FieldPlayer *figure,
                               const R3dPoint &position, const ScreenPoint &screen, double depth,
                               int32_t height);
// The marker's size (16.16) at a depth: about constant on the screen, within 0.55 .. 2.4.
int32_t DISPLAY_MarkerSize(const R3dView &view, double depth);
// The height of a figure's marker point above his feet, field units.
int32_t DISPLAY_MarkerHeight(const FieldPlayer *figure);
void DISPLAY_DrawMarkerFace(uint32_t fill, uint32_t outline, const ScreenPoint *points, int32_t a,
                            int32_t b, int32_t c);
void DISPLAY_DrawMarkerTop(uint32_t fill, uint32_t outline, const ScreenPoint *points, int32_t a,
                           int32_t b, int32_t c, int32_t d);
void DISPLAY_DrawOffscreenMarkers(const R3dView &view);
void DISPLAY_DrawOffscreenArrow(const R3dView &view, const FieldPlayer *figure);
// The arrow's place relative to the screen's centre for a view-space direction (h, v).
ScreenPoint DISPLAY_EdgePoint(int32_t h, int32_t v, int32_t width, int32_t height);
