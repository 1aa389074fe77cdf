/*
 * Keeps one map from handle to shared object for the whole process, with a mutex taken by each
 * operation. Lookups hand out a shared pointer, so an object removed meanwhile lives until its
 * last holder lets go.
 */
#include "ObjectTable.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace vlm::gdi {

namespace {

struct Entry {
  std::shared_ptr<GdiObject> object;
  bool stock = false;
};

struct Table {
  std::mutex mu;
  std::map<uintptr_t, Entry> objects;
  // Far from small numbers, so a window handle or a count passed by mistake
  // is never taken for an object.
  uintptr_t next = 0x00100000;
};

// Allocated on first use and never freed, so objects destroyed at exit can still reach it.
Table& table() {
  static auto* t = new Table;
  return *t;
}

}  // namespace

HGDIOBJ ObjectTable::add(std::shared_ptr<GdiObject> object, bool stock) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  uintptr_t handle = t.next;
  t.next += 4;
  t.objects.emplace(handle, Entry{std::move(object), stock});
  return reinterpret_cast<HGDIOBJ>(handle);
}

std::shared_ptr<GdiObject> ObjectTable::get(HGDIOBJ handle) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return nullptr;
  return it->second.object;
}

bool ObjectTable::isStock(HGDIOBJ handle) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it != t.objects.end() && it->second.stock;
}

bool ObjectTable::remove(HGDIOBJ handle, const std::function<bool(const GdiObject&)>& accept) {
  // Declared before the lock, and so destroyed after it: a destructor that calls back into the
  // table would otherwise deadlock.
  std::shared_ptr<GdiObject> removed;  // destroyed after the lock is let go
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  // The accept function runs with the mutex held and must not call the table itself.
  if (it == t.objects.end() || !accept(*it->second.object)) return false;
  if (!it->second.stock) {
    removed = std::move(it->second.object);
    t.objects.erase(it);
  }
  return true;
}

}  // namespace vlm::gdi
