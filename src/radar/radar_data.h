// The radar data task (58): sweeps in, a store of 1,024 spokes of 512 cells, the picture of 1,024 × 1,024
// elements built from it every half second, the sector without transmission blanked, and the recordings.
#pragma once
#include <cstdio>

#include "corvan/types.h"
#include "kernel/mbox.h"

constexpr U32 RADAR_SPOKES = 1024;
constexpr U32 RADAR_CELLS = 512;
constexpr U32 RADAR_PICTURE = 1024;
constexpr U32 RADAR_DATA_AREA = 4272;        // bytes of u32Data
constexpr U32 RADAR_MSG_BYTES = 4320;        // the message as a record holds it
constexpr U32 RADAR_RECORD_BYTES = 4 + RADAR_MSG_BYTES;
constexpr U32 RADAR_LINE_BYTES = RADAR_CELLS / 2;  // packed bytes of one raw row
constexpr U8 RADAR_BLANK_VALUE = 8;

// The sweeps of one scanner packet (in memory; records are written field by field, RADAR_DATA_vWriteRecord).
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_RADAR_DATA
  U32 u32Step;
  U32 u32SweepPosition;
  U32 u32DataLen;
  U32 u32SweepsPerRevolution;
  U32 u32SweepsPerPacket;
  U32 u32RangeIdx;
  U32 u32Gain;
  U32 u32Data[RADAR_DATA_AREA / 4];  // the scanner packet from its '{'
} MSG_RADAR_DATA;

typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SECTOR_BLANK_DATA
  U32 u32SectorBlankStart;
  U32 u32SectorBlankEnd;
} MSG_SECTOR_BLANK_DATA;

typedef struct {
  S32 s32BytesInLine;
  U32 u32StepSize;
  U32 u32SweepPosition;
  U32 u32RangeIdx;
  U8 u8Data[RADAR_CELLS];
} CONTROL_BUF_LINE;

typedef struct {
  S32 lock;
  S32 s32Line;
  U8 u8Data[RADAR_SPOKES][RADAR_CELLS];
  CONTROL_BUF_LINE BufLine[RADAR_SPOKES];
} RADAR_RAW_DATA_STRUCT;

typedef struct {
  U8 u8ImageLayout[RADAR_PICTURE][RADAR_PICTURE];
} RADAR_IMAGE_DATA_STRUCT;

// 65,536 · cot(i · 2π / 4,096), entry 0 = 2^31.
extern float fpTangentTable4096[512];
void RADAR_DATA_vInitTangentTable(void);

// The eighth-of-a-disc build with eight-fold symmetry; elements it does not reach keep their content.
void RADAR_DATA_vBuildPicture(const U8 (*pu8Raw)[RADAR_CELLS], U8 (*pu8Picture)[RADAR_PICTURE]);
// Fills ((e − s) mod 1,024) − 1 rows from s with the blank value; nothing for s = e.
void RADAR_DATA_vBlankSector(U8 (*pu8Raw)[RADAR_CELLS], U32 u32Start, U32 u32End);
// Moves the pending lines into their rows (two samples per byte, high nibble first) and empties the list.
void RADAR_DATA_vUnpackLines(RADAR_RAW_DATA_STRUCT *pStore);
// Appends the sweeps of a message as pending lines (clipped at 256 bytes, positions past 1,023 dropped).
void RADAR_DATA_vTakeSweeps(RADAR_RAW_DATA_STRUCT *pStore, const MSG_RADAR_DATA *pMsg);

// A record's 4,320 bytes of message: 16 zero bytes, Cmd, the seven fields and the data area, little-endian.
void RADAR_DATA_vWriteRecord(const MSG_RADAR_DATA *pMsg, U8 *pu8Record);
// Reads one back; FALSE (logged) when its data length exceeds the data area.
BOOLEAN RADAR_DATA_bReadRecord(const U8 *pu8Record, MSG_RADAR_DATA *pMsg);

// Task.
void T_RADAR_DATA_vMain(void);
void T_RADAR_DATA_vInit(void);
// One message of mailbox 60 (released here).
void T_RADAR_DATA_vHandleMessage(void *pvMsg);
// The display timer's expiry.
void T_RADAR_DATA_vHandleTimer(void);
void T_RADAR_DATA_vGenerateRadarImageData(void);
BOOLEAN T_RADAR_DATA_bCopyRadarData(RADAR_IMAGE_DATA_STRUCT *pImage);

// Tests: the store (read under no lock: only while the task is idle), the pending count, the recording number.
const RADAR_RAW_DATA_STRUCT *T_RADAR_DATA_pStoreForTest(void);
BOOLEAN T_RADAR_DATA_bTimerRunningForTest(void);
void T_RADAR_DATA_vResetForTest(void);
