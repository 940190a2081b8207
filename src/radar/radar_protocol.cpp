// The scanner's command frames, its range tables and the readers of its frames. Only the radar server task builds
// and sends frames, one at a time, so the frame buffer needs no lock.
#include "radar/radar_protocol.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "net/gmsg.h"
#include "net/gmsg_id.h"
#include "net/gmsg_route.h"

const float s_RadarRangeInNMTable[RADAR_RANGE_COUNT] = {0.125f, 0.25f, 0.5f, 0.75f, 1,  1.5f, 2,  3, 4,
                                                        6,      8,     12,   16,    24, 32,   36, 48};
const S32 s_aOpRangeValues[RADAR_RANGE_COUNT] = {231,   463,   926,   1389,  1852,  2778,  3704,  5556, 7408,
                                                 11112, 14816, 22224, 29632, 44448, 59264, 66672, 88896};
U8 s_sOutMsg[RADAR_OUT_MSG_SIZE];
U32 s_u32MsgLength = 0;

namespace {

constexpr U8 CR = 0x0D;

// Lead, command and value bytes, then CR and a NUL that is never sent.
int frame(U8 u8Lead, U8 u8Cmd, std::initializer_list<U8> values) {
  U32 n = 0;
  s_sOutMsg[n++] = u8Lead;
  s_sOutMsg[n++] = u8Cmd;
  for (U8 u8 : values) s_sOutMsg[n++] = u8;
  s_sOutMsg[n++] = CR;
  s_sOutMsg[n] = 0;
  return static_cast<int>(n);
}
int frame16(U8 u8Lead, U8 u8Cmd, U32 u32Value) {
  return frame(u8Lead, u8Cmd, {static_cast<U8>(u32Value >> 8), static_cast<U8>(u32Value)});
}
bool oneOf(U32 u32Value, std::initializer_list<U32> allowed) {
  for (U32 a : allowed) {
    if (a == u32Value) return true;
  }
  return false;
}
int onOff(U8 u8Lead, U8 u8Cmd, U32 u32Value) {
  return oneOf(u32Value, {0x00, 0x11}) ? frame(u8Lead, u8Cmd, {static_cast<U8>(u32Value)}) : 0;
}
int byteUpTo(U8 u8Lead, U8 u8Cmd, U32 u32Value, U32 u32Max) {
  return u32Value <= u32Max ? frame(u8Lead, u8Cmd, {static_cast<U8>(u32Value)}) : 0;
}

// A built frame (length 0 for a refused value) goes out as it is; a failed send leaves one line.
BOOLEAN send(int nLength, const char *pcFailure) {
  s_u32MsgLength = static_cast<U32>(nLength);
  const BOOLEAN bSent = U_RADAR_SERVER_bSendMessageToRadar();
  if (!bSent) log_me("%s", pcFailure);
  return bSent;
}
constexpr const char *kSetup = "vOnSetupStartTransmission UDP Send failed";

// The senders of user settings log the new value whether or not the frame went out.
void sendLogged(int nLength, const char *pcFailure, const char *pcWhat, U32 u32Value) {
  send(nLength, pcFailure);
  log_me("Radar %s set to %u", pcWhat, static_cast<unsigned>(u32Value));
}

U32 configuredPort(const char *pcText, U32 u32Default) {
  const char *pcColon = pcText != nullptr ? std::strchr(pcText, ':') : nullptr;
  if (pcColon == nullptr) return u32Default;
  const long l = std::strtol(pcColon + 1, nullptr, 10);
  return l > 0 && l < 65536 ? static_cast<U32>(l) : u32Default;
}

}  // namespace

U32 U_RADAR_u32MaxOperationalRange(U32 u32ModelCode) {
  if (u32ModelCode == 10) return 16;
  if (u32ModelCode == 14) return 15;
  return 13;
}

float U_RADAR_fConvertIdxToRange(U32 u32Index) { return s_RadarRangeInNMTable[u32Index]; }

