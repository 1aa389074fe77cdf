// Automation in the class library: dispatch maps, class factories of
// automated objects, the driver that calls another object by dispatch id,
// and the application lock that ends a program started for its objects.
//
// A class that other programs drive declares DECLARE_DISPATCH_MAP(), calls
// EnableAutomation() in its constructor and lists its members between
// BEGIN_DISPATCH_MAP(theClass, baseClass) and END_DISPATCH_MAP():
//
//   DISP_FUNCTION(theClass, "Name", member, VT_I4, VTS_BSTR VTS_I2)
//   DISP_PROPERTY_EX(theClass, "Name", GetMember, SetMember, VT_BSTR)
//   DISP_PROPERTY_NOTIFY(theClass, "Name", m_data, OnDataChanged, VT_I2)
//   DISP_PROPERTY(theClass, "Name", m_data, VT_BOOL)
//   DISP_DEFVALUE(theClass, "Item")                  (dispatch id 0)
//   DISP_FUNCTION_ID(theClass, "_NewEnum", DISPID_NEWENUM, NewEnum, VT_UNKNOWN, VTS_NONE)
//
// Dispatch ids are positional: the n-th entry of the object's own map
// answers n, the n-th entry of the map k classes up answers k * 0x10000 + n;
// an entry with an id of its own answers that id as well. Names are matched
// without regard to case, the most derived map first. Arguments arrive as
// the VTS_ types say (converted: a VT_I4 for a short, a BOOL for a short)
// and are handed to the member as its parameters; its result is answered
// as the entry's type. A member that throws a COleDispatchException
// (AfxThrowOleDispatchException) answers DISP_E_EXCEPTION with its code,
// description and help context.
#pragma once

#include <cstdarg>
#include <list>

#include "afx/afxdispargs.h"
#include "afx/afxwin.h"
#include "ole/oleauto.h"

// ---- the maps -------------------------------------------------------------------

enum AFX_DISPKIND : UINT {
  afxDispFunction = 1,
  afxDispProperty = 2,
  afxDispDefValue = 3,  // dispatch id 0 reaches the entry named
};

struct AFX_DISPMAP_ENTRY {
  const char* lpszName;  // null ends the map
  DISPID lDispID;        // DISPID_UNKNOWN: the entry's position only
  UINT nKind;
  AFX_DISPCALL pfnGet;  // a function's call; a property's read
  AFX_DISPCALL pfnSet;  // a property's write; null when it has none
};

struct AFX_DISPMAP {
  const AFX_DISPMAP* (*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

#define DECLARE_DISPATCH_MAP()                      \
 public:                                            \
  static const AFX_DISPMAP* GetThisDispatchMap();   \
  const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                      \
  const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP* theClass::GetThisDispatchMap() {                                  \
    using TheDispBase = baseClass;                                                     \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                                    \
  {nullptr, DISPID_UNKNOWN, 0, nullptr, nullptr}                                              \
  }                                                                                           \
  ;                                                                                           \
  static const AFX_DISPMAP dispatchMap = {&TheDispBase::GetThisDispatchMap, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                        \
  }

#define VLM_AFX_DISPCALL(theClass, call) \
  [](CCmdTarget * pTarget, AFX_DISPCALLARGS & c) -> HRESULT { return call; }

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)            \
  {szExternalName, dispid, afxDispFunction,                                                          \
   VLM_AFX_DISPCALL(theClass, vlm::afx::callMember(static_cast<theClass*>(pTarget), &theClass::pfnMember, \
                                                   c, vtRetVal, vtsParams)),                          \
   nullptr},
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)

#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)              \
  {szExternalName, dispid, afxDispProperty,                                                            \
   VLM_AFX_DISPCALL(theClass, vlm::afx::callMember(static_cast<theClass*>(pTarget), &theClass::pfnGet, c, \
                                                   vtPropType, VTS_NONE)),                              \
   VLM_AFX_DISPCALL(theClass, vlm::afx::putMember(static_cast<theClass*>(pTarget), &theClass::pfnSet, c, \
                                                  vtPropType))},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType)

