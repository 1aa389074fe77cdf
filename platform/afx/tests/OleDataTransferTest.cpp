// OLE data transfer in one process: a data source's cached and rendered
// formats read back from the clipboard, a server item's clipboard data (its
// archive through a shared memory file, and its description), and a drop
// target handing a drag's steps to its view in client coordinates,
// scrolling the view when the drag rests near its edge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "afx/afxole.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace std::chrono_literals;

int g_sourcesAlive = 0;

// A source whose notes format is written when read.
class NotesSource : public COleDataSource {
 public:
  NotesSource() { ++g_sourcesAlive; }
  ~NotesSource() override { --g_sourcesAlive; }
  BOOL OnRenderFileData(LPFORMATETC, CFile* pFile) override {
    ++m_nRendered;
    pFile->Write("rendered notes", 14);
    return TRUE;
  }
  int m_nRendered = 0;
};

HGLOBAL globalOf(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string bytesOf(HGLOBAL h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

std::string readAll(CFile* pFile) {
  std::string s(pFile->GetLength(), '\0');
  s.resize(pFile->Read(s.data(), static_cast<UINT>(s.size())));
  return s;
}

// A group of shapes as a server item carries it: the designer's way of
// caching its own format (an archive on a shared memory file) before the
// class library's description.
class ShapeDoc : public COleServerDoc {
 public:
  COleServerItem* OnGetEmbeddedItem() override { return nullptr; }
};

class GroupItem : public COleServerItem {
 public:
  GroupItem(ShapeDoc* pDoc, CLIPFORMAT cf) : COleServerItem(pDoc, TRUE), m_cf(cf) {}
  BOOL OnDraw(CDC*, CSize&) override { return TRUE; }
  BOOL OnGetExtent(DVASPECT, CSize& rSize) override {
    rSize = CSize(3000, 3000);
    return TRUE;
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<DWORD>(m_shapes.size());
      for (int s : m_shapes) ar << s;
      if (m_bFail) AfxThrowMemoryException();
    } else {
      DWORD n = 0;
      ar >> n;
      m_shapes.resize(n);
      for (int& s : m_shapes) ar >> s;
    }
  }
  COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) override {
    auto* pSource = new NotesSource;
    try {
      CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
      CArchive ar(&file, CArchive::store, 4096);
      Serialize(ar);
      ar.Close();
      pSource->CacheGlobalData(m_cf, file.Detach());
      GetClipboardData(pSource, bIncludeLink, lpOffset, lpSize);
    } catch (CException*) {
      delete pSource;
      throw;
    }
    return pSource;
  }
  CLIPFORMAT m_cf;
  std::vector<int> m_shapes;
  BOOL m_bFail = FALSE;
};

class OleDataTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    ASSERT_TRUE(AfxOleInit());
    g_sourcesAlive = 0;
    shapes_ = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Velmora1.0"));
    notes_ = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Shape Notes"));
    descriptor_ = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor"));
  }
  void TearDown() override {
    OleSetClipboard(nullptr);
    OleUninitialize();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  CLIPFORMAT shapes_ = 0, notes_ = 0, descriptor_ = 0;
};

TEST_F(OleDataTransferTest, ADataSourcesFormatsReadBackFromTheClipboard) {
  auto* source = new NotesSource;
  source->CacheGlobalData(shapes_, globalOf(std::string("\x01\x02\0\x03", 4)));
  source->DelayRenderFileData(notes_);
  source->SetClipboard();
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);
  EXPECT_EQ(source->m_nRendered, 0);

  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_TRUE(data.IsDataAvailable(shapes_));
  EXPECT_TRUE(data.IsDataAvailable(notes_));
  EXPECT_FALSE(data.IsDataAvailable(descriptor_));
  std::vector<CLIPFORMAT> listed;
  FORMATETC f;
  data.BeginEnumFormats();
  while (data.GetNextFormat(&f)) listed.push_back(f.cfFormat);
  EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{shapes_, notes_}));

  // Each read is the reader's own copy of the same bytes.
  for (int i = 0; i < 2; i++) {
    HGLOBAL h = data.GetGlobalData(shapes_);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(bytesOf(h), std::string("\x01\x02\0\x03", 4));
    GlobalFree(h);
  }
  std::unique_ptr<CFile> file(data.GetFileData(notes_));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(readAll(file.get()), "rendered notes");
  EXPECT_EQ(source->m_nRendered, 1);
  EXPECT_EQ(data.GetGlobalData(descriptor_), nullptr);
  EXPECT_EQ(data.GetFileData(descriptor_), nullptr);
  data.Release();

  // Another source on the clipboard lets the first go.
  auto* next = new NotesSource;
  next->CacheGlobalData(shapes_, globalOf("next"));
  next->SetClipboard();
  EXPECT_EQ(g_sourcesAlive, 1);
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), next);
}

