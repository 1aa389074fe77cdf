// The toolbox as an in-process server: its class object and registration.
#include "InprocServer.h"
#include "ToolBox.h"
#include "quillpost/qp16toolbox.h"

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return vlm::qp::classObjectOf<vlm::qp::ToolBox>(CLSID_QP16ToolBox, rclsid, riid, ppv);
}

extern "C" HRESULT DllRegisterServer() {
  return vlm::qp::registerInprocServer(QP16TOOLBOX_LIBRARY, CLSID_QP16ToolBox, QP16TOOLBOX_PROGID,
                                       "QuillPost 16-bit toolbox");
}
