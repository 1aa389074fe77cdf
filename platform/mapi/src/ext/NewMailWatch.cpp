/*
 * Polls the watched folders from a window timer and tells the advised sinks about new messages.
 * One message-only window and one timer serve all connections: the first advise makes them and the
 * last unadvise takes them down. A tick goes from windowProc to look, which compares what arrived
 * finds with the ids each connection already knows. The mutex guards the connections and the
 * window, and it is not held while a sink's OnNotify or Release runs.
 */
#include "NewMailWatch.h"

#include <cstdlib>
#include <vector>

#include "postoffice/desktopmail.h"
#include "postoffice/mailmessage.h"

namespace vlm::mapix {
namespace {

constexpr const char* kWindowClass = "VlmMapiNewMail";
constexpr UINT_PTR kTimer = 1;
constexpr UINT kDefaultInterval = 1000;
constexpr UINT kShortestInterval = 50;

// Text that is not a number reads as 0 and so gives the shortest interval, as "20" does: 50 ms.
UINT interval() {
  std::string text = po::readMailValue("", "NewMailInterval");
  long ms = text.empty() ? long(kDefaultInterval) : std::atol(text.c_str());
  return ms < long(kShortestInterval) ? kShortestInterval : UINT(ms);
}

// An empty answer means the file could not be opened, while a message that names no class counts
// as "IPM.Note".
std::string classOf(const std::string& path) {
  po::MimeFile file;
  std::string why;
  if (!file.open(path, why)) return "";
  return file.message().messageClass.empty() ? "IPM.Note" : file.message().messageClass;
}

}  // namespace

NewMailWatch& NewMailWatch::get() {
  static NewMailWatch* watch = new NewMailWatch;  // used until the process ends
  return *watch;
}

LRESULT CALLBACK NewMailWatch::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimer) {
    get().look();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A folder that does not resolve gives an empty map, so the connection stays valid and simply
// finds nothing.
std::map<std::string, std::string> NewMailWatch::arrived(const Connection& c) {
  std::map<std::string, std::string> found;
  std::vector<std::string> folders;
  if (c.folder.empty()) folders = c.store->folders.all();
  else if (auto path = c.store->folders.resolve(c.folder)) folders.push_back(*path);
  for (const std::string& folder : folders)
    for (const po::MessageEntry& e : c.store->folders.box(folder).list())
      if (e.isNew) found[e.id] = folder;
  return found;
}

ULONG NewMailWatch::advise(const std::shared_ptr<MailStore>& store, const std::string& folder,
                           IMAPIAdviseSink* sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!window_) {
    // The static runs the registration once per process, although the window may be destroyed and
    // made again later.
    static ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = windowProc;
      wc.lpszClassName = kWindowClass;
      return RegisterClassA(&wc);
    }();
    (void)atom;
    window_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window_) return 0;
    // The interval is read only here, so a changed setting takes effect when the window is next
    // created.
    SetTimer(window_, kTimer, interval(), nullptr);
  }
  Connection c{store, folder, sink, {}};
  // Ids already in new/ count as known from the start, which keeps them from being announced at
  // the first tick.
  for (const auto& [id, where] : arrived(c)) c.known.insert(id);
  // The connection owns this reference until unadvise releases it.
  sink->AddRef();
  ULONG connection = next_++;
  connections_[connection] = std::move(c);
  return connection;
}

bool NewMailWatch::unadvise(ULONG connection) {
  IMAPIAdviseSink* sink = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = connections_.find(connection);
    if (it == connections_.end()) return false;
    sink = it->second.sink;
    connections_.erase(it);
    if (connections_.empty() && window_) {
      KillTimer(window_, kTimer);
      DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  // Released after the lock is gone, because the last Release may run sink code that calls back
  // into this class, and the mutex is not recursive.
  sink->Release();
  return true;
}

void NewMailWatch::look() {
  struct Arrival {
    IMAPIAdviseSink* sink;
    std::string entryId, parentId, messageClass;
  };
  std::vector<Arrival> arrivals;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [connection, c] : connections_) {
      auto now = arrived(c);
      for (const auto& [id, folder] : now) {
        if (c.known.count(id)) continue;
        auto entry = c.store->folders.box(folder).find(id);
        // Each arrival holds its own reference, so the sink stays alive even if an earlier sink's
        // OnNotify unadvises it.
        c.sink->AddRef();
        arrivals.push_back({c.sink, messageEntryId(id), c.store->folderEntryId(folder),
                            entry ? classOf(entry->path) : ""});
      }
      // Only what is still new is remembered: a message leaves new/ once.
      std::set<std::string> known;
      // With A known and A and B now new, only B is announced and both are remembered. Once A
      // leaves new/, its id is dropped.
      for (const auto& [id, folder] : now) known.insert(id);
      c.known.swap(known);
    }
  }
  // The sinks run without the lock: they may advise or unadvise.
  for (Arrival& a : arrivals) {
    // The notification points into the Arrival's strings, so its pointers hold only while that
    // Arrival lives.
    NOTIFICATION n{};
    n.ulEventType = fnevNewMail;
    n.info.newmail.cbEntryID = ULONG(a.entryId.size());
    n.info.newmail.lpEntryID = reinterpret_cast<LPENTRYID>(a.entryId.data());
    n.info.newmail.cbParentID = ULONG(a.parentId.size());
    n.info.newmail.lpParentID = reinterpret_cast<LPENTRYID>(a.parentId.data());
    n.info.newmail.lpszMessageClass = a.messageClass.data();
    a.sink->OnNotify(1, &n);
    a.sink->Release();
  }
}

}  // namespace vlm::mapix
