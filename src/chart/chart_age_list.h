// A list ordered by age, doubly linked through pOlder and pNewer, the ends null-linked; used by the block
// cache and the image cache.
#pragma once

template <typename T>
void CHART_AGE_vUnlink(T *p, T *&pNewest, T *&pOldest) {
  if (p->pNewer != nullptr) {
    p->pNewer->pOlder = p->pOlder;
  } else {
    pNewest = p->pOlder;
  }
  if (p->pOlder != nullptr) {
    p->pOlder->pNewer = p->pNewer;
  } else {
    pOldest = p->pNewer;
  }
}

template <typename T>
void CHART_AGE_vAppendNewest(T *p, T *&pNewest, T *&pOldest) {
  p->pNewer = nullptr;
  p->pOlder = pNewest;
  if (pNewest != nullptr) {
    pNewest->pNewer = p;
  } else {
    pOldest = p;
  }
  pNewest = p;
}
