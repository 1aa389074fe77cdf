/*
 * Decodes a request sent to a window, runs it on the thread that owns the window and encodes the
 * answer. serveWindowRequest finds the request type from the op, and overload resolution then
 * picks the serve function for it. Handlers that finish at once return their answer. Input and
 * menu choices may outlast the call: they take the deferral, return nothing and answer later from
 * a callback.
 */
#include "remote/ServeRequests.h"

#include <algorithm>

#include "paint/Snapshot.h"
#include "input/ThreadState.h"
#include "link/ProcessInfo.h"
#include "queue/ThreadQueue.h"
#include "link/WindowRequests.h"
#include "user/vlmdata.h"
#include "windows/Geometry.h"
#include "windows/WindowClasses.h"
#include "manager/WindowState.h"
#include "menus/MenuLoop.h"

namespace vlm::user {

namespace {

using namespace remote;

// The most text of one window a tree answers (texts of other processes'
// windows stay bounded).
constexpr uint32_t kMaxTreeText = 4096;

Rect rectOf(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Null for an unknown handle, another thread's window or one already destroyed; the handlers
// answer kNoWindow then, so they work only on windows of their own thread.
WindowPtr mine(uint32_t hwnd) {
  WindowPtr w = WindowTree::get(hwnd);
  return w && w->threadId == currentThreadId() && !w->destroyed ? w : nullptr;
}

// Handlers: the window is the calling thread's (the request was sent to it).
std::optional<Result> serve(Show& m, Deferral&) {
  if (!mine(m.hwnd)) return Result{kNoWindow, 0};
  return Result{kOk, ShowWindow(hwndOf(m.hwnd), m.cmd)};
}

std::optional<Result> serve(Enable& m, Deferral&) {
  if (!mine(m.hwnd)) return Result{kNoWindow, 0};
  DWORD by = sendingProcess();
  // Only a change asked by another process is noted, before it is made; enabling is passed on too,
  // with false as the last argument.
  if (by && by != currentProcessId()) noteDisabledByOther(m.hwnd, by, !m.enable);
  return Result{kOk, EnableWindow(hwndOf(m.hwnd), m.enable)};
}

std::optional<Result> serve(Activate& m, Deferral&) {
  if (!mine(m.hwnd)) return Result{kNoWindow, 0};
  // Without SWP_NOACTIVATE, raising the window also activates it.
  SetWindowPos(hwndOf(m.hwnd), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return Result{kOk, 1};
}

std::optional<GeometryReply> serve(Geometry& m, Deferral&) {
  WindowPtr w = mine(m.hwnd);
  if (!w) return GeometryReply{kNoWindow, {}, {}};
  return GeometryReply{kOk, rectOf(windowRectOnScreen(*w)), rectOf(clientRectOnScreen(*w))};
}

// Adds a window before its children, so the flat list with its depths describes the tree: the root
// has 0, its children 1. A destroyed child is left out with everything below it.
void addNodes(const WindowPtr& w, uint32_t depth, uint32_t maxText, std::vector<Node>& out) {
  const ThreadState& s = threadState();
  Node n;
  n.hwnd = w->handle;
  n.parent = w->isChild() ? w->parent : 0;
  n.depth = depth;
  n.className = w->cls->name;
  n.text = w->title.substr(0, maxText);
  n.id = w->id;
  n.window = rectOf(windowRectOnScreen(*w));
  n.client = rectOf(clientRectOnScreen(*w));
  n.style = w->style;
  n.exStyle = w->exStyle;
  n.focus = s.focus == w->handle;
  n.active = s.active == w->handle;
  n.capture = s.capture == w->handle;
  out.push_back(std::move(n));
  for (auto& c : WindowTree::children(*w))
    if (!c->destroyed) addNodes(c, depth + 1, maxText, out);
}

std::optional<TreeReply> serve(Tree& m, Deferral&) {
  WindowPtr w = mine(m.hwnd);
  if (!w) return TreeReply{kNoWindow, {}};
  TreeReply r;
  // The caller's limit holds up to the cap: 256 stays 256, 100000 becomes 4096.
  addNodes(w, 0, std::min(m.maxText, kMaxTreeText), r.nodes);
  return r;
}

std::optional<Result> serve(Input& m, Deferral& later) {
  WindowPtr w = mine(m.hwnd);
  if (!w) return Result{kNoWindow, 0};
  if (m.relative) {
    // Points of the window's client area, on the screen where it is now.
    POINT o = clientScreenOrigin(*w);
    if (m.centre) {
      RECT c = clientArea(*w);
      // With the client origin at (100, 50) and a client area of 200 by 80, the base becomes (200,
      // 90), where an event at (0, 0) then lands.
      o = POINT{o.x + c.right / 2, o.y + c.bottom / 2};
    }
    WindowPtr top = WindowTree::topLevelOf(w);
    for (InputEvent& e : m.events) {
      // Only mouse events carry a point to shift; key and focus events pass unchanged.
      if (e.kind != InputEvent::kMove && e.kind != InputEvent::kPress && e.kind != InputEvent::kRelease) continue;
      e.x += o.x;
      e.y += o.y;
      e.hwnd = top->handle;
    }
  }
  // Answered once the thread has taken the events and handled what they made.
  auto answer = later.take();
  // The callback holds its own copy of the answer function, as this call has returned by the time
  // it runs.
  ThreadQueue::current().postInput(std::move(m.events), [answer] {
    Result done{kOk, 1};
    answer(1, wire::encode(done));
  });
  return std::nullopt;
}

std::optional<ShotReply> serve(Shot& m, Deferral&) {
  auto picture = mine(m.hwnd) ? pictureOf(hwndOf(m.hwnd)) : nullptr;
  if (!picture) return ShotReply{kNoWindow, {}};
  auto png = picture->png();
  return ShotReply{kOk, std::string(png.begin(), png.end())};
}

std::optional<Result> serve(Menu& m, Deferral& later) {
  WindowPtr w = mine(m.hwnd);
  if (!w) return Result{kNoWindow, 0};
  // Answered when the choice is done: the command handled, or the reason
  // it could not be made (at once when the menus cannot even open).
  struct Pending {
    // True while driveMenu is still running below. A finish in that time is kept in `early` and
    // returned as the normal answer; a later one goes through `answer`.
    bool serving = true;
    std::optional<Result> early;
    Deferral::Answer answer;
  };
  auto state = std::make_shared<Pending>();
  auto script = std::make_shared<MenuScript>();
  script->path = std::move(m.path);
  script->finish = [state](MenuChoice how, UINT command) {
    // A refusal carries the MenuChoice number, which the driver's menu call turns into its own
    // result.
    Result r = how == MenuChoice::Chosen ? Result{kOk, command} : Result{kRefused, static_cast<int64_t>(how)};
    if (state->serving) state->early = r;
    else if (state->answer) state->answer(1, wire::encode(r));
  };
  driveMenu(WindowTree::topLevelOf(w)->hwnd(), m.system != 0, std::move(script));
  state->serving = false;
  if (state->early) return state->early;
  // Taken only when no result came early, so a request is not both answered and deferred.
  state->answer = later.take();
  return std::nullopt;
}

}  // namespace

LRESULT serveWindowRequest(uint32_t op, const std::string& in, std::string* out, Deferral& later) {
  return wire::forOp(Requests{}, op, [&]<class Req>() {
           auto req = wire::decode<Req>(in);
           if (!req) {
             // Bytes that do not decode still belong to a known op: the sender gets kRefused and
             // the call returns 1, while 0 is kept for an unknown op.
             typename Req::Answer refused;
             refused.status = kRefused;
             *out = wire::encode(refused);
             return;
           }
           if (auto a = serve(*req, later)) *out = wire::encode(*a);
         })
             ? 1
             : 0;
}

LRESULT serveOwnWindowRequest(uint32_t op, const std::string& in, std::string* out) {
  Deferral later([](LRESULT, std::string) {});
  LRESULT served = serveWindowRequest(op, in, out, later);
  Result queued;
  // Nobody waits for the deferred answer here, so its function drops it and a default Result is
  // encoded in its place.
  if (served && later.taken()) *out = wire::encode(queued);
  return served;
}

}  // namespace vlm::user
