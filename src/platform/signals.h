// Process signals: SIGPIPE and SIGXFSZ off, SIGINT/SIGTERM/SIGUSR1 handed to a thread of our own.
#pragma once

// A write to a closed socket or pipe returns an error instead of ending the process.
void PLATFORM_SIGNALS_vIgnoreBrokenPipe(void);
// A write past the file-size limit returns an error (the write failed, as on a full flash) instead of ending the
// process.
void PLATFORM_SIGNALS_vIgnoreFileSizeLimit(void);

// From now on SIGINT and SIGTERM call pfHandler(signal number) on a dedicated thread, never inside the
// signal handler itself, so the handler may print, allocate and take locks. Only the first call installs;
// it blocks the two signals in the calling thread, so every thread started from it leaves them to the
// signal thread (a forked child gets them back). Send them to the process (kill), not to a thread (raise).
void PLATFORM_SIGNALS_vRouteTermination(void (*pfHandler)(int));

// SIGUSR1, routed with the two above, calls pfHandler on the signal thread: a request for a picture of the screen.
// Once routed, a SIGUSR1 that comes before a handler is set is dropped.
void PLATFORM_SIGNALS_vRoutePictureRequest(void (*pfHandler)(void));
