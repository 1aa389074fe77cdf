// The designer's tests: a throw-away desktop whose installation is the
// build (the language library and the sibling programs), with a workflow
// folder, a bitmap folder and a database folder (where the address book is
// kept) of their own.
#pragma once

#include <filesystem>
#include <string>

#include "UserTestDesktop.h"
#include "afx/afxwin.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "support/xelanguage.h"

class DrafterTestDesktop : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    flows_ = dir_ + "/flows";
    std::filesystem::create_directories(flows_);
    db_ = dir_ + "/db";
    std::filesystem::create_directories(db_);
    setting("Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir()));
    setting("Velmora1.0\\Path\\Workflow", vlm::windowsPath(flows_));
    setting("Velmora1.0\\Path\\Bmp", vlm::windowsPath(dir_ + "/bmp"));
    setting("Velmora1.0\\Path\\DB", vlm::windowsPath(db_));
  }

  // The designer's language library as this process's resources, so the
  // test makes and reads documents with the designer's texts; TearDown
  // hands it back.
  void useDesignerTexts() {
    texts_ = loadProgramLanguage("DF");
    ASSERT_NE(texts_, nullptr);
    AfxSetResourceHandle(texts_);
  }
  void TearDown() override {
    if (texts_) {
      AfxSetResourceHandle(nullptr);
      FreeLibrary(texts_);
      texts_ = nullptr;
    }
    UserTestDesktop::TearDown();
  }

  static void setting(const std::string& key, const std::string& value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
  }
  static std::string setting(const std::string& key) {
    char value[512] = "";
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return "";
    return value;
  }

  std::string flows_;
  std::string db_;
  HINSTANCE texts_ = nullptr;
};
