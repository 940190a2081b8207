#include "net/eth_updater.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_task.h"
#include "card/mmc_update.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "net/eth_updater_format.h"
#include "net/ethernet_address.h"
#include "settings/database.h"
#include "settings/language.h"
#include "slp/slp.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/dialog.h"
#include "ui/startup/startup_state.h"
#include "util/filename.h"

namespace {

const ARRAY_OF_STRING_PTRS kQuestion = SAME22(
    "Are you sure you want to replace {XXXXXX} accessory software version #.### with version #.### from MMC/SD "
    "card?");
const ARRAY_OF_STRING_PTRS kUpdating = SAME22("Updating Accessory:  {XXXXXX}");
const ARRAY_OF_STRING_PTRS kFinished = SAME22("Update Successful!");
const ARRAY_OF_STRING_PTRS kFailed = SAME22("Software Download Failed");
const ARRAY_OF_STRING_PTRS kGatewayName = SAME22("NMEA2K Gateway");
const ARRAY_OF_STRING_PTRS kRemoteName = SAME22("Vantrel Remote");
const ARRAY_OF_STRING_PTRS kControllerName = SAME22("Vantrel Controller");

constexpr size_t kMessageChars = 300;
constexpr U16 kMaxLines = 8;
constexpr size_t kNameChars = 30;
constexpr int kReplyWaitMs = 10000;   // a gateway that stops answering
constexpr int kVantrelWaitMs = 3000;  // an autopilot that stops sending
constexpr int kListenPollMs = 100;
constexpr U32 kSearchMs = 10000;
constexpr U32 kStartMs = 5000;
constexpr U32 kFailureMs = 5000;
constexpr U32 kVantrelTickMs = 1000;
constexpr size_t kFileBuffer = 4096;
constexpr unsigned short kLifetime = 65535;
constexpr const char *kGatewayType = "service:ethacc.dravemont";
constexpr U32 kQuestionKeys = 0xFFFF & ~KEY_BIT_CURSOR;
constexpr U32 kVantrelFlag = 'v' | 'N' << 8 | 's' << 16 | static_cast<U32>('w') << 24;

struct UpdateInfo {
  ETH_UPDATE_TYPE accType;
  U32 magicNum;
  const char *updateName;
  const char *clientName;
  const ARRAY_OF_STRING_PTRS *pDispName;
  U32 updateVersion = 0;
  U32 fileSize = 0;
  FILE *pFile = nullptr;
  U16 crcVal = 0;
  bool bQueried = false;
  bool bClientReady = false;
  std::atomic<U32> clientVersion{0};  // read by the accessory inventory
};

UpdateInfo s_UpdateInfo[END_UPDATES] = {
    {NO_UPDATE, 0, nullptr, nullptr, nullptr},
    {NMEA2K, ETH_UPDATER_GATEWAY_MAGIC, "ethhost", kGatewayType, &kGatewayName},
    {VN2R, ETH_UPDATER_REMOTE_MAGIC, nullptr, nullptr, &kRemoteName},
    {VN2C, ETH_UPDATER_CONTROLLER_MAGIC, nullptr, nullptr, &kControllerName},
};

std::atomic<ETH_UPDATE_STATE> s_eUpdateState{SEARCHING};
S8 s_s8RegisteredIndex = 0;
U32 s_u32RegisteredVersion = 0;
TIMER_INFO *s_pEUTimer = nullptr;
std::mutex s_mtxMessage;  // the message and its lines against the view task's drawing
char s_cMessage[kMessageChars];
LINEOFTEXT s_sTextLines[U_DIALOG_MAX_LINES];
int s_numLines = 0;
bool s_bLayer = false;
bool s_bKeys = false;
U8 s_pFileBuffer[kFileBuffer];

int s_nGatewayListen = -1;
bool s_bVantrelSvcRegistered = false;
int s_nVantrelListenSocket = -1;
int s_nVantrelClientSocket = -1;
int s_nVantrelClientTimeout = 0;
int s_nConnectState = 0;

const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
bool isVantrel(int nKind) { return nKind == VN2R || nKind == VN2C; }

void restartTimer(U32 u32Ms, U32 u32RecurMs = 0) { L_TIMER_Start(s_pEUTimer, u32Ms, u32RecurMs, SEMA_TIMER_ETHUPDATE); }

void closeSocket(int *pnSocket) {
  if (*pnSocket >= 0) close(*pnSocket);
  *pnSocket = -1;
}

void setMessage(const char *pcText) {
  std::lock_guard<std::mutex> lock(s_mtxMessage);
  std::snprintf(s_cMessage, sizeof s_cMessage, "%s", pcText);
  s_numLines = 0;
}

void setState(ETH_UPDATE_STATE eState, int nKind) {
  s_eUpdateState = eState;
  char ac[kMessageChars] = "";
  if (eState == UPDATING && nKind > 0) {
    T_ETH_UPDATER_vQuestion(text(kUpdating), text(*s_UpdateInfo[nKind].pDispName), 0, 0, ac, sizeof ac);
  } else if (eState == FINISHED_UPDATING) {
    std::snprintf(ac, sizeof ac, "%s", text(kFinished));
  } else if (eState == ERROR_UPDATING) {
    std::snprintf(ac, sizeof ac, "%s", text(kFailed));
  }
  if (eState != QUERYING) setMessage(ac);
  log_me("T_ETH_UPDATER: state %u %s", eState, ac);
}

void showLayer() {
  if (!s_bLayer) {
    U_VIEW_bRegisterLayer(T_ETH_UPDATER_vDrawStatus, CONFIRM_MENU_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
  }
  s_bLayer = true;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void hideLayer() {
  if (s_bLayer) U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
  s_bLayer = false;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void releaseKeys() {
  if (s_bKeys) U_KEYBOARD_bUnregisterKeys(M_ETHUPDATE, kQuestionKeys | KEY_BIT_CURSOR);
  s_bKeys = false;
}

// ---- service discovery ----

void T_ETH_UPDATER_vRegisterCallback(SLPHandle, SLPError errCode, void *pvCookie) {
  log_me("T_ETH_UPDATER_vRegisterService: Register callback %d", errCode);
  *static_cast<SLPError *>(pvCookie) = errCode;
}

void T_ETH_UPDATER_vUnRegisterCallback(SLPHandle, SLPError errCode, void *pvCookie) {
  *static_cast<SLPError *>(pvCookie) = errCode;
}

bool registerUrl(const char *pcUrl) {
  SLPHandle hSlp = nullptr;
  if (SLPOpen("en", SLP_FALSE, &hSlp) != SLP_OK) return false;
  SLPError eCookie = SLP_OK;
  log_me("T_ETH_UPDATER_vRegisterService: Registering %s", pcUrl);
  const SLPError eResult =
      SLPReg(hSlp, pcUrl, kLifetime, "", "", SLP_TRUE, T_ETH_UPDATER_vRegisterCallback, &eCookie);
  SLPClose(hSlp);
  return eResult == SLP_OK && eCookie == SLP_OK;
}

bool gatewayUrl(char *pcUrl, size_t szUrl, U32 u32Version) {
  const UpdateInfo &info = s_UpdateInfo[NMEA2K];
  char acAddress[16] = "0.0.0.0";
  T_ETHERNET_vGetIPAddress(acAddress);
  return T_ETH_UPDATER_bGatewayOfferUrl(pcUrl, szUrl, u32Version, info.fileSize, info.crcVal, acAddress);
}

bool T_ETH_UPDATER_vRegisterService(const char *pcName, U32 u32Version) {
  std::printf("T_ETH_UPDATER_vRegisterService : %s\n", pcName);
  s_u32RegisteredVersion = u32Version;
  char acUrl[256];
  return gatewayUrl(acUrl, sizeof acUrl, u32Version) && registerUrl(acUrl);
}

void T_ETH_UPDATER_vUnRegisterService() {
  char acUrl[256];
  if (!gatewayUrl(acUrl, sizeof acUrl, s_u32RegisteredVersion)) return;
  SLPHandle hSlp = nullptr;
  if (SLPOpen("en", SLP_FALSE, &hSlp) != SLP_OK) return;
  SLPError eCookie = SLP_OK;
  log_me("T_ETH_UPDATER_vUnRegisterService: %s", acUrl);
  SLPDereg(hSlp, acUrl, T_ETH_UPDATER_vUnRegisterCallback, &eCookie);
  SLPClose(hSlp);
}

// A non-blocking listening socket on the port of all addresses; -1 (logged) when it cannot be opened.
int openListener(U16 u16Port, int nBacklog) {
  const int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int nOne = 1;
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(u16Port);
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  if (nSocket >= 0 && setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof nOne) == 0 &&
      bind(nSocket, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && listen(nSocket, nBacklog) == 0) {
    return nSocket;
  }
  log_me("T_ETH_UPDATER: port %u not opened: %s", u16Port, std::strerror(errno));
  if (nSocket >= 0) close(nSocket);
  return -1;
}

// ---- the gateway exchange ----

void endGatewayExchange() {
  closeSocket(&s_nGatewayListen);
  T_ETH_UPDATER_vUnRegisterService();
}

// Offers the file and opens the port; the gateway is then served from the task's loop.
void startGateway(U32 u32OfferVersion) {
  if (!T_ETH_UPDATER_vRegisterService(s_UpdateInfo[NMEA2K].updateName, u32OfferVersion)) {
    log_me("T_ETH_UPDATER_vRegisterService: offer of version %u not registered", u32OfferVersion);
  }
  const int nSocket = openListener(ETH_UPDATER_GATEWAY_PORT, 128);
  if (nSocket < 0) {
    T_ETH_UPDATER_vUnRegisterService();
    s_s8RegisteredIndex = 0;
    setState(ERROR_UPDATING, NMEA2K);
    restartTimer(kFailureMs);
    return;
  }
  s_nGatewayListen = nSocket;
}

bool sendAll(int nSocket, const U8 *pu8, size_t sz) {
  while (sz > 0) {
    pollfd fd = {nSocket, POLLOUT, 0};
    if (poll(&fd, 1, kReplyWaitMs) <= 0) return false;
    const ssize_t n = send(nSocket, pu8, sz, MSG_NOSIGNAL);
    if (n <= 0) return false;
    pu8 += n;
    sz -= static_cast<size_t>(n);
  }
  return true;
}

// Every byte of the buffer, each wait bounded by nWaitMs; errors, the end of the stream and silence fail.
bool receiveAll(int nSocket, U8 *pu8, size_t sz, int nWaitMs) {
  while (sz > 0) {
    pollfd fd = {nSocket, POLLIN, 0};
    if (poll(&fd, 1, nWaitMs) <= 0) return false;
    const ssize_t n = recv(nSocket, pu8, sz, 0);
    if (n <= 0) return false;
    pu8 += n;
    sz -= static_cast<size_t>(n);
  }
  return true;
}

bool command(int nSocket, const char *pcCommand, U32 u32Argument, const char *pcLog) {
  U8 au8[ETH_UPDATER_COMMAND_BYTES];
  T_ETH_UPDATER_vCommand(au8, pcCommand, u32Argument);
  if (!sendAll(nSocket, au8, sizeof au8)) return false;
  log_me("T_ETH_UPDATER_vHandleConnection--%s", pcLog);
  return true;
}

bool reply(int nSocket, const char *pcExpected, const char *pcLog) {
  U8 au8[ETH_UPDATER_REPLY_BYTES];
  if (!receiveAll(nSocket, au8, sizeof au8, kReplyWaitMs) || std::memcmp(au8, pcExpected, sizeof au8) != 0) {
    return false;
  }
  if (pcLog != nullptr) log_me("T_ETH_UPDATER_vHandleConnection--%s", pcLog);
  return true;
}

// One chunk of the file, streamed through the transfer buffer.
bool sendChunk(int nSocket, FILE *pFile, U32 u32Bytes) {
  while (u32Bytes > 0) {
    const size_t sz = std::min<size_t>(u32Bytes, sizeof s_pFileBuffer);
    if (std::fread(s_pFileBuffer, 1, sz, pFile) != sz || !sendAll(nSocket, s_pFileBuffer, sz)) return false;
    u32Bytes -= static_cast<U32>(sz);
  }
  return true;
}

bool runGatewaySteps(int nSocket) {
  UpdateInfo &info = s_UpdateInfo[NMEA2K];
  U8 au8[ETH_UPDATER_COMMAND_BYTES];
  if (!T_ETH_UPDATER_bVersionCommand(au8, s_u32RegisteredVersion) || !sendAll(nSocket, au8, sizeof au8)) return false;
  log_me("T_ETH_UPDATER_vHandleConnection--sent WSWU");
  if (!reply(nSocket, "ACK ", "WSWU ACK") || !command(nSocket, "RPKS", 0, "sent RPKS")) return false;
  U8 au8Size[4];
  if (!receiveAll(nSocket, au8Size, sizeof au8Size, kReplyWaitMs)) return false;
  const U32 u32Packet = static_cast<U32>(au8Size[0]) | static_cast<U32>(au8Size[1]) << 8 |
                        static_cast<U32>(au8Size[2]) << 16 | static_cast<U32>(au8Size[3]) << 24;
  if (!T_ETH_UPDATER_bPacketSizeOk(u32Packet)) {
    log_me("T_ETH_UPDATER_vHandleConnection--packet size %u out of range", u32Packet);
    return false;
  }
  log_me("T_ETH_UPDATER_vHandleConnection--got packet size");
  if (!command(nSocket, "WSWS", info.fileSize, "sent WSWS") || !reply(nSocket, "ACK ", "WSWS ACK") ||
      !command(nSocket, "WSWS", info.fileSize, "sent WSWS-2") || !reply(nSocket, "ACK ", "WSWS-2 ACK") ||
      !command(nSocket, "WTIM", ETH_UPDATER_TIME, "sent WTIM") || !reply(nSocket, "ACK ", "WTIM ACK") ||
      !command(nSocket, "WSWD", 0, "sent WSWD") || !reply(nSocket, "ACK ", "WSWD ACK")) {
    return false;
  }
  if (info.pFile == nullptr || std::fseek(info.pFile, 0, SEEK_SET) != 0) return false;
  U32 u32Delivered = 0;
  while (u32Delivered < info.fileSize) {
    const U32 u32Chunk = std::min(u32Packet, info.fileSize - u32Delivered);
    // A chunk not acknowledged ends the exchange: sending on would skip its bytes.
    if (!sendChunk(nSocket, info.pFile, u32Chunk) || !reply(nSocket, "ACK ", nullptr)) {
      log_me("T_ETH_UPDATER_vHandleConnection--chunk at %u not acknowledged", u32Delivered);
      return false;
    }
    u32Delivered += u32Chunk;
  }
  return command(nSocket, "RSTA", 0, "sent RSTA") && reply(nSocket, "DONE", "DONE");
}

void finishGateway() {
  UpdateInfo &info = s_UpdateInfo[NMEA2K];
  info.bQueried = false;
  setState(FINISHED_UPDATING, NMEA2K);
  endGatewayExchange();
  info.clientVersion = 0;
  info.bClientReady = false;
  s_s8RegisteredIndex = 0;
  showLayer();
  restartTimer(kSearchMs);
}

void T_ETH_UPDATER_vHandleConnection() {
  const int nSocket = accept4(s_nGatewayListen, nullptr, nullptr, SOCK_CLOEXEC);
  if (nSocket < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) log_me("T_ETH_UPDATER_vHandleConnection--no accept");
    return;
  }
  log_me("T_ETH_UPDATER_vHandleConnection--accepted");
  const int nFlags = fcntl(nSocket, F_GETFL);
  if (nFlags >= 0) fcntl(nSocket, F_SETFL, nFlags & ~O_NONBLOCK);
  const bool bDone = runGatewaySteps(nSocket);
  close(nSocket);
  if (bDone) {
    finishGateway();
  } else {
    log_me("T_ETH_UPDATER_vHandleConnection--no accept");
  }
}

// ---- the check ----

void startVantrel(int nKind) {
  U_VANTREL_bRequestSwUpdate(s_UpdateInfo[nKind].magicNum, ETH_UPDATER_VANTREL_PORT);
  restartTimer(kVantrelTickMs, kVantrelTickMs);
  if (s_nVantrelClientSocket < 0) s_nVantrelClientTimeout = nKind == VN2R ? 3 : 15;
}

void startUpdate(int nKind, U32 u32OfferVersion) {
  setState(UPDATING, nKind);
  showLayer();
  if (isVantrel(nKind)) {
    startVantrel(nKind);
  } else {
    startGateway(u32OfferVersion);
  }
}

void ask(int nKind) {
  const UpdateInfo &info = s_UpdateInfo[nKind];
  char ac[kMessageChars];
  T_ETH_UPDATER_vQuestion(text(kQuestion), text(*info.pDispName), info.clientVersion, info.updateVersion, ac,
                          sizeof ac);
  setMessage(ac);
  setState(QUERYING, nKind);
  log_me("T_ETH_UPDATER: question: %s", ac);
  U_KEYBOARD_bRegisterKeys(M_ETHUPDATE, kQuestionKeys, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_REFLASH);
  U_KEYBOARD_bRegisterKeys(M_ETHUPDATE, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_REFLASH);
  s_bKeys = true;
  showLayer();
}

void T_ETH_UPDATER_vCheckClientFileReady(int nKind) {
  UpdateInfo &info = s_UpdateInfo[nKind];
  U32 u32System = 0;
  if ((H_DATABASE_bFetchU32(FCID("CCST"), &u32System, nullptr, nullptr) && u32System == STATE_UPDATING_CODE) ||
      info.pFile == nullptr || info.updateVersion == 0 || s_s8RegisteredIndex != 0 || !info.bClientReady ||
      info.bQueried) {
    log_me("T_ETH_UPDATER: kind %d not checked: system state %u, file %s, version %u, update %d, ready %d, "
           "declined %d", nKind, u32System, info.pFile != nullptr ? "open" : "none", info.updateVersion,
           s_s8RegisteredIndex, info.bClientReady, info.bQueried);
    return;
  }
  s_s8RegisteredIndex = static_cast<S8>(nKind);
  const U32 u32Client = info.clientVersion;
  if (u32Client < info.updateVersion) {
    startUpdate(nKind, info.updateVersion);
  } else if (u32Client > info.updateVersion) {
    ask(nKind);
  } else {
    s_s8RegisteredIndex = 0;
  }
}

// ---- the autopilot exchange ----

void markVantrel(int nKind, U32 u32Version) {
  s_UpdateInfo[nKind].clientVersion = u32Version;
  s_UpdateInfo[nKind].bClientReady = true;
}

void vantrelNotReady() {
  for (int nKind : {VN2R, VN2C}) s_UpdateInfo[nKind].bClientReady = false;
}

void closeVantrelConnection() {
  const ETH_UPDATE_STATE eState = s_eUpdateState;
  // A question stays with its kind: its answer starts the update when the autopilot comes back.
  if (eState == QUERYING) {
    closeSocket(&s_nVantrelClientSocket);
    s_nVantrelClientTimeout = 0;
    return;
  }
  if (eState != FINISHED_UPDATING && eState != ERROR_UPDATING) {
    setState(SEARCHING, 0);
    vantrelNotReady();
  }
  closeSocket(&s_nVantrelClientSocket);
  s_s8RegisteredIndex = 0;
  s_nVantrelClientTimeout = 0;
}

U8 T_ETH_UPDATER_eVantrelGetMsg(U8 *pu8Frame) {
  for (;;) {
    size_t szHave = 0;
    while (szHave < VANTREL_UPDMSG_BYTES) {
      pollfd fd = {s_nVantrelClientSocket, POLLIN | POLLPRI, 0};
      const int n = poll(&fd, 1, kVantrelWaitMs);
      if (n == 0) {
        log_me("T_ETH_UPDATER: the autopilot is silent");
        return UPDMSG_TIMEOUT;
      }
      if (n < 0) return UPDMSG_INVALID;
      if ((fd.revents & POLLPRI) != 0) return UPDMSG_DONE;
      const ssize_t szRead = recv(s_nVantrelClientSocket, pu8Frame + szHave, VANTREL_UPDMSG_BYTES - szHave, 0);
      if (szRead <= 0) return UPDMSG_INVALID;
      szHave += static_cast<size_t>(szRead);
    }
    if (pu8Frame[4] != UPDMSG_WAIT) return pu8Frame[4];
  }
}

bool sendFrame(const VANTREL_UPDMSG &msg) {
  U8 au8[VANTREL_UPDMSG_BYTES];
  T_ETH_UPDATER_vPackFrame(&msg, au8);
  return sendAll(s_nVantrelClientSocket, au8, sizeof au8);
}

bool awaitAck() {
  U8 au8[VANTREL_UPDMSG_BYTES];
  return T_ETH_UPDATER_eVantrelGetMsg(au8) == UPDMSG_ACK;
}

bool sendVantrelFile(int nKind, U8 *pu8Last) {
  UpdateInfo &info = s_UpdateInfo[nKind];
  if (info.pFile == nullptr || std::fseek(info.pFile, 0, SEEK_SET) != 0) return false;
  VANTREL_UPDMSG msg = {kVantrelFlag, UPDMSG_SEND_SW, static_cast<U8>(nKind == VN2C ? 'C' : 'R'), 0, info.fileSize};
  if (!sendFrame(msg) || !awaitAck()) return false;
  U32 u32Sent = 0, u32Chunks = 0, u32Acked = 0;
  bool bOk = true;
  while (u32Sent < info.fileSize) {
    const size_t sz = std::min<size_t>(VANTREL_CHUNK_BYTES, info.fileSize - u32Sent);
    if (std::fread(s_pFileBuffer, 1, sz, info.pFile) != sz) {
      log_me("T_ETH_UPDATER: update file read failed at %u", u32Sent);
      bOk = false;
      break;
    }
    if (!sendAll(s_nVantrelClientSocket, s_pFileBuffer, sz)) return false;
    u32Sent += static_cast<U32>(sz);
    // At most three chunks wait for their answers.
    if (++u32Chunks >= 4) {
      if (!awaitAck()) return false;
      ++u32Acked;
    }
  }
  for (; u32Acked < u32Chunks; ++u32Acked) {
    if (!awaitAck()) return false;
  }
  if (!bOk) return false;
  VANTREL_UPDMSG last;
  T_ETH_UPDATER_vUnpackFrame(pu8Last, &last);
  last.u8MsgId = UPDMSG_END_OF_FILE;
  U8 au8[VANTREL_UPDMSG_BYTES];
  return sendFrame(last) && T_ETH_UPDATER_eVantrelGetMsg(au8) != UPDMSG_NAK;
}

// TRUE while the connection stays open.
bool vantrelTransfer(int nKind, U8 *pu8Last) {
  UpdateInfo &info = s_UpdateInfo[nKind];
  const bool bDone = sendVantrelFile(nKind, pu8Last);
  U_VANTREL_vQuerySoftwareVersions(nKind == VN2C ? TRUE : FALSE, nKind == VN2R ? TRUE : FALSE);
  s_s8RegisteredIndex = 0;
  if (bDone) {
    std::fclose(info.pFile);
    info.pFile = nullptr;
    info.updateVersion = 0;
    info.fileSize = 0;
    s_nConnectState = 1;
    info.clientVersion = 0;
    info.bClientReady = false;
    setState(FINISHED_UPDATING, nKind);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    restartTimer(kSearchMs);
    return true;
  }
  log_me("T_ETH_UPDATER: autopilot transfer failed");
  setState(ERROR_UPDATING, nKind);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  restartTimer(kFailureMs);
  closeVantrelConnection();
  return false;
}

U32 remoteVersion(U32 u32Version) { return u32Version == 1 ? 0 : u32Version; }

void serveVantrel() {
  U8 au8[VANTREL_UPDMSG_BYTES] = {};  // the last frame received
  while (s_nVantrelClientSocket >= 0) {
    if (s_nConnectState == 2) {
      const int nKind = s_s8RegisteredIndex;
      if (s_eUpdateState == UPDATING && isVantrel(nKind) && s_UpdateInfo[nKind].bClientReady) {
        if (!vantrelTransfer(nKind, au8)) return;
        continue;
      }
      break;
    }
    const U8 u8Id = T_ETH_UPDATER_eVantrelGetMsg(au8);
    VANTREL_UPDMSG msg;
    T_ETH_UPDATER_vUnpackFrame(au8, &msg);
    if (s_nConnectState == 0 && u8Id == UPDMSG_CONNECT) {
      msg.u32Flag = kVantrelFlag;
      msg.u8MsgId = UPDMSG_ACK;
      if (!sendFrame(msg)) break;
      s_nConnectState = 1;
    } else if (s_nConnectState == 1 && u8Id == UPDMSG_WANT_SW && (msg.u8File == 'C' || msg.u8File == 'R')) {
      const int nKind = msg.u8File == 'C' ? VN2C : VN2R;
      markVantrel(nKind, nKind == VN2R ? remoteVersion(msg.u16Version) : msg.u16Version);
      log_me("T_ETH_UPDATER: autopilot asks for %c, version %u", msg.u8File, msg.u16Version);
      // The answer to a question comes back here with its update already running.
      if (!(s_s8RegisteredIndex == nKind && s_eUpdateState == UPDATING)) T_ETH_UPDATER_vCheckClientFileReady(nKind);
      s_nConnectState = 2;
    } else if (s_nConnectState == 1 && u8Id == UPDMSG_WANT_SW) {
      msg.u32Flag = kVantrelFlag;
      msg.u8MsgId = UPDMSG_NAK;
      if (!sendFrame(msg)) break;
    } else {
      break;
    }
  }
  closeVantrelConnection();
}

void vantrelSide() {
  if (!s_bVantrelSvcRegistered) {
    U32 u32Address = 0;
    char acAddress[16];
    char acUrl[128];
    if ((GSOCKET_bGetLocalAddress(&u32Address, T_ETHERNET_pcInterface(0)) ||
         GSOCKET_bGetLocalAddress(&u32Address, T_ETHERNET_pcInterface(1))) &&
        std::snprintf(acAddress, sizeof acAddress, "%u.%u.%u.%u", u32Address >> 24, (u32Address >> 16) & 0xFF,
                      (u32Address >> 8) & 0xFF, u32Address & 0xFF) > 0 &&
        T_ETH_UPDATER_bVantrelOfferUrl(acUrl, sizeof acUrl, acAddress) && registerUrl(acUrl)) {
      s_nVantrelListenSocket = openListener(ETH_UPDATER_VANTREL_PORT, 2);
      s_bVantrelSvcRegistered = true;
    }
  }
  if (s_nVantrelClientSocket < 0 && s_nVantrelListenSocket >= 0) {
    s_nVantrelClientSocket = accept4(s_nVantrelListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (s_nVantrelClientSocket >= 0) {
      log_me("T_ETH_UPDATER: autopilot connected");
      s_nConnectState = 0;
    }
  }
  if (s_nVantrelClientSocket < 0) {
    if (s_nVantrelClientTimeout > 0) --s_nVantrelClientTimeout;
    if (s_nVantrelClientTimeout == 0 && s_eUpdateState == UPDATING && isVantrel(s_s8RegisteredIndex)) {
      log_me("T_ETH_UPDATER: the autopilot did not connect");
      setState(SEARCHING, 0);
      vantrelNotReady();
      s_s8RegisteredIndex = 0;
    }
    return;
  }
  serveVantrel();
}

// ---- looking for clients ----

struct SearchCookie {
  SLPError eError;
};

SLPBoolean T_ETH_UPDATER_bLookForClientsCallback(SLPHandle, const char *pcSrvURL, unsigned short, SLPError errCode,
                                                 void *pvCookie) {
  if (errCode != SLP_OK && errCode != SLP_LAST_CALL) static_cast<SearchCookie *>(pvCookie)->eError = errCode;
  U32 u32Version = 0;
  if (errCode == SLP_OK && pcSrvURL != nullptr && s_eUpdateState == SEARCHING &&
      T_ETH_UPDATER_bGatewayVersion(pcSrvURL, &u32Version)) {
    UpdateInfo &info = s_UpdateInfo[NMEA2K];
    info.clientVersion = u32Version;
    info.bClientReady = true;
    T_ETH_UPDATER_vCheckClientFileReady(NMEA2K);
  }
  if (s_s8RegisteredIndex == 0) restartTimer(kSearchMs);
  return SLP_TRUE;
}

void T_ETH_UPDATER_vLookForClients() {
  log_me("T_ETH_UPDATER: looking for clients");
  SLPHandle hSlp = nullptr;
  if (SLPOpen("en", SLP_FALSE, &hSlp) != SLP_OK) {
    if (s_s8RegisteredIndex == 0) restartTimer(kSearchMs);
    return;
  }
  if (!s_UpdateInfo[NMEA2K].bQueried) {
    SearchCookie cookie = {SLP_OK};
    SLPFindSrvs(hSlp, kGatewayType, "", "", T_ETH_UPDATER_bLookForClientsCallback, &cookie);
  }
  const U32 u32Remote = T_VANTREL_u16GetRemoteSwVersion();
  if (u32Remote != 0) {
    markVantrel(VN2R, remoteVersion(u32Remote));
    T_ETH_UPDATER_vCheckClientFileReady(VN2R);
  }
  const U32 u32Controller = T_VANTREL_u16GetVersion();
  if (u32Controller != 0 || s_nVantrelClientSocket >= 0) {
    markVantrel(VN2C, u32Controller);
    T_ETH_UPDATER_vCheckClientFileReady(VN2C);
  } else {
    s_UpdateInfo[VN2C].bClientReady = false;
  }
  SLPClose(hSlp);
  if (s_s8RegisteredIndex == 0) restartTimer(kSearchMs);
}

void onTimer() {
  if (s_s8RegisteredIndex == 0) {
    hideLayer();
    if (s_eUpdateState != SEARCHING) setState(SEARCHING, 0);
    T_ETH_UPDATER_vLookForClients();
  } else if (s_eUpdateState == SEARCHING) {
    T_ETH_UPDATER_vLookForClients();
  }
  vantrelSide();
}

// ---- card events, keys, reset ----

// Forgets every file found; an update served from one of them ends first.
void clearFileInformation() {
  const int nKind = s_s8RegisteredIndex;
  if (nKind != 0) {
    log_me("T_ETH_UPDATER: the update files are gone; the update ends");
    if (s_nGatewayListen >= 0) endGatewayExchange();
    releaseKeys();
    hideLayer();
    s_s8RegisteredIndex = 0;
    setState(SEARCHING, 0);
  }
  for (int k = NMEA2K; k < static_cast<int>(END_UPDATES); ++k) {
    UpdateInfo &info = s_UpdateInfo[k];
    if (info.pFile != nullptr) std::fclose(info.pFile);
    info.pFile = nullptr;
    info.updateVersion = 0;
    info.fileSize = 0;
    info.bQueried = false;
  }
}

void cardEvent(int nCard, U32 u32Value) {
  log_me("T_ETH_UPDATER: card %d %s", nCard, u32Value != 0 ? "in" : "out");
  if (u32Value == 0) {
    clearFileInformation();
    return;
  }
  L_CLOCK_Sleep(nCard == 0 ? 1000 : 2000);
  clearFileInformation();
  char *pcMount = U_FILE_psCreateDeviceName("mmc", nCard);
  if (pcMount == nullptr) return;
  for (int k = NMEA2K; k < static_cast<int>(END_UPDATES); ++k) {
    UpdateInfo &info = s_UpdateInfo[k];
    info.pFile = T_ETH_UPDATER_pfFindInFolder(pcMount, info.magicNum, &info.fileSize, &info.updateVersion,
                                              &info.crcVal);
    if (info.pFile != nullptr && k == NMEA2K && info.updateVersion > ETH_UPDATER_MAX_OFFER) {
      log_me("T_ETH_UPDATER: gateway file version %u cannot be offered (at most %u)", info.updateVersion,
             ETH_UPDATER_MAX_OFFER);
      std::fclose(info.pFile);
      info.pFile = nullptr;
      info.updateVersion = 0;
    }
    if (info.pFile != nullptr) T_ETH_UPDATER_vCheckClientFileReady(k);
  }
  H_MEMORY_vFree(pcMount);
}

void answer(bool bYes) {
  const int nKind = s_s8RegisteredIndex;
  releaseKeys();
  if (bYes) {
    log_me("T_ETH_UPDATER: Yes");
    setState(UPDATING, nKind);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    if (isVantrel(nKind)) {
      startVantrel(nKind);
    } else {
      startGateway(ETH_UPDATER_NO_VERSION);
    }
    return;
  }
  log_me("T_ETH_UPDATER: No");
  setState(SEARCHING, 0);
  if (nKind > 0) s_UpdateInfo[nKind].bQueried = true;
  s_s8RegisteredIndex = 0;
  hideLayer();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  T_ETH_UPDATER_vLookForClients();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void keyChange(const MSG_KEY_CHANGE *pKey) {
  if (s_eUpdateState != QUERYING) return;
  if (pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_EAST) {
    answer(true);
  } else if ((pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_WEST) || pKey->key == KEY_BIT_EXIT) {
    answer(false);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
}

void handleMessage(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  if (pHeader->Cmd == CMD_ID_NEW_DATA) {
    const auto *pNew = static_cast<const MESSAGE_NEW_DATA *>(pvMsg);
    if (pNew->FourCharId == FCID("CSD0") || pNew->FourCharId == FCID("CSD1")) {
      cardEvent(pNew->FourCharId == FCID("CSD0") ? 0 : 1, pNew->bValid ? pNew->dbValue.u32Val : 0);
    }
  } else if (pHeader->Cmd == CMD_ID_KEY_CHANGE) {
    keyChange(static_cast<const MSG_KEY_CHANGE *>(pvMsg));
  } else if (pHeader->Cmd == CMD_ID_RESET_POS) {
    clearFileInformation();
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void drainMailbox() {
  while (void *pvMsg = L_MBOX_Receive(M_ETHUPDATE)) handleMessage(pvMsg);
}

}  // namespace

void T_ETH_UPDATER_vMain(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TEUD"), M_ETHUPDATE, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Ethernet Updater Task Mailbox");
    U_RESET_vReset();
  }
  s_pEUTimer = L_TIMER_Allocate();
  if (s_pEUTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "NO TIMER");
    U_RESET_vReset();
  }
  restartTimer(kStartMs);
  H_DATABASE_bRegisterForDataWithConditions(FCID("CSD0"), M_ETHUPDATE, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("CSD1"), M_ETHUPDATE, TRUE, FALSE, FALSE);
  clearFileInformation();
  s_s8RegisteredIndex = 0;
  s_eUpdateState = SEARCHING;
  log_me("updater task running");
  static const SEMA kWaits[] = {SEMA_MBOX_ETH_UPDATER, SEMA_TIMER_ETHUPDATE, 0};
  for (;;) {
    if (s_nGatewayListen >= 0) {
      // The gateway is awaited without stopping the timer, the keys or the card events.
      pollfd fd = {s_nGatewayListen, POLLIN, 0};
      if (poll(&fd, 1, kListenPollMs) > 0) T_ETH_UPDATER_vHandleConnection();
      if (L_SEMA_bDone(SEMA_MBOX_ETH_UPDATER)) {
        L_SEMA_Wait(SEMA_MBOX_ETH_UPDATER);
        drainMailbox();
      }
      if (L_SEMA_bDone(SEMA_TIMER_ETHUPDATE)) {
        L_SEMA_Wait(SEMA_TIMER_ETHUPDATE);
        onTimer();
      }
      continue;
    }
    if (L_SEMA_WaitMultiple(kWaits) == SEMA_TIMER_ETHUPDATE) {
      onTimer();
    } else {
      drainMailbox();
    }
  }
}

U32 T_ETH_UPDATER_u32GetClientVersion(const char *pName) {
  if (pName == nullptr) return 0;
  for (int k = NMEA2K; k < static_cast<int>(END_UPDATES); ++k) {
    if (std::strncmp(pName, text(*s_UpdateInfo[k].pDispName), kNameChars) == 0) return s_UpdateInfo[k].clientVersion;
  }
  return 0;
}

void T_ETH_UPDATER_vDrawStatus(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const ETH_UPDATE_STATE eState = s_eUpdateState;
  if (eState == SEARCHING) return;
  std::lock_guard<std::mutex> lock(s_mtxMessage);
  if (eState == QUERYING) {
    if (s_numLines == 0) {
      const U16 u16Lines = U_DIALOG_u16ExtractTextIntoLines(s_cMessage, s_sTextLines, std_16x17_font_def_ptr,
                                                            static_cast<U16>(pBitmap->pixels_wide - 348));
      s_numLines = std::min(u16Lines, kMaxLines);
    }
    T_MMC_vDrawConfirmBox(pBitmap, s_sTextLines, s_numLines, gCOLOR_pcolColorTable[71]);
    return;
  }
  U_DIALOG_vDrawDialog(pBitmap, s_cMessage, std_11x14_font_def_ptr, 2, 533, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_SCREEN_CENTER);
}
