// The clipboard's block files (see Protocol.h, kInlineClipboardFormat): a
// large format's bytes in a file of <desktop>/run/clip/ instead of a frame.
// The names and their checks are here once, for the clients that write and
// read blocks and the server that takes them over and removes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vlm::user {

// <desktop>/run/clip, made when missing (private to the user).
std::string clipboardBlockDir();

// A setter's new block holding the bytes: its name ("in-<random hex>"), or
// nothing when it cannot be written (the bytes then go in the frame).
std::optional<std::string> writeClipboardBlock(const void* bytes, size_t size);
// Reads a block the server named ("s-<number>") of exactly `size` bytes;
// false for another name, another size, or a file that is not there.
bool readClipboardBlock(const std::string& name, uint32_t size, void* into);
// Removes a block a setter wrote that was not taken over.
void removeIncomingBlock(const std::string& name);

// The server's side: takes a setter's block over under its own name when
// it is a setter's name and a plain file of that size; false otherwise.
bool adoptClipboardBlock(const std::string& incoming, uint32_t size, uint32_t number, std::string* stored);
void removeStoredBlock(const std::string& name);
// Removes every block (a new server: the clipboard before it is gone).
void removeAllClipboardBlocks();

}  // namespace vlm::user
