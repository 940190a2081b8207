// One journal of the calls that tests' doubles of a module's neighbours received, in order, so that a test sees
// what the module asked of them and when.
#pragma once
#include <string>
#include <vector>

void TEST_vRecordCall(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
// The calls so far, taken (the journal is empty afterwards).
std::vector<std::string> TEST_takeCalls(void);
