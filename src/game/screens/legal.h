// The opening pictures: the legal notices and the product logo.
//
// Not built yet: the pictures are skipped.
#pragma once

void FELEGAL_ShowLegalScreens();
void FELOGO_ShowProductLogo();
