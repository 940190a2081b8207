// The four NMEA 2000 views: the data view (nine digital readouts), the gauge view (four readouts, four arc
// gauges, two compass cards), the two-engine view and the one-engine view (bars, arc gauges, readouts and
// tachometers). Each shows in a readout slot the item its slot key names. View task only.
#pragma once
#include "n2k/digital_wnd.h"

class CMarunNMEA2KGaugeView : public virtual CView {
 public:
  CMarunNMEA2KGaugeView();
  BOOLEAN SetSource(DATA_ID id, U32 u32Slot) override;
  void UpdateDataSource() override;
  void vAdjustDIRange() override;
  void vSetRedrawStaticPart() override;
  void Draw(BITMAP *pBmp, int x, int y) override;

  CDigitalWnd m_DigitalWnd;
  CDigitalGauge m_DigitalGauge;
  BOOLEAN bNeedDrawStaticPart = TRUE;
};

// What the two engine views share; the tables and tachometers differ.
class CN2KEngineViewBase : public virtual CView {
 public:
  struct Layout;
  explicit CN2KEngineViewBase(const Layout &layout);
  BOOLEAN SetSource(DATA_ID id, U32 u32Slot) override;
  void UpdateDataSource() override;
  void vAdjustDIRange() override;
  void Draw(BITMAP *pBmp, int x, int y) override;
  // 1 for the fuel, tank and humidity levels, whose bars read "E" to "F".
  static void bIsDataTypePercent(DATA_ID id, U8 &bPercent);

  CDigitalGauge m_DigitalGauge;
  CDigitalWnd m_DigitalWnd;

 private:
  void vDrawBars(BITMAP *pBmp);
  void vDrawBarLabels(BITMAP *pBmp);
  void vDrawTachometers(BITMAP *pBmp);
  const Layout &m_Layout;
};

class CMarunNMEA2KEngineView : public CN2KEngineViewBase {
 public:
  CMarunNMEA2KEngineView();
};

class CMarunNMEA2KOneEngineView : public CN2KEngineViewBase {
 public:
  CMarunNMEA2KOneEngineView();
};

class CMarunNMEA2KDataView : public virtual CView {
 public:
  CMarunNMEA2KDataView();
  BOOLEAN SetSource(DATA_ID id, U32 u32Slot) override;
  void UpdateDataSource() override;
  void vAdjustDIRange() override;
  void vSetRedrawStaticPart() override;
  void Draw(BITMAP *pBmp, int x, int y) override;
  // One slot's part of the static picture, drawn into the shared bitmap.
  BOOLEAN bSetupSrcFixBuf(U32 u32Slot);

  char s_TitleArray[16][32] = {};
  char s_UnitArray[16][32] = {};
  CDigitalGauge m_DigitalGauge;
  CDigitalWnd m_DigitalWnd;
  BOOLEAN bNeedDrawStaticPart = TRUE;

  // The unit each item's cached unit text was made for.
  static UNIT_TYPE localUnit[DI_MAX];
};
