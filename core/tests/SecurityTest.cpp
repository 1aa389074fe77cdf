// Attachment access rights and the security options: records, the merges
// along steps, the registry description and the controls.
#include <stdlib.h>

#include "PeopleTest.h"
#include "xebase/model/KvAttachSecurityMgr.h"
#include "xebase/model/KvSecurity.h"
#include "xebase/model/KvSecurityGroup.h"
#include "xebase/model/KvSecurityItem.h"
#include "xebase/model/KvSecurityMgr.h"

namespace {

// Builds the body of an option record as it is stored now: version 2, then six 32-bit fields in
// the order of the parameters. The class header is left to the caller, because an option inside a
// rights map may follow a reference to a class that was already named.
std::string optionRecord(DWORD view, DWORD edit, DWORD remove, DWORD updated, DWORD useCount,
                         DWORD useDefaults) {
  return ArchiveBytes()
      .version(2)
      .u32(view)
      .u32(edit)
      .u32(remove)
      .u32(updated)
      .u32(useCount)
      .u32(useDefaults)
      .str();
}

// Returns a bare new object. The tests either wrap it in a unique_ptr or hand it to addEntry and
// do not delete it afterwards, so the pointer must go to one owner and not into two maps.
KvSecurityOption* option(BOOL view, BOOL edit, BOOL remove, BOOL useDefaults = TRUE) {
  KvSecurityOption* o = new KvSecurityOption;
  o->setView(view);
  o->setEdit(edit);
  o->setRemove(remove);
  o->setUseDefaults(useDefaults);
  return o;
}

// Packs an option into one text that is easy to compare: a letter or a dot for view, edit and
// remove, U for the updated mark, then the use count. Edit and remove allowed, marked, used three
// times reads ".erU3". A null pointer gives "-", so a lost entry fails the comparison instead of
// crashing. The useDefaults flag is not in the text and has to be checked on its own.
std::string rights(const KvSecurityOption* o) {
  if (!o) return "-";
  std::string r;
  r += o->canView() ? 'v' : '.';
  r += o->canEdit() ? 'e' : '.';
  r += o->canRemove() ? 'r' : '.';
  r += o->isUpdated() ? 'U' : '.';
  return r + std::to_string(o->getUseCount());
}

}  // namespace

using SecurityTest = PeopleTest;

TEST_F(SecurityTest, OptionRecordAndDefaults) {
  KvSecurityOption fresh;
  // A new option allows view and edit but not remove, is unmarked with a use count of 0, and
  // follows the defaults: 1, 1, 0, 0, 0, 1.
  std::string expected =
      ArchiveBytes().newClass(1, "KvSecurityOption").raw(optionRecord(1, 1, 0, 0, 0, 1)).str();
  EXPECT_EQ(hexOf(storeObject(&fresh)), hexOf(expected));
  // Apart from edit, these values all differ from those of a fresh option, so a field the load
  // skipped would show up. Storing the loaded object again must give back the same bytes.
  std::string custom = ArchiveBytes()
                           .newClass(1, "KvSecurityOption")
                           .raw(optionRecord(0, 1, 1, 1, 3, 0))
                           .str();
  auto loaded = loadObject<KvSecurityOption>(custom);
  EXPECT_EQ(rights(loaded.get()), ".erU3");
  EXPECT_FALSE(loaded->getUseDefaults());
  EXPECT_EQ(storeObject(loaded.get()), custom);
}

TEST_F(SecurityTest, VersionOneOptionFollowsTheDefaults) {
  // The older layout ends after the use count. Loading has to fill in useDefaults as TRUE without
  // reading a sixth number, which would run past the end of the record.
  std::string versionOne = ArchiveBytes()
                               .newClass(1, "KvSecurityOption")
                               .version(1)
                               .u32(0)
                               .u32(1)
                               .u32(1)
                               .u32(0)
                               .u32(2)
                               .str();
  auto loaded = loadObject<KvSecurityOption>(versionOne);
  EXPECT_TRUE(loaded->getUseDefaults());
  EXPECT_EQ(rights(loaded.get()), ".er.2");
  // Storing always writes the current layout: the five old values come back under version 2, with
  // a 1 for useDefaults added at the end.
  EXPECT_EQ(hexOf(storeObject(loaded.get())),
            hexOf(ArchiveBytes().newClass(1, "KvSecurityOption").raw(optionRecord(0, 1, 1, 0, 2, 1)).str()));
}

