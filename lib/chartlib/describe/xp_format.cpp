// Sentence capitalisation and detailed lines.
#include "chartlib/describe/xp_format.h"

#include <cstdio>

#include "chartlib/describe/xp_values.h"
#include "chartlib/reader/ch2_s57.h"
#include "chartlib/util/ut_string.h"

namespace {

constexpr SINT kRowNotAvailable = 2, kRowUnknown = 3;
constexpr SINT kNoListValue = -99;

// Appends text at *pos, never past max - 1 characters; keeps the line terminated.
void Put(char *out, SINT *pos, const char *text, SINT max) {
  const SINT room = max - 1 - *pos;
  if (room <= 0) return;
  const SINT n = ut_strlen(text);
  ut_strncpy(out + *pos, text, n < room ? n : room);
  *pos += n < room ? n : room;
}

}  // namespace

ERRORCODE xp_FormatTextString(char *text) {
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return CL_SUCCESS;
}

ERRORCODE xp_MakeStringLowerCase(char *text) {
  if (text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return CL_SUCCESS;
}

void xp_FormatLineString(const char *label, const char *value, SINT indent, char *out, SINT maxLength) {
  if (maxLength <= 0) return;
  out[0] = 0;
  if (indent + 3 + ut_strlen(value) >= maxLength) return;
  SINT pos = 0;
  for (; pos < indent; ++pos) out[pos] = ' ';
  out[pos] = 0;
  if (label) {
    Put(out, &pos, " ", maxLength);
    Put(out, &pos, label, maxLength);
    Put(out, &pos, ": ", maxLength);
  }
  Put(out, &pos, value, maxLength);
}

ERRORCODE xp_GetDetailedLanguageStrings(const XP_OBJ_DESCR *d, SINT slot, SINT listIndex, char *out) {
  out[0] = 0;
  if (slot < 0 || slot >= d->iMaxLines || slot >= XP_MAX_SLOTS || d->iMaxLines <= 0) return CL_SUCCESS;
  const UINT16 objectCode = d->uiObjCode[0];
  const UINT16 code = d->uiObjCode[slot];
  const UCHAR kind = d->ucObjType[slot];
  const XP_OBJECT_VALUE &v = d->unObjValue[slot];
  char value[XP_TEXT_SIZE] = {};
  const char *label = xp_GetExtendS57AttributeEncodingText(code);
  SINT indent = 1;
  if (kind == XP_SLOT_OBJECT) {
    ut_strncpy(value, xp_ch2_GetS57CodeTextShortDescription(code), XP_TEXT_SIZE - 1);
    label = nullptr;
    indent = 0;
  } else if (kind == XP_SLOT_UNKNOWN || kind == XP_SLOT_NOT_AVAILABLE) {
    ut_strncpy(value, xp_ch2_GetResourceTextSystem(static_cast<SINT>(v.unAttributeValue.ulUnsignedInteger)),
               XP_TEXT_SIZE - 1);
  } else {
    const char *text = nullptr;
    switch (ch2_GetAttributeStorageType(code)) {
      case 'A':
      case 'S': {
        const SINT n = v.unAttributeValue.sString.iNoOfCharsInString;
        ut_strncpy(value, v.unAttributeValue.sString.cString, n < 0 ? 0 : n < XP_MAX_STRING_CHARS ? n : XP_MAX_STRING_CHARS);
        break;
      }
      case 'B':
      case 'T':
        xp_GetResourceText(objectCode, static_cast<UINT16>(v.unAttributeValue.ulUnsignedInteger), value);
        break;
      case 'E':
        text = xp_ch2_GetAttributeEnumText(code, v.unAttributeValue.ucEnum);
        ut_strncpy(value, text ? text : xp_GetLangSystemTextResourcesString(kRowNotAvailable), XP_TEXT_SIZE - 1);
        break;
      case 'G':
        ut_strncpy(value, xp_GetLangSystemTextResourcesString(kRowUnknown), XP_TEXT_SIZE - 1);
        break;
      case 'H':
      case 'J':
      case 'K':
      case 'M': {
        char unit[8] = {};
        xp_ConvertUnits(d, slot, value, unit);
        ut_strcat(value, " ");
        ut_strcat(value, unit);
        break;
      }
      case 'I':
      case 'N':
      case 'O':
      case 'P':
        std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(v.unAttributeValue.ulUnsignedInteger));
        break;
      case 'L':
        if (listIndex == kNoListValue) break;
        if (listIndex >= 0 && listIndex < v.unAttributeValue.sList.iNoInList && listIndex < XP_MAX_LIST_VALUES)
          text = xp_ch2_GetAttributeEnumText(code, v.unAttributeValue.sList.ucAttributeListValue[listIndex]);
        ut_strncpy(value, text ? text : xp_GetLangSystemTextResourcesString(kRowNotAvailable), XP_TEXT_SIZE - 1);
        break;
      default:
        ut_strncpy(value, xp_GetLangSystemTextResourcesString(kRowNotAvailable), XP_TEXT_SIZE - 1);
        break;
    }
  }
  if (objectCode == XP_OBJ_PORT_SERVICE) label = nullptr;
  xp_FormatLineString(label, value, indent, out, XP_TEXT_SIZE);
  return CL_SUCCESS;
}

