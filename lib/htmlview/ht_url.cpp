#include "htmlview/ht_url.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Length of the scheme with its ":" (0 when there is none).
size_t schemeLength(const char *url)
{
  if (url == nullptr || !std::isalpha((unsigned char)url[0])) return 0;
  size_t i = 1;
  while (std::isalnum((unsigned char)url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.') ++i;
  return url[i] == ':' ? i + 1 : 0;
}

bool put(const std::string &s, char *out, size_t size)
{
  if (out == nullptr || s.size() + 1 > size) return false;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

// Works out "." and ".." in an absolute path; ".." above the root stays at the root.
std::string cleanPath(const std::string &path)
{
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    const size_t j = std::min(path.find('/', i), path.size());
    const std::string seg = path.substr(i, j - i);
    const bool last = j == path.size();
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
      if (last) parts.emplace_back();
    } else if (seg == ".") {
      if (last) parts.emplace_back();
    } else if (!seg.empty() || last) {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string &p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// Splits an absolute URL into scheme ("file:"), authority ("//host" or "") and path.
void split(const std::string &url, std::string *scheme, std::string *authority, std::string *path)
{
  const size_t s = schemeLength(url.c_str());
  *scheme = url.substr(0, s);
  std::string rest = url.substr(s);
  authority->clear();
  if (rest.compare(0, 2, "//") == 0) {
    const size_t end = std::min(rest.find('/', 2), rest.size());
    *authority = rest.substr(0, end);
    rest = rest.substr(end);
  }
  *path = rest;
}

} // namespace

bool ht_urlIsAbsolute(const char *url) { return schemeLength(url) != 0; }

bool ht_urlExpand(const char *url, char *out, size_t size)
{
  if (!ht_urlIsAbsolute(url)) return false;
  std::string scheme, authority, path;
  split(url, &scheme, &authority, &path);
  return put(scheme + authority + (path.empty() ? "" : cleanPath(path[0] == '/' ? path : "/" + path)), out, size);
}

bool ht_urlResolve(const char *url, const char *base, char *out, size_t size)
{
  if (url == nullptr) return false;
  if (ht_urlIsAbsolute(url)) return ht_urlExpand(url, out, size);
  if (!ht_urlIsAbsolute(base)) return false;
  std::string scheme, authority, path;
  split(base, &scheme, &authority, &path);
  std::string joined;
  if (url[0] == '/') {
    joined = url;
  } else {
    const size_t dir = path.rfind('/');
    joined = (dir == std::string::npos ? "/" : path.substr(0, dir + 1)) + url;
  }
  return put(scheme + authority + cleanPath(joined[0] == '/' ? joined : "/" + joined), out, size);
}

bool ht_urlToLocal(const char *url, char *out, size_t size)
{
  if (url == nullptr || strncasecmp(url, "file:", 5) != 0) return false;
  std::string scheme, authority, path;
  split(url, &scheme, &authority, &path);
  if (authority.size() > 2 || path.empty()) return false; // a host other than the unit
  return put(path[0] == '/' ? path : "/" + path, out, size);
}

bool ht_localToUrl(const char *path, char *out, size_t size)
{
  if (path == nullptr || path[0] != '/') return false;
  return put(std::string("file://") + path, out, size);
}
