// Stand-in for the site filters and the name search until they are built: no name is found.
#include "chartlib/bp_services.h"

ERRORCODE bp_SetFilterQualifier(BPTABLE *, UINT) { return BP_WARN_NO_SITE_DATA; }
ERRORCODE bp_GetPortCodesByName(BPTABLE *, const char *, SINT, void *, BOOL, UC_BUFFER *, SINT) {
  return BP_WARN_NO_SITE_DATA;
}
