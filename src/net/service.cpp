#include "net/service.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/memory.h"
#include "net/ethernet_address.h"

namespace {

constexpr const char *kNamingAuthority = "dravemont";
constexpr unsigned short kLifetime = 65535;
constexpr S32 kEntryGrowth = 4;

struct SERVICE_CALLBACK_INFO {
  SERVICE_SEARCH_INFO *pSearchInfo;
  SLPError err;
  S32 nAllocated;
};

struct SERVICE_ATTR_CALLBACK_INFO {
  char *pcAttributes;
  SLPError err;
};

struct SERVICE_TYPE_CALLBACK_INFO {
  char *pcServiceTypes;
  SLPError err;
};

// IPv4 as it stands in a socket address (first octet in the lowest byte) as dotted text.
std::string dotted(U32 u32Address) {
  char ac[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = u32Address;
  return inet_ntop(AF_INET, &a, ac, sizeof ac) != nullptr ? ac : "";
}

// The unit's own address ("eth0", else "eth0:avahi"), first octet in the lowest byte.
bool localAddress(U32 *pu32Address) {
  U32 u32Host = 0;
  if (!GSOCKET_bGetUnitAddress(&u32Host)) return false;
  *pu32Address = htonl(u32Host);
  return true;
}

// The URL, and for a registration the attribute text, of a service at an address.
bool describe(const char *pcService, const char *pcInstance, const GMSG_ADDRESS *pAddress, const char *pcAttributes,
              std::string *psURL, std::string *psAttributes) {
  if (pcService == nullptr || pAddress == nullptr) return false;
  const char *pcUsedInstance = pcInstance != nullptr && *pcInstance != '\0' ? pcInstance : "NULL";
  U32 u32Address = 0, u32Port = 0;
  std::string sLabel, sValue;
  if (pAddress->MsgAddressType == GMSG_ADDRESS_SOCKET) {
    u32Address = pAddress->uAddr.SocketAddress.u32Address;
    u32Port = pAddress->uAddr.SocketAddress.u32Port & 0xFFFF;
    sLabel = "port";
    sValue = std::to_string(u32Port);
  } else if (pAddress->MsgAddressType == GMSG_ADDRESS_QUEUE) {
    if (!localAddress(&u32Address)) return false;
    sLabel = "queue";
    sValue.assign(pAddress->uAddr.QueueAddress.acName,
                  strnlen(pAddress->uAddr.QueueAddress.acName, sizeof pAddress->uAddr.QueueAddress.acName));
  } else {
    return false;
  }
  const std::string sAddress = dotted(u32Address);
  if (sAddress.empty()) return false;
  *psURL = std::string("service:") + pcService + "." + kNamingAuthority + "://" + sAddress + ":" +
           std::to_string(u32Port) + "/" + pcUsedInstance;
  if (psAttributes != nullptr) {
    *psAttributes = std::string("(service=") + pcService + "),(instance=" + pcUsedInstance + "),(address=" +
                    sAddress + "),(" + sLabel + "=" + sValue + ")," + (pcAttributes != nullptr ? pcAttributes : "");
  }
  return true;
}

void freeEntry(SERVICE_ENTRY *pEntry) {
  H_MEMORY_vFree(pEntry->pcURL);
  H_MEMORY_vFree(pEntry->pcService);
  H_MEMORY_vFree(pEntry->pcInstance);
  *pEntry = SERVICE_ENTRY{};
}

// The service name, the instance and the address of a found entry from its URL (and, for a queue address,
// its "queue" attribute). FALSE leaves the entry out.
enum class Parsed { kGood, kLeftOut, kFailed };
Parsed parseEntry(SERVICE_HANDLE hServiceHandle, SERVICE_ENTRY *pEntry) {
  SLPSrvURL *pParsed = nullptr;
  if (SLPParseSrvURL(pEntry->pcURL, &pParsed) != SLP_OK || pParsed == nullptr) return Parsed::kFailed;
  Parsed result = Parsed::kFailed;
  do {
    // "service:client.dravemont": the second token at ':' and '.'.
    const std::string sType = pParsed->s_pcSrvType != nullptr ? pParsed->s_pcSrvType : "";
    const size_t nStart = sType.find_first_of(":.");
    if (nStart == std::string::npos) break;
    const size_t nEnd = sType.find_first_of(":.", nStart + 1);
    pEntry->pcService = U_UTILS_strdup(sType.substr(nStart + 1, nEnd - nStart - 1).c_str());
    const char *pcPath = pParsed->s_pcSrvPart != nullptr ? pParsed->s_pcSrvPart : "";
    if (*pcPath == '/') ++pcPath;
    if (strcasecmp(pcPath, "NULL") != 0) pEntry->pcInstance = U_UTILS_strdup(pcPath);
    if (pParsed->s_iPort != 0) {
      in_addr a{};
      if (pParsed->s_pcHost == nullptr || inet_pton(AF_INET, pParsed->s_pcHost, &a) != 1) break;
      GMSG_vMakeSocketAddress(&pEntry->MsgAddress, a.s_addr, static_cast<U32>(pParsed->s_iPort));
      result = Parsed::kGood;
      break;
    }
    char *pcAttributes = nullptr;
    char *pcQueue = nullptr;
    if (!SERVICE_bGetAttributes(hServiceHandle, pEntry, "queue", &pcAttributes) ||
        !SERVICE_bParseAttribute(pcAttributes, "queue", &pcQueue)) {
      H_MEMORY_vFree(pcAttributes);
      break;
    }
    H_MEMORY_vFree(pcAttributes);
    // The address holds 15 characters and the NUL: a longer name from a peer cannot be kept.
    if (std::strlen(pcQueue) >= sizeof pEntry->MsgAddress.uAddr.QueueAddress.acName) {
      result = Parsed::kLeftOut;
    } else {
      pEntry->MsgAddress = GMSG_ADDRESS{};
      pEntry->MsgAddress.MsgAddressType = GMSG_ADDRESS_QUEUE;
      std::strcpy(pEntry->MsgAddress.uAddr.QueueAddress.acName, pcQueue);
      result = Parsed::kGood;
    }
    H_MEMORY_vFree(pcQueue);
  } while (false);
  SLPFree(pParsed);
  return result;
}

}  // namespace

SERVICE_HANDLE SERVICE_hOpenServiceHandle(void) {
  SLPHandle h = nullptr;
  return SLPOpen("en", SLP_FALSE, &h) == SLP_OK ? h : nullptr;
}

void SERVICE_vCloseServiceHandle(SERVICE_HANDLE hServiceHandle) {
  if (hServiceHandle != nullptr) SLPClose(hServiceHandle);
}

void SERVICE_vRegCallback(SLPHandle, SLPError errCode, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = errCode; }

BOOLEAN SERVICE_bRegister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                          const GMSG_ADDRESS *pServiceAddress, const char *pcAttributes) {
  std::string sURL, sAttributes;
  if (!describe(pcService, pcInstance, pServiceAddress, pcAttributes, &sURL, &sAttributes)) return FALSE;
  SLPError err = SLP_OK;
  const SLPError result = SLPReg(hServiceHandle, sURL.c_str(), kLifetime, "", sAttributes.c_str(), SLP_TRUE,
                                 SERVICE_vRegCallback, &err);
  return result == SLP_OK && err == SLP_OK ? TRUE : FALSE;
}

