// Page files: a positioned reader (every read seeks to its own offset first), and the suffix that decides how a
// page is read.
#pragma once
#include <cstdio>

struct HT_FILE {
  FILE *fileid;         // the open stream, or nullptr
  unsigned start;       // 1 while the read position is 0
  unsigned end;         // 1 once the end of the file has been reached
  unsigned long offset; // where the next read starts
  unsigned error;       // 1 once a read failed (not the end of the file)
};

int pb_fileopen(const char *filename, HT_FILE *fp);
int pb_fileclose(HT_FILE *fp);
void pb_readblock(unsigned char *buffer, unsigned *size, HT_FILE *fp);
unsigned long pb_readlong(HT_FILE *fp); // 4 bytes, the first one lowest
unsigned short pb_readword(HT_FILE *fp); // 1 when either of 2 bytes is non-zero
unsigned char pb_readbyte(HT_FILE *fp);
// Reads up to size bytes; the count read (0 at the end, with end set).
int fillBuffer(unsigned char *buffer, int size, HT_FILE *fp);

// How a page file is read, by its suffix.
enum HT_MEDIA { HT_MEDIA_HTML, HT_MEDIA_TEXT, HT_MEDIA_OTHER };
HT_MEDIA ht_mediaOfFile(const char *filename);