U32 U_RADAR_SERVER_u32ConvertRangeToIdx(float fRange) {
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    if (s_RadarRangeInNMTable[i] == fRange) return i;
  }
  return RADAR_RANGE_COUNT;
}

void U_RADAR_vScannerDestination(U32 *pu32Address, U32 *pu32Port) {
  const char *pcText = std::getenv("CORVAN_RADAR_SCANNER");
  U32 u32Address = 0xFFFFFFFFu;
  if (pcText != nullptr && *pcText != '\0') {
    const std::string host(pcText, std::strcspn(pcText, ":"));
    struct in_addr a {};
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) {
      u32Address = a.s_addr;
    } else {
      log_me("CORVAN_RADAR_SCANNER: no IPv4 address in \"%s\", using the broadcast", pcText);
    }
  }
  *pu32Address = u32Address;
  *pu32Port = configuredPort(pcText, RADAR_SCANNER_PORT);
}

U32 U_RADAR_u32ServerPort(void) {
  const char *pcText = std::getenv("CORVAN_RADAR_PORT");
  if (pcText == nullptr) return RADAR_SCANNER_PORT;
  const long l = std::strtol(pcText, nullptr, 10);
  return l > 0 && l < 65536 ? static_cast<U32>(l) : RADAR_SCANNER_PORT;
}

// ---- builders ----

