// KvBmpCtrl: the picture, its fallbacks, its frame, printing and archive.
#include "vlmui/KvBmpCtrl.h"

#include <algorithm>
#include <vector>

#include "xebase/foundation/KvLogger.h"
#include "xeglobal/KvRegData.h"

// Shows a picture scaled to a set size inside a drawn frame, and can print and archive itself. The
// picture comes from a named file in the control's own directory, then from the default directory
// named in the registry, and last from a bitmap resource. Setting the file or creating the window
// leads to loadBitmap, which settles the names, resizes the window and fills m_pBitmap for the
// paint code. Printing draws the control into a memory bitmap and sends that to the printer as a
// DIB. An empty m_directory stands for the default directory throughout.
IMPLEMENT_SERIAL(KvBmpCtrl, CStatic, 0)

BEGIN_MESSAGE_MAP(KvBmpCtrl, CStatic)
  ON_WM_PAINT()
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_NO_BITMAP_DIRECTORY = 11710;

bool fileExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// One stroke of the frame: grey level, corners, and which corner it draws.
struct Stroke {
  int grey, x1, y1, x2, y2;
  bool upperLeft;
};

// Offsets from the picture area (L, T, R, B) in drawing order.
struct StrokeOffsets {
  int grey, dx1, dy1, dx2, dy2;
  bool upperLeft;
};
// The strokes reach 4 pixels out on the upper left (-1 to -4) and 5 on the lower right (0 to 4),
// because R and B already lie one pixel past the picture. These are the margins setFrameStyle
// sets, so change both together.
constexpr StrokeOffsets kThin[] = {
    {0, -1, -1, 0, 0, true},   {191, -1, -1, 0, 0, false}, {127, -2, -2, 0, 0, true},
    {255, -2, -2, 1, 1, false}, {191, -3, -3, 1, 2, true},  {191, -2, -3, 2, 2, false},
    {255, -4, -4, 3, 3, true},  {127, -3, -3, 3, 3, false}, {0, -4, -4, 4, 4, false},
};
// Here the reach is 8 pixels on the upper left and 9 on the lower right, again matching
// setFrameStyle.
constexpr StrokeOffsets kThick[] = {
    {0, -1, -1, 0, 0, true},   {191, -1, -1, 0, 0, false}, {127, -2, -2, 0, 0, true},
    {255, -2, -2, 1, 1, false}, {127, -3, -3, 1, 2, true},  {255, -2, -3, 2, 2, false},
    {191, -4, -4, 2, 2, true},  {191, -4, -4, 3, 3, false}, {191, -5, -5, 3, 3, true},
    {191, -5, -5, 4, 4, false}, {191, -6, -6, 4, 4, true},  {191, -6, -6, 5, 5, false},
    {255, -7, -7, 5, 7, true},  {127, -6, -7, 6, 6, false}, {255, -8, -8, 7, 7, true},
    {127, -6, -7, 7, 7, false}, {0, -8, -8, 8, 8, false},
};

}  // namespace

