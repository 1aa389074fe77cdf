// Dispatch maps in one process: names to positional ids through a class
// and its base, the default member and _NewEnum, calls with their arguments
// converted, properties read and written, errors as callers see them, the
// object's references, an enumerator built on an interface map, and
// COleDispatchDriver calling it.
#include <gtest/gtest.h>

#include <string>

#include "afx/afxdisp.h"

namespace {

// Two automation classes, CBaseObject and CItems derived from it, expose members through dispatch
// maps, and the tests reach them through IDispatch as an outside caller would. The helpers build
// VARIANT arguments, invoke() puts them in the order Automation wants, and asText() reads and
// frees a result. NewEnum hands out a CItemsEnum, a separate counted object that locks the program
// until its last reference goes. Numeric ids in the tests follow from the order of the map
// entries, so a change to a map changes the ids the tests must use.
class CBaseObject : public CCmdTarget {
  DECLARE_DYNAMIC(CBaseObject)
 public:
  CBaseObject() { EnableAutomation(); }
  // Read through the "Name" entry, whose setter is SetNotSupported, so writing the property
  // answers DISP_E_MEMBERNOTFOUND and m_name stays as it was.
  CString GetName() { return m_name; }
  // Exposed as "Code" straight from the member, with no notification, unlike Limit in CItems.
  short m_code = 3;
  CString m_name = "base";
  DECLARE_DISPATCH_MAP()
};
IMPLEMENT_DYNAMIC(CBaseObject, CCmdTarget)
BEGIN_DISPATCH_MAP(CBaseObject, CCmdTarget)
  DISP_PROPERTY_EX(CBaseObject, "Name", GetName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY(CBaseObject, "Code", m_code, VT_I2)
END_DISPATCH_MAP()

// The items' enumerator: an interface part of its own, holding the
// program while it lives.
class CItemsEnum : public CCmdTarget {
 public:
  // Each enumerator, clones included, takes its own lock on the program and gives it back in the
  // destructor, so the program may exit only when the last one is gone.
  explicit CItemsEnum(ULONG pos = 0) : m_pos(pos) { AfxOleLockApp(); }
  ~CItemsEnum() override { AfxOleUnlockApp(); }
  // The object starts with the creator's reference and the query adds the caller's; releasing the
  // first leaves the returned pointer as the only owner. Without that release the enumerator would
  // outlive its callers and keep the program locked.
  static IUnknown* Make(ULONG pos) {
    auto* e = new CItemsEnum(pos);
    IUnknown* u = nullptr;
    e->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(&u));
    e->InternalRelease();
    return u;
  }
  // Index of the next item to hand out. The items are 0 to 2, so 3 means the end; Skip can carry
  // it further, which also reads as the end.
  ULONG m_pos;

  // The nested part has no reference count of its own. Its three IUnknown methods go to the outer
  // object's External functions, so the part and the object live and die together.
  BEGIN_INTERFACE_PART(EnumVARIANT, IEnumVARIANT)
    STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumVARIANT** ppEnum) override;
  END_INTERFACE_PART(EnumVARIANT)
  DECLARE_INTERFACE_MAP()
};
BEGIN_INTERFACE_MAP(CItemsEnum, CCmdTarget)
  INTERFACE_PART(CItemsEnum, IID_IEnumVARIANT, EnumVARIANT)
END_INTERFACE_MAP()

