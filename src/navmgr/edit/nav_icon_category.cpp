#include "navmgr/edit/nav_icon_category.h"

#include "navmgr/edit/nav_edit_window.h"

const U16 ICONCATEGORY_DEFAULT_ARRAY[72] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
const U16 ICONCATEGORY_ENVIRONMENT_ARRAY[16] = {4, 27, 12, 13, 64, 39, 57, 41, 62, 11, 44, 61, 68, 45, 50, 43};
const U16 ICONCATEGORY_FISH_ARRAY[9] = {3, 32, 53, 67, 63, 56, 60, 49, 48};
const U16 ICONCATEGORY_RECREATION_ARRAY[7] = {8, 15, 55, 33, 69, 65, 54};
const U16 ICONCATEGORY_NAVIGATION_ARRAY[17] = {6, 7, 20, 70, 5, 1, 17, 18, 19, 36, 35, 38, 47, 34, 29, 28, 71};
const U16 ICONCATEGORY_SUPPLIES_ARRAY[5] = {16, 10, 14, 25, 26};
const U16 ICONCATEGORY_ALERTS_ARRAY[6] = {9, 11, 51, 52, 30, 58};
const U16 ICONCATEGORY_GEOMETRY_ARRAY[7] = {0, 21, 2, 40, 22, 23, 24};
const U16 ICONCATEGORY_MOB_ARRAY[1] = {30};

namespace {
const ARRAY_OF_STRING_PTRS kAll = SAME22("All"), kEnvironment = SAME22("Environment"), kFish = SAME22("Fish"),
                           kRecreation = SAME22("Recreation"), kNavigation = SAME22("Navigation"),
                           kSupplies = SAME22("Supplies"), kGeometry = SAME22("Geometry");

struct Category {
  const U16 *pList;
  U16 nCount;
};
const Category kCategories[ICONCATEGORY_COUNT] = {
    {ICONCATEGORY_DEFAULT_ARRAY, 72},    {ICONCATEGORY_ENVIRONMENT_ARRAY, 16}, {ICONCATEGORY_FISH_ARRAY, 9},
    {ICONCATEGORY_RECREATION_ARRAY, 7},  {ICONCATEGORY_NAVIGATION_ARRAY, 17}, {ICONCATEGORY_SUPPLIES_ARRAY, 5},
    {ICONCATEGORY_ALERTS_ARRAY, 6},      {ICONCATEGORY_GEOMETRY_ARRAY, 7}};
}  // namespace

const ARRAY_OF_STRING_PTRS Alterts = SAME22("Alerts");
const ARRAY_OF_STRING_PTRS *const s_StringListIconCategory[ICONCATEGORY_COUNT] = {
    &kAll, &kEnvironment, &kFish, &kRecreation, &kNavigation, &kSupplies, &Alterts, &kGeometry};

const U16 *NAV_ICONCAT_pList(U32 u32Category, U16 *pnCount) {
  if (u32Category >= ICONCATEGORY_COUNT) return nullptr;
  if (pnCount != nullptr) *pnCount = kCategories[u32Category].nCount;
  return kCategories[u32Category].pList;
}

U8 NAV_ICONCAT_u8IndexOf(const U16 *pList, U16 nCount, U32 u32Icon) {
  for (U16 i = 0; pList != nullptr && i < nCount; ++i) {
    if (pList[i] == u32Icon) return static_cast<U8>(i);
  }
  return 0;
}

void T_NAV_GROUP_vEditIconCategoryChange(void *pWindow) {
  auto *w = static_cast<POPUP_EDIT_WINDOW *>(pWindow);
  if (w == nullptr || w->pEditFields == nullptr) return;
  for (EDIT_FIELD *f = w->pEditFields; f->name != nullptr && f[1].name != nullptr; ++f) {
    if (f->type != EDIT_TYPE_STRING_LIST || f[1].type != EDIT_TYPE_ICON_ARRAY) continue;
    U16 nCount = 0;
    const U16 *pList = f->value_string != nullptr ? NAV_ICONCAT_pList(static_cast<U8>(f->value_string[0]), &nCount) : nullptr;
    if (pList == nullptr) return;
    f[1].pDisplayList = pList;
    f[1].nDisplayList = nCount;
    if (f[1].value_string != nullptr) f[1].value_string[0] = 0;
    return;
  }
}
