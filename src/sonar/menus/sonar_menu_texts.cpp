// The sonar menu texts; the other languages show the English text until translated.
#include "sonar/menus/sonar_menu_texts.h"

#define SONAR_MENU_TEXT_DEFINE(name, text) const ARRAY_OF_STRING_PTRS name = SAME22(text);
SONAR_MENU_TEXTS(SONAR_MENU_TEXT_DEFINE)
#undef SONAR_MENU_TEXT_DEFINE
