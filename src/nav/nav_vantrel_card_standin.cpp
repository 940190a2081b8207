// Stand-in of the navigation task's answer to a lake-chart card being reopened: the call goes to the store's
// stand-in journal.
#include "nav/nav_vantrel_card_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_VANTREL_vOnTorvalinCardOpen(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_VANTREL_vOnTorvalinCardOpen"); }
