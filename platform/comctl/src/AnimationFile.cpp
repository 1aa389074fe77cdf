/*
 * Turns the bytes of a RIFF file into an Animation and back. readAnimation checks the outer
 * header, then walk goes through the chunks, calling itself for lists and handing the rest to
 * readChunk, which picks out frame time, format and frames by chunk id and enclosing list. One
 * Reader carries the result along, so order counts: a stream's strh must precede its strf, and the
 * format the first frame. A false from any step ends the reading with no animation. writeAnimation
 * appends to one vector, where open leaves room for a size and close fills it in, inner chunks
 * before outer ones.
 */
#include "AnimationFile.h"

#include <algorithm>
#include <cstring>

namespace vlm::comctl {

namespace {

// The first character lands in the low byte, as u32 reads it from a file, so ids compare as plain
// numbers: "RIFF" is 0x46464952.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

constexpr uint32_t kRiff = fourcc("RIFF"), kAvi = fourcc("AVI "), kList = fourcc("LIST"), kHdrl = fourcc("hdrl"),
                   kAvih = fourcc("avih"), kStrl = fourcc("strl"), kStrh = fourcc("strh"), kStrf = fourcc("strf"),
                   kMovi = fourcc("movi"), kRec = fourcc("rec "), kIdx1 = fourcc("idx1"), kVids = fourcc("vids"),
                   kDib = fourcc("DIB ");
constexpr uint32_t kBitmapHeaderSize = 40;
constexpr uint32_t kMinMicroseconds = 10000, kMaxMicroseconds = 10000000;
constexpr int kMaxDepth = 4;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// What the walk has gathered so far. Streams are numbered by the order of their strl lists, which
// is the number that data chunk ids carry. current and video are -1 until a list or a video stream
// is met.
struct Reader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint32_t mainMicroseconds = 0, streamMicroseconds = 0;
  int streams = 0;        // stream lists seen
  int current = -1;       // the stream list being read
  int video = -1;         // the first video stream
  bool haveFormat = false;
  bool topDown = false;
  size_t pixelBytes = 0;  // all frames so far
  Animation a;
};

// The stream number of a data chunk ("00db", "01dc", ...), or -1.
int streamOfChunk(uint32_t id) {
  // "00db" gives 0 and "12dc" gives 12. Chunks of other kinds, such as sound, give -1 and are
  // passed over by readChunk.
  char c[4];
  std::memcpy(c, &id, 4);
  bool digits = c[0] >= '0' && c[0] <= '9' && c[1] >= '0' && c[1] <= '9';
  bool video = (c[2] == 'd' && (c[3] == 'b' || c[3] == 'c'));
  return digits && video ? (c[0] - '0') * 10 + (c[1] - '0') : -1;
}

bool readFormat(Reader& r, const uint8_t* p, uint32_t size) {
  if (size < kBitmapHeaderSize) return false;
  uint32_t headerSize = u32(p);
  if (headerSize < kBitmapHeaderSize || headerSize > size) return false;
  auto width = static_cast<int32_t>(u32(p + 4)), height = static_cast<int32_t>(u32(p + 8));
  uint16_t planes = u16(p + 12), bits = u16(p + 14);
  uint32_t compression = u32(p + 16), used = u32(p + 32);
  // The lower bound on height is tested before the sign is dropped below, so the negation cannot
  // overflow.
  if (width < 1 || width > kMaxAnimationSide || height == 0 || height < -kMaxAnimationSide ||
      height > kMaxAnimationSide || planes != 1 || compression != 0 || (bits != 8 && bits != 24))
    return false;
  r.a.width = width;
  r.a.height = height < 0 ? -height : height;
  r.topDown = height < 0;
  r.a.bitCount = bits;
  r.a.palette.clear();
  if (bits == 8) {
    // A used count of 0 stands for the full 256 colours. Dividing the space left, rather than
    // multiplying count, keeps the comparison free of overflow.
    uint32_t count = used ? used : 256;
    if (count > 256 || (size - headerSize) / 4 < count) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* q = p + headerSize + 4 * i;
      // Entries are stored blue, green, red, so the bytes 10 20 30 00 (hex) become 0x00302010.
      // They start after headerSize, which may be more than 40.
      r.a.palette.push_back(static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[0]);
    }
  }
  r.haveFormat = true;
  return true;
}

