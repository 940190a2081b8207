// The data items that travel to and from the link-box tasks and the downrigger task (command
// CMD_ID_GATEWAY_DATA): one id per kind of item, the payload each carries, and the sending and disposing that
// every sender and receiver shares.
#pragma once
#include "corvan/types.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"

typedef enum {
  GW_NO_DATA = 0,
  GW_GGA_Data = 1,
  GW_GSA_Data = 2,
  GW_GSV_Data = 3,
  GW_RMC_Data = 4,
  GW_BP_Unit_OnOffLine = 5,
  GW_BP_Configuration = 6,
  GW_BP_Clear_History = 7,
  GW_BP_SelfTest_Data = 8,
  GW_BP_Sample_Data = 9,
  GW_BP_Trend_Data = 10,
  GW_DL_Unit_OnOffLine = 11,
  GW_DL_SyncConfig = 12,
  GW_DL_Unit1Config = 13,
  GW_DL_Unit2Config = 14,
  GW_DL_Unit3Config = 15,
  GW_DL_Unit4Config = 16,
  GW_DL_Unit5Config = 17,
  GW_DL_Unit6Config = 18,
  GW_DL_Command = 19,
  GW_DL_OpData = 20,
  GW_DL_Korvex = 21,
  GW_GN_NavData_Attn = 22,
  GW_GN_StorageStatus_Attn = 23,
  GW_TP_Sensor_OnOffLine = 24,
  GW_TP_Aux_Sensor_OnOffLine = 25,
  GW_TP_Cancel_Temp_Alarm = 26,
  GW_TP_Cancel_Aux_Temp_Alarm = 27,
  GW_TP_Cancel_Remote_Temp_Alarm = 28,
  GW_TP_Cancel_Remote_Aux_Temp_Alarm = 29,
  GW_DP_Sensor_OnOffLine = 30,
  GW_DP_Cancel_Depth_Alarm = 31,
  GW_DP_Cancel_Remote_Depth_Alarm = 32,
  GW_ND_NavData_Command = 33,
  GW_ND_Storage_Update = 34,
  GW_ND_Storage_Request = 35,
  GW_WP_Add_Waypoint = 36,
  GW_WP_Edit_Waypoint = 37,
  GW_WP_Delete_Waypoint = 38,
  GW_WP_Target_Waypoint = 39,
  GW_WP_Grid_Waypoint = 40,
  GW_WP_Add_Waypoint2_Current = 41,
  GW_WP_MOB_Waypoint = 42,
  GW_RT_Add_Route = 43,
  GW_RT_Modify_Route = 44,
  GW_RT_Edit_Route = 45,
  GW_RT_Delete_Route = 46,
  GW_RT_Travel_Route = 47,
  GW_RT_Delete_Trackplotter_Route = 48,
  GW_ND_NavDataDelete_Command = 49,
  GW_ND_Erase_Ravendor = 50,
  GW_ND_Local_SyncStatus = 51,
  GW_ND_Remote_SyncStatus = 52,
  GW_HDG_Data = 53,
  GW_HDT_Data = 54,
  GW_HDM_Data = 55,
  GW_ROT_Data = 56,
  GW_LAST_DATAID = 57,
} GATEWAY_DATA_IDS;

typedef enum {
  NDC_NO_COMMAND = 0,
  NDC_CANCEL_MOB = 1,
  NDC_REMOVE_GRID = 2,
  NDC_REMOVE_TARGET = 3,
  NDC_CANCEL_NAVIGATION = 4,
  NDC_SKIP_WAYPOINT = 5,
  NDC_BLOCK_REMOTE_MENUS = 6,
  NDC_UNBLOCK_REMOTE_MENUS = 7,
  NDC_ROTATE_GRID = 128,
} NAVDATA_COMMANDS;

typedef enum {
  NDDC_DELETE_ALL = 1,
  NDDC_DELETE_ALL_SHARED = 2,
  NDDC_DELETE_ALL_LOCKED = 3,
} NAVDATA_DELETE_COMMANDS;

// The payload of an id in bytes: 0 for ids that are never sent; for the downrigger ids that carry a copy of a
// bus reply, the size of that reply (2n + 7 for n registers).
U32 GATEWAY_DATA_u32PayloadBytes(U32 u32DataId);
// The mailbox an item of the id is posted to (the one its receiver reads; items of id 19 go both ways and are
// given as 42); 0 for ids that are never sent.
MBOX GATEWAY_DATA_mboxReceiver(U32 u32DataId);

// Posts a copy of the payload without waiting. FALSE (and a log line naming pcWho) when the item could not be
// sent; nothing is left allocated then.
BOOLEAN GATEWAY_DATA_bPost(MBOX mbox, U32 u32DataId, U32 u32Source, const void *pvPayload, U32 u32Bytes,
                           const char *pcWho);

// Posts a copy of the payload and blocks until the receiver has finished with this very item; its completion
// code is then stored at pu16Completion. Waiters of several tasks are served one after the other on the
// acknowledgement semaphore, so none is woken by another's item. The send's error (the item is then freed), else 0.
ERC GATEWAY_DATA_erSendWait(MBOX mbox, U32 u32DataId, const void *pvPayload, U32 u32Bytes, U16 *pu16Completion);

// The receiver's end of an item: frees the data block (unless it was handed on and set to null) and disposes of
// the message, which releases a waiting sender.
void GATEWAY_DATA_vDispose(GATEWAY_DATA_MESSAGE *pMsg);
