// Service Location Protocol version 2 (RFC 2608) with the C calls of RFC 2614: a user agent that asks the network
// by multicast (or one address) and a service agent inside the process that answers from a process-wide table of
// registrations. No directory agent is used or needed. Handles are synchronous: every call runs its callbacks in
// the caller's thread and returns after the last one.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  SLP_LAST_CALL = 1,
  SLP_OK = 0,
  SLP_LANGUAGE_NOT_SUPPORTED = -1,
  SLP_PARSE_ERROR = -2,
  SLP_INVALID_REGISTRATION = -3,
  SLP_SCOPE_NOT_SUPPORTED = -4,
  SLP_AUTHENTICATION_ABSENT = -6,
  SLP_AUTHENTICATION_FAILED = -7,
  SLP_INVALID_UPDATE = -13,
  SLP_REFRESH_REJECTED = -15,
  SLP_NOT_IMPLEMENTED = -17,
  SLP_BUFFER_OVERFLOW = -18,
  SLP_NETWORK_TIMED_OUT = -19,
  SLP_NETWORK_INIT_FAILED = -20,
  SLP_MEMORY_ALLOC_FAILED = -21,
  SLP_PARAMETER_BAD = -22,
  SLP_NETWORK_ERROR = -23,
  SLP_INTERNAL_SYSTEM_ERROR = -24,
  SLP_HANDLE_IN_USE = -25,
  SLP_TYPE_ERROR = -26
} SLPError;

typedef enum { SLP_FALSE = 0, SLP_TRUE = 1 } SLPBoolean;

typedef struct srvurl {
  char *s_pcSrvType;    // "service:client.dravemont"
  char *s_pcHost;       // "192.168.1.20"
  int s_iPort;          // 0 when the URL has none
  char *s_pcNetFamily;  // "" for IP
  char *s_pcSrvPart;    // the rest, with its leading "/"
} SLPSrvURL;

typedef void *SLPHandle;

typedef void SLPRegReport(SLPHandle hSLP, SLPError errCode, void *pvCookie);
typedef SLPBoolean SLPSrvTypeCallback(SLPHandle hSLP, const char *pcSrvTypes, SLPError errCode, void *pvCookie);
typedef SLPBoolean SLPSrvURLCallback(SLPHandle hSLP, const char *pcSrvURL, unsigned short sLifetime,
                                     SLPError errCode, void *pvCookie);
typedef SLPBoolean SLPAttrCallback(SLPHandle hSLP, const char *pcAttrList, SLPError errCode, void *pvCookie);

SLPError SLPOpen(const char *pcLang, SLPBoolean isAsync, SLPHandle *phSLP);
// Registrations made through the handle stay: they belong to the process.
void SLPClose(SLPHandle hSLP);

// The service type is the URL's own (everything before "://"); pcSrvType is not used.
SLPError SLPReg(SLPHandle hSLP, const char *pcSrvURL, unsigned short usLifetime, const char *pcSrvType,
                const char *pcAttrs, SLPBoolean fresh, SLPRegReport callback, void *pvCookie);
SLPError SLPDereg(SLPHandle hSLP, const char *pcSrvURL, SLPRegReport callback, void *pvCookie);

// Each URL found once (this process's own registrations included), then SLP_LAST_CALL. A request for an
// abstract type also finds its concrete types.
SLPError SLPFindSrvs(SLPHandle hSLP, const char *pcServiceType, const char *pcScopeList,
                     const char *pcSearchFilter, SLPSrvURLCallback callback, void *pvCookie);
SLPError SLPFindAttrs(SLPHandle hSLP, const char *pcURLOrServiceType, const char *pcScopeList,
                      const char *pcAttrIds, SLPAttrCallback callback, void *pvCookie);
SLPError SLPFindSrvTypes(SLPHandle hSLP, const char *pcNamingAuthority, const char *pcScopeList,
                         SLPSrvTypeCallback callback, void *pvCookie);

// The next request on the handle goes to this address alone instead of the multicast group.
SLPError SLPAssociateIP(SLPHandle hSLP, const char *pcUnicastIP);

// Results are freed with SLPFree.
SLPError SLPParseSrvURL(const char *pcSrvURL, SLPSrvURL **ppSrvURL);
SLPError SLPParseAttrs(const char *pcAttrList, const char *pcAttrId, char **ppcAttrVal);
void SLPFree(void *pvMem);

// Set-up by the program, before the first handle opens.
typedef struct {
  void (*pfLog)(const char *pcLine);  // one line without its newline, also from the agent's thread; NULL: none
  void *(*pfMalloc)(size_t szSize);   // NULL: malloc
  void (*pfFree)(void *pvMem);        // NULL: free
} SLPHooks;
void SLPSetHooks(const SLPHooks *pHooks);
// The UDP port of agents and requests (427; another for runs without the right to bind it).
void SLPSetPort(unsigned short usPort);
// Stops the service agent and forgets every registration; the next handle starts a new agent.
void SLPShutdown(void);

#ifdef __cplusplus
}
#endif
