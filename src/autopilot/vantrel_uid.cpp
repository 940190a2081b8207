#include "autopilot/vantrel_uid.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "autopilot/sha1.h"

namespace {

BOOLEAN readHardwareAddress(const char *pcInterface, U8 (&au8Address)[6]) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return FALSE;
  ifreq req{};
  std::strncpy(req.ifr_name, pcInterface, IFNAMSIZ - 1);
  const bool bRead = ioctl(fd, SIOCGIFHWADDR, &req) == 0;
  close(fd);
  if (!bRead) return FALSE;
  std::memcpy(au8Address, req.ifr_hwaddr.sa_data, 6);
  return TRUE;
}

VANTREL_HWADDR_READER s_pfReader = readHardwareAddress;

void littleEndian(U8 *p, U32 u32) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(u32 >> (8 * i));
}

}  // namespace

void U_VANTREL_COMMON_vSetHardwareAddressReader(VANTREL_HWADDR_READER pfReader) {
  s_pfReader = pfReader != nullptr ? pfReader : readHardwareAddress;
}

void U_VANTREL_COMMON_vGenerateWendrixUID(WENDRIX *pWendrix) {
  WENDRIX_HEADER &h = pWendrix->tHeader;
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  U8 au8Address[6];
  if (s_pfReader("eth0", au8Address) || s_pfReader("eth0:avahi", au8Address)) {
    U_SHA1_vInput(&ctx, au8Address, sizeof au8Address);
  }
  // A name that fills its 12 characters has no terminator.
  U_SHA1_vInput(&ctx, h.sName, static_cast<U32>(strnlen(h.sName, sizeof h.sName)));
  U8 au8Words[8];
  littleEndian(au8Words, h.nCount);
  littleEndian(au8Words + 4, h.u32DateTime);
  U_SHA1_vInput(&ctx, au8Words, sizeof au8Words);
  U_SHA1_bFinal(&ctx);
  const U32 u32High = (ctx.H[1] & 0x0FFF) | 0x6000;
  h.u64UID = (static_cast<U64>(u32High) << 32) | ctx.H[0];
}
