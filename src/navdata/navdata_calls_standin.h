// One journal of the calls that the store's stand-in neighbours (unit link, peer reports, group tree, data
// manager, navigation task) received, in order, so tests see what the store asked of them and when.
#pragma once
#include <string>
#include <vector>

#include "corvan/types.h"

void NAVDATA_STANDIN_vRecordCall(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
// Tests: the calls so far, taken (the journal is empty afterwards).
std::vector<std::string> NAVDATA_STANDIN_vTakeCalls(void);
