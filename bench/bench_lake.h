// The committed sample lake opened on a lent heap of 16 MB, for the lake-chart benchmarks (CORVAN_LAKE_SAMPLE).
#pragma once
#include <vector>

#include "lakechart/cl_heap.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/lake_instance.h"

struct BenchLake {
  std::vector<U8> heap = std::vector<U8>(16 << 20);
  ClInstance h = nullptr;
  BenchLake() {
    ClSetHeap(heap.data(), static_cast<U32>(heap.size()));
    h = ClCreateInstance(CORVAN_LAKE_SAMPLE);
  }
  ~BenchLake() {
    ClearVantrelTileBuffer();
    ClDestroyInstance(h);
    U8 *p = nullptr;
    ClReleaseHeap(&p);
  }
};
