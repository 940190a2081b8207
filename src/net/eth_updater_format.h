// What the update server for other units writes and reads: the update files' header fields (kind code, version
// marker, whole-file CRC-16), the offer URLs, the gateway's 8-byte commands and the autopilot's 12-byte frames.
// No state: the updater task and the tests call these.
#pragma once
#include <stddef.h>
#include <stdio.h>

#include "corvan/types.h"

enum : U32 {
  ETH_UPDATER_HEAD_BYTES = 512,       // the part of a file that carries the kind code and the version
  ETH_UPDATER_NO_VERSION = 9999,      // a file without a version marker
  ETH_UPDATER_MAX_OFFER = 9999,       // the command carries four digits
  ETH_UPDATER_GATEWAY_PORT = 50001,
  ETH_UPDATER_VANTREL_PORT = 50945,
  ETH_UPDATER_MIN_PACKET = 1024,
  ETH_UPDATER_MAX_PACKET = 1048575,
  ETH_UPDATER_TIME = 1292976000,      // the "WTIM" argument
  ETH_UPDATER_COMMAND_BYTES = 8,
  ETH_UPDATER_REPLY_BYTES = 4,
  VANTREL_UPDMSG_BYTES = 12,
  VANTREL_CHUNK_BYTES = 512,
};

// Kind codes the update files carry after "XYZZY" (little-endian).
constexpr U32 ETH_UPDATER_GATEWAY_MAGIC = 0x4B324E47u;     // "GN2K"
constexpr U32 ETH_UPDATER_REMOTE_MAGIC = 0x52324E56u;      // "VN2R"
constexpr U32 ETH_UPDATER_CONTROLLER_MAGIC = 0x43324E56u;  // "VN2C"

// Header facts of one file: szHead bytes read from its start (at most 512), u32FileSize its whole size.
BOOLEAN T_ETH_UPDATER_bHasKind(const U8 *pu8Head, size_t szHead, U32 u32Magic);
U32 T_ETH_UPDATER_u32HeadVersion(const U8 *pu8Head, size_t szHead, U32 u32FileSize);
// The CRC-16 of everything from the file's position on, read in 4,096-byte blocks; FALSE on a read error.
BOOLEAN T_ETH_UPDATER_bFileCrc(FILE *pFile, U16 *pu16Crc, U32 *pu32Size);

// An update file of the kind in the folder (a card's root): the first "BIN" file in directory order that
// carries the code; it is returned open and rewound with its size, version and CRC. NULL when none.
FILE *T_ETH_UPDATER_pfFindInFolder(const char *pcFolder, U32 u32Magic, U32 *pu32Size, U32 *pu32Version,
                                   U16 *pu16Crc);

// "service:ethhost.dravemont:VVVV:SSSSSSSS:CCCCCCCC:b7e0193a://ADDRESS,50001"; FALSE (nothing written) for a
// version above 9999 or a buffer too small.
BOOLEAN T_ETH_UPDATER_bGatewayOfferUrl(char *pcUrl, size_t szUrl, U32 u32Version, U32 u32Size, U16 u16Crc,
                                       const char *pcAddress);
// "service:VantrelUpdate.dravemont://ADDRESS:50945".
BOOLEAN T_ETH_UPDATER_bVantrelOfferUrl(char *pcUrl, size_t szUrl, const char *pcAddress);
// The version a gateway announces in "service:ethacc.dravemont:VVVV:..."; FALSE for another form.
BOOLEAN T_ETH_UPDATER_bGatewayVersion(const char *pcUrl, U32 *pu32Version);

// An 8-byte gateway command: four characters and the argument (little-endian); "WSWU" carries the version as
// four digits (FALSE above 9999).
void T_ETH_UPDATER_vCommand(U8 *pu8Frame, const char *pcCommand, U32 u32Argument);
BOOLEAN T_ETH_UPDATER_bVersionCommand(U8 *pu8Frame, U32 u32Version);
BOOLEAN T_ETH_UPDATER_bPacketSizeOk(U32 u32Size);

typedef enum : U8 {
  UPDMSG_ACK = 'A',
  UPDMSG_NAK = 'B',
  UPDMSG_CONNECT = 'C',
  UPDMSG_DONE = 'D',
  UPDMSG_ERROR = 'E',
  UPDMSG_WAIT = 'F',
  UPDMSG_WANT_SW = 'G',
  UPDMSG_HAVE_SW = 'H',
  UPDMSG_RQST_SW = 'I',
  UPDMSG_SEND_SW = 'J',
  UPDMSG_END_OF_FILE = 'K',
  UPDMSG_TIMEOUT = 'L',  // made by the reader, never sent
  UPDMSG_INVALID = 'M',  // made by the reader, never sent
} VANTREL_UPDMSG_ID;

typedef struct {
  U32 u32Flag;  // "vNsw"
  U8 u8MsgId;
  U8 u8File;  // 'C' controller, 'R' remote
  U16 u16Version;
  U32 u32Length;
} VANTREL_UPDMSG;

void T_ETH_UPDATER_vPackFrame(const VANTREL_UPDMSG *pMsg, U8 *pu8Frame);
void T_ETH_UPDATER_vUnpackFrame(const U8 *pu8Frame, VANTREL_UPDMSG *pMsg);

// "%1d.%03d" of a version in thousandths (buffer of 16).
void T_ETH_UPDATER_vVersionText(U32 u32Version, char *pcText);
// The question: the display name in place of "{...}", the accessory's version and the file's over the two
// "#.###"; bounded by szText.
void T_ETH_UPDATER_vQuestion(const char *pcTemplate, const char *pcName, U32 u32Accessory, U32 u32File,
                             char *pcText, size_t szText);
