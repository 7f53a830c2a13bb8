#include "game/screens/legal.h"

void FELEGAL_ShowLegalScreens() {}

void FELOGO_ShowProductLogo() {}
