// Conversions between the card's local file names and the page URLs ("FILE:///mnt/mmc0/..."). The output buffers
// must hold the input and 8 more characters (512 bytes where the toolkit calls them).
#pragma once
#include "htmlview/htk_result.h"

HTK_RESULT htk_addProtocol(const char *path, char *out);
HTK_RESULT htk_convertToLibWWW(const char *path, char *out);
HTK_RESULT htk_removeProtocol(const char *url, char *out);
HTK_RESULT htk_convertToWindows(const char *url, char *out);
// The part after the last "/" or "\"; a path with neither is refused (HTK_ERR_RANGE).
HTK_RESULT htk_getFileName(const char *path, char *out);
