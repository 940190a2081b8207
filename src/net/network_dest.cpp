#include "net/network_dest.h"

#include "kernel/log.h"
#include "kernel/memory.h"

namespace {

struct NetworkDestinationsType {
  GMSG_ADDRESS slot[NETWORKDEST_SLOTS];  // the null address marks a free slot
  U32 userData[NETWORKDEST_SLOTS];
};

bool bIsFree(const GMSG_ADDRESS &a) {
  return a.MsgAddressType == GMSG_ADDRESS_SOCKET && a.uAddr.SocketAddress.u32Address == 0 &&
         a.uAddr.SocketAddress.u32Port == 0;
}

}  // namespace

void *U_NETWORKDEST_pvNew(void) { return H_MEMORY_pvCalloc(1, sizeof(NetworkDestinationsType)); }

void U_NETWORKDEST_pvFree(void *pvList) { H_MEMORY_vFree(pvList); }

BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *pvList, const GMSG_ADDRESS *pMsgAddress, BOOLEAN bRegister,
                                                  U32 u32UserData) {
  auto *pList = static_cast<NetworkDestinationsType *>(pvList);
  if (pList == nullptr || pMsgAddress == nullptr) return FALSE;
  // The null address is what a free slot holds: it is never a destination, and a removal of it must not
  // "free" a free slot (callers loop until a removal answers FALSE).
  if (bIsFree(*pMsgAddress)) {
    if (bRegister) log_me("U_NETWORKDEST_bRegisterNetworkDestination: null address refused\n");
    return FALSE;
  }
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
    if (!GMSG_bAddressEqual(&pList->slot[i], pMsgAddress)) continue;
    if (bRegister) {
      if (pList->userData[i] == u32UserData) return TRUE;
    } else if (u32UserData == NETWORKDEST_ANY_USER_DATA || pList->userData[i] == u32UserData) {
      pList->slot[i] = GMSG_ADDRESS{};
      return TRUE;
    }
  }
  if (!bRegister) return FALSE;
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
    if (bIsFree(pList->slot[i])) {
      pList->slot[i] = *pMsgAddress;
      pList->userData[i] = u32UserData;
      return TRUE;
    }
  }
  return FALSE;
}

GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *pvList, U32 *pu32Index, U32 *pu32UserData) {
  auto *pList = static_cast<NetworkDestinationsType *>(pvList);
  if (pList == nullptr || pu32Index == nullptr) return nullptr;
  for (U32 i = *pu32Index; i < NETWORKDEST_SLOTS; ++i) {
    if (bIsFree(pList->slot[i])) continue;
    *pu32Index = i + 1;
    if (pu32UserData != nullptr) *pu32UserData = pList->userData[i];
    return &pList->slot[i];
  }
  *pu32Index = NETWORKDEST_SLOTS;
  return nullptr;
}

void U_NETWORKDEST_vFindUserData(void *pvList, U32 u32Address, U32 *pu32UserData) {
  auto *pList = static_cast<NetworkDestinationsType *>(pvList);
  if (pList == nullptr || pu32UserData == nullptr) return;
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) {
    if (!bIsFree(pList->slot[i]) && pList->slot[i].uAddr.SocketAddress.u32Address == u32Address) {
      *pu32UserData = pList->userData[i];
      return;
    }
  }
}
