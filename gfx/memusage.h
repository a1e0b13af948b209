#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A zero-filled block of heap memory reached through Lock and Unlock.
// The constructor is Init; the destructor calls Done.
class MemBlock {
 public:
  // Allocates size zero bytes; IsValid tells whether that succeeded.
  explicit MemBlock(std::size_t size);
  ~MemBlock();
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // Frees the block (unlocking it first); later calls do nothing.
  void Done();
  // The block's address, or nullptr when there is none. Locking twice locks once.
  void* Lock();
  // Ends a lock; does nothing when the block is not locked.
  void Unlock();
  // Whether the last allocation or lock produced a usable address.
  bool IsValid() const { return valid_; }

  bool IsLocked() const { return locked_; }
  std::size_t Size() const { return allocated_ ? size_ : 0; }
  // The block as 32-bit pixels (locks it).
  std::uint32_t* Pixels() { return static_cast<std::uint32_t*>(Lock()); }

 private:
  std::unique_ptr<std::uint8_t[]> handle_;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool locked_ = false;
  bool allocated_ = false;
  bool valid_ = false;
};
