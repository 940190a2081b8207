// The fields of the sentences the parsers read, checked before any of them is taken: a sentence with a field that
// is not a valid number, time, coordinate or date is dropped whole and counted as a bad sentence, as one with a
// wrong checksum is.
#include <atomic>
#include <cstring>

#include "kernel/log.h"
#include "nmea/nmea_parse.h"

namespace {

std::atomic<U32> s_u32BadSentences{0};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point among or after them; a leading minus where the value may be negative.
bool isNumber(const char *pc, bool bSigned) {
  if (bSigned && *pc == '-') ++pc;
  bool bDigit = false, bPoint = false;
  for (; *pc != '\0'; ++pc) {
    if (isDigit(*pc)) {
      bDigit = true;
    } else if (*pc == '.' && !bPoint) {
      bPoint = true;
    } else {
      return false;
    }
  }
  return bDigit;
}

int twoDigits(const char *pc) { return (pc[0] - '0') * 10 + (pc[1] - '0'); }

// hhmmss with optional decimals.
bool isTime(const char *pc) {
  if (std::strlen(pc) < 6 || !isNumber(pc, false)) return false;
  for (int i = 0; i < 6; ++i) {
    if (!isDigit(pc[i])) return false;
  }
  if (pc[6] != '\0' && pc[6] != '.') return false;
  return twoDigits(pc) < 24 && twoDigits(pc + 2) < 60 && twoDigits(pc + 4) < 60;
}

// Degrees (two or three digits) then minutes below 60, at most nMaxDegrees in all.
bool isCoordinate(const char *pc, int nDegreeDigits, int nMaxDegrees) {
  if (!isNumber(pc, false)) return false;
  const char *pcPoint = std::strchr(pc, '.');
  const size_t szWhole = pcPoint != nullptr ? static_cast<size_t>(pcPoint - pc) : std::strlen(pc);
  if (szWhole != static_cast<size_t>(nDegreeDigits) + 2) return false;
  int nDegrees = 0;
  for (int i = 0; i < nDegreeDigits; ++i) nDegrees = nDegrees * 10 + (pc[i] - '0');
  const int nMinutes = twoDigits(pc + nDegreeDigits);
  if (nMinutes >= 60 || nDegrees > nMaxDegrees) return false;
  if (nDegrees == nMaxDegrees) {
    for (const char *p = pc + nDegreeDigits; *p != '\0'; ++p) {
      if (*p != '0' && *p != '.') return false;
    }
  }
  return true;
}

// ddmmyy, a day of the calendar (two-digit years 1980 to 2079).
bool isDate(const char *pc) {
  if (std::strlen(pc) != 6) return false;
  for (int i = 0; i < 6; ++i) {
    if (!isDigit(pc[i])) return false;
  }
  const int nDay = twoDigits(pc), nMonth = twoDigits(pc + 2), nYY = twoDigits(pc + 4);
  const int nYear = nYY < 80 ? 2000 + nYY : 1900 + nYY;
  if (nMonth < 1 || nMonth > 12 || nDay < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
  return nDay <= kDays[nMonth - 1] + (nMonth == 2 && bLeap ? 1 : 0);
}

// One letter per field: u unsigned number, s signed number, t time, y latitude, x longitude, d date, . anything.
struct SCHEMA {
  const char *pcKind;
  const char *pcFields;
};
const SCHEMA kSchemas[] = {
    {"GGA", "ty.x.uuus.s.uu"}, {"RMC", "t.y.x.uuds"},          {"GSA", ".uuuuuuuuuuuuuuu"},
    {"GSV", "uuussssssssssssssss"}, {"HDG", "ss.s."},          {"HDT", "s"},
    {"HDM", "s"},              {"ROT", "s"},
};

bool fieldValid(char cType, const char *pc) {
  if (*pc == '\0') return true;  // a missing value: the parsers stop there
  switch (cType) {
    case 'u': return isNumber(pc, false);
    case 's': return isNumber(pc, true);
    case 't': return isTime(pc);
    case 'y': return isCoordinate(pc, 2, 90);
    case 'x': return isCoordinate(pc, 3, 180);
    case 'd': return isDate(pc);
    default: return true;
  }
}

}  // namespace

int T_NMEA_nBadField(const char *pcKind, const char *const *ppcFields, int nFields) {
  for (const SCHEMA &schema : kSchemas) {
    if (std::strcmp(schema.pcKind, pcKind) != 0) continue;
    for (int i = 0; i < nFields && schema.pcFields[i] != '\0'; ++i) {
      if (!fieldValid(schema.pcFields[i], ppcFields[i])) return i;
    }
    return -1;
  }
  return -1;
}

void T_NMEA_vCountBadSentence(void) { ++s_u32BadSentences; }

U32 T_NMEA_u32BadSentences(void) { return s_u32BadSentences.load(); }
