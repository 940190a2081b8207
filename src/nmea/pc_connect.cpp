// The PC-connect line protocol on channel 0: "#", a command letter, an argument for some commands, CR or LF.
// Answers begin with "#"; "#ACK\n\r" and "#NAK\n\r" end in LF CR, data answers in CR LF.
#include "nmea/pc_connect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/shutdown.h"
#include "kernel/tick.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/lists/nav_sorted_lists.h"
#include "navdata/streams/nav_stream.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "nmea/uart_task.h"
#include "nmea/xmodem.h"
#include "platform/backlight.h"
#include "settings/database.h"
#include "settings/nvram.h"
#include "settings/nvram_task.h"
#include "settings/version.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/dialog.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr U8 kChannel = 0;
constexpr QUEUE kTx = 1, kRx = 2;  // channel 0's transmit and receive queues
constexpr size_t kArgumentBytes = 512;
constexpr size_t kItemChars = 14;  // "SMDL0x0000ABCD"
constexpr size_t kPersonalBytes = sizeof(PERSONALIZATION_DATA_BLOCK);
constexpr U32 kAllKeys = 0xfffe;
constexpr U32 kFastBaud = 115200, kNormalBaud = 38400;

const ARRAY_OF_STRING_PTRS PC_Connect_Text = SAME22("PC Connect");
// The second language has an empty text; the others show the English one.
const ARRAY_OF_STRING_PTRS Upgrade_Warning = {
    "Must upgrade software-Quorvalent PC", "", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC", "Must upgrade software-Quorvalent PC",
    "Must upgrade software-Quorvalent PC"};

enum RX_STATE { RX_WAIT_PREFIX = 1, RX_WAIT_COMMAND = 2, RX_WAIT_DATA = 3, RX_WAIT_CR = 4 };

typedef BOOLEAN PC_FUNCTION(char *pcData);

struct LOOKUP_COMMAND {
  PC_FUNCTION *pFunction;
  U8 u8FunctionCode;
  BOOLEAN bHasData;
};

struct FOURCHARID_XREF {
  FOURCHARID id;
  const char *pName;
  BOOLEAN bFound;
};

RX_STATE s_eState = RX_WAIT_PREFIX;
int s_nCommand = 0;
char *s_pcArgument = nullptr;
size_t s_szArgument = 0;

std::atomic<BOOLEAN> s_bShowWarningWindow{FALSE};
std::atomic<U32> s_u32BacklightStep{0};
U32 s_u32StateBefore = STATE_NORMAL_RUN;
U32 s_u32ViewBefore = 0;  // 0: none known
BOOLEAN s_bFirstEntry = TRUE;
BOOLEAN s_bPcConnectMode = FALSE;

// Channel output: waiting puts, one character at a time.
void send(const char *pc, size_t szCount) {
  for (size_t i = 0; i < szCount; ++i) L_QUEUE_PutWait(kTx, &pc[i]);
}
void send(const std::string &s) { send(s.data(), s.size()); }
void sendAck(void) { send("#ACK\n\r"); }
void sendNak(void) { send("#NAK\n\r"); }

std::string keyText(FOURCHARID key) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>(key >> (8 * i) & 0xFF);
  return s;
}

