// Requests to a remote settings database, and the decoding of its new-data answers.
#include "net/database_client.h"

#include "kernel/log.h"
#include "kernel/memory.h"
#include "net/gmsg_id.h"
#include "net/net_messages.h"

namespace {

const G_DATA_TYPE *const kIdMembers[] = {&DT_PTR_TO_STRING, nullptr};
const G_DATA_TYPE *const kRegisterMembers[] = {&DT_PTR_TO_STRING, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const kUpdateMembers[] = {&DT_PTR_TO_STRING, &DT_BUFFER, nullptr};
const G_DATA_TYPE *const kNewDataMembers[] = {&DT_PTR_TO_STRING, &DT_UNSIGNED32, &DT_BUFFER, nullptr};

// The body keeps the caller's text only for the send, which copies it.
char *idText(const char *pcDataId) { return const_cast<char *>(pcDataId); }

BOOLEAN request(const DATABASE_CLIENT *pClient, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pType, const void *pvBody,
                U64 u64Token) {
  if (pClient == nullptr) return FALSE;
  return U_GMSG_bRequest(pClient->Mailbox, &pClient->DatabaseAddress, eMsgId, pType, pvBody, u64Token);
}

}  // namespace

const G_DATA_TYPE D_GMSG_DATABASE_FETCH = {.pTypeId = "D_GMSG_DATABASE_FETCH",
                                           .eDataFormat = G_DF_STRUCT,
                                           .nVersion = 1,
                                           .nSizeofType = sizeof(GMSG_DATABASE_FETCH),
                                           .DataTypes = kIdMembers};
const G_DATA_TYPE D_GMSG_DATABASE_REGISTER = {.pTypeId = "D_GMSG_DATABASE_REGISTER",
                                              .eDataFormat = G_DF_STRUCT,
                                              .nVersion = 1,
                                              .nSizeofType = sizeof(GMSG_DATABASE_REGISTER),
                                              .DataTypes = kRegisterMembers};
const G_DATA_TYPE D_GMSG_DATABASE_UNREGISTER = {.pTypeId = "D_GMSG_DATABASE_UNREGISTER",
                                                .eDataFormat = G_DF_STRUCT,
                                                .nVersion = 1,
                                                .nSizeofType = sizeof(GMSG_DATABASE_UNREGISTER),
                                                .DataTypes = kIdMembers};
const G_DATA_TYPE D_GMSG_DATABASE_UPDATE = {.pTypeId = "D_GMSG_DATABASE_UPDATE",
                                            .eDataFormat = G_DF_STRUCT,
                                            .nVersion = 1,
                                            .nSizeofType = sizeof(GMSG_DATABASE_UPDATE),
                                            .DataTypes = kUpdateMembers};
const G_DATA_TYPE D_GMSG_DATABASE_NEW_DATA = {.pTypeId = "D_GMSG_DATABASE_NEW_DATA",
                                              .eDataFormat = G_DF_STRUCT,
                                              .nVersion = 1,
                                              .nSizeofType = sizeof(GMSG_DATABASE_NEW_DATA),
                                              .DataTypes = kNewDataMembers};

BOOLEAN DATABASE_bClientInitDatabase(DATABASE_CLIENT *pClient, const GMSG_ADDRESS *pDatabaseAddress, MBOX Mailbox) {
  if (pClient == nullptr || pDatabaseAddress == nullptr) return FALSE;
  pClient->DatabaseAddress = *pDatabaseAddress;
  pClient->Mailbox = Mailbox;
  return TRUE;
}

BOOLEAN DATABASE_bClientFetchData(const DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token) {
  const GMSG_DATABASE_FETCH body = {idText(pcDataId)};
  return request(pClient, GMSG_ID_DATABASE_FETCH, &D_GMSG_DATABASE_FETCH, &body, u64Token);
}

BOOLEAN DATABASE_bClientRegisterData(const DATABASE_CLIENT *pClient, const char *pcDataId, BOOLEAN bOnChange,
                                     BOOLEAN bOnInvalidate, BOOLEAN bOnUpdate, U64 u64Token) {
  const GMSG_DATABASE_REGISTER body = {idText(pcDataId), (bOnChange ? DATABASE_NOTIFY_CHANGE : 0u) |
                                                             (bOnInvalidate ? DATABASE_NOTIFY_INVALIDATE : 0u) |
                                                             (bOnUpdate ? DATABASE_NOTIFY_UPDATE : 0u)};
  return request(pClient, GMSG_ID_DATABASE_REGISTER, &D_GMSG_DATABASE_REGISTER, &body, u64Token);
}

BOOLEAN DATABASE_bClientUnregisterData(const DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token) {
  const GMSG_DATABASE_UNREGISTER body = {idText(pcDataId)};
  return request(pClient, GMSG_ID_DATABASE_UNREGISTER, &D_GMSG_DATABASE_UNREGISTER, &body, u64Token);
}

BOOLEAN DATABASE_bClientUpdateData(const DATABASE_CLIENT *pClient, const char *pcDataId, const G_DATA_TYPE *pDataType,
                                   const void *pvData, U64 u64Token) {
  const char *pcName = pcDataId != nullptr ? pcDataId : "(none)";
  U8 *pu8Value = nullptr;
  S32 nFree = 0, nWritten = 0;
  const S32 nLength = pDataType != nullptr && pvData != nullptr
                          ? pDataType->pfSerialize(pvData, &pu8Value, &nFree, &nWritten, pDataType)
                          : DATATYPE_UNSUPPORTED;
  if (nLength < 0) {
    log_me("DATABASE_bClientUpdateData: Error Serializing Data for %s", pcName);
    return FALSE;
  }
  const GMSG_DATABASE_UPDATE body = {idText(pcDataId), {static_cast<U32>(nLength), pu8Value}};
  const BOOLEAN bSent = request(pClient, GMSG_ID_DATABASE_UPDATE, &D_GMSG_DATABASE_UPDATE, &body, u64Token);
  H_MEMORY_vFree(pu8Value);
  if (!bSent) {
    log_me("DATABASE_bClientUpdateData: Error Processing Request for %s", pcName);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN DATABASE_bGetNewData(const GMSG_DATABASE_NEW_DATA *pNewData, void **ppvData, const G_DATA_TYPE *pDataType) {
  if (ppvData == nullptr) return FALSE;
  *ppvData = nullptr;
  if (pNewData == nullptr || pDataType == nullptr || pNewData->Buffer.u32Count == 0 ||
      pNewData->Buffer.pu8Data == nullptr) {
    return FALSE;
  }
  // The peer's count is held to what the deserialiser may read; it never reads past the given bytes.
  if (pNewData->Buffer.u32Count > static_cast<U32>(INT32_MAX)) {
    log_me("DATABASE_bGetNewData: Deserialization failed");
    return FALSE;
  }
  S32 nRemaining = static_cast<S32>(pNewData->Buffer.u32Count), nRead = 0;
  void *pvDatum = nullptr;
  if (pDataType->pfDeserialize(&pvDatum, pNewData->Buffer.pu8Data, &nRemaining, &nRead, pDataType) < 0) {
    log_me("DATABASE_bGetNewData: Deserialization failed");
    if (pvDatum != nullptr) pDataType->pfDeallocate(pvDatum, TRUE, pDataType);
    return FALSE;
  }
  *ppvData = pvDatum;
  return TRUE;
}

BOOLEAN DATABASE_bFreeNewData(const GMSG_DATABASE_NEW_DATA *pNewData, void *pvData, const G_DATA_TYPE *pDataType) {
  if (pNewData == nullptr || pvData == nullptr || pDataType == nullptr || pNewData->Buffer.u32Count == 0) {
    return FALSE;
  }
  if (pDataType->pfDeallocate(pvData, TRUE, pDataType) < 0) {
    log_me("DATABASE_bFreeNewData: Deallocation failed");
    return FALSE;
  }
  return TRUE;
}
