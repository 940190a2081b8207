#include "autopilot/vantrel_messages.h"

namespace {

// One descriptor per member kind, then the member lists in wire order.
const G_DATA_TYPE *const kU16[] = {&DT_UNSIGNED16, nullptr};
const G_DATA_TYPE DT_NAME12 = {.pTypeId = "DT_VNTL_U_NAME12",
                               .eDataFormat = G_DF_FIXED_ARRAY,
                               .nSizeofType = 12 * sizeof(U16),
                               .DataTypes = kU16};
const G_DATA_TYPE DT_NAME20 = {.pTypeId = "DT_VNTL_U_NAME20",
                               .eDataFormat = G_DF_FIXED_ARRAY,
                               .nSizeofType = 20 * sizeof(U16),
                               .DataTypes = kU16};

#define U32_ &DT_UNSIGNED32
#define S32_ &DT_SIGNED32
#define U16_ &DT_UNSIGNED16
#define U8_ &DT_UNSIGNED8

const G_DATA_TYPE *const kRegister[] = {U32_, U32_, nullptr};
const G_DATA_TYPE *const kQuery[] = {U16_, U8_, U8_, S32_, S32_, nullptr};
const G_DATA_TYPE *const kWaypoint[] = {U32_, &DT_NAME12, U32_, U16_, U8_, U8_, S32_, S32_,
                                        U32_, U32_,       S32_, S32_, nullptr};
const G_DATA_TYPE *const kS32[] = {S32_, nullptr};
const G_DATA_TYPE *const kWendrix[] = {U32_, &DT_NAME12, U32_, U32_, U32_, U16_, U8_,  U8_,  U16_,
                                       U16_, U32_,       U32_, U32_, U32_, U32_, S32_, S32_, &DT_VNTL_U_COORDINATE_LIST,
                                       nullptr};
const G_DATA_TYPE *const kWendrixHdr[] = {U32_, &DT_NAME12, U32_, U32_, U32_, S32_, S32_, nullptr};
const G_DATA_TYPE *const kRouteElement[] = {&DT_VNTL_U_WAYPOINT, nullptr};
const G_DATA_TYPE *const kRoute[] = {U32_, &DT_NAME20, U32_, U32_, U32_, U32_, U32_, S32_, S32_, U32_, U32_,
                                     &DT_VNTL_U_ROUTE_LIST, nullptr};
const G_DATA_TYPE *const kQueryData[] = {&DT_NAME12, U32_, U32_, U32_, U32_, U16_, U16_, U16_, U8_, U8_, nullptr};
const G_DATA_TYPE *const kQueryElement[] = {&DT_VNTL_U_QUERY_DATA, nullptr};
const G_DATA_TYPE *const kStatus[] = {U8_, U8_, U8_, U8_, U8_, U16_, nullptr};
const G_DATA_TYPE *const kDbConfig[] = {U32_, U32_, nullptr};
const G_DATA_TYPE *const kConfigElement[] = {&DT_VANTREL_DBCONFIG, nullptr};
const G_DATA_TYPE *const kCfgList[] = {U32_, U32_, &DT_VANTREL_CONFIG_ITEMLIST, nullptr};
const G_DATA_TYPE *const kCfgItem[] = {U32_, U32_, U32_, nullptr};
const G_DATA_TYPE *const kCommand[] = {U32_, U32_, U32_, nullptr};
const G_DATA_TYPE *const kOpStatus[] = {U32_, S32_, S32_, U32_, U32_, U32_, U32_, nullptr};
const G_DATA_TYPE *const kNameChange[] = {U32_, U32_, &DT_NAME12, nullptr};
const G_DATA_TYPE *const kSwUpd[] = {U8_, U8_, U16_, nullptr};
const G_DATA_TYPE *const kU8[] = {U8_, nullptr};
const G_DATA_TYPE *const kScreenshot[] = {U32_, U32_, &DT_ARRAY_U8, nullptr};
const G_DATA_TYPE *const kInnerWendrix[] = {&uDT_VNTL_U_WENDRIX, nullptr};
const G_DATA_TYPE *const kInnerCommand[] = {&uDT_VANTREL_COMMAND, nullptr};

#undef U32_
#undef S32_
#undef U16_
#undef U8_

constexpr G_DATA_TYPE structure(const char *pcId, S32 nSize, const G_DATA_TYPE *const *pMembers) {
  return {.pTypeId = pcId, .eDataFormat = G_DF_STRUCT, .nVersion = 1, .nSizeofType = nSize, .DataTypes = pMembers};
}
constexpr G_DATA_TYPE dynamicArray(const char *pcId, const G_DATA_TYPE *const *pElement) {
  return {.pTypeId = pcId,
          .eDataFormat = G_DF_DYNAMIC_ARRAY,
          .nSizeofType = static_cast<S32>(sizeof(G_DYNAMIC_ARRAY)),
          .DataTypes = pElement};
}
constexpr G_DATA_TYPE enciphered(const char *pcId, const G_DATA_TYPE *const *pInner) {
  return {.pTypeId = pcId,
          .eDataFormat = G_DF_CUSTOM,
          .nSizeofType = -1,
          .nAlignment = 4,
          .pfSerialize = U_VNCRYPT_nGmsgSerializer,
          .pfDeserialize = U_VNCRYPT_nGmsgDeserializer,
          .pfLength = U_VNCRYPT_nGmsgLength,
          .pfDeallocate = U_VNCRYPT_nGmsgDeallocator,
          .pfAlignment = U_VNCRYPT_nGmsgAlignment,
          .DataTypes = pInner};
}

}  // namespace

