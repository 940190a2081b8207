// The data ids a view shows, slot by slot, and the user's offsets per data id, which the source store adds to
// received values. View task only: the value GetData returns is one shared buffer.
#pragma once
#include "n2k/datadict.h"
#include "n2k/object.h"
#include "settings/database.h"

constexpr U32 MAX_SOURCE_SLOT_CNT = 16;

class CDataSource : public CObject {
 public:
  CDataSource() = default;
  ~CDataSource() override = default;

  // The instance for data that belong to no view.
  static CDataSource *pGetInstance();
  // Loads the offsets from their settings and registers the offset keys.
  static void Init();

  // Slot < 16 and an id 1..332.
  virtual BOOLEAN SetSource(DATA_ID dataid, U32 u32Slot);
  // The same, after writing the id into the key.
  BOOLEAN SetSource(DATA_ID dataid, U32 u32Slot, FOURCHARID key);
  BOOLEAN SetSource(const char *, const char *, int, U32 u32Slot, DATA_ID);

  // The current raw value of the slot's id, 0xFFFFFFFF when there is none; shared until the next call.
  DB_DATA_TYPE *GetData(U32 u32Slot);
  static DB_DATA_TYPE *GetData1(DATA_ID dataid);

  static void SetOffset(const DATA_ID *pList, float fOffset);
  static void SetOffset(const DATA_ID *pList);
  static const char *GetUnit(DATA_ID);
  static const char *GetName(DATA_ID);
  static U32 GetDataID(U32);

  U32 m_u32SourceCnt = 0;
  DATA_ID m_DataId[MAX_SOURCE_SLOT_CNT] = {};

  static float s_Offset[DI_MAX];
  static const DATA_ID s_Offset_Depth1DataIdList[];
  static const DATA_ID s_Offset_Depth2DataIdList[];
  static const DATA_ID s_Offset_HeadingDataIdList[];
  static const DATA_ID s_Offset_TempWaterDataIdList[];
  static const DATA_ID s_Offset_PitchRollDataIdList[];
  static const DATA_ID s_Offset_STWDataIdList[];
  static const DATA_ID s_Offset_WindAngleDataIdList[];
  static const DATA_ID s_Offset_WindSpeedDataIdList[];

 private:
  static CDataSource *m_pInstance;
  static DB_DATA_TYPE s_Value;
};
