/*
 * A heap block whose address Lock hands out and Unlock withdraws; Done frees it, unlocking first.
 */
#include "memusage.h"

#include <new>

MemBlock::MemBlock(std::size_t size) : size_(size) {
  // A zero size still gets one byte, and the () zero-fills it.
  handle_.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
  allocated_ = valid_ = handle_ != nullptr;
}

MemBlock::~MemBlock() { Done(); }

void MemBlock::Done() {
  if (!allocated_) return;
  Unlock();
  handle_.reset();
  allocated_ = false;
  valid_ = false;
}

void* MemBlock::Lock() {
  if (!locked_) {
    data_ = allocated_ ? handle_.get() : nullptr;
    valid_ = data_ != nullptr;
    locked_ = true;
  }
  return valid_ ? data_ : nullptr;
}

void MemBlock::Unlock() {
  if (!locked_) return;
  locked_ = false;
  data_ = nullptr;
}
