// Stand-in of the navigation task's store-following services: the settings they own are written, the menus
// they would change do not exist yet; every call goes to the store's stand-in journal.
#include "nav/nav_store_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"