// The bitmap selected in a memory context, copied onto the target as a
// DIB: the depth rounded up to a DIB's (1, 4, 8, 24; deeper unchanged).
int KvBmpCtrl::stretchDib(CDC* pTarget, int x, int y, int cx, int cy, CDC* pSource, int xSrc, int ySrc, DWORD rop) {
  CBitmap temporary;
  temporary.CreateCompatibleBitmap(pSource, 10, 10);
  // GetDIBits must not be given a bitmap that is selected in a device context. Selecting a small
  // temporary one frees the real bitmap and also returns it.
  CBitmap* pOwn = pSource->SelectObject(&temporary);
  if (pOwn == nullptr) return 0;
  BITMAP bm{};
  pOwn->GetBitmap(&bm);
  int depth = bm.bmPlanes * bm.bmBitsPixel;
  int colours = 0;
  if (depth <= 1) {
    depth = 1, colours = 2;
  } else if (depth <= 4) {
    depth = 4, colours = 16;
  } else if (depth <= 8) {
    depth = 8, colours = 256;
  } else if (depth <= 24) {
    depth = 24;
  }
  // DIB rows are padded to whole 4-byte units: 33 pixels at 24 bits are 792 bits, (792 + 31) / 32
  // = 25 units, so 100 bytes for 99 bytes of pixels.
  size_t rowBytes = (static_cast<size_t>(bm.bmWidth) * depth + 31) / 32 * 4;
  // Header, colour table and rows share one block, as BITMAPINFO expects the colours right behind
  // the header. Depths above 8 have no table, so their rows follow the header directly.
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 4 * colours + rowBytes * bm.bmHeight, 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = bm.bmWidth;
  info->bmiHeader.biHeight = bm.bmHeight;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(depth);
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(rowBytes * bm.bmHeight);
  BYTE* bits = block.data() + sizeof(BITMAPINFOHEADER) + 4 * colours;
  int result = 0;
  if (::GetDIBits(pSource->GetSafeHdc(), static_cast<HBITMAP>(pOwn->GetSafeHandle()), 0, bm.bmHeight, bits, info,
                  DIB_RGB_COLORS) != 0) {
    result = ::StretchDIBits(pTarget->GetSafeHdc(), x, y, cx, cy, xSrc, ySrc, bm.bmWidth - xSrc, bm.bmHeight - ySrc,
                             bits, info, DIB_RGB_COLORS, rop);
  }
  // The caller gets its context back with its own bitmap selected, whether or not the copy worked.
  pSource->SelectObject(pOwn);
  return result;
}

KvBmpCtrl::KvBmpCtrl() = default;

KvBmpCtrl::~KvBmpCtrl() { deleteBitmap(); }

// The control owns m_pBitmap. Clearing the pointer lets the setters, loadBitmap and the destructor
// call this one after another without deleting twice.
void KvBmpCtrl::deleteBitmap() {
  delete m_pBitmap;
  m_pBitmap = nullptr;
}

// The picture plus the frame's margins: a 32 by 32 picture takes 4 + 32 + 5 = 41 pixels each way
// with the thin frame and 8 + 32 + 9 = 49 with the thick one.
CSize KvBmpCtrl::getOuterSize() const {
  return CSize(m_nInnerMargin + m_nWidth + m_nOuterMargin, m_nInnerMargin + m_nHeight + m_nOuterMargin);
}

BOOL KvBmpCtrl::createControl(CWnd* pParent, int x, int y, LPCTSTR lpszDirectory, LPCTSTR lpszFileName, UINT nID,
                              const CSize* pSize) {
  m_nWidth = pSize != nullptr ? pSize->cx : 32;
  m_nHeight = pSize != nullptr ? pSize->cy : 32;
  // The margins must be set before Create, because OnCreate runs inside it and loadBitmap sizes
  // the window from them.
  setFrameStyle(0);
  if (!Create("", WS_CHILD | SS_USERITEM, CRect(x, y, x + m_nWidth, y + m_nHeight), pParent, nID)) return FALSE;
  // setBitmapDir loads nothing itself, so it has to come before setBitmapFile, which does the
  // loading.
  setBitmapDir(lpszDirectory);
  setBitmapFile(lpszFileName);
  ShowWindow(SW_SHOW);
  return TRUE;
}

int KvBmpCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
  loadBitmap();
  return 0;
}

void KvBmpCtrl::setBitmapFile(LPCTSTR lpszFileName) {
  deleteBitmap();
  m_fileName = lpszFileName != nullptr ? lpszFileName : "";
  loadBitmap();
  Invalidate(TRUE);
}

// Brings the directory to lower case with a closing backslash, so that it can be compared with the
// default one. "C:\Pics" becomes "c:\pics\"; if the registry names the same directory, m_directory
// is emptied and later loads follow the registry value.
void KvBmpCtrl::setBitmapDir(LPCTSTR lpszDirectory) {
  m_directory = lpszDirectory != nullptr ? lpszDirectory : "";
  if (!m_directory.IsEmpty() && m_directory.Right(1) != "\\") m_directory += "\\";
  m_directory.MakeLower();
  CString defaultDir = getBitmapDirectory();
  defaultDir.MakeLower();
  defaultDir += "\\";
  if (m_directory == defaultDir) m_directory.Empty();
}

