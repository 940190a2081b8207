// The two windows the NMEA 2000 views are drawn with: digital readouts (title, value and unit of each slot, in
// the TrueType face, from a layout table) and round analogue gauges (ticks, scale numbers, needles, fill arcs,
// from a gauge table). The windows keep only working sizes in the tables they are handed. View task only.
#pragma once
#include "draw/image32.h"
#include "n2k/view_framework.h"

typedef enum { RIGHT_JUSTFIED = 0, CENTER_JUSTFIED = 1, LEFT_JUSTFIED = 2 } FONT_JUSTFIED;

// The orders of 'SIDF' and the formats of 'SITF'.
enum { F_MMDDYY = 0, F_DDMMYY = 1, F_YYMMDD = 2 };
enum { F_12HOUR = 0, F_24HOUR = 1 };

typedef struct _tag_GaugeText {
  U32 u32tfont, u32tx, u32ty;
  FONT_JUSTFIED tJustified;
  COLOR tColor;
  U32 u32ufont, u32ux, u32uy;
  FONT_JUSTFIED uJustified;
  COLOR uColor;
  U32 u32dfont, u32dx, u32dy;
  FONT_JUSTFIED dJustified;
  COLOR dColor;
  float fAdditionalUnitLenPercent;
  U32 u32tfontreal, u32ufontreal;  // working heights, 0 until worked out
  U32 u32dfontreal;
  U32 u32dvalstrcnt;  // value length the working value height is for
} tGAUGE_TEXT;

typedef struct _tag_Text {
  U32 u32tfont, u32tx, u32ty;
  FONT_JUSTFIED tJustified;
  COLOR tColor;
} t_TEXT;

typedef struct {
  float fStartAngle;  // degrees of grid step 0
  float fTotalAngle;  // degrees of u32TotalGrid steps
  U32 u32TotalGrid;
  U32 u32MinorGrid;  // every u32MinorGrid-th step is major
  U32 u32LastGridNum;
  U32 u32FirstGridNum;
  S32 s32RotationDirection;
} GAUGEPROPERTYMARK;
typedef struct {
  U32 u32FontSize;
  BOOLEAN bRotation;
} GAUGEPROPERTYTEXT;
typedef struct {
  POINT CirclePoint;  // layout coordinates, y from the top
  U32 u32TextRadius;
  U32 u32TickRadius;
  U32 u32PointerRadius;
} GAUGEPROPERTYRADIUS;
typedef struct {
  const IMAGE32 *Image32Pointer;
  const IMAGE32 *Image32Major;
  const IMAGE32 *Image32Minor;
  const IMAGE *Image24Pointer;
} GAUGEPROPERTYPOINTER;
typedef struct {
  S32 s32MaxScaleValue, s32MaxTrueValue, s32MinScaleValue, s32MinTrueValue;
} GAUGEPROPERTYRANGE;
typedef struct {
  S32 s32MajorTickRadius, s32MinorTickRadius;
  float fFillStartAngle;  // 0 or less: the scale start
} GAUGEADDITIONINFO;
typedef struct _tag_GaugeProperty {
  GAUGEPROPERTYMARK mark;
  GAUGEPROPERTYTEXT text;
  GAUGEPROPERTYRADIUS radius;
  GAUGEPROPERTYPOINTER pointer;
  GAUGEPROPERTYRANGE range;
  GAUGEADDITIONINFO moreinfo;
} GAUGEPROPERTY;

constexpr U32 N2K_SCREEN_WIDTH = 800;
constexpr U32 N2K_SCREEN_HEIGHT = 480;
constexpr U32 N2K_TEXT_STYLE = 2;
constexpr U32 N2K_TEXT_COLOR_ENTRY = 32;

class CDigitalWnd : public CWnd {
 public:
  CDigitalWnd() = default;
  ~CDigitalWnd() override;

  void Initiaze(tGAUGE_TEXT *pTable, U32 u32Count, t_TEXT *pLabels, U32 u32LabelCount);
  BOOLEAN CreateFlag() const { return m_bCreated; }
  void RecalcTUVFontSizeEnable();

  void CalcFontSize(U32 u32Index, const char *pcTitle, const char *pcUnit, U32 *pu32TitleSize, U32 *pu32UnitSize);
  void CalcFontSize(U32 u32Index, const char *pcValue);

