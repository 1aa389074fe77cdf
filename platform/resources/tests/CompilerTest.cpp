// The resource compiler on scripts written for each case: the preprocessor,
// string literals, layouts and the error messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../src/vlmrc/Compiler.h"
#include "../src/vlmrc/ResourceTypes.h"
#include "resources/menutemplate.h"
#include "resources/stringblock.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace vlm::rc;

// Compiles small resource scripts written into a temporary directory and checks the resources or
// the error text that come out. Most tests follow one path: write() lays down the script and the
// files it names, compile() or error() runs the compiler in this process, and find() and string()
// look up the result by number. The helpers share the directory, so scripts are named relative to
// it and files must be written before compiling. The last test runs the vlmrc program itself and
// judges its exit code, printed output and written files.
class Compiler : public ::testing::Test {
 protected:
  // Creates parent directories first, so a name such as "sub/ids.h" works. Binary mode hands the
  // compiler the exact bytes, and the temporary stream is closed at the end of its statement,
  // before a compile can read the file. Writing a name again replaces the old content, which the
  // table of error cases relies on.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dir_.path()) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Does not catch CompileError: a script that should compile but doesn't ends its test with the
  // exception. Tests that expect a message use error() instead.
  CompileResult compile(const std::string& script, std::vector<std::string> defines = {}) {
    CompileOptions options;
    options.script = dir_.path() + "/" + script;
    options.defines = std::move(defines);
    SourceFiles files;
    return compileScript(options, files);
  }

  // The message vlmrc prints, with the directory left out; "" when it compiles.
  std::string error(const std::string& script) {
    CompileOptions options;
    options.script = dir_.path() + "/" + script;
    // Stays outside the try block because the handler needs it to turn the error's position into a
    // file name and line.
    SourceFiles files;
    try {
      compileScript(options, files);
      return "";
    } catch (const CompileError& e) {
      std::string m = e.format(files);
      size_t at = m.find(dir_.path() + "/");
      // Cuts the directory only from the front, so "<dir>/s.rc:3: error: ..." becomes "s.rc:3:
      // error: ...". A message that starts otherwise is returned whole.
      return at == 0 ? m.substr(dir_.path().size() + 1) : m;
    }
  }

  // Takes the first match and ignores the language. The pointer leads into the result's own list,
  // so the CompileResult must outlive it; null means no such resource.
  static const Resource* find(const CompileResult& r, uint16_t type, uint16_t name) {
    for (const Resource& res : r.resources)
      if (res.type == ResourceKey::of(type) && res.name == ResourceKey::of(name)) return &res;
    return nullptr;
  }

  // Finds a string the way it is stored: id 209 is in block 209 / 16 + 1 = 14 at index 209 % 16 =
  // 1. The marker texts turn a missing or truncated block into a readable mismatch instead of a
  // crash.
  static std::u16string string(const CompileResult& r, uint16_t id) {
    const Resource* block = find(r, kStringType, vlm::res::stringBlockId(id));
    if (!block) return u"<no block>";
    return vlm::res::stringInBlock(block->data.data(), block->data.size(), vlm::res::stringBlockIndex(id))
        .value_or(u"<cut>");
  }

  vlm::test::TempDirectory dir_;
};

