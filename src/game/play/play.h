// Everything the play code offers: the records of the field (figures, ball, landmarks, walls)
// and every operation of the ball, the batter, the pitch, the runners, the figures' movement
// and the fielders.
#pragma once

#include "game/play/ball.h"
#include "game/play/batter.h"
#include "game/play/bullpen.h"
#include "game/play/field.h"
#include "game/play/fielding.h"
#include "game/play/figure.h"
#include "game/play/injury.h"
#include "game/play/manager.h"
#include "game/play/movement.h"
#include "game/play/pitch.h"
#include "game/play/playstate.h"
#include "game/play/point.h"
#include "game/play/runner.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
