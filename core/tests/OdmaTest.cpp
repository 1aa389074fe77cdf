// Document management through ODMA: the library binding, the manager's
// connection and interfaces, and the document operations of ODMA ids, shown
// against the directory store's journal.
#include "OdmaTest.h"
#include "afx/afxwin.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

namespace {

// The binding's wrappers, as the manager calls them.
class Binding : public KvOdmaDll {
 public:
  using KvOdmaDll::isOdmaLoaded;
  using KvOdmaDll::ODMGetLeadMoniker;
  using KvOdmaDll::ODMQueryInterface;
  using KvOdmaDll::ODMRegisterApp;
  using KvOdmaDll::ODMUnRegisterApp;
};

// Counts the message boxes logged so far. Tests compare the count before and after a call to show
// whether a failure was told to the user or stayed quiet.
size_t boxes() { return vlm::user::readMsgBoxLog().size(); }

}  // namespace

// The caller's error text is overwritten even on failure: "stale" becomes empty at the first
// attempt. The second attempt, with no deleteMgr in between, reports the invalid handle instead.
TEST_F(OdmaTest, WithoutTheLibraryNothingIsInstalled) {
  EXPECT_FALSE(KvOdmaDll::odmaDllExists());
  CString error = "stale";
  EXPECT_FALSE(connect(&error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(connect(&error));
  EXPECT_EQ(error, "Invalid DMS handle.");
  EXPECT_FALSE(KvOdmaMgr::isOdmaInstalled());
  EXPECT_EQ(boxes(), 0u);

  // An id can be built while no DMS is reachable. Its operations then refuse through their own
  // results: FALSE, ODM_E_HANDLE or an empty name, with no exception to catch.
  KvOdmaDocId id("::ODMA\\TollanDM\\1", 0, "");
  EXPECT_FALSE(id.openDoc(ODM_MODIFYMODE));
  EXPECT_EQ(id.createDoc(""), ODM_E_HANDLE);
  EXPECT_FALSE(id.isValid());
  EXPECT_EQ(id.getDocName(), "");
  KvOdmaMgr::deleteMgr();
  EXPECT_EQ(id.selectDoc(), ODM_E_HANDLE);  // no manager at all
  EXPECT_EQ(KvOdmaDocId::copyFromFileSystem("C:\\x.txt", id, ""), 1);
}

TEST_F(OdmaTest, RegistrationNeedsARegisteredDms) {
  installLibrary();
  EXPECT_TRUE(KvOdmaDll::odmaDllExists());
  CString error;
  EXPECT_FALSE(connect(&error));
  EXPECT_EQ(error, "The ODMA DMS is not registered.");
  // The manager that failed to register has to go first, so that the next connect registers afresh
  // and finds the store added below.
  KvOdmaMgr::deleteMgr();

  addStore("TollanDM");
  EXPECT_TRUE(connect(&error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(KvOdmaMgr::isOdmaInstalled());
  CString provider;
  EXPECT_TRUE(KvOdmaMgr::getMgr()->getODMAProvider(provider));
  EXPECT_EQ(provider, "TollanDM");
  EXPECT_TRUE(KvOdmaMgr::getMgr()->isTollanDefaultDMS());
  // The answer depends on the DMS named in the call, not on the one connected: QULPOST is asked
  // about here while only TollanDM has a store.
  EXPECT_TRUE(KvOdmaMgr::isDMSSupported("CheckedOutState", "TollanDM"));
  EXPECT_FALSE(KvOdmaMgr::isDMSSupported("CheckedOutState", "QULPOST"));
  EXPECT_TRUE(KvOdmaMgr::isDMSSupported("ActivateOpenDoc", "QULPOST"));
  // For TollanDM the bare extension is enough to mark a workflow; QULPOST needs the full ".wf
  // Velmora Workflow".
  EXPECT_TRUE(KvOdmaMgr::isWorkflowFormat(".wf", "TollanDM"));
  EXPECT_FALSE(KvOdmaMgr::isWorkflowFormat(".wf", "QULPOST"));
  EXPECT_TRUE(KvOdmaMgr::isWorkflowFormat(".wf Velmora Workflow", "QULPOST"));

  EXPECT_EQ(KvOdmaMgr::getAppRegistryID(), "Velmora1.0");
  // Constructing a CWinApp makes it the current application, and the registry id follows its name.
  // That is why this check comes last in the test.
  CWinApp partner("tqrun");
  EXPECT_EQ(KvOdmaMgr::getAppRegistryID(), "Meridane1.0");
}

// A first-edition library has no ODMQueryInterface: the binding reports the
// missing entry point, and the manager works through the entry points
// rather than through an interface it does not have.
TEST_F(OdmaTest, AFirstEditionLibraryIsServedThroughItsEntryPoints) {
  installLibrary(true);
  std::string store = addStore("TIDEWEL");
  {
    // The binding is tried on its own, in a block that unregisters its handle before the manager
    // makes its own connection.
    Binding binding;
    ASSERT_TRUE(binding.isOdmaLoaded());
    ODMHANDLE handle = nullptr;
    char app[] = "Velmora1.0";
    ASSERT_EQ(binding.ODMRegisterApp(&handle, ODM_API_VERSION, app, 0, nullptr), ODM_SUCCESS);
    LPMONIKER moniker = nullptr;
    EXPECT_EQ(binding.ODMGetLeadMoniker(handle, nullptr, &moniker), ODM_E_NOT_LOADED);
    size_t before = boxes();
    // Starts as a non-null value, so that the null check below proves the wrapper clears the
    // pointer itself.
    void* object = reinterpret_cast<void*>(1);
    // The wrapper returns 0 although the entry point is missing. A caller must therefore test the
    // returned pointer, not the result, before using the interface.
    EXPECT_EQ(binding.ODMQueryInterface(handle, nullptr, IID_IODMDocMan, &object), 0);
    EXPECT_EQ(object, nullptr);
    auto shown = vlm::user::readMsgBoxLog();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_NE(shown.back().text.find("ODM_E_NOT_LOADED (16)"), std::string::npos);
    EXPECT_NE(readFile(workDir() + "/velmora.log").find("Error code: ODM_E_NOT_LOADED (16)"),
              std::string::npos);
    binding.ODMUnRegisterApp(handle);
  }
  ASSERT_TRUE(connect());
  EXPECT_EQ(KvOdmaMgr::getMgr()->getRegisteredDMS(), "TIDEWEL");
  // Creating the document takes four library calls, new, open, save and close, and the journal
  // below shows each of them reaching the store without an interface.
  KvOdmaDocId id = newDocument("first edition");
  EXPECT_EQ(id.getDocName(), "Document 1");
  EXPECT_EQ(calls(store),
            "NewDoc .txt ::ODMA\\TIDEWEL\\1 -> 0; OpenDoc 0x1 ::ODMA\\TIDEWEL\\1 -> 0; "
            "SaveDoc ::ODMA\\TIDEWEL\\1 -> 0; CloseDoc ::ODMA\\TIDEWEL\\1 -> 0");
}

// The same cancel in the store yields two results. ODMADEMO and TIDEWEL give ODM_E_APPSELECT,
// which in ODMA sends the application to its own file selection, while TollanDM and QULPOST give a
// plain ODM_E_CANCEL.
TEST_F(OdmaTest, ACancelledNewDocumentDependsOnTheDms) {
  installLibrary();
  vlm::odma::StoreSettings cancelling;
  cancelling.newDoc = "cancel";
  for (auto [dms, expected] : {std::pair<const char*, ODMSTATUS>{"ODMADEMO", ODM_E_APPSELECT},
                               {"TIDEWEL", ODM_E_APPSELECT},
                               {"TollanDM", ODM_E_CANCEL},
                               {"QULPOST", ODM_E_CANCEL}}) {
    addStore(dms, true, cancelling);
    ASSERT_TRUE(connect()) << dms;
    // Begins with an old id so that the empty string checked below shows that a cancelled creation
    // clears it.
    KvOdmaDocId id("::ODMA\\old\\1", 0, "");
    EXPECT_EQ(id.createDoc(""), expected) << dms;
    EXPECT_EQ(id.getOdmDocIdStr(), "") << dms;
    // Each round needs a new manager; otherwise the next connect would still meet the one
    // registered for the previous DMS.
    KvOdmaMgr::deleteMgr();
  }
}

TEST_F(OdmaTest, TollanIsFirstAskedSilentlyAndOnlyOnceMore) {
  installLibrary();
  vlm::odma::StoreSettings settings;
  // With this setting the store refuses a silent open with status 7 and accepts the ordinary one.
  // The journal shows it: 0x11, which is modify mode 0x1 with the silent bit 0x10, fails, and the
  // repeat with 0x1 succeeds.
  settings.interactive = "silent";
  std::string store = addStore("TollanDM", true, settings);
  ASSERT_TRUE(connect());
  KvOdmaDocId id;
  ASSERT_EQ(id.createDoc(".doc x"), ODM_SUCCESS);
  ASSERT_TRUE(id.checkOut());
  EXPECT_TRUE(id.isCheckedOut());
  EXPECT_EQ(calls(store),
            "NewDoc .doc x ::ODMA\\TollanDM\\1 -> 0; OpenDoc 0x11 ::ODMA\\TollanDM\\1 -> 7; "
            "OpenDoc 0x1 ::ODMA\\TollanDM\\1 -> 0");

  // A DMS that always wants the user fails after the one repeat.
  settings.interactive = "always";
  changeStore(settings, "TollanDM", store);
  // The copy drops the open state of the checked-out id but keeps the document: after reset the
  // journal still names document 1.
  KvOdmaDocId view(id);
  view.reset();
  // The error number carries the DMS status: 18507 is 18500 plus the 7 that both journal lines end
  // in.
  EXPECT_EQ(odmaError([&] { view.openDocForView(); }), 18507);
  EXPECT_FALSE(view.isOpen());
  std::vector<std::string> journal = vlm::odma::readJournal(store);
  EXPECT_EQ(journal.back(), "OpenDoc 0x2 ::ODMA\\TollanDM\\1 -> 7");
  // The silent view attempt, 0x2 with 0x10, comes just before the plain one, so the last two
  // entries are the whole exchange and there is no third try.
  EXPECT_EQ(journal[journal.size() - 2], "OpenDoc 0x12 ::ODMA\\TollanDM\\1 -> 7");
}

TEST_F(OdmaTest, CallOrderOfCheckOutCheckInViewAndCopyIn) {
  installLibrary();
  std::string store = addStore("VLMDMS");
  ASSERT_TRUE(connect());
  KvOdmaDocId id;
  ASSERT_EQ(id.createDoc(".txt Velmora1.0"), ODM_SUCCESS);
  ASSERT_TRUE(id.checkOut());
  // Check-out has made a local file, and its location is a Windows path, hence the conversion
  // before writing. The text must be written before checkIn, which saves the file to the DMS and
  // then closes the document.
  std::string location(id.getLocation());
  vlm::test::writeFile(vlm::hostPath(location), "checked in");
  ASSERT_TRUE(id.checkIn(TRUE));
  EXPECT_FALSE(id.isOpen());
  EXPECT_EQ(calls(store),
            "NewDoc .txt Velmora1.0 ::ODMA\\VLMDMS\\1 -> 0; OpenDoc 0x1 ::ODMA\\VLMDMS\\1 -> 0; "
            "SaveDoc ::ODMA\\VLMDMS\\1 -> 0; CloseDoc ::ODMA\\VLMDMS\\1 -> 0");

  // Viewing opens a read-only copy and does not close the document.
  CString path;
  ASSERT_TRUE(id.prepViewFile(path));
  EXPECT_EQ(readFile(vlm::hostPath(std::string(path))), "checked in");
  EXPECT_TRUE(GetFileAttributesA(path) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(id.isOpen());
  EXPECT_EQ(vlm::odma::readJournal(store).back(), "OpenDoc 0x2 ::ODMA\\VLMDMS\\1 -> 0");

  // A file copied in becomes a new document of the file's type.
  vlm::test::writeFile(workDir() + "/report.doc", "the report");
  KvOdmaDocId copy;
  // Remembers where the journal ends now, so that only the entries of the copy are compared.
  size_t before = vlm::odma::readJournal(store).size();
  EXPECT_EQ(KvOdmaDocId::copyFromFileSystem(workWin("report.doc").c_str(), copy, ""), 0);
  std::vector<std::string> journal = vlm::odma::readJournal(store);
  std::string copyIn;
  // GetDocInfo entries are left out: they only ask for information, and the test fixes the order
  // of the calls that create and change the document.
  for (size_t i = before; i < journal.size(); ++i)
    if (journal[i].rfind("GetDocInfo", 0) != 0) copyIn += journal[i] + "; ";
  EXPECT_EQ(copyIn,
            "NewDoc .doc Velmora1.0 ::ODMA\\VLMDMS\\2 -> 0; OpenDoc 0x1 ::ODMA\\VLMDMS\\2 -> 0; "
            "SaveDoc ::ODMA\\VLMDMS\\2 -> 0; CloseDoc ::ODMA\\VLMDMS\\2 -> 0; ");
  // The format is put together from the file's extension and the application id: report.doc gives
  // ".doc Velmora1.0".
  EXPECT_EQ(copy.getFormat(), ".doc Velmora1.0");
  EXPECT_TRUE(copy.copyToFileSystem(workWin("back.doc").c_str()));
  EXPECT_EQ(readFile(workDir() + "/back.doc"), "the report");
  KvOdmaDocId third;
  // The copy is a document of its own, number 3, and its content is read back to show that more
  // than the id was made.
  EXPECT_EQ(copy.makeCopy(third), 0);
  EXPECT_EQ(third.getOdmDocIdStr(), "::ODMA\\VLMDMS\\3");
  EXPECT_TRUE(third.copyToFileSystem(workWin("third.doc").c_str()));
  EXPECT_EQ(readFile(workDir() + "/third.doc"), "the report");
}

TEST_F(OdmaTest, TheSampleDmsLeavesViewedFilesWritable) {
  installLibrary();
  addStore("ODMADEMO");
  ASSERT_TRUE(connect());
  KvOdmaDocId id = newDocument("sample");
  ASSERT_TRUE(id.openDocForView());
  // Unlike the VLMDMS view above, the local file opened for viewing from ODMADEMO does not get the
  // read-only attribute.
  EXPECT_FALSE(GetFileAttributesA(id.getLocation()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(OdmaTest, CheckInRefusalsKeepTheStateRight) {
  installLibrary();
  addStore("TollanDM");
  ASSERT_TRUE(connect());
  KvOdmaDocId id = newDocument("v1");
  ASSERT_TRUE(id.checkOut());

  // A program (a real second process) holds the local file.
  vlm::test::ChildProcess viewer(
      {"ktesthelper", "open", std::string(id.getLocation()), "0x80000000", "1", "3"});
  // Waiting for "opened" makes sure that the other process holds the file before the checks start;
  // without it they would race with its start.
  std::string line;
  ASSERT_TRUE(viewer.readLine(line));
  ASSERT_EQ(line, "opened");
  EXPECT_TRUE(id.isFileOpen());
  // A check-in refused because the file is in use changes nothing: the id stays checked out, so
  // the user can close the program and try again.
  EXPECT_EQ(odmaError([&] { id.checkIn(TRUE); }), 18551);
  EXPECT_TRUE(id.isCheckedOut());
  // The empty line lets the helper finish, and waiting for its exit guarantees that the file is
  // released before isFileOpen is asked again.
  viewer.writeLine("");
  EXPECT_EQ(viewer.wait(), 0);
  EXPECT_FALSE(id.isFileOpen());

  // The DMS checked the document in meanwhile.
  KvOdmaDocId other(id);
  // Closing through a copy of the id ends the check-out at the DMS while the first id still
  // believes it is open. Its next check-in finds the difference, throws 18552 and drops the open
  // state.
  other.closeDoc();
  EXPECT_FALSE(id.isCheckedoutOnDMS());
  EXPECT_EQ(odmaError([&] { id.checkIn(TRUE); }), 18552);
  EXPECT_FALSE(id.isOpen());
  EXPECT_TRUE(id.checkIn(TRUE));  // not open: nothing to do
}

// This store gives every saved version a new id, so the id object must follow: the check-in inside
// newDocument turns 1 into 2, and saveDoc turns 2 into 3.
TEST_F(OdmaTest, SavingUnderANewIdKeepsTheDocumentOpen) {
  installLibrary();
  vlm::odma::StoreSettings settings;
  settings.newIdOnSave = true;
  std::string store = addStore("VERSIONS", true, settings);
  ASSERT_TRUE(connect());
  KvOdmaDocId id = newDocument("v1");  // its check-in made version 2
  EXPECT_EQ(id.getOdmDocIdStr(), "::ODMA\\VERSIONS\\2");
  ASSERT_TRUE(id.checkOut());
  vlm::test::writeFile(vlm::hostPath(std::string(id.getLocation())), "v3");
  ASSERT_TRUE(id.saveDoc());
  EXPECT_EQ(id.getOdmDocIdStr(), "::ODMA\\VERSIONS\\3");
  EXPECT_TRUE(id.isCheckedOut());
  EXPECT_EQ(id.getMode(), DWORD(ODM_MODIFYMODE));
  std::vector<std::string> journal = vlm::odma::readJournal(store);
  // The order matters: the old version is saved and closed, then the new one is opened in modify
  // mode. That last open is what keeps the document checked out after the save.
  EXPECT_EQ(journal[journal.size() - 3], "SaveDoc ::ODMA\\VERSIONS\\2 -> 0");
  EXPECT_EQ(journal[journal.size() - 2], "CloseDoc ::ODMA\\VERSIONS\\2 -> 0");
  EXPECT_EQ(journal.back(), "OpenDoc 0x1 ::ODMA\\VERSIONS\\3 -> 0");
}

TEST_F(OdmaTest, SaveAsIsOfferedOnlyForTollan) {
  installLibrary();
  std::string quill = addStore("QULPOST");
  ASSERT_TRUE(connect());
  KvOdmaDocId id = newDocument("mail");
  size_t before = vlm::odma::readJournal(quill).size();
  // For QULPOST the call reports success without a single journal entry and leaves the id alone.
  // ODM_SUCCESS therefore does not prove that a new document was made.
  EXPECT_EQ(id.saveAs(".txt"), ODM_SUCCESS);
  EXPECT_EQ(id.getOdmDocIdStr(), "::ODMA\\QULPOST\\1");
  EXPECT_EQ(vlm::odma::readJournal(quill).size(), before);
  KvOdmaMgr::deleteMgr();

  vlm::odma::StoreSettings settings;
  std::string tollan = addStore("TollanDM", true, settings);
  ASSERT_TRUE(connect());
  // The format is given as ".WF", yet the SaveAs entry below carries ".wf Velmora Workflow": case
  // and description have been brought to the full form.
  KvOdmaDocId doc = newDocument("flow", ".WF");
  EXPECT_EQ(doc.saveAs(""), ODM_SUCCESS);
  EXPECT_EQ(doc.getOdmDocIdStr(), "::ODMA\\TollanDM\\2");
  EXPECT_EQ(vlm::odma::readJournal(tollan).back(),
            "SaveAs ::ODMA\\TollanDM\\1 .wf Velmora Workflow ::ODMA\\TollanDM\\2 -> 0");
  settings.saveAs = "cancel";
  changeStore(settings, "TollanDM", tollan);
  // A cancelled save empties the id, so a caller that still needs the document has to keep its id
  // beforehand.
  EXPECT_EQ(doc.saveAs(""), ODM_E_CANCEL);
  EXPECT_EQ(doc.getOdmDocIdStr(), "");
}

TEST_F(OdmaTest, EachDmsGetsItsInterfaceOnceAndUnknownDocumentsAreInvalid) {
  installLibrary();
  std::string second = addStore("SECOND");
  ASSERT_TRUE(connect());
  KvOdmaDocId elsewhere = newDocument("on the second DMS");
  KvOdmaMgr::deleteMgr();
  // FIRST is added after the manager of SECOND is gone, so it is the default at the next connect,
  // and the document made on SECOND belongs to a DMS that is not the default.
  std::string first = addStore("FIRST");

  ASSERT_TRUE(connect());
  EXPECT_EQ(elsewhere.getDocName(), "Document 1");
  EXPECT_TRUE(elsewhere.isValid());
  EXPECT_EQ(elsewhere.getFormat(), ".txt");
  // Counts the interface requests in a store's journal. More than one per connection would mean
  // that the manager asks again instead of keeping the interface.
  auto queries = [](const std::string& store) {
    int count = 0;
    for (const std::string& line : vlm::odma::readJournal(store))
      if (line.rfind("QueryInterface", 0) == 0) ++count;
    return count;
  };
  EXPECT_EQ(queries(first), 1);   // the default DMS's, at registration
  EXPECT_EQ(queries(second), 2);  // its first connection's, then once for the document

  size_t before = boxes();
  // isValid answers FALSE for an unknown document as well as for an unknown DMS, and does so
  // without a message box, so it can be used as a quiet test.
  EXPECT_FALSE(KvOdmaDocId("::ODMA\\FIRST\\99", 0, "").isValid());
  EXPECT_FALSE(KvOdmaDocId("::ODMA\\NOSUCH\\1", 0, "").isValid());
  EXPECT_EQ(boxes(), before);
  // Other operations on a document the DMS does not know throw its status.
  KvOdmaDocId unknown("::ODMA\\FIRST\\99", 0, "");
  EXPECT_EQ(odmaError([&] { unknown.checkOut(); }), 18511);
  EXPECT_EQ(odmaError([&] { unknown.getDocName(); }), 18511);
}

TEST_F(OdmaTest, LaunchingAsksTheDmsOrViewsTheLocalFile) {
  installLibrary();
  setSetting("Velmora1.0\\Version", "Velmora1.0");  // not the partner edition
  std::string helper = vlm::windowsPath(vlm::test::binDir() + "/ktesthelper");
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".wf", REG_SZ, "Velmora.Workflow", 0), ERROR_SUCCESS);
  // The helper stands in for the program registered for .wf files: it writes the arguments it was
  // started with to viewed.txt, where the path put in place of %1 can be read.
  std::string command = "\"" + helper + "\" report " + workWin("viewed.txt") + " args \"%1\"";
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Velmora.Workflow\\shell\\open\\command", REG_SZ,
                         command.c_str(), 0),
            ERROR_SUCCESS);
  std::string store = addStore("TIDEWEL");
  ASSERT_TRUE(connect());
  KvOdmaDocId text = newDocument("a text");
  KvOdmaDocId flow = newDocument("a workflow", ".wf Velmora Workflow");

  // The flag chooses the action passed to the DMS: TRUE gives Activate 5 and FALSE gives Activate
  // 4. Both leave the launching to the DMS.
  EXPECT_TRUE(text.launchDoc(nullptr, TRUE));
  EXPECT_EQ(vlm::odma::readJournal(store).back(), "Activate 5 ::ODMA\\TIDEWEL\\1 -> 0");
  EXPECT_TRUE(text.launchDoc(nullptr, FALSE));
  EXPECT_EQ(vlm::odma::readJournal(store).back(), "Activate 4 ::ODMA\\TIDEWEL\\1 -> 0");

  // A workflow takes the other path: it is opened in view mode 0x2, and its local file goes to the
  // registered program, with no Activate entry at the end of the journal.
  EXPECT_TRUE(flow.launchDocRouter(nullptr));
  std::string viewed;
  // The program runs as a separate process, so its report is polled for up to 600 times 50 ms,
  // about 30 seconds.
  for (int i = 0; i < 600 && viewed.empty(); ++i, Sleep(50)) viewed = readFile(workDir() + "/viewed.txt");
  EXPECT_NE(viewed.find("\\view\\2\\2.wf]"), std::string::npos) << viewed;
  EXPECT_EQ(vlm::odma::readJournal(store).back(), "OpenDoc 0x2 ::ODMA\\TIDEWEL\\2 -> 0");
  EXPECT_FALSE(flow.isOpen());
}

TEST_F(OdmaTest, QuillPostDocumentsAreAlwaysLaunchedByTheDms) {
  installLibrary();
  std::string store = addStore("QULPOST");
  ASSERT_TRUE(connect());
  KvOdmaDocId doc = newDocument("mail", ".wf Velmora Workflow");
  EXPECT_TRUE(doc.isQuillPostDMS());
  EXPECT_TRUE(doc.supports("ActivateOpenDoc"));
  // The same workflow format that TIDEWEL has viewed from a local file goes to the DMS here, with
  // Activate 5, the action launchDoc uses for TRUE.
  EXPECT_TRUE(doc.launchDocRouter(nullptr));
  EXPECT_EQ(vlm::odma::readJournal(store).back(), "Activate 5 ::ODMA\\QULPOST\\1 -> 0");
}