TEST_F(Compiler, PreprocessorIncludesDefinesAndConditions) {
  // The include guard has to work for the second #include to add nothing. The quote in the
  // character literal would open an unterminated string if the skipped C declarations were read as
  // script text. TWICE is only defined, since using a function-like macro in a script is an error.
  write("sub/ids.h",
        "#ifndef IDS_H\n"
        "#define IDS_H\n"
        "#define BASE 100\n"
        "#define NEXT (BASE + 1)\n"
        "#define FLAGS 0x3\n"
        "#define TWICE(x) ((x) * 2)\n"
        "// C declarations in a header are skipped\n"
        "struct NotForScripts { int x; double y = 1.5; };\n"
        "int f(char c = '\"');\n"
        "#endif\n");
  // The computed id is (100 + 1) * 2 + (3 | 4) = 209; if NEXT lost its parentheses it would come
  // out as 109. The #elif 1 must be passed over because the branch before it was taken, and the
  // words under #if 0 must not be parsed as a statement.
  write("s.rc",
        "#include \"sub/ids.h\"\n"
        "#include <sub/ids.h>\n"
        "#define HAS_EXTRA\n"
        "STRINGTABLE\n"
        "BEGIN\n"
        "  BASE \"base\"\n"
        "  NEXT \"next\"\n"
        "#ifdef HAS_EXTRA\n"
        "  NEXT + 1 \"extra\"\n"
        "#else\n"
        "  NEXT + 1 \"wrong\"\n"
        "#endif\n"
        "#if defined(FROM_COMMAND_LINE) && FROM_COMMAND_LINE > 2 && !defined NOPE\n"
        "  NEXT * 2 + (FLAGS | 4) \"computed\"\n"
        "#elif 1\n"
        "  300 \"wrong\"\n"
        "#endif\n"
        "#if 0\n"
        "  this is not a script at all\n"
        "#endif\n"
        "END\n");
  // The value 3 makes the condition "> 2" true. Without this define the #elif branch would be
  // taken and string 300 would exist instead of 209.
  CompileResult r = compile("s.rc", {"FROM_COMMAND_LINE=3"});
  EXPECT_EQ(string(r, 100), u"base");
  EXPECT_EQ(string(r, 101), u"next");
  EXPECT_EQ(string(r, 102), u"extra");
  EXPECT_EQ(string(r, 209), u"computed");
  // String 300 would live in block 19, which covers 288 to 303. No other string here falls in that
  // range, so the whole block is absent.
  EXPECT_EQ(string(r, 300), u"<no block>");
  // The header once, though included twice.
  ASSERT_EQ(r.dependencies.size(), 2u);
  EXPECT_EQ(std::filesystem::path(r.dependencies[1]).filename(), "ids.h");
}

TEST_F(Compiler, StringLiterals) {
  // Each backslash is doubled for C++, so the script itself holds \x41 and \101, both the letter
  // A. String 4 writes é once as an escape and once as raw UTF-8, and both must give the same
  // character. An unknown escape such as \q keeps its backslash, and a doubled quote stands for
  // one quote.
  write("s.rc",
        "STRINGTABLE BEGIN\n"
        "  1 \"a\\tb\\r\\n\"\n"
        "  2 \"\\x41\\101\\0\"\n"
        "  3 L\"\\x263A wide\"\n"
        "  4 \"\\xe9 \xc3\xa9\"\n"
        "  5 \"\\q and \\%s stay\"\n"
        "  6 \"say \"\"hi\"\" \\\"there\\\"\"\n"
        "  7 \"ab\" \"cd\"\n"
        "END\n");
  CompileResult r = compile("s.rc");
  EXPECT_EQ(string(r, 1), u"a\tb\r\n");
  // The length is given because the constructor without it would stop at the zero character, which
  // belongs to the string.
  EXPECT_EQ(string(r, 2), std::u16string(u"AA\0", 3));
  EXPECT_EQ(string(r, 3), u"\u263A wide");
  EXPECT_EQ(string(r, 4), u"\u00e9 \u00e9");
  EXPECT_EQ(string(r, 5), u"\\q and \\%s stay");
  EXPECT_EQ(string(r, 6), u"say \"hi\" \"there\"");
  EXPECT_EQ(string(r, 7), u"abcd");
}

// The menu layout by hand: header, then flags, id and text of each item.
TEST_F(Compiler, MenuBytes) {
  write("s.rc",
        "5 MENU BEGIN\n"
        "  POPUP \"P\" BEGIN MENUITEM \"A\", 1, CHECKED END\n"
        "  MENUITEM SEPARATOR\n"
        "END\n");
  CompileResult r = compile("s.rc");
  const Resource* menu = find(r, kMenuType, 5);
  ASSERT_NE(menu, nullptr);
  // The pop-up has no id field, so its text follows the flags directly. It lacks MF_END because
  // the separator comes after it on the same level, while "A" carries the mark as the last item
  // inside the pop-up.
  EXPECT_EQ(menu->data, (std::vector<uint8_t>{
                            0, 0, 0, 0,                 // version and header size
                            0x10, 0, 'P', 0, 0, 0,      // MF_POPUP
                            0x88, 0, 1, 0, 'A', 0, 0, 0,  // MF_END | MF_CHECKED, id 1
                            0x80, 0, 0, 0, 0, 0,        // MF_END, id 0, no text: a separator
                        }));
}

