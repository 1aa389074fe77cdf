#include "ObjectTable.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace vlm::gdi {

namespace {

struct Entry {
  GdiObject object;
  bool stock = false;
};

struct Table {
  std::mutex mu;
  std::map<uintptr_t, Entry> objects;
  // Far from small numbers, so a window handle or a count passed by mistake
  // is never taken for an object.
  uintptr_t next = 0x00100000;
};

Table& table() {
  static auto* t = new Table;
  return *t;
}

}  // namespace

HGDIOBJ ObjectTable::add(GdiObject object, bool stock) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  uintptr_t handle = t.next;
  t.next += 4;
  t.objects.emplace(handle, Entry{std::move(object), stock});
  return reinterpret_cast<HGDIOBJ>(handle);
}

std::optional<GdiObject> ObjectTable::get(HGDIOBJ handle) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return std::nullopt;
  return it->second.object;
}

bool ObjectTable::remove(HGDIOBJ handle, const std::function<bool(const GdiObject&)>& accept) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end() || !accept(it->second.object)) return false;
  if (!it->second.stock) t.objects.erase(it);
  return true;
}

}  // namespace vlm::gdi
