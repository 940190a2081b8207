// The Italian phrase builders: the noun first; no article, "di" joining period and range, "con" after a master object.
#include "chartlib/describe/xp_builder.h"

namespace {

constexpr XpNounFirst kItalian = {0, XP_P_ARTICLE, XP_P_WITH};

}  // namespace

const XP_PHRASE_BUILDER *const Ita_PhraseConstr = XpNounFirstBuilders<kItalian>::table;
