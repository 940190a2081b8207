#include "autopilot/vantrel_version_standin.h"

U16 T_VANTREL_u16GetVersion(void) { return 0; }