// A data member; after a write the notification member runs.
#define DISP_PROPERTY_NOTIFY(theClass, szExternalName, memberName, pfnAfterSet, vtPropType)            \
  {szExternalName, DISPID_UNKNOWN, afxDispProperty,                                                    \
   VLM_AFX_DISPCALL(theClass, vlm::afx::getData(static_cast<theClass*>(pTarget)->memberName, c, vtPropType)), \
   VLM_AFX_DISPCALL(theClass, vlm::afx::putData(static_cast<theClass*>(pTarget)->memberName, c, vtPropType, \
                                                [&] { static_cast<theClass*>(pTarget)->pfnAfterSet(); }))},
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType)                                \
  {szExternalName, DISPID_UNKNOWN, afxDispProperty,                                                    \
   VLM_AFX_DISPCALL(theClass, vlm::afx::getData(static_cast<theClass*>(pTarget)->memberName, c, vtPropType)), \
   VLM_AFX_DISPCALL(theClass, vlm::afx::putData(static_cast<theClass*>(pTarget)->memberName, c, vtPropType, [] {}))},

#define DISP_DEFVALUE(theClass, szExternalName) {szExternalName, DISPID_VALUE, afxDispDefValue, nullptr, nullptr},

// ---- interface maps -----------------------------------------------------------------

// Interfaces other than IDispatch that a command target answers: each is a
// nested class, declared between BEGIN_INTERFACE_PART(localClass,
// baseInterface) and END_INTERFACE_PART(localClass) (which makes the member
// m_x<localClass>), whose methods reach the object with
// METHOD_PROLOGUE(theClass, localClass) as pThis and count its references
// as the object's. The map lists them:
//
//   BEGIN_INTERFACE_MAP(theClass, baseClass)
//     INTERFACE_PART(theClass, IID_IEnumVARIANT, EnumVARIANT)
//   END_INTERFACE_MAP()
struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;                        // null ends the map
  IUnknown* (*pfnGet)(CCmdTarget* pOuter);  // the object's interface part
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* lpEntries;
};

namespace vlm::afx {
// What a nested interface class knows of its object.
struct InterfacePart {
  CCmdTarget* m_pOuter = nullptr;
};
}  // namespace vlm::afx

#define BEGIN_INTERFACE_PART(localClass, baseClass)                  \
  class X##localClass : public baseClass, public vlm::afx::InterfacePart { \
   public:                                                            \
    using Interface = baseClass;                                      \
    STDMETHOD_(ULONG, AddRef)() override;                             \
    STDMETHOD_(ULONG, Release)() override;                            \
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID * ppvObj) override;
#define INIT_INTERFACE_PART(theClass, localClass)
#define END_INTERFACE_PART(localClass) \
  }                                    \
  m_x##localClass;                     \
  friend class X##localClass;
#define METHOD_PROLOGUE(theClass, localClass) \
  theClass* pThis [[maybe_unused]] = static_cast<theClass*>(m_pOuter);
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

#define DECLARE_INTERFACE_MAP()                        \
 public:                                               \
  static const AFX_INTERFACEMAP* GetThisInterfaceMap(); \
  const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                              \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
  const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() {                                   \
    using TheInterfaceBase = theBase;                                                         \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
#define INTERFACE_PART(theClass, iid, localClass)                                        \
  {&iid, [](CCmdTarget * pOuter) -> IUnknown* {                                          \
     auto* part = &static_cast<theClass*>(pOuter)->m_x##localClass;                      \
     part->m_pOuter = pOuter;                                                             \
     return static_cast<typename std::remove_pointer_t<decltype(part)>::Interface*>(part); \
   }},
#define END_INTERFACE_MAP()                                                                              \
  {nullptr, nullptr}                                                                                     \
  }                                                                                                      \
  ;                                                                                                      \
  static const AFX_INTERFACEMAP interfaceMap = {&TheInterfaceBase::GetThisInterfaceMap, &_interfaceEntries[0]}; \
  return &interfaceMap;                                                                                  \
  }

// ---- class factories ---------------------------------------------------------------

