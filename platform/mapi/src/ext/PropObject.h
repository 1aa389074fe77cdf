// IMAPIProp over a property bag, the base of every object with properties:
// its own values, values it computes when asked (entry ids, counts, ...),
// streams over binary and text values, copying, and named properties
// through its store's map.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>

#include "../MapiBlock.h"
#include "MapiErrors.h"
#include "NamedProps.h"
#include "PropBag.h"
#include "Streams.h"
#include "ole/oleauto.h"
#include "ole/unknownimpl.h"

namespace vlm::mapix {

// What every object with properties offers its base, whatever interface it
// has (they all come from IMAPIProp).
class PropHolder {
 public:
  virtual ~PropHolder() = default;
  // The values as a caller sees them: the own ones and the computed ones.
  virtual PropBag currentProps() const = 0;
  // Sets values without the checks of SetProps (copying between objects).
  virtual void takeProps(const PropBag& props) = 0;
};

// Two sources of values meet here: props_ holds the stored ones, and compute supplies the derived
// ones each time currentProps runs. GetProps, GetPropList, CopyProps and reading streams go
// through currentProps, while changes go to props_ alone and are followed by modified(). Derived
// classes steer this through the protected hooks: writable guards single tags, modifiable the
// whole object, and save does the work of SaveChanges. With the defaults every tag is writable,
// nothing is computed and saving does nothing.
template <class I>
class PropObject : public ole::UnknownImpl<I>, public PropHolder {
 public:
  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT hResult, ULONG, LPMAPIERROR* error) override {
    return errorRecord(hResult, error);
  }
  HRESULT STDMETHODCALLTYPE SaveChanges(ULONG flags) override { return save(flags); }

  HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count,
                                     LPSPropValue* values) override {
    if (!count || !values) return MAPI_E_INVALID_PARAMETER;
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    bool missing = false;
    // select fills each missing slot with an error value, so the array is complete even when the
    // warning is returned: three tags asked with one absent give three values and
    // MAPI_W_ERRORS_RETURNED.
    HRESULT hr = propArray(currentProps().select(tags, &missing), count, values);
    if (FAILED(hr)) return hr;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetPropList(ULONG flags, LPSPropTagArray* tags) override {
    if (!tags) return MAPI_E_INVALID_PARAMETER;
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    std::vector<ULONG> list;
    // The bag needs a name because all() returns a reference into it; before C++23 a temporary in
    // the loop header would be gone before the first pass.
    PropBag now = currentProps();
    for (const Prop& p : now.all()) list.push_back(p.tag);
    return tagArray(list, tags);
  }

  HRESULT STDMETHODCALLTYPE OpenProperty(ULONG tag, LPCIID iid, ULONG options, ULONG flags,
                                         LPUNKNOWN* out) override {
    if (!out || !iid) return MAPI_E_INVALID_PARAMETER;
    *out = nullptr;
    ULONG type = PROP_TYPE(tag);
    // Only 8-bit texts and binary values asked for as IStream are handled here. Other interfaces
    // and types, PT_UNICODE included, go to openObject, which refuses unless overridden.
    if (!IsEqualGUID(*iid, IID_IStream) || (type != PT_BINARY && type != PT_STRING8))
      return openObject(tag, iid, options, flags, out);
    bool write = (flags & (MAPI_MODIFY | MAPI_CREATE)) != 0;
    if (write && !writable(tag)) return MAPI_E_NO_ACCESS;
    std::string bytes;
    // MAPI_CREATE starts from empty content and skips the lookup. Without it the property must
    // already have a value, even when MAPI_MODIFY is given.
    if (!(flags & MAPI_CREATE)) {
      PropBag now = currentProps();
      const Prop* p = now.find(tag);
      if (!p) return MAPI_E_NOT_FOUND;
      bytes = p->s;
    }
    // Stays empty for a read-only stream. For a writable one it replaces the whole stored value
    // with the content it is given and marks the object changed. It captures the raw `this`, so
    // the object must still exist whenever a commit runs.
    StreamCommit commit;
    if (write)
      commit = [this, tag](const std::string& content) {
        props_.set(Prop::text(tag, content));
        modified();
        return S_OK;
      };
    *out = newMemoryStream(std::move(bytes), std::move(commit), static_cast<I*>(this));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetProps(ULONG count, LPSPropValue values, LPSPropProblemArray* problems) override {
    if (problems) *problems = nullptr;
    if (count && !values) return MAPI_E_INVALID_PARAMETER;
    if (!modifiable()) return MAPI_E_NO_ACCESS;
    // Refusals are collected per value, so one bad entry does not stop the others from being set.
    // The call still returns S_OK, and the caller learns of refusals only through `problems`.
    std::vector<SPropProblem> found;
    for (ULONG i = 0; i < count; ++i) {
      Prop p;
      ULONG type = PROP_TYPE(values[i].ulPropTag);
      // These entries carry no value to store and are passed over without a problem entry.
      if (type == PT_NULL || type == PT_ERROR) continue;
      if (!fromSPropValue(values[i], p)) {
        found.push_back({i, values[i].ulPropTag, MAPI_E_INVALID_TYPE});
      } else if (type == PT_UNICODE) {
        found.push_back({i, values[i].ulPropTag, MAPI_E_BAD_CHARWIDTH});
      } else if (!writable(p.tag)) {
        found.push_back({i, values[i].ulPropTag, MAPI_E_COMPUTED});
      } else {
        props_.set(p);
      }
    }
    modified();
    return giveProblems(found, problems);
  }

  HRESULT STDMETHODCALLTYPE DeleteProps(LPSPropTagArray tags, LPSPropProblemArray* problems) override {
    if (problems) *problems = nullptr;
    if (!tags) return MAPI_E_INVALID_PARAMETER;
    if (!modifiable()) return MAPI_E_NO_ACCESS;
    std::vector<SPropProblem> found;
    for (ULONG i = 0; i < tags->cValues; ++i) {
      // erase goes by id, so the type in the tag does not matter to it, and a tag with no stored
      // value is not reported as a problem.
      if (!writable(tags->aulPropTag[i])) found.push_back({i, tags->aulPropTag[i], MAPI_E_COMPUTED});
      else props_.erase(tags->aulPropTag[i]);
    }
    modified();
    return giveProblems(found, problems);
  }

  HRESULT STDMETHODCALLTYPE CopyTo(ULONG, LPCIID, LPSPropTagArray exclude, ULONG_PTR, LPMAPIPROGRESS, LPCIID,
                                   LPVOID dest, ULONG, LPSPropProblemArray* problems) override {
    if (problems) *problems = nullptr;
    PropBag copy;
    auto excluded = tagsOf(exclude);
    // Reads props_ and not currentProps, so computed values stay behind. Exclusion compares ids
    // only: a tag with PT_UNSPECIFIED excludes the value whatever its type.
    for (const Prop& p : props_.all())
      if (std::none_of(excluded.begin(), excluded.end(), [&](ULONG t) { return PROP_ID(t) == p.id(); }))
        copy.set(p);
    return copyInto(copy, dest);
  }

  HRESULT STDMETHODCALLTYPE CopyProps(LPSPropTagArray include, ULONG_PTR, LPMAPIPROGRESS, LPCIID, LPVOID dest,
                                      ULONG, LPSPropProblemArray* problems) override {
    if (problems) *problems = nullptr;
    if (!include) return MAPI_E_INVALID_PARAMETER;
    PropBag copy;
    // Unlike CopyTo, this can pick up a computed value when its tag is named; takeProps of the
    // target then drops it if it is not writable there. Tags without a value are skipped silently.
    PropBag now = currentProps();
    for (ULONG tag : tagsOf(include))
      if (const Prop* p = now.find(tag)) copy.set(*p);
    return copyInto(copy, dest);
  }

  HRESULT STDMETHODCALLTYPE GetNamesFromIDs(LPSPropTagArray* tags, LPGUID set, ULONG flags, ULONG* count,
                                            LPMAPINAMEID** names) override {
    if (!tags || !count || !names) return MAPI_E_INVALID_PARAMETER;
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    const NamedProps* map = nameMap();
    if (!map) return MAPI_E_NO_SUPPORT;
    if (!*tags) return MAPI_E_NO_SUPPORT;  // listing every name is not offered
    ULONG n = (*tags)->cValues;
    // One slot is allocated even for an empty tag array. Everything allocated below is tied to
    // this block, so one freeBlock of it releases the whole result, here on failure and later for
    // the caller.
    auto* array = static_cast<LPMAPINAMEID*>(allocateBlock(sizeof(LPMAPINAMEID) * (n ? n : 1)));
    if (!array) return MAPI_E_NOT_ENOUGH_MEMORY;
    bool missing = false;
    for (ULONG i = 0; i < n; ++i) {
      auto name = map->nameOf(PROP_ID((*tags)->aulPropTag[i]));
      // A name outside the asked set counts as missing, just like an id the map does not know.
      if (!name || (set && !IsEqualGUID(*set, name->set))) {
        missing = true;
        continue;
      }
      auto* id = static_cast<LPMAPINAMEID>(allocateMore(sizeof(MAPINAMEID), array));
      auto* guid = static_cast<LPGUID>(allocateMore(sizeof(GUID), array));
      if (!id || !guid) {
        freeBlock(array);
        return MAPI_E_NOT_ENOUGH_MEMORY;
      }
      *guid = name->set;
      id->lpguid = guid;
      id->ulKind = name->isString ? MNID_STRING : MNID_ID;
      if (name->isString) {
        std::u16string wide = ole::oleFromUtf8(name->name);
        auto* text = static_cast<LPWSTR>(allocateMore((wide.size() + 1) * sizeof(WCHAR), array));
        if (!text) {
          freeBlock(array);
          return MAPI_E_NOT_ENOUGH_MEMORY;
        }
        // The extra unit copies the terminating zero: a name of 4 UTF-16 units takes 5 units, or
        // 10 bytes.
        std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
        id->Kind.lpwstrName = text;
      } else {
        id->Kind.lID = name->number;
      }
      array[i] = id;
    }
    *count = n;
    *names = array;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetIDsFromNames(ULONG count, LPMAPINAMEID* names, ULONG flags,
                                            LPSPropTagArray* tags) override {
    if (!tags || (count && !names)) return MAPI_E_INVALID_PARAMETER;
    const NamedProps* map = nameMap();
    if (!map) return MAPI_E_NO_SUPPORT;
    if (count == 0) return MAPI_E_NO_SUPPORT;  // listing every name is not offered
    std::vector<ULONG> ids;
    bool missing = false;
    for (ULONG i = 0; i < count; ++i) {
      // Zero means no id: it stays for a null entry, a null GUID or an empty string name, and also
      // when the map gives none. Such an entry becomes an error tag below, which keeps the result
      // in step with `names`.
      ULONG id = 0;
      if (names[i] && names[i]->lpguid) {
        PropName name;
        name.set = *names[i]->lpguid;
        name.isString = names[i]->ulKind == MNID_STRING;
        if (name.isString) name.name = names[i]->Kind.lpwstrName ? ole::utf8FromOle(names[i]->Kind.lpwstrName) : "";
        else name.number = names[i]->Kind.lID;
        if (!name.isString || !name.name.empty()) id = map->idOf(name, (flags & MAPI_CREATE) != 0);
      }
      if (!id) missing = true;
      ids.push_back(id ? PROP_TAG(PT_UNSPECIFIED, id) : PROP_TAG(PT_ERROR, 0));
    }
    HRESULT hr = tagArray(ids, tags);
    if (FAILED(hr)) return hr;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
  }

  PropBag currentProps() const override {
    PropBag bag = props_;
    PropBag computed;
    compute(computed);
    // Merged last, so a computed value wins over a stored one of the same id.
    bag.merge(computed);
    return bag;
  }
  void takeProps(const PropBag& props) override {
    for (const Prop& p : props.all())
      if (writable(p.tag)) props_.set(p);
    modified();
  }

 protected:
  // Values computed when asked, over the own ones.
  virtual void compute(PropBag&) const {}
  // Whether a caller may set or delete a value (computed ones no).
  virtual bool writable(ULONG) const { return true; }
  // Whether the object was opened for changes.
  virtual bool modifiable() const { return true; }
  // Runs once after each SetProps, DeleteProps or takeProps call that gets past its checks, even
  // if no value changed, and on each stream commit.
  virtual void modified() {}
  virtual HRESULT save(ULONG) { return S_OK; }
  // OpenProperty of anything but a stream over a binary or text value.
  virtual HRESULT openObject(ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*) { return MAPI_E_NO_SUPPORT; }
  virtual const NamedProps* nameMap() const { return nullptr; }
  // Copying into another object of this library: the values, and what else
  // an object of a kind carries (a message's recipients and attachments).
  virtual HRESULT copyInto(const PropBag& values, LPVOID dest) {
    // `dest` must really point to an IMAPIProp, since a void pointer cannot be checked. The
    // dynamic_cast then crosses from the interface to PropHolder, a separate base of the same
    // object. A null pointer or an object without that base gives null and is refused.
    auto* target = dynamic_cast<PropHolder*>(static_cast<IUnknown*>(static_cast<IMAPIProp*>(dest)));
    if (!target) return MAPI_E_INVALID_PARAMETER;
    target->takeProps(values);
    return S_OK;
  }

  static HRESULT giveProblems(const std::vector<SPropProblem>& found, LPSPropProblemArray* problems) {
    if (!problems || found.empty()) return S_OK;
    // Counts the header up to aProblem and then one entry per problem, independent of the array
    // length the struct declares.
    size_t size = offsetof(SPropProblemArray, aProblem) + found.size() * sizeof(SPropProblem);
    auto* array = static_cast<LPSPropProblemArray>(allocateBlock(size));
    if (!array) return MAPI_E_NOT_ENOUGH_MEMORY;
    array->cProblem = ULONG(found.size());
    for (size_t i = 0; i < found.size(); ++i) array->aProblem[i] = found[i];
    *problems = array;
    return S_OK;
  }

  PropBag props_;
};

}  // namespace vlm::mapix
