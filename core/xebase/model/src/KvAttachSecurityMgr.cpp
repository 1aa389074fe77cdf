/*
 * Maps string keys to security options and owns those options, deleting them on removal,
 * reassignment, loading and destruction. The selective copies first clear the updated flag on all
 * entries and then set it on those they take over or confirm; deleteUnUpdatedEntries uses the
 * flags left behind, so it belongs after such a copy.
 */
#include "xebase/model/KvAttachSecurityMgr.h"

#include <set>
#include <vector>

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvAttachSecurityMgr, CObject, 1)

namespace {

// The map's entries in its iteration order.
std::vector<std::pair<CString, KvSecurityOption*>> entriesOf(const CMapStringToOb& map) {
  // Keys and pointers are copied out, so callers can add or remove map entries while they loop.
  // The options themselves are not copied.
  std::vector<std::pair<CString, KvSecurityOption*>> entries;
  CString key;
  CObject* value = nullptr;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    entries.emplace_back(key, static_cast<KvSecurityOption*>(value));
  }
  return entries;
}

}  // namespace

KvAttachSecurityMgr::KvAttachSecurityMgr() : m_map(10), m_version(CLASS_VERSION) {}

KvAttachSecurityMgr::~KvAttachSecurityMgr() { deleteAll(); }

void KvAttachSecurityMgr::deleteAll() {
  // One option may be stored under several keys (its use count says so):
  // each is deleted once.
  std::set<KvSecurityOption*> options;
  for (auto& [key, option] : entriesOf(m_map)) options.insert(option);
  for (KvSecurityOption* option : options) delete option;
  m_map.RemoveAll();
}

BOOL KvAttachSecurityMgr::addEntry(const char* key, KvSecurityOption* option) {
  for (auto& [heldKey, held] : entriesOf(m_map))
    if (held == option && heldKey != key) return FALSE;
  m_map.SetAt(key, option);
  return TRUE;
}

KvSecurityOption* KvAttachSecurityMgr::getOption(const char* key) const {
  CObject* option = nullptr;
  return m_map.Lookup(key, option) ? static_cast<KvSecurityOption*>(option) : nullptr;
}

int KvAttachSecurityMgr::setOption(const char* key, BOOL view, BOOL edit, BOOL remove,
                                   BOOL useDefaults) {
  KvSecurityOption* option = getOption(key);
  // A missing key is reported as 1 and no entry is created; 0 means the option was changed.
  if (!option) return 1;
  option->setView(view);
  option->setEdit(edit);
  option->setRemove(remove);
  option->setUseDefaults(useDefaults);
  return 0;
}

int KvAttachSecurityMgr::setOption(const char* key, const KvSecurityOption& source) {
  KvSecurityOption* option = getOption(key);
  if (!option) return 1;
  *option = source;
  return 0;
}

void KvAttachSecurityMgr::deleteEntry(const char* key) {
  KvSecurityOption* option = getOption(key);
  if (!option) return;
  // The count gives the extra uses: at 2, two calls bring it to 0 and only the third removes the
  // entry and deletes the option.
  if (option->getUseCount() > 0) {
    option->setUseCount(option->getUseCount() - 1);
    return;
  }
  m_map.RemoveKey(key);
  delete option;
}

KvAttachSecurityMgr& KvAttachSecurityMgr::operator=(const KvAttachSecurityMgr& other) {
  // Without this check deleteAll would destroy the options about to be copied.
  if (&other == this) return *this;
  deleteAll();
  for (auto& [key, option] : entriesOf(other.m_map))
    m_map.SetAt(key, deepCopy(option));
  return *this;
}

void KvAttachSecurityMgr::clearUpdatedFlag() {
  for (auto& [key, option] : entriesOf(m_map)) option->setUpdated(FALSE);
}

void KvAttachSecurityMgr::selectiveCopyMap(const KvAttachSecurityMgr& source) {
  clearUpdatedFlag();
  for (auto& [key, sourceOption] : entriesOf(source.m_map)) {
    if (KvSecurityOption* own = getOption(key)) {
      // Only an option that follows the defaults takes the source's values; one set individually
      // keeps its own, yet both are flagged as still in use.
      if (own->getUseDefaults()) *own = *sourceOption;
      own->setUpdated(TRUE);
    } else {
      KvSecurityOption* copy = new KvSecurityOption(*sourceOption);
      copy->setUpdated(TRUE);
      m_map.SetAt(key, copy);
    }
  }
}

void KvAttachSecurityMgr::selectiveRTCopyMap(const KvAttachSecurityMgr& source,
                                             BOOL overwrite) {
  clearUpdatedFlag();
  for (auto& [key, sourceOption] : entriesOf(source.m_map)) {
    if (KvSecurityOption* own = getOption(key)) {
      // Without overwrite, an entry already present keeps both its values and its cleared flag;
      // only entries new to this map are flagged.
      if (overwrite) {
        *own = *sourceOption;
        own->setUpdated(TRUE);
      }
    } else {
      KvSecurityOption* copy = new KvSecurityOption(*sourceOption);
      copy->setUpdated(TRUE);
      m_map.SetAt(key, copy);
    }
  }
}

void KvAttachSecurityMgr::deleteUnUpdatedEntries() {
  for (auto& [key, option] : entriesOf(m_map))
    if (!option->isUpdated()) deleteEntry(key);
}

void KvAttachSecurityMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Runs before anything is written: an option found under two keys throws while the archive has
    // received nothing from this object.
    std::set<KvSecurityOption*> options;
    for (auto& [key, option] : entriesOf(m_map))
      if (!options.insert(option).second)
        AfxThrowArchiveException(CArchiveException::generic, nullptr);
    m_version.Serialize(ar);
    m_map.Serialize(ar);
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  // The options held so far are freed before the map is filled, since loading replaces the
  // contents.
  deleteAll();
  kvLoadOwnedMap(ar, m_map, RUNTIME_CLASS(KvSecurityOption));
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
