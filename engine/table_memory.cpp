// An anonymous mapping is zero-filled on first touch, so allocating writes
// nothing; the pages come when first written.  The mapping is taken 2 MB
// longer than asked, and the slack before and after the aligned block is given
// back at once.  madvise is only a hint: a kernel that does not take it gives
// ordinary pages.
#include "engine/table_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

const size_t HUGE_PAGE = size_t(2) << 20;
const size_t SMALL_PAGE = 4096;

}  // namespace

void* allocate_table(size_t bytes) {
  const size_t length = bytes + HUGE_PAGE;
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + HUGE_PAGE - 1) & ~uintptr_t(HUGE_PAGE - 1);
  const size_t head = aligned - start, tail = length - head - bytes;
  if (head) munmap(mapped, head);
  if (tail) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void free_table(void* block, size_t bytes) {
  if (block) munmap(block, bytes);
}

// Reads and writes back one byte of each small page: the write is what makes
// the kernel provide the page, the read keeps its value.
void fault_in_table(void* block, size_t bytes) {
  volatile unsigned char* const base = static_cast<volatile unsigned char*>(block);
  for (size_t at = 0; at < bytes; at += SMALL_PAGE) base[at] = base[at];
}
