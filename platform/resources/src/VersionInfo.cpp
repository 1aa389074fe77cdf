/*
 * Converts a version resource between its flat form, nested blocks that each begin with their own
 * length, and a tree of VersionNode. writeNode and readNode recurse over the same layout and have
 * to stay mirror images of each other. The numeric file information travels as the root's binary
 * value, packed and unpacked separately from the tree. Lookups walk a decoded tree by key and hand
 * out pointers into it.
 */
#include "resources/versioninfo.h"

#include "Bytes.h"
#include "kernel/utf.h"

namespace vlm::res {

namespace {

constexpr int kMaxDepth = 16;
constexpr size_t kFixedSize = 13 * 4;

void writeNode(ByteWriter& w, const VersionNode& n) {
  w.align(4);
  size_t start = w.size();
  // The length covers the children too, so it is known only after the recursion. Padding before
  // this node precedes start and so counts towards the parent.
  w.u16(0);  // length, patched below
  uint16_t valueLength = 0;
  // A binary value is measured in bytes, a text in UTF-16 units with its terminator: "1.0" gives
  // 4, not 8.
  if (n.type == 0) valueLength = uint16_t(n.binary.size());
  else if (n.hasText) valueLength = uint16_t(n.text.size() + 1);
  w.u16(valueLength);
  w.u16(n.type);
  w.sz(n.key);
  w.align(4);
  if (n.type == 0) w.raw(n.binary.data(), n.binary.size());
  else if (n.hasText) w.sz(n.text);
  for (const VersionNode& c : n.children) writeNode(w, c);
  w.patch16(start, uint16_t(w.size() - start));
}

bool readNode(ByteReader& outer, VersionNode& n, int depth) {
  // The root has depth 0, so 17 levels are accepted. The limit keeps nested input from exhausting
  // the stack.
  if (depth > kMaxDepth) return false;
  outer.align(4);
  size_t start = outer.pos();
  uint16_t length = outer.u16();
  // Six bytes are the three leading words. The 2 adds back the length word, which has already been
  // consumed.
  if (!outer.ok() || length < 6 || length > outer.remaining() + 2) return false;
  // Everything of this node is read within its own length.
  ByteReader r(outer.here() - 2, length);
  r.skip(2);
  uint16_t valueLength = r.u16();
  n.type = r.u16();
  n.key = r.sz();
  r.align(4);
  if (n.type == 0) {
    n.binary = r.bytes(valueLength);
  } else if (valueLength > 0) {
    // Set even when the value is just a terminator, which keeps an empty text distinct from no
    // value.
    n.hasText = true;
    for (uint16_t i = 0; i < valueLength; ++i) n.text.push_back(char16_t(r.u16()));
    while (!n.text.empty() && n.text.back() == 0) n.text.pop_back();
  }
  if (!r.ok()) return false;
  for (;;) {
    r.align(4);
    // Too little for another header, so the rest is taken as padding.
    if (r.remaining() < 6) break;
    VersionNode child;
    if (!readNode(r, child, depth + 1)) return false;
    n.children.push_back(std::move(child));
  }
  // The outer reader has moved past the length word only; the declared length decides where the
  // next sibling starts.
  outer.seek(start + length);
  return outer.ok();
}

bool keyEquals(const std::u16string& key, std::string_view part) {
  std::u16string p = utf8ToUtf16(part);
  if (p.size() != key.size()) return false;
  // Folds ASCII letters only; other characters must match exactly.
  auto fold = [](char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; };
  for (size_t i = 0; i < p.size(); ++i)
    if (fold(p[i]) != fold(key[i])) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> encodeVersionNode(const VersionNode& node) {
  ByteWriter w;
  writeNode(w, node);
  return w.take();
}

std::optional<VersionNode> decodeVersionNode(const void* data, size_t size) {
  ByteReader r(data, size);
  VersionNode n;
  if (!readNode(r, n, 0)) return std::nullopt;
  return n;
}

std::vector<uint8_t> encodeFixedFileInfo(const FixedFileInfo& f) {
  ByteWriter w;
  for (uint32_t v : {f.signature, f.strucVersion, f.fileVersionMS, f.fileVersionLS, f.productVersionMS,
                     f.productVersionLS, f.fileFlagsMask, f.fileFlags, f.fileOS, f.fileType, f.fileSubtype,
                     f.fileDateMS, f.fileDateLS})
    w.u32(v);
  return w.take();
}

VersionNode makeVersionRoot(const FixedFileInfo& fixed) {
  VersionNode root;
  root.key = u"VS_VERSION_INFO";
  root.type = 0;
  root.binary = encodeFixedFileInfo(fixed);
  return root;
}

std::optional<FixedFileInfo> decodeFixedFileInfo(const VersionNode& root) {
  // A longer value is accepted and its tail ignored.
  if (root.type != 0 || root.binary.size() < kFixedSize) return std::nullopt;
  ByteReader r(root.binary.data(), root.binary.size());
  FixedFileInfo f;
  for (uint32_t* v : {&f.signature, &f.strucVersion, &f.fileVersionMS, &f.fileVersionLS, &f.productVersionMS,
                      &f.productVersionLS, &f.fileFlagsMask, &f.fileFlags, &f.fileOS, &f.fileType,
                      &f.fileSubtype, &f.fileDateMS, &f.fileDateLS})
    *v = r.u32();
  return f;
}

const VersionNode* findVersionNode(const VersionNode& root, std::string_view path) {
  const VersionNode* node = &root;
  size_t i = 0;
  while (i < path.size()) {
    // Separators are skipped one by one, so leading, doubled and trailing backslashes don't
    // matter, and an empty path yields the root itself.
    if (path[i] == '\\') {
      ++i;
      continue;
    }
    size_t end = path.find('\\', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    const VersionNode* next = nullptr;
    for (const VersionNode& c : node->children)
      if (keyEquals(c.key, part)) {
        next = &c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    i = end;
  }
  return node;
}

std::optional<std::string> versionText(const VersionNode& root, std::string_view path) {
  const VersionNode* n = findVersionNode(root, path);
  if (!n || n->type != 1 || !n->hasText) return std::nullopt;
  return utf16ToUtf8(n->text);
}

}  // namespace vlm::res