BOOLEAN SERVICE_bUnregister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                            const GMSG_ADDRESS *pServiceAddress) {
  std::string sURL;
  if (!describe(pcService, pcInstance, pServiceAddress, nullptr, &sURL, nullptr)) return FALSE;
  SLPError err = SLP_OK;
  const SLPError result = SLPDereg(hServiceHandle, sURL.c_str(), SERVICE_vRegCallback, &err);
  return result == SLP_OK && err == SLP_OK ? TRUE : FALSE;
}

SLPBoolean SERVICE_bSearchCallback(SLPHandle, const char *pcSrvURL, unsigned short, SLPError errCode, void *pvCookie) {
  auto *pInfo = static_cast<SERVICE_CALLBACK_INFO *>(pvCookie);
  if (errCode == SLP_LAST_CALL) {
    pInfo->err = SLP_OK;
    return SLP_FALSE;
  }
  if (errCode != SLP_OK) {
    pInfo->err = errCode;
    return SLP_FALSE;
  }
  SERVICE_SEARCH_INFO *pResult = pInfo->pSearchInfo;
  if (pResult->nCount == pInfo->nAllocated) {
    pInfo->nAllocated += kEntryGrowth;
    pResult->ServiceInfoArray = static_cast<SERVICE_ENTRY *>(
        H_MEMORY_pvRealloc(pResult->ServiceInfoArray, static_cast<U32>(pInfo->nAllocated) * sizeof(SERVICE_ENTRY)));
  }
  SERVICE_ENTRY &entry = pResult->ServiceInfoArray[pResult->nCount++];
  entry = SERVICE_ENTRY{};
  entry.pcURL = U_UTILS_strdup(pcSrvURL);
  return SLP_TRUE;
}

