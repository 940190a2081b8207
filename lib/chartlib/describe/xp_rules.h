// The description of one entry of the object list as one sentence: rule selection by object code, the
// single-object rules and the master and slave sentences.
#pragma once
#include "chartlib/describe/xp_objlist.h"

// The sentence of a description into text (XP_TEXT_SIZE). On a result of 0x10000000 and above the first letter is
// made upper case, *status becomes 0 and the call returns success; an error leaves text and status untouched.
ERRORCODE xp_GetNaturalLanguageString(const XP_OBJ_DESCR *d, char *text, SINT *status);
ERRORCODE xp_GetNaturalLanguageString_SingleObject(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_GetNaturalLanguageString_MasterSlaveObject(const XP_OBJ_DESCR *d, char *text);
// The phrase of the object of that code within the description.
ERRORCODE xp_IdentifyTextStringRule(UINT16 objectCode, const XP_OBJ_DESCR *d, char *text);

ERRORCODE xp_masterslave_object_rule01(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule02(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule03(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule04(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule05(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule06(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule07(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule08(const XP_OBJ_DESCR *d, char *text);
ERRORCODE xp_masterslave_object_rule09(const XP_OBJ_DESCR *d, char *text);

