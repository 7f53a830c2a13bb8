/*
 * Defines gMatch, the one state block the game code shares.
 */
#include "game/flow/matchstate.h"

MatchState gMatch;
