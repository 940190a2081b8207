#include "slp/slp_attrs.h"

#include <cctype>
#include <cstdlib>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Filter values may hold "*" for any run of characters.
bool globMatch(std::string_view svPattern, std::string_view sv) {
  size_t p = 0, s = 0, star = std::string_view::npos, mark = 0;
  while (s < sv.size()) {
    if (p < svPattern.size() && svPattern[p] == '*') {
      star = p++;
      mark = s;
    } else if (p < svPattern.size() && lower(svPattern[p]) == lower(sv[s])) {
      ++p;
      ++s;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      s = ++mark;
    } else {
      return false;
    }
  }
  while (p < svPattern.size() && svPattern[p] == '*') ++p;
  return p == svPattern.size();
}

bool isNumber(std::string_view sv, long *pl) {
  if (sv.empty() || sv.size() > 18) return false;
  size_t i = sv[0] == '-' ? 1 : 0;
  if (i == sv.size()) return false;
  for (size_t k = i; k < sv.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(sv[k]))) return false;
  }
  *pl = std::strtol(std::string(sv).c_str(), nullptr, 10);
  return true;
}

// Compares one attribute value with the filter's; op is '=', '<', '>' or '~'.
bool compare(char op, std::string_view svHave, std::string_view svWant) {
  svHave = SLP_svTrim(svHave);
  svWant = SLP_svTrim(svWant);
  if (op == '=' || op == '~') return globMatch(svWant, svHave);
  long lHave = 0, lWant = 0;
  int nOrder;
  if (isNumber(svHave, &lHave) && isNumber(svWant, &lWant)) {
    nOrder = lHave < lWant ? -1 : lHave > lWant ? 1 : 0;
  } else {
    nOrder = 0;
    for (size_t i = 0; i < svHave.size() && i < svWant.size() && nOrder == 0; ++i) {
      nOrder = lower(svHave[i]) - lower(svWant[i]);
    }
    if (nOrder == 0) nOrder = svHave.size() < svWant.size() ? -1 : svHave.size() > svWant.size() ? 1 : 0;
  }
  return op == '<' ? nOrder <= 0 : nOrder >= 0;
}

// Recursive descent over "(&(a=b)(c=d))"; nesting is bounded so that a hostile filter cannot exhaust the stack.
class FilterParser {
 public:
  FilterParser(std::string_view svFilter, const std::vector<SlpAttrTerm> &terms) : m_sv(svFilter), m_terms(terms) {}
  int run() {
    bool bMatch = false;
    if (!filter(0, &bMatch)) return -1;
    blanks();
    return m_i == m_sv.size() ? (bMatch ? 1 : 0) : -1;
  }

 private:
  static constexpr int kMaxDepth = 16;
  void blanks() {
    while (m_i < m_sv.size() && isBlank(m_sv[m_i])) ++m_i;
  }
  bool eat(char c) {
    blanks();
    if (m_i < m_sv.size() && m_sv[m_i] == c) {
      ++m_i;
      return true;
    }
    return false;
  }
  bool filter(int nDepth, bool *pbMatch) {
    if (nDepth > kMaxDepth || !eat('(')) return false;
    blanks();
    if (m_i >= m_sv.size()) return false;
    const char c = m_sv[m_i];
    if (c == '&' || c == '|') {
      ++m_i;
      bool bAll = true, bAny = false;
      int nCount = 0;
      blanks();
      while (m_i < m_sv.size() && m_sv[m_i] == '(') {
        bool b = false;
        if (!filter(nDepth + 1, &b)) return false;
        bAll = bAll && b;
        bAny = bAny || b;
        ++nCount;
        blanks();
      }
      if (nCount == 0) return false;
      *pbMatch = c == '&' ? bAll : bAny;
    } else if (c == '!') {
      ++m_i;
      bool b = false;
      if (!filter(nDepth + 1, &b)) return false;
      *pbMatch = !b;
    } else if (!item(pbMatch)) {
      return false;
    }
    return eat(')');
  }
  bool item(bool *pbMatch) {
    const size_t szStart = m_i;
    while (m_i < m_sv.size() && std::string_view("=<>~()").find(m_sv[m_i]) == std::string_view::npos) ++m_i;
    const std::string_view svTag = SLP_svTrim(m_sv.substr(szStart, m_i - szStart));
    if (svTag.empty() || m_i >= m_sv.size()) return false;
    char op = m_sv[m_i];
    if (op == '(' || op == ')') return false;
    if (op != '=') {
      if (m_i + 1 >= m_sv.size() || m_sv[m_i + 1] != '=') return false;
      ++m_i;
    }
    ++m_i;
    const size_t szValue = m_i;
    while (m_i < m_sv.size() && m_sv[m_i] != ')' && m_sv[m_i] != '(') ++m_i;
    if (m_i >= m_sv.size() || m_sv[m_i] != ')') return false;
    const std::string_view svWant = m_sv.substr(szValue, m_i - szValue);
    *pbMatch = false;
    for (const SlpAttrTerm &term : m_terms) {
      if (!SLP_bSameText(term.svTag, svTag)) continue;
      if (op == '=' && SLP_svTrim(svWant) == "*") {
        *pbMatch = true;  // presence
        break;
      }
      if (term.bKeyword) continue;
      // Multi-valued: any of the comma-separated values.
      std::string_view svValues = term.svValue;
      for (;;) {
        const size_t szComma = svValues.find(',');
        if (compare(op, svValues.substr(0, szComma), svWant)) *pbMatch = true;
        if (szComma == std::string_view::npos) break;
        svValues.remove_prefix(szComma + 1);
      }
    }
    return true;
  }
  std::string_view m_sv;
  size_t m_i = 0;
  const std::vector<SlpAttrTerm> &m_terms;
};

}  // namespace