  void DrawTitle(BITMAP *pBmp, const char *pcText, U32 u32Index, U32 u32Height);
  void DrawUnit(BITMAP *pBmp, const char *pcText, U32 u32Index, U32 u32Height);
  void DrawTitle(BITMAP *pBmp, const char *pcText, U32 u32Index);
  // The height DrawTitle at the configured size uses: a centred title longer than 5 is narrowed to 77 pixels.
  U32 u32TitleHeight(U32 u32Index, const char *pcText) const;
  void DrawUnit(BITMAP *pBmp, const char *pcText, U32 u32Index);
  void DrawText(BITMAP *pBmp, const char *pcText, U32 u32Index);
  void DrawValue(BITMAP *pBmp, const char *pcText, U32 u32Index);
  void DrawValue(BITMAP *pBmp, const char *pcText, U32 u32Height, U32 u32Index);
  void DrawValue(BITMAP *pBmp, U32 u32Value, U32 u32Index);
  void DrawValue(BITMAP *pBmp, float fValue, U32 u32Index);
  void DrawValue(BITMAP *pBmp, const DB_DATA_TYPE *pData, DATA_TYPE eType, U32 u32Index, DATA_ID id);
  void DrawPositionValue(BITMAP *pBmp, const char *pcLat, const char *pcLon, U32 u32Height, U32 u32Index);
  void DrawUnitSpacer(BITMAP *pBmp, const IMAGE32 *pSpacer32, const IMAGE *pSpacer16, const char *pcUnit,
                      U32 u32Index, U32 u32UnitHeight, S32 s32ExtraY);

  // The value text DrawValue would show for a data value ("" when it shows none); for the readouts and tests.
  static void vFormatValue(const DB_DATA_TYPE *pData, DATA_TYPE eType, DATA_ID id, char *pcOut, U32 u32Size);

  static BITMAP *pScreenBitmap;  // the data view's static part, 800 x 480
  static U8 u8AMPMState;         // the half of the day last shown: 1 morning, 2 afternoon, 0 none yet

  BOOLEAN m_bCreated = FALSE;
  U32 m_u32TotalCount = 0;
  U32 m_u32TotalTextCount = 0;
  tGAUGE_TEXT *m_pGaugeTextArray = nullptr;
  t_TEXT *m_pTextArray = nullptr;

 private:
  tGAUGE_TEXT *pSlot(U32 u32Index) const;
};

class CDigitalGauge : public CWnd {
 public:
  CDigitalGauge() = default;
  ~CDigitalGauge() override { m_pGaugeProgertyArray = nullptr; }

  void Initialize(GAUGEPROPERTY *pTable, U32 u32Count);
  BOOLEAN CreateFlag() const { return m_bCreated; }
  void SetSourceFromCSV(DATA_ID id, U32 u32Index);

  void DrawMark(BITMAP *pBmp, U32 u32Index);
  void DrawText(BITMAP *pBmp, U32 u32Index);
  void DrawFixedPointer(BITMAP *pBmp, U32 u32Index, float fValue);
  void DrawFloatPointer(BITMAP *pBmp, U32 u32Index, float fValue);
  void DrawOnlyFloatPointer(BITMAP *pBmp, const IMAGE32 *pNeedle, U32 u32Index, float fValue);
  void DrawOnlyFloatPointer(BITMAP *pBmp, const IMAGE32 *pNeedle, S32 s32Radius, U32 u32Index, float fValue);
  // s32NudgeX, s32NudgeY move the fill image (the engine views' tachometer fills).
  void DrawDynamicFill(BITMAP *pBmp, const IMAGE32 *pFill, U32 u32Index, float fValue, S32 s32NudgeX = 0,
                       S32 s32NudgeY = 0);

  // The dial angle (degrees) of the value, clamped to the record's true range.
  static float fValueAngle(const GAUGEPROPERTY &g, float fValue);
  // Where a compass card's scale starts for the value: the card turns under a fixed mark.
  static float fTurnedScaleStart(const GAUGEPROPERTY &g, float fValue);

  BOOLEAN m_bCreated = FALSE;
  U32 m_u32TotalCount = 0;
  GAUGEPROPERTY *m_pGaugeProgertyArray = nullptr;

 private:
  GAUGEPROPERTY *pRecord(U32 u32Index) const;
};
