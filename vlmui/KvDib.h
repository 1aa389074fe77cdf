// A bitmap file kept in memory by the bitmap control: its 14-byte file
// header and the rest of the file (the DIB: header, colour table, bits).
// Files and archives that carry one are outside input: every size and
// offset is checked against the bytes there, and a DIB is kept only when its
// header, colour table and rows lie within it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "afx/afx.h"

// The 14-byte file header: "BM", the file's size, two reserved words and
// the offset of the bits.
constexpr size_t kKvDibFileHeaderSize = 14;
// The largest bitmap file accepted: far above any picture the system shows.
constexpr DWORD kKvMaxDibFileSize = 64u << 20;

struct KvDib {
  BYTE fileHeader[kKvDibFileHeaderSize] = {};
  std::vector<BYTE> bytes;

  // bfSize: the whole file's size as its header states it.
  DWORD fileSize() const;
  bool operator==(const KvDib&) const = default;
};

// A bitmap file's bytes as a kept DIB; none when they are not a sound
// bitmap (no "BM", a size that is not the file's, a bad header size, a
// colour table or rows beyond the end).
std::optional<KvDib> kvParseDibFile(const BYTE* data, size_t size);
// The same from a file (read with deny-write sharing).
std::optional<KvDib> kvReadDibFile(LPCTSTR lpszPath);
// Where the pixel bits start within the DIB: the header and its colour
// table; none when they do not fit in `size`.
std::optional<size_t> kvFindDibBits(const BYTE* dib, size_t size);
// The DIB has a header size the control reads and its colour table and
// rows lie within its bytes.
bool kvDibIsSound(const BYTE* dib, size_t size);

// The DIB fields of the control's archive form: a 16-bit 1 and the file
// header and the DIB's bytes (in pieces of at most 32768), or a 16-bit 0.
void kvWriteDib(CArchive& ar, const KvDib* pDib);
// Reads them back; none for the 16-bit 0. A file header whose size is
// below its own, above the largest file, or more than the archive holds
// raises the archive's exception.
std::optional<KvDib> kvReadDib(CArchive& ar);
