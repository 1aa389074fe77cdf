// Loads arbitrary bytes as a small object graph through CArchive over
// CMemFile: object records of any registered class, back-references, strings,
// collections of every archive form and a versionable schema. Whatever the
// bytes, loading must end normally or with a class-library exception, and the
// objects read must be freeable.
#include <cstddef>
#include <cstdint>

#include "afx/afx.h"

// A node of the graph. Its links and collections do not own their objects:
// the harness frees every object the archive created.
class FuzzNode : public CObject {
  DECLARE_SERIAL(FuzzNode)
 public:
  void Serialize(CArchive& ar) override {
    UINT schema = ar.GetObjectSchema();
    ar >> m_name >> m_value >> m_pLink;
    m_children.Serialize(ar);
    if (schema >= 1) {
      m_names.Serialize(ar);
      m_map.Serialize(ar);
      m_words.Serialize(ar);
      ar >> m_time >> m_rect;
    }
  }
  CString m_name;
  int m_value = 0;
  CObject* m_pLink = nullptr;
  CObArray m_children;
  CStringList m_names;
  CMapStringToOb m_map;
  CDWordArray m_words;
  CTime m_time;
  RECT m_rect = {};
};

IMPLEMENT_SERIAL(FuzzNode, CObject, VERSIONABLE_SCHEMA | 1)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load, 512);
  try {
    while (ar.GetBytesLeft() > 0) {
      CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CObject));
      if (pOb != nullptr && pOb->IsKindOf(RUNTIME_CLASS(FuzzNode))) {
        CString s;
        ar >> s;
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
  CObArray loaded;
  ar.GetLoadedObjects(loaded);
  for (int i = 0; i < loaded.GetSize(); ++i) delete loaded[i];
  ar.Abort();
  file.Detach();
  return 0;
}