// Entries of 8 bytes (flags, key, command, padding), the last one marked;
// a letter with VIRTKEY is its upper case key, "^C" is Ctrl+C's character.
TEST_F(Compiler, AcceleratorBytes) {
  write("s.rc",
        "7 ACCELERATORS BEGIN\n"
        "  \"n\", 10, VIRTKEY, CONTROL, SHIFT\n"
        "  \"^C\", 11\n"
        "  46, 12, VIRTKEY, ALT, NOINVERT\n"
        "END\n");
  CompileResult r = compile("s.rc");
  const Resource* table = find(r, 9, 7);
  ASSERT_NE(table, nullptr);
  // The first flags are 1 + 4 + 8 = 0x0D, and "n" is stored as 'N'. "^C" becomes 'C' - 64 = 3 with
  // no flags, since it is a character and not a key.
  EXPECT_EQ(table->data, (std::vector<uint8_t>{
                             0x0D, 0, 'N', 0, 10, 0, 0, 0,   // FVIRTKEY | FSHIFT | FCONTROL
                             0x00, 0, 3, 0, 11, 0, 0, 0,     // Ctrl+C's character
                             0x93, 0, 46, 0, 12, 0, 0, 0,    // last: 0x80 | FALT | FNOINVERT | FVIRTKEY
                         }));
}

// Also: a byte order mark before the first line.
TEST_F(Compiler, KeywordsIgnoreCaseAndNamesAreUpperCase) {
  write("s.rc",
        "\xEF\xBB\xBF#include \"resources/winresrc.h\"\n"
        "language LANG_GERMAN, SUBLANG_GERMAN\n"
        "myDialog dialog 0, 0, 10, 10 begin ltext \"x\", 1, 0, 0, 1, 1 end\n"
        "\"quoted\" rcdata { 1 }\n");
  CompileOptions options;
  options.script = dir_.path() + "/s.rc";
  // The LANG_ names come from winresrc.h, which is not in the temporary directory. The test fills
  // in the options itself because compile() sets no include directories.
  options.includeDirs = {vlm::test::sourcePath(VLM_RESOURCES_TEST_DATA "/../../..")};
  SourceFiles files;
  CompileResult r = compileScript(options, files);
  ASSERT_EQ(r.resources.size(), 2u);
  EXPECT_EQ(r.resources[0].name.name, "MYDIALOG");
  // The primary language 7 sits in the low ten bits and the sublanguage 1 above them: 1 << 10 | 7
  // = 0x0407.
  EXPECT_EQ(r.resources[0].language, 0x0407);
  EXPECT_EQ(r.resources[1].name.name, "QUOTED");
}