FOURCHARID keyOf(const char *pc) {
  return static_cast<U32>(static_cast<U8>(pc[0])) | static_cast<U32>(static_cast<U8>(pc[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pc[2])) << 16 | static_cast<U32>(static_cast<U8>(pc[3])) << 24;
}

std::string itemText(FOURCHARID key, U32 u32Value) {
  char ac[16];
  std::snprintf(ac, sizeof ac, "0x%08X", static_cast<unsigned>(u32Value));
  return keyText(key) + ac;
}

bool fetchRaw(FOURCHARID key, U32 *pu32Value, DATA_TYPE *pType = nullptr) {
  DB_DATA_TYPE db = {};
  DB_ATTRIBUTES attributes = {};
  if (!H_DATABASE_bFetch(key, &db, nullptr, &attributes)) return false;
  *pu32Value = db.u32Val;
  if (pType != nullptr) *pType = attributes.DataType;
  return true;
}

// "SMDL0x0000ABCD": four key characters, "0x" and eight hexadecimal digits.
bool parseItem(const char *pc, FOURCHARID *pKey, U32 *pu32Value) {
  for (int i = 0; i < 4; ++i) {
    if (pc[i] == '\0') return false;
  }
  if (pc[4] != '0' || (pc[5] != 'x' && pc[5] != 'X')) return false;
  U32 u32 = 0;
  for (int i = 6; i < 14; ++i) {
    const char c = pc[i];
    int n;
    if (c >= '0' && c <= '9') n = c - '0';
    else if (c >= 'A' && c <= 'F') n = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') n = c - 'a' + 10;
    else return false;
    u32 = u32 << 4 | static_cast<U32>(n);
  }
  *pKey = keyOf(pc);
  *pu32Value = u32;
  return true;
}

// Task mailboxes and items that hold pointers are followed by other tasks: the link never writes them.
bool writable(FOURCHARID key) {
  if ((key & 0xFF) == 'T') return false;
  U32 u32 = 0;
  DATA_TYPE type = D_UNKNOWN;
  return !fetchRaw(key, &u32, &type) || (type != D_POINTER && type != D_MAILBOX);
}

// "#" and the items whose key begins with the letter, separated by ","; "#NAK" when there is none.
void sendItemsBeginningWith(BYTE cMatch, bool bSkipZeroLowByte) {
  MULTI_FETCH_CONTROL_STRUCTURE control = {};
  control.cMatch = cMatch;
  std::string s;
  while (H_DATABASE_bFetchNextBeginningWith(&control)) {
    const U32 u32 = control.data.u32Val;
    if (bSkipZeroLowByte && (u32 & 0xFF) == 0) continue;
    s += (s.empty() ? "" : ",") + itemText(control.id, u32);
  }
  if (s.empty()) sendNak();
  else send("#" + s + "\r\n");
}

void sendOneItem(const char *pcKey) {
  U32 u32 = 0;
  const FOURCHARID key = keyOf(pcKey);
  if (fetchRaw(key, &u32)) send("#" + itemText(key, u32) + "\r\n");
  else sendNak();
}

BOOLEAN T_PCC_bSendSItems(char *pcData) {
  if (pcData == nullptr || std::strlen(pcData) < 4) sendItemsBeginningWith('S', false);
  else sendOneItem(pcData);
  return TRUE;
}

void shiftBaudrate(U32 u32Baud) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(FCID("TURT"), &mbox)) return;
  auto *pMsg = static_cast<MSG_CHANGE_BAUD_RATE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_CHANGE_BAUD_RATE)));
  pMsg->header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
  pMsg->uart = kChannel;
  pMsg->baud_rate = u32Baud;
  L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT);
  log_me("PC connect: channel 0 to %u baud%s", static_cast<unsigned>(u32Baud), pMsg->flag ? "" : " refused");
  H_MEMORY_vFree(pMsg);
  L_CLOCK_Sleep(2);
}

