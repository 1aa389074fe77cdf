// The clipboard calls: requests to the desktop server, which keeps the
// clipboard for every process, and the blocks of this process that stand
// for what was set and read.
//
// A block given to SetClipboardData, or made for GetClipboardData, is kept
// with the setting of the format it holds (the server's version of it), so
// a second read of an unchanged format answers the same block without
// carrying its bytes again; the blocks of a clipboard that has since been
// emptied are freed.
//
// A large format's bytes do not travel in the server's frames: the setter
// writes them into a block file the server takes over, and a reader reads
// that file straight into its new block (link/ClipboardBlocks.h).
#include "clipboard/ClipboardOwner.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "link/ClipboardBlocks.h"
#include "link/Errors.h"
#include "link/ServerLink.h"
#include "user/winuser.h"
#include "windows/Window.h"

namespace vlm::user {

namespace {

// How long a reader waits for the owner to render a promised format.
constexpr UINT kRenderTimeoutMs = 10000;
// How long the owner before is given to hear that it lost the clipboard.
constexpr UINT kLostTimeoutMs = 5000;

struct Held {
  UINT format;
  uint32_t version;
  uint32_t generation;
  HGLOBAL block;
};

struct State {
  std::mutex lock;
  std::vector<Held> held;
  std::set<uint32_t> promisers;  // windows of this process that promised formats
};

State& state() {
  static auto* s = new State;
  return *s;
}

// Whether the calling thread has the clipboard open, the window it opened
// it for (none for a NULL window), and the clipboard's owner then, which
// only the thread that has it open changes.
thread_local bool openHere = false;
thread_local uint32_t openedFor = 0;
thread_local uint32_t ownerAtOpen = 0;

// Frees the blocks of clipboards older than `generation` (all with 0).
void forgetOlder(uint32_t generation) {
  std::vector<HGLOBAL> drop;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    std::erase_if(s.held, [&](const Held& h) {
      bool old = generation == 0 || h.generation < generation;
      if (old) drop.push_back(h.block);
      return old;
    });
  }
  for (HGLOBAL b : drop) GlobalFree(b);
}

// Keeps a block as the one of `format` in its setting; a block it replaces
// of the same format and clipboard is freed.
void hold(UINT format, uint32_t version, uint32_t generation, HGLOBAL block) {
  std::vector<HGLOBAL> drop;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    std::erase_if(s.held, [&](const Held& h) {
      bool replaced = h.format == format && h.generation == generation && h.block != block;
      if (replaced) drop.push_back(h.block);
      return replaced;
    });
    s.held.push_back(Held{format, version, generation, block});
  }
  for (HGLOBAL b : drop) GlobalFree(b);
}

const Held* heldOf(State& s, UINT format) {
  for (auto it = s.held.rbegin(); it != s.held.rend(); ++it)
    if (it->format == format) return &*it;
  return nullptr;
}

std::optional<proto::ClipStateReply> askState() {
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::ClipState req;
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return std::nullopt;
  return r;
}

// A new block holding the bytes of a format as the server answered them:
// in the answer, or in the block file it names (which must hold exactly
// the size it gives; NULL otherwise).
HGLOBAL blockOf(const proto::ClipData& r) {
  bool inFile = !r.block.empty();
  if (inFile && r.blockSize > proto::kMaxClipboardFormat) return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  size_t size = inFile ? r.blockSize : r.data.size();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (!h) return nullptr;
  if (size) {
    void* p = GlobalLock(h);
    bool ok = true;
    if (inFile)
      ok = readClipboardBlock(r.block, r.blockSize, p);
    else
      std::memcpy(p, r.data.data(), size);
    GlobalUnlock(h);
    if (!ok) {
      GlobalFree(h);
      return fail<HGLOBAL>(nullptr, ERROR_INVALID_DATA);
    }
  }
  return h;
}

}  // namespace

