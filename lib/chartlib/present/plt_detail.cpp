// User chart detail: whether one feature is drawn, by its layer code, its class and the switched groups.
#include <algorithm>
#include <cstring>

#include "chartlib/present/plt_present.h"

namespace {

// Object classes and attributes by the chart reader's codes.
enum : UCHAR {
  ACHARE = 1, ADMARE = 3, BRIDGE = 17, CANALS = 22, CBLSUB = 26, COALNE = 29, DEPCNT = 42, FAIRWY = 52,
  FLODOC = 54, HULKES = 66, MARCUL = 92, NAVLNE = 95, OBSTRN = 96, PONTON = 105, PYLONS = 108, RCRTCL = 115,
  RIVERS = 122, UWTROC = 154, WRECKS = 159,
};
enum : UINT16 { RESTRN = 120, VALDCO = 138, VALSOU = 143 };

constexpr SINT kRestrnValuesRead = 15;
constexpr DOUBLE kDangerDepth = 50.0;

bool numeric(const ATTRIBUTEINFO2 &a, DOUBLE *v)
{
  switch (a.ucAttributeType) {
    case CH2_ATTR_FLOAT:
      *v = a.uAttributeValue.fFloat;
      return true;
    case CH2_ATTR_SIGNED:
      *v = a.uAttributeValue.slSignedInteger;
      return true;
    case CH2_ATTR_UNSIGNED:
      *v = a.uAttributeValue.ulUnsignedInteger;
      return true;
    default:
      return false;
  }
}

// An anchorage whose restrictions name anchoring prohibited (1).
ERRORCODE anchoringProhibited(MAPCONTEXT2 *map, FEATURECONTEXT2 *f, bool *prohibited)
{
  ATTRIBUTEINFO2 a;
  std::memset(&a, 0, sizeof a);
  const ERRORCODE res = ch2_GetSpecificAttribute(map, f, &a, RESTRN);
  *prohibited = false;
  if (CL_IsError(res)) return res;
  if (CL_IsWarning(res)) return CL_SUCCESS;
  if (a.ucAttributeType == CH2_ATTR_LIST) {
    const SINT n = std::clamp(a.uAttributeValue.sList.iNoInList, (SINT)0, kRestrnValuesRead);
    *prohibited = std::find(a.uAttributeValue.sList.ucAttributeListValue,
                            a.uAttributeValue.sList.ucAttributeListValue + n, 1) !=
                  a.uAttributeValue.sList.ucAttributeListValue + n;
  } else if (a.ucAttributeType == CH2_ATTR_ENUM) {
    *prohibited = a.uAttributeValue.ucEnum == 1;
  }
  return CL_SUCCESS;
}

}  // namespace

ERRORCODE pl_ProcessUserChartDetail(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, UCHAR layerCode,
                                    PL_CHARTDETAIL detail, PLTK_WINDOWINFO *wi, BOOL *draw)
{
  if (detail == PL_DETAILED) {
    *draw = 1;
    return CL_SUCCESS;
  }
  const BOOL *g = wi->pltGroupOn;
  const UCHAR cls = feature->sFeatureRecordInfo.ucS57Type;
  BOOL on = g[20];
  switch (layerCode) {
    case 9: case 10:
      if (cls == ADMARE) on = g[18];
      break;
    case 12: case 13: case 14: {
      bool prohibited = false;
      if (cls == ACHARE) {
        const ERRORCODE res = anchoringProhibited(map, feature, &prohibited);
        if (CL_IsError(res)) return res;
      }
      on = prohibited ? g[14] : g[13];
      break;
    }
    case 16: case 136: case 137: case 138:
      on = 1;
      break;
    case 20: case 22:
      on = g[11];
      break;
    case 25: case 26:
      on = cls == CBLSUB ? g[20] : g[6];
      break;
    case 32: case 33: case 34:
      if (cls == PYLONS || cls == BRIDGE) on = g[6];
      break;
    case 37: case 38:
      if (cls == DEPCNT) {
        ATTRIBUTEINFO2 a;
        std::memset(&a, 0, sizeof a);
        if (!CL_IsSuccess(ch2_GetSpecificAttribute(map, feature, &a, VALDCO))) {
          on = 0;  // a contour of no known depth
        } else {
          on = (a.ucAttributeType == CH2_ATTR_FLOAT && a.uAttributeValue.fFloat == 0.0) ? g[4] : 1;
        }
      } else {
        on = 1;
      }
      break;
    case 60: case 61: case 62:
      on = cls == COALNE ? g[5] : 1;
      break;
    case 80: case 82:
      on = g[17];
      break;
    case 84: case 85: case 86:
      on = g[19];
      break;
    case 88: case 89: case 90:
      on = g[7];
      break;
    case 96: case 97: case 98: case 144: case 145: case 146:
      on = g[1];
      break;
    case 100: case 101: case 102:
      on = g[6];
      break;
    case 113:
      on = 0;
      break;
    case 117: case 118: case 157: case 158: case 168: case 170:
      on = g[15];
      break;
    case 140:
      on = g[0];
      break;
    case 148: case 149: case 150:
      on = cls == FAIRWY ? g[3] : cls == NAVLNE ? g[20] : cls == RCRTCL ? g[10] : g[9];
      break;
    case 173: case 174:
      if (cls == RIVERS || cls == CANALS) on = g[2];
      break;
    case 181: case 182:
      on = g[3];
      break;
    default:
      if (cls == OBSTRN || cls == MARCUL || cls == UWTROC || cls == WRECKS) {
        ATTRIBUTEINFO2 a;
        std::memset(&a, 0, sizeof a);
        const ERRORCODE res = ch2_GetSpecificAttribute(map, feature, &a, VALSOU);
        if (CL_IsError(res)) return res;
        DOUBLE depth = 0.0;
        // Without a sounding the danger is of unknown depth: shown with the shallow ones.
        if (!CL_IsSuccess(res) || !numeric(a, &depth) || depth <= kDangerDepth) on = g[1];
      } else if (cls == HULKES || cls == FLODOC || cls == PONTON) {
        on = 1;
      }
      break;
  }
  *draw = on;
  return CL_SUCCESS;
}
