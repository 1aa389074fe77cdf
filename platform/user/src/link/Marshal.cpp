#include "link/Marshal.h"

#include <algorithm>
#include <cstring>

#include "link/MessageKinds.h"
#include "link/WindowRequests.h"

namespace vlm::user {

namespace {

// WM_GETTEXT buffers asked of another process never exceed this.
constexpr WPARAM kMaxTextBuffer = 1u << 20;

}  // namespace

std::string packParams(UINT msg, WPARAM, LPARAM lParam) {
  if (!lParam) return {};
  switch (msg) {
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      std::string p(sizeof(uint64_t), '\0');
      uint64_t tag = cds->dwData;
      std::memcpy(p.data(), &tag, sizeof tag);
      if (cds->lpData && cds->cbData) p.append(static_cast<const char*>(cds->lpData), cds->cbData);
      return p;
    }
    case WM_SETTEXT:
      return reinterpret_cast<const char*>(lParam);
    case WM_VLM_DATA:
    case WM_VLM_WINDOWS:
      return reinterpret_cast<const VlmDataParam*>(lParam)->in;
    default:
      return {};
  }
}

size_t unpackAnswer(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& back) {
  if (!lParam) return 0;
  switch (msg) {
    case WM_GETTEXT: {
      if (wParam == 0) return 0;
      size_t n = std::min<size_t>(back.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), back.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return n;
    }
    case WM_VLM_DATA:
    case WM_VLM_WINDOWS:
      reinterpret_cast<VlmDataParam*>(lParam)->out = back;
      return 0;
    default:
      return 0;
  }
}

bool copiedAcross(UINT msg) {
  return msg == WM_COPYDATA || msg == WM_SETTEXT || msg == WM_GETTEXT || msg == WM_VLM_DATA ||
         msg == WM_VLM_WINDOWS;
}

ReceivedParams::ReceivedParams(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& payload)
    : msg_(msg), wParam_(wParam), lParam_(lParam) {
  // Another process's address means nothing here: a message that carries
  // one and is not copied never reaches a window procedure.
  if (carriesPointer(msg) && !copiedAcross(msg)) {
    deliverable_ = false;
    lParam_ = 0;
    return;
  }
  switch (msg) {
    case WM_COPYDATA: {
      // The data tag and then the bytes; a receiver always gets a
      // COPYDATASTRUCT, its data followed by a zero, so that a receiver
      // that reads it as a text never reads past what came.
      if (payload.size() < sizeof(uint64_t)) {
        deliverable_ = false;
        lParam_ = 0;
        return;
      }
      uint64_t tag;
      std::memcpy(&tag, payload.data(), sizeof tag);
      data_ = payload.substr(sizeof tag);
      copy_.dwData = static_cast<ULONG_PTR>(tag);
      copy_.cbData = static_cast<DWORD>(data_.size());
      copy_.lpData = data_.empty() ? nullptr : data_.data();
      lParam_ = reinterpret_cast<LPARAM>(&copy_);
      return;
    }
    case WM_SETTEXT:
      data_ = payload;
      lParam_ = lParam ? reinterpret_cast<LPARAM>(data_.c_str()) : 0;
      return;
    case WM_GETTEXT:
      wParam_ = std::min(wParam, kMaxTextBuffer);
      data_.assign(wParam_ + 1, '\0');
      lParam_ = lParam ? reinterpret_cast<LPARAM>(data_.data()) : 0;
      return;
    case WM_VLM_DATA:
    case WM_VLM_WINDOWS:
      data2_.in = payload;
      lParam_ = reinterpret_cast<LPARAM>(&data2_);
      return;
    default:
      return;
  }
}

std::string ReceivedParams::answer(LRESULT) const {
  switch (msg_) {
    case WM_GETTEXT:
      return lParam_ ? std::string(data_.c_str()) : std::string();
    case WM_VLM_DATA:
    case WM_VLM_WINDOWS:
      return std::move(data2_.out);
    default:
      return {};
  }
}

}  // namespace vlm::user
