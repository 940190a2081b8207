// The Spanish phrase builders: the noun first; "una" before every light, "con" joining period and range, "habiente" after a master object.
#include "chartlib/describe/xp_builder.h"

namespace {

constexpr XpNounFirst kSpanish = {XP_P_ARTICLE, XP_P_WITH, XP_P_HAVING};

}  // namespace

const XP_PHRASE_BUILDER *const Spa_PhraseConstr = XpNounFirstBuilders<kSpanish>::table;
