// Stand-in of the sonar menus: the functions of sonar_menus.h record their calls. Deleted with
// sonar_menus_standin.cpp when the menus are written.
#pragma once
#include "sonar/menus/sonar_menus.h"

U32 SONAR_MENUS_STANDIN_u32Calls(void);
