// CObject and CRuntimeClass, and the process-wide table of run-time classes.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "afx/afx.h"
#include "LoadArena.h"

namespace {

// Never destroyed: libraries unregister their classes while the process exits,
// in whatever order their destructors run.
struct ClassTable {
  // Guards the list below, since libraries may be loaded and unloaded while other threads look up
  // names.
  std::mutex lock;
  std::vector<const CRuntimeClass*> classes;
};

// Created on first use, so it exists for whichever static AFX_CLASSINIT runs first, in any source
// file or library.
ClassTable& Table() {
  static ClassTable* table = new ClassTable;
  return *table;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};
static const AFX_CLASSINIT _vlm_init_CObject(RUNTIME_CLASS(CObject));

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.classes.push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // Searches from the back for this very pointer, not the name, so another library's class of the
  // same name stays registered.
  auto it = std::find(t.classes.rbegin(), t.classes.rend(), m_pClass);
  // A reverse iterator's base is one element further on; stepping once before taking it gives the
  // element that was found.
  if (it != t.classes.rend()) t.classes.erase(std::next(it).base());
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // The latest registration wins when two libraries use one name.
  for (auto it = t.classes.rbegin(); it != t.classes.rend(); ++it)
    if (strcmp((*it)->m_lpszClassName, lpszClassName) == 0) return const_cast<CRuntimeClass*>(*it);
  return nullptr;
}

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  return m_pfnCreateObject();
}

// Compares addresses, not names, and starts with the class itself, so a class counts as derived
// from itself. A null argument gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

namespace {

// An object's memory begins with the block of the load it was cut from
// (null for one of its own), 16 bytes so that the object stays aligned.
constexpr size_t kObjectPrefix = 16;
using vlm::afx::LoadArena;

// Valid only for the start of the memory, 16 bytes before the object's address.
LoadArena::Block*& BlockOf(void* start) { return *static_cast<LoadArena::Block**>(start); }

}  // namespace

void* CObject::operator new(size_t nSize, const std::nothrow_t&) noexcept {
  LoadArena::Block* block = nullptr;
  LoadArena* arena = LoadArena::Current();
  // For an object of 40 bytes this asks for 56. With malloc the block stays null, which is how
  // operator delete tells the two kinds apart.
  void* start = arena != nullptr ? arena->Allocate(nSize + kObjectPrefix, block) : malloc(nSize + kObjectPrefix);
  if (start == nullptr) return nullptr;
  BlockOf(start) = block;
  return static_cast<char*>(start) + kObjectPrefix;
}

void* CObject::operator new(size_t nSize) {
  void* p = operator new(nSize, std::nothrow);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CObject::operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* start = static_cast<char*>(p) - kObjectPrefix;
  // Goes by the prefix and not by the current arena, so an object can be deleted after its load
  // has ended or on another thread.
  if (LoadArena::Block* block = BlockOf(start)) {
    LoadArena::Release(block);
  } else {
    free(start);
  }
}
namespace {
// Initialized at compile time, so objects built during static initialization are numbered
// correctly too.
std::atomic<ULONGLONG> g_nextObjectSerial{1};
}  // namespace

CObject::CObject() : m_nObjectSerial(g_nextObjectSerial++) {}

// Only looks at the number the next object will get and does not use it up; another thread may
// take it right afterwards.
ULONGLONG CObject::GetNextObjectSerial() { return g_nextObjectSerial.load(); }

CObject::~CObject() = default;
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

// The schema 0xFFFF marks a class that cannot be serialized, as in CObject's own entry above.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}
