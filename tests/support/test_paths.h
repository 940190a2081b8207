#pragma once

#include <string>

// Files the tests read or run, found at run time below the roots of this tree. Objects hold only paths relative
// to the roots, so a clone of the tree in another folder reuses them from the build cache.

// The path below the source root, and below the build root (stable for the life of the process).
const std::string &TEST_sourcePath(const char *pcRelative);
const std::string &TEST_buildPath(const char *pcRelative);

// The test folder's data folder, and the unit's program.
#define CORVAN_TEST_DATA TEST_sourcePath(CORVAN_TEST_DATA_IN_SOURCE)
#define CORVAN_BINARY TEST_buildPath(CORVAN_BINARY_IN_BUILD).c_str()