ULONG CItemsEnum::XEnumVARIANT::AddRef() {
  // Gives pThis, the CItemsEnum that contains this part; `this` here is only the embedded
  // interface object.
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  return pThis->ExternalAddRef();
}
ULONG CItemsEnum::XEnumVARIANT::Release() {
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  return pThis->ExternalRelease();
}
HRESULT CItemsEnum::XEnumVARIANT::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}
// Hands out up to celt items from m_pos and moves it along. Asked for 2 at position 2, it fills
// rgVar[0] with "item2", stops at 3 with n = 1 and answers S_FALSE; S_OK means the full number was
// delivered.
HRESULT CItemsEnum::XEnumVARIANT::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  ULONG n = 0;
  for (; n < celt && pThis->m_pos < 3; n++, pThis->m_pos++) {
    // The caller's slots may be uninitialised, so they are set up without being cleared first. The
    // caller owns the strings put in them and must clear each VARIANT.
    VariantInit(&rgVar[n]);
    rgVar[n].vt = VT_BSTR;
    rgVar[n].bstrVal = vlm::ole::bstrFromUtf8("item" + std::to_string(pThis->m_pos));
  }
  // The count is optional here: a null pointer is skipped.
  if (pCeltFetched) *pCeltFetched = n;
  return n == celt ? S_OK : S_FALSE;
}
HRESULT CItemsEnum::XEnumVARIANT::Skip(ULONG celt) {
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  pThis->m_pos += celt;
  // Landing exactly on the end still counts as a full skip: from 1, skipping 2 gives 3 and S_OK,
  // skipping 3 gives 4 and S_FALSE.
  return pThis->m_pos <= 3 ? S_OK : S_FALSE;
}
HRESULT CItemsEnum::XEnumVARIANT::Reset() {
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  pThis->m_pos = 0;
  return S_OK;
}
HRESULT CItemsEnum::XEnumVARIANT::Clone(IEnumVARIANT** ppEnum) {
  // Make passes on one reference and the query adds one for the caller, so the first is released
  // whether or not the query worked. The copy starts at the same position and then moves
  // independently.
  METHOD_PROLOGUE(CItemsEnum, EnumVARIANT)
  IUnknown* u = Make(pThis->m_pos);
  HRESULT hr = u->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(ppEnum));
  u->Release();
  return hr;
}

class CItems : public CBaseObject {
 public:
  // The flag, when given, is set by the destructor, so a test can see the moment of destruction
  // without touching the freed object. It must outlive the object.
  explicit CItems(bool* gone = nullptr) : m_gone(gone) {}
  ~CItems() override {
    if (m_gone) *m_gone = true;
  }
  CString Item(short index) {
    // An exception thrown in a member reaches an Invoke caller as DISP_E_EXCEPTION, with the code,
    // text and help context 42 in its EXCEPINFO. The range check also keeps the single digit built
    // below valid.
    if (index < 0 || index > 2) AfxThrowOleDispatchException(0xFFFF, "No such item.", 42);
    return CString("item") + CString(static_cast<char>('0' + index));
  }
  long Sum(short a, long b, BOOL negate) { return negate ? -(a + b) : a + b; }
  // Changes the caller's own variable, so the map declares VTS_PI2 and the argument must come as
  // VT_BYREF | VT_I2; a plain VT_I2 is a type mismatch.
  void Bump(short* value) { *value += 1; }
  IUnknown* NewEnum() { return CItemsEnum::Make(0); }
  // Called through the map when Limit is written; m_changes lets the test tell an accepted write
  // from a refused one.
  void OnLimitChanged() { m_changes++; }
  short m_limit = 5;
  int m_changes = 0;
  bool* m_gone;
  DECLARE_DISPATCH_MAP()
};
// Entries are numbered from 1 in this order: Item 1, Sum 2, Limit 3, Bump 4. _NewEnum has a fixed
// id instead, and the default value entry makes DISPID_VALUE reach Item. New entries put before
// these would shift the ids the tests use.
BEGIN_DISPATCH_MAP(CItems, CBaseObject)
  DISP_FUNCTION(CItems, "Item", Item, VT_BSTR, VTS_I2)
  DISP_FUNCTION(CItems, "Sum", Sum, VT_I4, VTS_I2 VTS_I4 VTS_BOOL)
  DISP_PROPERTY_NOTIFY(CItems, "Limit", m_limit, OnLimitChanged, VT_I2)
  DISP_FUNCTION(CItems, "Bump", Bump, VT_EMPTY, VTS_PI2)
  DISP_FUNCTION_ID(CItems, "_NewEnum", DISPID_NEWENUM, NewEnum, VT_UNKNOWN, VTS_NONE)
  DISP_DEFVALUE(CItems, "Item")
END_DISPATCH_MAP()

VARIANT i2(short v) { VARIANT x; VariantInit(&x); x.vt = VT_I2; x.iVal = v; return x; }
VARIANT i4(LONG v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; }
// VARIANT_TRUE is -1, not 1, which shows when a truth is converted to a number.
VARIANT boolean(bool v) { VARIANT x; VariantInit(&x); x.vt = VT_BOOL; x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return x; }
// Allocates a string that the VARIANT owns; passed to invoke(), it is freed there.
VARIANT text(const char* s) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = vlm::ole::bstrFromUtf8(s); return x; }

