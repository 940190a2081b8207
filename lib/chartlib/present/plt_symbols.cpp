// Start-up installation of the chart symbols: the ten icon tables and five pattern tables, converted at build
// time from assets/chart.
// Both headers: the tables converted from the sheets must match the counts and sizes declared for their users.
#include "chart_symbols.h"
#include "chartlib/present/plt_present.h"
#include "chartlib/present/plt_symbols.h"

namespace {

struct IconTable {
  const UCHAR *data;
  BMAPTYPE id;
  SINT width, height, bytes;
};

struct PatternTable {
  const UCHAR *data;
  PTTRNTYPE type;
  SINT width, height, bytes;
};

// In the order they are installed.
const IconTable kIconTables[] = {
    {Icon_Table_Lights, 57, 18, 18, 216},      {Icon_Table_Small_Lights, 64, 21, 33, 396},
    {Icon_Table_Navaids, 53, 32, 28, 448},    {Icon_Table_Point, 55, 29, 33, 528},
    {Icon_Table_SmallWRO, 56, 14, 12, 96},     {Icon_Table_SMNavaids, 60, 24, 15, 180},
    {Icon_Table_TrackRoute, 59, 30, 29, 464},  {Icon_Table_WRO, 58, 28, 21, 336},
    {Icon_Table_Panoromic, 65, 23, 23, 276},   {Icon_Table_PSGII, 66, 20, 20, 240},
};

const PatternTable kPatternTables[] = {
    {PL_Pattern_Table8x8, 0, 8, 8, 8},
    {PL_Pattern_Table16x16, 1, 16, 16, 32},
    {PL_Pattern_Table64x64, 3, 64, 64, 512},
    {PL_Pattern_Table104x104, 4, 104, 104, 1352},
    {PL_Pattern_Table105x105, 5, 105, 105, 1470},
};

}  // namespace

ERRORCODE plt_InstallPatternsAndBitmaps(void)
{
  GR_CONTEXT scratch{};
  ERRORCODE res = CL_SUCCESS;
  for (const IconTable &t : kIconTables) {
    res = gr_InitBitmap(&scratch, t.data, t.id, t.width, t.height, t.bytes);
    if (CL_IsError(res)) return res;
  }
  for (const PatternTable &t : kPatternTables) {
    res = gr_InitPattern(t.data, t.type, t.width, t.height, t.bytes);
    if (CL_IsError(res)) return res;
  }
  return CL_SUCCESS;
}
