// The low-frequency beam a transducer pings with.
#include "settings/database.h"
#include "sonar/menus/sonar_menus.h"

void vSetLFBeam50kHz(BOOLEAN bEnable) {
  if (bEnable) H_DATABASE_bUpdateValueU32(FCID("CSFL"), 50, P_NORMAL);
}
void vSetLFBeam83kHz(BOOLEAN bEnable) {
  if (bEnable) H_DATABASE_bUpdateValueU32(FCID("CSFL"), 83, P_NORMAL);
}