// Invoke with the arguments first one first; the result as a VARIANT.
HRESULT invoke(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
               EXCEPINFO* excep = nullptr, UINT* argErr = nullptr) {
  // DISPPARAMS holds the last argument first, so 4, "6", TRUE is sent as TRUE, "6", 4.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // A property write must name its new value DISPID_PROPERTYPUT; other calls pass their arguments
  // by position only.
  if (flags & DISPATCH_PROPERTYPUT) params.rgdispidNamedArgs = &put, params.cNamedArgs = 1;
  EXCEPINFO ignored{};
  HRESULT hr = d->Invoke(id, IID_NULL, 0, flags, &params, result, excep ? excep : &ignored, argErr);
  // The VARIANTs were copied bit for bit, so this one clear frees the strings for all copies, and
  // callers must not clear or reuse theirs. A by-reference VARIANT is only reset; the variable it
  // points to is left alone.
  for (VARIANT& v : reversed) VariantClear(&v);
  return hr;
}

// Uses up its argument: v is cleared, so its string is freed and it can be read only once.
std::string asText(VARIANT& v) {
  VARIANT t;
  VariantInit(&t);
  VariantChangeType(&t, &v, 0, VT_BSTR);
  std::string s = vlm::ole::utf8FromBstr(t.bstrVal);
  VariantClear(&t);
  VariantClear(&v);
  return s;
}

TEST(DispatchMapTest, NamesAnswerPositionalIdsWithoutRegardToCase) {
  CItems items;
  // FALSE adds no reference, so d must not be released and is good only while items lives.
  IDispatch* d = items.GetIDispatch(FALSE);
  struct Case {
    const char16_t* name;
    HRESULT hr;
    // The high word is the class level, 0 for CItems and 1 for its base, and the low word the
    // position in that map: Name, first in the base, is 0x10001.
    DISPID id;
  } cases[] = {
      {u"Item", S_OK, 1},          {u"SUM", S_OK, 2},          {u"limit", S_OK, 3},
      {u"Bump", S_OK, 4},          {u"_newenum", S_OK, DISPID_NEWENUM},
      {u"name", S_OK, 0x10001},    {u"Code", S_OK, 0x10002},   {u"Missing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the unknown name passes only if the call really writes
    // DISPID_UNKNOWN.
    DISPID id = 12345;
    LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), c.hr) << vlm::ole::utf8FromOle(c.name);
    EXPECT_EQ(id, c.id) << vlm::ole::utf8FromOle(c.name);
  }
  // The base class seen from itself: its own entries are level 0.
  CBaseObject base;
  DISPID id = 0;
  LPOLESTR code[] = {const_cast<LPOLESTR>(u"code")};
  EXPECT_EQ(base.GetIDispatch(FALSE)->GetIDsOfNames(IID_NULL, code, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 2);
  UINT n = 9;
  EXPECT_EQ(d->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 0u);
}

