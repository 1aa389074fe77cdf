// Documents that keep items: the items, the client items' archive form, and
// the linking document, which adds nothing here.
#include "afx/afxole.h"

// Keeps a document's items in a list and ties the two lifetimes together: an item points back to
// its document, and its destructor takes it off the list. AddItem and RemoveItem change the list
// and the back pointer together, and the other methods walk the list, telling client from server
// items by dynamic_cast. Only client items are archived, as a count followed by the objects. The
// linking document adds a factory pointer, which it drops when its document is renewed, opened or
// closed.
IMPLEMENT_SERIAL(CDocItem, CCmdTarget, 0)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleClientItem, CDocItem)
IMPLEMENT_DYNAMIC(COleLinkingDoc, COleDocument)

CDocItem::~CDocItem() {
  // The destructor and DeleteContents of the document rely on this: they only delete items and
  // leave the list to be corrected here.
  if (m_pDocument != nullptr) m_pDocument->RemoveItem(this);
}

// ---- COleDocument -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleDocument, CDocument)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_LINK, OnUpdatePasteLinkMenu)
  ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_LINKS, OnUpdateEditLinksMenu)
  ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_CONVERT, OnUpdateObjectVerbMenu)
  ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, OnUpdateObjectVerbMenu)
END_MESSAGE_MAP()

COleDocument::COleDocument() = default;

COleDocument::~COleDocument() {
  // Every item goes with the document (each takes itself off the list).
  while (!m_docItemList.empty()) delete m_docItemList.back();
}

void COleDocument::AddItem(CDocItem* pItem) {
  if (pItem == nullptr || pItem->m_pDocument == this) return;
  // An item belongs to one document at a time, so it leaves the old list before the back pointer
  // changes. RemoveItem sets that pointer to null, hence the order.
  if (pItem->m_pDocument != nullptr) pItem->m_pDocument->RemoveItem(pItem);
  pItem->m_pDocument = this;
  m_docItemList.push_back(pItem);
}

void COleDocument::RemoveItem(CDocItem* pItem) {
  for (auto it = m_docItemList.begin(); it != m_docItemList.end(); ++it) {
    if (*it == pItem) {
      m_docItemList.erase(it);
      pItem->m_pDocument = nullptr;
      return;
    }
  }
}

POSITION COleDocument::GetStartPosition() const {
  // A POSITION is the item's index plus 1, which keeps null free to mean the end.
  return m_docItemList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1));
}

CDocItem* COleDocument::GetNextItem(POSITION& pos) const {
  size_t i = static_cast<size_t>(reinterpret_cast<ULONG_PTR>(pos)) - 1;
  if (pos == nullptr || i >= m_docItemList.size()) {
    pos = nullptr;
    return nullptr;
  }
  // With three items, position 1 returns item 0 and moves on to 2; position 3 returns item 2 and
  // becomes null. Positions are plain indexes, so removing an item during a walk shifts those
  // after it.
  pos = i + 1 < m_docItemList.size() ? reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(i + 2)) : nullptr;
  return m_docItemList[i];
}

COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const {
  // GetNextItem has moved pos past the item it returned, so the caller can go straight on; null
  // comes back once no client item is left.
  while (pos != nullptr)
    if (auto* p = dynamic_cast<COleClientItem*>(GetNextItem(pos))) return p;
  return nullptr;
}

COleServerItem* COleDocument::GetNextServerItem(POSITION& pos) const {
  while (pos != nullptr)
    if (auto* p = dynamic_cast<COleServerItem*>(GetNextItem(pos))) return p;
  return nullptr;
}

COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd*) { return nullptr; }

COleClientItem* COleDocument::GetPrimarySelectedItem(CView* pView) {
  if (pView == nullptr) return nullptr;
  COleClientItem* found = nullptr;
  for (CDocItem* pItem : m_docItemList) {
    auto* p = dynamic_cast<COleClientItem*>(pItem);
    if (p == nullptr || !pView->IsSelected(p)) continue;
    if (found != nullptr) return nullptr;  // more than one
    found = p;
  }
  return found;
}

BOOL COleDocument::HasBlankItems() const {
  for (CDocItem* pItem : m_docItemList)
    if (pItem->IsBlank()) return TRUE;
  return FALSE;
}

