// Stand-ins of the picture readers until they are written: nothing is drawn, and the file name is released.
#include "card/mmc_jobs_standin.h"

#include "kernel/memory.h"

void T_MMC_vReadBMP16(char *pFileName, BITMAP *, U32, const U32 *) {
  T_MMC_vSetStatus(FAILURE);
  H_MEMORY_vFree(pFileName);
}
void T_MMC_vReadWeatherBMP(BITMAP *) { T_MMC_vSetStatus(FAILURE); }
void T_MMC_vReadTorvalinBMP(BITMAP *) { T_MMC_vSetStatus(FAILURE); }
