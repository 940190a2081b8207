// Waits of the tests on what runs in real time (a unit, a child process).
#pragma once

// The wait stretched by the machine's load (the one-minute load average per core this process may run on, from 1 to
// 4 times): a busy machine makes a run slower, never red.
int TEST_scaledMs(int nMs);
