// "Select Readouts" for the NMEA 2000 views: one selector per readout slot (which group) and the check-list of
// the items the dictionary allows in the slot (which item), rebuilt when the current view changes. The view task
// registers; the menu task calls the check-list getter and setter.
#pragma once
#include <atomic>

#include "n2k/datadict.h"
#include "n2k/readout_slots.h"
#include "settings/language.h"

constexpr U32 N2K_READOUT_ITEM_COUNT = 44;
constexpr U32 N2K_READOUT_GROUP_COUNT = 8;

typedef struct tag_ItemInfo {
  DATA_ID Dataid;
  const ARRAY_OF_STRING_PTRS *pSubMenuName;      // the group
  const ARRAY_OF_STRING_PTRS *pSubMenuItemName;  // the item
  U32 bNetWorkDI;
} READITEMINFO;

extern const READITEMINFO ReadItemInfoArray[N2K_READOUT_ITEM_COUNT];

class CReadout {
 public:
  static CReadout *pGetInstance();

  void UpdateMenuItems();
  void InitReadout(U32 u32View);
  void SetDataSlot(U32 u32Slot) { m_CurrentSlotIndex = u32Slot; }
  static const READOUTFCID *GetReadoutFcid(U32 u32View) { return N2K_pGetReadoutFcid(u32View); }
  BOOLEAN IsSelected(U32 u32Value);
  void SetSelected(U32 u32Value);
  static BOOLEAN bSelectReadoutDataSource(U32 u32DataId);
  static BOOLEAN bIsReadoutDataSourceSelected(U32 u32DataId);
  void pGetCurrentItemName(U32 u32Slot, const ARRAY_OF_STRING_PTRS **ppText);
  void vRegisterReadoutItems(U32 u32Slot);
  void vCorrectSelectorMenuItem(U32 u32View);
  void vResetActivateSubMenStatus() { m_bSubMenuItemActivated = FALSE; }
  BOOLEAN bGetSubMenuStatus() const { return m_bSubMenuItemActivated; }
  void unRegisterALLReadoutSubMenuItems(U32 u32View);
  void InitMenuItems();

  // The group a data id belongs to (0 for ids no group lists).
  static U32 u32GroupOf(U32 u32DataId);
  // For tests: the view the menus were last built for, forgotten.
  void vForgetViewForTest() { m_u32CurrentView = 0; }

  std::atomic<U32> m_u32SlotCount{0};
  const READOUTFCID *m_Fcid = nullptr;
  std::atomic<U32> m_CurrentSlotIndex{0};
  const ARRAY_OF_STRING_PTRS *const *m_BoxBChoices = nullptr;  // the group texts of the current view
  U32 m_u32CurrentView = 0;
  std::atomic<BOOLEAN> m_bSubMenuItemActivated{FALSE};
  bool m_abSelectorRegistered[16] = {};
  bool m_abItemRegistered[N2K_READOUT_ITEM_COUNT] = {};

 private:
  CReadout();
};

void GUI_vResetReadoutSubMenuStatus(void);
BOOLEAN GUI_vGetReadoutSubMenuStatus(void);
// The title of the slot's group; marks a readout choice as being made.
void GUI_pGetCurrentItemName(U32 u32Slot, const ARRAY_OF_STRING_PTRS **ppTitle);
void GUI_vUpdateReadoutMenuItems(void);
void GUI_vRegisterReadoutSubMenuItems(U32 u32Slot);
void GUI_unRegisterALLReadoutSubMenuItems(U32 u32View);
void GUI_SetReadOutDataSlotIndex(U32 u32Slot);
BOOLEAN GUI_bSelectReadoutDataSource(U32 u32DataId);
BOOLEAN GUI_bIsReadoutDataSourceSelected(U32 u32DataId);
