// The front end's entry points for the program loop: the driver (FE_Run), the input record and
// its pointer, the menu bar's set-up, and the services the program installs at start-up.
#pragma once

#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
