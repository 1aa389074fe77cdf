/*
 * Keeps the column of entry windows in step with the book, the scroll position and the selection.
 * Loading, adding, deleting, resizing and a change of icon size end in relayout, which works out
 * how many whole entries fit, sets the scroll bar and lets placeItems position, show or hide the
 * windows; scrolling goes through scrollItems straight to placeItems. The book owns its entries,
 * while m_selection only borrows their windows, so a window leaves the selection before its entry
 * is deleted. dragItems turns the entries it is given into user steps and hands them to OLE drag
 * and drop.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "afx/afxdoc.h"
#include "afx/afxgdi.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvDragRects.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvServerItem.h"
#include "strip/KvAddrLayout.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvUIAddrItem.h"
#include "strip/KvUIAddrView.h"
#include "strip/KvUIAddressList.h"
#include "strip/stripres.h"
#include "xebase/foundation/KvLocations.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/model/KvUserStepData.h"

IMPLEMENT_DYNAMIC(KvUIAddrView, CWnd)

BEGIN_MESSAGE_MAP(KvUIAddrView, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_LBUTTONDOWN()
  ON_WM_MBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

const char kSource[] = "Addrvw";

// Both casts rest on the IsKindOf checks before them; a main window that is no frame or a document
// of another class gives null.
KvServerDoc* frameDocument() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return nullptr;
  CDocument* doc = static_cast<CFrameWnd*>(main)->GetActiveDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(KvServerDoc)) ? static_cast<KvServerDoc*>(doc) : nullptr;
}

CString text(UINT id) {
  CString value;
  value.LoadString(id);
  return value;
}

}  // namespace

KvUIAddrView::KvUIAddrView(KvUIAddressList* owner) : m_owner(owner) {}

KvUIAddrView::~KvUIAddrView() {
  m_selection.clear();
  delete m_book;
  delete m_file;
}

BOOL KvUIAddrView::create(CWnd* parent, const RECT& rect) {
  return Create(nullptr, "View Area", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN, rect, parent, 1);
}

void KvUIAddrView::tellUser(UINT id, const CString& argument, UINT icon) {
  CString message;
  message.Format(text(id), static_cast<const char*>(argument));
  AfxMessageBox(message, MB_OK | icon);
}

// Needs a loaded book for the icon size. The window starts hidden, so it does not show at the
// provisional top position before placeItems has placed it.
KvUIAddrItem* KvUIAddrView::makeWindow(KvAddressItemData* item) {
  auto* window = new KvUIAddrItem(this, item, CPoint(LEFT_MARGIN, 0), m_book->getIconSize());
  window->hide(TRUE);
  return window;
}

// Null also for a valid index whose entry has had no window made yet, so callers test the result.
KvUIAddrItem* KvUIAddrView::itemAt(int index) const {
  if (!m_book || index < 0 || index >= m_book->getSize()) return nullptr;
  return static_cast<KvUIAddrItem*>(m_book->getAt(index)->getUIPtr());
}

void KvUIAddrView::loadAddressBook(BOOL userControl) {
  // The selection points to windows that go with the old book, so it is emptied first.
  m_selection.clear();
  delete m_book;
  m_book = nullptr;
  delete m_file;
  m_file = new KvAddressBookFile(KvAddressBookFile::resolvePath(kvSettingText(text(IDS_STRIP_BOOK_SETTING))));
  m_book = m_file->load();
  m_book->setView(this);
  m_book->setIconSize(16);
  m_spacing = SMALL_SPACING;
  // Sorting can come before the special entries are added, as insertIndexFor puts those at the
  // front of whatever is there.
  m_book->sortItems();
  addSpecialItems();
  if (userControl && m_file->getLoadState() == KvAddressBookFile::BOOK_UNREADABLE)
    tellUser(IDS_STRIP_BOOK_UNREADABLE, m_file->getPath(), MB_ICONEXCLAMATION);
  relayout();
}

void KvUIAddrView::addSpecialItems() {
  const CString bmpDir = kvSettingText("Velmora1.0\\Path\\Bmp");
  // Each special entry on its own: a failure of one leaves the other.
  for (int which = 0; which < 2; ++which) {
    try {
      bool made = which == 0 ? m_book->addNewUserItem(text(IDS_STRIP_NEW_USER_LABEL), bmpDir,
                                                      text(IDS_STRIP_NEW_USER_BITMAP))
                             : m_book->addOriginatorItem(text(IDS_STRIP_ORIGINATOR_LABEL), bmpDir,
                                                         text(IDS_STRIP_ORIGINATOR_BITMAP));
      if (!made) continue;
    } catch (CException* e) {
      KvLogger logger;
      logger.log(kSource, __LINE__, e, FALSE);
      e->Delete();
      AfxMessageBox(IDS_STRIP_ITEM_FAILED, MB_OK);
    }
  }
}

void KvUIAddrView::saveAddressBook(BOOL userControl) {
  if (!m_book || !m_file) return;
  CString reason;
  if (m_file->save(*m_book, &reason) == KvAddressBookFile::SAVE_FAILED) {
    KvLogger logger;
    logger.log(kSource, __LINE__, reason, FALSE);
    if (userControl) tellUser(IDS_STRIP_BOOK_NOT_SAVED, m_file->getPath(), MB_ICONEXCLAMATION);
  }
}

KvUIAddrItem* KvUIAddrView::addItem(const char* label, KvObjArray* members, const char* bmpDir,
                                     const char* bmpFile) {
  if (!m_book) return nullptr;
  KvUIAddrItem* window = nullptr;
  try {
    auto* item = new KvAddressItemData(members, label, bmpDir, bmpFile, KvAddressItemData::ORDINARY_ITEM);
    // From here the book owns the entry; removeLastAdded later finds it by the window recorded
    // below.
    m_book->insertItem(item);
    window = makeWindow(item);
    m_book->setLastAdded(window);
  } catch (CException* e) {
    KvLogger logger;
    logger.log("Aditmary", __LINE__, e, FALSE);
    e->Delete();
  }
  relayout();
  return window;
}

void KvUIAddrView::forget(KvUIAddrItem* item) {
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), item), m_selection.end());
}

void KvUIAddrView::removeLastAdded() {
  if (!m_book || !m_book->getLastAdded()) return;
  // Starting at 1 keeps entry 0 out of reach. forget runs before deleteAt, which deletes the entry
  // that itemAt reads.
  for (int i = 1; i < m_book->getSize(); ++i) {
    if (m_book->getAt(i)->getUIPtr() != m_book->getLastAdded()) continue;
    forget(itemAt(i));
    m_book->deleteAt(i);
    break;
  }
  m_book->setLastAdded(nullptr);
  relayout();
}

void KvUIAddrView::deleteSelected() {
  if (AfxMessageBox(IDS_STRIP_DELETE_ITEMS, MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return;
  if (!m_book) return;
  // Going from the end keeps the indexes still to be visited valid: deleting entry 5 moves only
  // entries 6 and up.
  for (int i = m_book->getSize() - 1; i >= 0; --i) {
    KvUIAddrItem* window = itemAt(i);
    if (!window || !window->isSelected()) continue;
    window->deselect();
    forget(window);
    // Special entries lose their selection but stay, with one message for each.
    if (window->isNewUserItem() || window->isOriginatorItem()) {
      AfxMessageBox(IDS_STRIP_SPECIAL_STAYS, MB_OK | MB_ICONINFORMATION);
      continue;
    }
    m_book->deleteAt(i);
  }
  relayout();
}

void KvUIAddrView::deselectAll() {
  std::vector<KvUIAddrItem*> selected;
  // The list is emptied before deselect runs on the local copy, so a call back into forget cannot
  // upset the loop.
  selected.swap(m_selection);
  for (KvUIAddrItem* item : selected) item->deselect();
}

void KvUIAddrView::selectOnly(KvUIAddrItem* item) {
  deselectAll();
  addToSelection(item);
}

void KvUIAddrView::addToSelection(KvUIAddrItem* item) {
  if (!item) return;
  // An entry is listed once, at the place of its first selection; dragItems makes its steps in the
  // order of the list it gets.
  if (std::find(m_selection.begin(), m_selection.end(), item) == m_selection.end()) m_selection.push_back(item);
  item->select();
}

void KvUIAddrView::ensureVisible(KvAddressItemData* item) {
  if (!m_book) return;
  int index = m_book->indexOf(item);
  if (index < 0) return;
  int position = GetScrollPos(SB_VERT);
  int wanted = KvAddrLayout::positionShowing(index, position, m_fit);
  if (wanted != position) scrollItems(wanted - position);
}

void KvUIAddrView::setIconSize(int pixels, int spacing) {
  if (!m_book) return;
  for (int i = 0; i < m_book->getSize(); ++i)
    if (KvUIAddrItem* item = itemAt(i)) item->hide(TRUE);
  m_book->setIconSize(pixels);
  m_spacing = spacing;
  for (int i = 0; i < m_book->getSize(); ++i)
    if (KvUIAddrItem* item = itemAt(i)) item->setIconSize(pixels);
  relayout();
}

int KvUIAddrView::itemHeight() {
  // Every entry has the same picture size: the first one's window tells it.
  KvUIAddrItem* first = itemAt(0);
  // This can make a window for entry 0 even when it is scrolled out of sight; it stays hidden
  // until placeItems shows it.
  if (!first && m_book && m_book->getSize() > 0) first = makeWindow(m_book->getAt(0));
  return first ? first->heightInPixels() : 0;
}

void KvUIAddrView::activate() { KvCanvasView::setActivePane(this); }

void KvUIAddrView::relayout() {
  // Before create there is nothing to lay out; OnSize calls this again once the window exists.
  if (!GetSafeHwnd()) return;
  try {
    CRect client;
    GetClientRect(&client);
    int count = m_book ? m_book->getSize() : 0;
    m_fit = KvAddrLayout::fitCount(client.Height(), m_spacing, count ? itemHeight() : 0, count);
    int max = KvAddrLayout::scrollMax(count, m_fit);
    SetScrollRange(SB_VERT, 0, max, FALSE);
    ShowScrollBar(SB_VERT, count > m_fit);
    // The old position may lie past the new end after a deletion: 6 with max 4 becomes 4.
    // placeItems reads the position back, so it must be set first.
    SetScrollPos(SB_VERT, std::clamp(GetScrollPos(SB_VERT), 0, max), TRUE);
    placeItems();
  } catch (CException* e) {
    KvLogger logger;
    logger.log(kSource, __LINE__, e, FALSE);
    e->Delete();
  }
}

void KvUIAddrView::scrollItems(int n) {
  if (!m_book) return;
  int max = KvAddrLayout::scrollMax(m_book->getSize(), m_fit);
  int position = GetScrollPos(SB_VERT);
  int wanted = std::clamp(position + n, 0, max);
  // At either end a real move changes nothing and is dropped, while an n of 0 goes on to place
  // everything again.
  if (n != 0 && wanted == position) return;
  SetScrollPos(SB_VERT, wanted, TRUE);
  placeItems();
  Invalidate(TRUE);
}

void KvUIAddrView::placeItems() {
  if (!m_book) return;
  int count = m_book->getSize();
  m_first = KvAddrLayout::firstVisible(GetScrollPos(SB_VERT), m_fit, count);
  m_end = KvAddrLayout::endOfRun(m_first, m_fit, count);
  const int step = itemHeight() + m_spacing;
  CClientDC dc(this);
  // prepareDC shifts by m_first, so it has to follow the update above.
  prepareDC(dc);
  // The visible run from `spacing` down, the entries before it above, those
  // after it below. An entry gets its window when it is first shown (a large
  // book would otherwise make thousands of windows at every start); a
  // window out of sight keeps its logical position, and is moved only while
  // it is selected (a drag takes its outline).
  for (int i = 0; i < count; ++i) {
    const bool shown = i >= m_first && i < m_end;
    KvUIAddrItem* item = itemAt(i);
    if (!item && shown) item = makeWindow(m_book->getAt(i));
    if (!item) continue;
    CPoint at(LEFT_MARGIN, m_spacing + (i - m_first) * step);
    CPoint logical = at;
    // Logical positions do not depend on scrolling. With spacing 15, height 45 and m_first 2,
    // entry 3 sits at pixel 15 + 60 = 75; the viewport origin of -120 makes that 195 = 15 + 3 * 60
    // before the unit conversion.
    dc.DPtoLP(&logical);
    if (shown || item->isSelected()) {
      item->placeAt(at, logical);
    } else {
      item->setX(logical.x);
      item->setY(logical.y);
    }
    if (shown != ((item->GetStyle() & WS_VISIBLE) != 0)) item->hide(!shown);
  }
}

void KvUIAddrView::prepareDC(CDC& dc) {
  int above = m_first * (itemHeight() + m_spacing);
  dc.SetMapMode(MM_LOENGLISH);
  dc.SetViewportOrg(0, -above);
}

DROPEFFECT KvUIAddrView::dragItems(const std::vector<KvUIAddrItem*>& items, CPoint screenPoint) {
  if (items.empty()) return DROPEFFECT_NONE;
  // The entries are made with the frame, before any document: the drag is
  // for the document the frame shows now.
  KvServerDoc* doc = items.back()->getDocument();
  if (!doc) doc = frameDocument();
  if (!doc || !doc->getRoot()) return DROPEFFECT_NONE;
  DROPEFFECT effect = DROPEFFECT_NONE;
  KvObjArray steps;
  try {
    CClientDC dc(this);
    prepareDC(dc);
    // One new user step per entry, in the order they were selected, at the
    // entry's place in the column.
    auto* outlines = new CObArray;
    KvBoundsRect bounds(TRUE);
    for (KvUIAddrItem* item : items) {
      steps.Add(new KvUserStepData(item->getAddressItem(), CPoint(item->getX(), item->getY())));
      auto* rects = new KvDragRects;
      CRect itemBounds;
      item->getDragRects(&dc, *rects, itemBounds);
      outlines->Add(rects);
      bounds.add(itemBounds);
    }
    CRect pixels = bounds;
    dc.LPtoDP(&pixels);
    // The logical y axis points up under MM_LOENGLISH, so the converted rectangle may be upside
    // down; this puts the smaller values in left and top before the grab offset is taken from
    // them.
    pixels.NormalizeRect();
    CPoint client = screenPoint;
    ScreenToClient(&client);
    CPoint grab(client.x - pixels.left, client.y - pixels.top);
    // The drag starts once the pointer leaves this square of 10 pixels around the press.
    CRect startDrag(screenPoint.x - 5, screenPoint.y - 5, screenPoint.x + 5, screenPoint.y + 5);
    CSize scale(m_book->getIconSize(), m_book->getIconSize());
    dc.DPtoLP(&scale);
    auto* dragged = new KvServerItem(doc, steps, bounds.left, bounds.top, std::abs(scale.cx), outlines);
    try {
      effect = dragged->DoDragDrop(&pixels, grab, FALSE, DROPEFFECT_COPY | DROPEFFECT_MOVE, &startDrag);
    } catch (...) {
      delete dragged;
      throw;
    }
    delete dragged;
  } catch (CException* e) {
    KvLogger logger;
    logger.log(kSource, __LINE__, e, FALSE);
    e->Delete();
  }
  // Outside the try block, so the steps are freed after a failure as well, and only once dragged,
  // which was given them, is gone.
  steps.cleanAll();
  return effect;
}

// The entries are child windows and the background is filled in OnEraseBkgnd; the CPaintDC is
// still needed to validate the update region, or WM_PAINT would keep coming.
void KvUIAddrView::OnPaint() { CPaintDC dc(this); }

BOOL KvUIAddrView::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void KvUIAddrView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  relayout();
}

void KvUIAddrView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  activate();
  int count = m_book ? m_book->getSize() : 0;
  int max = KvAddrLayout::scrollMax(count, m_fit);
  int position = GetScrollPos(SB_VERT);
  switch (nSBCode) {
    case SB_LINEUP: scrollItems(-1); break;
    case SB_LINEDOWN: scrollItems(1); break;
    // The distance is cut at the end of the column: with 5 entries fitting and position 3, a page
    // up moves by 3.
    case SB_PAGEUP: scrollItems(-std::min(m_fit, position)); break;
    case SB_PAGEDOWN: scrollItems(std::min(m_fit, max - position)); break;
    case SB_TOP: scrollItems(-position); break;
    case SB_BOTTOM: scrollItems(max - position); break;
    case SB_THUMBTRACK:
      if (static_cast<int>(nPos) >= 0 && static_cast<int>(nPos) <= max) scrollItems(static_cast<int>(nPos) - position);
      break;
    default: CWnd::OnVScroll(nSBCode, nPos, pScrollBar); break;
  }
}

void KvUIAddrView::OnLButtonDown(UINT nFlags, CPoint point) {
  // The press that makes this view the active pane keeps the selection; a later one on the empty
  // column clears it unless Shift or Control is down.
  if (KvCanvasState::get().activePane != this) {
    activate();
    return;
  }
  if (!(nFlags & (MK_SHIFT | MK_CONTROL))) deselectAll();
  // A press on the empty column drags the bar.
  if (m_owner && m_owner->GetSafeHwnd()) {
    // The message carries coordinates of the window that gets it, so the point is converted to the
    // bar's first.
    MapWindowPoints(m_owner, &point, 1);
    m_owner->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
  }
}

void KvUIAddrView::OnRButtonDown(UINT nFlags, CPoint point) {
  activate();
  CMenu menu;
  if (menu.LoadMenu(IDM_VIEW_MENU)) {
    if (CMenu* popup = menu.GetSubMenu(0)) {
      CPoint screen = point;
      ClientToScreen(&screen);
      // The main window owns the popup and so receives the chosen command.
      popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
    }
  }
  CWnd::OnRButtonDown(nFlags, point);
}

void KvUIAddrView::OnMButtonDown(UINT nFlags, CPoint point) {
  activate();
  CWnd::OnMButtonDown(nFlags, point);
}
