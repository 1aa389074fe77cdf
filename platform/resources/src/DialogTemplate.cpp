/*
 * Converts dialog templates between structs and bytes through ByteWriter and ByteReader. The
 * encoder and the decoder visit the fields in the same order, so a change to one needs the same
 * change in the other. Decoding relies on the reader staying failed after its first short read,
 * and drops the whole template at the end if that happened.
 */
#include "resources/dialogtemplate.h"

#include "Bytes.h"
#include "resources/styles.h"

namespace vlm::res {

namespace {

void writeField(ByteWriter& w, const NameOrOrdinal& f) {
  switch (f.kind) {
    case NameOrOrdinal::None: w.u16(0); break;
    case NameOrOrdinal::Ordinal: w.u16(0xFFFF), w.u16(f.ordinal); break;
    case NameOrOrdinal::Name: w.sz(f.name); break;
  }
}

// `absentIsNone`: a lone zero WORD means "no menu/class"; for titles it is
// the empty text.
NameOrOrdinal readField(ByteReader& r, bool absentIsNone) {
  // The first WORD picks the case: FFFF 0080 is ordinal 0x80, while 0041 0000 is the name "A",
  // reread from its start because that WORD is already its first character.
  size_t start = r.pos();
  uint16_t first = r.u16();
  if (first == 0xFFFF) return NameOrOrdinal::ofOrdinal(r.u16());
  if (first == 0 && absentIsNone) return {};
  r.seek(start);
  return NameOrOrdinal::ofName(r.sz());
}

void writeRect(ByteWriter& w, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  w.u16(uint16_t(x)), w.u16(uint16_t(y)), w.u16(uint16_t(cx)), w.u16(uint16_t(cy));
}

template <class T>
void readRect(ByteReader& r, T& t) {
  t.x = int16_t(r.u16()), t.y = int16_t(r.u16()), t.cx = int16_t(r.u16()), t.cy = int16_t(r.u16());
}

}  // namespace

std::vector<uint8_t> encodeDialog(const DialogTemplate& d) {
  ByteWriter w;
  if (d.extended) {
    w.u16(1), w.u16(0xFFFF), w.u32(d.helpId), w.u32(d.exStyle), w.u32(d.style);
  } else {
    w.u32(d.style), w.u32(d.exStyle);
  }
  w.u16(uint16_t(d.controls.size()));
  writeRect(w, d.x, d.y, d.cx, d.cy);
  writeField(w, d.menu);
  writeField(w, d.windowClass);
  w.sz(d.title);
  if (d.style & DS_SETFONT) {
    w.u16(d.pointSize);
    if (d.extended) w.u16(d.weight), w.u8(d.italic), w.u8(d.charset);
    w.sz(d.faceName);
  }
  for (const DialogControl& c : d.controls) {
    w.align(4);
    if (d.extended) {
      w.u32(c.helpId), w.u32(c.exStyle), w.u32(c.style);
      writeRect(w, c.x, c.y, c.cx, c.cy);
      w.u32(c.id);
    } else {
      w.u32(c.style), w.u32(c.exStyle);
      writeRect(w, c.x, c.y, c.cx, c.cy);
      w.u16(uint16_t(c.id));
    }
    writeField(w, c.windowClass);
    writeField(w, c.title);
    w.u16(uint16_t(c.creationData.size()));
    w.raw(c.creationData.data(), c.creationData.size());
  }
  return w.take();
}

std::optional<DialogTemplate> decodeDialog(const void* data, size_t size) {
  ByteReader r(data, size);
  DialogTemplate d;
  uint16_t first = r.u16(), second = r.u16();
  // In the plain form these two WORDs are the low and high halves of the style, hence the step
  // back to 0 below.
  d.extended = first == 1 && second == 0xFFFF;
  if (d.extended) {
    d.helpId = r.u32(), d.exStyle = r.u32(), d.style = r.u32();
  } else {
    r.seek(0);
    d.style = r.u32(), d.exStyle = r.u32();
  }
  uint16_t count = r.u16();
  readRect(r, d);
  d.menu = readField(r, true);
  d.windowClass = readField(r, true);
  d.title = r.sz();
  if (d.style & DS_SETFONT) {
    d.pointSize = r.u16();
    if (d.extended) d.weight = r.u16(), d.italic = r.u8(), d.charset = r.u8();
    d.faceName = r.sz();
  }
  // Testing ok() stops a large count from adding empty controls once the data has run out.
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    DialogControl c;
    // Controls start on a 4-byte boundary counted from the template's start: after one that ends
    // at byte 45, reading resumes at 48.
    r.align(4);
    if (d.extended) {
      c.helpId = r.u32(), c.exStyle = r.u32(), c.style = r.u32();
      readRect(r, c);
      c.id = r.u32();
    } else {
      c.style = r.u32(), c.exStyle = r.u32();
      readRect(r, c);
      c.id = r.u16();
    }
    // With false, a lone zero WORD becomes an empty Name, so a title written as None reads back as
    // that.
    c.windowClass = readField(r, false);
    c.title = readField(r, false);
    c.creationData = r.bytes(r.u16());
    d.controls.push_back(std::move(c));
  }
  if (!r.ok()) return std::nullopt;
  return d;
}

}  // namespace vlm::res
