// A fixture for the tests of document management: the program's texts from
// the base language library, the connection library installed into the
// desktop's system directory when a test asks for it, and document stores
// registered as the desktop's DMSes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "PeopleTest.h"
#include "odma/KvOdmaDocId.h"
#include "odma/KvOdmaMgr.h"
#include "odma/odmastore.h"
#include "xebase/foundation/KvException32.h"

class OdmaTest : public PeopleTest {
 protected:
  void TearDown() override {
    KvOdmaMgr::deleteMgr();
    PeopleTest::TearDown();
  }

  // The desktop gets a connection library: the current one, or the first
  // edition's.
  void installLibrary(bool firstEdition = false) {
    std::string system = vlm::hostPath("C:\\WINDOWS\\SYSTEM32");
    ::mkdir(vlm::hostPath("C:\\WINDOWS").c_str(), 0777);
    ::mkdir(system.c_str(), 0777);
    std::string library = firstEdition ? vlm::test::binDir() + "/../tests/odma-first/odma32.so"
                                       : vlm::test::binDir() + "/odma32.so";
    ASSERT_EQ(::symlink(library.c_str(), (system + "/odma32.so").c_str()), 0);
  }

  // A store for the DMS, registered as the default unless told otherwise;
  // its Windows path.
  std::string addStore(const char* dms, bool isDefault = true,
                       vlm::odma::StoreSettings settings = vlm::odma::StoreSettings()) {
    stores.push_back(std::make_unique<vlm::test::TempDirectory>());
    settings.dmsId = dms;
    settings.store = vlm::windowsPath(stores.back()->path());
    EXPECT_TRUE(vlm::odma::writeStoreSettings(settings));
    if (isDefault) {
      EXPECT_TRUE(vlm::odma::setDefaultDms(dms));
    }
    return settings.store;
  }

  // New settings for a store of the DMS; the DMS reads them when it is
  // connected, so the connection is made again.
  static void changeStore(vlm::odma::StoreSettings settings, const char* dms, const std::string& store) {
    settings.dmsId = dms;
    settings.store = store;
    ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
    KvOdmaMgr::deleteMgr();
    ASSERT_TRUE(connect());
  }

  static BOOL connect(CString* error = nullptr) {
    CString text;
    BOOL connected = KvOdmaMgr::connect(text, nullptr);
    if (error) *error = text;
    return connected;
  }

  // The journal of a store: its document calls, without the information
  // asked and the interface queries.
  static std::string calls(const std::string& store) {
    std::string out;
    for (const std::string& line : vlm::odma::readJournal(store)) {
      if (line.rfind("GetDocInfo", 0) == 0 || line.rfind("QueryInterface", 0) == 0) continue;
      if (!out.empty()) out += "; ";
      out += line;
    }
    return out;
  }

  // A new document of the default DMS with content.
  static KvOdmaDocId newDocument(const std::string& content, const char* format = ".txt") {
    KvOdmaDocId id;
    EXPECT_EQ(id.createDoc(format), ODM_SUCCESS);
    EXPECT_TRUE(id.checkOut());
    vlm::test::writeFile(vlm::hostPath(std::string(id.getLocation())), content);
    EXPECT_TRUE(id.checkIn(TRUE));
    return id;
  }

  // The code of the ODMA exception the call throws; 0 when it throws none.
  template <class Call>
  static LONG odmaError(Call call) {
    try {
      call();
    } catch (KvOdmaException& e) {
      return e.getErrorCode();
    }
    return 0;
  }

  std::vector<std::unique_ptr<vlm::test::TempDirectory>> stores;
};
