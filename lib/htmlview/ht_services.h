// What the page viewer needs of the unit: memory, the closing and end test of page files, and the log. The caller
// installs the table once before the first page; without it the C library's own calls are used and nothing is
// logged.
#pragma once
#include <cstddef>
#include <cstdio>

struct HT_SERVICES {
  void *(*pfMalloc)(size_t size);
  void (*pfFree)(void *block);
  int (*pfFeof)(FILE *file);   // end-of-file test of an open page file
  int (*pfFclose)(FILE *file); // closes a page file (the unit also has its file systems flushed)
  void (*pfLog)(const char *text); // one line of the unit's log, or nullptr
  // A read of a page file failed (a card pulled under the load); called once the file is closed, and may throw
  // to the caller's recovery point. nullptr: the page keeps what was read.
  void (*pfReadFailed)(const char *file);
};

// Installs the table (nullptr: the defaults). The table must stay alive.
void ht_setServices(const HT_SERVICES *services);
const HT_SERVICES &ht_services();

void *ht_malloc(size_t size);
void ht_free(void *block);
// Formats one log line (printf style) and hands it to the log.
void ht_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
