// The drop targets of this process's windows and the drags going on over
// them. A drag step names the top-level window under the point; the
// registered window under it (the deepest window at the point, or the
// nearest of its parents that is registered) is told, and a drag that moves
// from one registered window to another leaves the first. A drag is kept
// per source process, with the source's data object, until it leaves or
// drops, or its source's process ends.
#pragma once

#include <cstdint>
#include <map>

#include "BusProtocol.h"
#include "ole/ole2.h"

namespace vlm::ole {

class DropTargets {
 public:
  static DropTargets& instance();

  HRESULT add(HWND hwnd, IDropTarget* target);
  HRESULT remove(HWND hwnd);
  bool any() const { return !targets_.empty(); }

  // One step of the drag of process `source` (bus::kDragEnter ... kDragDrop).
  // Enter takes a reference on `data`; *effect comes with the allowed
  // effects and goes back with the target's answer (DROPEFFECT_NONE over no
  // target).
  HRESULT step(uint32_t source, uint8_t step, HWND top, POINTL pt, DWORD keys, DWORD* effect, IDataObject* data);
  // Drags whose source's process has ended leave their target.
  void leaveDeadSources();

 private:
  struct Drag {
    IDataObject* data = nullptr;
    HWND window = nullptr;  // the registered window entered, or none
  };
  IDropTarget* targetOf(HWND hwnd) const;
  HWND registeredAt(HWND top, POINTL pt) const;
  // Leaves the window the drag is over (if any) and forgets the drag.
  void end(uint32_t source);

  std::map<HWND, IDropTarget*> targets_;
  std::map<uint32_t, Drag> drags_;
};

// A drag step from another process (the bus window's).
bus::DragReply serveDrag(const bus::DragRequest& req);

}  // namespace vlm::ole