// The two ways of copying differ on purpose in what they carry. The copy constructor takes the
// three rights and the updated mark, but resets the use count to 0 and useDefaults to TRUE.
// Assignment also takes those two, so 4 and FALSE survive. Swapping one for the other changes
// stored rights.
TEST_F(SecurityTest, CopyConstructorStartsAfreshAssignmentCopiesAll) {
  std::unique_ptr<KvSecurityOption> source(option(FALSE, TRUE, TRUE, FALSE));
  source->setUpdated(TRUE);
  source->setUseCount(4);
  KvSecurityOption copy(*source);
  EXPECT_EQ(rights(&copy), ".erU0");
  EXPECT_TRUE(copy.getUseDefaults());
  KvSecurityOption assigned;
  assigned = *source;
  EXPECT_EQ(rights(&assigned), ".erU4");
  EXPECT_FALSE(assigned.getUseDefaults());
}

TEST_F(SecurityTest, RightsMapRecord) {
  KvAttachSecurityMgr rightsMap;
  rightsMap.addEntry("doc.txt", option(TRUE, FALSE, FALSE));
  // The map is stored as a version, a 16-bit count and then pairs of name and option object. The
  // option's class is named in full here because it occurs for the first time in the archive.
  std::string expected = ArchiveBytes()
                             .newClass(1, "KvAttachSecurityMgr")
                             .version(1)
                             .u16(1)
                             .str("doc.txt")
                             .newClass(1, "KvSecurityOption")
                             .raw(optionRecord(1, 0, 0, 0, 0, 1))
                             .str();
  EXPECT_EQ(hexOf(storeObject(&rightsMap)), hexOf(expected));
  auto loaded = loadObject<KvAttachSecurityMgr>(expected);
  EXPECT_EQ(rights(loaded->getOption("doc.txt")), "v...0");
  EXPECT_EQ(loaded->getOption("other"), nullptr);
}

// A damaged rights map must end in an archive exception, not in a map with lost, shared or wrongly
// typed options. Each case copies the same valid head and breaks one thing after it.
TEST_F(SecurityTest, RightsMapRefusesForeignAndRepeatedEntries) {
  ArchiveBytes head;
  head.newClass(1, "KvAttachSecurityMgr").version(1);
  // The archive numbers classes and objects as they appear: 1 is the map's class, 2 the map, 3 the
  // option class and 4 the first option. The second entry can therefore name its class by
  // reference 3. The archive itself is well formed; the fault is the name "a" occurring twice.
  std::string repeated = ArchiveBytes(head)
                             .u16(2)
                             .str("a")
                             .newClass(1, "KvSecurityOption")
                             .raw(optionRecord(1, 1, 0, 0, 0, 1))
                             .str("a")
                             .classRef(3)
                             .raw(optionRecord(1, 1, 0, 0, 0, 1))
                             .str();
  // Number 4 stands for the option already read for "a". Accepting it would leave two names
  // sharing one object, which breaks the rule that an entry has an option of its own.
  std::string backReference = ArchiveBytes(head)
                                  .u16(2)
                                  .str("a")
                                  .newClass(1, "KvSecurityOption")
                                  .raw(optionRecord(1, 1, 0, 0, 0, 1))
                                  .str("b")
                                  .u16(4)  // the option of "a" again
                                  .str();
  // An object number of 0 is the archive's null pointer, so this entry has a name but no option.
  std::string nullValue = ArchiveBytes(head).u16(1).str("a").u16(0).str();
  // The object is a complete KvSecurity record, so reading it succeeds by itself. The load has to
  // check the class before it treats the object as an option.
  std::string wrongClass = ArchiveBytes(head).u16(1).str("a").newClass(1, "KvSecurity").version(1).str("n").u32(0).str();
  // A 16-bit count of 0xFFFF announces that the real count follows in 32 bits. The record claims
  // 0x7FFFFFFF entries and holds none, so the load must fail on the missing data.
  std::string hugeCount = ArchiveBytes(head).u16(0xFFFF).u32(0x7FFFFFFF).str();
  for (const std::string& bytes : {repeated, backReference, nullValue, wrongClass, hugeCount})
    EXPECT_THROW(loadObject<KvAttachSecurityMgr>(bytes), CArchiveException*) << hexOf(bytes);
}

