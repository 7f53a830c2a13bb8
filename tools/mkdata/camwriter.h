// The camera files' writer: definitions and the phase table made into the file images the
// camera loader reads (game/present/camfiles.h), through the loader's own field list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/present/camfiles.h"

// A .def image: an unused record 0, then one 288-byte record per definition.
std::vector<uint8_t> CAMWRITE_DefImage(const std::vector<CameraDef> &defs);
// The 432-byte .pha image.
std::vector<uint8_t> CAMWRITE_PhaseImage(const CameraPhaseTable &table);

// A definition that places nothing yet: fixed eye at the origin, no smoothing, no arcs, a
// boundary that never binds, zoom 1.0 and the name given.
CameraDef CAMWRITE_BlankDef(const char *name);

// The sets of the data set.
struct CameraSet {
    std::vector<CameraDef> defs;
    CameraPhaseTable phase{};
};
CameraSet GameCameraSet();
CameraSet DerbyCameraSet();

// Writes zgamecam.def/.pha and zderbcam.def/.pha into the data folder and checks each pair with
// the program's own check; false with a reason.
bool writecameras(const std::string &dataFolder, std::string &error);
