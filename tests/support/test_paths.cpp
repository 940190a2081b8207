#include "test_paths.h"

#include <map>
#include <mutex>

// Generated for each build tree.
const char *TEST_sourceRoot();
const char *TEST_buildRoot();

namespace {

const std::string &joined(const char *pcRoot, const char *pcRelative) {
  static std::mutex s_mutex;
  static std::map<std::pair<const char *, std::string>, std::string> s_paths;  // nodes never move
  const std::lock_guard<std::mutex> lock(s_mutex);
  std::string &s = s_paths[{pcRoot, pcRelative}];
  if (s.empty()) s = *pcRelative == '\0' ? std::string(pcRoot) : std::string(pcRoot) + "/" + pcRelative;
  return s;
}

}  // namespace

const std::string &TEST_sourcePath(const char *pcRelative) { return joined(TEST_sourceRoot(), pcRelative); }
const std::string &TEST_buildPath(const char *pcRelative) { return joined(TEST_buildRoot(), pcRelative); }