TEST_F(SecurityTest, SettingAndDeletingEntries) {
  KvAttachSecurityMgr rightsMap;
  EXPECT_TRUE(rightsMap.isEmpty());
  // Setting changes entries that exist and does not create them: the answer is 1 for an unknown
  // name and 0 after a change. The map is therefore still empty here.
  EXPECT_EQ(rightsMap.setOption("a", TRUE, TRUE, TRUE, FALSE), 1);
  EXPECT_TRUE(rightsMap.isEmpty());
  rightsMap.addEntry("a", option(TRUE, TRUE, FALSE));
  EXPECT_EQ(rightsMap.setOption("a", FALSE, TRUE, TRUE, FALSE), 0);
  EXPECT_EQ(rights(rightsMap.getOption("a")), ".er.0");
  // The last argument went into useDefaults, so rights set this way no longer follow the defaults.
  EXPECT_FALSE(rightsMap.getOption("a")->getUseDefaults());
  std::unique_ptr<KvSecurityOption> source(option(TRUE, FALSE, FALSE));
  source->setUseCount(2);
  // Setting from another option follows the same rule: "b" is unknown and is not added, which the
  // last isEmpty of this test confirms. For "a" the use count of 2 is taken over with the rights.
  EXPECT_EQ(rightsMap.setOption("b", *source), 1);
  EXPECT_EQ(rightsMap.setOption("a", *source), 0);
  EXPECT_EQ(rights(rightsMap.getOption("a")), "v...2");

  // The use count shields an entry from deletion. The first call merely lowers it from 2 to 1;
  // after two more calls the entry is gone. Deleting an unknown name does nothing.
  rightsMap.deleteEntry("a");
  EXPECT_EQ(rights(rightsMap.getOption("a")), "v...1");
  rightsMap.deleteEntry("a");
  rightsMap.deleteEntry("a");
  EXPECT_EQ(rightsMap.getOption("a"), nullptr);
  rightsMap.deleteEntry("absent");
  EXPECT_TRUE(rightsMap.isEmpty());
}

TEST_F(SecurityTest, AssignmentMakesDeepCopies) {
  KvAttachSecurityMgr source;
  source.addEntry("a", option(TRUE, FALSE, TRUE));
  KvAttachSecurityMgr target;
  target.addEntry("old", option(TRUE, TRUE, TRUE));
  // Assignment replaces the whole content, so "old" disappears. The options are copied as new
  // objects; with shared pointers, a change or deletion in one map would reach into the other.
  target = source;
  EXPECT_EQ(target.getOption("old"), nullptr);
  ASSERT_NE(target.getOption("a"), nullptr);
  EXPECT_NE(target.getOption("a"), source.getOption("a"));
  EXPECT_EQ(rights(target.getOption("a")), "v.r.0");
}

// The merge works with marks. Names found in the source are marked as updated, the marks of all
// others are cleared, and deleteUnUpdatedEntries then removes what stayed unmarked. The two calls
// belong together in this order.
TEST_F(SecurityTest, MergingAnAuthorsChangeIntoALaterStep) {
  KvAttachSecurityMgr step;
  step.addEntry("follows", option(TRUE, TRUE, FALSE, TRUE));
  step.addEntry("own", option(TRUE, TRUE, FALSE, FALSE));
  step.addEntry("gone", option(TRUE, TRUE, FALSE));
  step.addEntry("shared", option(TRUE, TRUE, FALSE));
  step.getOption("shared")->setUseCount(2);
  KvAttachSecurityMgr source;
  source.addEntry("follows", option(FALSE, FALSE, TRUE));
  source.addEntry("own", option(FALSE, FALSE, TRUE));
  source.addEntry("new", option(TRUE, FALSE, TRUE));  // its own mark is clear
  step.getOption("gone")->setUpdated(TRUE);           // cleared by the merge

  // "follows" has useDefaults set and takes the source's rights, turning "ve." into "..r". "own"
  // has it clear and keeps its rights, but is marked all the same, or the next call would drop it.
  // "new" is added and marked, although its mark is clear in the source.
  step.selectiveCopyMap(source);
  EXPECT_EQ(rights(step.getOption("follows")), "..rU0");
  EXPECT_EQ(rights(step.getOption("own")), "ve.U0");
  EXPECT_EQ(rights(step.getOption("new")), "v.rU0");
  EXPECT_EQ(rights(step.getOption("gone")), "ve..0");
  // Removal goes through the use count: "gone" has 0 and is dropped, while "shared" falls from 2
  // to 1 and stays.
  step.deleteUnUpdatedEntries();
  EXPECT_EQ(step.getOption("gone"), nullptr);
  EXPECT_EQ(rights(step.getOption("shared")), "ve..1");  // counted down, kept
  // The merge added a copy, so the source map keeps its own object.
  EXPECT_NE(step.getOption("new"), source.getOption("new"));
}