void renderPromisesBefore(HWND going) {
  std::vector<uint32_t> promisers;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    if (s.promisers.empty()) return;
    promisers.assign(s.promisers.begin(), s.promisers.end());
  }
  uint32_t goingHandle = handleOf(going);
  for (uint32_t p : promisers) {
    if (!isSelfOrDescendant(goingHandle, p)) continue;
    {
      State& s = state();
      std::lock_guard g(s.lock);
      s.promisers.erase(p);
    }
    auto st = askState();
    // Only the owner's promises still on the clipboard are rendered.
    if (st && st->owner == p && !st->delayed.empty()) SendMessageA(hwndOf(p), WM_RENDERALLFORMATS, 0, 0);
  }
}

}  // namespace vlm::user

using namespace vlm::user;

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  ServerLink* link = ServerLink::current();
  if (!link) return FALSE;
  proto::ClipOpen req;
  req.hwnd = handleOf(hWndNewOwner);
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return FALSE;
  openHere = true;
  openedFor = req.hwnd;
  ownerAtOpen = r->owner;
  return TRUE;
}

// The close goes as a notice, unanswered: the thread knows whether it has
// the clipboard open, and the server serves the notice before its next
// request, or before another client's open that finds the clipboard taken.
BOOL WINAPI CloseClipboard(void) {
  if (!openHere) return fail(FALSE, ERROR_CLIPBOARD_NOT_OPEN);
  openHere = false;
  openedFor = 0;
  ServerLink* link = ServerLink::existing();
  proto::ClipClose req;
  if (link) link->notify(req);
  return TRUE;
}

// The emptying goes as a notice, unanswered: the thread has the clipboard
// open, and it learnt the owner before when it opened it.
BOOL WINAPI EmptyClipboard(void) {
  if (!openHere) return fail(FALSE, ERROR_CLIPBOARD_NOT_OPEN);
  ServerLink* link = ServerLink::current();
  if (!link) return FALSE;
  proto::ClipEmpty req;
  if (!link->notify(req)) return fail(FALSE, ERROR_PIPE_NOT_CONNECTED);
  uint32_t previousOwner = ownerAtOpen;
  ownerAtOpen = openedFor;
  forgetOlder(0);
  {
    State& s = state();
    std::lock_guard g(s.lock);
    if (previousOwner) s.promisers.erase(previousOwner);
  }
  // The owner before hears that its formats are gone (a hung or dead one
  // is not waited for long).
  if (previousOwner)
    SendMessageTimeoutA(hwndOf(previousOwner), WM_DESTROYCLIPBOARD, 0, 0, SMTO_NORMAL, kLostTimeoutMs, nullptr);
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;
  if (uFormat == 0) return fail<HANDLE>(nullptr, ERROR_INVALID_PARAMETER);
  proto::ClipSet req;
  req.format = uFormat;
  req.delayed = hMem ? 0 : 1;
  if (hMem) {
    if (GlobalFlags(hMem) & GMEM_INVALID_HANDLE) return fail<HANDLE>(nullptr, ERROR_INVALID_HANDLE);
    SIZE_T size = GlobalSize(hMem);
    if (size > proto::kMaxClipboardFormat) return fail<HANDLE>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    if (size) {
      const void* p = GlobalLock(hMem);
      if (!p) return fail<HANDLE>(nullptr, ERROR_INVALID_HANDLE);
      std::optional<std::string> block;
      if (size > proto::kInlineClipboardFormat) block = writeClipboardBlock(p, size);
      if (block) {
        req.block = *block;
        req.blockSize = static_cast<uint32_t>(size);
      } else {
        req.data.assign(static_cast<const char*>(p), size);
      }
      GlobalUnlock(hMem);
    }
  }
  auto r = link->call(req);
  // A block the server did not take is this process's to remove.
  if (!req.block.empty() && (!r || r->status != proto::kOk)) removeIncomingBlock(req.block);
  if (!r || !noteStatus(r->status)) return nullptr;
  if (hMem) {
    hold(uFormat, r->version, r->generation, hMem);
  } else {
    State& s = state();
    std::lock_guard g(s.lock);
    if (openedFor) s.promisers.insert(openedFor);
    SetLastError(NO_ERROR);  // a promise made answers NULL too
  }
  return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;
  proto::ClipGet req;
  req.format = uFormat;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    if (const Held* h = heldOf(s, uFormat)) req.knownVersion = h->version;
  }
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return nullptr;
  if (r->delayed) {
    // The owner renders it (SetClipboardData while we hold it open); an
    // owner that has gone or does not answer leaves nothing to read.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(hwndOf(r->owner), WM_RENDERFORMAT, uFormat, 0, SMTO_NORMAL, kRenderTimeoutMs, &ignored))
      return nullptr;
    r = link->call(req);
    if (!r || !noteStatus(r->status) || r->delayed) return nullptr;
  }
  forgetOlder(r->generation);
  if (r->same) {
    State& s = state();
    std::lock_guard g(s.lock);
    const Held* h = heldOf(s, uFormat);
    if (h && h->version == r->version) return h->block;
    req.knownVersion = 0;  // freed meanwhile: ask for the bytes
    r = link->call(req);
    if (!r || !noteStatus(r->status) || r->delayed || r->same) return nullptr;
  }
  HGLOBAL block = blockOf(*r);
  if (block) hold(uFormat, r->version, r->generation, block);
  return block;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  auto st = askState();
  return st && std::find(st->formats.begin(), st->formats.end(), format) != st->formats.end();
}