TEST(DispatchMapTest, CallsConvertTheirArgumentsAndAnswerTheirErrors) {
  CItems items;
  IDispatch* d = items.GetIDispatch(FALSE);
  VARIANT r;
  // Longs and truths where shorts and BOOLs are taken; a text for a number.
  ASSERT_EQ(invoke(d, 2, DISPATCH_METHOD, {i4(4), text("6"), boolean(true)}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  // Sum(4, 6, TRUE) is -(4 + 6), so all three conversions have to be right.
  EXPECT_EQ(r.lVal, -10);
  // The default member and its position both reach Item, called as a
  // method or read as a property.
  for (DISPID id : {DISPID_VALUE, DISPID(1)}) {
    // Some callers can't tell a method from a property read and send both flags, so the
    // combination has to work too.
    for (WORD flags : {WORD(DISPATCH_METHOD), WORD(DISPATCH_PROPERTYGET), WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET)}) {
      ASSERT_EQ(invoke(d, id, flags, {i4(2)}, &r), S_OK);
      EXPECT_EQ(asText(r), "item2");
    }
  }
  // The base class's members at their level.
  ASSERT_EQ(invoke(d, 0x10001, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(asText(r), "base");
  // Written through a reference.
  short value = 7;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I2;
  ref.piVal = &value;
  ASSERT_EQ(invoke(d, 4, DISPATCH_METHOD, {ref}, &r), S_OK);
  EXPECT_EQ(value, 8);

  struct Failure {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<VARIANT> args;
    HRESULT hr;
  };
  // Id 9 lies past the entries of level 0. Id 0x30001 names level 3, while the chain ends at
  // CCmdTarget on level 2.
  std::vector<Failure> failures = {
      {"too few arguments", 2, DISPATCH_METHOD, {i2(1)}, DISP_E_BADPARAMCOUNT},
      {"a text that is no number", 1, DISPATCH_METHOD, {text("two")}, DISP_E_TYPEMISMATCH},
      {"a by-reference argument by value", 4, DISPATCH_METHOD, {i2(1)}, DISP_E_TYPEMISMATCH},
      {"a read-only property written", 0x10001, DISPATCH_PROPERTYPUT, {text("x")}, DISP_E_MEMBERNOTFOUND},
      {"a method written", 2, DISPATCH_PROPERTYPUT, {i2(1)}, DISP_E_MEMBERNOTFOUND},
      {"an id past the map", 9, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
      {"a level above the top", 0x30001, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
  };
  for (Failure& f : failures) {
    UINT argErr = 99;
    EXPECT_EQ(invoke(d, f.id, f.flags, f.args, &r, nullptr, &argErr), f.hr) << f.what;
    EXPECT_EQ(r.vt, VT_EMPTY) << f.what;
  }
  // The argument that failed, counted as the caller laid them out.
  UINT argErr = 99;
  EXPECT_EQ(invoke(d, 2, DISPATCH_METHOD, {i2(1), text("x"), i2(0)}, &r, nullptr, &argErr), DISP_E_TYPEMISMATCH);
  // The text is the second of three arguments, index 1 counting from 0.
  EXPECT_EQ(argErr, 1u);

  // A member's dispatch exception.
  EXCEPINFO excep{};
  ASSERT_EQ(invoke(d, 1, DISPATCH_METHOD, {i2(5)}, &r, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 0xFFFF);
  EXPECT_EQ(vlm::ole::utf8FromBstr(excep.bstrDescription), "No such item.");
  EXPECT_EQ(excep.dwHelpContext, 42u);
  // The strings in EXCEPINFO belong to the caller once the call has failed; SysFreeString accepts
  // null for those not filled in.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
}

TEST(DispatchMapTest, DataPropertiesAreReadAndWrittenWithTheirNotification) {
  CItems items;
  IDispatch* d = items.GetIDispatch(FALSE);
  VARIANT r;
  ASSERT_EQ(invoke(d, 3, DISPATCH_PROPERTYPUT, {i4(9)}, &r), S_OK);
  EXPECT_EQ(items.m_limit, 9);
  EXPECT_EQ(items.m_changes, 1);
  ASSERT_EQ(invoke(d, 3, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I2);
  EXPECT_EQ(r.iVal, 9);
  // Without notification, and a bad value leaves the member as it was.
  ASSERT_EQ(invoke(d, 0x10002, DISPATCH_PROPERTYPUT, {boolean(true)}, &r), S_OK);
  // VARIANT_TRUE converted to a short is -1.
  EXPECT_EQ(items.m_code, -1);
  EXPECT_EQ(invoke(d, 3, DISPATCH_PROPERTYPUT, {text("many")}, &r), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(items.m_limit, 9);
  // Still 1 from the first write: the value is converted before the member is touched, so a
  // refused write sends no notification.
  EXPECT_EQ(items.m_changes, 1);
}

TEST(DispatchMapTest, TheLastReferenceEndsTheObject) {
  bool gone = false;
  auto* items = new CItems(&gone);
  // TRUE adds a reference to the creator's and the query below makes three. Two releases leave the
  // one held by d, whose release destroys the object.
  IDispatch* d = items->GetIDispatch(TRUE);
  EXPECT_EQ(CCmdTarget::FromIDispatch(d), items);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  items->InternalRelease();  // the creator's
  unknown->Release();
  EXPECT_FALSE(gone);
  d->Release();
  EXPECT_TRUE(gone);
}

TEST(DispatchMapTest, NewEnumAnswersAnEnumeratorThatHoldsTheProgram) {
  CItems items;
  VARIANT r;
  ASSERT_EQ(invoke(items.GetIDispatch(FALSE), DISPID_NEWENUM, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_UNKNOWN);
  EXPECT_FALSE(AfxOleCanExitApp());
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(r.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
  IDispatch* none = nullptr;
  EXPECT_EQ(e->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  // Its IUnknown is one object's, whichever interface it is asked from.
  IUnknown* unknown = nullptr;
  ASSERT_EQ(e->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, r.punkVal);
  unknown->Release();
  // Drops the result's reference, leaving e as the enumerator's only owner.
  VariantClear(&r);

  VARIANT got[2];
  ULONG n = 0;
  ASSERT_EQ(e->Next(2, got, &n), S_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(asText(got[0]) + asText(got[1]), "item0item1");
  IEnumVARIANT* copy = nullptr;
  ASSERT_EQ(e->Clone(&copy), S_OK);
  // Two items are taken, so one is left. The clone was made at position 2 before this call and
  // still answers "item2" afterwards.
  EXPECT_EQ(e->Next(2, got, &n), S_FALSE);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(asText(got[0]), "item2");
  ASSERT_EQ(copy->Next(1, got, &n), S_OK);
  EXPECT_EQ(asText(got[0]), "item2");
  e->Release();
  // The clone holds a lock of its own, so releasing the first enumerator isn't enough.
  EXPECT_FALSE(AfxOleCanExitApp());
  copy->Release();
  EXPECT_TRUE(AfxOleCanExitApp());
}

// Made by a factory: one automated, one not.
int g_made = 0;
class CMadeObject : public CBaseObject {
  DECLARE_DYNCREATE(CMadeObject)
 public:
  CMadeObject() { g_made++; }
  ~CMadeObject() override { g_made--; }
};
IMPLEMENT_DYNCREATE(CMadeObject, CBaseObject)
class CPlainTarget : public CCmdTarget {
  // Unlike CMadeObject, nothing in this class calls EnableAutomation, which is why the factory
  // refuses to hand it out.
  DECLARE_DYNCREATE(CPlainTarget)
 public:
  CPlainTarget() { g_made++; }
  ~CPlainTarget() override { g_made--; }
};
IMPLEMENT_DYNCREATE(CPlainTarget, CCmdTarget)

TEST(DispatchMapTest, AFactoryMakesANewObjectForEachCreation) {
  const CLSID clsid = {0x1A2B3C4D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  COleObjectFactory made(clsid, RUNTIME_CLASS(CMadeObject), FALSE, "Velmora.TestMade");
  COleObjectFactory plain(clsid, RUNTIME_CLASS(CPlainTarget), FALSE, "Velmora.TestPlain");
  IDispatch* a = nullptr;
  IDispatch* b = nullptr;
  ASSERT_EQ(made.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(made.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&b)), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(g_made, 2);
  // The caller's reference is the only one.
  a->Release();
  b->Release();
  EXPECT_EQ(g_made, 0);
  // Nothing another program could call: refused, and not left behind.
  IUnknown* u = reinterpret_cast<IUnknown*>(1);
  // u starts non-null so that the factory must be seen to clear it, and the count of 0 shows the
  // refused object was destroyed.
  EXPECT_EQ(plain.CreateInstance(IID_IUnknown, reinterpret_cast<void**>(&u)), E_NOINTERFACE);
  EXPECT_EQ(u, nullptr);
  EXPECT_EQ(g_made, 0);
  EXPECT_FALSE(made.IsRegistered());
}

TEST(DispatchMapTest, TheDriverCallsAndThrowsAsTheObjectAnswers) {
  CItems items;
  // The driver takes over the reference added by TRUE and releases it when destroyed. Being
  // declared after items, it goes first, while the object still exists.
  COleDispatchDriver driver(items.GetIDispatch(TRUE));
  LONG sum = 0;
  // One byte per parameter, in call order. The variable arguments are read by these types, so they
  // must match them, hence LONG{40} for VTS_I4.
  static const BYTE params[] = VTS_I2 VTS_I4 VTS_BOOL;
  driver.InvokeHelper(2, DISPATCH_METHOD, VT_I4, &sum, params, 2, LONG{40}, FALSE);
  EXPECT_EQ(sum, 42);
  CString name;
  driver.GetProperty(0x10001, VT_BSTR, &name);
  EXPECT_STREQ(name, "base");
  driver.SetProperty(3, VT_I2, 12);
  EXPECT_EQ(items.m_limit, 12);

  static const BYTE index[] = VTS_I2;
  CString item;
  try {
    // Index 7 is outside 0 to 2, so Item throws; the driver turns the failed call back into a
    // COleDispatchException with the same code and text.
    driver.InvokeHelper(DISPID_VALUE, DISPATCH_METHOD, VT_BSTR, &item, index, 7);
    ADD_FAILURE() << "item 7 answered";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_wCode, 0xFFFF);
    EXPECT_STREQ(e->m_strDescription, "No such item.");
    e->Delete();
  }
  try {
    // No entry has this id, so no member runs, and the driver throws a COleException carrying the
    // HRESULT in m_sc.
    driver.InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    ADD_FAILURE() << "id 77 answered";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
}

}  // namespace
