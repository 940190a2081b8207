// A card in slot 0 for the card benchmarks, mounted by passes of the card task's poll.
#pragma once
#include <unistd.h>

#include "card/mmc.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "settings/database.h"

inline bool BENCH_bInsertCard() {
  H_DATABASE_vInit();
  DD_SD_vInit();
  for (int n = 0; n < 5000 && !DD_SD_bWatchingForTest(); ++n) usleep(1000);
  HOST_CARD_vInsert(0, HOST_CARD());
  for (int n = 0; n < 50 && !T_MMC_bIsCardWriteable(0); ++n) {
    T_MMC_vHandleTimer();
    usleep(20000);
  }
  return T_MMC_bIsCardWriteable(0) != FALSE;
}
