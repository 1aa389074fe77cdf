// The 32-bit memory a call lends to the 16-bit library: each piece mapped
// to a 16:16 address for the call and taken back when the lender goes.
// Outgoing records get 16-bit twins whose pointers are such addresses.
#pragma once

#include <memory>
#include <vector>

#include "mapi/mapi.h"
#include "quillpost/postmapi16.h"

namespace thunk {

class Lender {
 public:
  Lender() = default;
  ~Lender();
  Lender(const Lender&) = delete;
  Lender& operator=(const Lender&) = delete;

  SEGPTR lend(const void* p);
  // A message, its recipients and files as 16-bit records (0 for null).
  SEGPTR message(const MapiMessage* m);
  SEGPTR recipients(const MapiRecipDesc* r, ULONG count);

 private:
  void fill(MapiRecipDesc16& r16, const MapiRecipDesc& r);
  std::vector<SEGPTR> lent_;
  std::vector<std::unique_ptr<char[]>> twins_;
  template <typename T>
  T* twin(size_t n) {
    twins_.push_back(std::make_unique<char[]>(n * sizeof(T)));
    return reinterpret_cast<T*>(twins_.back().get());
  }
};

}  // namespace thunk
