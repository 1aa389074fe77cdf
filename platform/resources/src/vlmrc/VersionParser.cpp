// VERSIONINFO: the fixed part from FILEVERSION, PRODUCTVERSION and the flag
// statements, then nested BLOCKs of VALUEs.
#include "resources/versioninfo.h"
#include "ResourceTypes.h"
#include "ScriptContext.h"

namespace vlm::rc {

namespace {

using res::VersionNode;

constexpr int kMaxBlockDepth = 8;

// "a, b, c, d" (missing parts are 0) as the two DWORDs of a version.
void versionNumbers(TokenStream& in, uint32_t& ms, uint32_t& ls) {
  uint32_t parts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    parts[i] = in.word("a version number");
    if (i < 3 && !in.acceptPunct(",")) break;
  }
  ms = parts[0] << 16 | parts[1];
  ls = parts[2] << 16 | parts[3];
}

// VALUE "key", items: text when the items are strings (joined; trailing
// zeros written in the script are dropped, the block stores one), binary
// WORDs (DWORDs for numbers written with L) when they are numbers.
VersionNode parseValue(TokenStream& in) {
  VersionNode n;
  n.key = in.text("a value name");
  bool text = false, binary = false;
  while (in.acceptPunct(",")) {
    if (in.isString()) {
      n.text += in.text("a value");
      text = true;
    } else {
      Value v = in.expression("a value");
      for (int i = 0; i < (v.isLong ? 4 : 2); ++i) n.binary.push_back(uint8_t(uint64_t(v.v) >> (8 * i)));
      binary = true;
    }
    if (text && binary) in.fail("a VALUE holds either text or numbers, not both");
  }
  if (!text && !binary) in.expected("',' and the value");
  n.type = text ? 1 : 0;
  n.hasText = text;
  while (!n.text.empty() && n.text.back() == 0) n.text.pop_back();
  return n;
}

std::vector<VersionNode> parseBlockBody(TokenStream& in, int depth) {
  if (depth > kMaxBlockDepth) in.fail("version blocks nested too deeply");
  std::vector<VersionNode> children;
  in.expectBegin();
  while (!in.acceptEnd()) {
    if (in.acceptKeyword("BLOCK")) {
      VersionNode block;
      block.key = in.text("a block name");
      block.children = parseBlockBody(in, depth + 1);
      children.push_back(std::move(block));
    } else if (in.acceptKeyword("VALUE")) {
      children.push_back(parseValue(in));
    } else {
      in.expected("BLOCK or VALUE");
    }
  }
  return children;
}

}  // namespace

void parseVersionInfo(ScriptContext& ctx, const ResourceKey& name, SourcePos pos) {
  TokenStream& in = ctx.in;
  uint16_t language = parseResourceOptions(ctx);
  res::FixedFileInfo fixed;
  for (;;) {
    if (in.acceptKeyword("FILEVERSION")) versionNumbers(in, fixed.fileVersionMS, fixed.fileVersionLS);
    else if (in.acceptKeyword("PRODUCTVERSION")) versionNumbers(in, fixed.productVersionMS, fixed.productVersionLS);
    else if (in.acceptKeyword("FILEFLAGSMASK")) fixed.fileFlagsMask = in.style(0);
    else if (in.acceptKeyword("FILEFLAGS")) fixed.fileFlags = in.style(0);
    else if (in.acceptKeyword("FILEOS")) fixed.fileOS = in.style(0);
    else if (in.acceptKeyword("FILETYPE")) fixed.fileType = in.number("a file type");
    else if (in.acceptKeyword("FILESUBTYPE")) fixed.fileSubtype = in.number("a file subtype");
    else break;
  }
  VersionNode root = res::makeVersionRoot(fixed);
  root.children = parseBlockBody(in, 0);
  std::vector<uint8_t> data = res::encodeVersionNode(root);
  if (data.size() > 0xFFFF) throw CompileError(pos, "the version block is larger than 65535 bytes");
  ctx.out.add(ResourceKey::of(kVersionType), name, language, std::move(data), pos);
}

}  // namespace vlm::rc