TEST_F(SecurityTest, RunTimeMergeOverwritesOnlyWhenAsked) {
  KvAttachSecurityMgr step;
  step.addEntry("kept", option(TRUE, TRUE, FALSE, FALSE));
  KvAttachSecurityMgr source;
  source.addEntry("kept", option(FALSE, FALSE, TRUE));
  source.addEntry("added", option(TRUE, FALSE, FALSE));

  // Without overwriting, the existing entry keeps its rights and stays unmarked, and just the
  // missing name is added. A deleteUnUpdatedEntries at this point would act on "kept".
  step.selectiveRTCopyMap(source, FALSE);
  EXPECT_EQ(rights(step.getOption("kept")), "ve..0");
  EXPECT_EQ(rights(step.getOption("added")), "v..U0");
  // With overwriting, "kept" takes the source's rights even though its useDefaults was clear, and
  // the flag is TRUE afterwards. This is where it differs from selectiveCopyMap, which leaves the
  // rights of such an entry alone.
  step.selectiveRTCopyMap(source, TRUE);
  EXPECT_EQ(rights(step.getOption("kept")), "..rU0");
  EXPECT_TRUE(step.getOption("kept")->getUseDefaults());
  EXPECT_EQ(rights(step.getOption("added")), "v..U0");

  KvAttachSecurityMgr empty;
  // An empty source adds and overwrites nothing, but the merge still clears the mark that "kept"
  // had from the previous one.
  step.selectiveRTCopyMap(empty, TRUE);
  EXPECT_EQ(rights(step.getOption("kept")), "..r.0");
  // With the marks cleared and the use counts at 0, deleteUnUpdatedEntries empties the map.
  step.clearUpdatedFlag();
  step.deleteUnUpdatedEntries();
  EXPECT_TRUE(step.isEmpty());
}

TEST_F(SecurityTest, ValueAndControlRecords) {
  KvSecurity value("Print\\Color", 1);
  std::string valueRecord =
      ArchiveBytes().newClass(1, "KvSecurity").version(1).str("Print\\Color").u32(1).str();
  EXPECT_EQ(hexOf(storeObject(&value)), hexOf(valueRecord));
  auto loadedValue = loadObject<KvSecurity>(valueRecord);
  EXPECT_EQ(loadedValue->getName(), "Print\\Color");
  EXPECT_EQ(loadedValue->getValue(), 1);

  KvSecurityItem item("Print\\Color", "In colour", TRUE, 2, TRUE, "Uses the colour printer");
  // The record does not follow the constructor: the help text is the last argument but the third
  // string, ahead of the numbers. The position, 2, is the middle number.
  std::string itemRecord = ArchiveBytes()
                               .str("Print\\Color")
                               .str("In colour")
                               .str("Uses the colour printer")
                               .u32(1)
                               .u32(2)
                               .u32(1)
                               .str();
  EXPECT_EQ(hexOf(storeObject(&item)), hexOf(ArchiveBytes().newClass(1, "KvSecurityItem").raw(itemRecord).str()));

  KvSecurityGroup group("Print", "Printing");
  group.insertItem(new KvSecurityItem("Print\\Color", "In colour", TRUE, 2, TRUE,
                                      "Uses the colour printer"));
  // The items come before the group's own name and label: a 16-bit count, the item objects, then
  // the two strings. Reading in another order would take an object header for text.
  std::string groupRecord = ArchiveBytes()
                                .newClass(1, "KvSecurityGroup")
                                .u16(1)
                                .newClass(1, "KvSecurityItem")
                                .raw(itemRecord)
                                .str("Print")
                                .str("Printing")
                                .str();
  EXPECT_EQ(hexOf(storeObject(&group)), hexOf(groupRecord));
  auto loaded = loadObject<KvSecurityGroup>(groupRecord);
  EXPECT_EQ(loaded->getName(), "Print");
  EXPECT_EQ(loaded->getLabel(), "Printing");
  ASSERT_NE(loaded->getItem(0), nullptr);
  EXPECT_EQ(loaded->getItem(0)->getHelptext(), "Uses the colour printer");
  EXPECT_EQ(loaded->getItem(0)->getPosition(), 2);
  EXPECT_TRUE(loaded->getItem(0)->isExclusive());
  EXPECT_TRUE(loaded->getItem(0)->getValue());
  // The control id is not part of the record. A loaded item starts with -1, which means it has no
  // control yet.
  EXPECT_EQ(loaded->getItem(0)->getControlID(), -1);
}

