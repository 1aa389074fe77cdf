// odma32 over the directory store: registration, the document calls through
// the entry points and the document-manager interface, and the journal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "odma/odma.h"
#include "odma/odmastore.h"
#include "testsupport/tempdesktop.h"

extern "C" {
// With C linkage the names carry no parameter types, so a signature here that drifts from the
// library's definition still links and goes wrong only at run time.
ODMSTATUS ODMRegisterApp(ODMHANDLE*, WORD, LPSTR, DWORD, LPVOID);
void ODMUnRegisterApp(ODMHANDLE);
ODMSTATUS ODMSelectDoc(ODMHANDLE, LPSTR, LPDWORD);
ODMSTATUS ODMOpenDoc(ODMHANDLE, DWORD, LPSTR, LPSTR);
ODMSTATUS ODMSaveDoc(ODMHANDLE, LPSTR, LPSTR);
ODMSTATUS ODMCloseDoc(ODMHANDLE, LPSTR, DWORD, DWORD, LPVOID, WORD);
ODMSTATUS ODMNewDoc(ODMHANDLE, LPSTR, DWORD, LPSTR, LPSTR);
ODMSTATUS ODMActivate(ODMHANDLE, WORD, LPSTR);
ODMSTATUS ODMGetDocInfo(ODMHANDLE, LPSTR, WORD, LPSTR, WORD);
ODMSTATUS ODMSetDocInfo(ODMHANDLE, LPSTR, WORD, LPSTR);
ODMSTATUS ODMGetDMSInfo(ODMHANDLE, LPSTR, LPWORD, LPDWORD);
HRESULT ODMQueryInterface(ODMHANDLE, LPSTR, REFIID, LPVOID*);
}

namespace {

// TearDown runs before the members are destroyed, so the handle is given back while the desktop
// and the store directory still exist.
class StoreTest : public ::testing::Test {
 protected:
  // Leaves registering to the test bodies, because some of them change the settings first or
  // expect registration to fail. A fatal failure here keeps the test body from running.
  void SetUp() override {
    settings.dmsId = "TollanDM";
    settings.store = vlm::windowsPath(storeDir.path());
    ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
    ASSERT_TRUE(vlm::odma::setDefaultDms("TollanDM"));
  }
  // Also runs after a test stopped at a failed ASSERT; the handle is still null when the test had
  // not registered through registerApp.
  void TearDown() override {
    if (handle) ODMUnRegisterApp(handle);
  }
  // Keeps the handle in the fixture so that TearDown gives it back. The name is a local array
  // because the call takes a non-const LPSTR; it comes back later as the author of new documents.
  ODMSTATUS registerApp() {
    char app[] = "Velmora1.0";
    return ODMRegisterApp(&handle, ODM_API_VERSION, app, 0, nullptr);
  }
  // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
  // returns a string. Numbering starts at 1 in a fresh store, which the tests rely on when they
  // spell out ids.
  std::string newDoc(const char* format) {
    char id[ODM_DOCID_MAX] = "";
    std::string f = format;
    EXPECT_EQ(ODMNewDoc(handle, id, 0, f.data(), nullptr), ODM_SUCCESS);
    return id;
  }
  // The buffer works both ways: it carries the question in for ODM_DMS_DEFINED and the answer out.
  // A question must fit in 256 bytes with its terminator. A refusal becomes text such as "status
  // 14", so one string comparison checks either outcome.
  std::string item(std::string id, WORD which, const char* question = "") {
    char data[256];
    std::strcpy(data, question);
    ODMSTATUS status = ODMGetDocInfo(handle, id.data(), which, data, sizeof(data));
    return status == ODM_SUCCESS ? std::string(data) : "status " + std::to_string(status);
  }
  // Plays the application that edits a checked-out file: the library hands out Windows paths,
  // while the test's file helpers take host paths.
  static void write(const std::string& windowsPath, const std::string& text) {
    vlm::test::writeFile(vlm::hostPath(windowsPath), text);
  }
  static std::string read(const std::string& windowsPath) {
    return vlm::test::readFile(vlm::hostPath(windowsPath));
  }
  // The journal's lines of the given calls, without the ids' common prefix.
  std::string calls() const {
    // Leaves out the GetDocInfo lines, so a test can call item() anywhere without changing the
    // expected sequence. The rest are joined in journal order with "; ".
    std::string out;
    for (const std::string& line : vlm::odma::readJournal(settings.store)) {
      if (line.rfind("GetDocInfo", 0) == 0) continue;
      if (!out.empty()) out += "; ";
      out += line;
    }
    return out;
  }

