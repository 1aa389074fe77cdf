// The class library's OLE documents and data transfer.
//
// Documents: a COleDocument keeps items (CDocItem) beside its contents; a
// COleServerDoc is a document other programs may create (its template is
// connected to a class id by a COleTemplateServer) and hands out its data
// as COleServerItems. No program of this desktop embeds another's items in
// its documents, so the parts of these classes that serve an embedding
// container (in-place activation, links, the container's notifications)
// are there for the programs to override and call, and do nothing.
//
// Data transfer: a COleDataSource holds data in several clipboard formats
// (cached global memory, or rendered when asked) and puts it on the
// clipboard (SetClipboard) or drags it (DoDragDrop); a COleDataObject reads
// such data from the clipboard or a drop; a COleDropTarget registered on a
// window tells its view of the drags over it (CView::OnDragEnter ...,
// scrolling a view whose edge the drag nears). COleServerItem::
// CopyToClipboard and DoDragDrop carry what the item's OnGetClipboardData
// offers: the item's own formats, then "Object Descriptor" with the item's
// size and the grab point.
#pragma once

#include <vector>

#include "afx/afxdisp.h"
#include "afx/afxwin.h"
#include "ole/ole2.h"

class COleDataSource;
class COleDataObject;
class COleDropSource;
class COleServerDoc;
class COleServerItem;
class COleClientItem;
class COleDocument;

typedef DWORD DROPEFFECT;
typedef DWORD DVASPECT;

// What UpdateRegistry registers a server's document type as.
enum OLE_APPTYPE {
  OAT_INPLACE_SERVER = 0,
  OAT_SERVER = 1,
  OAT_CONTAINER = 2,
  OAT_DISPATCH_OBJECT = 3,
  OAT_DOC_OBJECT_SERVER = 4,
  OAT_DOC_OBJECT_CONTAINER = 5,
};

// ---- global memory as a file ---------------------------------------------------------

// A memory file in a global memory block, as the clipboard formats hold
// data: written and then detached into a data source, or opened over a
// block read from a data object.
class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)
 public:
  explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
  ~CSharedFile() override;

  // The block, the size of what was written; the file is left empty and
  // the caller owns the block.
  HGLOBAL Detach();
  // Reads (and, with bAllowGrow, writes) the block; the file frees it at
  // Close unless it is detached again.
  void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);
  void Close() override;

 protected:
  BYTE* Alloc(DWORD nBytes) override;
  BYTE* Realloc(BYTE* lpMem, DWORD nBytes) override;
  void Free(BYTE* lpMem) override;

  UINT m_nAllocFlags;
  HGLOBAL m_hGlobalMemory = nullptr;
  BOOL m_bAllowGrow = TRUE;
};

// ---- data sources ----------------------------------------------------------------------

// Data in clipboard formats, offered through its IDataObject. Made with
// one reference, its maker's: SetClipboard hands it to the clipboard (do
// not delete it afterwards); after DoDragDrop the maker lets it go with
// InternalRelease, since the program that took the drop may still hold it
// for a moment.
class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  COleDataSource();
  ~COleDataSource() override;

  // The data, owned by the source from now on: each read gets a copy.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  // A format rendered when read: OnRenderGlobalData (DelayRenderData) or
  // OnRenderFileData (DelayRenderFileData).
  void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  void Empty();

  // Puts the data on the clipboard; throws a COleException when it could
  // not (the source is let go either way).
  void SetClipboard();
  static void FlushClipboard();
  static COleDataSource* GetClipboardOwner();

  // Drags the data: once the pointer leaves lpRectStartDrag (screen
  // coordinates; none: at once) the drag runs until the button is let go.
  // The effect of the drop, DROPEFFECT_NONE when the button went up inside
  // the rectangle, the drag was cancelled or nothing took it.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

  virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
  virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
  // Answers a read: a cached format's copy, else the renderers above.
  virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);

  BEGIN_INTERFACE_PART(DataObject, IDataObject)
    STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    STDMETHOD(QueryGetData)(FORMATETC* pformatetc) override;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
    STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    STDMETHOD(DUnadvise)(DWORD dwConnection) override;
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) override;
  END_INTERFACE_PART(DataObject)

  DECLARE_INTERFACE_MAP()

 protected:
  struct CacheEntry {
    FORMATETC formatEtc;
    STGMEDIUM stgMedium;  // TYMED_NULL: rendered when read
    DWORD nRender;        // 0 cached, 1 OnRenderGlobalData/OnRenderData, 2 OnRenderFileData
  };
  CacheEntry* Lookup(const FORMATETC* lpFormatEtc);
  void Add(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed, const STGMEDIUM* pMedium, DWORD nRender);

  std::vector<CacheEntry> m_cache;
};

