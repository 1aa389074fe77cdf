/*
 * Implements IStream twice, over a string in memory and over a kernel file handle, on a base that
 * holds the copying and the calls neither stream offers. The memory stream gathers writes in its
 * own buffer and hands the whole buffer to the commit callback, either on Commit or in its
 * destructor when a change is still pending. The file stream passes its calls on to the kernel, so
 * the handle's file pointer is the stream position. Copying uses nothing but the two streams' Read
 * and Write, so it starts at both current positions and moves them.
 */
#include "Streams.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/winbase.h"
#include "ole/unknownimpl.h"

namespace vlm::mapix {
namespace {

// The most that one round of copyStream moves: 150000 bytes go as 65536, 65536 and 18928.
constexpr ULONG kCopyChunk = 64 * 1024;

// What both streams do alike.
class StreamBase : public ole::UnknownImpl<IStream> {
 public:
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override {
    return copyStream(this, to, cb.QuadPart, read, written);
  }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 protected:
  bool answers(REFIID riid) const override { return IsEqualGUID(riid, IID_IStream); }
  static void fillStat(STATSTG* stat, ULONGLONG size, DWORD mode) {
    // Clearing first leaves pwcsName null, so a caller that frees the name has nothing to free.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size;
    stat->grfMode = mode;
  }
};

class MemoryStream : public StreamBase {
 public:
  MemoryStream(std::string bytes, StreamCommit commit, IUnknown* owner)
      : bytes_(std::move(bytes)), commit_(std::move(commit)), owner_(owner) {
    if (owner_) owner_->AddRef();
  }
  ~MemoryStream() override {
    // A change nobody committed is written back here, where the result reaches no one; a caller
    // that must know it calls Commit first. The owner is released afterwards, so it still lives
    // while the callback runs.
    if (changed_) Commit(STGC_DEFAULT);
    if (owner_) owner_->Release();
  }

  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // At or past the end this reads zero bytes and still succeeds. Testing the position first
    // keeps the unsigned subtraction from wrapping after a seek beyond the end.
    size_t n = position_ < bytes_.size() ? std::min<size_t>(cb, bytes_.size() - position_) : 0;
    if (n) std::memcpy(pv, bytes_.data() + position_, n);
    position_ += n;
    if (pcbRead) *pcbRead = ULONG(n);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!commit_) return STG_E_ACCESSDENIED;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // Grows only when the write passes the end, and fills a gap with zeros: with 10 bytes,
    // position 12 and cb 4 the buffer becomes 16 long and bytes 10 and 11 are zero.
    if (position_ + cb > bytes_.size()) bytes_.resize(position_ + cb);
    std::memcpy(bytes_.data() + position_, pv, cb);
    position_ += cb;
    changed_ = true;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    // An unknown origin gives -1, so the test below refuses it together with a move to before the
    // start. A position past the end is allowed and grows nothing until a Write.
    LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? LONGLONG(position_)
                    : origin == STREAM_SEEK_END ? LONGLONG(bytes_.size()) : -1;
    if (base < 0 || base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    position_ = size_t(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
    if (!commit_) return STG_E_ACCESSDENIED;
    bytes_.resize(size_t(size.QuadPart));
    changed_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
    if (!commit_) return STG_E_ACCESSDENIED;
    // Cleared so that the destructor does not commit the same content a second time.
    changed_ = false;
    return commit_(bytes_);
  }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    fillStat(stat, bytes_.size(), commit_ ? STGM_READWRITE : STGM_READ);
    return S_OK;
  }

 private:
  std::string bytes_;
  StreamCommit commit_;
  IUnknown* owner_;
  size_t position_ = 0;
  bool changed_ = false;
};

class FileStream : public StreamBase {
 public:
  FileStream(HANDLE file, bool writable, std::string path, bool deleteOnRelease)
      : file_(file), writable_(writable), path_(std::move(path)), delete_(deleteOnRelease) {}
  ~FileStream() override {
    // Closed before the delete, since an open handle that does not share deletion would make it
    // fail.
    CloseHandle(file_);
    if (delete_) DeleteFileA(path_.c_str());
  }

  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    DWORD n = 0;
    if (!ReadFile(file_, pv, cb, &n, nullptr)) return STG_E_READFAULT;
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!writable_) return STG_E_ACCESSDENIED;
    DWORD n = 0;
    if (!WriteFile(file_, pv, cb, &n, nullptr)) {
      DWORD error = GetLastError();
      return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
    }
    if (pcbWritten) *pcbWritten = n;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONG high = move.u.HighPart;
    // STREAM_SEEK_SET, CUR and END equal FILE_BEGIN, CURRENT and END, so the origin passes
    // unchanged. `high` carries the upper half in and the new upper half out.
    DWORD low = SetFilePointer(file_, LONG(move.u.LowPart), &high, origin);
    // 0xFFFFFFFF is also a valid low half, as at position 0x1FFFFFFFF, so only the last error
    // tells a failure from it.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return STG_E_INVALIDFUNCTION;
    if (newPosition) newPosition->QuadPart = (ULONGLONG(DWORD(high)) << 32) | low;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
    if (!writable_) return STG_E_ACCESSDENIED;
    LARGE_INTEGER here{}, to{};
    ULARGE_INTEGER at{};
    // SetEndOfFile works at the file pointer, so the position is saved, moved to the new size and
    // put back, also after a failure. At position 80, a size of 50 leaves the position at 80.
    Seek(here, STREAM_SEEK_CUR, &at);
    to.QuadPart = LONGLONG(size.QuadPart);
    Seek(to, STREAM_SEEK_SET, nullptr);
    BOOL ok = SetEndOfFile(file_);
    here.QuadPart = LONGLONG(at.QuadPart);
    Seek(here, STREAM_SEEK_SET, nullptr);
    return ok ? S_OK : STG_E_WRITEFAULT;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
    return !writable_ || FlushFileBuffers(file_) ? S_OK : STG_E_WRITEFAULT;
  }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    DWORD high = 0;
    DWORD low = GetFileSize(file_, &high);
    fillStat(stat, (ULONGLONG(high) << 32) | low, writable_ ? STGM_READWRITE : STGM_READ);
    return S_OK;
  }

 private:
  HANDLE file_;
  bool writable_;
  std::string path_;
  bool delete_;
};

}  // namespace

IStream* newMemoryStream(std::string bytes, StreamCommit commit, IUnknown* owner) {
  return new MemoryStream(std::move(bytes), std::move(commit), owner);
}

IStream* newFileStream(HANDLE file, bool writable, const std::string& path, bool deleteOnRelease) {
  return new FileStream(file, writable, path, deleteOnRelease);
}

HRESULT copyStream(IStream* from, IStream* to, ULONGLONG count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!to) return STG_E_INVALIDPOINTER;
  std::vector<char> buffer(kCopyChunk);
  ULONGLONG done = 0;
  while (done < count) {
    ULONG want = ULONG(std::min<ULONGLONG>(kCopyChunk, count - done));
    ULONG got = 0;
    HRESULT hr = from->Read(buffer.data(), want, &got);
    if (FAILED(hr)) return hr;
    // An empty read is the end of the source, so a count larger than what is left copies the rest
    // and succeeds.
    if (got == 0) break;
    if (read) read->QuadPart += got;
    ULONG put = 0;
    hr = to->Write(buffer.data(), got, &put);
    if (written) written->QuadPart += put;
    if (FAILED(hr)) return hr;
    // A short write that reports success ends the copy, because going on would leave a hole in the
    // target.
    if (put != got) return STG_E_MEDIUMFULL;
    done += got;
  }
  return S_OK;
}

}  // namespace vlm::mapix