void KvBmpCtrl::setBitmapSize(CSize size) {
  m_nWidth = size.cx;
  m_nHeight = size.cy;
  resizeWindow(0);
}

void KvBmpCtrl::setFrameStyle(int nStyle) {
  m_nFrameStyle = nStyle;
  m_nInnerMargin = nStyle == 1 ? 8 : 4;
  m_nOuterMargin = nStyle == 1 ? 9 : 5;
}

// A registry failure is logged and shown to the user, and the caller gets an empty string.
// loadBitmap then has no default directory to fall back on.
CString KvBmpCtrl::getBitmapDirectory() {
  CString directory;
  try {
    KvRegData().getRegItem("Velmora1.0\\Path\\Bmp", directory);
  } catch (CException* e) {
    kvLogger.log("Bmpctrl", 159, e, FALSE);
    e->Delete();
    AfxMessageBox(IDS_NO_BITMAP_DIRECTORY);
    directory.Empty();
  }
  return directory;
}

void KvBmpCtrl::resizeWindow(UINT nFlags) {
  // Without a window only the size members count; loadBitmap calls this again from OnCreate.
  if (m_hWnd == nullptr) return;
  CSize outer = getOuterSize();
  SetWindowPos(nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | nFlags);
}

// TRUE means the file was in the first directory tried. A file found only in the default directory
// is loaded too, but the result is FALSE. Names that led nowhere are cleared, so the members
// describe what is really shown.
BOOL KvBmpCtrl::loadBitmap() {
  deleteBitmap();
  CString defaultDir = getBitmapDirectory();
  if (!defaultDir.IsEmpty()) defaultDir += "\\";
  BOOL found = TRUE;
  CString dir = m_directory.IsEmpty() ? defaultDir : m_directory;
  CString path;
  if (!dir.IsEmpty() && !m_fileName.IsEmpty()) {
    path = dir + m_fileName;
    if (!fileExists(path)) {
      found = FALSE;
      if (dir != defaultDir && !defaultDir.IsEmpty()) {
        // Not in its own directory: perhaps in the default one.
        m_directory.Empty();
        path = defaultDir + m_fileName;
        if (!fileExists(path)) {
          m_fileName.Empty();
          path.Empty();
        }
      } else {
        path.Empty();
        m_directory.Empty();
        m_fileName.Empty();
      }
    }
  } else {
    found = FALSE;
    m_directory.Empty();
    m_fileName.Empty();
  }
  resizeWindow(SWP_NOREDRAW);
  // The names are settled even without a window, but the picture itself needs a device context and
  // waits for OnCreate.
  if (m_hWnd == nullptr) return found;
  CClientDC dc(this);
  if (!path.IsEmpty()) {
    // A file that exists but yields no bitmap leaves m_pBitmap null, and drawBitmap then fills the
    // area with the menu colour; the default bitmap is not tried.
    m_pBitmap = loadBitmapFile(&dc, path);
  } else {
    m_pBitmap = loadDefaultBitmap(&dc);
    m_fileName.Empty();
  }
  return found;
}

