#include "htmlview/pb_file.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "htmlview/ht_services.h"

namespace {

void readAt(HT_FILE *fp, unsigned char *buffer, unsigned *size)
{
  const unsigned wanted = *size;
  unsigned got = 0;
  if (fp->fileid != nullptr && std::fseek(fp->fileid, (long)fp->offset, SEEK_SET) == 0) {
    got = (unsigned)std::fread(buffer, 1, wanted, fp->fileid);
    if (got < wanted && std::ferror(fp->fileid)) fp->error = 1;
  }
  *size = got;
  if (fp->fileid == nullptr) {
    fp->end = 1;
    return;
  }
  const long pos = std::ftell(fp->fileid);
  fp->offset = pos < 0 ? fp->offset + got : (unsigned long)pos;
  fp->start = fp->offset == 0;
  fp->end = ht_services().pfFeof(fp->fileid) != 0 || got < wanted ? 1 : 0;
}

} // namespace

int pb_fileopen(const char *filename, HT_FILE *fp)
{
  FILE *f = filename != nullptr ? std::fopen(filename, "rb") : nullptr;
  if (f == nullptr) {
    fp->fileid = nullptr;
    fp->start = fp->end = 0;
    fp->offset = 0;
    fp->error = 0;
    return -1;
  }
  fp->fileid = f;
  fp->error = 0;
  const long pos = std::ftell(f);
  fp->offset = pos < 0 ? 0 : (unsigned long)pos;
  fp->start = 1;
  fp->end = ht_services().pfFeof(f) != 0;
  return 0;
}

int pb_fileclose(HT_FILE *fp)
{
  if (fp == nullptr || fp->fileid == nullptr) return -1;
  const int rc = ht_services().pfFclose(fp->fileid);
  fp->fileid = nullptr;
  return rc == 0 ? 0 : -1;
}

void pb_readblock(unsigned char *buffer, unsigned *size, HT_FILE *fp) { readAt(fp, buffer, size); }

unsigned long pb_readlong(HT_FILE *fp)
{
  unsigned char b[4] = {};
  unsigned n = 4;
  readAt(fp, b, &n);
  return (unsigned long)b[0] | (unsigned long)b[1] << 8 | (unsigned long)b[2] << 16 | (unsigned long)b[3] << 24;
}

unsigned short pb_readword(HT_FILE *fp)
{
  unsigned char b[2] = {};
  unsigned n = 2;
  readAt(fp, b, &n);
  return (b[0] != 0 || b[1] != 0) ? 1 : 0;
}

unsigned char pb_readbyte(HT_FILE *fp)
{
  unsigned char b = 0;
  unsigned n = 1;
  readAt(fp, &b, &n);
  return b;
}

int fillBuffer(unsigned char *buffer, int size, HT_FILE *fp)
{
  if (size <= 0) return 0;
  unsigned n = (unsigned)size;
  pb_readblock(buffer, &n, fp);
  return (int)n;
}

HT_MEDIA ht_mediaOfFile(const char *filename)
{
  if (filename == nullptr) return HT_MEDIA_OTHER;
  const char *slash = std::strrchr(filename, '/');
  const char *dot = std::strrchr(slash != nullptr ? slash : filename, '.');
  if (dot == nullptr) return HT_MEDIA_OTHER;
  const char *suffix = dot + 1;
  // Suffixes reach us lower-cased; the comparison takes any case all the same.
  for (const char *html : {"pbp", "htm", "html"}) {
    if (strcasecmp(suffix, html) == 0) return HT_MEDIA_HTML;
  }
  return strcasecmp(suffix, "txt") == 0 ? HT_MEDIA_TEXT : HT_MEDIA_OTHER;
}
