/*
 * Gathers what the statement parsers produce and hands it over as one list. Resources enter the
 * list at once, in script order, while strings wait in a map keyed by language and id until
 * finish() groups them into blocks. A position kept for each key lets a duplicate be reported with
 * the line of the first definition. finish() moves the list out, so it must come after the last
 * add.
 */
#include "ResourceSet.h"

#include "resources/stringblock.h"
#include "ResourceTypes.h"

namespace vlm::rc {

void ResourceSet::add(ResourceKey type, ResourceKey name, uint16_t language, std::vector<uint8_t> data, SourcePos pos) {
  // make_tuple copies type and name, which leaves the originals free to be moved into the list
  // below.
  auto key = std::make_tuple(type, name, language);
  if (auto it = seen_.find(key); it != seen_.end())
    throw CompileError(pos, "resource " + name.describe() + " of type " + type.describe() +
                                " is already defined (line " + std::to_string(it->second.line) + ")");
  seen_.emplace(key, pos);
  resources_.push_back({std::move(type), std::move(name), language, std::move(data)});
}

void ResourceSet::addString(uint16_t language, uint16_t id, std::u16string text, SourcePos pos) {
  auto key = std::make_pair(language, id);
  if (auto it = stringPos_.find(key); it != stringPos_.end())
    throw CompileError(pos, "string " + std::to_string(id) + " is already defined (line " +
                                std::to_string(it->second.line) + ")");
  if (text.size() > 0xFFFF) throw CompileError(pos, "string " + std::to_string(id) + " is too long");
  stringPos_.emplace(key, pos);
  strings_.emplace(key, std::move(text));
}

std::vector<Resource> ResourceSet::finish() {
  std::vector<Resource> all = std::move(resources_);
  std::map<std::pair<uint16_t, uint16_t>, res::StringBlock> blocks;  // (language, block)
  for (auto& [key, text] : strings_)
    blocks[{key.first, res::stringBlockId(key.second)}][res::stringBlockIndex(key.second)] = text;
  for (auto& [key, block] : blocks)
    all.push_back({ResourceKey::of(kStringType), ResourceKey::of(key.second), key.first, res::encodeStringBlock(block)});
  return all;
}

}  // namespace vlm::rc
