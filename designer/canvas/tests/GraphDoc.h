// A graph document that builds its node windows and route objects for its
// workflow's records as the designer's document does: the origin step, then
// every user step, then a route object for each route from a step. The
// canvas tests and the canvas benchmark open their workflows in it.
#pragma once

#include <memory>

#include "canvas/KvCanvasView.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

class GraphDoc : public KvServerDoc {
 public:
  void createNodeWindows(KvCanvasView* view) override {
    addNode(new KvUIWflOrgStep(this, view, getRoot()->getOrgStepData()));
    KvObjArray users;
    getRoot()->getAllUserStepData(users);
    for (int i = 0; i < users.GetSize(); ++i)
      addNode(new KvUIWflUserStep(this, view, static_cast<KvStepData*>(users[i])));
  }
  void createRouteObjects(KvCanvasView* view) override {
    std::unique_ptr<KvObjArray> routes(getRoot()->getTwayRoutes());
    for (int i = 0; i < routes->GetSize(); ++i) {
      auto* record = static_cast<KvTwayRouteData*>(routes->GetAt(i));
      if (record->prevStep() && (record->prevStep()->isOrgStepData() || record->prevStep()->isUserStepData()))
        addRoute(new KvUIWflRoute(this, view, record));
    }
    routes->RemoveAll();
  }
};

// The tests' stage for a canvas: a 640 by 480 pop-up frame with the view as
// its child, showing the document (which the test keeps: not deleted with
// its last view). The view takes its mapping at once, as the designer's
// document gives it before placing any node: a node placed while the view
// still maps one pixel to one unit would sit at its position in pixels, its
// y turned above the canvas's top. False when a window cannot be made.
inline bool showCanvas(CWnd& frame, KvServerDoc* doc, KvCanvasView* view, const char* title) {
  if (!frame.CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0)) return false;
  doc->m_bAutoDelete = FALSE;
  doc->AddView(view);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &frame, 0xE900)) return false;
  view->updateScrollSizes();
  view->setScrollSizes(doc->getExtent());
  return true;
}

// Takes the stage down: the frame with its view, the document, and what
// the windows left queued.
inline void closeCanvas(CWnd& frame, KvServerDoc* doc) {
  if (frame.GetSafeHwnd()) frame.DestroyWindow();
  delete doc;
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}
