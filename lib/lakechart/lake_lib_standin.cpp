// Stand-in of the lake-chart library's metric flag until it is written: it answers from a data set a test scripted
// at the open data set's root folder. Everything else of the library is real.
#include "lakechart/lake_lib_standin.h"

#include <memory>
#include <mutex>

#include "lakechart/lake_dataset.h"
#include "lakechart/lake_files.h"

namespace {

std::mutex s_lock;
std::vector<std::unique_ptr<LAKE_STANDIN_DATASET>> s_dataSets;
const LAKE_STANDIN_DATASET s_empty;

// The data set scripted at the root of a "<root>Torvalin/" folder; an unscripted one answers nothing.
const LAKE_STANDIN_DATASET *FindFolder(const char *pcFolder) {
  static constexpr size_t kTail = sizeof "Torvalin/" - 1;
  const std::string folder = pcFolder != nullptr ? pcFolder : "";
  if (folder.size() < kTail) return &s_empty;
  const std::string root = folder.substr(0, folder.size() - kTail);
  std::lock_guard<std::mutex> g(s_lock);
  for (const auto &p : s_dataSets) {
    if (p->root == root) return p.get();
  }
  return &s_empty;
}

const LAKE_STANDIN_DATASET *Open() { return UTMZone != 0 ? FindFolder(TRQPath) : &s_empty; }

}  // namespace

void LAKE_STANDIN_vAddDataSet(const LAKE_STANDIN_DATASET &dataSet) {
  std::lock_guard<std::mutex> g(s_lock);
  s_dataSets.push_back(std::make_unique<LAKE_STANDIN_DATASET>(dataSet));
}
void LAKE_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> g(s_lock);
  s_dataSets.clear();
}

BOOLEAN IsMappelinMetric(void) { return UTMZone != 0 && Open()->bMetric; }
