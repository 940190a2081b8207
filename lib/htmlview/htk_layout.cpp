// Layout: the element list of the reader walked once into positioned display elements.
#include <algorithm>
#include <cstring>

#include "htmlview/ht_services.h"
#include "htmlview/htk_path.h"
#include "htmlview/htk_toolkit.h"

namespace {

// The last slot stays spare: later elements overwrite it.
constexpr SINT KEPT = HTK_MAX_DISPLAY_ELEMENTS - 1;

class Layout {
 public:
  explicit Layout(HTML_PAGE_INFO *page)
      : info_(page->displayinfo), d_(page->displayinfo.page_details), ctx_(&page->htcontext)
  {
    W_ = d_.winDim.pw;
    pen_ = d_.left_margin;
    y_ = d_.top_margin;
  }

  HTK_RESULT run()
  {
    if (ctx_->tag_list.last_tag > 0 && ht_gotoFirstElement(ctx_)) {
      do {
        const HTK_RESULT r = element();
        if (r != HTK_SUCCESS) return r;
      } while (ht_gotoNextElement(ctx_));
    }
    finishLine(lastTextHeight_);
    info_.num_display_elements = n_;
    d_.max_width = maxWidth_;
    d_.max_height = y_ + h_ + d_.linespace + d_.bottom_margin;
    return result_;
  }

 private:
  HTK_RESULT element()
  {
    const DISPLAY_FORMAT f = ht_getCurrentElement(ctx_);
    if (!ht_isDisplayableElement(f)) return marker(f);
    if (ht_isImageElement(f)) return image(f);
    if (!ht_isPreFormattedText(f) || wrap_type == STRICT_WRAP) {
      text(f);
    } else {
      preformatted(f);
    }
    return HTK_SUCCESS;
  }

  HTK_RESULT marker(DISPLAY_FORMAT f)
  {
    if (ht_isLineBreak(f)) {
      finishLine(lastTextHeight_);
    } else if (ht_isComment(f)) {
      const char *text = ht_getCurrentElementText(ctx_);
      if (text == nullptr) return HTK_ERR_NULL;
      if (info_.num_comments < HTK_MAX_COMMENTS) {
        info_.comments[info_.num_comments++] = {(UCHAR *)text, (SINT)ht_getCurrentElementTextLen(ctx_), (ULONG)lineStart_};
      } else {
        result_ = HTK_TOO_MANY_COMMENTS;
      }
    } else if (f != HT_KIND_TITLE && ctx_->tag_list.tag_data[ctx_->tag_list.current_tag].tag_value.attrib_data.attributes & 0x20) {
      char *link = ht_getCurrentElementHLink(ctx_);
      if (link == nullptr) return HTK_ERR_NULL;
      if (info_.num_hyper_links < HTK_MAX_HYPER_LINKS) {
        info_.hyper_links[info_.num_hyper_links++] = {(ULONG)n_, (UCHAR *)link, (SINT)ht_getCurrentElementHLinkLen(ctx_), 0};
        linkRecorded_ = true;
      } else {
        result_ = HTK_TOO_MANY_HLINKS;
      }
    }
    return HTK_SUCCESS; // bookmarks and the title take no place
  }

  void place(DISPLAY_FORMAT f, SINT w, SINT h, const char *text, SINT len)
  {
    DISPLAY_ELEMENT &e = info_.display_elements[n_];
    e.dformat = f;
    e.dimension = {w, h};
    e.origin = {pen_, 0};
    e.limits.text = text;
    e.limits.len = len;
    if (n_ < KEPT) ++n_;
    if (ht_isHyperLink(f) && linkRecorded_) ++info_.hyper_links[info_.num_hyper_links - 1].no_diselem;
  }

  void text(DISPLAY_FORMAT f)
  {
    PIXELDIM dim;
    htk_getNormalTextDim(f, ctx_, &dim);
    const SINT w = dim.pw, height = dim.ph;
    const char *text = ht_getCurrentElementText(ctx_);
    SINT len = (SINT)ht_getCurrentElementTextLen(ctx_);
    h_ = std::max(h_, height);
    lastTextHeight_ = height;
    const SINT right = W_ - d_.right_margin;
    if (pen_ > right) finishLine(height);
    if (pen_ + w <= right || len <= 0 || w <= 0) {
      place(f, w, height, text, len);
      pen_ += w;
      return;
    }
    const SINT c = w / len;
    const SINT r = (right - d_.left_margin) / c;
    SINT at = 0;
    while (at < len) {
      const SINT rest = len - at;
      const SINT room = (right - pen_) / c;
      if (rest < room) {
        place(f, rest * c, height, text != nullptr ? text + at : nullptr, rest);
        pen_ += rest * c;
        return;
      }
      SINT piece = 0;
      const bool emptyLine = room == r;
      if (room >= 1 || emptyLine) {
        SINT space = -1;
        for (SINT k = std::min(room - 1, rest - 1); text != nullptr && k >= 1; --k) {
          if (text[at + k] == ' ') {
            space = k;
            break;
          }
        }
        if (space > 0) {
          piece = space;
        } else if (emptyLine) {
          piece = std::max<SINT>(room - 1, 1); // a line narrower than two characters still takes one
        }
      }
      place(f, piece * c, height, text != nullptr ? text + at : nullptr, piece);
      if (n_ >= KEPT) return; // the page is cut here
      finishLine(height);
      at += piece;
      if (text != nullptr && at < len && text[at] == ' ') {
        while (at < len && text[at] == ' ') ++at;
      }
    }
  }

