/*
 * Offers automation clients two lists for a step: the responses a user may choose from, and what
 * earlier users answered. Both are filled once, in their constructors, and do not follow later
 * changes to the step. Choosing a response writes its text to the snapshot, and the current choice
 * is found again by comparing texts, so no index is stored anywhere. The previous responses are
 * for reading only.
 */
#include "KvOleAutoResponses.h"

#include <new>

#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"

namespace {

// A previous user's text on one line.
CString oneLine(CString text) {
  // Every carriage return and line feed becomes one space, so the length is unchanged and a
  // Windows line break turns into two spaces.
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == '\r' || text[i] == '\n') text.SetAt(i, ' ');
  return text;
}

// Shared lookup for both lists, counting from 1. An index outside the list throws 10327, so
// clients never receive a null object.
LPDISPATCH itemOrError(KvOleAutoCollection& collection, short index) {
  KvOleAutoObject* item = collection.getItem(index);
  if (!item) KvOleAutoObject::throwError(10327);
  return item->dispatchWithReference();
}

}  // namespace

// ---- responses

IMPLEMENT_DYNCREATE(KvOleAutoResponse, KvOleAutoObject)
BEGIN_DISPATCH_MAP(KvOleAutoResponse, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOleAutoResponse, "Description", GetDescription, SetDescription, VT_BSTR)
END_DISPATCH_MAP()

IMPLEMENT_DYNCREATE(KvOleAutoResponseCollection, KvOleAutoObject)
BEGIN_DISPATCH_MAP(KvOleAutoResponseCollection, KvOleAutoCollection)
  DISP_PROPERTY_EX(KvOleAutoResponseCollection, "Count", GetCount, SetCount, VT_I2)
  DISP_FUNCTION(KvOleAutoResponseCollection, "GetSelected", GetSelected, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(KvOleAutoResponseCollection, "Item", Item, VT_DISPATCH, VTS_I2)
  DISP_DEFVALUE(KvOleAutoResponseCollection, "Item")
  DISP_FUNCTION(KvOleAutoResponseCollection, "Select", Select, VT_BOOL, VTS_I2)
  DISP_PROPERTY_EX_ID(KvOleAutoResponseCollection, "_NewEnum", DISPID_NEWENUM, GetNewEnum, SetNotSupported, VT_UNKNOWN)
END_DISPATCH_MAP()

KvOleAutoResponseCollection::KvOleAutoResponseCollection(KvSnapShot* snapshot, KvStepData* step, BOOL readOnly)
    : m_snapshot(snapshot), m_step(step), m_readOnly(readOnly) {
  // Only user steps define responses; for any other step, or none, the collection stays empty and
  // Count is 0.
  if (!m_step || !m_step->IsKindOf(RUNTIME_CLASS(KvUserStepData))) return;
  CStringArray& texts = static_cast<KvUserStepData*>(m_step)->getProperties().getResponses();
  for (int i = 0; i < texts.GetSize(); ++i) {
    auto* response = new (std::nothrow) KvOleAutoResponse(texts[i]);
    if (!response) throwError(10304);
    // The parent link is what lets a notification climb from the response through this collection;
    // the reference itself goes to append.
    response->setParent(this);
    append(response);
  }
}

// Looks for the response whose description equals the snapshot's text. If two share a text, the
// first is returned, even when the second was the one selected.
LPDISPATCH KvOleAutoResponseCollection::GetSelected() {
  for (KvOleAutoObject* item : getItems())
    if (m_snapshot && static_cast<KvOleAutoResponse*>(item)->getDescription() == m_snapshot->getResponse())
      return item->dispatchWithReference();
  // Covers a missing snapshot, an empty list and a stored text that matches no response; the
  // client gets an exception rather than null.
  throwError(10326);
}

LPDISPATCH KvOleAutoResponseCollection::Item(short index) { return itemOrError(*this, index); }

BOOL KvOleAutoResponseCollection::Select(short index) {
  // Tested before the index, so a read-only list reports 10335 even when the index is wrong too.
  if (m_readOnly) throwError(10335);
  auto* response = static_cast<KvOleAutoResponse*>(getItem(index));
  // A bad index and a missing snapshot give the client the same error. The cast above leaves a
  // null result null, so testing afterwards is enough.
  if (!response || !m_snapshot) throwError(10327);
  // Stores the text and not the position, which is the form GetSelected compares with. The parent
  // is told once the snapshot already holds the new choice.
  m_snapshot->setResponse(response->getDescription());
  notify(3026, 0, 0);
  return TRUE;
}

// ---- previous responses

IMPLEMENT_DYNCREATE(KvOlePreviousResponse, KvOleAutoObject)
BEGIN_DISPATCH_MAP(KvOlePreviousResponse, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOlePreviousResponse, "Comments", GetComments, SetReadOnly, VT_BSTR)
  DISP_PROPERTY_EX(KvOlePreviousResponse, "CompletionDate", GetCompletionDate, SetReadOnly, VT_BSTR)
  DISP_PROPERTY_EX(KvOlePreviousResponse, "Name", GetName, SetReadOnly, VT_BSTR)
  DISP_PROPERTY_EX(KvOlePreviousResponse, "Response", GetResponse, SetReadOnly, VT_BSTR)
END_DISPATCH_MAP()

CString KvOlePreviousResponse::GetComments() { return oneLine(m_row.comments); }
CString KvOlePreviousResponse::GetName() { return oneLine(m_row.name); }
CString KvOlePreviousResponse::GetResponse() { return oneLine(m_row.response); }
// This is the row's state text and not a date value, so clients should treat it as text to
// display.
CString KvOlePreviousResponse::GetCompletionDate() { return oneLine(m_row.getStateText()); }

IMPLEMENT_DYNCREATE(KvOlePreviousResponseCollection, KvOleAutoObject)
BEGIN_DISPATCH_MAP(KvOlePreviousResponseCollection, KvOleAutoCollection)
  DISP_PROPERTY_EX(KvOlePreviousResponseCollection, "Count", GetCount, SetCount, VT_I2)
  DISP_FUNCTION(KvOlePreviousResponseCollection, "Item", Item, VT_DISPATCH, VTS_I2)
  DISP_PROPERTY_EX_ID(KvOlePreviousResponseCollection, "_NewEnum", DISPID_NEWENUM, GetNewEnum, SetNotSupported, VT_UNKNOWN)
END_DISPATCH_MAP()

KvOlePreviousResponseCollection::KvOlePreviousResponseCollection(KvStepData* step) {
  // Objects are created in the order collectPreviousUsers delivers the rows, so index 1 is its
  // first row. No rows means an empty collection, not an error.
  for (const KvInfoProp& row : collectPreviousUsers(step)) {
    auto* previous = new (std::nothrow) KvOlePreviousResponse(row);
    if (!previous) throwError(10304);
    previous->setParent(this);
    append(previous);
  }
}

LPDISPATCH KvOlePreviousResponseCollection::Item(short index) { return itemOrError(*this, index); }