BOOLEAN SERVICE_bSearch(SERVICE_HANDLE hServiceHandle, SERVICE_SEARCH_INFO *pSearchInfo, const char *pcService,
                        const char *pcInstance, U32 u32IpAddress, const char *pcAttributeFilter,
                        SERVICE_SEARCH_SCOPE eSearchScope) {
  if (pcService == nullptr || pSearchInfo == nullptr) return FALSE;
  const std::string sType = std::string(pcService) + "." + kNamingAuthority;
  std::string sAddress;
  if (eSearchScope == SERVICE_SEARCH_LOCAL || eSearchScope == SERVICE_SEARCH_ADDRESS) {
    U32 u32Address = u32IpAddress;
    if (eSearchScope == SERVICE_SEARCH_LOCAL && !localAddress(&u32Address)) return FALSE;
    sAddress = dotted(u32Address);
    if (sAddress.empty() || SLPAssociateIP(hServiceHandle, sAddress.c_str()) != SLP_OK) return FALSE;
  } else if (eSearchScope != SERVICE_SEARCH_GLOBAL) {
    return FALSE;
  }
  const bool bInstance = pcInstance != nullptr && *pcInstance != '\0';
  const bool bExtra = pcAttributeFilter != nullptr && *pcAttributeFilter != '\0';
  std::string sFilter;
  if (bInstance || !sAddress.empty() || bExtra) {
    sFilter = "(&";
    if (bInstance) sFilter += std::string("(instance=") + pcInstance + ")";
    if (!sAddress.empty()) sFilter += "(address=" + sAddress + ")";
    if (bExtra) sFilter += pcAttributeFilter;
    sFilter += ")";
  }
  *pSearchInfo = SERVICE_SEARCH_INFO{0, nullptr};
  SERVICE_CALLBACK_INFO info{pSearchInfo, SLP_OK, 0};
  const SLPError result = SLPFindSrvs(hServiceHandle, sType.c_str(), "", sFilter.c_str(), SERVICE_bSearchCallback, &info);
  bool bGood = result == SLP_OK && info.err == SLP_OK;
  // Entries are parsed in place; one left out (a queue name too long to keep) closes the gap.
  S32 nKept = 0;
  for (S32 i = 0; bGood && i < pSearchInfo->nCount; ++i) {
    SERVICE_ENTRY &entry = pSearchInfo->ServiceInfoArray[i];
    const Parsed parsed = parseEntry(hServiceHandle, &entry);
    if (parsed == Parsed::kGood) {
      if (nKept != i) {
        pSearchInfo->ServiceInfoArray[nKept] = entry;
        entry = SERVICE_ENTRY{};
      }
      ++nKept;
    } else {
      freeEntry(&entry);
      bGood = parsed == Parsed::kLeftOut;
    }
  }
  if (!bGood) {
    for (S32 i = 0; i < pSearchInfo->nCount; ++i) freeEntry(&pSearchInfo->ServiceInfoArray[i]);
    H_MEMORY_vFree(pSearchInfo->ServiceInfoArray);
    *pSearchInfo = SERVICE_SEARCH_INFO{0, nullptr};
    return FALSE;
  }
  pSearchInfo->nCount = nKept;
  return TRUE;
}

BOOLEAN SERVICE_bFreeSearchInfo(SERVICE_SEARCH_INFO *pServiceSearchInfo) {
  if (pServiceSearchInfo == nullptr) return TRUE;
  for (S32 i = 0; pServiceSearchInfo->ServiceInfoArray != nullptr && i < pServiceSearchInfo->nCount; ++i) {
    freeEntry(&pServiceSearchInfo->ServiceInfoArray[i]);
  }
  H_MEMORY_vFree(pServiceSearchInfo->ServiceInfoArray);
  *pServiceSearchInfo = SERVICE_SEARCH_INFO{0, nullptr};
  return TRUE;
}

SLPBoolean SERVICE_bAttributeCallback(SLPHandle, const char *pcAttrList, SLPError errCode, void *pvCookie) {
  auto *pInfo = static_cast<SERVICE_ATTR_CALLBACK_INFO *>(pvCookie);
  if (errCode == SLP_OK) {
    if (pInfo->pcAttributes == nullptr && pcAttrList != nullptr) pInfo->pcAttributes = U_UTILS_strdup(pcAttrList);
  } else if (errCode != SLP_LAST_CALL) {
    pInfo->err = errCode;
  }
  return SLP_FALSE;
}

