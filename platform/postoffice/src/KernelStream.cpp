#include "KernelStream.h"

#include <algorithm>
#include <cstring>

#include "kernel/winbase.h"

namespace {

constexpr size_t kPieceBytes = 64 * 1024;

struct KernelStream {
  GMimeStream parent;
  HANDLE file;
  char* pending;     // gathered writes
  size_t pendingLength;
  DWORD error;
  gboolean atEnd;
};

struct KernelStreamClass {
  GMimeStreamClass parent;
};

G_DEFINE_TYPE(KernelStream, kernel_stream, GMIME_TYPE_STREAM)

KernelStream* self(GMimeStream* stream) { return reinterpret_cast<KernelStream*>(stream); }

bool writePending(KernelStream* s) {
  size_t done = 0;
  while (s->error == 0 && done < s->pendingLength) {
    DWORD written = 0;
    if (!WriteFile(s->file, s->pending + done, DWORD(s->pendingLength - done), &written, nullptr))
      s->error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += written;
  }
  s->pendingLength = 0;
  return s->error == 0;
}

ssize_t streamRead(GMimeStream* stream, char* buf, size_t len) {
  KernelStream* s = self(stream);
  DWORD got = 0;
  if (!ReadFile(s->file, buf, DWORD(len), &got, nullptr)) {
    s->error = GetLastError();
    return -1;
  }
  if (got == 0) s->atEnd = TRUE;
  stream->position += got;
  return ssize_t(got);
}

ssize_t streamWrite(GMimeStream* stream, const char* buf, size_t len) {
  KernelStream* s = self(stream);
  if (s->error) return -1;
  size_t done = 0;
  while (done < len) {
    size_t n = std::min(len - done, kPieceBytes - s->pendingLength);
    std::memcpy(s->pending + s->pendingLength, buf + done, n);
    s->pendingLength += n;
    done += n;
    if (s->pendingLength == kPieceBytes && !writePending(s)) return -1;
  }
  stream->position += gint64(len);
  return ssize_t(len);
}

int streamFlush(GMimeStream* stream) { return writePending(self(stream)) ? 0 : -1; }
int streamClose(GMimeStream* stream) { return streamFlush(stream); }
gboolean streamEos(GMimeStream* stream) { return self(stream)->atEnd; }

gint64 streamSeek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
  KernelStream* s = self(stream);
  if (!writePending(s)) return -1;
  LONG high = LONG(offset >> 32);
  DWORD method = whence == GMIME_STREAM_SEEK_SET ? FILE_BEGIN : whence == GMIME_STREAM_SEEK_CUR ? FILE_CURRENT : FILE_END;
  DWORD low = SetFilePointer(s->file, LONG(offset & 0xFFFFFFFF), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return -1;
  stream->position = (gint64(high) << 32) | low;
  s->atEnd = FALSE;
  return stream->position;
}

int streamReset(GMimeStream* stream) { return streamSeek(stream, 0, GMIME_STREAM_SEEK_SET) == 0 ? 0 : -1; }
gint64 streamTell(GMimeStream* stream) { return stream->position; }

gint64 streamLength(GMimeStream* stream) {
  DWORD high = 0;
  DWORD low = GetFileSize(self(stream)->file, &high);
  return (gint64(high) << 32) | low;
}

GMimeStream* streamSubstream(GMimeStream*, gint64, gint64) { return nullptr; }

void streamFinalize(GObject* object) {
  g_free(reinterpret_cast<KernelStream*>(object)->pending);
  G_OBJECT_CLASS(kernel_stream_parent_class)->finalize(object);
}

void kernel_stream_class_init(KernelStreamClass* klass) {
  GMimeStreamClass* stream = GMIME_STREAM_CLASS(klass);
  stream->read = streamRead;
  stream->write = streamWrite;
  stream->flush = streamFlush;
  stream->close = streamClose;
  stream->eos = streamEos;
  stream->reset = streamReset;
  stream->seek = streamSeek;
  stream->tell = streamTell;
  stream->length = streamLength;
  stream->substream = streamSubstream;
  G_OBJECT_CLASS(klass)->finalize = streamFinalize;
}

void kernel_stream_init(KernelStream* s) {
  s->pending = static_cast<char*>(g_malloc(kPieceBytes));
  s->pendingLength = 0;
  s->error = 0;
  s->atEnd = FALSE;
}

}  // namespace

namespace vlm::po {

GMimeStream* kernelStreamNew(HANDLE file) {
  auto* s = static_cast<KernelStream*>(g_object_new(kernel_stream_get_type(), nullptr));
  s->file = file;
  g_mime_stream_construct(GMIME_STREAM(s), 0, -1);
  return GMIME_STREAM(s);
}

DWORD kernelStreamFinish(GMimeStream* stream) {
  KernelStream* s = self(stream);
  writePending(s);
  return s->error;
}

}  // namespace vlm::po
