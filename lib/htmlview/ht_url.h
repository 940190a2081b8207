// Page URLs: absolute test, expansion, resolution against a base, and the local file of a "file:" URL.
// Every call writes at most size bytes (NUL included) and answers false when the result does not fit.
#pragma once
#include <cstddef>

// True when the text begins with a scheme ("file:", "FILE:", "http:").
bool ht_urlIsAbsolute(const char *url);
// An absolute URL in full: "." and ".." path segments worked out. False for an empty or relative URL.
bool ht_urlExpand(const char *url, char *out, size_t size);
// url taken relative to the absolute base (a page's own URL), expanded.
bool ht_urlResolve(const char *url, const char *base, char *out, size_t size);
// The local file name of a "file:" URL (scheme in any case, empty host): "file:///mnt/a.pbp" is "/mnt/a.pbp".
bool ht_urlToLocal(const char *url, char *out, size_t size);
// The "file:" URL of an absolute local file name.
bool ht_localToUrl(const char *path, char *out, size_t size);