  void preformatted(DISPLAY_FORMAT f)
  {
    PIXELDIM dim;
    htk_getNormalTextDim(f, ctx_, &dim);
    // Preformatted lines have their own height too, or a block of them would be drawn over itself.
    h_ = std::max(h_, dim.ph);
    lastTextHeight_ = dim.ph;
    place(f, dim.pw, dim.ph, ht_getCurrentElementText(ctx_), (SINT)ht_getCurrentElementTextLen(ctx_));
    pen_ += dim.pw;
    maxWidth_ = std::max(maxWidth_, pen_ + d_.right_margin);
  }

  HTK_RESULT image(DISPLAY_FORMAT f)
  {
    if (images_ >= HTK_MAX_IMAGES) {
      if (images_++ == HTK_MAX_IMAGES) ht_log("page layout: more than %d pictures; the rest are left out", HTK_MAX_IMAGES);
      return HTK_SUCCESS;
    }
    int w, h;
    ht_getCurrentImageDim(ctx_, &w, &h);
    IMAGE_ELEMENT *record = &info_.image_elements[images_];
    const HTK_RESULT r = htk_loadImage(ctx_, record);
    if (r != HTK_SUCCESS) return r;
    ++images_;
    if (w < 0 && h < 0) {
      w = record->image_dimension.pw;
      h = record->image_dimension.ph;
    }
    if (!ht_isPreFormattedText(f) && pen_ + w > W_ - d_.right_margin) finishLine(lastTextHeight_);
    DISPLAY_ELEMENT &e = info_.display_elements[n_];
    place(f, w, h, nullptr, 0);
    e.limits.image = record;
    h_ = std::max(h_, (SINT)h);
    pen_ += w;
    maxWidth_ = std::max(maxWidth_, pen_ + d_.right_margin);
    return HTK_SUCCESS;
  }

  void finishLine(SINT nextHeight)
  {
    for (SINT i = lineStart_; i < n_; ++i) info_.display_elements[i].origin.py = y_ + h_;
    y_ += h_;
    const SINT room = W_ - d_.left_margin - d_.right_margin;
    const SINT width = pen_ - d_.left_margin;
    if (n_ > lineStart_ && width < room) {
      const DISPLAY_FORMAT align = ht_getFontAlignment(info_.display_elements[lineStart_].dformat);
      if (align != HT_ALIGN_LEFT) {
        const SINT diff = room - width;
        for (SINT i = lineStart_; i < n_; ++i) {
          DISPLAY_ELEMENT &e = info_.display_elements[i];
          e.origin.px += ht_getFontAlignment(e.dformat) == HT_ALIGN_CENTRE ? diff / 2 : diff;
        }
      }
    }
    pen_ = d_.left_margin;
    lineStart_ = n_;
    h_ = nextHeight;
    y_ += d_.linespace;
  }

  HTML_DISPLAY_INFO &info_;
  PAGE_DETAILS &d_;
  HT_CONTEXT *ctx_;
  SINT W_;
  SINT pen_, y_, h_ = 0, lastTextHeight_ = 0;
  SINT lineStart_ = 0, n_ = 0, images_ = 0;
  SINT maxWidth_ = 0;
  bool linkRecorded_ = false;
  HTK_RESULT result_ = HTK_SUCCESS;

 public:
  void startWidth(SINT w) { maxWidth_ = w; }
};

} // namespace

HTK_RESULT htk_loadPage(const PIXELDIM *dim, const char *file, HTML_PAGE_INFO *page)
{
  if (dim == nullptr || page == nullptr) return HTK_ERR_NULL;
  if (dim->pw < 0 || dim->ph < 0) return HTK_ERR_RANGE;
  PAGE_DETAILS &d = page->displayinfo.page_details;
  d.winDim = *dim;
  d.max_width = dim->pw;
  d.max_height = dim->ph;
  char url[512];
  if (file != nullptr && std::strlen(file) + 9 > sizeof url) return HTK_ERR_RANGE;
  const HTK_RESULT converted = htk_convertToLibWWW(file, url);
  if (converted != HTK_SUCCESS) return converted;
  ht_parseFile(url, &page->htcontext);
  HTML_DISPLAY_INFO &info = page->displayinfo;
  info.num_hyper_links = 0;
  info.num_book_marks = 0;
  info.num_comments = 0;
  info.num_image_elements = 0;
  d.display_origin = {0, 0};
  page->current_info.active_hlink_index = -1;
  page->current_info.active_comment_index = -1;
  Layout layout(page);
  layout.startWidth(d.max_width);
  return layout.run();
}
