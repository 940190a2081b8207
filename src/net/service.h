// Service discovery: the thin layer over the SLP calls through which a task announces its services, searches
// for the services of one type, reads a found service's attributes and lists the service types on the network.
// Every service type carries the naming authority "dravemont". Strings handed back are copies in the program's
// allocator. Failures are reported by the result alone: the callers log.
#pragma once
#include "corvan/types.h"
#include "net/gmsg.h"
#include "slp/slp.h"

typedef SLPHandle SERVICE_HANDLE;

typedef enum { SERVICE_SEARCH_LOCAL = 0, SERVICE_SEARCH_ADDRESS = 1, SERVICE_SEARCH_GLOBAL = 2 } SERVICE_SEARCH_SCOPE;

typedef struct {
  char *pcURL;
  char *pcService;   // "client" of service:client.dravemont
  char *pcInstance;  // the URL's path; NULL when it reads "NULL"
  GMSG_ADDRESS MsgAddress;
} SERVICE_ENTRY;

typedef struct {
  S32 nCount;
  SERVICE_ENTRY *ServiceInfoArray;
} SERVICE_SEARCH_INFO;

typedef struct {
  S32 nCount;
  char **pcServiceTypes;
} SERVICE_TYPE_INFO;

// A synchronous handle with language "en", or NULL.
SERVICE_HANDLE SERVICE_hOpenServiceHandle(void);
void SERVICE_vCloseServiceHandle(SERVICE_HANDLE hServiceHandle);

// pcInstance and pcAttributes may be NULL; a queue address registers with port 0 and the unit's own address.
BOOLEAN SERVICE_bRegister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                          const GMSG_ADDRESS *pServiceAddress, const char *pcAttributes);
BOOLEAN SERVICE_bUnregister(SERVICE_HANDLE hServiceHandle, const char *pcService, const char *pcInstance,
                            const GMSG_ADDRESS *pServiceAddress);

// u32IpAddress (first octet in the lowest byte) counts only with SERVICE_SEARCH_ADDRESS. On TRUE the caller
// releases the result with SERVICE_bFreeSearchInfo; on FALSE there is nothing to release.
BOOLEAN SERVICE_bSearch(SERVICE_HANDLE hServiceHandle, SERVICE_SEARCH_INFO *pSearchInfo, const char *pcService,
                        const char *pcInstance, U32 u32IpAddress, const char *pcAttributeFilter,
                        SERVICE_SEARCH_SCOPE eSearchScope);
BOOLEAN SERVICE_bFreeSearchInfo(SERVICE_SEARCH_INFO *pServiceSearchInfo);
// pAttributeIds NULL asks for all; *ppAttributeList is NULL when no reply carried a list.
BOOLEAN SERVICE_bGetAttributes(SERVICE_HANDLE hServiceHandle, const SERVICE_ENTRY *pServiceEntry,
                               const char *pAttributeIds, char **ppAttributeList);
BOOLEAN SERVICE_bParseAttribute(const char *pAttributeList, const char *pAttribute, char **ppValue);
BOOLEAN SERVICE_bFreeAttribute(char *pAttributeListOrValue);
BOOLEAN SERVICE_bGetServiceTypeInfo(SERVICE_HANDLE hServiceHandle, SERVICE_TYPE_INFO *pServiceTypeInfo);
BOOLEAN SERVICE_bFreeServiceTypeInfo(SERVICE_TYPE_INFO *pServiceTypeInfo);

// The callbacks handed to the SLP calls.
void SERVICE_vRegCallback(SLPHandle hSLP, SLPError errCode, void *pvCookie);
SLPBoolean SERVICE_bSearchCallback(SLPHandle hSLP, const char *pcSrvURL, unsigned short sLifetime, SLPError errCode,
                                   void *pvCookie);
SLPBoolean SERVICE_bAttributeCallback(SLPHandle hSLP, const char *pcAttrList, SLPError errCode, void *pvCookie);
SLPBoolean SERVICE_bTypeCallback(SLPHandle hSLP, const char *pcSrvTypes, SLPError errCode, void *pvCookie);