bool readFrame(Reader& r, const uint8_t* p, uint32_t size) {
  if (!r.haveFormat || r.a.frames.size() >= kMaxAnimationFrames) return false;
  size_t stride = r.a.stride(), bytes = stride * static_cast<size_t>(r.a.height);
  if (size == 0) {
    // An empty chunk repeats the frame before it.
    if (r.a.frames.empty()) return true;
    r.a.frames.push_back(r.a.frames.back());
  } else {
    // Bytes beyond the frame's own are allowed and ignored; too few fail the whole file.
    if (size < bytes) return false;
    std::vector<uint8_t> frame(p, p + bytes);
    // A negative height in the format means rows from the top down. They are turned over here, so
    // that frames are held bottom-up whatever the file's order.
    if (r.topDown)
      for (int row = 0; row < r.a.height; ++row)
        std::memcpy(frame.data() + static_cast<size_t>(row) * stride,
                    p + static_cast<size_t>(r.a.height - 1 - row) * stride, stride);
    r.a.frames.push_back(std::move(frame));
  }
  // Repeated frames count in full, as each is a copy of its own. At 640 by 480 in 24 bits a frame
  // takes 921600 bytes, so 72 frames fit the limit and the 73rd fails the file.
  r.pixelBytes += bytes;
  return r.pixelBytes <= kMaxAnimationBytes;
}

bool readChunk(Reader& r, uint32_t id, uint32_t list, const uint8_t* p, uint32_t size) {
  if (id == kAvih && list == kHdrl) {
    if (size < 4) return false;
    r.mainMicroseconds = u32(p);
  } else if (id == kStrh && list == kStrl) {
    if (size < 32) return false;
    // Only the first video stream is played; later ones leave video as it is, and their chunks are
    // skipped.
    if (u32(p) == kVids && r.video < 0) {
      r.video = r.current;
      uint32_t scale = u32(p + 20), rate = u32(p + 24);
      // The time of one frame is scale / rate seconds: scale 1 and rate 15 give 66666
      // microseconds. The product needs 64 bits, and the cap makes the result fit 32 again.
      if (rate) r.streamMicroseconds = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{1000000} * scale / rate, kMaxMicroseconds));
    }
  } else if (id == kStrf && list == kStrl) {
    // Until the stream's strh has set video, the two numbers differ and a strf is skipped. This
    // also keeps the formats of other streams out.
    if (r.current == r.video && r.video >= 0 && !readFormat(r, p, size)) return false;
  } else if (list == kMovi || list == kRec) {
    int stream = streamOfChunk(id);
    if (stream >= 0 && stream == r.video && !readFrame(r, p, size)) return false;
  }
  return true;
}

// The chunks between begin and end; false when one runs past its list.
bool walk(Reader& r, size_t begin, size_t end, uint32_t list, int depth) {
  // begin must not exceed end, as the differences are unsigned. Fewer than 8 bytes at the end
  // cannot hold a chunk header and are ignored.
  size_t at = begin;
  while (end - at >= 8) {
    uint32_t id = u32(r.data + at), size = u32(r.data + at + 4);
    size_t body = at + 8;
    if (size > end - body) return false;
    if (id == kList) {
      if (size < 4) return false;
      uint32_t type = u32(r.data + body);
      if (type == kStrl) r.current = r.streams++;
      // Lists nested deeper than kMaxDepth are stepped over, not refused, which bounds the
      // recursion whatever the file holds.
      if (depth < kMaxDepth && !walk(r, body + 4, body + size, type, depth + 1)) return false;
    } else if (!readChunk(r, id, list, r.data + body, size)) {
      return false;
    }
    // Chunks start on even offsets; a last odd chunk may end the file.
    at = body + size;
    // A chunk of 5 bytes with its body at 20 ends at 25, and the next starts at 26. The test
    // against end keeps at from passing it.
    if ((size & 1) && at < end) ++at;
  }
  return true;
}

// ---- writing ----

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Opens a chunk (or a list with its type); answers where its size goes.
size_t open(std::vector<uint8_t>& out, uint32_t id, uint32_t type = 0) {
  put32(out, id);
  size_t at = out.size();
  put32(out, 0);
  if (id == kList || id == kRiff) put32(out, type);
  return at;
}
// The size leaves out the id and the size field but takes in a list's type. The padding byte comes
// after it is set, so it counts only in the enclosing lists. Five bytes of data at sizeAt 4 end at
// 13: 13 - 4 - 4 = 5, then one byte of padding.
void close(std::vector<uint8_t>& out, size_t sizeAt) {
  set32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
  if (out.size() & 1) out.push_back(0);
}

}  // namespace

std::optional<Animation> readAnimation(const uint8_t* data, size_t size) {
  if (!data || size < 12 || u32(data) != kRiff || u32(data + 8) != kAvi) return std::nullopt;
  uint32_t riffSize = u32(data + 4);
  // riffSize counts the form type, hence at least 4. Bytes after the RIFF chunk are allowed and
  // not read.
  if (riffSize < 4 || riffSize > size - 8) return std::nullopt;
  Reader r;
  r.data = data;
  r.size = size;
  if (!walk(r, 12, 8 + static_cast<size_t>(riffSize), kAvi, 0) || !r.haveFormat || r.a.frames.empty())
    return std::nullopt;
  // The main header's time goes before the stream's, and 100000 serves when both are 0. Others are
  // clamped, so 5000 becomes 10000.
  uint32_t us = r.mainMicroseconds ? r.mainMicroseconds : r.streamMicroseconds;
  r.a.microsecondsPerFrame = us ? std::clamp(us, kMinMicroseconds, kMaxMicroseconds) : 100000;
  // A member is not moved from implicitly on return; without the move all frames would be copied.
  return std::move(r.a);
}