int U_RADAR_SERVER_nSerialNumber(void) { return frame('$', 'N', {0x11}); }
int U_RADAR_SERVER_nFineTuning(U32 v) { return byteUpTo('$', 'T', v, 255); }
int U_RADAR_SERVER_nCoarseTuning(U32 v) { return byteUpTo('$', 'U', v, 255); }
int U_RADAR_SERVER_nManualTuning(U32 v) { return oneOf(v, {0x00, 0x22}) ? frame('$', 'A', {static_cast<U8>(v)}) : 0; }
int U_RADAR_SERVER_nAutoGain(U32 v) { return onOff('$', 'g', v); }
int U_RADAR_SERVER_nAutoSTC_FTC(U32 v) { return onOff('$', 0x80, v); }
int U_RADAR_SERVER_nGainAdjustment(U32 v) { return byteUpTo('$', 'G', v, 255); }
int U_RADAR_SERVER_nSTCAdjustment(U32 v) { return byteUpTo('$', 'S', v, 255); }
int U_RADAR_SERVER_nUnknown5(U32 v) { return frame('$', 'c', {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nAutoTuneDoneResp(U32 v) { return frame('#', 'A', {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nAutoGainPreset(U32 v) { return byteUpTo('&', 0x81, v, 50); }
int U_RADAR_SERVER_nAutoSTCPreset(U32 v) { return byteUpTo('&', 0x83, v, 50); }
int U_RADAR_SERVER_nManualSTCPreset(U32 v) { return frame('&', 0x84, {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nSTCCurvePreset(U32 v) { return byteUpTo('&', 0x88, v, 8); }
int U_RADAR_SERVER_nMainBangSuppression(U32 v) { return frame('&', 0x86, {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nUnknown1(U32 v) { return frame('&', 0xB8, {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nSweepResolution(U32 v) { return oneOf(v, {256, 512, 1024}) ? frame16('&', 0xA0, v) : 0; }
int U_RADAR_SERVER_nSweepsPerRotation(U32 v) { return oneOf(v, {1024, 2048, 4096}) ? frame16('&', 0xA1, v) : 0; }
int U_RADAR_SERVER_nVideoLevel(U32 v) { return oneOf(v, {2, 4}) ? frame('&', 0xA2, {static_cast<U8>(v)}) : 0; }
int U_RADAR_SERVER_nSweepsPerPacket(U32 v) { return oneOf(v, {2, 4, 8}) ? frame('&', 0xA3, {static_cast<U8>(v)}) : 0; }
int U_RADAR_SERVER_nTransferMode(U32 v) {
  return oneOf(v, {0x00, 0x11, 0x22}) ? frame('&', 'i', {static_cast<U8>(v)}) : 0;
}
int U_RADAR_SERVER_nRadarImageSizeX(U32 v) { return oneOf(v, {240, 480}) ? frame16('&', 'x', v) : 0; }
int U_RADAR_SERVER_nRadarImageSizeY(U32 v) { return oneOf(v, {240, 480}) ? frame16('&', 'y', v) : 0; }
int U_RADAR_SERVER_nPulseWidth(U32 v) { return byteUpTo('&', 0xA4, v, 1); }
int U_RADAR_SERVER_nAntennaRotationSpeed(U32 v) { return byteUpTo('&', 0xA5, v, 1); }
int U_RADAR_SERVER_nOperationRange(int nId, S32 lRange) {
  static const U32 kBase[] = {0x200000, 0x240000, 0x280000};
  if (nId < 0 || nId > 2) return 0;
  const U32 v = static_cast<U32>(lRange) + kBase[nId];
  return frame('&', static_cast<U8>(v >> 16), {static_cast<U8>(v >> 8), static_cast<U8>(v)});
}
int U_RADAR_SERVER_nInterferenceRejection(U32 v) { return frame('&', 'I', {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nEXPOnOff(U32 v) { return onOff('&', 'E', v); }
int U_RADAR_SERVER_nDirectionMode(U32 v) { return frame('&', 'R', {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nBearing(U32 v) { return frame16('&', 0x10, v); }
int U_RADAR_SERVER_nTrailSetting(U32 v) { return frame('&', 's', {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nBroadcastSetting(U32 v) { return onOff('&', 0xFF, v); }
int U_RADAR_SERVER_nFTCAdjustment(U32 v) { return byteUpTo('&', 'F', v, 136); }
int U_RADAR_SERVER_nDemoMode(U32 v) { return frame('&', 0xAC, {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nHeadingLineAdjustment(U32 v) { return frame16('&', '0', v); }
int U_RADAR_SERVER_nSectorTransmissionOff(U32 s, U32 e) {
  return frame('&', 0x9C, {static_cast<U8>(s >> 8), static_cast<U8>(s), static_cast<U8>(e >> 8), static_cast<U8>(e)});
}
int U_RADAR_SERVER_nParkPosition(U32 v) { return frame16('&', 0xAA, v); }
int U_RADAR_SERVER_nTriggerDelay(U32 v) { return frame('&', 'D', {static_cast<U8>(v)}); }
int U_RADAR_SERVER_nDefaultUnknown_62(void) { return frame('&', 'b', {0x00}); }
int U_RADAR_SERVER_nDefaultUnknown_9b(void) { return frame('&', 0x9B, {0x00, 0x00}); }
int U_RADAR_SERVER_nUnknown3(U32 v) { return frame16('&', 'X', v); }
int U_RADAR_SERVER_nUnknown4(U32 v) { return frame16('&', 'Y', v); }
int U_RADAR_SERVER_nSubnetMaskSetting(U32 a, U32 b, U32 c, U32 d) {
  return frame('&', 0xFE, {static_cast<U8>(a), static_cast<U8>(b), static_cast<U8>(c), static_cast<U8>(d)});
}
int U_RADAR_SERVER_nAutoTuning(void) { return frame('&', 'M', {0x00}); }

// ---- senders ----

BOOLEAN U_RADAR_SERVER_bSendMessageToRadar(void) {
  U32 u32Address = 0, u32Port = 0;
  U_RADAR_vScannerDestination(&u32Address, &u32Port);
  GMSG_ADDRESS dst{};
  GMSG_vMakeSocketAddress(&dst, u32Address, u32Port);
  return U_GMSG_bSendUdpMsgNoReply(M_RADAR_SERVER, &dst, GMSG_ID_DEFAULT_UNKNOWN, nullptr, s_sOutMsg, 0,
                                   s_u32MsgLength);
}

void U_RADAR_SERVER_vOnFineTuneSet(U32 v) {
  send(U_RADAR_SERVER_nFineTuning(v), "Manual Tune Fine Tune UDP Send failed");
}
void U_RADAR_SERVER_vOnCoarseTuneSet(U32 v) {
  send(U_RADAR_SERVER_nCoarseTuning(v), "Manual Tune Coarse Tune UDP Send failed");
}
void U_RADAR_SERVER_vManualTuneStart(void) {
  send(U_RADAR_SERVER_nManualTuning(0x00), "Manual Tune Start UDP Send failed");
}
void U_RADAR_SERVER_vOnManualTuneEnd(void) {
  send(U_RADAR_SERVER_nManualTuning(0x22), "Manual Tune End UDP Send failed");
}
void U_RADAR_SERVER_vOnAutoGain(void) { send(U_RADAR_SERVER_nAutoGain(0x00), kSetup); }
void U_RADAR_SERVER_vOnAutoSTC_FTC(void) { send(U_RADAR_SERVER_nAutoSTC_FTC(0x00), kSetup); }
void U_RADAR_SERVER_vOnSetGain(U32 v) {
  sendLogged(U_RADAR_SERVER_nGainAdjustment(v), "vOnSetGain UDP Send failed", "gain", v);
}
void U_RADAR_SERVER_vOnSetSTC(U32 v) {
  sendLogged(U_RADAR_SERVER_nSTCAdjustment(v), "vOnSetSTC UDP Send failed", "STC", v);
}
void U_RADAR_SERVER_vWarmupACK(void) { send(frame('#', 'a', {0x11}), "Warmup ACK UDP Send failed"); }
void U_RADAR_SERVER_vAutoTuneDone(U32 v) {
  send(U_RADAR_SERVER_nAutoTuneDoneResp(v), "Auto Tune Done ACK UDP Send failed");
}
void U_RADAR_SERVER_vOnAutoGainPreset(void) { send(U_RADAR_SERVER_nAutoGainPreset(11), kSetup); }
void U_RADAR_SERVER_vOnManualGainPreset(void) {
  send(frame('&', 0x82, {11}), "U_RADAR_SERVER_vOnManualGainPreset() UDP Send failed");
}
void U_RADAR_SERVER_vOnAutoSTCPreset(void) { send(U_RADAR_SERVER_nAutoSTCPreset(0), kSetup); }
void U_RADAR_SERVER_vOnManualSTCPreset(void) { send(U_RADAR_SERVER_nManualSTCPreset(0), kSetup); }
void U_RADAR_SERVER_vOnHarborSTCPreset(void) { send(frame('&', 0x87, {0}), kSetup); }
void U_RADAR_SERVER_vOnSTCCurvePreset(void) { send(U_RADAR_SERVER_nSTCCurvePreset(4), kSetup); }
void U_RADAR_SERVER_vOnMainBangSuppression(U32 v) {
  sendLogged(U_RADAR_SERVER_nMainBangSuppression(v), "MainBangSuppression UDP Send failed", "main bang suppression", v);
}
void U_RADAR_SERVER_vOnUnknown1(void) { send(U_RADAR_SERVER_nUnknown1(6), kSetup); }
void U_RADAR_SERVER_vOnRadarData(void) {
  send(U_RADAR_SERVER_nSweepResolution(512), kSetup);
  send(U_RADAR_SERVER_nSweepsPerRotation(1024), kSetup);
  send(U_RADAR_SERVER_nVideoLevel(4), kSetup);
  send(U_RADAR_SERVER_nSweepsPerPacket(4), kSetup);
}
void U_RADAR_SERVER_vOnSetTransferMode(void) { send(U_RADAR_SERVER_nTransferMode(0x22), kSetup); }
void U_RADAR_SERVER_vOnSetImageSize(void) {
  send(U_RADAR_SERVER_nRadarImageSizeX(480), kSetup);
  send(U_RADAR_SERVER_nRadarImageSizeY(480), kSetup);
}
void U_RADAR_SERVER_vOnSetPulseWidth(U32 v) { send(U_RADAR_SERVER_nPulseWidth(v), kSetup); }
void U_RADAR_SERVER_vOnAntennaRotationSpeed(U32 v) {
  send(U_RADAR_SERVER_nAntennaRotationSpeed(v), "U_RADAR_SERVER_vOnAntennaRotationSpeed UDP Send failed");
}
void U_RADAR_SERVER_vOnSetOpRange(U32 u32Index) {
  const S32 m = s_aOpRangeValues[u32Index < RADAR_RANGE_COUNT ? u32Index : RADAR_RANGE_COUNT - 1];
  const U32 v = static_cast<U32>(m) + 0x200000u;
  send(frame('&', static_cast<U8>(v >> 16), {static_cast<U8>(v >> 8), static_cast<U8>(v)}),
       "vOnSetOperationRange UDP Send failed");
  log_me("Radar range set to %d m", static_cast<int>(m));
}
void U_RADAR_SERVER_vOnSetIR(U32 v) {
  sendLogged(U_RADAR_SERVER_nInterferenceRejection(v), "vOnSetIR UDP Send failed", "IR", v);
}
void U_RADAR_SERVER_vOnEXPOnOff(void) { send(U_RADAR_SERVER_nEXPOnOff(0x00), kSetup); }
void U_RADAR_SERVER_vOnDirectionMode(void) { send(U_RADAR_SERVER_nDirectionMode('H'), kSetup); }
void U_RADAR_SERVER_vOnBearing(void) { send(U_RADAR_SERVER_nBearing(0), kSetup); }
void U_RADAR_SERVER_vOnTrailSetting(void) { send(U_RADAR_SERVER_nTrailSetting(0), kSetup); }
void U_RADAR_SERVER_vOnBroadcastSetting(void) { send(U_RADAR_SERVER_nBroadcastSetting(0x00), kSetup); }
void U_RADAR_SERVER_vOnSetFTC(U32 u32Level) {
  const U32 v = u32Level >= 1 && u32Level <= 8 ? 16 * u32Level + u32Level : 0;
  sendLogged(U_RADAR_SERVER_nFTCAdjustment(v), "vOnSetFTC UDP Send failed", "FTC", u32Level);
}
void U_RADAR_SERVER_vOnDemoMode(void) { send(U_RADAR_SERVER_nDemoMode(0), "U_RADAR_SERVER_nDemoMode UDP Send failed"); }
void U_RADAR_SERVER_vOnHeadingLineAdjustment(U32 v) {
  send(U_RADAR_SERVER_nHeadingLineAdjustment(v), "HeadingLineAdjustment UDP Send failed");
}
void U_RADAR_SERVER_vOnSectorTransmissionOff(U32 u32Start, U32 u32End, U32 u32Offset) {
  const S32 d = u32Offset == 1024 ? 0 : 2 * static_cast<S32>(u32Offset);
  auto scanner = [d](U32 p) {
    S32 q = static_cast<S32>(p) + d;
    q = q >= 0 ? (q & 0x3FF) : q + 1024;
    return static_cast<U32>(q);
  };
  send(U_RADAR_SERVER_nSectorTransmissionOff(scanner(u32Start), scanner(u32End)),
       "Sector Transmission Off UDP Send failed");
}
void U_RADAR_SERVER_vOnParkPosition(U32 v) {
  sendLogged(U_RADAR_SERVER_nParkPosition(v), "Antenna Park Position UDP Send failed", "park position", v);
}
void U_RADAR_SERVER_vOnTriggerDelay(U32 v) {
  sendLogged(U_RADAR_SERVER_nTriggerDelay(v), "Trigger Delay UDP Send failed", "trigger delay", v);
}
void U_RADAR_SERVER_vOnDefaultUnknown_62(void) {
  send(U_RADAR_SERVER_nDefaultUnknown_62(), "U_RADAR_SERVER_vOnDefaultUnknown_62 UDP Send failed");
}
void U_RADAR_SERVER_vOnDefaultUnknown_9b(void) {
  send(U_RADAR_SERVER_nDefaultUnknown_9b(), "U_RADAR_SERVER_vOnDefaultUnknown_9b UDP Send failed");
}
void U_RADAR_SERVER_vOnDefaultUnknown_fb(void) {
  send(frame('&', 0xFB, {0x00}), "U_RADAR_SERVER_vOnDefaultUnknown_fb UDP Send failed");
}
void U_RADAR_SERVER_vOnDefaultUnknown_fc(void) {
  send(frame('&', 0xFC, {0x01}), "U_RADAR_SERVER_vOnDefaultUnknown_fc UDP Send failed");
}
BOOLEAN U_RADAR_SERVER_bAutoTuneStart(void) {
  return send(U_RADAR_SERVER_nAutoTuning(), "Auto Tune Start UDP Send failed");
}
void U_RADAR_SERVER_vOnStartTransmission(void) {
  send(frame('&', 't', {0x11}), "vOnStartTransmission UDP Send failed");
}
BOOLEAN U_RADAR_SERVER_bStopTransmission(void) {
  return send(frame('&', 't', {0x00}), "vOnStopTransmission UDP Send failed");
}
void U_RADAR_SERVER_vSendHeartBeat(void) { send(frame('&', 0xAB, {0x11}), "vSendHeartBeat UDP Send failed"); }
void U_RADAR_SERVER_vSendReadStatusMessage(void) { send(frame('&', 0x9A, {0x11}), "vOnStatusRequest UDP Send failed"); }
void U_RADAR_SERVER_vOnStatusRequest(void) { U_RADAR_SERVER_vSendReadStatusMessage(); }
void U_RADAR_SERVER_vOnIPRequest(void) { send(frame('&', 0xA9, {0x11}), "vOnIPRequest UDP Send failed"); }
void U_RADAR_SERVER_vPresetValuesRequest(void) {
  send(frame('&', 0xA9, {0x11}), "vOnPresetValuesRequest::IPAddress UDP Send failed");
  send(frame('&', 0xFD, {0x11}), "vOnPresetValuesRequest::SubnetMask UDP Send failed");
  send(frame('&', 0xA7, {0x11}), "vOnPresetValuesRequest::MACAddress UDP Send failed");
  send(frame('&', 'r', {0xFF}), "vOnPresetValuesRequest::ModelCode UDP Send failed");
  send(U_RADAR_SERVER_nSerialNumber(), "vOnPresetValuesRequest::SerialNumber UDP Send failed");
}
void U_RADAR_SERVER_vOnPresetValuesRequest(void) { U_RADAR_SERVER_vPresetValuesRequest(); }

// ---- scanner frames ----

BOOLEAN U_RADAR_bReadImageHeader(const U8 *pu8, U32 u32Length, RADAR_IMAGE_HEADER *pHeader) {
  if (u32Length < RADAR_IMAGE_HEADER_BYTES || pu8[0] != '{') return FALSE;
  auto le16 = [pu8](U32 i) { return static_cast<U32>(pu8[i]) | static_cast<U32>(pu8[i + 1]) << 8; };
  pHeader->u8ImageErrorMask = pu8[15];
  pHeader->u32Sweeps = pu8[37];
  pHeader->u32Samples = le16(38);
  pHeader->u32SweepsPerRotation = le16(40);
  pHeader->u32SweepNumber = le16(42);
  return TRUE;
}

BOOLEAN U_RADAR_bErrorLetter(U8 u8Letter, BOOLEAN *pbSystem, U8 *pu8Bit) {
  static const struct {
    U8 u8Letter;
    BOOLEAN bSystem;
    U8 u8Bit;
  } kLetters[] = {{'r', TRUE, 0x01},  {'R', TRUE, 0x02},  {'D', TRUE, 0x10}, {'A', FALSE, 0x01},
                  {'S', FALSE, 0x02}, {'T', FALSE, 0x04}, {'s', FALSE, 0x08}};
  for (const auto &l : kLetters) {
    if (l.u8Letter == u8Letter) {
      *pbSystem = l.bSystem;
      *pu8Bit = l.u8Bit;
      return TRUE;
    }
  }
  return FALSE;
}
