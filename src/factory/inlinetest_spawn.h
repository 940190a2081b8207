// Programs run by the factory test without a shell: the argument list goes to the program as it is.
#pragma once

// Runs argv[0] (searched in PATH) with the arguments and waits for it; its wait status as system() gives it
// (0 for a clean exit 0), -1 when it could not be started. bQuiet sends its output to /dev/null; pcDirectory,
// when given, is its working directory.
int INLINETEST_nSpawn(const char *const *argv, bool bQuiet, const char *pcDirectory = nullptr);
