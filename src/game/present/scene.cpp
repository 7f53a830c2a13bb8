#include "game/present/scene.h"

namespace {
SceneRecord gScene{};
} // namespace

void DISPLAY_GameFrame() {}

void DISPLAY_ShowOverlays() {
    ++gScene.overlaysShown;
}
SceneRecord &SCENE_Record() {
    return gScene;
}