  vlm::test::TempDesktop desktop;
  vlm::test::TempDirectory storeDir;
  vlm::odma::StoreSettings settings;
  ODMHANDLE handle = nullptr;
};

TEST_F(StoreTest, RegistrationNeedsARegisteredDmsWithAStore) {
  char app[] = "Velmora1.0";
  ODMHANDLE h = nullptr;
  EXPECT_EQ(ODMRegisterApp(&h, 99, app, 0, nullptr), ODM_E_VERSION);
  ASSERT_TRUE(vlm::odma::setDefaultDms(""));
  EXPECT_EQ(ODMRegisterApp(&h, ODM_API_VERSION, app, 0, nullptr), ODM_E_NODMS);
  EXPECT_EQ(h, nullptr);
  // A copy, so the fixture's settings still describe TollanDM. This DMS has settings but its
  // directory does not exist, which answers ODM_E_CANTINIT rather than the ODM_E_NODMS of having
  // no default.
  vlm::odma::StoreSettings missing = settings;
  missing.dmsId = "GONE";
  missing.store = settings.store + "\\nowhere";
  ASSERT_TRUE(vlm::odma::writeStoreSettings(missing));
  ASSERT_TRUE(vlm::odma::setDefaultDms("GONE"));
  EXPECT_EQ(ODMRegisterApp(&h, ODM_API_VERSION, app, 0, nullptr), ODM_E_CANTINIT);
  // The backslash separates the parts of a document id, so a DMS name must not contain one.
  EXPECT_FALSE(vlm::odma::setDefaultDms("A\\B"));

  // GONE is still the default at this point; without switching back, registerApp would fail as
  // above.
  ASSERT_TRUE(vlm::odma::setDefaultDms("TollanDM"));
  ASSERT_EQ(registerApp(), ODM_SUCCESS);
  char dms[ODM_DMSID_MAX + 1];
  WORD version = 0;
  DWORD extensions = 7;
  EXPECT_EQ(ODMGetDMSInfo(handle, dms, &version, &extensions), ODM_SUCCESS);
  EXPECT_STREQ(dms, "TollanDM");
  EXPECT_EQ(version, ODM_API_VERSION);
  // A handle that was never given out, or was given back, is refused.
  int bogus = 0;
  // The address of a live local is neither null nor unreadable, so the refusal has to come from
  // knowing which handles were given out.
  EXPECT_EQ(ODMGetDMSInfo(&bogus, dms, &version, &extensions), ODM_E_HANDLE);
}

TEST_F(StoreTest, CheckOutSaveAndCheckInThroughTheEntryPoints) {
  ASSERT_EQ(registerApp(), ODM_SUCCESS);
  std::string id = newDoc(".doc Velmora1.0");
  EXPECT_EQ(id, "::ODMA\\TollanDM\\1");
  EXPECT_EQ(item(id, ODM_AUTHOR), "Velmora1.0");
  EXPECT_EQ(item(id, ODM_NAME), "Document 1");
  // The format is kept whole, while its first word alone becomes the extension of the working
  // file, 1.doc below.
  EXPECT_EQ(item(id, ODM_CONTENTFORMAT), ".doc Velmora1.0");
  EXPECT_EQ(item(id, ODM_DMS_DEFINED, "Checkedout"), "FALSE");
  EXPECT_EQ(item(id, ODM_DMS_DEFINED, "Anything"), "status 14");
  EXPECT_EQ(item(id, 9), "status 14");

  char location[ODM_FILENAME_MAX];
  EXPECT_EQ(ODMOpenDoc(handle, ODM_MODIFYMODE, id.data(), location), ODM_SUCCESS);
  // Checks just the tail, since the front depends on the temporary directory. The document number
  // names both the folder and the file.
  EXPECT_NE(std::string(location).find("\\work\\1\\1.doc"), std::string::npos) << location;
  EXPECT_EQ(item(id, ODM_DMS_DEFINED, "Checkedout"), "TRUE");
  char again[ODM_FILENAME_MAX];
  // The check-out is exclusive even for the handle that holds it.
  EXPECT_EQ(ODMOpenDoc(handle, ODM_MODIFYMODE, id.data(), again), ODM_E_INUSE);
  // Must come between opening and saving: the save takes its content from the file at this
  // location.
  write(location, "first draft");
  char newId[ODM_DOCID_MAX];
  EXPECT_EQ(ODMSaveDoc(handle, id.data(), newId), ODM_SUCCESS);
  // The id stays the same because newIdOnSave is not set here; ASaveCanMakeANewVersion covers the
  // other case.
  EXPECT_EQ(std::string(newId), id);
  EXPECT_EQ(ODMCloseDoc(handle, id.data(), 0xFFFFFFFF, 0xFFFFFFFF, nullptr, 0), ODM_SUCCESS);
  EXPECT_EQ(item(id, ODM_DMS_DEFINED, "Checkedout"), "FALSE");
  // Closing removes the working file, so an application must not go on using the path after it.
  EXPECT_EQ(GetFileAttributesA(location), INVALID_FILE_ATTRIBUTES);

  // Viewing hands out a copy of the saved content; saving it is refused.
  EXPECT_EQ(ODMOpenDoc(handle, ODM_VIEWMODE, id.data(), location), ODM_SUCCESS);
  EXPECT_EQ(read(location), "first draft");
  EXPECT_EQ(ODMSaveDoc(handle, id.data(), newId), ODM_E_OPENMODE);

  // The number after the arrow is the call's status, and refused calls are recorded too: 10 is the
  // second check-out (ODM_E_INUSE), 12 the save of a viewed document (ODM_E_OPENMODE). OpenDoc
  // also shows its mode, 0x1 to modify and 0x2 to view.
  EXPECT_EQ(calls(),
            "NewDoc .doc Velmora1.0 ::ODMA\\TollanDM\\1 -> 0; OpenDoc 0x1 ::ODMA\\TollanDM\\1 -> 0; "
            "OpenDoc 0x1 ::ODMA\\TollanDM\\1 -> 10; SaveDoc ::ODMA\\TollanDM\\1 -> 0; "
            "CloseDoc ::ODMA\\TollanDM\\1 -> 0; OpenDoc 0x2 ::ODMA\\TollanDM\\1 -> 0; "
            "SaveDoc ::ODMA\\TollanDM\\1 -> 12");
}

TEST_F(StoreTest, ScriptedAnswersOfTheDialogs) {
  ASSERT_EQ(registerApp(), ODM_SUCCESS);
  // Created before the settings script NewDoc to cancel, so the id that SelectDoc is told to
  // answer names a real document.
  std::string id = newDoc(".txt");
  struct Case {
    const char* setting;
    const char* value;
    ODMSTATUS select;
  } cases[] = {{"SelectDoc", "", ODM_E_CANCEL},
               {"SelectDoc", "app", ODM_E_APPSELECT},
               {"SelectDoc", "::ODMA\\TollanDM\\1", ODM_SUCCESS},
               {"SelectDoc", "::ODMA\\TollanDM\\..\\1", ODM_E_CANCEL}};
  // The settings change after registration and must take effect on the next call, without
  // registering again. The last case scripts a malformed id, which counts as a cancel instead of
  // reaching the application.
  for (const Case& c : cases) {
    settings.selectDoc = c.value;
    ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
    char chosen[ODM_DOCID_MAX] = "";
    DWORD flags = 0;
    EXPECT_EQ(ODMSelectDoc(handle, chosen, &flags), c.select) << c.value;
    if (c.select == ODM_SUCCESS) {
      EXPECT_EQ(std::string(chosen), id);
    }
  }
  settings.newDoc = "cancel";
  settings.interactive = "silent";
  ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
  char other[ODM_DOCID_MAX] = "";
  char format[] = ".txt";
  EXPECT_EQ(ODMNewDoc(handle, other, 0, format, nullptr), ODM_E_CANCEL);
  char location[ODM_FILENAME_MAX];
  EXPECT_EQ(ODMOpenDoc(handle, ODM_MODIFYMODE | ODM_SILENT, id.data(), location), ODM_E_USERINT);
  // Succeeds only if the silent attempt before it left the document unchecked; otherwise this
  // would answer ODM_E_INUSE.
  EXPECT_EQ(ODMOpenDoc(handle, ODM_MODIFYMODE, id.data(), location), ODM_SUCCESS);
}

TEST_F(StoreTest, ASaveCanMakeANewVersion) {
  settings.newIdOnSave = true;
  ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
  ASSERT_EQ(registerApp(), ODM_SUCCESS);
  std::string id = newDoc(".txt");
  char location[ODM_FILENAME_MAX];
  ASSERT_EQ(ODMOpenDoc(handle, ODM_MODIFYMODE, id.data(), location), ODM_SUCCESS);
  write(location, "version two");
  char newId[ODM_DOCID_MAX];
  ASSERT_EQ(ODMSaveDoc(handle, id.data(), newId), ODM_SUCCESS);
  EXPECT_EQ(std::string(newId), "::ODMA\\TollanDM\\2");
  // The new version takes over the name of the document it came from; a fresh document would carry
  // its own number, as "Document 1" does.
  EXPECT_EQ(item(newId, ODM_NAME), "Document 1");
  // Opening the new id fills location again, so the read below sees what was stored under number
  // 2.
  ASSERT_EQ(ODMOpenDoc(handle, ODM_VIEWMODE, newId, location), ODM_SUCCESS);
  EXPECT_EQ(read(location), "version two");
}

// Ids come from other desktops: only plain document numbers of a known DMS
// name documents, so an id never leads outside a store.
TEST_F(StoreTest, ForeignAndMalformedIdsNameNoDocument) {
  ASSERT_EQ(registerApp(), ODM_SUCCESS);
  // Document 1 has to exist, so that ids which merely contain a 1 are refused for their form and
  // not because the store is empty.
  newDoc(".txt");
  char location[ODM_FILENAME_MAX];
  for (std::string id : {"::ODMA\\TollanDM\\1\\..\\..\\x", "::ODMA\\TollanDM\\..\\1", "::ODMA\\Other\\1",
                         "::ODMA\\TollanDM\\", "::ODMA\\TollanDM\\99", "C:\\x.doc",
                         "::ODMA\\TollanDM\\-1"}) {
    EXPECT_EQ(ODMOpenDoc(handle, ODM_VIEWMODE, id.data(), location), ODM_E_DOCID) << id;
    EXPECT_EQ(item(id, ODM_NAME), "status 11") << id;
  }
  std::string lower = "::odma\\tollandm\\1";
  EXPECT_EQ(item(lower, ODM_NAME), "status 11");  // the prefix is written as it stands
}

TEST_F(StoreTest, EachDmsHasItsOwnInterface) {
  vlm::test::TempDirectory second;
  vlm::odma::StoreSettings other;
  other.dmsId = "QULPOST";
  other.store = vlm::windowsPath(second.path());
  // Adds a second DMS without making it the default, so the handle registered next belongs to
  // TollanDM.
  ASSERT_TRUE(vlm::odma::writeStoreSettings(other));
  ASSERT_EQ(registerApp(), ODM_SUCCESS);

  IODMDocMan* docMan = nullptr;
  // A null id asks for the interface of the handle's own DMS.
  ASSERT_EQ(ODMQueryInterface(handle, nullptr, IID_IODMDocMan, reinterpret_cast<void**>(&docMan)),
            S_OK);
  char dms[ODM_DMSID_MAX + 1];
  WORD version = 0;
  DWORD extensions = 0;
  EXPECT_EQ(docMan->GetDMSInfo(dms, &version, &extensions), ODM_SUCCESS);
  EXPECT_STREQ(dms, "TollanDM");
  docMan->Release();

  // No such document exists yet: the DMS name in the id is enough to choose the interface.
  char otherId[] = "::ODMA\\QULPOST\\1";
  ASSERT_EQ(ODMQueryInterface(handle, otherId, IID_IODMDocMan, reinterpret_cast<void**>(&docMan)),
            S_OK);
  char id[ODM_DOCID_MAX];
  char format[] = ".wf Velmora Workflow";
  EXPECT_EQ(docMan->NewDoc(id, 0, format, nullptr), ODM_SUCCESS);
  // Numbers are counted per store, so this one starts at 1 too.
  EXPECT_STREQ(id, "::ODMA\\QULPOST\\1");
  char name[] = "Travel plan";
  EXPECT_EQ(docMan->SetDocInfo(id, ODM_NAME, name), ODM_SUCCESS);
  docMan->Release();
  EXPECT_EQ(item(id, ODM_NAME), "Travel plan");  // the entry points follow the id's DMS

  char unknown[] = "::ODMA\\NOSUCH\\1";
  EXPECT_EQ(ODMQueryInterface(handle, unknown, IID_IODMDocMan, reinterpret_cast<void**>(&docMan)),
            E_INVALIDARG);
  // The null id resolves to a DMS, as shown above, which leaves the unsupported interface as the
  // reason for the failure.
  EXPECT_EQ(ODMQueryInterface(handle, nullptr, IID_IDispatch, reinterpret_cast<void**>(&docMan)),
            E_NOINTERFACE);
}

TEST(OdmaLibrary, TheFirstEditionLacksTheLaterEntryPoints) {
  HMODULE current = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/odma32.so").c_str());
  ASSERT_NE(current, nullptr);
  std::string first = vlm::test::binDir() + "/../tests/odma-first/odma32.so";
  // Both libraries have the same file name and are loaded together, so the loader must tell them
  // apart by path; otherwise the lookups below would reach the wrong one.
  HMODULE older = LoadLibraryA(vlm::windowsPath(first).c_str());
  ASSERT_NE(older, nullptr);
  for (const char* name : {"ODMRegisterApp", "ODMGetDMSInfo", "ODMQueryInterface",
                           "ODMGetLeadMoniker", "ODMGetODMInterface"}) {
    EXPECT_NE(GetProcAddress(current, name), nullptr) << name;
    // For ODMQueryInterface both comparisons hold, so later is true and the older library must
    // answer null; for ODMGetDMSInfo the second fails and the entry point must be found.
    bool later = std::string(name) != "ODMRegisterApp" && std::string(name) != "ODMGetDMSInfo";
    EXPECT_EQ(GetProcAddress(older, name) == nullptr, later) << name;
  }
  FreeLibrary(older);
  FreeLibrary(current);
}

}  // namespace