// Makes objects of a run-time class (DECLARE_DYNCREATE, an automated
// CCmdTarget) for other programs. With bMultiInstance each program that
// creates one gets a process of its own (the class object serves one
// creation); without it one process serves them all. The factories of a
// program are registered together (RegisterAll) when it starts for its
// objects, and their registry entries written (UpdateRegistryAll) on an
// interactive start.
class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  ~COleObjectFactory() override;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCTSTR GetProgID() const { return m_strProgID; }
  BOOL IsRegistered() const { return m_dwRegister != 0; }
  BOOL Register();
  void Revoke();
  // HKEY_CLASSES_ROOT\<ProgID>\CLSID, CLSID\{...}\ProgID and
  // CLSID\{...}\LocalServer32, the program with "/Automation".
  virtual BOOL UpdateRegistry(LPCTSTR lpszProgID = nullptr);

  static BOOL RegisterAll();
  static void RevokeAll();
  static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);

  // A new object, its IDispatch's reference the caller's. Classes override
  // OnCreateObject to make their objects otherwise.
  virtual CCmdTarget* OnCreateObject();
  HRESULT CreateInstance(REFIID riid, void** ppv);

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  CString m_strProgID;

 protected:
  // HKEY_CLASSES_ROOT's entries of the class: <ProgID>\CLSID and the
  // class's ProgID (with a program id), the names of both (with a type
  // name), and LocalServer32, this program followed by lpszSwitch (with
  // one; none: no server entry).
  BOOL WriteClassEntries(LPCTSTR lpszProgID, LPCTSTR lpszTypeName, LPCTSTR lpszSwitch);

 private:
  DWORD m_dwRegister = 0;
  IClassFactory* m_pClassObject = nullptr;
  static std::list<COleObjectFactory*>& factories();
};

#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                    \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name);

// ---- calling other objects ---------------------------------------------------------

// An IDispatch held and called by dispatch id. Failures throw: a
// COleDispatchException when the object raised one (DISP_E_EXCEPTION),
// a COleException with the result otherwise.
//
// Arguments are given after their VTS_ types: VTS_I2 a short (as int),
// VTS_I4 a LONG, VTS_BOOL a BOOL, VTS_R8 a double, VTS_BSTR a text
// (LPCTSTR), VTS_DISPATCH and VTS_UNKNOWN a pointer, VTS_VARIANT a const
// VARIANT*, VTS_PI2/VTS_PI4/VTS_PBOOL/VTS_PBSTR/VTS_PVARIANT a pointer the
// object writes through. The result is written where pvRet points: a short,
// LONG, BOOL, double, CString, IDispatch* (the caller's reference),
// IUnknown* or VARIANT as vtRet says; VT_EMPTY takes none.
class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(IDispatch* lpDispatch, BOOL bAutoRelease = TRUE)
      : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
  COleDispatchDriver(const COleDispatchDriver& other);
  COleDispatchDriver& operator=(const COleDispatchDriver& other);
  ~COleDispatchDriver() { ReleaseDispatch(); }

  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
  BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);
  void AttachDispatch(IDispatch* lpDispatch, BOOL bAutoRelease = TRUE);
  IDispatch* DetachDispatch();
  void ReleaseDispatch();

  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list argList);
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  // The value follows as the one variable argument. The type travels as an
  // int, since a variable list cannot start after a promoted parameter.
  template <class... Value>
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, Value... value) {
    SetPropertyOf(dwDispID, static_cast<int>(vtProp), value...);
  }
  void SetPropertyOf(DISPID dwDispID, int vtProp, ...);

  IDispatch* m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

// ---- the application's lock ---------------------------------------------------------

// Objects that other programs hold lock the application (their class's
// constructor and destructor, the class objects' LockServer). When the
// last lock goes and the user does not control the program (it was started
// for its objects and is hidden), the program ends.
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();
void AfxOleSetUserCtrl(BOOL bUserCtrl);
BOOL AfxOleGetUserCtrl();
// What the program does when its last lock goes: closes its main window,
// or ends its message loop when it has none.
void AfxOleOnReleaseAllObjects();
BOOL AfxOleInit();

// A dispatch exception with the description loaded from a string id.
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID = static_cast<UINT>(-1));