#define SIZE(t) static_cast<S32>(sizeof(t))
const G_DATA_TYPE DT_VANTREL_REGISTER = structure("DT_VANTREL_REGISTER", SIZE(tag_GMSG_VANTREL_REGISTER), kRegister);
const G_DATA_TYPE DT_VANTREL_QUERY = structure("DT_VANTREL_QUERY", SIZE(tag_GMSG_VANTREL_QUERY), kQuery);
const G_DATA_TYPE DT_VNTL_U_WAYPOINT = structure("DT_VNTL_U_WAYPOINT", SIZE(tag_GMSG_VNTL_U_WAYPOINT), kWaypoint);
const G_DATA_TYPE DT_VNTL_U_COORDINATE_LIST = dynamicArray("DT_VNTL_U_COORDINATE_LIST", kS32);
const G_DATA_TYPE uDT_VNTL_U_WENDRIX = structure("uDT_VNTL_U_WENDRIX", SIZE(tag_GMSG_VNTL_U_WENDRIX), kWendrix);
const G_DATA_TYPE DT_VNTL_U_WENDRIX = enciphered("DT_VNTL_U_WENDRIX", kInnerWendrix);
const G_DATA_TYPE DT_VNTL_U_WENDRIX_HDR =
    structure("DT_VNTL_U_WENDRIX_HDR", SIZE(tag_GMSG_VNTL_U_WENDRIX_HDR), kWendrixHdr);
const G_DATA_TYPE DT_VNTL_U_ROUTE_LIST = dynamicArray("DT_VNTL_U_ROUTE_LIST", kRouteElement);
const G_DATA_TYPE DT_VNTL_U_ROUTE = structure("DT_VNTL_U_ROUTE", SIZE(tag_GMSG_VNTL_U_ROUTE), kRoute);
const G_DATA_TYPE DT_VNTL_U_QUERY_DATA = structure("DT_VNTL_U_QUERY_DATA", SIZE(tag_QUERY_LIST_DATA), kQueryData);
const G_DATA_TYPE DT_VNTL_U_QUERY_LIST = dynamicArray("DT_VNTL_U_QUERY_LIST", kQueryElement);
const G_DATA_TYPE DT_VANTREL_STATUS = structure("DT_VANTREL_STATUS", SIZE(tag_MSG_VANTREL_STATUS), kStatus);
const G_DATA_TYPE DT_VANTREL_DBCONFIG = structure("DT_VANTREL_DBCONFIG", SIZE(tag_MSG_VANTREL_DBCONFIG), kDbConfig);
const G_DATA_TYPE DT_VANTREL_CONFIG_ITEMLIST = dynamicArray("DT_VANTREL_CONFIG_ITEMLIST", kConfigElement);
const G_DATA_TYPE DT_VANTREL_CFGLIST = structure("DT_VANTREL_CFGLIST", SIZE(tag_MSG_VANTREL_CFGLIST), kCfgList);
const G_DATA_TYPE DT_VANTREL_CFGITEM = structure("DT_VANTREL_CFGITEM", SIZE(tag_MSG_VANTREL_CFGITEM), kCfgItem);
const G_DATA_TYPE uDT_VANTREL_COMMAND = structure("uDT_VANTREL_COMMAND", SIZE(tag_MSG_VANTREL_CMD), kCommand);
const G_DATA_TYPE DT_VANTREL_COMMAND = enciphered("DT_VANTREL_COMMAND", kInnerCommand);
const G_DATA_TYPE DT_VANTREL_OPSTATUS = structure("DT_VANTREL_OPSTATUS", SIZE(tag_MSG_VANTREL_OPSTATUS), kOpStatus);
const G_DATA_TYPE DT_VNTL_U_NAME_CHANGE =
    structure("DT_VNTL_U_NAME_CHANGE", SIZE(tag_GMSG_VNTL_U_NAME_CHANGE), kNameChange);
const G_DATA_TYPE DT_VANTREL_SWUPD = structure("DT_VANTREL_SWUPD", SIZE(tag_MSG_VANTREL_SWUPD), kSwUpd);
const G_DATA_TYPE DT_ARRAY_U8 = dynamicArray("DT_ARRAY_U8", kU8);
const G_DATA_TYPE DT_VANTREL_SCREENSHOT =
    structure("DT_VANTREL_SCREENSHOT", SIZE(tag_MSG_VANTREL_SCREENSHOT), kScreenshot);
const G_DATA_TYPE DT_VANTREL_AUTH = {.pTypeId = "DT_VANTREL_AUTH",
                                     .eDataFormat = G_DF_OPAQUE,
                                     .nSizeofType = SIZE(VNCRYPT_AUTH),
                                     .nAlignment = 4};
#undef SIZE