BOOLEAN SERVICE_bGetAttributes(SERVICE_HANDLE hServiceHandle, const SERVICE_ENTRY *pServiceEntry,
                               const char *pAttributeIds, char **ppAttributeList) {
  if (pServiceEntry == nullptr || pServiceEntry->pcURL == nullptr || ppAttributeList == nullptr) return FALSE;
  SERVICE_ATTR_CALLBACK_INFO info{nullptr, SLP_OK};
  const SLPError result = SLPFindAttrs(hServiceHandle, pServiceEntry->pcURL, "",
                                       pAttributeIds != nullptr ? pAttributeIds : "", SERVICE_bAttributeCallback, &info);
  if (result != SLP_OK || info.err != SLP_OK) {
    H_MEMORY_vFree(info.pcAttributes);
    *ppAttributeList = nullptr;
    return FALSE;
  }
  *ppAttributeList = info.pcAttributes;
  return TRUE;
}

BOOLEAN SERVICE_bParseAttribute(const char *pAttributeList, const char *pAttribute, char **ppValue) {
  if (pAttributeList == nullptr || pAttribute == nullptr || ppValue == nullptr) return FALSE;
  char *pcValue = nullptr;
  if (SLPParseAttrs(pAttributeList, pAttribute, &pcValue) != SLP_OK || pcValue == nullptr) return FALSE;
  *ppValue = U_UTILS_strdup(pcValue);
  SLPFree(pcValue);
  return TRUE;
}

BOOLEAN SERVICE_bFreeAttribute(char *pAttributeListOrValue) {
  H_MEMORY_vFree(pAttributeListOrValue);
  return TRUE;
}

SLPBoolean SERVICE_bTypeCallback(SLPHandle, const char *pcSrvTypes, SLPError errCode, void *pvCookie) {
  auto *pInfo = static_cast<SERVICE_TYPE_CALLBACK_INFO *>(pvCookie);
  if (errCode == SLP_OK) {
    if (pInfo->pcServiceTypes == nullptr && pcSrvTypes != nullptr) pInfo->pcServiceTypes = U_UTILS_strdup(pcSrvTypes);
    return SLP_TRUE;
  }
  if (errCode != SLP_LAST_CALL) pInfo->err = errCode;
  return SLP_FALSE;
}

BOOLEAN SERVICE_bGetServiceTypeInfo(SERVICE_HANDLE hServiceHandle, SERVICE_TYPE_INFO *pServiceTypeInfo) {
  if (pServiceTypeInfo == nullptr) return FALSE;
  *pServiceTypeInfo = SERVICE_TYPE_INFO{0, nullptr};
  SERVICE_TYPE_CALLBACK_INFO info{nullptr, SLP_OK};
  const SLPError result = SLPFindSrvTypes(hServiceHandle, kNamingAuthority, "", SERVICE_bTypeCallback, &info);
  if (result != SLP_OK || info.err != SLP_OK) {
    H_MEMORY_vFree(info.pcServiceTypes);
    return FALSE;
  }
  if (info.pcServiceTypes == nullptr) return TRUE;
  S32 nAllocated = 0;
  const std::string sList = info.pcServiceTypes;
  H_MEMORY_vFree(info.pcServiceTypes);
  for (size_t nStart = 0; nStart <= sList.size();) {
    size_t nComma = sList.find(',', nStart);
    if (nComma == std::string::npos) nComma = sList.size();
    const std::string sPiece = sList.substr(nStart, nComma - nStart);
    nStart = nComma + 1;
    const size_t nDot = sPiece.rfind('.');
    if (sPiece.empty() || nDot == std::string::npos) continue;
    if (pServiceTypeInfo->nCount == nAllocated) {
      nAllocated += kEntryGrowth;
      pServiceTypeInfo->pcServiceTypes = static_cast<char **>(
          H_MEMORY_pvRealloc(pServiceTypeInfo->pcServiceTypes, static_cast<U32>(nAllocated) * sizeof(char *)));
    }
    pServiceTypeInfo->pcServiceTypes[pServiceTypeInfo->nCount++] = U_UTILS_strdup(sPiece.substr(0, nDot).c_str());
  }
  return TRUE;
}

BOOLEAN SERVICE_bFreeServiceTypeInfo(SERVICE_TYPE_INFO *pServiceTypeInfo) {
  if (pServiceTypeInfo == nullptr) return TRUE;
  for (S32 i = 0; pServiceTypeInfo->pcServiceTypes != nullptr && i < pServiceTypeInfo->nCount; ++i) {
    H_MEMORY_vFree(pServiceTypeInfo->pcServiceTypes[i]);
  }
  H_MEMORY_vFree(pServiceTypeInfo->pcServiceTypes);
  *pServiceTypeInfo = SERVICE_TYPE_INFO{0, nullptr};
  return TRUE;
}
