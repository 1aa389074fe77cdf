// The test program's automation object: it works on the document of the
// program's frame, and holds the program while other programs hold it.
#include "DemoAutomation.h"

#include <algorithm>
#include <vector>

#include "ShapesDoc.h"
#include "ole/unknownimpl.h"
#include "resource.h"

// Lets the factory below create the object from its runtime class.
IMPLEMENT_DYNCREATE(CDemoAutomation, CCmdTarget)
// Each program that creates one drives a process of its own.
const GUID CDemoAutomation::guid = {0x5D2F6A10, 0x3C41, 0x4E8B, {0x9A, 0x07, 0x61, 0x2B, 0x4C, 0x8D, 0x1E, 0x53}};
COleObjectFactory CDemoAutomation::factory(CDemoAutomation::guid, RUNTIME_CLASS(CDemoAutomation), TRUE,
                                           "AfxDemo.Application");

namespace {

// Gives null when there is no main window, when it is not a frame, or when its document is missing
// or of another class; dynamic_cast passes a null pointer through as null.
CShapesDoc* demoDocument() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  return frame != nullptr ? dynamic_cast<CShapesDoc*>(frame->GetActiveDocument()) : nullptr;
}

// Turns a missing document into an error for the calling program, so callers here can use the
// result without a check.
CShapesDoc* documentOrThrow() {
  CShapesDoc* doc = demoDocument();
  if (doc == nullptr) AfxThrowOleDispatchException(0xFFFF, "The program has no document.");
  return doc;
}

// The shapes' sizes as they were when _NewEnum was asked, one after
// another. It holds the program while another program holds it.
class CShapeSizes : public vlm::ole::UnknownImpl<IEnumVARIANT, IID_IEnumVARIANT> {
 public:
  // Each enumerator, a clone too, takes a lock of its own and gives it back in its destructor, so
  // the two calls stay paired.
  CShapeSizes(std::vector<long> sizes, size_t pos) : m_sizes(std::move(sizes)), m_pos(pos) { AfxOleLockApp(); }
  ~CShapeSizes() { AfxOleUnlockApp(); }

  // Copies up to celt sizes and moves the position past them. With three sizes, asking for two and
  // then two again gives S_OK with 2, then S_FALSE with 1.
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
    ULONG n = 0;
    for (; n < celt && m_pos < m_sizes.size(); ++n, ++m_pos) {
      // The caller's elements are initialised, not cleared: whatever they held before is
      // overwritten without being freed.
      VariantInit(&rgVar[n]);
      rgVar[n].vt = VT_I4;
      rgVar[n].lVal = m_sizes[m_pos];
    }
    if (pCeltFetched != nullptr) *pCeltFetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    // Cannot wrap around, as the position never passes the end. Skipping 5 with 2 left moves to
    // the end and answers S_FALSE.
    size_t left = m_sizes.size() - m_pos;
    m_pos += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    m_pos = 0;
    return S_OK;
  }
  // The clone gets its own copy of the sizes and starts at the present position; after that the
  // two move independently.
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = new CShapeSizes(m_sizes, m_pos);
    return S_OK;
  }

 private:
  std::vector<long> m_sizes;
  size_t m_pos;
};

}  // namespace

BEGIN_DISPATCH_MAP(CDemoAutomation, CCmdTarget)
  DISP_PROPERTY_EX(CDemoAutomation, "ShapeCount", GetShapeCount, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(CDemoAutomation, "Title", GetTitle, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(CDemoAutomation, "Visible", GetVisible, SetVisible, VT_BOOL)
  DISP_FUNCTION(CDemoAutomation, "AddShape", AddShape, VT_I4, VTS_I2 VTS_I2 VTS_I2)
  DISP_FUNCTION_ID(CDemoAutomation, "_NewEnum", DISPID_NEWENUM, NewEnum, VT_UNKNOWN, VTS_NONE)
END_DISPATCH_MAP()

CDemoAutomation::CDemoAutomation() {
  EnableAutomation();
  // Holds the program for as long as this object lives; the destructor releases it.
  AfxOleLockApp();
}

CDemoAutomation::~CDemoAutomation() { AfxOleUnlockApp(); }

long CDemoAutomation::GetShapeCount() { return documentOrThrow()->GetCount(); }

// The title is converted from UTF-8 into a new BSTR, which passes to the caller.
BSTR CDemoAutomation::GetTitle() { return vlm::ole::bstrFromUtf8(static_cast<LPCTSTR>(documentOrThrow()->GetTitle())); }

// A program without a main window counts as not visible.
BOOL CDemoAutomation::GetVisible() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main->IsWindowVisible();
}

void CDemoAutomation::SetVisible(BOOL bVisible) {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr) return;
  main->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
  // A program shown to the user stays when other programs let go.
  AfxOleSetUserCtrl(bVisible);
}

// The size is checked before the document is looked up, so a bad one changes nothing. Both 10 and
// 200 are accepted, and the answer is the count with the new shape in it.
long CDemoAutomation::AddShape(short x, short y, short size) {
  if (size < 10 || size > 200) AfxThrowOleDispatchException(0xFFFF, "The size must be from 10 to 200.");
  CShapesDoc* doc = documentOrThrow();
  doc->AddShape(x, y, size);
  return doc->GetCount();
}

// Without a document this throws before the enumerator is made, so no lock is left behind. The
// sizes are copied, so shapes added later do not disturb an enumeration under way.
LPUNKNOWN CDemoAutomation::NewEnum() {
  std::vector<long> sizes;
  for (const Shape& shape : documentOrThrow()->m_shapes) sizes.push_back(shape.size);
  return new CShapeSizes(std::move(sizes), 0);
}
