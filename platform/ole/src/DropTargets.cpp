/*
 * Delivers drags, one step at a time, to the IDropTarget registered for the window under the
 * pointer. serveDrag turns a request from another process into a call of step, which finds the
 * window with registeredAt, compares it with the one the drag was last over and makes the target
 * calls that follow from the difference. Two maps are the shared state: targets_ owns a reference
 * on each target, drags_ one on each data object. A source has to send its enter step before an
 * over or drop step, which otherwise gets E_UNEXPECTED.
 */
#include "DropTargets.h"

#include "ObjectBus.h"
#include "kernel/hostprocess.h"
#include "user/vlmdata.h"

namespace vlm::ole {

DropTargets& DropTargets::instance() {
  // Never deleted, so static destruction at exit makes no Release calls on targets or data
  // objects.
  static auto* targets = new DropTargets;
  return *targets;
}

HRESULT DropTargets::add(HWND hwnd, IDropTarget* target) {
  // A window that has gone left its registration behind.
  std::erase_if(targets_, [](const auto& kv) {
    if (IsWindow(kv.first)) return false;
    kv.second->Release();
    return true;
  });
  if (targets_.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  targets_[hwnd] = target;
  return S_OK;
}

HRESULT DropTargets::remove(HWND hwnd) {
  auto it = targets_.find(hwnd);
  if (it == targets_.end()) return DRAGDROP_E_NOTREGISTERED;
  // The entry goes first, but the reference it owned is kept in this local, so the target can
  // still be told DragLeave before the final Release.
  IDropTarget* target = it->second;
  targets_.erase(it);
  // A drag over it leaves it first.
  for (auto& [source, drag] : drags_)
    if (drag.window == hwnd) {
      target->DragLeave();
      drag.window = nullptr;
    }
  target->Release();
  return S_OK;
}

// The pointer is borrowed from the map: a caller that needs it beyond the registration takes its
// own reference, as step does around Drop.
IDropTarget* DropTargets::targetOf(HWND hwnd) const {
  auto it = targets_.find(hwnd);
  return it == targets_.end() ? nullptr : it->second;
}

HWND DropTargets::registeredAt(HWND top, POINTL pt) const {
  DWORD pid = 0;
  if (!IsWindow(top) || !GetWindowThreadProcessId(top, &pid) || pid != GetCurrentProcessId()) return nullptr;
  // The deepest visible, enabled window at the point, then up its parents.
  HWND at = top;
  for (int depth = 0; depth < 256; ++depth) {
    // Only direct children are searched, so each pass goes one level down and converts the screen
    // point again. The call answers the window itself when no child is there and null when the
    // point is outside; both end the descent.
    POINT local{pt.x, pt.y};
    ScreenToClient(at, &local);
    HWND below = ChildWindowFromPointEx(at, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (!below || below == at) break;
    at = below;
  }
  for (HWND w = at; w; w = w == top ? nullptr : GetParent(w))
    if (targetOf(w)) return w;
  return nullptr;
}

HRESULT DropTargets::step(uint32_t source, uint8_t step, HWND top, POINTL pt, DWORD keys, DWORD* effect,
                          IDataObject* data) {
  // Taken before *effect is cleared, so that the early returns below report no effect.
  DWORD allowed = *effect;
  *effect = DROPEFFECT_NONE;
  if (step == bus::kDragEnter) {
    end(source);  // a drag that never left
    if (!data) return E_INVALIDARG;
    data->AddRef();
    drags_[source] = Drag{data, nullptr};
  }
  auto it = drags_.find(source);
  if (it == drags_.end()) return step == bus::kDragLeave ? S_OK : E_UNEXPECTED;
  if (step == bus::kDragLeave) {
    end(source);
    return S_OK;
  }
  // The registered window under the point now: entered when it is another.
  HWND window = registeredAt(top, pt);
  Drag& drag = it->second;
  HRESULT hr = S_OK;
  DWORD answer = allowed;
  // A step that changes windows gives the new target DragEnter and no DragOver. Moving from A to B
  // in an over step calls A's DragLeave and B's DragEnter; the next over step on B calls DragOver.
  if (window != drag.window) {
    if (IDropTarget* old = drag.window ? targetOf(drag.window) : nullptr) old->DragLeave();
    drag.window = window;
    if (IDropTarget* now = window ? targetOf(window) : nullptr) {
      hr = now->DragEnter(drag.data, keys, pt, &answer);
      // A drop on a window just entered drops only if it would take it.
      if (step == bus::kDragDrop && (FAILED(hr) || answer == DROPEFFECT_NONE)) {
        end(source);
        return hr;
      }
    } else {
      answer = DROPEFFECT_NONE;
    }
  } else if (IDropTarget* target = window ? targetOf(window) : nullptr) {
    if (step == bus::kDragOver) hr = target->DragOver(keys, pt, &answer);
  } else {
    answer = DROPEFFECT_NONE;
  }
  if (step == bus::kDragDrop) {
    IDropTarget* target = window ? targetOf(window) : nullptr;
    // DragEnter may have narrowed the answer, so Drop starts again from the effects the source
    // allows.
    answer = allowed;
    if (target) {
      target->AddRef();
      drag.window = nullptr;  // the drop ends it: no DragLeave after
      hr = target->Drop(drag.data, keys, pt, &answer);
      target->Release();
    } else {
      answer = DROPEFFECT_NONE;
    }
    end(source);
  }
  *effect = SUCCEEDED(hr) ? answer : DROPEFFECT_NONE;
  return hr;
}

void DropTargets::end(uint32_t source) {
  auto it = drags_.find(source);
  if (it == drags_.end()) return;
  Drag drag = it->second;
  // Erased before the target is called, so a nested step or end for this source finds no drag.
  drags_.erase(it);
  if (IDropTarget* target = drag.window ? targetOf(drag.window) : nullptr) target->DragLeave();
  if (drag.data) drag.data->Release();
}

void DropTargets::leaveDeadSources() {
  // Collected first because end erases from drags_, which would invalidate the loop's iterator.
  std::vector<uint32_t> dead;
  for (const auto& [source, drag] : drags_)
    if (source != GetCurrentProcessId() && !vlm::processAlive(source)) dead.push_back(source);
  for (uint32_t source : dead) end(source);
}

bus::DragReply serveDrag(const bus::DragRequest& req) {
  bus::DragReply reply;
  uint32_t source = vlm::user::sendingProcess();
  IDataObject* data = nullptr;
  if (req.step == bus::kDragEnter) {
    IUnknown* unknown = nullptr;
    reply.hr = ObjectBus::instance().unmarshal(req.data, true, &unknown);
    if (SUCCEEDED(reply.hr) && unknown) {
      reply.hr = unknown->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
      unknown->Release();
    }
    if (FAILED(reply.hr) || !data) {
      if (SUCCEEDED(reply.hr)) reply.hr = E_NOINTERFACE;
      return reply;
    }
  }
  DWORD effect = req.effect;
  HRESULT hr = DropTargets::instance().step(source, req.step, VLM_ULONG_TO_HWND(req.top), POINTL{req.x, req.y},
                                            req.keys, &effect, data);
  // step took its own reference on enter, so the one from QueryInterface is given back here
  // whatever the outcome.
  if (data) data->Release();
  reply.hr = hr;
  reply.effect = effect;
  return reply;
}

}  // namespace vlm::ole
