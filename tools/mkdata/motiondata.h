// The data set's motion files: BBMot.mot, the in-game figures' 140 sequences and 21 models,
// and FEMot.mot, the front end's figure (4 sequences, 4 models), generated from the skeleton
// and key poses of motionrig.h.
#pragma once

#include <string>
#include <vector>

#include "mkdata/motionwriter.h"

// The in-game file's content and the front end's.
MotionDescription GameMotionDescription();
MotionDescription FrontendMotionDescription();

// Writes BBMot.mot and FEMot.mot into the data folder and reads them back with the game's
// loader. False with a reason on failure.
bool writemotion(const std::string &dataFolder, std::string &error);

// ---- the parts (motionmodels.cpp, motionseqs.cpp) -------------------------------------------

enum class BodyKind { Fielder, Catcher, Batter, PlateUmpire, Coarse };
enum class MaterialSet { Game, Frontend };
// A figure's body at detail 0 (near), 1 (middle) or 2 (far).
MotionModel BuildBodyModel(BodyKind kind, int detail, MaterialSet materials = MaterialSet::Game);
MotionModel BuildBallModel();
MotionModel BuildBaseModel();
MotionModel BuildBatModel(MaterialSet materials = MaterialSet::Game);

std::vector<MotionSequenceDescription> GameSequences();
std::vector<MotionSequenceDescription> FrontendSequences();