CBitmap* KvBmpCtrl::loadBitmapFile(CDC* pDC, LPCTSTR lpszPath) {
  m_dib = kvReadDibFile(lpszPath);
  if (!m_dib) return nullptr;
  // The DIB was checked whole when read: its header, colours and rows lie
  // within its bytes.
  const BYTE* dib = m_dib->bytes.data();
  size_t bitsAt = *kvFindDibBits(dib, m_dib->bytes.size());
  HBITMAP hDib = ::CreateDIBitmap(pDC->GetSafeHdc(), reinterpret_cast<const BITMAPINFOHEADER*>(dib), CBM_INIT,
                                  dib + bitsAt, reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
  CBitmap* pResult = nullptr;
  if (hDib != nullptr) {
    CBitmap source;
    // Attach hands the handle to source, which frees it at the end of this block.
    source.Attach(hDib);
    BITMAP bm{};
    source.GetBitmap(&bm);
    CDC from, to;
    from.CreateCompatibleDC(pDC);
    to.CreateCompatibleDC(pDC);
    pResult = new CBitmap;
    if (pResult->CreateCompatibleBitmap(pDC, bm.bmWidth, bm.bmHeight)) {
      CBitmap* pOldFrom = from.SelectObject(&source);
      CBitmap* pOldTo = to.SelectObject(pResult);
      to.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &from, 0, 0, SRCCOPY);
      // Both bitmaps must leave the contexts: source is about to be deleted, and a bitmap can be
      // selected in only one context at a time, which drawBitmap needs for the result.
      from.SelectObject(pOldFrom);
      to.SelectObject(pOldTo);
    } else {
      delete pResult;
      pResult = nullptr;
    }
  }
  // Loaded from a file, the control keeps no DIB.
  m_dib.reset();
  return pResult;
}

CBitmap* KvBmpCtrl::loadDefaultBitmap(CDC*) {
  auto* pBitmap = new CBitmap;
  if (!pBitmap->LoadBitmap(m_nDefaultBitmapId)) {
    delete pBitmap;
    return nullptr;
  }
  return pBitmap;
}

void KvBmpCtrl::copyDib(const KvBmpCtrl& other) {
  // A control without a DIB leaves this one's DIB as it was.
  if (other.m_dib) m_dib = other.m_dib;
}

void KvBmpCtrl::paint(CDC* pDC) { draw(pDC); }

void KvBmpCtrl::draw(CDC* pDC) {
  drawBitmap(pDC);
  // No frame is drawn straight onto a printer. It reaches paper through printBitmap, whose memory
  // context does not count as printing and so takes the screen path with the frame. That also
  // keeps drawBitmap and printBitmap from calling each other endlessly.
  if (!pDC->IsPrinting()) drawFrame(pDC);
}

void KvBmpCtrl::OnPaint() {
  CPaintDC dc(this);
  draw(&dc);
}

void KvBmpCtrl::drawBitmap(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  if (m_pBitmap == nullptr) {
    if (!pDC->IsPrinting()) pDC->FillSolidRect(&client, ::GetSysColor(COLOR_MENU));
    return;
  }
  if (pDC->IsPrinting()) {
    CRect inView = rectInView(client);
    printBitmap(pDC, inView.left, inView.top, inView.Width(), std::abs(inView.Height()));
    return;
  }
  BITMAP bm{};
  m_pBitmap->GetBitmap(&bm);
  CDC memory;
  memory.CreateCompatibleDC(pDC);
  CBitmap* pOld = memory.SelectObject(m_pBitmap);
  // Centring puts the picture inside the frame: (41 - 32) / 2 = 4 with the thin frame, the inner
  // margin. A client area smaller than the picture starts at 0.
  int x = std::max(0, (client.Width() - m_nWidth) / 2);
  int y = std::max(0, (client.Height() - m_nHeight) / 2);
  pDC->StretchBlt(x, y, m_nWidth, m_nHeight, &memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  memory.SelectObject(pOld);
}

void KvBmpCtrl::drawFrame(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // L, T, R and B enclose the picture area. In a 41 by 41 client area with the thin frame they are
  // 4, 4, 36 and 36, and the last stroke runs from 0 to 40, the outermost pixels.
  const int L = client.left + m_nInnerMargin, T = client.top + m_nInnerMargin;
  const int R = client.right - m_nOuterMargin, B = client.bottom - m_nOuterMargin;
  const StrokeOffsets* begin = m_nFrameStyle == 1 ? std::begin(kThick) : std::begin(kThin);
  const StrokeOffsets* end = m_nFrameStyle == 1 ? std::end(kThick) : std::end(kThin);
  for (const StrokeOffsets* s = begin; s != end; ++s) {
    CPen pen(PS_SOLID, 1, RGB(s->grey, s->grey, s->grey));
    CPen* pOld = pDC->SelectObject(&pen);
    int x1 = L + s->dx1, y1 = T + s->dy1, x2 = R + s->dx2, y2 = B + s->dy2;
    // Each stroke starts at the lower left corner and goes either up and along the top, or along
    // the bottom and up. LineTo leaves out its end point, hence the extra pixel at x2 + 1 and y1 -
    // 1.
    pDC->MoveTo(x1, y2);
    if (s->upperLeft) {
      pDC->LineTo(x1, y1);
      pDC->LineTo(x2 + 1, y1);
    } else {
      pDC->LineTo(x2, y2);
      pDC->LineTo(x2, y1 - 1);
    }
    // The pen is destroyed at the end of each turn and must not be selected then.
    pDC->SelectObject(pOld);
  }
}

// The view is looked for exactly two levels up, as the parent of the control's parent; any other
// nesting gives null.
CView* KvBmpCtrl::getView() const {
  CWnd* pParent = GetParent();
  CWnd* pView = pParent != nullptr ? pParent->GetParent() : nullptr;
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pView) : nullptr;
}