// Decides how a drag goes on: its start (OnBeginDrag), whether it goes on,
// ends in a drop or is cancelled (QueryContinueDrag), and the pointer's
// look (GiveFeedback).
class COleDropSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropSource)
 public:
  COleDropSource();

  // Holds the mouse (on pWnd) until the pointer leaves the start rectangle
  // (TRUE) or the button goes up or Escape is pressed (FALSE).
  virtual BOOL OnBeginDrag(CWnd* pWnd);
  // Escape or the other button cancels; the button let go drops.
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);

  BEGIN_INTERFACE_PART(DropSource, IDropSource)
    STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState) override;
    STDMETHOD(GiveFeedback)(DWORD dwEffect) override;
  END_INTERFACE_PART(DropSource)

  DECLARE_INTERFACE_MAP()

  CRect m_rectStartDrag;  // screen coordinates; empty: the drag starts at once
  BOOL m_bDragStarted = FALSE;
  DWORD m_dwButtonCancel = 0;
  DWORD m_dwButtonDrop = 0;
};

// ---- reading data --------------------------------------------------------------------

// Data offered by another object: the clipboard's (AttachClipboard) or a
// drag's (the drop target attaches it).
class COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
  LPDATAOBJECT Detach();
  void Release();
  BOOL AttachClipboard();
  LPDATAOBJECT GetIDataObject(BOOL bAddRef);

  void BeginEnumFormats();
  BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  // The data in a medium the caller releases (ReleaseStgMedium).
  BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  // A global block the caller frees; null when the format is not there.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  // A file over a copy of the data, which the caller deletes; null when the
  // format is not there.
  CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

 protected:
  LPDATAOBJECT m_lpDataObject = nullptr;
  BOOL m_bAutoRelease = TRUE;
  IEnumFORMATETC* m_lpEnumerator = nullptr;
};

// ---- drop targets ----------------------------------------------------------------------

// Makes a window a drop target: the steps of each drag over it reach the
// virtual functions below, which by default hand them to the window when it
// is a view (CView::OnDragEnter, OnDragOver, OnDragLeave, OnDropEx, OnDrop).
// A view that can scroll scrolls when the drag rests near its edge
// (OnDragScroll): within m_nScrollInset pixels, after m_nScrollDelay
// milliseconds, then every m_nScrollInterval.
class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  COleDropTarget();
  ~COleDropTarget() override;

  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  BEGIN_INTERFACE_PART(DropTarget, IDropTarget)
    STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    STDMETHOD(DragLeave)() override;
    STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  END_INTERFACE_PART(DropTarget)

  DECLARE_INTERFACE_MAP()

  HWND m_hWnd = nullptr;
  LPDATAOBJECT m_lpDataObject = nullptr;  // the drag's, from enter to leave or drop
  UINT m_nScrollInset;
  UINT m_nScrollDelay;
  UINT m_nScrollInterval;
  // The scroll the drag asks for near the edge (OnScroll's code, 0xFFFF
  // while away from the edges), since when, and the wait before the next.
  UINT m_nScrollCode = 0xFFFF;
  DWORD m_dwScrollTick = 0;
  DWORD m_dwScrollWait = 0;
  UINT_PTR m_nScrollTimer = 0;

  // One scroll of the view when its wait is over (the drag's steps and a
  // timer while the drag rests at the edge).
  void ScrollStep();
  void StopScroll();

 protected:
  // The one effect a drop would have: the target's answer within those
  // the source allows (the nearest allowed when it is not), the scroll kept.
  DROPEFFECT FilterDropEffect(DROPEFFECT dropEffect, DROPEFFECT dwEffects);
};

// ---- documents with items --------------------------------------------------------------

// Something a COleDocument keeps: its server items and client items.
class CDocItem : public CCmdTarget {
  DECLARE_SERIAL(CDocItem)
 public:
  CDocItem() = default;
  ~CDocItem() override;
  virtual BOOL IsBlank() const { return FALSE; }

