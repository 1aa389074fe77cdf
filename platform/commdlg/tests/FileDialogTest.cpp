// The file dialogs as a user meets them: shown by a program, driven from
// vlmctl, with a child template and its hook told of every step.
#include <sys/stat.h>

#include <cstdio>

#include "CommDlgFixture.h"
#include "commdlg/commdlg.h"

namespace {

// Gives the tests a folder C:\pics to open from and save into: four files, and a subfolder older
// with one more.
class FileDialogTest : public CommDlgTest {
 protected:
  void SetUp() override {
    // The base class goes first, since desktop_ is needed on the next line to find the host folder
    // behind drive C.
    CommDlgTest::SetUp();
    std::string pics = desktop_->driveC() + "/pics";
    ::mkdir(pics.c_str(), 0777);
    ::mkdir((pics + "/older").c_str(), 0777);
    // Each file holds its own relative name. The folder older has to be there by now, or
    // older/d.txt could not be written.
    for (const char* f : {"a.bmp", "b.txt", "c.txt", "refuse.txt", "older/d.txt"}) vlm::test::writeFile(pics + "/" + f, f);
  }
};

TEST_F(FileDialogTest, AChildTemplateAndItsHookFollowADialogDrivenFromVlmctl) {
  // These flags make 180c. The helper is given 1c0c, which adds 400, OFN_EXTENSIONDIFFERENT; the
  // answer expected at the end is built from this variable, so the dialog must have cleared that
  // bit for a file with the default extension.
  DWORD flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  startHelper({"open", "1c0c", "C:\\pics", "picture"});
  HWND dialog = dialogLine();
  ASSERT_TRUE(dialog);
  // The hook had WM_INITDIALOG with the caller's record, then the dialog
  // was done and went to its folder.
  EXPECT_EQ(until("NOTE FOLDERCHANGE"), "NOTE FOLDERCHANGE C:\\pics");
  // The notes that came before the folder change, in order: the hook has to hear of WM_INITDIALOG
  // before it is told that the dialog is done.
  EXPECT_EQ(notes_, (std::vector<std::string>{"NOTE INIT 77", "NOTE INITDONE " + number(dialog)}));
  // Folders come first, in brackets. The type in force at the start leaves a.bmp out.
  EXPECT_EQ(until("LIST"), "LIST [older]|b.txt|c.txt|refuse.txt");
  EXPECT_EQ(text(dialog), "Choose a picture") << "the hook names the dialog";
  EXPECT_FALSE(IsWindowVisible(item(dialog, chx1))) << "read-only box hidden";
  // The child's controls lie below the standard ones.
  RECT list, preview;
  GetWindowRect(item(dialog, lst1), &list);
  GetWindowRect(item(dialog, 11465), &preview);
  EXPECT_GT(preview.top, list.bottom);

  notes_.clear();
  ASSERT_EQ(vlmctl({"select", number(item(dialog, lst1)), "c.txt"}), 0);
  EXPECT_EQ(until("NOTE SELCHANGE"), "NOTE SELCHANGE C:\\pics\\c.txt");
  EXPECT_EQ(text(item(dialog, edt1)), "c.txt");
  click(dialog, 11465);
  EXPECT_EQ(until("NOTE COMMAND"), "NOTE COMMAND 11465");

  // Another type lists the bitmap too.
  ASSERT_EQ(vlmctl({"select", number(item(dialog, cmb1)), "All files (*.*)"}), 0);
  // Types are counted from 1, as in nFilterIndex, so 2 is the second one.
  EXPECT_EQ(until("NOTE TYPECHANGE"), "NOTE TYPECHANGE 2");
  EXPECT_EQ(until("LIST"), "LIST [older]|a.bmp|b.txt|c.txt|refuse.txt");

  // The hook refuses this one: the dialog stays.
  typeInto(dialog, edt1, "refuse");
  click(dialog, IDOK);
  // The name typed had no extension: the default one and the folder are added before the hook is
  // asked.
  EXPECT_EQ(until("NOTE FILEOK"), "NOTE FILEOK C:\\pics\\refuse.txt refused");
  EXPECT_TRUE(IsWindow(dialog));

  // A file that is not there is refused with a message, before the hook hears of it.
  typeInto(dialog, edt1, "missing.txt");
  click(dialog, IDOK);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "missing.txt\nFile not found.\nCheck the file name and try again.");

  // A folder typed is gone to; a name without its extension gets the default one.
  typeInto(dialog, edt1, "older");
  click(dialog, IDOK);
  EXPECT_EQ(until("NOTE FOLDERCHANGE"), "NOTE FOLDERCHANGE C:\\pics\\older");
  typeInto(dialog, edt1, "d");
  click(dialog, IDOK);
  EXPECT_EQ(until("NOTE FILEOK"), "NOTE FILEOK C:\\pics\\older\\d.txt");
  char expected[16];
  // With template (40), hook (20) and explorer (80000) added, 180c becomes 8186c. Eight digits are
  // the longest a DWORD can need, so the buffer is large enough.
  std::snprintf(expected, sizeof expected, "%lx",
                static_cast<unsigned long>(flags | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_EXPLORER));
  EXPECT_EQ(until("RESULT"), "RESULT 1 0 C:\\pics\\older\\d.txt 14 16 " + std::string(expected));
}

