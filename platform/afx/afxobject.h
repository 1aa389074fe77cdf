// CObject and run-time classes: the root of the class library's object model.
// Every run-time class registers itself by name in one process-wide table held
// by vlmafx.so, so an archive can create objects of classes that live in any
// loaded shared library; a library's classes leave the table when it unloads.
#pragma once

#include <cstddef>
#include <new>

#include "kernel/windef.h"

class CObject;
class CArchive;
class CDumpContext;

// Schema flag: the class accepts any stored schema and reads it through
// CArchive::GetObjectSchema.
#define VERSIONABLE_SCHEMA (0x80000000)

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                  // 0xFFFF for classes that cannot be archived
  CObject* (*m_pfnCreateObject)(); // null when the class has no dynamic creation
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Finds a registered class by its exact name; null when none is registered.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);

  // The class part of an object record (see CArchive::WriteClass/ReadClass).
  void Store(CArchive& ar) const;
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Adds a class to the process-wide table for the lifetime of the object; one
// static instance per run-time class, made by the IMPLEMENT_ macros.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
  AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

 private:
  const CRuntimeClass* m_pClass;
};

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  // The number the object got when it was created, counting up through the
  // life of the process. Containers hash it instead of the object's address,
  // so no order that reaches a file or the screen depends on where memory
  // happens to be.
  ULONGLONG GetObjectSerial() const { return m_nObjectSerial; }
  // The number the next object will get: objects made after this call have
  // this number or a higher one.
  static ULONGLONG GetNextObjectSerial();

  // An object that an archive creates while it loads is cut from that
  // load's memory, which the loaded graph keeps (one allocation for many
  // objects); any other object has an allocation of its own. Either way
  // `delete` gives it back.
  static void* operator new(size_t nSize);
  static void* operator new(size_t nSize, const std::nothrow_t&) noexcept;
  static void* operator new(size_t, void* p) noexcept { return p; }
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
  static void operator delete(void*, void*) noexcept {}

  static const CRuntimeClass classCObject;

 protected:
  CObject();

 private:
  ULONGLONG m_nObjectSerial;

  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) \
  (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                   \
 public:                                              \
  static const CRuntimeClass class##class_name;       \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define VLM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)   \
  const CRuntimeClass class_name::class##class_name = {                          \
      #class_name, static_cast<int>(sizeof(class_name)), (wSchema), (pfnNew),     \
      RUNTIME_CLASS(base_class_name)};                                            \
  static const AFX_CLASSINIT _vlm_init_##class_name(RUNTIME_CLASS(class_name));   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  VLM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
  CObject* class_name::CreateObject() { return new class_name; }         \
  VLM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF,         \
                             class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                   \
  CObject* class_name::CreateObject() { return new class_name; }                  \
  VLM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema),               \
                             class_name::CreateObject)                             \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                          \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));     \
    return ar;                                                                     \
  }
