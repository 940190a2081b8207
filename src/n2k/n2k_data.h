// The dictionary of the NMEA 2000 items a view can show: name, unit text, scale, tick marks, the view slots an
// item may take and the conversion of a received value into the user's units. One instance, view task only.
#pragma once
#include "n2k/cmap.h"
#include "n2k/datadict.h"
#include "settings/database.h"
#include "settings/language.h"

// Volume factors, litres and km/L to US gallons and mpg.
constexpr float N2K_L_TO_USGAL = 0.26420078f;  // capacities
constexpr float N2K_KML_TO_MPG = 2.352f;
constexpr float N2K_LPH_TO_GPH = 0.264f;  // rates

enum DATA_VIEW_ID : U32 {
  N2K_DATA_VIEW = 67,
  N2K_GAUGE_VIEW = 68,
  N2K_ENGINE_VIEW = 69,
  N2K_ONE_ENGINE_VIEW = 70,
};

struct DATA_SOURCE_PROPERTY {
  DATA_ID DataId;
  DATA_TYPE DataType;
  const ARRAY_OF_STRING_PTRS *pName;
  const ARRAY_OF_STRING_PTRS *pUnit;  // nullptr: no unit text
  S32 s32DefaultMax;
  S32 s32DefaultMin;
  U32 u32MajorMark;
  U32 u32MinorMark;
  U32 UnitType;  // default display unit
  U32 fRatio;    // the unit the value arrives in
  U64 u64CBrevoTemplateViewMask;
  U64 u64CMarunTemplateViewMask;
  U64 u64CTarnwickTemplateViewMask;
};

class CNMEA2kDataInfo {
 public:
  U32 m_DataId = 0;
  DATA_TYPE m_DataType = D_UNKNOWN;
  const ARRAY_OF_STRING_PTRS *m_pName = nullptr;
  const ARRAY_OF_STRING_PTRS *m_pUnit = nullptr;
  S32 m_s32DefaultMax = 0;
  S32 m_s32DefaultMin = 0;
  U32 m_u32MajorMark = 0;
  U32 m_u32MinorMark = 0;
  U32 m_UnitType = U_NONE;
  float m_fRatio = 0;
  U64 m_u64TemplateViewMask = 0;
  U32 m_u32TemplateViewShift = 0;
};

class CNMEA2kData {
 public:
  typedef void (*VALUE_FUNC)(CNMEA2kData *, U32, float *);
  typedef void (*UNIT_FUNC)(CNMEA2kData *, U32, char *);
  static constexpr U32 UNIT_TEXT_SIZE = 32;  // room a caller gives bGetUnit

  static CNMEA2kData *pGetInstance();
  // Builds the entries from the table and registers the handlers; a second call does nothing.
  void vInitiaze();
  virtual ~CNMEA2kData() = default;

  BOOLEAN bGetName(U32 u32DataId, char *pcText);
  BOOLEAN bGetUnit(U32 u32DataId, char *pcText);
  BOOLEAN bGetMax(U32 u32DataId, S32 *ps32);
  BOOLEAN bGetMin(U32 u32DataId, S32 *ps32);
  BOOLEAN bGetMajorMarkNum(U32 u32DataId, U32 *pu32);
  BOOLEAN bGetMinorMarkNum(U32 u32DataId, U32 *pu32);
  BOOLEAN bGetDataType(U32 u32DataId, U32 *pu32);
  BOOLEAN bGetViewMaskValue(U32 u32DataId, U64 *pu64);
  static BOOLEAN bGetViewShift(U32 u32View, U32 *pu32);
  static BOOLEAN bGetViewMask(U32 u32View, U32 *pu32);
  // Whether the item may be shown in that slot of that view.
  BOOLEAN bAllowedInSlot(U32 u32DataId, U32 u32View, U32 u32Slot);

  // The raw value, as the data manager returns it, in display units, in place; FALSE for the invalid marker or
  // an id outside the dictionary.
  BOOLEAN bGetValue(U32 u32DataId, DB_DATA_TYPE *pData);
  BOOLEAN bGetValue(U32 u32DataId, float *pfValue);
  BOOLEAN bGetValue(U32 u32DataId, DB_DATA_TYPE &raw, float *pfValue);
  void vHandleUnitChanged(U32 u32DataType, U32 u32UnitType);
  BOOLEAN bEraseData(U32 u32DataId);

  CNMEA2kDataInfo *pInfo(U32 u32DataId) {
    CNMEA2kDataInfo **pp = m_DataMap.pFind(u32DataId);
    return pp != nullptr ? *pp : nullptr;
  }
  bool bEmpty() const { return m_DataMap.u32Count() == 0; }
  // The unit of the last value converted for an id.
  static UNIT_TYPE m_CurrentUnit[DI_MAX];

 private:
  CNMEA2kData() = default;
  CMap<CNMEA2kDataInfo *, DI_MAX> m_DataMap;
  CMap<VALUE_FUNC, NUMBER_OF_DATA_TYPES> m_pUnitFuncV;
  CMap<UNIT_FUNC, NUMBER_OF_DATA_TYPES> m_pUnitFuncU;
  static CNMEA2kData *m_pInstance;
};

// The 45 rows of the dictionary.
extern const DATA_SOURCE_PROPERTY sNema2KDataProperty[45];
