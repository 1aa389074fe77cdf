/*
 * Builds one known store on a throw-away desktop, records it as a baseline, and after an input
 * compares the store with that record and puts it back. setUp has to run first, because the input,
 * check and restore functions read the single Baseline object it fills. Files are compared by
 * bytes and mode; when the input names a workflow process, the dictionaries are instead loaded and
 * compared entry by entry, since their bytes may then change. A difference ends the run through
 * fail, so the restore happens only when the check has passed or was not called for. The two
 * archive readers stand apart from this: they only turn input bytes into a process key or an
 * instance.
 */
#include "FuzzStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "cmdqueue/cmdqueue.h"
#include "kernel/desktop.h"
#include "mailbind/xemapi.h"
#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/store/KvUserDBDictionary.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/store/KvWorkflowFile.h"

namespace fuzzstore {
namespace {

// The store's own workflow: its originator is nobody an input is likely to
// name.
constexpr const char* kKeeper = "Store Keeper";
constexpr const char* kKeeperAddress = "keeper";
constexpr const char* kUser = "alice";

// A dictionary's content: entry -> value, and the key text each entry is
// filed under (which tells its workflow process).
struct Entries {
  // Both maps have the same entry names, made of the store's name and what identifies the entry in
  // it, such as "graph.db " followed by the key.
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> keys;
  // Writes both maps together so that neither has an entry the other lacks; adding an entry again
  // replaces its value and key.
  void add(const std::string& entry, const std::string& key, const std::string& value) {
    values[entry] = value;
    keys[entry] = key;
  }
};

// A file as the check sees it: its bytes and its permissions (a copy made
// read-only stays so).
struct File {
  // Stays empty for anything but a regular file, so a link is compared by its mode alone.
  std::string bytes;
  // The whole st_mode, type bits included: a file replaced by a link of the same name counts as
  // changed.
  mode_t mode = 0;
  bool operator==(const File&) const = default;
};

// Filled once by setUp and makeStore and only read afterwards; each comparison and each restore
// relies on it staying as it was.
struct Baseline {
  std::string desktop;
  std::string db;      // host path of the database directory
  std::string driveC;  // host path of C:
  std::map<std::string, File> files;  // the database directory's files
  std::set<std::string> topLevel;            // what C: holds
  std::string bystander;                     // C:\bystander.doc
  std::set<std::string> keys;                // every key text the store holds (upper case)
  // Taken with the key texts above, so a later reading with the same keys makes the same lookups
  // and can be compared entry by entry.
  Entries entries;
  std::unique_ptr<KvRuntimeRootKey> process;  // the store's own workflow process
};

// A function-local static is constructed on the first call, so there is one object however early
// it is asked for.
Baseline& baseline() {
  static Baseline b;
  return b;
}

void removeDesktop() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which matters in an exit handler and
  // on the way to an abort.
  std::filesystem::remove_all(baseline().desktop, ignored);
}

// A finding: the desktop goes first (the abort skips the exit's clean-up),
// and its desktop server with it.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz store: %s\n", what.c_str());
  removeDesktop();
  std::abort();
}

