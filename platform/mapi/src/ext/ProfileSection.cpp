// A section of a profile: values kept in the desktop's registry, one value
// per property named by its tag in eight hex digits, holding the property's
// header text (PropertyHeaders.h). The global section also tells the
// profile's name.
#include <cstdio>
#include <cstring>

#include "Objects.h"
#include "PropObject.h"
#include "PropertyHeaders.h"
#include "Session.h"
#include "postoffice/desktopmail.h"

namespace vlm::mapix {
namespace {

class ProfileSection : public PropObject<IProfSect> {
 public:
  ProfileSection(Profile profile, const MAPIUID& uid, bool modify)
      : profile_(std::move(profile)), key_(profile_.sectionsKey(uid)), modify_(modify) {
    global_ = std::memcmp(&uid, &pbGlobalProfileSectionGuid, sizeof uid) == 0;
    for (const auto& [name, text] : po::readMailValues(key_))
      if (auto p = propertyOfHeader(text, nullptr)) props_.set(*p);
  }

 protected:
  bool answers(REFIID riid) const override { return oneOf(riid, {&IID_IProfSect, &IID_IMAPIProp}); }
  void compute(PropBag& out) const override {
    out.setNumber(PR_OBJECT_TYPE, MAPI_PROFSECT);
    if (global_) out.setText(PR_PROFILE_NAME, profile_.name);
  }
  bool writable(ULONG tag) const override {
    return PROP_ID(tag) != PROP_ID(PR_OBJECT_TYPE) && PROP_ID(tag) != PROP_ID(PR_PROFILE_NAME);
  }
  bool modifiable() const override { return modify_; }
  HRESULT save(ULONG) override {
    if (!modify_) return MAPI_E_NO_ACCESS;
    for (const Prop& p : props_.all()) {
      auto text = propertyHeader(p, nullptr);
      if (!text) continue;
      char name[16];
      std::snprintf(name, sizeof name, "%08X", unsigned(p.tag));
      if (!po::writeMailValue(key_, name, *text)) return MAPI_E_CALL_FAILED;
    }
    return S_OK;
  }

 private:
  Profile profile_;
  std::string key_;
  bool modify_;
  bool global_ = false;
};

}  // namespace

IProfSect* newProfileSection(const Profile& profile, const MAPIUID& uid, bool modify) {
  return new ProfileSection(profile, uid, modify);
}

}  // namespace vlm::mapix