std::vector<uint8_t> writeAnimation(const Animation& a) {
  auto frameBytes = static_cast<uint32_t>(a.stride() * static_cast<size_t>(a.height));
  auto count = static_cast<uint32_t>(a.frames.size());
  std::vector<uint8_t> out;
  size_t riff = open(out, kRiff, kAvi);
  size_t hdrl = open(out, kList, kHdrl);
  size_t avih = open(out, kAvih);
  put32(out, a.microsecondsPerFrame);
  // Bytes per second, worked out in 64 bits; the lower bound of 1 avoids a division by zero for an
  // animation not made by the reader.
  put32(out, static_cast<uint32_t>(uint64_t{frameBytes} * 1000000 / std::max<uint32_t>(a.microsecondsPerFrame, 1)));
  put32(out, 0);     // padding granularity
  put32(out, 0x10);  // an index follows
  put32(out, count);
  put32(out, 0);  // initial frames
  put32(out, 1);  // streams
  put32(out, frameBytes);
  put32(out, static_cast<uint32_t>(a.width));
  put32(out, static_cast<uint32_t>(a.height));
  for (int i = 0; i < 4; ++i) put32(out, 0);
  close(out, avih);
  size_t strl = open(out, kList, kStrl);
  size_t strh = open(out, kStrh);
  put32(out, kVids);
  put32(out, kDib);
  put32(out, 0);  // flags
  put16(out, 0);  // priority
  put16(out, 0);  // language
  put32(out, 0);  // initial frames
  // With a rate of 1000000 the scale is the frame time itself, so the reader's division gives it
  // back exactly.
  put32(out, a.microsecondsPerFrame);  // scale: the frame rate is rate / scale
  put32(out, 1000000);                 // rate
  put32(out, 0);                       // start
  put32(out, count);
  put32(out, frameBytes);
  put32(out, 0xFFFFFFFF);  // quality: the default
  put32(out, 0);           // sample size: varies
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(a.width));
  put16(out, static_cast<uint32_t>(a.height));
  close(out, strh);
  size_t strf = open(out, kStrf);
  put32(out, kBitmapHeaderSize);
  put32(out, static_cast<uint32_t>(a.width));
  // A positive height says bottom-up, as the frames are held, so the reader does not turn them
  // over.
  put32(out, static_cast<uint32_t>(a.height));
  put16(out, 1);
  put16(out, static_cast<uint32_t>(a.bitCount));
  put32(out, 0);  // uncompressed
  put32(out, frameBytes);
  put32(out, 0);
  put32(out, 0);
  put32(out, a.bitCount == 8 ? static_cast<uint32_t>(a.palette.size()) : 0);
  put32(out, 0);
  if (a.bitCount == 8)
    for (uint32_t c : a.palette) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
      out.push_back(0);
    }
  close(out, strf);
  close(out, strl);
  close(out, hdrl);
  size_t movi = open(out, kList, kMovi);
  size_t moviType = movi + 4;  // index offsets count from the list's type
  std::vector<std::pair<uint32_t, uint32_t>> index;
  for (const auto& frame : a.frames) {
    // Taken before the chunk is opened, so it points to the chunk's id. The first is 4, just past
    // the type; with frames of 64 bytes the second is 4 + 8 + 64 = 76.
    index.emplace_back(static_cast<uint32_t>(out.size() - moviType), frameBytes);
    size_t chunk = open(out, fourcc("00db"));
    // A longer frame is cut and a shorter one filled with zeros, so each chunk holds exactly the
    // frameBytes that the headers and the index state.
    out.insert(out.end(), frame.begin(), frame.begin() + std::min<size_t>(frame.size(), frameBytes));
    out.resize(out.size() + (frameBytes - std::min<size_t>(frame.size(), frameBytes)), 0);
    close(out, chunk);
  }
  close(out, movi);
  // The reader here takes frames in file order and makes no use of the index; it is written for
  // other players.
  size_t idx1 = open(out, kIdx1);
  for (auto [offset, bytes] : index) {
    put32(out, fourcc("00db"));
    put32(out, 0x10);  // a key frame
    put32(out, offset);
    put32(out, bytes);
  }
  close(out, idx1);
  close(out, riff);
  return out;
}

}  // namespace vlm::comctl
