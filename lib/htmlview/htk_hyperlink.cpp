// Hyperlink focus, the link under a point, comments by their text and the page text search.
#include <algorithm>
#include <cstring>

#include "chartlib/util/ut_string.h"
#include "htmlview/htk_toolkit.h"

namespace {

const DISPLAY_ELEMENT *elementAt(const HTML_PAGE_INFO &page, ULONG index)
{
  const HTML_DISPLAY_INFO &info = page.displayinfo;
  return index < (ULONG)std::max<SINT>(info.num_display_elements, 0) ? &info.display_elements[index] : nullptr;
}

void copyTarget(const HYPER_LINK &link, UCHAR *out)
{
  const SINT n = std::clamp<SINT>(link.len, 0, HTK_LINK_TARGET - 1);
  if (link.link == nullptr) {
    out[0] = '\0';
    return;
  }
  ut_strncpy((char *)out, (const char *)link.link, n);
}

bool commentMatches(const HTK_COMMENT &c, const char *text)
{
  if (c.comment == nullptr) return false;
  const char *s = (const char *)c.comment;
  SINT first = 0, last = c.len;
  while (first < last && s[first] == ' ') ++first;
  while (last > first && s[last - 1] == ' ') --last;
  const SINT want = (SINT)std::strlen(text);
  return last - first >= want && ut_strnicmp(s + first, text, want) == 0;
}

HTK_RESULT foundComment(HTML_PAGE_INFO *page, SINT index, PIXELPOS *out)
{
  page->current_info.active_comment_index = index;
  const DISPLAY_ELEMENT *e = elementAt(*page, page->displayinfo.comments[index].display_element_index);
  if (e != nullptr) *out = {e->origin.px, e->origin.py - e->dimension.ph};
  return HTK_SUCCESS;
}

// A character of the page text: element and character in it.
struct TextPos {
  SINT el, ch;
};

bool isText(const HTML_DISPLAY_INFO &info, SINT el)
{
  const DISPLAY_ELEMENT &e = info.display_elements[el];
  return !ht_isImageElement(e.dformat) && e.limits.text != nullptr;
}

// The hit from..to (both included, from first) as highlight details; false when it needs more than the table.
bool fillDetails(HTML_PAGE_INFO *page, TextPos from, TextPos to)
{
  const HTML_DISPLAY_INFO &info = page->displayinfo;
  CURRENT_WORKING_INFO &cw = page->current_info;
  SINT n = 0;
  for (SINT el = from.el; el <= to.el; ++el) {
    if (!isText(info, el)) continue;
    const SINT first = el == from.el ? from.ch : 0;
    const SINT last = el == to.el ? to.ch : info.display_elements[el].limits.len - 1;
    if (last < first) continue;
    if (n == HTK_MAX_HIGHLIGHTS) {
      htk_initHighlightSearchDetails(page);
      return false;
    }
    cw.hdetail[n++] = {el, first, last - first + 1};
  }
  cw.num_fill = n;
  return true;
}

HTK_RESULT hit(HTML_PAGE_INFO *page, TextPos from, TextPos to, PIXELPOS *out)
{
  if (!fillDetails(page, from, to)) return HTK_SEARCH_NOT_FOUND;
  CURRENT_POS &p = page->current_info.cur_pos;
  p.down_index = from.el;
  p.down_pos = from.ch + 1;
  p.up_index = from.el;
  p.up_pos = from.ch;
  const DISPLAY_ELEMENT &e = page->displayinfo.display_elements[from.el];
  *out = {e.origin.px, e.origin.py - htk_fontOf(e.dformat).char_height};
  return HTK_SUCCESS;
}

// A mismatch drops the match and the next page character is compared with the first one of the text.
HTK_RESULT searchForward(HTML_PAGE_INFO *page, const char *text, SINT want, PIXELPOS *out)
{
  const HTML_DISPLAY_INFO &info = page->displayinfo;
  const CURRENT_POS &p = page->current_info.cur_pos;
  SINT matched = 0;
  TextPos start = {0, 0};
  for (SINT el = std::max<SINT>(p.down_index, 0); el < info.num_display_elements; ++el) {
    if (!isText(info, el)) continue;
    const DISPLAY_ELEMENT &e = info.display_elements[el];
    for (SINT ch = el == p.down_index ? std::max<SINT>(p.down_pos, 0) : 0; ch < e.limits.len; ++ch) {
      if (e.limits.text[ch] != text[matched]) {
        matched = 0;
        continue;
      }
      if (matched == 0) start = {el, ch};
      if (++matched == want) return hit(page, start, {el, ch}, out);
    }
  }
  return HTK_SEARCH_NOT_FOUND;
}

HTK_RESULT searchBackward(HTML_PAGE_INFO *page, const char *text, SINT want, PIXELPOS *out)
{
  const HTML_DISPLAY_INFO &info = page->displayinfo;
  const CURRENT_POS &p = page->current_info.cur_pos;
  SINT matched = 0;
  TextPos end = {0, 0};
  for (SINT el = std::min<SINT>(p.up_index, info.num_display_elements - 1); el >= 0; --el) {
    if (!isText(info, el)) continue;
    const DISPLAY_ELEMENT &e = info.display_elements[el];
    for (SINT ch = (el == p.up_index ? std::min<SINT>(p.up_pos, e.limits.len) : e.limits.len) - 1; ch >= 0; --ch) {
      if (e.limits.text[ch] != text[want - 1 - matched]) {
        matched = 0;
        continue;
      }
      if (matched == 0) end = {el, ch};
      if (++matched == want) return hit(page, {el, ch}, end, out);
    }
  }
  return HTK_SEARCH_NOT_FOUND;
}

} // namespace