TEST_F(SecurityTest, ItemsGoInOrderOfPosition) {
  KvSecurityGroup group("G", "");
  // The names carry the order of insertion, since the size is read before the item goes in:
  // positions 2, 0, 1, 0 become G\0 to G\3. Items with the same position keep that order, so G\1
  // comes before G\3.
  for (WORD position : {2, 0, 1, 0})
    group.insertItem(new KvSecurityItem(("G\\" + std::to_string(group.getItems().GetSize())).c_str(),
                                        "", FALSE, position, FALSE, ""));
  std::string order;
  for (int i = 0; i < group.getItems().GetSize(); ++i)
    order += std::to_string(group.getItem(i)->getPosition()) + static_cast<const char*>(group.getItem(i)->getName().Mid(1)) + " ";
  EXPECT_EQ(order, "0\\1 0\\3 1\\2 2\\0 ");
}

// Sets up a registry description with one visible group of three items, and a manager that works
// on a value map owned by the fixture. The manager gets just a pointer to the map, so the fixture
// deletes the values itself.
class SecurityOptionsTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    KvRegData settings;
    settings.setRegItem("TestApp\\WFACTION\\Print", "Printing");
    item("Print\\Color", "In colour", "1", "1", "ON");
    item("Print\\Mono", "Black and white", "1", "0", "off");
    // Draft has neither Exclusive nor Default, to show what applies when they are missing: it is
    // not exclusive and is checked by default.
    item("Print\\Draft", "Draft quality", nullptr, "2", nullptr);
    settings.setRegItem("TestApp\\WFACTION\\Print\\Draft\\HelpText", "Saves toner");
    // A leading dot hides a key. Neither this item nor the group ".Ignored" below may turn up in
    // the result.
    item("Print\\.Hidden", "Hidden", nullptr, "0", nullptr);
    settings.setRegItem("TestApp\\WFACTION\\.Ignored", "Ignored");
    m_manager.setAppId("TestApp");
    m_manager.setSecurityMap(&m_values);
  }
  void TearDown() override {
    deleteAll(m_values);
    PeopleTest::TearDown();
  }

  // Writes one item as a key whose own value is the label, with the details in subkeys. A null
  // argument leaves its subkey out altogether, which is not the same as writing an empty text.
  static void item(const char* path, const char* label, const char* exclusive,
                   const char* position, const char* defaultState) {
    KvRegData settings;
    std::string key = std::string("TestApp\\WFACTION\\") + path;
    settings.setRegItem(key.c_str(), label);
    if (exclusive) settings.setRegItem((key + "\\Exclusive").c_str(), exclusive);
    if (position) settings.setRegItem((key + "\\Position").c_str(), position);
    if (defaultState) settings.setRegItem((key + "\\Default").c_str(), defaultState);
  }
  // Deletes the objects and then empties the map. GetNextAssoc has already moved the position on
  // when the value is deleted, and RemoveAll is needed because the map would otherwise hold
  // dangling pointers.
  static void deleteAll(CMapStringToOb& map) {
    CString key;
    CObject* value = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      map.GetNextAssoc(pos, key, value);
      delete value;
    }
    map.RemoveAll();
  }
  LONG valueOf(const char* name) const {
    // Starts at -1 so that a lookup that finds nothing does not look like a stored 0 or 1.
    LONG value = -1;
    m_manager.getSecurityItem(name, value);
    return value;
  }

  KvSecurityMgr m_manager;
  CMapStringToOb m_values;
};