// Copies up to the first NUL character.
std::string text(const CString& s) { return static_cast<const char*>(s); }

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The files of a directory (links too, not followed).
std::map<std::string, File> filesOf(const std::string& dir) {
  std::map<std::string, File> files;
  // A directory that cannot be opened gives an empty map, which the check then reports as the
  // baseline's files being gone.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      // Uses lstat so that a link is described itself and not its target. Subdirectories, and
      // names that vanish before they are examined, are left out.
      if (lstat((dir + "/" + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
      File& file = files[name];
      file.mode = st.st_mode;
      // Only regular files are read; reading a link would bring in its target's bytes, and reading
      // a pipe could block.
      if (S_ISREG(st.st_mode)) file.bytes = vlm::test::readFile(dir + "/" + name);
    }
    closedir(d);
  }
  return files;
}

// Lists every name except "." and "..", subdirectories included, unlike filesOf.
std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

bool isDictionary(const std::string& name) {
  // The comparison ignores case, so a dictionary is recognised however its name is spelled on
  // disk.
  CString n = name.c_str();
  for (UINT id : {IDS_RUNTIME_DB, IDS_MONITOR_DB, IDS_GRAPH_DB, IDS_MSG_DB})
    if (n.CompareNoCase(kvStoreText(id)) == 0) return true;
  return n.CompareNoCase(KV_KEY2MID_NAME) == 0;
}

// An instance or graph file the store makes for what arrives.
bool isInstanceFile(const std::string& name) {
  // The last dot decides: "a.b.c" has the extension "c", and a name without a dot is no instance
  // file.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  CString extension = name.substr(dot + 1).c_str();
  for (UINT id : {IDS_EXT_RUNTIME, IDS_EXT_MONITOR, IDS_EXT_GRAPHFILE})
    if (extension.CompareNoCase(kvStoreText(id)) == 0) return true;
  return false;
}

// The state and instance file of every key of interest in a store's user
// dictionaries, and every live entry.
void storeEntries(const char* store, KvDbDictionaries* dictionaries, const std::set<std::string>& keys,
                  Entries& entries) {
  // A dictionary set that does not load counts as a finding. Otherwise this function owns the set
  // and deletes it at the end.
  if (!dictionaries) fail(std::string(store) + " cannot be read");
  CMapStringToOb& users = dictionaries->getUserDictionaries();
  for (POSITION p = users.GetStartPosition(); p;) {
    CString user;
    CObject* object = nullptr;
    users.GetNextAssoc(p, user, object);
    auto* dictionary = static_cast<KvUserDBDictionary*>(object);
    // Asks for the wanted keys as well as those the dictionary lists. With K1 wanted and only K2
    // listed, both are recorded, so a later change in what lookup answers for K1 shows up too.
    std::set<std::string> all = keys;
    for (POSITION q = dictionary->getStartPosition(); q;) {
      CString key, file;
      dictionary->getNext(q, key, file);
      all.insert(text(key));
    }
    for (const std::string& key : all) {
      CString path;
      // Path and state are set anew for each key, so one key's answer cannot carry over to the
      // next. What lookup leaves in them becomes the value.
      GraveMarkerType state = GRAVE_UNKNOWN;
      dictionary->lookup(key.c_str(), path, state, "");
      // Store and user are part of the entry's name, which keeps the same key apart in the two
      // stores and between users.
      entries.add(std::string(store) + " " + text(user) + " " + key, key,
                  std::to_string(state) + " " + text(path));
    }
  }
  delete dictionaries;
}

// Everything the dictionaries hold for the keys of interest and whatever
// else they hold.
Entries dictionaryEntries(const std::set<std::string>& keys) {
  Entries entries;
  storeEntries("runtime.db", KvDbDictionaries::loadRuntime(FALSE), keys, entries);
  storeEntries("monitor.db", KvDbDictionaries::loadMonitor(FALSE), keys, entries);

  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
  if (!graphs) fail("graph.db cannot be read");
  CStringArray graphKeys, graphFiles;
  graphs->getAllKeys(graphKeys);
  graphs->getAllGraphFiles(graphFiles);
  // The two arrays are paired by index; the double bound keeps a difference in length from reading
  // past the shorter one.
  for (int i = 0; i < graphKeys.GetSize() && i < graphFiles.GetSize(); ++i)
    entries.add("graph.db " + text(graphKeys[i]), text(graphKeys[i]), text(graphFiles[i]));

  std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(FALSE));
  if (!messages) fail("msg.db cannot be read");
  for (POSITION p = messages->GetStartPosition(); p;) {
    CString id;
    CObject* object = nullptr;
    messages->GetNextAssoc(p, id, object);
    CString key;
    if (object) static_cast<KvRuntimeRootKey*>(object)->getKeyString(key);
    // The key text is the value as well, so a message id that comes to point at another key is
    // seen as a change.
    entries.add("msg.db " + text(id), text(key), text(key));
  }

  std::unique_ptr<KvKeyToMsgIdDictionary> keyMessages(KvKeyToMsgIdDictionary::loadFromFile(FALSE));
  if (!keyMessages) fail("KEY2MID.DB cannot be read");
  for (POSITION p = keyMessages->GetStartPosition(); p;) {
    CString key;
    CObject* object = nullptr;
    keyMessages->GetNextAssoc(p, key, object);
    // The ids are joined in list order, each followed by a semicolon: "m1;m2;" and "m2;m1;" count
    // as different values.
    std::string ids;
    if (auto* list = static_cast<CStringArray*>(object))
      for (int i = 0; i < list->GetSize(); ++i) ids += text(list->GetAt(i)) + ";";
    entries.add("KEY2MID.DB " + text(key), text(key), ids);
  }
  return entries;
}

