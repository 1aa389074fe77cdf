// The kit's small picture window: a step's or an address item's bitmap,
// read from a .bmp file or, when there is none, the default bitmap resource,
// stretched to a set size inside a three-dimensional frame. It can print
// itself into its view's printer output and travels in its owner's
// archive, optionally with the whole bitmap file.
#pragma once

#include <memory>
#include <optional>

#include "afx/afx.h"
#include "vlmui/KvDib.h"

// The default bitmap resource of the language library.
#define IDB_KV_DEFAULT_BITMAP 11012

class KvBmpCtrl : public CStatic {
  DECLARE_SERIAL(KvBmpCtrl)
 public:
  KvBmpCtrl();
  ~KvBmpCtrl() override;

  // A child static control at (x, y) of the picture's size (32 by 32 when
  // none is given), thin frame, showing the file of the directory.
  virtual BOOL createControl(CWnd* pParent, int x, int y, LPCTSTR lpszDirectory, LPCTSTR lpszFileName, UINT nID,
                             const CSize* pSize = nullptr);
  // Shows another file of the directory (reloads and repaints).
  virtual void setBitmapFile(LPCTSTR lpszFileName);
  // Resizes the picture and the window around it.
  virtual void setBitmapSize(CSize size);
  virtual void writeDib(CArchive& ar);
  virtual void readDib(CArchive& ar);
  virtual void paint(CDC* pDC);
  virtual void draw(CDC* pDC);

  // Stores the directory lower-cased with one trailing backslash; the
  // default bitmap directory is stored empty. Does not reload.
  void setBitmapDir(LPCTSTR lpszDirectory);
  // 1 a thick frame, anything else thin; the window follows on the next
  // resize or load.
  void setFrameStyle(int nStyle);
  // The default bitmap directory (`Velmora1.0\Path\Bmp`), empty when the
  // setting cannot be read.
  CString getBitmapDirectory();
  // TRUE when the named file was found; else the names that did not
  // resolve are cleared and a default is shown.
  BOOL loadBitmap();
  CBitmap* loadBitmapFile(CDC* pDC, LPCTSTR lpszPath);
  CBitmap* loadDefaultBitmap(CDC* pDC);
  void copyDib(const KvBmpCtrl& other);
  // Places the control in a printed report at (x, y) in the view's
  // logical units (drawing it when bDraw); the rectangle it takes.
  BOOL printAt(CDC* pDC, int x, int y, CRect& rect, BOOL bDraw);
  // The bitmap selected in a memory context, copied onto the target as a
  // DIB (a negative height flips it for a y-up mapping); the printed
  // report's icons go the same way.
  static int stretchDib(CDC* pTarget, int x, int y, int cx, int cy, CDC* pSource, int xSrc, int ySrc, DWORD rop);

  void Serialize(CArchive& ar) override;

  CBitmap* getBitmap() const { return m_pBitmap; }
  const CString& getDirectory() const { return m_directory; }
  const CString& getFileName() const { return m_fileName; }
  CSize getBitmapSize() const { return CSize(m_nWidth, m_nHeight); }
  int getFrameStyle() const { return m_nFrameStyle; }
  CSize getOuterSize() const;
  UINT getDefaultBitmapId() const { return m_nDefaultBitmapId; }
  void setDefaultBitmapId(UINT nID) { m_nDefaultBitmapId = nID; }
  const KvDib* getDib() const { return m_dib ? &*m_dib : nullptr; }

 protected:
  afx_msg void OnPaint();
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

  void deleteBitmap();
  void resizeWindow(UINT nFlags);
  void drawBitmap(CDC* pDC);
  void drawFrame(CDC* pDC);
  void printBitmap(CDC* pDC, int x, int y, int cx, int cy);
  // The view the control lies in (its grandparent) and the control's
  // window mapped into that view's logical units.
  CView* getView() const;
  CRect rectInView(const CRect& rectInControl) const;

  int m_nWidth = 32;
  int m_nHeight = 32;
  int m_nFrameStyle = 0;
  int m_nInnerMargin = 4;
  int m_nOuterMargin = 5;
  CString m_directory;
  CString m_fileName;
  CBitmap* m_pBitmap = nullptr;
  UINT m_nDefaultBitmapId = IDB_KV_DEFAULT_BITMAP;
  std::optional<KvDib> m_dib;

  DECLARE_MESSAGE_MAP()
};
