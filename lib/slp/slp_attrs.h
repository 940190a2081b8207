// Attribute lists, search filters and service types as the agents compare them. Lists are never rewritten:
// terms are views into the registered text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct SlpAttrTerm {
  std::string_view svTag;    // trimmed
  std::string_view svValue;  // after "=", up to ")"; empty for a keyword
  std::string_view svWhole;  // the term as written, parentheses included
  bool bKeyword = false;
};

// The terms of "(a=1),(b=2), (c=3),kw," (blanks around terms and empty terms allowed); false when a term is
// not closed or has no tag.
bool SLP_bSplitAttrs(std::string_view svList, std::vector<SlpAttrTerm> *pTerms);
// The value of the term whose whole tag equals svTag (case ignored); false when there is none.
bool SLP_bFindAttr(std::string_view svList, std::string_view svTag, std::string *psValue);
// The terms whose tags are in the comma-separated tag list, as written, joined by commas; the list itself when
// the tag list is empty.
std::string SLP_sSelectAttrs(std::string_view svList, std::string_view svTags);

// 1 when the attribute list satisfies the filter (the empty filter matches every list), 0 when not, -1 when the
// filter cannot be parsed.
int SLP_nMatchFilter(std::string_view svFilter, std::string_view svList);

// The service type of a URL: everything before "://"; empty when the URL has none.
std::string SLP_sTypeOfUrl(std::string_view svUrl);
// Whether a registered type answers a request for svRequested: the same type, or a concrete type of the
// requested abstract type ("service:a.na" finds "service:a.na:x").
bool SLP_bTypeMatches(std::string_view svRequested, std::string_view svRegistered);
// The naming authority of a type ("service:a.na:x" has "na"); empty for none.
std::string SLP_sAuthorityOf(std::string_view svType);
// Whether a comma-separated list holds the item (case and blanks around items ignored).
bool SLP_bListHolds(std::string_view svList, std::string_view svItem);
bool SLP_bSameText(std::string_view a, std::string_view b);
std::string_view SLP_svTrim(std::string_view sv);
