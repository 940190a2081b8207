// The shared 256-entry colour table and the autopilot colours.
#pragma once
#include "draw/bitmap.h"

enum {
    COLOR_TABLE_SIZE = 256,
};

// The colour table. Every drawing task reads it while the sonar, chart, info-bar and barometer tasks rewrite their
// sections, so each entry is read and written whole as an atomic (a plain move on the boards we build for): a
// drawer sees the old colour or the new one. Palette pointers into it (+ n) are read with COLOR_colAt.
class COLOR_TABLE {
 public:
  class Entry {
   public:
    explicit Entry(COLOR *p) : m_p(p) {}
    operator COLOR() const { return __atomic_load_n(m_p, __ATOMIC_RELAXED); }
    const Entry &operator=(COLOR c) const {
      __atomic_store_n(m_p, c, __ATOMIC_RELAXED);
      return *this;
    }
    const Entry &operator=(const Entry &other) const { return *this = static_cast<COLOR>(other); }

   private:
    COLOR *m_p;
  };
  explicit constexpr COLOR_TABLE(COLOR *p) : m_p(p) {}
  Entry operator[](U32 u32Index) const { return Entry(m_p + u32Index); }
  const COLOR *operator+(U32 u32Index) const { return m_p + u32Index; }

 private:
  COLOR *m_p;
};
extern const COLOR_TABLE gCOLOR_pcolColorTable;

// One entry of a palette that may point into the colour table.
inline COLOR COLOR_colAt(const COLOR *pPalette, U32 u32Index) {
  return __atomic_load_n(pPalette + u32Index, __ATOMIC_RELAXED);
}

typedef struct {
    U32 u32Index;
    COLOR colorStandard;
    COLOR colorPOS;
} POS_COLOR_VARIATION;

typedef enum {
    VNCOLOR_BLACK,
    VNCOLOR_RED,
    VNCOLOR_GREEN,
    VNCOLOR_BROWN,
    VNCOLOR_BLUE,
    VNCOLOR_MAGENTA,
    VNCOLOR_CYAN,
    VNCOLOR_LIGHT_GRAY,
    VNCOLOR_DARK_GRAY,
    VNCOLOR_LIGHT_RED,
    VNCOLOR_LIGHT_GREEN,
    VNCOLOR_YELLOW,
    VNCOLOR_LIGHT_BLUE,
    VNCOLOR_LIGHT_MAGENTA,
    VNCOLOR_LIGHT_CYAN,
    VNCOLOR_WHITE,
    VNCOLOR_ORANGE,
    VNCOLOR_FUSCHIA,
    VNCOLOR_PINK,
    VNCOLOR_LIGHT_YELLOW,
    VNCOLOR_CUSTOM_APHEADING_LINE,
    VNCOLOR_FTC_OPTION1,
    VNCOLOR_FTC_OPTION2,
    VNCOLOR_MAX
} VNCOLOR;

void COLOR_vSetColorTableSection(U32 u32StartIndex, U32 u32Count, const COLOR *pcolorSource);
void COLOR_vFetchColorTableSection(U32 u32StartIndex, U32 u32Count, COLOR *pcolorDest);
void COLOR_vCopyColorTableSection(U32 u32SourceIndex, U32 u32DestinationIndex, U32 u32Count);
void COLOR_vSetPOSPalette(void);
void COLOR_vSetStandardPalette(void);
COLOR COLOR_vGetVantrelColorDef(U32 u32ColorIndex);
