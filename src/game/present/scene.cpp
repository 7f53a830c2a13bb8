/*
 * Holds the single scene record, zeroed at start, behind a mutable reference.
 */
#include "game/present/scene.h"

namespace {
SceneRecord gScene{};
} // namespace

SceneRecord &SCENE_Record() {
    return gScene;
}
