// Frames, documents, views and document templates.
//
// A document template (the one a single-document program has) makes the
// document, its frame (LoadFrame from the template's resource id: menu,
// accelerators, icon and the document strings) and the view in it. The
// document keeps its path and title, its modified flag, its views, and
// reads and writes itself through an archive (Serialize). Commands travel
// from the active view to its document, the document's template, the frame
// and the application; the first map that names one runs it.
#pragma once

#include <vector>

#include "afx/afxarch.h"
#include "afx/afxcoll.h"
#include "afx/afxwnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;
class CControlBar;
class COleDataObject;
class CPrintDialog;

// What a frame is made with: its document, the view to make in it and the
// template.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// A print job: the pages, the page being printed and where on it to draw.
// m_pPD is the print dialog DoPreparePrinting shows (its flags are the
// program's to set before); after it, its m_pd names the printer chosen.
class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;
  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }

  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;       // no dialog: the default printer
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;             // the page's printable area, in logical units
  // The printer's output: empty for the printer's own (a new PDF file named
  // after the document in its directory), else the PDF file to write
  // (print to file asks for it).
  CString m_strOutput;
  CPrintDialog* m_pPD;
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // The title becomes the file's name; bAddToMRU adds the path to the
  // application's recent files.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE);

  // Views, in the order added.
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  const std::vector<CView*>& Views() const { return m_viewList; }
  // OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  // The frames' titles follow the document's.
  virtual void UpdateFrameCounts();

  // New, open, save: each answers whether it worked (and said why not).
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // Written to a file beside the target and moved over it once complete:
  // a save that fails leaves the document's file as it was.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  void Serialize(CArchive& ar) override;
  // Asks to save changes (Yes, No, Cancel); FALSE for Cancel or a failed
  // save.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  // Save (bReplace: under the new name from now on); a null name asks for
  // one.
  // Saves to the path, or without one to the file the user chooses (Save
  // As, starting from the path or the title); bReplace makes the file the
  // document's.
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  // Save As' first proposal for a document without a file: its title as a
  // file name with the template's extension.
  CString SuggestedFileName() const;
  virtual BOOL DoFileSave();
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual void OnIdle() {}
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  afx_msg void OnFileClose();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_viewList;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

  DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const { return CWnd::GetParentFrame(); }
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual BOOL IsSelected(const CObject* pDocItem) const;

  // Drags over the view, from its COleDropTarget (afx/afxole.h): the
  // effect (DROPEFFECT_*) a drop would have. By default a view takes no
  // drops; OnDropEx answers (DWORD)-1 to leave the drop to OnDrop.
  virtual DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
  virtual DWORD OnDropEx(COleDataObject* pDataObject, DWORD dropDefault, DWORD dropList, CPoint point);
  // Near the view's edge: DROPEFFECT_SCROLL lets the drop target scroll
  // the view as it does; anything else is the effect, and no scroll.
  virtual DWORD OnDragScroll(DWORD dwKeyState, CPoint point);

  // Printing: OnPreparePrinting (DoPreparePrinting chooses the printer:
  // the print dialog, or for a preview or a direct print the application's
  // printer without one), OnBeginPrinting, for each page OnPrepareDC and
  // OnPrint (OnDraw), and OnEndPrinting.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // Print to file: the PDF file the user names (FALSE when none).
  virtual BOOL PromptForPrintFile(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  // Runs the print job onto the printer; FALSE when it failed or was not
  // started.
  BOOL PrintDocument(CPrintInfo* pInfo);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

  CDocument* m_pDocument = nullptr;

  DECLARE_MESSAGE_MAP()
};

