// The toolkit's shared state (load buffer, resampling method and threshold) and the services its caller lends it:
// this library reaches nothing of the unit by itself.
#pragma once
#include "corvan/types.h"

typedef struct {
  void *(*pfMalloc)(U32 u32Size);     // NULL: no allocation succeeds
  void (*pfFree)(void *pvBlock);      // NULL: blocks are not given back
  void (*pfLog)(const char *pcLine);  // one line without its newline; NULL: none
} IitHooks;
// Set by the program before the toolkit is started; tests set their own.
void iitSetHooks(const IitHooks *pHooks);

// The unit's largest block: the program allocator resets the unit when asked for more, so larger requests fail here.
constexpr U32 IIT_MAX_BLOCK = 819896;
void *iit_pvMalloc(U32 u32Size);
void iit_vFree(void *pvBlock);
void iit_vLog(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));

// The caller's scratch buffer for whole pictures and single tiles (NULL and 0 when the toolkit is not started).
extern unsigned char *gIITLoadBuffer;
extern S32 gIITLoadBufferSize;
// The method handed to every copy: 0 nearest, 1 bilinear, 2 plain copy.
extern S32 gIITInterpMethod;
// Half the resampling threshold (0.65 for 1.3).
extern float gIITResamplingThresh;