bool ofProcess(const std::string& keyText, const KvRuntimeRootKey* process) {
  // A null process matches nothing, and neither does a key text from which no key can be made. An
  // added entry with such a text is therefore reported.
  if (!process) return false;
  std::unique_ptr<KvRuntimeRootKey> key(KvRuntimeRootKey::getKeyFromKeyStr(keyText.c_str()));
  return key && key->isFromSameTwayProcess(*process);
}

void setting(const char* key, const std::string& value) {
  // RegSetValueA sets the key's unnamed value and ignores the length argument, hence the 0.
  RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value.c_str(), 0);
}

// A file of the desktop's C: drive with the bytes; its Windows path.
std::string fileOnC(const std::string& name, const std::string& bytes) {
  // Written through the host path but answered as a Windows path: "plan.doc" lands in driveC and
  // comes back as C:\plan.doc.
  vlm::test::writeFile(baseline().driveC + "/" + name, bytes);
  return "C:\\" + name;
}

CString packed(KvRuntimeRoot& instance, KvWorkflowFile::Type type, const char* recipient) {
  // The packed file is left to the caller, which deletes it once it has been delivered.
  std::unique_ptr<KvFileRepository> store(KvFileRepository::getRuntimeRepository());
  CString path;
  if (!store->pack(path, instance, type, recipient)) fail("the store's workflow cannot be packed");
  return path;
}