void COleDocument::UpdateModifiedFlag() {}

void COleDocument::DeleteContents() {
  // The client items are the document's contents; its server items stand
  // for the document and stay while it lives.
  std::vector<CDocItem*> items = m_docItemList;
  // The loop runs over a copy because each delete erases the item from m_docItemList, which would
  // invalidate an iterator on it.
  for (CDocItem* pItem : items)
    if (dynamic_cast<COleClientItem*>(pItem) != nullptr) delete pItem;
  CDocument::DeleteContents();
}

void COleDocument::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD n = 0;
    for (CDocItem* pItem : m_docItemList) n += dynamic_cast<COleClientItem*>(pItem) != nullptr ? 1 : 0;
    // The count goes first and must equal the number of objects written below, so both loops use
    // the same test; loading reads exactly that many.
    ar << n;
    for (CDocItem* pItem : m_docItemList)
      if (dynamic_cast<COleClientItem*>(pItem) != nullptr) ar.WriteObject(pItem);
    return;
  }
  DWORD n = 0;
  ar >> n;
  // Each item is at least its tag: a count the archive cannot hold ends
  // with the archive's end-of-file exception.
  for (DWORD i = 0; i < n; i++) {
    CObject* pObject = ar.ReadObject(RUNTIME_CLASS(COleClientItem));
    // A null object read from the archive uses up its place in the count but adds nothing to the
    // list.
    if (pObject != nullptr) AddItem(static_cast<COleClientItem*>(pObject));
  }
}

// Nothing here pastes a link, lists links or runs another program's verbs.
void COleDocument::OnUpdatePasteLinkMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void COleDocument::OnUpdateEditLinksMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void COleDocument::OnUpdateObjectVerbMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- COleClientItem ------------------------------------------------------------------------

COleClientItem::COleClientItem(COleDocument* pContainerDoc) {
  // Joining the list hands the item to the document, which deletes it in the end unless it is
  // deleted or removed before.
  if (pContainerDoc != nullptr) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() = default;

void COleClientItem::OnChange(UINT, DWORD) {
  if (m_pDocument != nullptr) m_pDocument->SetModifiedFlag();
}

void COleClientItem::OnGetItemPosition(CRect& rPosition) { rPosition.SetRectEmpty(); }
void COleClientItem::OnDeactivateUI(BOOL) {}
BOOL COleClientItem::CanActivate() { return FALSE; }
BOOL COleClientItem::OnChangeItemPosition(const CRect&) { return FALSE; }

void COleClientItem::Delete(BOOL bAutoDelete) {
  // With FALSE nothing happens at all: the item stays in its document. With TRUE the object is
  // gone on return.
  if (bAutoDelete) delete this;
}

BOOL COleClientItem::Draw(CDC*, LPCRECT, DWORD) { return FALSE; }

void COleClientItem::Serialize(CArchive& ar) {
  // An item without an object: only its state, so that a file that would
  // hold one keeps its shape.
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(emptyState);
  } else {
    DWORD state = 0;
    // The value is read only to move the archive past it, so that the next object starts at the
    // right place.
    ar >> state;
  }
}

// ---- COleLinkingDoc ---------------------------------------------------------------------------

BOOL COleLinkingDoc::Register(COleObjectFactory* pFactory, LPCTSTR) {
  // The pointer is only stored, without taking a reference, and the path is ignored.
  m_pFactory = pFactory;
  return TRUE;
}

void COleLinkingDoc::Revoke() { m_pFactory = nullptr; }

BOOL COleLinkingDoc::OnNewDocument() {
  // The factory goes before the base class is called, so it stays dropped even if the new document
  // fails. Saving, by contrast, keeps it.
  Revoke();
  return COleDocument::OnNewDocument();
}

BOOL COleLinkingDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  Revoke();
  return COleDocument::OnOpenDocument(lpszPathName);
}

BOOL COleLinkingDoc::OnSaveDocument(LPCTSTR lpszPathName) { return COleDocument::OnSaveDocument(lpszPathName); }

void COleLinkingDoc::OnCloseDocument() {
  Revoke();
  COleDocument::OnCloseDocument();
}