TEST_F(SecurityOptionsTest, GroupsAndItemsFromTheRegistry) {
  // Draft is checked by default but was switched off earlier. The item must show the 0 from the
  // map, not the default of 1.
  m_values.SetAt("Print\\Draft", new KvSecurity("Print\\Draft", 0));  // chosen before
  CMapStringToOb groups;
  ASSERT_TRUE(m_manager.createSecurityItems(groups));
  ASSERT_EQ(groups.GetCount(), 1);
  CObject* found = nullptr;
  ASSERT_TRUE(groups.Lookup("Print", found));
  KvSecurityGroup* group = static_cast<KvSecurityGroup*>(found);
  EXPECT_EQ(group->getLabel(), "Printing");
  // Three items, as the hidden one is skipped. They come by Position and not by the order in which
  // they were written: Mono 0, Color 1, Draft 2.
  ASSERT_EQ(group->getItems().GetSize(), 3);
  struct Expected {
    const char* name;
    const char* label;
    bool exclusive;
    bool checkedByDefault;
    bool value;
  } expected[] = {
      {"Print\\Mono", "Black and white", true, false, false},
      {"Print\\Color", "In colour", true, true, true},
      {"Print\\Draft", "Draft quality", false, true, false},
  };
  for (int i = 0; i < 3; ++i) {
    const KvSecurityItem* it = group->getItem(i);
    EXPECT_EQ(it->getName(), expected[i].name);
    EXPECT_EQ(it->getLabel(), expected[i].label);
    EXPECT_EQ(it->isExclusive() != 0, expected[i].exclusive) << expected[i].name;
    EXPECT_EQ(it->getDefault() != 0, expected[i].checkedByDefault) << expected[i].name;
    EXPECT_EQ(it->getValue() != 0, expected[i].value) << expected[i].name;
  }
  EXPECT_EQ(group->getItem(2)->getHelptext(), "Saves toner");
  // New names went into the map with their values; the earlier choice stays.
  EXPECT_EQ(valueOf("Print\\Mono"), 0);
  EXPECT_EQ(valueOf("Print\\Color"), 1);
  EXPECT_EQ(valueOf("Print\\Draft"), 0);
  EXPECT_EQ(m_values.GetCount(), 3);
  // The groups were created for the caller, who has to delete them.
  deleteAll(groups);
}

// Without an application id the call fails. With an id that has no keys it succeeds and leaves the
// map empty, so a caller can't take TRUE to mean that there are groups.
TEST_F(SecurityOptionsTest, WithoutKeysThereIsNothingToBuild) {
  CMapStringToOb groups;
  KvSecurityMgr unnamed;
  EXPECT_FALSE(unnamed.createSecurityItems(groups));
  KvSecurityMgr missing;
  missing.setAppId("NoSuchApp");
  EXPECT_TRUE(missing.createSecurityItems(groups));
  EXPECT_EQ(groups.GetCount(), 0);
}

