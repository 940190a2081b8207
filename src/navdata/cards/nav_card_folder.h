// The files one export writes into a card folder: each under a temporary name until the whole set is written,
// then put in place together, the earlier export's other files removed only after that.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "corvan/types.h"

class NAV_CARD_FILE_SET {
 public:
  // A new set for the folder; temporaries a broken earlier export left behind are removed.
  void vBegin(const char *pcFolder);
  // The temporary of the named file, open for writing; NULL (logged) when it cannot be made.
  FILE *pfCreate(const char *pcFolder, const char *pcName);
  // Closes the temporary; with bWritten and a clean close it joins the set, otherwise it is removed. The
  // result is whether it joined.
  bool bClose(FILE *pFile, const char *pcName, bool bWritten);
  // Renames every temporary over its file and removes the folder's other files; FALSE (logged) when a rename
  // failed.
  BOOLEAN bCommit(void);
  // Removes the temporaries of the set; the folder keeps what it held before.
  void vDiscard(void);
  // Removes the folder's entries that neither begin with "." nor belong to the set.
  void vRemoveOthers(const char *pcFolder) const;

 private:
  std::string m_sFolder;
  std::vector<std::string> m_names;
};