HTK_RESULT htk_activateHyperLink(HTML_PAGE_INFO *page, int direction, HYPER_LINK_INFO *out)
{
  if (page == nullptr || out == nullptr) return HTK_ERR_NULL;
  if (direction < HTML_START || direction > HTML_END) return HTK_ERR_RANGE;
  const SINT count = std::clamp<SINT>(page->displayinfo.num_hyper_links, 0, HTK_MAX_HYPER_LINKS);
  SINT &active = page->current_info.active_hlink_index;
  if (count == 0) {
    active = -1;
    return HTK_SUCCESS;
  }
  SINT next = active;
  switch (direction) {
  case HTML_START: next = 0; break;
  case HTML_END: next = count - 1; break;
  case HTML_DOWN:
    if (active >= count - 1) return HTK_NO_HLINK_DOWN;
    next = active < 0 ? 0 : active + 1;
    break;
  default:
    if (active <= 0 || active >= count) return HTK_NO_HLINK_UP;
    next = active - 1;
    break;
  }
  active = next;
  const HYPER_LINK &link = page->displayinfo.hyper_links[next];
  copyTarget(link, out->hyper_link);
  const DISPLAY_ELEMENT *e = elementAt(*page, link.display_element_index);
  out->pos = e != nullptr ? PIXELPOS{e->origin.px - 3, e->origin.py - e->dimension.ph} : PIXELPOS{0, 0};
  return HTK_SUCCESS;
}

HTK_RESULT htk_deactivateHyperLink(HTML_PAGE_INFO *page)
{
  if (page == nullptr) return HTK_ERR_NULL;
  page->current_info.active_hlink_index = -1;
  return HTK_SUCCESS;
}

HTK_RESULT htk_getHyperLinkAtPos(HTML_PAGE_INFO *page, const PIXELPOS *point, UCHAR *target)
{
  if (page == nullptr || point == nullptr || target == nullptr) return HTK_ERR_NULL;
  if (point->px < 0 || point->py < 0) return HTK_ERR_RANGE;
  const PAGE_DETAILS &d = page->displayinfo.page_details;
  const SINT x = point->px + d.display_origin.px, y = d.display_origin.py + d.winDim.ph - point->py;
  const SINT count = std::clamp<SINT>(page->displayinfo.num_hyper_links, 0, HTK_MAX_HYPER_LINKS);
  for (SINT i = 0; i < count; ++i) {
    const HYPER_LINK &link = page->displayinfo.hyper_links[i];
    for (SINT k = 0; k < link.no_diselem; ++k) {
      const DISPLAY_ELEMENT *e = elementAt(*page, link.display_element_index + (ULONG)k);
      if (e == nullptr) break;
      if (x >= e->origin.px && x <= e->origin.px + e->dimension.pw && y >= e->origin.py - e->dimension.ph &&
          y <= e->origin.py) {
        copyTarget(link, target);
        return HTK_SUCCESS;
      }
    }
  }
  return HTK_NO_HLINK_AT_POS;
}

HTK_RESULT htk_getCommentPos(HTML_PAGE_INFO *page, int direction, const char *text, PIXELPOS *out)
{
  if (page == nullptr || text == nullptr || out == nullptr) return HTK_ERR_NULL;
  if (direction < HTML_START || direction > HTML_DOWN) return HTK_ERR_RANGE;
  *out = {0, 0};
  const SINT count = std::clamp<SINT>(page->displayinfo.num_comments, 0, HTK_MAX_COMMENTS);
  const HTK_COMMENT *comments = page->displayinfo.comments;
  SINT &found = page->current_info.active_comment_index;
  if (direction == HTML_START) {
    found = 0;
    for (SINT i = 0; i < count; ++i) {
      if (commentMatches(comments[i], text)) return foundComment(page, i, out);
    }
    return HTK_COMMENT_NOT_FOUND;
  }
  if (count == 0) return HTK_COMMENT_NOT_FOUND;
  if (direction == HTML_DOWN) {
    if (found >= count - 1) return HTK_NO_NEXT_COMMENT;
    for (SINT i = std::max<SINT>(found + 1, 0); i < count; ++i) {
      if (commentMatches(comments[i], text)) return foundComment(page, i, out);
    }
    return HTK_COMMENT_NOT_FOUND;
  }
  if (found <= 0) return HTK_NO_PREV_COMMENT;
  for (SINT i = std::min(found, count) - 1; i >= 0; --i) {
    if (commentMatches(comments[i], text)) return foundComment(page, i, out);
  }
  return HTK_COMMENT_NOT_FOUND;
}

HTK_RESULT htk_searchString(HTML_PAGE_INFO *page, int direction, const char *text, PIXELPOS *out)
{
  if (page == nullptr || text == nullptr || out == nullptr) return HTK_ERR_NULL;
  if (direction < HTML_START || direction > HTML_DOWN) return HTK_ERR_RANGE;
  if (direction == HTML_START) htk_initCurrentSearchPosDetail(page);
  htk_initHighlightSearchDetails(page);
  const SINT want = (SINT)std::strlen(text);
  if (want == 0) return HTK_SEARCH_NOT_FOUND;
  return direction == HTML_UP ? searchBackward(page, text, want, out) : searchForward(page, text, want, out);
}
