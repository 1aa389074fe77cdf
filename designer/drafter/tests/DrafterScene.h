// What the designer's drive tests look for on its canvas, from outside:
// a step's node by the name in its label, and the workflow of the
// designer's pictures.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CDrafterDoc.h"
#include "afx/afxres.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

namespace drafter_scene {

// The frame titled `title` of a designer just started, waited for while
// the designer runs: its start loads its libraries and opens its workflow,
// which a loaded machine stretches well past ten seconds. Null once the
// designer has ended, or after a minute.
inline HWND frameOf(vlm::test::ChildProcess& designer, const std::string& title) {
  using namespace std::chrono_literals;
  auto until = std::chrono::steady_clock::now() + 60s;
  for (;;) {
    if (HWND frame = FindWindowA(nullptr, title.c_str())) return frame;
    if (designer.wait(0ms) || std::chrono::steady_clock::now() > until) return nullptr;
    std::this_thread::sleep_for(20ms);
  }
}

// The canvas of a designer's frame.
inline HWND canvasOf(HWND frame) {
  auto nodes = vlm::user::drive::tree(frame);
  if (!nodes) return nullptr;
  for (size_t i = 1; i < nodes->size(); i++)
    if ((*nodes)[i].id == AFX_IDW_PANE_FIRST) return (*nodes)[i].hwnd;
  return nullptr;
}

// A node's rectangle in the canvas's client pixels, found by its label:
// the node centred just above it.
inline bool nodeRect(HWND frame, const std::string& name, RECT& out) {
  auto nodes = vlm::user::drive::tree(frame);
  if (!nodes) return false;
  HWND canvas = canvasOf(frame);
  RECT view{}, label{};
  std::vector<RECT> nodeRects;
  bool found = false;
  for (const auto& n : *nodes) {
    if (n.hwnd == canvas) view = n.client;
    if (n.text == "KvUIWflNode") nodeRects.push_back(n.window);
    if (n.id == 11434 && n.text == name) {
      label = n.window;
      found = true;
    }
  }
  if (!found) return false;
  for (const RECT& r : nodeRects) {
    int centre = (r.left + r.right) / 2, labelCentre = (label.left + label.right) / 2;
    if (std::abs(centre - labelCentre) <= 1 && label.top - r.bottom == 8) {
      out = {r.left - view.left, r.top - view.top, r.right - view.left, r.bottom - view.top};
      return true;
    }
  }
  return false;
}

inline POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The workflow of the pictures, saved at `path` by the designer's document
// in the calling process (its language library loaded): the origin step,
// Ann below it and Bob far right, past the first page's edge; routes
// origin -> Ann and Ann -> Bob, the second with the responses "approved"
// and "done".
inline bool saveThreeSteps(const std::string& path) {
  CDrafterDoc doc;
  if (!doc.OnNewDocument()) return false;
  KvRoot* root = doc.getRoot();
  root->getOrgStepData()->setName("Request");
  KvUserStepData* ann = root->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
  ann->setPosition(300, -400);
  KvUserStepData* bob = root->newUserStepData("Bob", KvStepData::ORDINARY_STEP);
  bob->setPosition(900, -150);
  root->newKvTwayRouteData("", root->getOrgStepData(), ann);
  KvTwayRouteData* annToBob = root->newKvTwayRouteData("", ann, bob);
  annToBob->getResponses().Add("approved");
  annToBob->getResponses().Add("done");
  return doc.OnSaveDocument(path.c_str());
}

// The placement that shows the whole workflow with the page's edge: the
// address book docked at the left takes 108 pixels (its bar's 72 dialog
// units), and the frame is that much wider so the canvas beside it shows
// what it shows alone.
inline const char* kPicturePlacement = "0,1,-1,-1,-1,-1,20,20,1108,620";

}  // namespace drafter_scene