BOOLEAN T_PCC_bSendAccessories(char *pcData) {
  if (pcData != nullptr) return TRUE;
  static const char *const kNames[30] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                         "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
                                         "21", "22", "23", "24", "25", "26", "27", "28", "29", "30"};
  FOURCHARID_XREF xref[30];
  for (int i = 0; i < 30; ++i) xref[i] = {keyOf((std::string("XX") + kNames[i]).c_str()), kNames[i], FALSE};
  MULTI_FETCH_CONTROL_STRUCTURE control = {};
  control.cMatch = 'X';
  while (H_DATABASE_bFetchNextBeginningWith(&control)) {
    for (FOURCHARID_XREF &row : xref) {
      if (row.id == control.id) row.bFound = TRUE;
    }
  }
  std::string s;
  for (const FOURCHARID_XREF &row : xref) {
    if (row.bFound) s += (s.empty() ? "" : ",") + std::string(row.pName);
  }
  if (s.empty()) sendNak();
  else send("#" + s + "\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bStartReFlash(char *pcData) {
  if (pcData != nullptr) return TRUE;
  H_DATABASE_bUpdateEverythingBoolean(FCID("SSRD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_KEYBOARD_vRestoreFactoryDefaults();
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(FCID("TKBD"), &mbox)) return TRUE;
  auto *pMsg = static_cast<MSG_INITIATE_SHUTDOWN *>(H_MEMORY_pvCalloc(1, sizeof(MSG_INITIATE_SHUTDOWN)));
  pMsg->header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
  pMsg->bReset = TRUE;
  pMsg->bPowerOff = FALSE;
  if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
  return TRUE;
}

BOOLEAN T_PCC_bFetchNavNVRAMVer(char *pcData) {
  if (pcData == nullptr) send("#2\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bReadFeatures(char *pcData) {
  if (pcData == nullptr) sendItemsBeginningWith('F', false);
  return TRUE;
}

BOOLEAN T_PCC_bGetGPSData(char *pcData) {
  if (pcData != nullptr) return TRUE;
  s_bShowWarningWindow = TRUE;
  sendNak();
  return FALSE;
}

BOOLEAN T_PCC_bGetNavDataSpace(char *pcData) {
  if (pcData != nullptr) return TRUE;
  S32 nRoutes = 0, nTracks = 0;
  U16 au16Indexes[64];
  T_NAV_vGetRoutes(&nRoutes, au16Indexes);
  T_NAV_vGetTracks(&nTracks, au16Indexes);
  char ac[96];
  std::snprintf(ac, sizeof ac, "#W:%d/%d,G:%d/%d,R:%d/%d,T:%d/%d\r\n", static_cast<int>(T_NAV_TWR_nGetWaypointCount()),
                3000, T_NAV_TWR_nGetGroupVisibleCount(), T_NAV_TWR_nGetGroupTotalCount(), static_cast<int>(nRoutes),
                50, static_cast<int>(nTracks), 50);
  send(ac);
  return TRUE;
}

BOOLEAN T_PCC_bSendModel(char *pcData) {
  if (pcData != nullptr) return TRUE;
  U32 u32 = 0;
  if (!fetchRaw(FCID("SMDL"), &u32)) {
    sendNak();
    return TRUE;
  }
  char ac[16];
  std::snprintf(ac, sizeof ac, "#%08X\r\n", static_cast<unsigned>(u32));
  send(ac);
  return TRUE;
}

// The argument buffer is the block: its first 252 bytes go to the store, so it must start cleared.
BOOLEAN T_PCC_bPersonalize(char *pcData) {
  MBOX mbox = 0;
  if (pcData == nullptr || !H_DATABASE_bFetchMailbox(FCID("TNVR"), &mbox)) {
    sendNak();
    return TRUE;
  }
  const bool bWrite = pcData[0] != '\0';
  PERSONALIZATION_DATA_BLOCK block{};
  std::memcpy(&block, pcData, kPersonalBytes);
  auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(H_MEMORY_pvCalloc(1, sizeof(MSG_READ_PERSONALIZED)));
  pMsg->Header.Cmd = bWrite ? CMD_ID_WRITE_PERSONALIZED : CMD_ID_READ_PERSONALIZED;
  pMsg->pPersonData = &block;
  const bool bDone = L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT) == 0 && pMsg->bSuccess;
  H_MEMORY_vFree(pMsg);
  if (!bDone) {
    sendNak();
  } else if (bWrite) {
    sendAck();
  } else {
    const char *pc = reinterpret_cast<const char *>(&block);
    send("#" + std::string(pc, strnlen(pc, kPersonalBytes)) + "\r\n");
  }
  return TRUE;
}

BOOLEAN T_PCC_bQuit(char *pcData) {
  if (pcData != nullptr) return TRUE;
  sendAck();
  return FALSE;
}

BOOLEAN T_PCC_bSendSerialNum(char *pcData) {
  if (pcData != nullptr) return TRUE;
  static const FOURCHARID fcidToSend[] = {FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SENB"),
                                          FCID("SENU"), FCID("SETB"), FCID("SMDL"), FCID("SIMT")};
  std::string s;
  for (FOURCHARID key : fcidToSend) {
    U32 u32 = 0;
    if (fetchRaw(key, &u32)) s += (s.empty() ? "" : ",") + itemText(key, u32);
  }
  if (s.empty()) sendNak();
  else send("#" + s + "\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bSendTest(char *pcData) {
  if (pcData == nullptr) send("#1234567890\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bSendVersion(char *pcData) {
  if (pcData != nullptr) return TRUE;
  const VERSION_INFO *pVersion = VERSION_pversion_infoGetCurrentVersion();
  auto field = [](const BYTE *pb, size_t szSize) {
    const char *pc = reinterpret_cast<const char *>(pb);
    return std::string(pc, strnlen(pc, szSize));
  };
  send("#Ver." + field(pVersion->version, sizeof pVersion->version) + ";Dat." +
       field(pVersion->date, sizeof pVersion->date) + ";Rev." + field(pVersion->rev, sizeof pVersion->rev) +
       ";Spd." + field(pVersion->speed, sizeof pVersion->speed) + "\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bWipeFlash(char *pcData) {
  if (pcData == nullptr) return TRUE;
  const std::string sWhat(pcData);
  const bool bSettings = sWhat == "ALL" || sWhat == "NVR", bNav = sWhat == "ALL" || sWhat == "NAV";
  if (!bSettings && !bNav) return TRUE;
  log_me("PC connect: wipe %s", sWhat.c_str());
  static const FOURCHARID kSpared[] = {FCID("TPCC"), FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(kSpared);
  if (bSettings) H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2);
  if (bNav) {
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
  }
  U_RESET_vReset();
}

BOOLEAN T_PCC_bSetFastBaudRate(char *pcData) {
  if (pcData != nullptr) return TRUE;
  shiftBaudrate(kFastBaud);
  sendAck();
  log_me("PC connect: 'b' answered");
  return TRUE;
}

BOOLEAN T_PCC_bFetchNavVersions(char *pcData) {
  if (pcData == nullptr) send("#3,3,3\r\n");
  return TRUE;
}

// Whole 14-character items, each optionally followed by ","; a shorter rest is refused.
template <typename FN>
void forEachItem(const char *pcData, FN fnItem) {
  const size_t szLength = std::strlen(pcData);
  for (size_t szAt = 0; szAt < szLength;) {
    FOURCHARID key = 0;
    U32 u32Value = 0;
    if (szLength - szAt < kItemChars || !parseItem(pcData + szAt, &key, &u32Value)) {
      log_me("PC connect: item \"%.14s\" is not an item text", pcData + szAt);
      sendNak();
      return;
    }
    if (!fnItem(key, u32Value)) return;
    szAt += kItemChars;
    if (pcData[szAt] == ',') ++szAt;
  }
}

BOOLEAN T_PCC_bWriteFeatures(char *pcData) {
  if (pcData == nullptr || pcData[0] == '\0') {
    sendItemsBeginningWith('F', true);
    return TRUE;
  }
  forEachItem(pcData, [](FOURCHARID key, U32 u32Value) {
    U32 u32Old = 0;
    if (!fetchRaw(key, &u32Old) || !writable(key)) {
      log_me("PC connect: item %s refused", keyText(key).c_str());
      sendNak();
      return false;
    }
    DB_DATA_TYPE db = {};
    db.u32Val = u32Value;
    H_DATABASE_bUpdateValue(key, db, P_NORMAL);
    sendAck();
    return true;
  });
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
  return TRUE;
}

BOOLEAN T_PCC_bSendGPSDataWith(TRANSMIT_BLOCK_FUNCTION pfnFill) {
  sendAck();
  T_NAV_DATA_vFillBufferInit();
  char *pcBuffer = static_cast<char *>(H_MEMORY_pvCalloc(1, 1024));
  const BOOLEAN bSent = U_XMODEM_bTransmit(kChannel, pcBuffer, 1024, pfnFill, nullptr);
  H_MEMORY_vFree(pcBuffer);
  log_me("PC connect: download %s", bSent ? "complete" : "failed");
  // A send that failed before the stream's end would keep the store held.
  if (!bSent) T_NAV_DATA_vFillBufferEnd();
  return TRUE;
}

BOOLEAN T_PCC_bSendGPSData(char *) { return T_PCC_bSendGPSDataWith(T_NAV_DATA_u32FillNoGroupBufferSegment); }
BOOLEAN T_PCC_bSendExGPSData(char *) { return T_PCC_bSendGPSDataWith(T_NAV_DATA_u32FillBufferSegment); }

BOOLEAN T_PCC_bSetNormalBaudRate(char *pcData) {
  if (pcData != nullptr) return TRUE;
  sendAck();
  log_me("PC connect: 'n' answered");
  L_CLOCK_Sleep(100);
  shiftBaudrate(kNormalBaud);
  return TRUE;
}

BOOLEAN T_PCC_bWriteSettings(char *pcData) {
  if (pcData == nullptr || pcData[0] == '\0' || std::strlen(pcData) == 4) return T_PCC_bSendSItems(pcData);
  forEachItem(pcData, [](FOURCHARID key, U32 u32Value) {
    U32 u32Old = 0;
    if (!writable(key)) {
      log_me("PC connect: item %s refused", keyText(key).c_str());
      sendNak();
    } else if (fetchRaw(key, &u32Old)) {
      DB_DATA_TYPE db = {};
      db.u32Val = u32Value;
      H_DATABASE_bUpdateValue(key, db, P_NORMAL);
      sendAck();
    } else {
      H_DATABASE_bUpdateEverythingU32(key, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
      sendAck();
    }
    return true;
  });
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
  return TRUE;
}

BOOLEAN T_PCC_bGetExGPSData(char *pcData) {
  if (pcData != nullptr) return TRUE;
  sendAck();
  T_NAV_DATA_vSaveBufferInit();
  char *pcBuffer = static_cast<char *>(H_MEMORY_pvCalloc(1, 1024));
  S32 s32Size = 1024;
  const BOOLEAN bReceived = U_XMODEM_bReceive(kChannel, pcBuffer, &s32Size, T_NAV_DATA_vSaveBufferSegment, nullptr);
  H_MEMORY_vFree(pcBuffer);
  log_me("PC connect: upload %s", bReceived ? "complete" : "failed");
  // The store is replaced only by a complete transfer.
  T_NAV_DATA_vSaveBufferFree(bReceived);
  return TRUE;
}

const LOOKUP_COMMAND s_tLookupCommand[] = {
    {T_PCC_bSendAccessories, 'A', FALSE},   {T_PCC_bStartReFlash, 'B', FALSE},
    {T_PCC_bFetchNavNVRAMVer, 'C', FALSE},  {T_PCC_bReadFeatures, 'F', FALSE},
    {T_PCC_bGetGPSData, 'G', FALSE},        {T_PCC_bGetNavDataSpace, 'I', FALSE},
    {T_PCC_bSendModel, 'M', FALSE},         {T_PCC_bPersonalize, 'P', TRUE},
    {T_PCC_bQuit, 'Q', FALSE},              {T_PCC_bSendSItems, 'R', TRUE},
    {T_PCC_bSendSerialNum, 'S', FALSE},     {T_PCC_bSendTest, 'T', FALSE},
    {T_PCC_bSendVersion, 'V', FALSE},       {T_PCC_bWipeFlash, 'W', TRUE},
    {T_PCC_bSetFastBaudRate, 'b', FALSE},   {T_PCC_bFetchNavVersions, 'c', FALSE},
    {T_PCC_bStartReFlash, 'd', FALSE},      {T_PCC_bWriteFeatures, 'f', TRUE},
    {T_PCC_bSendGPSData, 'g', TRUE},        {T_PCC_bSetNormalBaudRate, 'n', FALSE},
    {T_PCC_bWriteSettings, 's', TRUE},      {T_PCC_bGetExGPSData, 'E', FALSE},
    {T_PCC_bSendExGPSData, 'e', TRUE},
};

void freeArgument(void) {
  H_MEMORY_vFree(s_pcArgument);
  s_pcArgument = nullptr;
  s_szArgument = 0;
}

void runWithArgument(void) {
  s_tLookupCommand[s_nCommand].pFunction(s_pcArgument);
  freeArgument();
  s_eState = RX_WAIT_PREFIX;
}

void T_PCC_vSetPCConnectMode(void) {
  if (s_bFirstEntry) {
    U32 u32State = STATE_NORMAL_RUN;
    H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    s_u32StateBefore = u32State;
    s_u32ViewBefore = 0;
    H_DATABASE_bFetchU32(FCID("CVEW"), &s_u32ViewBefore, nullptr, nullptr);
    s_bFirstEntry = FALSE;
  }
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PC_CONNECT, P_NORMAL);
  U_KEYBOARD_bRegisterKeys(M_PCCOM, kAllKeys, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_PC_CONNECT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SVPC"), TRUE, P_NORMAL, D_UNKNOWN, PC_Connect_Text, DB_NO_TIMEOUT);
  H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_LOW);
  U_VIEW_bRegisterLayer(T_PCC_vDrawScreen, PC_CONNECT_VIEW, USED_BY_NONE, 0, FCID("SVPC"), FALSE, nullptr, nullptr,
                        nullptr);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), PC_CONNECT_VIEW, s_u32StateBefore == STATE_PC_CONNECT ? P_TESTMODE : P_NORMAL);
  if (!H_DATABASE_bFetch(FCID("CGRP"), nullptr, nullptr, nullptr)) {
    H_DATABASE_bUpdateEverythingU32(FCID("CGRP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  s_bShowWarningWindow = FALSE;
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_bPcConnectMode = TRUE;
  log_me("PC connect: mode entered (state %u before)", static_cast<unsigned>(s_u32StateBefore));
}

void T_PCC_vLeavePCConnectMode(void) {
  H_DATABASE_bUpdateValueU32(FCID("CCST"), s_u32StateBefore, P_NORMAL);
  // The view of before comes back too, while the PC-connect layer still stands, so the view task does not pick
  // one of its own when the layer goes.
  if (s_u32ViewBefore != 0 && s_u32ViewBefore != PC_CONNECT_VIEW) {
    H_DATABASE_bUpdateValueU32(FCID("CVEW"), s_u32ViewBefore, P_NORMAL);
  }
  s_bFirstEntry = TRUE;
  H_DATABASE_bUpdateValueBoolean(FCID("SVPC"), FALSE, P_NORMAL);
  U_VIEW_bUnRegisterLayer(PC_CONNECT_VIEW);
  U_KEYBOARD_bUnregisterKeys(M_PCCOM, kAllKeys);
  U_UART_bReleaseChannel(kChannel, FALSE);
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  s_bPcConnectMode = FALSE;
  log_me("PC connect: mode left (state %u again)", static_cast<unsigned>(s_u32StateBefore));
}

void handleMailbox(void) {
  while (void *pvMsg = L_MBOX_Receive(M_PCCOM)) {
    const CMD_ID cmd = static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd;
    if (cmd == CMD_ID_KEY_CHANGE) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    } else if (cmd == CMD_ID_RUN_SYSTEM) {
      U32 u32State = 0;
      if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == STATE_PC_CONNECT) {
        T_PCC_vSetPCConnectMode();
      }
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

}  // namespace

BOOLEAN T_PCC_bHandleReceived(void) {
  BOOLEAN bResult = TRUE;
  for (U16 u16Entry = 0; L_QUEUE_Get(kRx, &u16Entry) == 0;) {
    const char c = static_cast<char>(u16Entry & 0xFF);
    const bool bEnd = c == '\r' || c == '\n';
    switch (s_eState) {
      case RX_WAIT_PREFIX:
        if (c == '#') s_eState = RX_WAIT_COMMAND;
        break;
      case RX_WAIT_COMMAND: {
        s_eState = RX_WAIT_PREFIX;
        int nFound = -1;
        for (size_t i = 0; i < sizeof s_tLookupCommand / sizeof s_tLookupCommand[0] && nFound < 0; ++i) {
          if (s_tLookupCommand[i].u8FunctionCode == static_cast<U8>(c)) nFound = static_cast<int>(i);
        }
        if (nFound < 0) {
          log_me("PC connect: command 0x%02X unknown", static_cast<unsigned>(static_cast<U8>(c)));
          sendNak();
        } else {
          s_nCommand = nFound;
          if (s_tLookupCommand[nFound].bHasData) {
            freeArgument();
            s_pcArgument = static_cast<char *>(H_MEMORY_pvCalloc(1, kArgumentBytes));
            s_eState = RX_WAIT_DATA;
          } else {
            s_eState = RX_WAIT_CR;
          }
        }
        break;
      }
      case RX_WAIT_DATA:
        if (bEnd) {
          runWithArgument();
        } else if (s_szArgument >= kArgumentBytes - 1) {
          runWithArgument();  // full: the character is dropped
        } else {
          s_pcArgument[s_szArgument++] = c;
        }
        break;
      case RX_WAIT_CR:
        if (bEnd) bResult = s_tLookupCommand[s_nCommand].pFunction(nullptr);
        s_eState = RX_WAIT_PREFIX;
        break;
    }
  }
  return bResult;
}

U32 T_PCC_u32NextWarningLevel(void) {
  U32 u32Step = s_u32BacklightStep.load();
  if (u32Step > 9) u32Step = 3;
  s_u32BacklightStep.store(u32Step + 1);
  return u32Step;
}

void T_PCC_vDrawScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const U32 u32Language = nCurrentLanguage();
  const S32 s32W = pBitmap->pixels_wide, s32H = pBitmap->pixels_high;
  const POINT origin = {0, 0};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[35], &origin, static_cast<U32>(s32W), static_cast<U32>(s32H));
  const POINT top = {0, s32H - 1};
  U_DIALOG_u32DrawMessageBlock(pBitmap, PC_Connect_Text[u32Language], std_11x14_font_def_ptr, 0,
                               JUSTIFICATION_CENTER, JUSTIFICATION_TOP, &top, static_cast<U32>(s32W),
                               gCOLOR_pcolColorTable[32], gCOLOR_pcolColorTable[35]);
  if (!s_bShowWarningWindow) return;
  H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(T_PCC_u32NextWarningLevel()));
  const POINT middle = {0, s32H / 2};
  U_DIALOG_u32DrawMessageBlock(pBitmap, Upgrade_Warning[u32Language], std_11x14_font_def_ptr, 0,
                               JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, &middle, static_cast<U32>(s32W),
                               gCOLOR_pcolColorTable[32], gCOLOR_pcolColorTable[35]);
}

BOOLEAN T_PCC_bWarningShownForTest(void) { return s_bShowWarningWindow.load(); }

void T_PCC_vResetForTest(void) {
  freeArgument();
  s_eState = RX_WAIT_PREFIX;
  s_bShowWarningWindow = FALSE;
  s_u32BacklightStep = 0;
  s_bFirstEntry = TRUE;
  s_bPcConnectMode = FALSE;
}

void T_PCC_vMain(void) {
  s_bShowWarningWindow = FALSE;
  if (H_DATABASE_bUpdateEverythingU32(FCID("TPCC"), M_PCCOM, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the PC Connect Task Maibox");
    U_RESET_vReset();
  }
  U_UART_bRegisterForChannel(kChannel, '#', SEMA_PC_CONNECT);
  for (;;) {
    SEMA aWait[4] = {SEMA_MBOX_PCC, SEMA_PC_CONNECT, 0, 0};
    if (s_bPcConnectMode) aWait[2] = SEMA_QUEUE_RX0;
    const ERC sema = L_SEMA_WaitMultiple(aWait);
    if (sema == SEMA_MBOX_PCC) {
      handleMailbox();
    } else if (sema == SEMA_PC_CONNECT) {
      if (!s_bPcConnectMode) T_PCC_vSetPCConnectMode();
      if (!T_PCC_bHandleReceived() && s_u32StateBefore != STATE_PC_CONNECT) T_PCC_vLeavePCConnectMode();
    } else if (sema == SEMA_QUEUE_RX0) {
      if (!T_PCC_bHandleReceived() && s_u32StateBefore != STATE_PC_CONNECT) T_PCC_vLeavePCConnectMode();
    }
  }
}
