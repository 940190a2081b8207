// Stand-in of the page viewer the information window calls, until it is written: its calls are recorded. The
// real header replaces this one.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

typedef enum { HTML_DEVICE_MMC0 = 0, HTML_DEVICE_MMC1 = 1 } HTML_DEVICE;
// A new text (H_MEMORY_pvMalloc, at most 512 bytes): scheme, "://", host, the device's root folder and the path.
char *T_HTML_psMakeURL(const char *pcScheme, const char *pcHost, HTML_DEVICE eDevice, const char *pcPath);
void T_HTML_vLoadURL(U32 u32BrowserId, const char *pcURL, HTML_DEVICE eDevice, const char *pcComment,
                     BOOLEAN bRelative);

// Tests: the calls of the page viewer ("T_HTML_vLoadURL <url> <title>"), taken out.
std::vector<std::string> NAV_INFO_STANDIN_vTakeHtmlCalls(void);
void NAV_INFO_STANDIN_vReset(void);
