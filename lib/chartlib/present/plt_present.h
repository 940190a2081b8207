// Chart presentation: the window information and settings of one drawing pass, the layer dispatch, the user
// chart detail decision, and the operations the point, line and area layers share.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "chartlib/reader/ch2_attribute.h"
#include "chartlib/reader/ch2_layer.h"
#include "chartlib/reader/ch2_text.h"
#include "chartlib/reader/ch2_vector.h"

constexpr ERRORCODE PL_ERR_CANCELLED = 0x8100u;    // the checkpoint asked to stop
constexpr ERRORCODE PL_ERR_DEPTH_UNITS = 0x8104u;  // no conversion between the two units
constexpr SINT PL_GROUPS = 33;
constexpr UCHAR PL_GROUP_LIST_END = 0xFF;
constexpr UCHAR PL_LAYER_LIST_END = 0;
constexpr UCHAR PL_NO_PATTERN = 99;  // a pattern index of solid colour

typedef enum { PL_DEPTHUNIT_BEGIN = 0, PL_METERS = 1, PL_FEET = 2, PL_FATHOMS = 3, PL_DEPTHUNIT_END } PL_DEPTHUNIT;
typedef enum { PL_TOGGLE_BEGIN = 0, PL_TOGGLE_OFF = 1, PL_TOGGLE_ON = 2, PL_TOGGLE_AUTO = 3, PL_TOGGLE_END } PL_TOGGLE;
typedef enum { PL_PRESENTATION_BEGIN = 0, PL_TOGGLE_US = 1, PL_TOGGLE_INT = 2, PL_PRESENTATION_END } PL_PRESENTATION;
typedef enum {
  PL_DISPMODE_BEGIN = 0,
  PL_DISPMODE_DAY = 1,
  PL_DISPMODE_NIGHT = 2,
  PL_DISPMODE_BRIGHT = 3,
  PL_DISPMODE_END
} PL_DISPLAYMODE;
typedef enum { PL_CHARTDETAIL_BEGIN = 0, PL_STANDARD = 1, PL_DETAILED = 2, PL_USER = 3, PL_CHARTDETAIL_END } PL_CHARTDETAIL;

struct pltk_windowinfo_tag;
typedef BOOL (*PL_CHECKPOINT_CALLBACK)(void);
typedef void (*PL_LAYERCODE_CALLBACK)(struct pltk_windowinfo_tag *wi, UCHAR layerCode);

// One drawing pass of one chart image; owned by the caller.
typedef struct pltk_windowinfo_tag {
  BOOL pltGroupOn[PL_GROUPS];  // user chart detail groups
  GR_CONTEXT *ptrGC;
  GP_ROTCONTEXT *ptrRotContext;  // course-up rotation
  POINT *ptrCenterRel;           // rotation centre in chart-area pixels
  POINT *ptrCenterPixel;         // where it lands in the image
  PL_CHECKPOINT_CALLBACK pCheckpointFunction;
  PL_LAYERCODE_CALLBACK LayerCodeCallback;
} PLTK_WINDOWINFO;

// Presentation settings of one pass.
typedef struct plt_ConstantDatabaseTag {
  PL_DEPTHUNIT DepthUnit;
  UCHAR ucDepthContour;  // 255: every contour
  UCHAR ucSafetyContour;
  GP_ROTCONTEXT *pRotateInfo;
  GL_POLYFILL_PTR pPolyFillDescr;
  PL_TOGGLE LightSectorsOn;
  PL_PRESENTATION PresentationType;
  PL_TOGGLE PortogueseSeabedAreaOn;
  PL_DISPLAYMODE DispMode;
  PL_CHARTDETAIL ChartDetail;
} PLT_CONSTDBASE;

// Carried across the layer calls of one pass; zeroed when it starts.
typedef struct drawflags_tag {
  UCHAR ucLayerType;  // of the last layer read
  BOOL bRequiredRedraw;
  BOOL bDrgAreaFound;
} PL_DRAW_FLAGS;

typedef UINT32 WL_COLOR;

// One outline of a line or area presentation.
typedef struct line_data_tag {
  WL_COLOR LineColor;
  UCHAR LineType;  // pattern index of pattern type 0; 0 solid
  UCHAR PixelSize;
  UCHAR Mode;      // raster mode
} LINE_DATA;

// Pass set-up and the layer dispatch.
ERRORCODE pltr_InitWL(PLTK_WINDOWINFO *wi, GR_CONTEXT *gc, GP_ROTCONTEXT *rot, POINT *centerRel, POINT *centerPixel);
ERRORCODE plt_SetLayerOnOff(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *map, SINT mode, const UCHAR *const *groupLists,
                            const UCHAR *const *layerLists);
ERRORCODE pltr_DrawLayer(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources, PLT_CONSTDBASE *db,
                         SINT selector, PL_DRAW_FLAGS *flags);
void pl_CreekBedsOn(BOOL on);
BOOL pl_AreCreekBedsOn(void);
void pl_NatureOfSeabedOn(BOOL on);
BOOL pl_IsNatureOfSeabedOn(void);
void pl_SetDryingLinesOn(PLTK_WINDOWINFO *wi);
ERRORCODE pl_ProcessUserChartDetail(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, UCHAR layerCode,
                                    PL_CHARTDETAIL detail, PLTK_WINDOWINFO *wi, BOOL *draw);

// The three layer drawers.
ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                              LAYERCONTEXT2 *layer);
ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer);
ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer,
                             BOOL *drgAreaFound);

// Shared geometry, units and tools.
ERRORCODE ctk2r_GetViewRange(const MAPCONTEXT2 *map, DOUBLE *range);
ERRORCODE plr_RotatePointOnChartArea(PLTK_WINDOWINFO *wi, const POINT *in, BOOL rotate, POINT *out);
ERRORCODE plr_RotateVectorialData(PLTK_WINDOWINFO *wi, GP_ROTCONTEXT *rot, SINT *points, SINT count, BOOL rotate);
inline SINT plu_GetIndex(UCHAR layerCode) { return layerCode >> 2; }
inline GR_CONTEXT *plur_GetChartAreaGC(const PLTK_WINDOWINFO *wi) { return wi->ptrGC; }
ERRORCODE pl_ConvertDepthValue(SINT *value, SINT targetUnit, SINT sourceUnit);
ERRORCODE plur_DrawLineBuffer(GR_CONTEXT *gc, const MAPDATA2 *buffer);
ERRORCODE plu_PrepareWLForDrawing(GR_CONTEXT *gc, SINT mode, SINT pixelSize, WL_COLOR colour, PTTRNTYPE patternType,
                                  PTTRNTABLENDX patternIndex);
ERRORCODE plr_PrepareWLForDrawingLines(const LINE_DATA *line, GR_CONTEXT *gc);
ERRORCODE plu_ResetWL(GR_CONTEXT *gc);

// Icon and pattern tables, installed once at start-up.
ERRORCODE plt_InstallPatternsAndBitmaps(void);