std::string_view SLP_svTrim(std::string_view sv) {
  while (!sv.empty() && isBlank(sv.front())) sv.remove_prefix(1);
  while (!sv.empty() && isBlank(sv.back())) sv.remove_suffix(1);
  return sv;
}

bool SLP_bSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool SLP_bSplitAttrs(std::string_view svList, std::vector<SlpAttrTerm> *pTerms) {
  pTerms->clear();
  size_t i = 0;
  while (i < svList.size()) {
    while (i < svList.size() && isBlank(svList[i])) ++i;
    if (i >= svList.size()) break;
    SlpAttrTerm term;
    const size_t szStart = i;
    if (svList[i] == '(') {
      const size_t szClose = svList.find(')', i);
      if (szClose == std::string_view::npos) return false;
      const std::string_view svInside = svList.substr(i + 1, szClose - i - 1);
      const size_t szEquals = svInside.find('=');
      term.svTag = SLP_svTrim(svInside.substr(0, szEquals));
      if (szEquals != std::string_view::npos) {
        term.svValue = svInside.substr(szEquals + 1);
      } else {
        term.bKeyword = true;
      }
      i = szClose + 1;
      while (i < svList.size() && isBlank(svList[i])) ++i;
      if (i < svList.size() && svList[i] != ',') return false;
    } else if (svList[i] == ',') {
      ++i;  // an empty term
      continue;
    } else {
      const size_t szComma = svList.find(',', i);
      i = szComma == std::string_view::npos ? svList.size() : szComma;
      term.svTag = SLP_svTrim(svList.substr(szStart, i - szStart));
      term.bKeyword = true;
      if (term.svTag.find_first_of("()=") != std::string_view::npos) return false;
    }
    if (term.svTag.empty()) return false;
    term.svWhole = svList.substr(szStart, i - szStart);
    while (!term.svWhole.empty() && isBlank(term.svWhole.back())) term.svWhole.remove_suffix(1);
    pTerms->push_back(term);
    if (i < svList.size()) ++i;  // the comma
  }
  return true;
}

bool SLP_bFindAttr(std::string_view svList, std::string_view svTag, std::string *psValue) {
  std::vector<SlpAttrTerm> terms;
  if (!SLP_bSplitAttrs(svList, &terms)) return false;
  svTag = SLP_svTrim(svTag);
  for (const SlpAttrTerm &term : terms) {
    if (SLP_bSameText(term.svTag, svTag)) {
      psValue->assign(term.svValue);
      return true;
    }
  }
  return false;
}

std::string SLP_sSelectAttrs(std::string_view svList, std::string_view svTags) {
  if (SLP_svTrim(svTags).empty()) return std::string(svList);
  std::vector<SlpAttrTerm> terms;
  std::string s;
  if (!SLP_bSplitAttrs(svList, &terms)) return s;
  for (const SlpAttrTerm &term : terms) {
    if (!SLP_bListHolds(svTags, term.svTag)) continue;
    if (!s.empty()) s += ',';
    s += term.svWhole;
  }
  return s;
}

int SLP_nMatchFilter(std::string_view svFilter, std::string_view svList) {
  if (SLP_svTrim(svFilter).empty()) return 1;
  std::vector<SlpAttrTerm> terms;
  if (!SLP_bSplitAttrs(svList, &terms)) terms.clear();
  return FilterParser(svFilter, terms).run();
}

std::string SLP_sTypeOfUrl(std::string_view svUrl) {
  const size_t sz = svUrl.find("://");
  return sz == std::string_view::npos ? std::string() : std::string(svUrl.substr(0, sz));
}

bool SLP_bTypeMatches(std::string_view svRequested, std::string_view svRegistered) {
  svRequested = SLP_svTrim(svRequested);
  if (svRequested.empty()) return false;
  if (SLP_bSameText(svRequested, svRegistered)) return true;
  return svRegistered.size() > svRequested.size() && svRegistered[svRequested.size()] == ':' &&
         SLP_bSameText(svRegistered.substr(0, svRequested.size()), svRequested);
}

std::string SLP_sAuthorityOf(std::string_view svType) {
  if (svType.substr(0, 8) == "service:") svType.remove_prefix(8);
  svType = svType.substr(0, svType.find(':'));
  const size_t szDot = svType.find('.');
  return szDot == std::string_view::npos ? std::string() : std::string(svType.substr(szDot + 1));
}

bool SLP_bListHolds(std::string_view svList, std::string_view svItem) {
  svItem = SLP_svTrim(svItem);
  for (;;) {
    const size_t szComma = svList.find(',');
    if (SLP_bSameText(SLP_svTrim(svList.substr(0, szComma)), svItem)) return true;
    if (szComma == std::string_view::npos) return false;
    svList.remove_prefix(szComma + 1);
  }
}