TEST_F(SecurityOptionsTest, ReadingAndSettingValues) {
  m_manager.addSecurityItem("A\\x", 0);
  m_manager.addSecurityItem("A\\x", 5);  // replaces
  EXPECT_EQ(m_values.GetCount(), 1);
  EXPECT_EQ(valueOf("A\\x"), 5);
  EXPECT_TRUE(m_manager.updateSecurityItem("A\\x", 7));
  EXPECT_EQ(valueOf("A\\x"), 7);
  // Updating an unknown name answers TRUE but adds nothing, as the next line shows. The answer is
  // FALSE when the manager has no map, so it does not tell whether a value was changed.
  EXPECT_TRUE(m_manager.updateSecurityItem("absent", 1));
  EXPECT_FALSE(m_manager.getSecurityItem("absent", *std::make_unique<LONG>().get()));
  // The cases run on the same value, so their order counts. "yes" follows a 1 and leaves 0: any
  // word but "on", in upper or lower case, switches off and still answers TRUE. A text without a
  // colon and an unknown name answer FALSE and leave the value alone.
  struct Case {
    const char* text;
    bool answer;
    LONG value;
  } cases[] = {
      {"A\\x:ON", true, 1}, {"A\\x:off", true, 0}, {"A\\x:On", true, 1},
      {"A\\x:yes", true, 0}, {"A\\x", false, 0},    {"B\\y:on", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_manager.setSecurityItem(c.text) != 0, c.answer) << c.text;
    EXPECT_EQ(valueOf("A\\x"), c.value) << c.text;
  }
  // A manager that was given no map refuses all three calls instead of using a null pointer.
  KvSecurityMgr withoutMap;
  LONG value = 0;
  EXPECT_FALSE(withoutMap.getSecurityItem("A\\x", value));
  EXPECT_FALSE(withoutMap.updateSecurityItem("A\\x", 1));
  EXPECT_FALSE(withoutMap.setSecurityItem("A\\x:on"));
}

namespace {

// The dialog's own font, answered to WM_GETFONT.
HGDIOBJ dialogFont = nullptr;

// Stands in for a dialog procedure: it answers WM_GETFONT from the global, as a plain callback has
// no access to the fixture.
LRESULT CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(dialogFont);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The face and size of the font a control shows.
std::string fontOf(CWnd* control) {
  LOGFONTA lf{};
  // GetObject returns the number of bytes it filled in. Anything but a full LOGFONT means that the
  // control has no usable font.
  if (GetObjectA(reinterpret_cast<HGDIOBJ>(control->SendMessage(WM_GETFONT)), sizeof(lf), &lf) !=
      sizeof(lf))
    return "none";
  return std::string(lf.lfFaceName) + " " + std::to_string(lf.lfHeight);
}

}  // namespace

// Adds a real parent window with a font of its own. The font has to be in place before a test
// creates controls, since they copy it from the dialog.
class SecurityControlsTest : public SecurityOptionsTest {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    SecurityOptionsTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = dialogProc;
    wc.lpszClassName = "SecurityTestDialog";
    RegisterClassA(&wc);
    RECT rect = {0, 0, 300, 200};
    ASSERT_TRUE(m_dialog.CreateEx(0, "SecurityTestDialog", "options", 0, rect, nullptr, 0));
    // The size is in tenths of a point, so 80 is 8 points. At 96 dots per inch that is 8 * 96 / 72
    // = 10.67, rounded to the height of -11 that the test expects.
    ASSERT_TRUE(m_dialogFont.CreatePointFont(80, "MS Sans Serif"));
    dialogFont = m_dialogFont.GetSafeHandle();
  }
  void TearDown() override {
    // The window goes first: a window class can't be unregistered while one of its windows exists.
    m_dialog.DestroyWindow();
    dialogFont = nullptr;
    UnregisterClassA("SecurityTestDialog", nullptr);
    SecurityOptionsTest::TearDown();
  }
  CWnd m_dialog;
  CFont m_dialogFont;
};

