/*
 * Passes GMime's reads and writes to a kernel handle through one 64 KB buffer. The buffer serves
 * one direction at a time, so a change of direction or a seek first settles it: gathered writes go
 * to the file, bytes read ahead are dropped. stream->position is what GMime sees, while the
 * handle's own position runs ahead when reading and lags behind when writing. A failed read or
 * write is remembered and refuses later writes. Writers must end with a flush or
 * kernelStreamFinish, because finalizing frees the buffer without writing it out.
 */
#include "KernelStream.h"

#include <algorithm>
#include <cstring>

#include "kernel/winbase.h"

namespace {

constexpr size_t kPieceBytes = 64 * 1024;

// The buffer holds either gathered writes or the piece last read.
struct KernelStream {
  GMimeStream parent;
  HANDLE file;
  char* buffer;
  size_t length;  // bytes in the buffer
  size_t readAt;  // reading: the next byte to hand out
  gboolean reading;
  DWORD error;
  gboolean atEnd;
};

struct KernelStreamClass {
  GMimeStreamClass parent;
};

G_DEFINE_TYPE(KernelStream, kernel_stream, GMIME_TYPE_STREAM)

KernelStream* self(GMimeStream* stream) { return reinterpret_cast<KernelStream*>(stream); }

// Loops because one WriteFile may take only part of the bytes. The buffer is emptied even after a
// failure, so lost bytes are not tried again; the error that stays set reports them.
bool writeGathered(KernelStream* s) {
  size_t done = 0;
  while (s->error == 0 && done < s->length) {
    DWORD written = 0;
    if (!WriteFile(s->file, s->buffer + done, DWORD(s->length - done), &written, nullptr))
      s->error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += written;
  }
  s->length = 0;
  return s->error == 0;
}

bool setPosition(KernelStream* s, gint64 offset, DWORD method, gint64& position) {
  // The offset travels as two 32-bit halves: 0x100000005 goes in as high 1 and low 5, and the new
  // position comes back the same way.
  LONG high = LONG(offset >> 32);
  DWORD low = SetFilePointer(s->file, LONG(offset & 0xFFFFFFFF), &high, method);
  // INVALID_SET_FILE_POINTER is also a possible low half of a real position, so only the last
  // error tells the two apart.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return false;
  position = (gint64(high) << 32) | low;
  return true;
}

// From reading to writing or the other way: the file's position becomes
// the stream's.
bool switchTo(GMimeStream* stream, gboolean reading) {
  KernelStream* s = self(stream);
  if (s->reading == reading) return true;
  if (s->reading) {
    // After a first piece of 65536 bytes with 100 handed out, the handle stands at 65536 but the
    // stream at 100, and the next write belongs at 100.
    gint64 position = 0;
    if (!setPosition(s, stream->position, FILE_BEGIN, position)) return false;
  } else if (!writeGathered(s)) {
    return false;
  }
  s->length = s->readAt = 0;
  s->reading = reading;
  return true;
}

// Reads a piece of 64 KB at a time and hands it out as GMime asks.
ssize_t streamRead(GMimeStream* stream, char* buf, size_t len) {
  KernelStream* s = self(stream);
  if (!switchTo(stream, TRUE)) return -1;
  if (s->readAt == s->length) {
    DWORD got = 0;
    if (!ReadFile(s->file, s->buffer, DWORD(kPieceBytes), &got, nullptr)) {
      s->error = GetLastError();
      return -1;
    }
    s->length = got;
    s->readAt = 0;
    if (got == 0) {
      s->atEnd = TRUE;
      return 0;
    }
  }
  // A read does not cross the end of the piece: with 10 bytes left, asking for 100 gives 10, and
  // the next call fetches a new piece.
  size_t n = std::min(len, s->length - s->readAt);
  std::memcpy(buf, s->buffer + s->readAt, n);
  s->readAt += n;
  stream->position += gint64(n);
  return ssize_t(n);
}

ssize_t streamWrite(GMimeStream* stream, const char* buf, size_t len) {
  KernelStream* s = self(stream);
  if (s->error || !switchTo(stream, FALSE)) return -1;
  size_t done = 0;
  while (done < len) {
    size_t n = std::min(len - done, kPieceBytes - s->length);
    std::memcpy(s->buffer + s->length, buf + done, n);
    s->length += n;
    done += n;
    // A full buffer goes out at once, so the room computed above is never 0 and the loop moves on
    // each turn.
    if (s->length == kPieceBytes && !writeGathered(s)) return -1;
  }
  stream->position += gint64(len);
  return ssize_t(len);
}

int streamFlush(GMimeStream* stream) {
  KernelStream* s = self(stream);
  return s->reading || writeGathered(s) ? 0 : -1;
}

// The handle belongs to the caller, so closing the stream only writes out what is gathered.
int streamClose(GMimeStream* stream) { return streamFlush(stream); }
gboolean streamEos(GMimeStream* stream) { return self(stream)->atEnd; }

gint64 streamSeek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
  KernelStream* s = self(stream);
  // The handle's position can differ from the stream's, so a relative seek is made absolute from
  // the stream's position before the buffer is settled.
  if (whence == GMIME_STREAM_SEEK_CUR) {
    offset += stream->position;
    whence = GMIME_STREAM_SEEK_SET;
  }
  if (s->reading) s->length = s->readAt = 0;
  else if (!writeGathered(s)) return -1;
  gint64 position = 0;
  if (!setPosition(s, offset, whence == GMIME_STREAM_SEEK_SET ? FILE_BEGIN : FILE_END, position)) return -1;
  stream->position = position;
  s->atEnd = FALSE;
  return position;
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
  g_free(reinterpret_cast<KernelStream*>(object)->buffer);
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
  s->buffer = static_cast<char*>(g_malloc(kPieceBytes));
  s->length = 0;
  s->readAt = 0;
  s->reading = FALSE;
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
  if (!s->reading) writeGathered(s);
  return s->error;
}

}  // namespace vlm::po