// A view that scrolls over a document of a fixed size in a mapping mode.
class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  CScrollView() = default;

  // The document's size, a page and a line in logical units of the mode
  // (MM_TEXT, MM_LOENGLISH, ...); zero page or line sizes are a tenth of the
  // total and a tenth of that.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sDefaultSize,
                      const SIZE& sizeLine = sDefaultSize);
  // The logical point at the window's top left.
  CPoint GetScrollPosition() const;
  CPoint GetDeviceScrollPosition() const;
  CSize GetTotalSize() const { return m_totalLog; }
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  void ScrollToPosition(POINT pt);  // logical
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

  static const SIZE sDefaultSize;
  int m_nMapMode = 0;
  CSize m_totalLog;
  CSize m_totalDev;
  CSize m_pageDev;
  CSize m_lineDev;

 protected:
  void UpdateBars();
  void ScrollToDevicePosition(POINT ptDev);

  DECLARE_MESSAGE_MAP()
};

// A frame: the program's main window with its menu, bars and the view in
// its client area.
class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const CRect rectDefault;
  // The menu, accelerators and icon of resource nIDResource, the title its
  // string's first part; pContext makes the view.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                      DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // Places the bars along the sides and the view in what is left.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout() { m_nIdleFlags |= idleLayout; }
  void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
  // The first pane of the status bar (AFX_IDW_STATUS_BAR).
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);

  // Control bars: the sides a bar may dock on, docking (side 0: the first
  // the bar allows of top, bottom, left, right), floating and showing.
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnInitMenuPopup(HMENU hPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  afx_msg void OnHelpFinder();
  // Help: WM_COMMANDHELP asks for the menu item being looked at (or the
  // context in lParam), else the frame's topic (HID_BASE_RESOURCE + its
  // resource id); OnContextHelp is the help mode of Shift+F1, where a click
  // on a window shows its topic (the first of it and its parents that
  // answers WM_HELPHITTEST, else HID_BASE_CONTROL + a control's id) and a
  // command chosen shows the command's (HID_BASE_COMMAND + its id).
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  virtual void OnContextHelp();
  void ExitHelpMode();
  DWORD MapClientArea(HWND hWnd, POINT point);
  BOOL m_bHelpMode = FALSE;
  UINT m_nIDTracking = 0;
  // While the application shows the hourglass (CWaitCursor), it stays over
  // the frame and its windows.
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

  enum { idleMenu = 1, idleTitle = 2, idleLayout = 8 };
  UINT m_nIDHelp = 0;
  HACCEL m_hAccelTable = nullptr;
  HMENU m_hMenuDefault = nullptr;
  CString m_strTitle;
  CView* m_pViewActive = nullptr;
  BOOL m_bAutoMenuEnable = TRUE;
  DWORD m_dwDockStyle = 0;
  UINT m_nIdleFlags = 0;
  std::vector<CControlBar*> m_listControlBars;
  CRect m_rectBorder;

  DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  ~CDocTemplate() override;
  // The document strings (string nIDResource: its parts between '\n').
  virtual void LoadTemplate();
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual void OnIdle();
  // The resources (and frame and view classes) of a document embedded in
  // another program's, in place or open: kept for the program, though no
  // document is embedded on this desktop.
  void SetContainerInfo(UINT nIDOleInPlaceContainer) { m_nIDContainerResource = nIDOleInPlaceContainer; }
  void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer = 0, CRuntimeClass* pOleFrameClass = nullptr,
                     CRuntimeClass* pOleViewClass = nullptr) {
    m_nIDServerResource = nIDOleEmbedding;
    m_nIDEmbeddingResource = nIDOleInPlaceServer;
    m_pOleFrameClass = pOleFrameClass;
    m_pOleViewClass = pOleViewClass;
  }

  UINT m_nIDResource;
  UINT m_nIDContainerResource = 0;
  UINT m_nIDServerResource = 0;
  UINT m_nIDEmbeddingResource = 0;
  CRuntimeClass* m_pOleFrameClass = nullptr;
  CRuntimeClass* m_pOleViewClass = nullptr;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

// One document at a time, reused for every New and Open.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                     CRuntimeClass* pViewClass);
  ~CSingleDocTemplate() override;
  void SetDefaultTitle(CDocument* pDocument) override;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;

  CDocument* m_pOnlyDoc = nullptr;
};