// The keeper's workflow org -> A (alice) -> C (alice again), which alice
// tracks as a monitor: her work item at A with the file the keeper attached,
// her status report on it with a file of her own, the graph kept for C, the
// messages, a queue record with its saved attachment.
void makeStore() {
  CString name = "Plan", keeper = kKeeper, keeperAddress = kKeeperAddress;
  std::unique_ptr<KvRuntimeRoot> definition(
      KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, keeper, keeperAddress,
                                      KvRoot::TYPE_NEW));
  KvOrgStepData* org = definition->getOrgStepData();
  KvUserStepData* a = definition->newUserStepData("A", KvStepData::ORDINARY_STEP);
  KvUserStepData* c = definition->newUserStepData("C", KvStepData::ORDINARY_STEP);
  // Both steps get the same user and the same single response, so the one user has work at A and
  // again at C.
  for (KvUserStepData* step : {a, c}) {
    step->getProperties().getUsers().Add(new KvUserProperties("Alice Able", kUser, 0L));
    step->getProperties().getResponses().Add("ok");
  }
  definition->newKvTwayRouteData("", org, a);
  definition->newKvTwayRouteData("", a, c);
  definition->getOrgStepProp()->getMonitors().Add(new KvUserProperties("Alice Able", kUser, 0L));
  std::unique_ptr<KvRuntimeRoot> instance(definition->asRuntimeObject(kKeeper, kKeeperAddress));
  // A copy, because the instance ends with this function while the process key is needed for every
  // later check. It is taken before any step or user is set for alice's item.
  baseline().process.reset(static_cast<KvRuntimeRootKey*>(deepCopy(instance->getDatabaseKey())));
  KvSnapShot* sent = instance->getOrgStepSnapShot();
  if (!sent) fail("the store's workflow has no originator snapshot");
  // Attached before the graph is packed and before the instance is copied, so the work item made
  // from that copy carries the file.
  sent->getAttachments().Add(new KvFileRecord(fileOnC("plan.doc", "the keeper's plan").c_str(), "V"));
  KvRuntimeControl control;

  // The graph for alice's steps, with graphs travelling apart.
  setting("Velmora1.0\\Workflow\\UseGraph", "1");
  // Needed after each change of the setting; otherwise a value the repository had cached earlier
  // would still apply to the next pack.
  KvFileRepository::resetCachedSettings();
  // The graph has to be in the store before the work item is delivered, because the item draws on
  // it.
  CString graph = packed(*instance, KvWorkflowFile::GRAPH, kUser);
  if (control.deliverGraphFile(graph) != 1) fail("the store's graph is not stored");
  DeleteFileA(graph);

  // Her work item at A, which takes A's graph.
  std::unique_ptr<KvRuntimeRoot> item(static_cast<KvRuntimeRoot*>(deepCopy(instance.get())));
  // The copy is moved to alice's step A. Its current snapshot key and the step and user in its
  // database key are set to match, as they must name the same place.
  item->setCurSnapShotKey(KvSnapShotKey(a->getIndex(), KvUserKey(kUser)));
  item->createCurRuntimeData(nullptr, "", CTime(1700000000));
  item->getDatabaseKey()->setStepIndex(a->getIndex());
  item->getDatabaseKey()->getUserKey() = KvUserKey(kUser);
  CString file = packed(*item, KvWorkflowFile::WORK_ITEM, nullptr);
  std::unique_ptr<KvRuntimeRoot> stored(control.deliverTaskwayFile(file, "m-item", 1700000000));
  DeleteFileA(file);
  if (!stored) fail("the store's work item is not stored");
  CString itemKey;
  // Taken from the stored object, not from the item that was packed, so that the message recorded
  // below is filed under the stored key.
  stored->getKeyString(itemKey);

  // Her report on it, as the status object she tracks.
  setting("Velmora1.0\\Workflow\\UseGraph", "0");
  KvFileRepository::resetCachedSettings();
  std::string notes = fileOnC("notes.txt", "alice's notes");
  // The file and the state are added to the object after its delivery, so they reach the store by
  // way of the report made from it.
  stored->getCurSnapShot()->getAttachments().Add(new KvFileRecord(notes.c_str(), "V"));
  stored->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  std::unique_ptr<KvRuntimeRoot> report(stored->prepForRoutingToMonitor());
  file = packed(*report, KvWorkflowFile::STATUS, nullptr);
  std::unique_ptr<KvRuntimeRoot> status(control.deliverMonitorFile(file, "", 1700000000));
  DeleteFileA(file);
  if (!status) fail("the store's status object is not stored");

  // The message of the work item as the delivery program records it.
  std::unique_ptr<KvKeyToMsgIdDictionary> keyMessages(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
  if (!keyMessages) fail("KEY2MID.DB cannot be made");
  // The id must be the one the work item was delivered with above, or the two message dictionaries
  // would disagree about it.
  keyMessages->addMessage(itemKey, "m-item");
  keyMessages->saveAndUnlockObject();

  // A queue record whose attachment was saved.
  KvEmailCommand command{};
  // The record was value-initialised, so the fields not set here are zero or empty.
  command.startMethod = CMD_START_OPEN | CMD_START_DELIVERY;
  command.kind = CMD_KIND_READER;
  command.status = CMD_STATUS_DELAYED;
  std::strcpy(command.msgId, "m-queued");
  std::strcpy(command.attachFile, "XDL1.TMP");
  // The file has the name given in the record's attachFile and lies in the database directory, so
  // it becomes one of the baseline's files.
  vlm::test::writeFile(baseline().db + "/XDL1.TMP", "a saved workflow file");
  if (!enqueueCmd(command)) fail("the queue record is not stored");
}

}  // namespace

