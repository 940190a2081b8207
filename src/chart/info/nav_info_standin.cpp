// Stand-ins of the chart-object description library and the page viewer, until they are written.
#include "chart/info/nav_info_standin.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel/memory.h"

namespace {
std::mutex s_mutex;  // tests set descriptions from their thread; the chart-info task reads them
std::map<UCHAR, std::pair<UCHAR, std::string>> s_descriptions;
std::vector<std::string> s_htmlCalls;
}  // namespace

ERRORCODE xp_Init(SINT, RESOURCECONTEXT2 *, RESOURCECONTEXT2 *, RESOURCECONTEXT2 *, SINT) { return CL_SUCCESS; }

ERRORCODE xp_load_object_info(XP_OBJSLIST_CONTEXT *pList, const FEATURECONTEXT2 *pFeature, SINT nKind) {
  if (pList->iCount >= XP_MAX_OBJECTS) return CL_SUCCESS;
  XP_OBJECT_INFO &o = pList->sObject[pList->iCount++];
  o = XP_OBJECT_INFO{};
  o.ucS57Type = pFeature->sFeatureRecordInfo.ucS57Type;
  std::lock_guard<std::mutex> lock(s_mutex);
  const auto it = s_descriptions.find(o.ucS57Type);
  if (it != s_descriptions.end()) {
    o.ucObjectCode[0] = it->second.first;
    std::snprintf(o.acText, sizeof o.acText, "%s", it->second.second.c_str());
  } else {
    static const char *const kKinds[4] = {"", "Point", "Line", "Area"};
    std::snprintf(o.acText, sizeof o.acText, "%s object %u", kKinds[nKind >= 1 && nKind <= 3 ? nKind : 0], o.ucS57Type);
  }
  return CL_SUCCESS;
}

ERRORCODE xp_GetNaturalLanguageString(const XP_OBJECT_INFO *pObject, char *pcText, BOOL *pbFormatted) {
  std::snprintf(pcText, 1024, "%s", pObject->acText);
  *pbFormatted = TRUE;
  return CL_SUCCESS;
}

void xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT *pList) { pList->iCount = 0; }

char *T_HTML_psMakeURL(const char *pcScheme, const char *pcHost, HTML_DEVICE eDevice, const char *pcPath) {
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(512));
  if (pc == nullptr) return nullptr;
  std::snprintf(pc, 512, "%s://%s/mnt/mmc%d/%s", pcScheme, pcHost, eDevice == HTML_DEVICE_MMC1 ? 1 : 0, pcPath);
  return pc;
}

void T_HTML_vLoadURL(U32, const char *pcURL, HTML_DEVICE, const char *pcComment, BOOLEAN) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_htmlCalls.push_back(std::string("T_HTML_vLoadURL ") + pcURL + " " + (pcComment != nullptr ? pcComment : ""));
}

std::vector<std::string> NAV_INFO_STANDIN_vTakeHtmlCalls(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> calls;
  calls.swap(s_htmlCalls);
  return calls;
}

void NAV_INFO_STANDIN_vSetDescription(UCHAR ucS57Type, UCHAR ucCode, const std::string &sText) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_descriptions[ucS57Type] = {ucCode, sText};
}

void NAV_INFO_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_descriptions.clear();
  s_htmlCalls.clear();
}
