// The in-box program hears of every item the store saves or removes: each
// window titled as the in-box gets the item's key (WM_COPYDATA) and then the
// message that says what to do with it; other windows hear nothing.
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StoreTest.h"
#include "kernel/faults.h"
#include "user/winuser.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/store/KvStoreHost.h"

namespace {

// A host that records what the store tells it and otherwise answers as the
// default does.
struct RecordingHost : KvStoreHost {
  bool currentUser(KvEMailUserInfo& user) override {
    ++asked;
    return fallback.currentUser(user);
  }
  void itemChanged(ItemChange change, const CString& key) override {
    told.push_back((change == ITEM_REMOVED ? "removed:" : "refreshed:") + std::string(key));
  }
  KvStoreHost& fallback = KvStoreHost::get();
  int asked = 0;
  std::vector<std::string> told;
};

constexpr UINT kRefresh = 2027;
constexpr UINT kRemove = 2028;

// What each window heard: "key:TEXT" for a WM_COPYDATA of tag 0 whose byte
// count is the text's length and its zero, the number of any other message
// of the in-box's.
std::map<HWND, std::vector<std::string>> g_heard;

LRESULT CALLBACK inbox(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    std::string text(static_cast<const char*>(data->lpData));
    bool whole = data->dwData == 0 && data->cbData == text.size() + 1;
    g_heard[window].push_back((whole ? "key:" : "bad:") + text);
    return 0;
  }
  if (message == kRefresh || message == kRemove) {
    g_heard[window].push_back(std::to_string(message));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

class StoreNotifyTest : public StoreTest {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    StoreTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = inbox;
    wc.lpszClassName = "StoreNotifyInbox";
    RegisterClassA(&wc);
    g_heard.clear();
  }
  void TearDown() override {
    for (HWND window : m_windows) DestroyWindow(window);
    UnregisterClassA("StoreNotifyInbox", nullptr);
    StoreTest::TearDown();
  }
  HWND window(const char* title) {
    HWND made = CreateWindowA("StoreNotifyInbox", title, WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    EXPECT_NE(made, nullptr);
    m_windows.push_back(made);
    return made;
  }
  std::vector<HWND> m_windows;
};

TEST_F(StoreNotifyTest, EveryInboxWindowHearsOfEachSaveAndRemoval) {
  HWND first = window("QuillPost Velmora Central");
  HWND second = window("QuillPost Velmora Central");
  HWND other = window("quillpost velmora central");  // the title differs in case only

  std::unique_ptr<KvRuntimeRoot> stored = delivered(*itemForAlice());
  ASSERT_TRUE(stored);
  std::string key = "key:" + keyText(*stored);
  stored->getCurSnapShot()->setComments("seen");
  KvRuntimeControl control;
  ASSERT_EQ(control.saveTaskway(*stored), 1);
  ASSERT_EQ(control.removeTaskway(keyText(*stored).c_str()), 1);
  std::vector<std::string> expected = {key, "2027", key, "2027", key, "2028"};
  EXPECT_EQ(g_heard[first], expected);
  EXPECT_EQ(g_heard[second], expected);
  EXPECT_TRUE(g_heard[other].empty());

  // A key longer than the in-box can hold would name another item there:
  // it is not sent; the item is stored all the same.
  g_heard.clear();
  std::unique_ptr<KvRuntimeRoot> longer = itemForAlice(("Bob" + std::string(300, 'x')).c_str());
  EXPECT_TRUE(delivered(*longer));
  EXPECT_TRUE(g_heard.empty());
}

// A host put in place of the default is the one the store asks who the user
// is and tells of each change; the in-box windows then hear nothing, and
// they hear again once the default is back.
TEST_F(StoreNotifyTest, TheStoreAsksAndTellsItsHost) {
  RecordingHost host;
  HWND inboxWindow = window("QuillPost Velmora Central");

  KvStoreHost* before = KvStoreHost::set(&host);
  std::unique_ptr<KvRuntimeRoot> stored = delivered(*itemForAlice());
  KvRuntimeControl control;
  bool removed = stored && control.removeTaskway(keyText(*stored).c_str()) == 1;
  KvStoreHost::set(before);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(removed);
  std::string key = keyText(*stored);
  EXPECT_EQ(host.told, (std::vector<std::string>{"refreshed:" + key, "removed:" + key}));
  EXPECT_GT(host.asked, 0);
  EXPECT_TRUE(g_heard[inboxWindow].empty());

  std::unique_ptr<KvRuntimeRoot> again = delivered(*itemForAlice("Carol"));
  ASSERT_TRUE(again);
  EXPECT_EQ(g_heard[inboxWindow], (std::vector<std::string>{"key:" + keyText(*again), "2027"}));
}

// A delivery tells the in-box once, when the item is wholly stored: one
// whose later write fails (the item taken out again) tells nothing, where it
// once announced the item and then its removal.
TEST_F(StoreNotifyTest, ADeliveryTellsTheInboxOnceItIsWhollyStored) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  std::string id = messageFrom("bob", "Bob Baker");
  RecordingHost host;
  // The default host and no fault plan again however the test ends.
  struct Restore {
    KvStoreHost* host;
    ~Restore() {
      vlm::setFaultPlan("");
      KvStoreHost::set(host);
    }
  } restore{KvStoreHost::set(&host)};
  std::unique_ptr<KvRuntimeRoot> stored;
  int failed = 0;
  for (int n = 1; n < 60 && !stored; ++n) {
    ASSERT_TRUE(vlm::setFaultPlan("rename:" + std::to_string(n) + ":5:/db/"));
    host.told.clear();
    stored = delivered(*item, id.c_str());
    if (stored) break;
    ++failed;
    EXPECT_TRUE(host.told.empty()) << "rename " << n << " failed: " << host.told.front();
  }
  ASSERT_TRUE(stored);
  EXPECT_GE(failed, 2);  // the item's own save, then what is recorded after it
  EXPECT_EQ(host.told, (std::vector<std::string>{"refreshed:" + keyText(*stored)}));
}
