#include "htmlview/htk_path.h"

#include <cstring>
#include <strings.h>

namespace {

void replaceAll(char *s, char from, char to)
{
  for (; *s != '\0'; ++s) {
    if (*s == from) *s = to;
  }
}

} // namespace

HTK_RESULT htk_addProtocol(const char *path, char *out)
{
  if (path == nullptr || out == nullptr) return HTK_ERR_NULL;
  if (strncasecmp(path, "file:", 5) == 0) {
    std::strcpy(out, path);
  } else {
    std::strcpy(out, "FILE:///");
    std::strcat(out, path);
  }
  return HTK_SUCCESS;
}

HTK_RESULT htk_convertToLibWWW(const char *path, char *out)
{
  const HTK_RESULT r = htk_addProtocol(path, out);
  if (r == HTK_SUCCESS) replaceAll(out, '\\', '/');
  return r;
}

HTK_RESULT htk_removeProtocol(const char *url, char *out)
{
  if (url == nullptr || out == nullptr) return HTK_ERR_NULL;
  // A text shorter than the scheme has nothing after it.
  const char *p = std::strlen(url) >= 5 ? url + 5 : url + std::strlen(url);
  while (*p == '/') ++p;
  std::memmove(out, p, std::strlen(p) + 1);
  return HTK_SUCCESS;
}

HTK_RESULT htk_convertToWindows(const char *url, char *out)
{
  const HTK_RESULT r = htk_removeProtocol(url, out);
  if (r == HTK_SUCCESS) replaceAll(out, '/', '\\');
  return r;
}

HTK_RESULT htk_getFileName(const char *path, char *out)
{
  if (path == nullptr || out == nullptr) return HTK_ERR_NULL;
  const char *slash = std::strrchr(path, '/');
  const char *back = std::strrchr(path, '\\');
  const char *last = slash == nullptr ? back : back == nullptr ? slash : (back > slash ? back : slash);
  if (last == nullptr) return HTK_ERR_RANGE;
  std::memmove(out, last + 1, std::strlen(last + 1) + 1);
  return HTK_SUCCESS;
}
