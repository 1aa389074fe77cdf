// A program for the drag-and-drop and clipboard tests: pop-up windows
// (160 x 120, no frame) that drag, take drops or paste, printing what
// happens one line at a time.
//
//   ole_drag_helper source X Y FORMAT TEXT   a window at X,Y whose data
//       object holds TEXT in the registered FORMAT; it is put on the
//       clipboard at once, and a press in the window drags it (copy or
//       move allowed): "DRAGGED <result, hex> <effect>". A drag with
//       Shift held dies once a target has taken it in (a source that dies
//       in the middle of a drag). Each read of its data: "GETDATA".
//   ole_drag_helper target X Y FORMAT        a window at X,Y registered as
//       a drop target, with an unregistered child in its top-left corner:
//       "ENTER <keys> <x>,<y>", "OVER ...", "LEAVE", "DROP <effect> <data>";
//       it takes a move, or a copy with Ctrl held, of data in FORMAT.
//   ole_drag_helper both X Y FORMAT TEXT     a source at X,Y and a target at
//       X+200,Y in one process
//   ole_drag_helper paste FORMAT             "PASTE <data>" (or "PASTE
//       FAILED <hr>") from OleGetClipboard, then exits
// Each window prints "HWND <n>" once made.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TextDataObject.h"
#include "ole/ole2.h"
#include "ole/unknownimpl.h"

namespace {

using vlm::ole::UnknownImpl;
using vlm::oletest::TextData;

CLIPFORMAT format = 0;
bool enteredTarget = false;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string hex(HRESULT hr) {
  char b[16];
  std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(static_cast<uint32_t>(hr)));
  return b;
}

class Source : public UnknownImpl<IDropSource, IID_IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if ((keys & MK_SHIFT) && enteredTarget) std::abort();
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    enteredTarget = enteredTarget || effect != DROPEFFECT_NONE;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

class Target : public UnknownImpl<IDropTarget, IID_IDropTarget> {
 public:
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    say("ENTER " + std::to_string(keys) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    takes_ = data->QueryGetData(&f) == S_OK;
    *effect = answer(keys, *effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
    say("OVER " + std::to_string(keys) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    *effect = answer(keys, *effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    say("LEAVE");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
    *effect = answer(keys, *effect);
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    std::string text = "(none)";
    if (SUCCEEDED(data->GetData(&f, &m))) {
      text.assign(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal));
      GlobalUnlock(m.hGlobal);
      ReleaseStgMedium(&m);
    }
    say("DROP " + std::to_string(*effect) + " " + text);
    return S_OK;
  }

 private:
  DWORD answer(DWORD keys, DWORD allowed) {
    if (!takes_) return DROPEFFECT_NONE;
    return ((keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE) & allowed;
  }
  bool takes_ = false;
};

TextData* dragged = nullptr;

LRESULT CALLBACK sourceProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) {
    Source* source = new Source;
    DWORD effect = 0;
    enteredTarget = false;
    HRESULT hr = DoDragDrop(dragged, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    source->Release();
    say("DRAGGED " + hex(hr) + " " + std::to_string(effect));
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

HWND popup(const char* cls, WNDPROC proc, int x, int y) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  HWND h = CreateWindowA(cls, cls, WS_POPUP | WS_VISIBLE, x, y, 160, 120, nullptr, nullptr, nullptr, nullptr);
  say("HWND " + std::to_string(VLM_HWND_TO_ULONG(h)));
  return h;
}

void makeSource(int x, int y, const char* text) {
  dragged = new TextData(format, text, [] { say("GETDATA"); });
  OleSetClipboard(dragged);  // before its window is told: the tests paste at once
  popup("DragSource", sourceProc, x, y);
}

void makeTarget(int x, int y) {
  HWND h = popup("DropTarget", DefWindowProcA, x, y);
  CreateWindowA("Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, h, nullptr, nullptr, nullptr);
  Target* target = new Target;
  RegisterDragDrop(h, target);
  target->Release();
}

}  // namespace

int main(int argc, char** argv) {
  OleInitialize(nullptr);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "paste" && argc == 3) {
    format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(argv[2]));
    IDataObject* data = nullptr;
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    HRESULT hr = OleGetClipboard(&data);
    if (SUCCEEDED(hr)) hr = data->GetData(&f, &m);
    if (FAILED(hr)) {
      say("PASTE FAILED " + hex(hr));
    } else {
      say("PASTE " + std::string(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal)));
      GlobalUnlock(m.hGlobal);
      ReleaseStgMedium(&m);
    }
    if (data) data->Release();
    return 0;
  }
  bool source = mode == "source" && argc == 6, target = mode == "target" && argc == 5, both = mode == "both" && argc == 6;
  if (!source && !target && !both) {
    std::fprintf(stderr, "usage: ole_drag_helper source|target|both X Y FORMAT [TEXT] | paste FORMAT\n");
    return 2;
  }
  int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(argv[4]));
  if (source || both) makeSource(x, y, argv[5]);
  if (target) makeTarget(x, y);
  if (both) makeTarget(x + 200, y);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  OleUninitialize();
  return 0;
}
