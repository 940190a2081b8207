// Texts of stored attribute values, measurements in the user's depth unit with their labels, class and attribute
// names, chart texts from the right text-resource context, and the chart layer of an object code.
#pragma once
#include "chartlib/describe/xp_language.h"

// Unit-of-measure codes of the labels.
enum : UCHAR { XP_UNIT_METRES = 2, XP_UNIT_FEET = 3, XP_UNIT_FATHOMS = 4, XP_UNIT_DEGREES = 5 };
constexpr SINT XP_UNIT_LABELS = 13;
constexpr UCHAR XP_NO_LAYER = 255;
// Object codes whose texts come from the port-services and panoramic-photo contexts.
enum : UCHAR { XP_OBJ_PORT_SERVICE = 214, XP_OBJ_PANORAMIC_PHOTO = 215 };

// The text of a stored value into text (XP_TEXT_SIZE); first letter lowered unless the object code is 214.
void xp_getstring_from_attrib_value(UINT16 objectCode, const UINT16 *attributeCode, const XP_OBJECT_VALUE *value,
                                    char *text);
// Value text of an enumeration or list value; null for no catalogue text, base 0, another type or value 0.
const char *xp_ch2_GetAttributeEnumText(UINT16 attributeCode, UINT16 value);
ERRORCODE xp_GetResourceText(UINT16 objectCode, UINT16 id, char *text);
ERRORCODE xp_ch2_GetResourceText(UINT16 id, RESOURCECONTEXT2 *rc, char *text, UINT16 *length);
const char *xp_ch2_GetResourceTextSystem(SINT id);
// Class names of object codes 0-159 and 200-216; "" for any other code.
const char *xp_ch2_GetS57CodeTextShortDescription(UINT16 objectCode);
const char *xp_ch2_GetS57CodeTextDetailedDescription(UINT16 objectCode);
const char *xp_GetExtendS57AttributeEncodingText(SINT row);
void xp_get_light_attrib_values(SINT *hasCharacter, UCHAR *character, SINT *hasColour, XP_OBJECT_VALUE *colour,
                                SINT *hasPeriod, FLOAT *period, SINT *hasRange, FLOAT *range, const XP_OBJ_DESCR *d);
// The measured value of a slot in the depth unit: value text (XP_TEXT_SIZE) and unit label (8).
ERRORCODE xp_ConvertUnits(const XP_OBJ_DESCR *d, SINT slot, char *value, char *unit);
// A number as the descriptions write it: an integer when whole, else by the format ("% 4.2f", "% 3.1f").
void xp_FormatNumber(FLOAT v, const char *format, char *text);
DOUBLE xp_ConvertMetertoFeet(DOUBLE v);
DOUBLE xp_ConvertMetertoFathoms(DOUBLE v);
DOUBLE xp_ConvertFeetToMeter(DOUBLE v);
DOUBLE xp_ConvertFeetToFathoms(DOUBLE v);
DOUBLE xp_ConvertFathomsToMeters(DOUBLE v);
DOUBLE xp_ConvertFathomsToFeet(DOUBLE v);
const char *xp_GetsPlUnitLabel(SINT unit);
UCHAR xp_GetLayerCodeFromS57Code(UINT16 objectCode);

