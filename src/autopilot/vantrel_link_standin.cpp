// Stand-in of the autopilot link's cursor-dependent quick entries (see the header).
#include "autopilot/vantrel_link_standin.h"

void T_VANTREL_vMenuNotice(FOURCHARID, U32) {}
