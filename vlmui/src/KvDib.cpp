// The bitmap control's DIB: files, archive fields and the bounded checks.
#include "vlmui/KvDib.h"

#include <algorithm>
#include <cstring>

#include "resources/dib.h"

namespace {

constexpr UINT kPiece = 32768;

DWORD dword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
WORD word(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

// Header sizes the control reads: the 12-byte core header, 16 and more.
bool headerSizeRead(DWORD headerSize) { return headerSize == 12 || headerSize >= 16; }

}  // namespace

DWORD KvDib::fileSize() const { return dword(fileHeader + 2); }

std::optional<size_t> kvFindDibBits(const BYTE* dib, size_t size) {
  if (size < 4) return std::nullopt;
  DWORD headerSize = dword(dib);
  if (!headerSizeRead(headerSize) || headerSize > size) return std::nullopt;
  uint64_t entries = 0, entrySize = 4;
  if (headerSize == 12) {
    WORD bits = word(dib + 10);
    entrySize = 3;
    if (bits < 24) entries = uint64_t(1) << std::min<WORD>(bits, 16);
  } else {
    if (headerSize < 16) return std::nullopt;
    WORD bits = word(dib + 14);
    DWORD used = headerSize >= 36 ? dword(dib + 32) : 0;
    if (used != 0)
      entries = used;
    else if (bits < 24)
      entries = uint64_t(1) << std::min<WORD>(bits, 16);
  }
  uint64_t offset = headerSize + entries * entrySize;
  if (offset > size) return std::nullopt;
  return static_cast<size_t>(offset);
}

bool kvDibIsSound(const BYTE* dib, size_t size) {
  std::optional<size_t> bits = kvFindDibBits(dib, size);
  if (!bits) return false;
  // The drawing layer's bounded reader decodes the rows: what it refuses
  // (rows beyond the end, a picture too large) the control never shows.
  return vlm::res::decodeDib(dib, *bits, dib + *bits, size - *bits).has_value();
}

std::optional<KvDib> kvParseDibFile(const BYTE* data, size_t size) {
  if (size < kKvDibFileHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  KvDib dib;
  std::memcpy(dib.fileHeader, data, kKvDibFileHeaderSize);
  DWORD fileSize = dib.fileSize();
  // The header's size must be the file's own: no more than there is.
  if (fileSize < kKvDibFileHeaderSize || fileSize > size || fileSize > kKvMaxDibFileSize) return std::nullopt;
  dib.bytes.assign(data + kKvDibFileHeaderSize, data + fileSize);
  if (!kvDibIsSound(dib.bytes.data(), dib.bytes.size())) return std::nullopt;
  return dib;
}

std::optional<KvDib> kvReadDibFile(LPCTSTR lpszPath) {
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return std::nullopt;
  ULONGLONG length = file.GetLength();
  if (length < kKvDibFileHeaderSize || length > kKvMaxDibFileSize + kKvDibFileHeaderSize) return std::nullopt;
  std::vector<BYTE> data(static_cast<size_t>(length));
  size_t got = 0;
  while (got < data.size()) {
    UINT n = file.Read(data.data() + got, static_cast<UINT>(std::min<size_t>(kPiece, data.size() - got)));
    if (n == 0) break;
    got += n;
  }
  return kvParseDibFile(data.data(), got);
}

void kvWriteDib(CArchive& ar, const KvDib* pDib) {
  if (pDib == nullptr) {
    ar << static_cast<WORD>(0);
    return;
  }
  ar << static_cast<WORD>(1);
  // The size written is that of the bytes that follow, so the reader finds
  // exactly them.
  BYTE header[kKvDibFileHeaderSize];
  std::memcpy(header, pDib->fileHeader, sizeof header);
  DWORD fileSize = static_cast<DWORD>(pDib->bytes.size() + kKvDibFileHeaderSize);
  std::memcpy(header + 2, &fileSize, 4);
  ar.Write(header, sizeof header);
  for (size_t done = 0; done < pDib->bytes.size();) {
    UINT n = static_cast<UINT>(std::min<size_t>(kPiece, pDib->bytes.size() - done));
    ar.Write(pDib->bytes.data() + done, n);
    done += n;
  }
}

std::optional<KvDib> kvReadDib(CArchive& ar) {
  WORD present = 0;
  ar >> present;
  if (present == 0) return std::nullopt;
  KvDib dib;
  if (ar.Read(dib.fileHeader, kKvDibFileHeaderSize) != kKvDibFileHeaderSize)
    AfxThrowArchiveException(CArchiveException::endOfFile);
  DWORD fileSize = dib.fileSize();
  if (fileSize < kKvDibFileHeaderSize || fileSize > kKvMaxDibFileSize)
    AfxThrowArchiveException(CArchiveException::badIndex);
  // Grown as the bytes arrive: a size the archive does not hold ends in
  // its end of file, not in a large allocation.
  size_t want = fileSize - kKvDibFileHeaderSize;
  while (dib.bytes.size() < want) {
    size_t at = dib.bytes.size();
    UINT n = static_cast<UINT>(std::min<size_t>(kPiece, want - at));
    dib.bytes.resize(at + n);
    if (ar.Read(dib.bytes.data() + at, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  return dib;
}