TEST_F(FileDialogTest, SavingAskBeforeReplacingAFileAndSeveralFilesAreChosenTogether) {
  // Set before the helper starts, so that its environment has it. The box asking about b.txt is
  // answered with No, which is why the dialog is still there afterwards.
  setenv("VELMORA_MSGBOX", "NO *already exists*", 1);
  // 80e is OFN_PATHMUSTEXIST (800), OFN_NOCHANGEDIR (8), OFN_HIDEREADONLY (4) and
  // OFN_OVERWRITEPROMPT (2); the last one brings the question.
  startHelper({"save", "80e", "C:\\pics"});
  HWND dialog = findDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(text(dialog), "Save As");
  typeInto(dialog, edt1, "b.txt");
  click(dialog, IDOK);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "b.txt already exists.\nDo you want to replace it?");
  EXPECT_TRUE(IsWindow(dialog)) << "not replaced: the dialog stays";
  typeInto(dialog, edt1, "new");
  click(dialog, IDOK);
  // There is no new.txt yet, so nothing is asked. The name begins at 8, after C:\pics\, and the
  // extension at 12, after "new.".
  EXPECT_EQ(until("RESULT"), "RESULT 1 0 C:\\pics\\new.txt 8 12 80e");
  // The first helper is dropped before the second one starts, so that the dialog and the RESULT
  // looked for below are the second one's.
  helper_.reset();

  startHelper({"open", "200", "C:\\pics", "-"});  // OFN_ALLOWMULTISELECT
  dialog = findDialog();
  ASSERT_TRUE(dialog);
  HWND list = item(dialog, lst1);
  ASSERT_EQ(vlmctl({"select", number(list), "b.txt"}), 0);
  ASSERT_EQ(vlmctl({"select", number(list), "c.txt", "--ctrl"}), 0);
  EXPECT_EQ(text(item(dialog, edt1)), "\"b.txt\" \"c.txt\"");
  click(dialog, IDOK);
  // The bars stand where the buffer has its NULs: folder, names, and an empty string as the end.
  // The first name begins at 8, after the seven characters of C:\pics and a NUL; for several files
  // the extension offset is 0.
  EXPECT_EQ(until("RESULT"), "RESULT 1 0 C:\\pics|b.txt|c.txt|| 8 0 200");
}

TEST_F(FileDialogTest, TheStandardControlsTakeThePlaceOfStc32AndCancelAnswersNothing) {
  startHelper({"open", "0", "C:\\pics", "around"});
  HWND dialog = dialogLine();
  ASSERT_TRUE(dialog);
  RECT folder, box;
  GetWindowRect(item(dialog, cmb2), &folder);
  GetWindowRect(item(dialog, 11465), &box);
  EXPECT_GT(box.left, folder.right) << "the child's box to the right of the standard controls";
  click(dialog, IDCANCEL);
  // The extended error is 0, which tells a cancel from a failure. The path is empty, hence the two
  // spaces, and 80060 is OFN_EXPLORER, OFN_ENABLETEMPLATE and OFN_ENABLEHOOK.
  EXPECT_EQ(until("RESULT"), "RESULT 0 0  0 0 " + std::string("80060"));
}

TEST_F(FileDialogTest, ABufferTooSmallEndsTheDialogWithTheSizeItNeeds) {
  // The last argument is the buffer's size. C:\pics\c.txt needs 13 characters and a NUL, 14 in
  // all, so 8 cannot hold it and the error is 3003, FNERR_BUFFERTOOSMALL.
  startHelper({"open", "0", "C:\\pics", "-", "8"});
  HWND dialog = findDialog();
  ASSERT_TRUE(dialog);
  typeInto(dialog, edt1, "c.txt");
  click(dialog, IDOK);
  EXPECT_EQ(until("RESULT"), "RESULT 0 3003  0 0 0");
}

// What cannot be shown is refused at once with its extended error.
TEST_F(FileDialogTest, RecordsThatCannotBeShownAreRefused) {
  char file[MAX_PATH] = "";
  // Each case starts from a new record that has nothing wrong with it, so the error can come from
  // the case's one change alone.
  auto base = [&] {
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    return o;
  };
  struct Case {
    const char* what;
    void (*change)(OPENFILENAMEA&);
    DWORD error;
  };
  const Case cases[] = {
      {"size", [](OPENFILENAMEA& o) { o.lStructSize = 12; }, CDERR_STRUCTSIZE},
      {"no buffer", [](OPENFILENAMEA& o) { o.nMaxFile = 0; }, CDERR_INITIALIZATION},
      {"hook missing", [](OPENFILENAMEA& o) { o.Flags = OFN_ENABLEHOOK; }, CDERR_NOHOOK},
      {"no module", [](OPENFILENAMEA& o) { o.Flags = OFN_ENABLETEMPLATE; }, CDERR_NOHINSTANCE},
      {"no template",
       [](OPENFILENAMEA& o) {
         o.Flags = OFN_ENABLETEMPLATE;
         // A real module, so that the search for the template is what fails; with a null hInstance
         // this would be the "no module" case again.
         o.hInstance = LoadLibraryA((vlm::test::binDir() + "/commdlgtest.so").c_str());
         o.lpTemplateName = MAKEINTRESOURCE(999);
       },
       CDERR_FINDRESFAILURE},
      {"no template handle", [](OPENFILENAMEA& o) { o.Flags = OFN_ENABLETEMPLATEHANDLE; }, CDERR_NOTEMPLATE},
  };
  for (const Case& c : cases) {
    OPENFILENAMEA o = base();
    c.change(o);
    // These calls run in the test itself, where nobody would answer a dialog: a record taken as
    // good would leave the test waiting.
    EXPECT_FALSE(GetOpenFileNameA(&o)) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
  }
}

}  // namespace