  COleDocument* m_pDocument = nullptr;
};

// A document that keeps items: every item it holds is deleted with it
// (client items also when its contents go), and its archive holds its
// client items.
class COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  COleDocument();
  ~COleDocument() override;

  virtual void AddItem(CDocItem* pItem);
  virtual void RemoveItem(CDocItem* pItem);
  POSITION GetStartPosition() const;
  CDocItem* GetNextItem(POSITION& pos) const;
  COleClientItem* GetNextClientItem(POSITION& pos) const;
  COleServerItem* GetNextServerItem(POSITION& pos) const;
  // Items are never active in place here.
  virtual COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);
  COleClientItem* GetPrimarySelectedItem(CView* pView);
  void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
  BOOL HasBlankItems() const;
  void UpdateModifiedFlag();

  void DeleteContents() override;
  // The client items: their count (a DWORD), then each as an object.
  void Serialize(CArchive& ar) override;

  afx_msg void OnUpdatePasteLinkMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditLinksMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateObjectVerbMenu(CCmdUI* pCmdUI);

  std::vector<CDocItem*> m_docItemList;
  BOOL m_bCompoundFile = FALSE;
  BOOL m_bRemember = TRUE;

  DECLARE_MESSAGE_MAP()
};

// An item of another program inside a document. No such item is ever made
// on this desktop (nothing inserts one); the class is there so documents
// that would hold them compile and keep their archive form.
class COleClientItem : public CDocItem {
  DECLARE_DYNAMIC(COleClientItem)
 public:
  explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
  ~COleClientItem() override;

  COleDocument* GetDocument() const { return m_pDocument; }
  virtual void OnChange(UINT nCode, DWORD dwParam);
  virtual void OnGetItemPosition(CRect& rPosition);
  virtual void OnDeactivateUI(BOOL bUndoable);
  virtual BOOL CanActivate();
  virtual BOOL OnChangeItemPosition(const CRect& rectPos);
  BOOL IsInPlaceActive() const { return FALSE; }
  UINT GetItemState() const { return emptyState; }
  void Close(DWORD = 0) {}
  void Delete(BOOL bAutoDelete = TRUE);
  void Deactivate() {}
  // Draws nothing: there is no object to draw.
  BOOL Draw(CDC* pDC, LPCRECT lpBounds, DWORD nDrawAspect = static_cast<DWORD>(-1));
  void Serialize(CArchive& ar) override;

  enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };
};

// A document that links to its items (the running-object side of a
// server's documents): here it adds nothing to COleDocument.
class COleLinkingDoc : public COleDocument {
  DECLARE_DYNAMIC(COleLinkingDoc)
 public:
  BOOL Register(COleObjectFactory* pFactory, LPCTSTR lpszPathName);
  void Revoke();
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  void OnCloseDocument() override;

  COleObjectFactory* m_pFactory = nullptr;
};

// A document other programs may create through its template's class
// object. Its items (COleServerItem) carry its data to the clipboard and
// drags; GetEmbeddedItem makes the one that stands for the whole document.
class COleServerDoc : public COleLinkingDoc {
  DECLARE_DYNAMIC(COleServerDoc)
 public:
  COleServerDoc();
  ~COleServerDoc() override;

  BOOL IsEmbedded() const { return m_bEmbedded; }
  BOOL IsInPlaceActive() const { return FALSE; }
  // The item of the whole document (OnGetEmbeddedItem makes it once).
  COleServerItem* GetEmbeddedItem();
  // OnUpdate of every server item but pSender.
  void UpdateAllItems(COleServerItem* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr,
                      DVASPECT nDrawAspect = DVASPECT_CONTENT);
  // A container's notifications: there is none to tell.
  void NotifyChanged() {}
  void NotifyClosed() {}
  void NotifySaved() {}
  void NotifyRename(LPCTSTR) {}
  BOOL ActivateInPlace() { return FALSE; }
  // Shows (or hides) the document's frame.
  virtual void OnShowDocument(BOOL bShow);
  virtual void OnDeactivate() {}
  virtual void OnDeactivateUI(BOOL) {}
  virtual void OnSetItemRects(LPCRECT, LPCRECT) {}

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // An embedded document has no file of its own to ask about: its changes
  // stay with it.
  BOOL SaveModified() override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  void OnCloseDocument() override;
  // The last reference of the programs that hold it: the document closes.
  void OnFinalRelease() override;

