// The frame of the NMEA 2000 views: a window base, the view base (a data source with a layer number), the
// template that turns a view class into a registered draw layer, and the one manager holding every view, which
// checks once a second for lost sources. View task only.
#pragma once
#include "n2k/data_source.h"
#include "n2k/object.h"
#include "view/view.h"

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd() = default;
  virtual void Draw(BITMAP *, int, int) {}
  struct {
    S32 x;
    S32 y;
  } m_pt = {0, 0};
};

class CView : public CDataSource {
 public:
  explicit CView(U32 u32ViewID) : m_u32ViewID(u32ViewID) {}
  ~CView() override = default;
  virtual void Draw(BITMAP *, int, int) {}
  virtual void UpdateDataSource() {}
  virtual void vSetRedrawStaticPart() {}
  virtual void vAdjustDIRange() {}
  U32 m_u32DataWndCnt = 0;  // readout slots the view shows
  U32 m_u32ViewID = 0;      // its layer
};

class CDisplayView : public virtual CView {
 public:
  explicit CDisplayView(U32 u32ViewID) : CView(u32ViewID) {}
};

constexpr S32 MAX_DISPLAYVIEW_CNT = 60;
constexpr U32 N2K_DATA_VIEW_LAYER = NMEA2K_DATA_VIEW;
constexpr U32 N2K_GAUGE_VIEW_LAYER = NMEA2K_GAGUE_VIEW;
constexpr U32 N2K_ENGINE_VIEW_LAYER = NMEA2K_ENGINE_VIEW;
constexpr U32 N2K_ONE_ENGINE_VIEW_LAYER = NMEA2K_ONEENGINE_VIEW;

class CViewMgr : public CObject {
 public:
  static CViewMgr *GetInstance();
  ~CViewMgr() override;
  // FALSE when 60 views are held.
  BOOLEAN AddDisplayView(CView *pView);
  // FALSE when the view is not held.
  BOOLEAN RemoveDisplayView(CView *pView);
  // The source-lost checks and the data alarms; FALSE.
  virtual BOOLEAN OnTick();
  S32 m_cntDisplayView = 0;
  CView *m_DisplayViewList[MAX_DISPLAYVIEW_CNT] = {};

 private:
  CViewMgr() = default;
  static CViewMgr *s_instance;
};

// Registers the view's layer with its enabling key and adds it to the manager.
void N2K_vRegisterViewLayer(CView *pView, DRAW_FUNCTION *pfnDraw, U32 u32ID, FOURCHARID fcid);
void N2K_vUnregisterViewLayer(CView *pView);

template <typename T>
class DisplayView : public T {
 public:
  DisplayView(U32 ID, FOURCHARID fcid) : CView(ID) {
    this->m_u32ViewID = ID;
    N2K_vRegisterViewLayer(this, &DrawCallback, ID, fcid);
    s_pInstance = this;
  }
  ~DisplayView() override {
    N2K_vUnregisterViewLayer(this);
    if (s_pInstance == this) s_pInstance = nullptr;
  }
  void Draw(BITMAP *pBitmap, int x, int y) override { T::Draw(pBitmap, x, y); }
  static void DrawCallback(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
    if (s_pInstance != nullptr) s_pInstance->Draw(pBitmap, 0, 0);
  }
  static DisplayView<T> *s_pInstance;
};

template <typename T>
DisplayView<T> *DisplayView<T>::s_pInstance = nullptr;
