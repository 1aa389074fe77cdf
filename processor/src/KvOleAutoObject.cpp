/*
 * Gives automation objects a common base with parent links, upward notification and error
 * reporting. Parent and child pointers carry no references, so both sides are unlinked when an
 * object dies. The last error is static and shared by all objects: throwError records it before
 * throwing, and a client can read it afterwards from any of them.
 */
#include "processor/KvOleAutoObject.h"

#include "processor/KvOleAutoApplication.h"

KvOleAutoApplication* KvOleAutoObject::s_application = nullptr;
// The value -1 means no error has been recorded.
LONG KvOleAutoObject::s_lastErrorCode = -1;
LONG KvOleAutoObject::s_lastErrorTextId = -1;

IMPLEMENT_DYNCREATE(KvOleAutoObject, CCmdTarget)

BEGIN_DISPATCH_MAP(KvOleAutoObject, CCmdTarget)
  DISP_PROPERTY_EX(KvOleAutoObject, "Application", GetApplication, SetApplication, VT_DISPATCH)
  DISP_PROPERTY_EX(KvOleAutoObject, "ErrorCode", GetErrorCode, SetErrorCode, VT_I2)
  DISP_PROPERTY_EX(KvOleAutoObject, "ErrorText", GetErrorText, SetErrorText, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoObject, "Parent", GetParent, SetParent, VT_DISPATCH)
END_DISPATCH_MAP()

KvOleAutoObject::KvOleAutoObject() {
  EnableAutomation();
  // Creating any object wipes the shared error, so a client should read it before asking for
  // something that builds a new one.
  s_lastErrorCode = -1;
  s_lastErrorTextId = -1;
}

KvOleAutoObject::~KvOleAutoObject() {
  setParent(nullptr);
  // Children may outlive their parent through client references; clearing the link keeps them from
  // calling a destroyed object.
  for (KvOleAutoObject* child : m_children) child->m_parent = nullptr;
  if (s_application == static_cast<CCmdTarget*>(this)) s_application = nullptr;
}

void KvOleAutoObject::setParent(KvOleAutoObject* parent) {
  // The root is its own parent and is never in its own child set, hence the comparison with this
  // here and below.
  if (m_parent && m_parent != this) m_parent->m_children.erase(this);
  m_parent = parent;
  if (m_parent && m_parent != this) m_parent->m_children.insert(this);
}

void KvOleAutoObject::notify(UINT message, WPARAM wParam, LPARAM lParam) {
  // Passes the message upward unchanged and ends at an object with no parent or at the root, which
  // would otherwise call itself forever.
  if (m_parent && m_parent != this) m_parent->notify(message, wParam, lParam);
}

void KvOleAutoObject::setLastError(UINT stringId) {
  s_lastErrorCode = static_cast<LONG>(stringId);
  s_lastErrorTextId = static_cast<LONG>(stringId);
}

// Never returns. The string id doubles as error code and text, while code goes into the exception
// alone.
void KvOleAutoObject::throwError(UINT stringId, WORD code) {
  setLastError(stringId);
  AfxThrowOleDispatchException(code, stringId);
}

void KvOleAutoObject::setApplicationObject(KvOleAutoApplication* application) {
  // The first application registered stays until it is destroyed; later ones are ignored.
  if (!s_application) s_application = application;
}

LPDISPATCH KvOleAutoObject::GetApplication() {
  return s_application ? static_cast<KvOleAutoObject*>(s_application)->dispatchWithReference() : nullptr;
}
void KvOleAutoObject::SetApplication(LPDISPATCH) { throwError(10300); }

// The low 16 bits are kept: string 10327 reads as 10327, and the initial -1 reads as -1.
short KvOleAutoObject::GetErrorCode() { return static_cast<short>(s_lastErrorCode & 0xFFFF); }
void KvOleAutoObject::SetErrorCode(short) {}

CString KvOleAutoObject::GetErrorText() {
  CString text;
  if (s_lastErrorTextId != -1) text.LoadString(static_cast<UINT>(s_lastErrorTextId));
  return text;
}
void KvOleAutoObject::SetErrorText(LPCTSTR) {}

LPDISPATCH KvOleAutoObject::GetParent() { return m_parent ? m_parent->dispatchWithReference() : nullptr; }
void KvOleAutoObject::SetParent(LPDISPATCH) { throwError(10301); }
