// Waypoint icon categories: their names, their icon lists and the hook that swaps an edit window's icon list
// when its category changes.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

enum ICONCATEGORY_MENU : U8 {
  ICONCATEGORY_DEFAULT = 0,
  ICONCATEGORY_ENVIRONMENT = 1,
  ICONCATEGORY_FISH = 2,
  ICONCATEGORY_RECREATION = 3,
  ICONCATEGORY_NAVIGATION = 4,
  ICONCATEGORY_SUPPLIES = 5,
  ICONCATEGORY_ALERTS = 6,
  ICONCATEGORY_GEOMETRY = 7,
};
constexpr U32 ICONCATEGORY_COUNT = 8;

extern const U16 ICONCATEGORY_DEFAULT_ARRAY[72];
extern const U16 ICONCATEGORY_ENVIRONMENT_ARRAY[16];
extern const U16 ICONCATEGORY_FISH_ARRAY[9];
extern const U16 ICONCATEGORY_RECREATION_ARRAY[7];
extern const U16 ICONCATEGORY_NAVIGATION_ARRAY[17];
extern const U16 ICONCATEGORY_SUPPLIES_ARRAY[5];
extern const U16 ICONCATEGORY_ALERTS_ARRAY[6];
extern const U16 ICONCATEGORY_GEOMETRY_ARRAY[7];
extern const U16 ICONCATEGORY_MOB_ARRAY[1];

extern const ARRAY_OF_STRING_PTRS Alterts;
// The category names, the choices of every "Icon Category" field.
extern const ARRAY_OF_STRING_PTRS *const s_StringListIconCategory[ICONCATEGORY_COUNT];

// The icon list of a category (nullptr above 7) and its length.
const U16 *NAV_ICONCAT_pList(U32 u32Category, U16 *pnCount);
// Position of an icon in a list, 0 when it is not there.
U8 NAV_ICONCAT_u8IndexOf(const U16 *pList, U16 nCount, U32 u32Icon);

// Hook of the "Icon Category" fields: the first string-list field followed by an icon-list field gets the
// category's list, its first icon shown.
void T_NAV_GROUP_vEditIconCategoryChange(void *pWindow);