TEST_F(SecurityControlsTest, GroupBoxAndButtonsInADialog) {
  CMapStringToOb groups;
  ASSERT_TRUE(m_manager.createSecurityItems(groups));
  CObject* found = nullptr;
  ASSERT_TRUE(groups.Lookup("Print", found));
  KvSecurityGroup* group = static_cast<KvSecurityGroup*>(found);
  RECT rect = {10, 10, 200, 30};

  // The id is set before the control is created, because the window takes it over at creation.
  group->setControlID(100);
  ASSERT_TRUE(group->createControl(&m_dialog, rect));
  HWND box = group->getControlWnd()->GetSafeHwnd();
  EXPECT_EQ(GetParent(box), m_dialog.GetSafeHwnd());
  EXPECT_EQ(GetDlgCtrlID(box), 100);
  // The low four bits of a button's style hold its kind, so they are compared as a number and not
  // tested as flags.
  EXPECT_EQ(GetWindowLongA(box, GWL_STYLE) & 0xF, BS_GROUPBOX);
  EXPECT_TRUE(GetWindowLongA(box, GWL_STYLE) & WS_GROUP);
  // The control shows its own copy of the dialog's font.
  HGDIOBJ boxFont = reinterpret_cast<HGDIOBJ>(group->getControlWnd()->SendMessage(WM_GETFONT));
  EXPECT_NE(boxFont, dialogFont);
  EXPECT_EQ(fontOf(group->getControlWnd()), "MS Sans Serif -11");
  char text[64] = "";
  GetWindowTextA(box, text, sizeof(text));
  EXPECT_STREQ(text, "Printing");

  for (int i = 0; i < 3; ++i) {
    group->getItem(i)->setControlID(101 + i);
    // The last argument disables the control. Here that is Draft, the item at index 2.
    ASSERT_TRUE(group->getItem(i)->createControl(&m_dialog, rect, i == 2));
  }
  CButton* mono = group->getItem(0)->getControlWnd();
  CButton* color = group->getItem(1)->getControlWnd();
  CButton* draft = group->getItem(2)->getControlWnd();
  LONG monoStyle = GetWindowLongA(mono->GetSafeHwnd(), GWL_STYLE);
  EXPECT_EQ(monoStyle & 0xF, BS_AUTORADIOBUTTON);
  // The first radio button opens the group and is a tab stop. Color must not have WS_GROUP, or it
  // would start a second group and both buttons could be chosen at once.
  EXPECT_TRUE((monoStyle & (WS_GROUP | WS_TABSTOP)) == (WS_GROUP | WS_TABSTOP));
  EXPECT_FALSE(GetWindowLongA(color->GetSafeHwnd(), GWL_STYLE) & WS_GROUP);
  EXPECT_EQ(GetWindowLongA(draft->GetSafeHwnd(), GWL_STYLE) & 0xF, BS_AUTOCHECKBOX);
  EXPECT_EQ(mono->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(color->GetCheck(), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(draft->GetSafeHwnd()));
  EXPECT_TRUE(IsWindowEnabled(color->GetSafeHwnd()));
  EXPECT_EQ(fontOf(color), "MS Sans Serif -11");

  // Selecting 1 leads to Color, whose control id is 101 + 1 = 102.
  group->setSelectedRadio(1);
  EXPECT_EQ(group->getSelectedRadioID(), 102);

  // The user picks black and white: saving reads the controls into the map.
  mono->SetCheck(BST_CHECKED);
  color->SetCheck(BST_UNCHECKED);
  for (int i = 0; i < 3; ++i) group->getItem(i)->updateData(TRUE, &m_values);
  EXPECT_EQ(valueOf("Print\\Mono"), 1);
  EXPECT_EQ(valueOf("Print\\Color"), 0);
  // Loading puts the map's values back.
  m_manager.updateSecurityItem("Print\\Color", 1);
  group->getItem(1)->updateData(FALSE, &m_values);
  EXPECT_EQ(color->GetCheck(), BST_CHECKED);
  // A null map is accepted and there is nothing to load from it.
  group->getItem(1)->updateData(FALSE, nullptr);

  // The handle is kept beforehand, because the item gives up its control and the button pointer
  // must not be used after that.
  HWND colorWindow = color->GetSafeHwnd();
  group->getItem(1)->removeControl();
  EXPECT_FALSE(IsWindow(colorWindow));
  EXPECT_EQ(group->getItem(1)->getControlID(), -1);
  EXPECT_EQ(group->getItem(1)->getControlWnd(), nullptr);
  group->getItem(1)->updateData(TRUE, &m_values);  // no control: nothing saved
  EXPECT_EQ(valueOf("Print\\Color"), 1);
  group->removeControl();
  EXPECT_FALSE(IsWindow(box));
  // The dialog's font is the dialog's: the copies go with the options.
  EXPECT_NE(GetObjectA(dialogFont, 0, nullptr), 0);
  EXPECT_EQ(group->getSelectedRadioID(), -1);
  EXPECT_EQ(group->getFirstRadio(), -1);
  deleteAll(groups);  // destroys the remaining controls
}