  afx_msg void OnFileUpdate();
  afx_msg void OnFileSaveCopyAs();
  afx_msg void OnUpdateFileUpdate(CCmdUI* pCmdUI);

 protected:
  virtual COleServerItem* OnGetEmbeddedItem() = 0;

  DECLARE_MESSAGE_MAP()
};

// Data of a server document, as the clipboard and drags carry it: the
// item's formats come from OnGetClipboardData (Serialize writes the
// item's own), followed by "Object Descriptor". With bAutoDelete the item
// goes when its last reference is released (InternalRelease, or its
// document going); it may also be deleted directly.
class COleServerItem : public CDocItem {
  DECLARE_DYNAMIC(COleServerItem)
 public:
  COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete);
  ~COleServerItem() override;

  COleServerDoc* GetDocument() const;
  BOOL IsLinkedItem() const { return FALSE; }
  BOOL IsConnected() const { return FALSE; }
  const CString& GetItemName() const { return m_strItemName; }
  void SetItemName(LPCTSTR lpszItemName) { m_strItemName = lpszItemName; }
  void NotifyChanged(DVASPECT = DVASPECT_CONTENT) {}

  // The item's data on the clipboard (OnGetClipboardData's source).
  void CopyToClipboard(BOOL bIncludeLink = FALSE);
  // Drags the item: lpItemRect is where the item is shown (pixels of the
  // window the drag starts in), ptOffset the grab point within it; the
  // drag starts once the pointer leaves lpRectStartDrag (screen
  // coordinates). The drop's effect, DROPEFFECT_NONE when none.
  DROPEFFECT DoDragDrop(LPCRECT lpItemRect, CPoint ptOffset, BOOL bIncludeLink = FALSE,
                        DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE, LPCRECT lpRectStartDrag = nullptr);
  // A new data source with the item's formats (GetClipboardData); the
  // source is deleted when that throws.
  virtual COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize);
  // Adds the formats to a data source: "Object Descriptor" with the size
  // (lpSize, HIMETRIC; else OnGetExtent's) and the offset (HIMETRIC).
  void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                        LPSIZE lpSize = nullptr);
  // The "Object Descriptor" block for the item: size and offset in
  // HIMETRIC.
  HGLOBAL GetObjectDescriptorData(LPPOINT lpOffset, LPSIZE lpSize);

  // The item's size in HIMETRIC; FALSE when it has none.
  virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
  virtual BOOL OnDraw(CDC* pDC, CSize& rSize) = 0;
  virtual void OnUpdate(COleServerItem* pSender, LPARAM lHint, CObject* pHint, DVASPECT nDrawAspect);
  // The item's own data: by default the whole document's.
  void Serialize(CArchive& ar) override;
  void OnFinalRelease() override;

  BOOL m_bAutoDelete;
  CString m_strItemName;
  CSize m_sizeExtent;
};

// The class object of a server's documents: each creation by another
// program makes a new document of the template, hidden (one process per
// creation with bMultiInstance).
class COleTemplateServer : public COleObjectFactory {
  DECLARE_DYNAMIC(COleTemplateServer)
 public:
  COleTemplateServer();
  void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
  // The registry entries of the template's document type (its file type id
  // the program id) as those of its class; the document strings name it.
  BOOL UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER, LPCTSTR* rglpszRegister = nullptr,
                      LPCTSTR* rglpszOverwrite = nullptr);
  // UpdateRegistryAll's: as an in-place server, under lpszProgID if given.
  BOOL UpdateRegistry(LPCTSTR lpszProgID) override;
  CCmdTarget* OnCreateObject() override;

  CDocTemplate* m_pDocTemplate = nullptr;
};

// The frame a server shows its document in while another program's window
// holds it in place. No program does that here: servers derive their
// in-place frames from it, and none is made.
class COleIPFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(COleIPFrameWnd)
 public:
  virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);
};

// The clipboard format of an object's description: its size and where it
// was grabbed (HIMETRIC), and its type's name.
#define CF_OBJECTDESCRIPTOR_NAME "Object Descriptor"
