#include "htmlview/ht_services.h"

#include <cstdarg>
#include <cstdlib>

namespace {

const HT_SERVICES kDefaults = {
    .pfMalloc = std::malloc,
    .pfFree = std::free,
    .pfFeof = std::feof,
    .pfFclose = std::fclose,
    .pfLog = nullptr,
    .pfReadFailed = nullptr,
};

const HT_SERVICES *s_services = &kDefaults;

} // namespace

void ht_setServices(const HT_SERVICES *services) { s_services = services != nullptr ? services : &kDefaults; }

const HT_SERVICES &ht_services() { return *s_services; }

void *ht_malloc(size_t size) { return s_services->pfMalloc(size); }

void ht_free(void *block)
{
  if (block != nullptr) s_services->pfFree(block);
}

void ht_log(const char *format, ...)
{
  if (s_services->pfLog == nullptr) return;
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  s_services->pfLog(line);
}
