// The clipboard through data objects: an object of this process promised on
// the desktop's clipboard and rendered when read, flushed, and an object of
// a process that died.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <memory>

#include "TextDataObject.h"
#include "testsupport/tempdesktop.h"

namespace {

using vlm::oletest::TextData;

class OleClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    OleInitialize(nullptr);
    format_ = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Velmora1.0"));
  }
  void TearDown() override {
    OleSetClipboard(nullptr);
    OleUninitialize();
    desktop_.reset();
  }
  // The format's bytes through a data object (HRESULT text on failure).
  std::string dataOf(IDataObject* data) {
    FORMATETC f{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    HRESULT hr = data->GetData(&f, &m);
    if (FAILED(hr)) return "failed " + std::to_string(static_cast<uint32_t>(hr));
    std::string s(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    return s;
  }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  CLIPFORMAT format_ = 0;
};

TEST_F(OleClipboardTest, AnObjectIsPromisedRenderedWhenReadAndFlushedIntoData) {
  int reads = 0;
  auto* object = new TextData(format_, "copied steps", [&] { ++reads; });
  ASSERT_EQ(OleSetClipboard(object), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(object), S_OK);
  EXPECT_TRUE(IsClipboardFormatAvailable(format_));
  EXPECT_EQ(reads, 0) << "nothing is rendered before it is read";

  // This process's paste reads the object itself.
  IDataObject* pasted = nullptr;
  ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
  EXPECT_EQ(pasted, object);
  EXPECT_EQ(dataOf(pasted), "copied steps");
  pasted->Release();

  // Read with the plain calls, the promise is rendered from the object.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(format_);
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)), "copied steps");
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(reads, 2);

  // Flushed, the object is let go and its data stays.
  EXPECT_EQ(OleFlushClipboard(), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(object), S_FALSE);
  object->AddRef();
  EXPECT_EQ(object->Release(), 1u) << "the clipboard holds it no more";
  ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
  EXPECT_NE(pasted, object);
  EXPECT_EQ(dataOf(pasted), "copied steps");
  FORMATETC other{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(pasted->QueryGetData(&other), DV_E_FORMATETC);
  other.tymed = TYMED_ISTREAM;
  EXPECT_EQ(pasted->QueryGetData(&other), DV_E_TYMED);
  pasted->Release();
  object->Release();
}

TEST_F(OleClipboardTest, WhatAnotherProcessRenderedStaysWhatItOnlyPromisedGoesWithIt) {
  auto start = [](const char* text) {
    auto p = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        vlm::test::binDir() + "/ole_drag_helper", "source", "100", "100", "Velmora1.0", text});
    std::string line;
    EXPECT_TRUE(p->readLine(line));  // its window made, its object on the clipboard
    return p;
  };
  auto helper = start("rendered");
  IDataObject* pasted = nullptr;
  ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
  EXPECT_EQ(dataOf(pasted), "rendered");
  ::kill(helper->pid(), SIGKILL);
  helper->wait();
  EXPECT_EQ(dataOf(pasted), "rendered");

  helper = start("promised");
  ::kill(helper->pid(), SIGKILL);
  helper->wait();
  FORMATETC f{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(pasted->QueryGetData(&f), DV_E_FORMATETC);
  EXPECT_EQ(dataOf(pasted), "failed " + std::to_string(static_cast<uint32_t>(DV_E_FORMATETC)));
  pasted->Release();
}

}  // namespace
