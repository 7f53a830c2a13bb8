// The screens of the front end's screen table: installs every screen built so far in its slot.
#pragma once

void SCREENS_Install();
