// The test program's automation object: it works on the document of the
// program's frame, and holds the program while other programs hold it.
#include "DemoAutomation.h"

#include "ShapesDoc.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CDemoAutomation, CCmdTarget)
// Each program that creates one drives a process of its own.
const GUID CDemoAutomation::guid = {0x5D2F6A10, 0x3C41, 0x4E8B, {0x9A, 0x07, 0x61, 0x2B, 0x4C, 0x8D, 0x1E, 0x53}};
COleObjectFactory CDemoAutomation::factory(CDemoAutomation::guid, RUNTIME_CLASS(CDemoAutomation), TRUE,
                                           "AfxDemo.Application");

namespace {

CShapesDoc* demoDocument() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  return frame != nullptr ? dynamic_cast<CShapesDoc*>(frame->GetActiveDocument()) : nullptr;
}

CShapesDoc* documentOrThrow() {
  CShapesDoc* doc = demoDocument();
  if (doc == nullptr) AfxThrowOleDispatchException(0xFFFF, "The program has no document.");
  return doc;
}

}  // namespace

BEGIN_DISPATCH_MAP(CDemoAutomation, CCmdTarget)
  DISP_PROPERTY_EX(CDemoAutomation, "ShapeCount", GetShapeCount, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(CDemoAutomation, "Title", GetTitle, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(CDemoAutomation, "Visible", GetVisible, SetVisible, VT_BOOL)
  DISP_FUNCTION(CDemoAutomation, "AddShape", AddShape, VT_I4, VTS_I2 VTS_I2 VTS_I2)
END_DISPATCH_MAP()

CDemoAutomation::CDemoAutomation() {
  EnableAutomation();
  AfxOleLockApp();
}

CDemoAutomation::~CDemoAutomation() { AfxOleUnlockApp(); }

long CDemoAutomation::GetShapeCount() { return documentOrThrow()->GetCount(); }

BSTR CDemoAutomation::GetTitle() { return vlm::ole::bstrFromUtf8(static_cast<LPCTSTR>(documentOrThrow()->GetTitle())); }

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

long CDemoAutomation::AddShape(short x, short y, short size) {
  if (size < 10 || size > 200) AfxThrowOleDispatchException(0xFFFF, "The size must be from 10 to 200.");
  CShapesDoc* doc = documentOrThrow();
  doc->AddShape(x, y, size);
  return doc->GetCount();
}
