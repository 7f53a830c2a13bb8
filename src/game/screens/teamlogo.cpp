#include "game/screens/teamlogo.h"

#include "game/frontend/feart.h"
#include "game/frontend/felabels.h"
#include "game/frontend/feservices.h"

void TEAMLOGO_Load(int32_t team, void **outArchive, ShapeRef *outShape) {
    *outShape = {};
    *outArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    // Team 32 and above share the logos of the first 32 (the hidden team shows team 0's).
    const int32_t logo = ((team % 32) + 32) % 32;
    FEART_LocateShapes(FEART_LoadFile(*outArchive, "logos.psh"), FE_LogoTag(logo), outShape);
}