void setUp() {
  Baseline& b = baseline();
  char desktop[] = "/tmp/vlm-fuzz-desktop-XXXXXX";
  // mkdtemp replaces the X's in place, which is why the name is a writable array. On failure there
  // is no desktop to remove, so this aborts directly.
  if (!mkdtemp(desktop)) std::abort();
  b.desktop = desktop;
  // Registered after baseline() has been called. Exit handlers and static destructors run in
  // reverse order, so the Baseline still exists when removeDesktop reads its path.
  std::atexit(removeDesktop);
  // Must come before the first use of a desktop path, or the paths below would not refer to the
  // new directory.
  setenv("VELMORA_DESKTOP", desktop, 1);
  unsetenv("DISPLAY");  // no window of a fuzz run is ever shown
  b.driveC = vlm::desktopSubdirectory("drive_c");
  b.db = b.driveC + "/DB";
  mkdir(b.db.c_str(), 0755);
  mkdir((b.driveC + "/TEMP").c_str(), 0755);

  // The post office, and the build's mail libraries as an installation has
  // them beside its programs.
  std::string office = b.desktop + "/postoffice";
  if (vlm::po::PostOffice::create(office) != vlm::po::Status::Ok) fail("no post office");
  vlm::po::PostOffice(office).addUser({kUser, "Alice Able"});
  vlm::po::PostOffice(office).addUser({kKeeperAddress, kKeeper});
  vlm::po::writeDesktopMail({office, kUser});
  std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  // PATH may be unset, in which case getenv answers null; the program's own directory goes in
  // front so that it is searched first.
  const char* path = getenv("PATH");
  setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
  setting("Velmora1.0\\Path", vlm::windowsPath(bin));
  setting("Velmora1.0\\Messaging\\Type", "0");
  // The Windows name of the directory that b.db gives as a host path; the two must stay in step,
  // or the checks would watch a directory the store does not use.
  setting("Velmora1.0\\Path\\DB", "C:\\DB");
  if (XEMAPIIsMailRunning(0) != 1) fail("mail does not run");

  makeStore();
  b.bystander = "someone else's";
  fileOnC("bystander.doc", b.bystander);
  // The snapshots are taken only after the store, the bystander file and TEMP exist, since
  // whatever appears later counts as new.
  b.files = filesOf(b.db);
  b.topLevel = namesIn(b.driveC);
  // Two passes. The first, with no wanted keys, finds the key texts in use; the second asks every
  // user dictionary for all of them. A key that only runtime.db lists is thus recorded for
  // monitor.db as well, and its appearance there later is noticed.
  Entries all = dictionaryEntries({});
  for (const auto& [entry, key] : all.keys) b.keys.insert(upper(key));
  b.entries = dictionaryEntries(b.keys);
  // The whole store must belong to the one process, because checkAndRestore skips the check for
  // inputs of that process.
  for (const auto& [entry, key] : b.entries.keys)
    if (!ofProcess(key, b.process.get())) fail("the store holds another workflow: " + entry);
}

CString inputFile(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Each input overwrites the same file; restore empties TEMP afterwards.
  vlm::test::writeFile(baseline().driveC + "/TEMP/in.wfl", bytes);
  return "C:\\TEMP\\in.wfl";
}

std::unique_ptr<KvRuntimeRootKey> processOfWorkflowFile(const uint8_t* data, size_t size) {
  // The file reads the caller's buffer in place without copying it, so the data must outlive it.
  // The const_cast only satisfies the constructor, as the archive is opened for loading.
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  std::unique_ptr<KvRuntimeRootKey> key;
  {
    CArchive ar(&file, CArchive::load);
    try {
      std::unique_ptr<KvArchVersion> stamp;
      KvWorkflowFile::Type type = KvWorkflowFile::loadHead(ar, stamp);
      // These three kinds carry a bare key after the head; for the others the instance is loaded
      // and its key copied, because the instance is gone at the end of the block.
      if (type == KvWorkflowFile::ROUTING_INFO || type == KvWorkflowFile::RT_REASSIGN_NOTICE ||
          type == KvWorkflowFile::MON_REASSIGN_NOTICE) {
        key.reset(KvWorkflowFile::loadKey(ar));
      } else {
        std::unique_ptr<KvRuntimeRoot> instance(KvWorkflowFile::loadInstance(ar));
        if (instance->getDatabaseKey())
          key.reset(static_cast<KvRuntimeRootKey*>(deepCopy(instance->getDatabaseKey())));
      }
    } catch (CException* e) {
      // The class library throws exceptions by pointer, and the catcher has to release them with
      // Delete. The key simply stays null.
      e->Delete();
    }
    // Abort closes the archive without raising an exception, which is wanted after a load that may
    // have broken off halfway.
    ar.Abort();
  }
  file.Detach();
  return key;
}

void checkNewNames() {
  Baseline& b = baseline();
  // A name is reported only if it is new, is one of the store's own names and lacks an instance or
  // graph extension. Only names are read, so this can run between deliveries as well as in the
  // final check.
  for (const std::string& name : namesIn(b.db))
    if (!b.files.count(name) && kvIsStoreFileName(name.c_str()) && !isInstanceFile(name))
      fail(name + " was made: a name of the store's own");
}

