// Feature attributes for the presentation tests: values in their storage encoding and the layer's presence mask
// of a class.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chart_writer.h"
#include "chartlib/reader/ch2_s57.h"

namespace chart_fixture {

inline Presence presenceOf(UCHAR cls, std::vector<UINT16> codes)
{
  Presence p{cls, 0, 0};
  for (UINT16 code : codes) {
    const SINT pos = ch2_PositionOfAttributeInList(cls, code);
    EXPECT_GE(pos, 0) << "class " << int(cls) << " attribute " << code;
    if (pos < 0) continue;
    if (pos < 32) p.mask1 |= 1u << (31 - pos);
    else p.mask2 |= 1u << (63 - pos);
  }
  return p;
}

inline std::vector<uint8_t> value(UINT16 code, int64_t v)
{
  return AttributeWriter().Value((char)ch2_GetAttributeStorageType(code), v).Data();
}

inline std::vector<uint8_t> list(std::vector<uint8_t> values) { return AttributeWriter().List(values).Data(); }

inline std::vector<uint8_t> concat(std::vector<std::vector<uint8_t>> parts)
{
  std::vector<uint8_t> out;
  for (auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace chart_fixture
