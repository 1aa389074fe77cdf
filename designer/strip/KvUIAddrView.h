// The scrolling column of address-book entries inside the strip: it owns
// the book, lays the entries' windows out by whole entries, keeps the
// selection in the order it was made, deletes entries and starts drags of
// entries onto the canvas.
#pragma once

#include <vector>

#include "afx/afxole.h"
#include "afx/afxwin.h"
#include "strip/KvAddressItemArray.h"

class KvAddressBookFile;
class KvUIAddrItem;
class KvUIAddressList;

class KvUIAddrView : public CWnd {
  DECLARE_DYNAMIC(KvUIAddrView)

 public:
  static constexpr int SMALL_SPACING = 15;
  static constexpr int LARGE_SPACING = 20;
  static constexpr int LEFT_MARGIN = 5;
  // The column's context menu.
  static constexpr UINT IDM_VIEW_MENU = 12009;

  explicit KvUIAddrView(KvUIAddressList* owner);
  // Deletes the book and with it the entries' windows.
  ~KvUIAddrView() override;

  BOOL create(CWnd* parent, const RECT& rect);

  // Reads the book (KvAddressBookFile), adds the new-user and originator
  // entries it lacks, sorts it and lays it out with small icons; an entry's
  // window is made when it is first shown. A book that is there but cannot be read is
  // shown empty and told to the user when the user is in control.
  void loadAddressBook(BOOL userControl);
  // Writes the book when it changed; a failure is told to the user when the
  // user is in control. A book that could not be read is never written.
  void saveAddressBook(BOOL userControl);

  // Inserts an ordinary entry at its place, makes its window (hidden) and
  // lays the view out again.
  virtual KvUIAddrItem* addItem(const char* label, KvObjArray* members, const char* bmpDir, const char* bmpFile);
  // Deletes the entry whose window was made last (never the first).
  void removeLastAdded();
  // Asks, then deletes the selected entries but the special ones.
  void deleteSelected();

  std::vector<KvUIAddrItem*> getSelectedItems() const { return m_selection; }
  int getSelectedCount() const { return static_cast<int>(m_selection.size()); }
  void deselectAll();
  void selectOnly(KvUIAddrItem* item);
  void addToSelection(KvUIAddrItem* item);
  void ensureVisible(KvAddressItemData* item);

  void useSmallIcons() { setIconSize(16, SMALL_SPACING); }
  void useLargeIcons() { setIconSize(32, LARGE_SPACING); }
  BOOL hasSmallIcons() const { return m_book == nullptr || m_book->getIconSize() == 16; }
  void relayout();
  // Moves the column by n entries (0 places everything again).
  void scrollItems(int n);
  // The drag of the selected entries; the drop's effect, 0 when nothing was
  // dropped.
  virtual DROPEFFECT dragItems(const std::vector<KvUIAddrItem*>& items, CPoint screenPoint);

  KvAddressItemArray* getBook() const { return m_book; }
  KvUIAddrItem* itemAt(int index) const;
  int getFirstVisible() const { return m_first; }
  int getEndOfRun() const { return m_end; }
  int getFitCount() const { return m_fit; }
  int getSpacing() const { return m_spacing; }
  KvUIAddressList* getOwner() const { return m_owner; }
  // Makes this view the pane whose selection shows.
  void activate();
  // Tells the view that the entry's window goes away.
  void forget(KvUIAddrItem* item);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);

 private:
  KvUIAddrItem* makeWindow(KvAddressItemData* item);
  void setIconSize(int pixels, int spacing);
  void placeItems();
  // A DC of the view in the canvas unit, its origin where the column would
  // start unscrolled.
  void prepareDC(CDC& dc);
  // The entries' height in pixels (one picture size for all).
  int itemHeight();
  void addSpecialItems();
  void tellUser(UINT id, const CString& argument, UINT icon);

  KvUIAddressList* m_owner;
  KvAddressItemArray* m_book = nullptr;
  KvAddressBookFile* m_file = nullptr;
  std::vector<KvUIAddrItem*> m_selection;
  int m_spacing = SMALL_SPACING;
  int m_first = 0;
  int m_end = 0;
  int m_fit = 0;

  DECLARE_MESSAGE_MAP()
};