namespace {

// What an input of another workflow process than the store's (or of none)
// may have changed: its own new files and, with a process, the entries of
// that process in the dictionaries.
void check(const KvRuntimeRootKey* reach, const std::map<std::string, File>& now) {
  Baseline& b = baseline();
  for (const auto& [name, file] : b.files) {
    // With a process, a dictionary file may differ in bytes through that process's entries. With
    // null it is compared like any other file, and no dictionary is loaded.
    if (reach && isDictionary(name)) continue;  // compared entry by entry below
    auto found = now.find(name);
    if (found == now.end()) fail(name + " is gone");
    if (!(found->second == file)) fail(name + " has changed");
  }
  checkNewNames();
  if (reach) {
    Entries after = dictionaryEntries(b.keys);
    // The baseline's entries belong to the store's own process, so none of them may differ,
    // whatever process the input has.
    for (const auto& [entry, value] : b.entries.values) {
      auto found = after.values.find(entry);
      if (found == after.values.end()) fail(entry + " is gone");
      if (found->second != value) fail(entry + " has changed: " + value + " -> " + found->second);
    }
    // An entry the baseline lacks is accepted only if its key text belongs to the input's process.
    for (const auto& [entry, key] : after.keys)
      if (!b.entries.values.count(entry) && !ofProcess(key, reach)) fail(entry + " was added");
  }
  // Compares only the names directly under C:; DB and TEMP are among them, so what they contain
  // does not matter here.
  if (namesIn(b.driveC) != b.topLevel) fail("C:\\ has changed");
  if (vlm::test::readFile(b.driveC + "/bystander.doc") != b.bystander) fail("C:\\bystander.doc has changed");
}

void restore(const std::map<std::string, File>& now) {
  Baseline& b = baseline();
  for (const auto& [name, file] : now)
    if (!b.files.count(name)) unlink((b.db + "/" + name).c_str());
  for (const auto& [name, file] : b.files) {
    auto found = now.find(name);
    // Only missing or altered files are written again; the others are left untouched.
    if (found == now.end() || !(found->second == file)) {
      std::string path = b.db + "/" + name;
      // Removed first so that the write makes a new file: a link in its place would otherwise lead
      // the write to its target, and a read-only file could refuse it.
      unlink(path.c_str());
      vlm::test::writeFile(path, file.bytes);
      // The mask drops the type bits and keeps the permissions, so a recorded 0100644 is set as
      // 0644.
      chmod(path.c_str(), file.mode & 07777);
    }
  }
  // New entries may be directories, hence the recursive removal.
  for (const std::string& name : namesIn(b.driveC))
    if (!b.topLevel.count(name)) std::filesystem::remove_all(b.driveC + "/" + name);
  // Written back after each input without comparing, because `now` covers only the database
  // directory.
  vlm::test::writeFile(b.driveC + "/bystander.doc", b.bystander);
  for (const auto& [name, file] : filesOf(b.driveC + "/TEMP")) unlink((b.driveC + "/TEMP/" + name).c_str());
}

}  // namespace

void checkAndRestore(const KvRuntimeRootKey* reach) {
  // Read once, so that check and restore work from the same picture of the directory.
  std::map<std::string, File> now = filesOf(baseline().db);
  // A null reach gets the strictest check. The process is compared only when there is one, and the
  // restore follows even where the check is skipped.
  if (!reach || !reach->isFromSameTwayProcess(*baseline().process)) check(reach, now);
  restore(now);
}

std::unique_ptr<KvRuntimeRoot> readArrivingInstance(const uint8_t* data, size_t size) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  std::unique_ptr<KvArchVersion> stamp;
  std::unique_ptr<KvRuntimeRoot> instance;
  {
    CArchive ar(&file, CArchive::load, 512);
    // Has to be alive while the objects are read, so it is declared ahead of the reads and ends
    // with the archive's block.
    KvAttachmentRecord::Arriving arriving;
    try {
      // The stamp precedes the instance in the bytes, so it must be read first. ReadObject raises
      // an exception when the object is not of the requested class, which is what makes the
      // static_casts valid.
      stamp.reset(static_cast<KvArchVersion*>(ar.ReadObject(RUNTIME_CLASS(KvArchVersion))));
      instance.reset(static_cast<KvRuntimeRoot*>(ar.ReadObject(RUNTIME_CLASS(KvRuntimeRoot))));
    } catch (CException* e) {
      // If either read fails, the instance is still null and that is the answer; a stamp already
      // read is released by its owner.
      e->Delete();
    }
    ar.Abort();
  }
  // Lets go of the caller's buffer, after the block above has ended the archive that refers to
  // this file.
  file.Detach();
  return instance;
}

}  // namespace fuzzstore
