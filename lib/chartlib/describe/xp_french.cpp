// The French phrase builders: the noun first; "un" before every light, "avec" joining period and range, "ayant" after a master object.
#include "chartlib/describe/xp_builder.h"

namespace {

constexpr XpNounFirst kFrench = {XP_P_ARTICLE, XP_P_WITH, XP_P_HAVING};

}  // namespace

const XP_PHRASE_BUILDER *const Fre_PhraseConstr = XpNounFirstBuilders<kFrench>::table;