TEST_F(Compiler, ErrorsNameFileAndLine) {
  write("h.h", "#define OK 1\n#if\n#endif\n");
  write("blob.bin", "not an icon");
  struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n", "s.rc:3: error: string 1 is already defined (line 2)"},
      {"1 DIALOG 0, 0,\n UNDEFINED_X, 10 BEGIN END\n", "s.rc:2: error: undefined symbol 'UNDEFINED_X'"},
      {"1 MENU BEGIN MENUITEM \"a\", 1\n", "s.rc:1: error: missing END"},
      {"STRINGTABLE BEGIN\n 1 \"open\nEND\n", "s.rc:2: error: unterminated string"},
      {"/* open\n\n", "s.rc:1: error: unterminated comment"},
      {"\n#include \"nope.h\"\n", "s.rc:2: error: cannot find include file 'nope.h'"},
      {"#include \"h.h\"\n", "h.h:2: error: #if needs an expression"},
      {"1 ICON \"nope.ico\"\n", "s.rc:1: error: cannot find file 'nope.ico'"},
      {"1 ICON\n\"blob.bin\"\n", "s.rc:2: error: 'blob.bin' is not an icon file"},
      {"#ifdef X\n1 RCDATA { 1 }\n", "s.rc:1: error: #if without #endif"},
      {"#endif\n", "s.rc:1: error: #endif without #if"},
      {"#frobnicate\n", "s.rc:1: error: unknown directive '#frobnicate'"},
      {"#error stop here\n", "s.rc:1: error: #error stop here"},
      {"1 ICON BEGIN\nCOLOR \"a\", 0\n\"aaa\"\n\"aa\"\nEND\n", "s.rc:4: error: this row has 2 pixels, the first has 3"},
      {"1 ICON BEGIN\nCOLOR \"a\", 0\n\"ab\"\nEND\n", "s.rc:3: error: no COLOR for 'b'"},
      {"1 BITMAP BEGIN\nCOLOR \"a\", TRANSPARENT\nEND\n", "s.rc:2: error: only icons have transparent pixels"},
      {"1 RCDATA { 1 }\n\n1 RCDATA { 2 }\n", "s.rc:3: error: resource 1 of type 10 is already defined (line 1)"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  BUTTONX \"a\"\nEND\n", "s.rc:3: error: expected a control statement, found 'BUTTONX'"},
      {"1 DIALOG 0, 0, 40000, 1 BEGIN END\n", "s.rc:1: error: width 40000 is out of range"},
      {"1 VERSIONINFO BEGIN VALUE \"a\", \"b\", 1 END\n", "s.rc:1: error: a VALUE holds either text or numbers, not both"},
      {"1 MENU BEGIN\nEND\n", "s.rc:2: error: a menu needs at least one item"},
      {"1 RCDATA { 1 / 0 }\n", "s.rc:1: error: division by zero"},
      {"1 RCDATA { 0x1FFFFFFFF }\n", "s.rc:1: error: number '0x1FFFFFFFF' is too large"},
      {"1 RCDATA { 1 . 2 }\n", "s.rc:1: error: expected a number or a string, found '.'"},
      {"#define F(x) x\n1 RCDATA { F(1) }\n", "s.rc:2: error: function-like macro 'F' cannot be used in a resource script"},
      {"1\n", "s.rc:1: error: expected a resource type after the name 1 at the end of the input"},
      {"1 MENUEX BEGIN END\n", "s.rc:1: error: MENUEX resources are not supported"},
      {"1 ACCELERATORS BEGIN END\n", "s.rc:1: error: an accelerator table needs at least one entry"},
      {"1 ACCELERATORS BEGIN\n\"a\", 1, SHIFT\nEND\n", "s.rc:2: error: SHIFT and ALT need VIRTKEY"},
      {"1 ACCELERATORS BEGIN\n\"ab\", 1\nEND\n", "s.rc:2: error: an accelerator's key is one character or ^ and a letter"},
      {"1 ACCELERATORS BEGIN\n\"a\", 1, CTRL\nEND\n",
       "s.rc:2: error: expected VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT, found 'CTRL'"},
      {"1 CURSOR BEGIN\nHOTSPOT 2, 0\nCOLOR \"a\", 0\n\"aa\"\nEND\n", "s.rc:1: error: the hot spot lies outside the cursor"},
      {"1 CURSOR\n\"blob.bin\"\n", "s.rc:2: error: 'blob.bin' is not a cursor file"},
      {"1 ICON BEGIN\nHOTSPOT 0, 0\nEND\n", "s.rc:2: error: expected COLOR, a row of pixels in quotes or END, found 'HOTSPOT'"},
  };
  for (const auto& c : cases) {
    write("s.rc", c.script);
    // A script that unexpectedly compiles gives "", which differs from each expected message. The
    // script is printed on failure because the file name is the same for all cases.
    EXPECT_EQ(error("s.rc"), c.message) << c.script;
  }
}

// The program itself: exit codes, the message on standard error, the source
// and the dependency file it writes.
TEST_F(Compiler, ProgramWritesSourceAndDependencies) {
  write("ok.rc", "#include \"ids.h\"\n1 RCDATA \"data.bin\"\n");
  write("ids.h", "#define X 1\n");
  write("data.bin", "xyz");
  write("bad.rc", "1 RCDATA {\n");
  std::string out = dir_.path() + "/out.cpp";

  auto ok = vlm::test::runProgram({"vlmrc", "-o", out, "-d", out + ".d", dir_.path() + "/ok.rc"});
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  std::ifstream source(out);
  std::string text((std::istreambuf_iterator<char>(source)), {});
  EXPECT_NE(text.find("\"xyz\""), std::string::npos) << text;
  EXPECT_NE(text.find("VlmResourceDirectory"), std::string::npos);
  std::ifstream deps(out + ".d");
  std::string depText((std::istreambuf_iterator<char>(deps)), {});
  // Searching backwards from position 0 can only match at the start, so this checks that the rule
  // begins with the output file as its target.
  EXPECT_EQ(depText.rfind(out + ":", 0), 0u) << depText;
  for (const char* f : {"ok.rc", "ids.h", "data.bin"}) EXPECT_NE(depText.find(f), std::string::npos) << f;

  auto bad = vlm::test::runProgram({"vlmrc", "-o", dir_.path() + "/bad.cpp", dir_.path() + "/bad.rc"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("bad.rc:1: error: missing END"), std::string::npos) << bad.output;
  // The compile error makes main return before it writes anything, so not even an empty output
  // file may appear.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/bad.cpp"));

  // Without -o the program prints its usage and returns 2, which sets a wrong command line apart
  // from the 1 of a failed compile.
  auto usage = vlm::test::runProgram({"vlmrc", dir_.path() + "/ok.rc"});
  EXPECT_EQ(usage.exitCode, 2);
}

}  // namespace