int WINAPI CountClipboardFormats(void) {
  auto st = askState();
  return st ? static_cast<int>(st->formats.size()) : 0;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  auto st = askState();
  if (!st) return 0;
  if (!st->openByCaller) return fail<UINT>(0, ERROR_CLIPBOARD_NOT_OPEN);
  auto it = st->formats.begin();
  if (format) {
    it = std::find(st->formats.begin(), st->formats.end(), format);
    if (it != st->formats.end()) ++it;
  }
  if (it == st->formats.end()) return fail<UINT>(0, NO_ERROR);
  return *it;
}

int WINAPI GetPriorityClipboardFormat(UINT* paFormatPriorityList, int cFormats) {
  auto st = askState();
  if (!st || st->formats.empty()) return 0;
  for (int i = 0; paFormatPriorityList && i < cFormats; ++i)
    if (std::find(st->formats.begin(), st->formats.end(), paFormatPriorityList[i]) != st->formats.end())
      return static_cast<int>(paFormatPriorityList[i]);
  return -1;
}

HWND WINAPI GetClipboardOwner(void) {
  auto st = askState();
  return st ? hwndOf(st->owner) : nullptr;
}

HWND WINAPI GetOpenClipboardWindow(void) {
  auto st = askState();
  return st ? hwndOf(st->openWindow) : nullptr;
}

DWORD WINAPI GetClipboardSequenceNumber(void) {
  auto st = askState();
  return st ? st->sequence : 0;
}

UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat) return fail<UINT>(0, ERROR_INVALID_PARAMETER);
  if (std::strlen(lpszFormat) > proto::kMaxFormatName) return fail<UINT>(0, ERROR_INVALID_PARAMETER);
  ServerLink* link = ServerLink::current();
  if (!link) return 0;
  proto::ClipRegister req;
  req.name = lpszFormat;
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return 0;
  return r->format;
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  if (!lpszFormatName || cchMaxCount <= 0) return fail(0, ERROR_INVALID_PARAMETER);
  ServerLink* link = ServerLink::current();
  if (!link) return 0;
  proto::ClipFormatName req;
  req.format = format;
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return 0;
  size_t n = std::min(r->name.size(), static_cast<size_t>(cchMaxCount - 1));
  std::memcpy(lpszFormatName, r->name.data(), n);
  lpszFormatName[n] = '\0';
  return static_cast<int>(n);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) { return RegisterClipboardFormatA(lpString); }