TEST_F(OleDataTransferTest, AServerItemCopiesItsArchiveAndItsDescription) {
  ShapeDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetTitle("Shapes");
  auto* item = new GroupItem(&doc, shapes_);
  item->m_shapes = {7, -8, 9};
  item->CopyToClipboard();

  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  // The payload is the archive, exactly: a count and three ints.
  HGLOBAL h = data.GetGlobalData(shapes_);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  GlobalFree(h);
  std::unique_ptr<CFile> file(data.GetFileData(shapes_));
  ASSERT_NE(file, nullptr);
  GroupItem pasted(&doc, shapes_);
  {
    CArchive ar(file.get(), CArchive::load, 4096);
    pasted.Serialize(ar);
  }
  EXPECT_EQ(pasted.m_shapes, (std::vector<int>{7, -8, 9}));

  // The description: the item's extent, no grab point, the names.
  HGLOBAL hDesc = data.GetGlobalData(descriptor_);
  ASSERT_NE(hDesc, nullptr);
  std::string desc = bytesOf(hDesc);
  GlobalFree(hDesc);
  ASSERT_GE(desc.size(), sizeof(OBJECTDESCRIPTOR));
  OBJECTDESCRIPTOR od;
  std::memcpy(&od, desc.data(), sizeof od);
  EXPECT_EQ(od.cbSize, desc.size());
  EXPECT_EQ(od.sizel.cx, 3000);
  EXPECT_EQ(od.sizel.cy, 3000);
  EXPECT_EQ(od.pointl.x, 0);
  EXPECT_EQ(od.pointl.y, 0);
  ASSERT_LT(od.dwSrcOfCopy, desc.size());
  EXPECT_EQ(vlm::ole::utf8FromOle(reinterpret_cast<const OLECHAR*>(desc.data() + od.dwSrcOfCopy)), "Shapes");

  // Given a size and a grab point (HIMETRIC), the description carries them.
  POINT at{120, 340};
  SIZE size{2540, 1270};
  HGLOBAL hGiven = item->GetObjectDescriptorData(&at, &size);
  std::memcpy(&od, GlobalLock(hGiven), sizeof od);
  GlobalUnlock(hGiven);
  GlobalFree(hGiven);
  EXPECT_EQ(od.sizel.cx, 2540);
  EXPECT_EQ(od.sizel.cy, 1270);
  EXPECT_EQ(od.pointl.x, 120);
  EXPECT_EQ(od.pointl.y, 340);

  // A copy that fails leaves the clipboard as it was and its source gone.
  item->m_bFail = TRUE;
  bool threw = false;
  try {
    item->CopyToClipboard();
  } catch (CException* e) {
    e->Delete();
    threw = true;
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(g_sourcesAlive, 1);  // the first copy's, on the clipboard
  data.Release();
  ASSERT_TRUE(data.AttachClipboard());
  HGLOBAL again = data.GetGlobalData(shapes_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GlobalSize(again), 16u);
  GlobalFree(again);
  delete item;
}

// ---- drop targets ----------------------------------------------------------------------

struct Heard {
  std::string step;
  CPoint point;
  DWORD value = 0;
};

class DropView : public CScrollView {
  DECLARE_DYNCREATE(DropView)
 public:
  void OnDraw(CDC*) override {}
  DWORD OnDragEnter(COleDataObject* pData, DWORD dwKeyState, CPoint point) override {
    m_bTakes = pData->IsDataAvailable(m_cf);
    m_heard.push_back({"enter", point, dwKeyState});
    return answer(dwKeyState);
  }
  DWORD OnDragOver(COleDataObject*, DWORD dwKeyState, CPoint point) override {
    m_heard.push_back({"over", point, dwKeyState});
    return answer(dwKeyState);
  }
  void OnDragLeave() override { m_heard.push_back({"leave", CPoint(), 0}); }
  BOOL OnDrop(COleDataObject* pData, DWORD dropEffect, CPoint point) override {
    HGLOBAL h = pData->GetGlobalData(m_cf);
    m_dropped = h != nullptr ? bytesOf(h) : "";
    if (h != nullptr) GlobalFree(h);
    m_heard.push_back({"drop", point, dropEffect});
    return !m_dropped.empty();
  }
  // Moves, or copies with Ctrl, what it can read.
  DWORD answer(DWORD keys) const {
    if (!m_bTakes) return DROPEFFECT_NONE;
    return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  }
  CLIPFORMAT m_cf = 0;
  BOOL m_bTakes = FALSE;
  std::vector<Heard> m_heard;
  std::string m_dropped;
};
IMPLEMENT_DYNCREATE(DropView, CScrollView)

class DropDoc : public CDocument {
  DECLARE_DYNCREATE(DropDoc)
};
IMPLEMENT_DYNCREATE(DropDoc, CDocument)

class DropTargetTest : public OleDataTransferTest {
 protected:
  void SetUp() override {
    OleDataTransferTest::SetUp();
    app_ = std::make_unique<CWinApp>("Drop Test");
    app_->AddDocTemplate(
        new CSingleDocTemplate(1, RUNTIME_CLASS(DropDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(DropView)));
    app_->m_nCmdShow = SW_SHOW;
    app_->OnFileNew();
    auto* frame = dynamic_cast<CFrameWnd*>(app_->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 400, 300);
    view_ = dynamic_cast<DropView*>(frame->GetActiveView());
    ASSERT_NE(view_, nullptr);
    view_->m_cf = shapes_;
    view_->SetScrollSizes(MM_TEXT, CSize(2000, 2000), CSize(100, 100), CSize(10, 10));
    ASSERT_TRUE(target_.Register(view_));
    drop_ = static_cast<IDropTarget*>(target_.GetInterface(&IID_IDropTarget));
    source_ = new NotesSource;
    source_->CacheGlobalData(shapes_, globalOf("three shapes"));
    data_ = static_cast<IDataObject*>(source_->GetInterface(&IID_IDataObject));
  }
  void TearDown() override {
    target_.Revoke();
    if (source_ != nullptr) source_->InternalRelease();
    if (app_ && app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    OleDataTransferTest::TearDown();
  }
  // A point of the view's client area on the screen.
  POINTL screen(int x, int y) const {
    POINT p{x, y};
    ::ClientToScreen(view_->m_hWnd, &p);
    return POINTL{p.x, p.y};
  }
  std::vector<std::string> steps() const {
    std::vector<std::string> s;
    for (const Heard& h : view_->m_heard) s.push_back(h.step);
    return s;
  }
  // Serves the thread's messages (the scroll timer's among them) until
  // `done` comes true or `limit` has passed; whether `done` came true.
  static bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    MSG msg;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::unique_ptr<CWinApp> app_;
  DropView* view_ = nullptr;
  COleDropTarget target_;
  IDropTarget* drop_ = nullptr;
  NotesSource* source_ = nullptr;
  IDataObject* data_ = nullptr;
};

TEST_F(DropTargetTest, TheViewHearsEachStepInClientCoordinatesAndTheEffectStaysWithinTheAllowed) {
  struct Case {
    const char* what;
    DWORD allowed;
    DWORD keys;
    DWORD effect;  // at the drop
  };
  const Case cases[] = {
      {"a plain drop moves", DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_LBUTTON, DROPEFFECT_MOVE},
      {"Ctrl copies", DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY},
      {"a source that only copies", DROPEFFECT_COPY, MK_LBUTTON, DROPEFFECT_COPY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view_->m_heard.clear();
    DWORD effect = c.allowed;
    ASSERT_EQ(drop_->DragEnter(data_, c.keys, screen(100, 80), &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    effect = c.allowed;
    drop_->DragOver(c.keys, screen(120, 90), &effect);
    effect = c.allowed;
    drop_->Drop(data_, c.keys, screen(130, 100), &effect);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(steps(), (std::vector<std::string>{"enter", "over", "over", "drop"}));
    EXPECT_EQ(view_->m_heard.front().point, CPoint(100, 80));
    EXPECT_EQ(view_->m_heard.back().point, CPoint(130, 100));
    EXPECT_EQ(view_->m_heard.back().value, c.effect);
    EXPECT_EQ(view_->m_dropped, "three shapes");
  }

  // Data the view cannot read: no effect, and a drop only leaves.
  auto* other = new NotesSource;
  other->CacheGlobalData(notes_, globalOf("notes"));
  auto* otherData = static_cast<IDataObject*>(other->GetInterface(&IID_IDataObject));
  view_->m_heard.clear();
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  drop_->DragEnter(otherData, MK_LBUTTON, screen(50, 50), &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  drop_->Drop(otherData, MK_LBUTTON, screen(50, 50), &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(steps(), (std::vector<std::string>{"enter", "over", "leave"}));
  other->InternalRelease();

  // A drag that leaves.
  view_->m_heard.clear();
  effect = DROPEFFECT_MOVE;
  drop_->DragEnter(data_, MK_LBUTTON, screen(50, 50), &effect);
  drop_->DragLeave();
  EXPECT_EQ(steps(), (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DropTargetTest, ADragRestingNearTheEdgeScrollsTheViewUntilItMovesAway) {
  target_.m_nScrollDelay = 40;
  target_.m_nScrollInterval = 20;
  CRect client;
  view_->GetClientRect(&client);
  DWORD effect = DROPEFFECT_MOVE;
  drop_->DragEnter(data_, MK_LBUTTON, screen(100, 100), &effect);
  ASSERT_EQ(view_->GetScrollPosition(), CPoint(0, 0));

  // Near the bottom edge: the view stops showing the drag and, after the
  // delay, scrolls down, then goes on while the pointer rests there.
  effect = DROPEFFECT_MOVE;
  drop_->DragOver(MK_LBUTTON, screen(100, client.bottom - 3), &effect);
  EXPECT_EQ(effect, DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
  EXPECT_EQ(steps(), (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(view_->GetScrollPosition(), CPoint(0, 0));
  // Several lines of 10: the timer's ticks, however late a loaded machine
  // serves them.
  EXPECT_TRUE(serveUntil([&] { return view_->GetScrollPosition().y >= 30; }, 10s))
      << view_->GetScrollPosition().y;
  EXPECT_EQ(view_->GetScrollPosition().x, 0);

  // Back in the middle: the view hears the drag again, and the scroll stops.
  effect = DROPEFFECT_MOVE;
  drop_->DragOver(MK_LBUTTON, screen(100, 100), &effect);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(steps(), (std::vector<std::string>{"enter", "leave", "enter", "over"}));
  int stopped = view_->GetScrollPosition().y;
  serveUntil([] { return false; }, 100ms);  // five of the timer's intervals
  EXPECT_EQ(view_->GetScrollPosition().y, stopped);

  // At the top edge of a view at its top, nothing scrolls: an ordinary step.
  view_->ScrollToPosition(CPoint(0, 0));
  effect = DROPEFFECT_MOVE;
  drop_->DragOver(MK_LBUTTON, screen(100, 2), &effect);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(view_->m_heard.back().step, "over");
  drop_->DragLeave();
}

}  // namespace
