// A port-services table opened on an image in slot 0, the way the chart display sets one up.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "../chart_files.h"
#include "chartlib/bp_services.h"
#include "port_writer.h"

namespace chart_fixture {

struct PortFixture : ::testing::Test {
  ChartFiles files;
  std::unique_ptr<BPTABLE> table = std::make_unique<BPTABLE>();
  PortTableLayout layout;

  // Opens spec as a port-services file (format 3) and selects language 1 and icon set 1.
  ERRORCODE Open(const PortTableSpec &spec) {
    files.OpenImage(0, PortFileImage(spec, 0, &layout));
    return OpenAs(BP_FORMAT_OWN_FILE, 0);
  }
  ERRORCODE OpenAs(UCHAR format, uint32_t address) {
    bp_ResetBPTable(table.get());
    bp_SetPortPagesStatus(table.get(), format, address);
    const ERRORCODE e = bp_ReadBPTableAddr(table.get(), 0);
    if (e == CL_SUCCESS) {
      bp_SetLanguage(table.get(), 1);
      bp_SetGrphMode(table.get(), 1);
    }
    return e;
  }
};

}  // namespace chart_fixture