CRect KvBmpCtrl::rectInView(const CRect& rectInControl) const {
  CRect rect = rectInControl;
  ClientToScreen(&rect);
  CView* pView = getView();
  // Without a view the rectangle stays in screen pixels. With one it goes on to the view's logical
  // units, where OnPrepareDC must first set the mapping for DPtoLP; the height may then be
  // negative.
  if (pView == nullptr) return rect;
  pView->ScreenToClient(&rect);
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc);
  dc.DPtoLP(&rect);
  return rect;
}

void KvBmpCtrl::printBitmap(CDC* pDC, int x, int y, int cx, int cy) {
  CRect client;
  GetClientRect(&client);
  CClientDC own(this);
  CBitmap image;
  if (!image.CreateCompatibleBitmap(&own, client.Width(), client.Height())) return;
  CDC memory;
  memory.CreateCompatibleDC(&own);
  CBitmap* pOld = memory.SelectObject(&image);
  draw(&memory);
  memory.SelectObject(pOld);
  // The printer's y axis points up: a negative height keeps the picture
  // upright.
  memory.SelectObject(&image);
  stretchDib(pDC, x, y, cx, -cy, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(pOld);
}

// With bDraw FALSE this only measures. The bottom is y - cy because the y axis points up: at (100,
// -200) with a size of 500 by 400, rect becomes (100, -200, 600, -600). On a FALSE result rect is
// left alone.
BOOL KvBmpCtrl::printAt(CDC* pDC, int x, int y, CRect& rect, BOOL bDraw) {
  if (m_pBitmap == nullptr || !pDC->IsPrinting()) return FALSE;
  CRect window;
  GetClientRect(&window);
  CRect inView = rectInView(window);
  int cx = inView.Width(), cy = std::abs(inView.Height());
  if (bDraw) printBitmap(pDC, x, y, cx, cy);
  rect.SetRect(x, y, x + cx, y - cy);
  return TRUE;
}

void KvBmpCtrl::writeDib(CArchive& ar) { kvWriteDib(ar, getDib()); }

void KvBmpCtrl::readDib(CArchive& ar) { m_dib = kvReadDib(ar); }

// Both branches must keep the same order and the same LONG and DWORD types, or the archive cannot
// be read back. Loading restores the names, sizes and DIB only; the picture appears once
// loadBitmap runs, and the frame style is not stored.
void KvBmpCtrl::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_directory << m_fileName << static_cast<LONG>(m_nWidth) << static_cast<LONG>(m_nHeight)
       << static_cast<DWORD>(m_nDefaultBitmapId);
    writeDib(ar);
  } else {
    LONG width = 0, height = 0;
    DWORD defaultId = 0;
    ar >> m_directory >> m_fileName >> width >> height >> defaultId;
    m_nWidth = width;
    m_nHeight = height;
    m_nDefaultBitmapId = defaultId;
    readDib(ar);
  }
}
