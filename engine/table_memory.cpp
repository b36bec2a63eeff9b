// An anonymous mapping is zero-filled on first touch, so the tables cost no
// writes at start-up.  The mapping is taken 2 MB longer than asked, and the
// slack before and after the aligned block is given back at once.  madvise is
// only a hint: a kernel that does not take it gives ordinary pages.
#include "engine/table_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const size_t HUGE_PAGE = size_t(2) << 20;
const size_t SMALL_PAGE = 4096;
// Beyond this, more threads only queue for the same memory.
const unsigned MAX_FAULT_THREADS = 8;

// Reads and writes back one byte of each small page of bytes [begin, end) of
// the block: the write is what makes the kernel provide the page, the read
// keeps its value.
void touch_pages(volatile unsigned char* block, size_t begin, size_t end) {
  for (size_t at = begin; at < end; at += SMALL_PAGE) block[at] = block[at];
}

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

void fault_in_table(void* block, size_t bytes) {
  volatile unsigned char* const base = static_cast<volatile unsigned char*>(block);
  if (bytes == 0) return;
  // Whole huge pages to each thread, so that no two fault on the same one.
  const size_t pages = (bytes + HUGE_PAGE - 1) / HUGE_PAGE;
  const size_t threads = std::max<size_t>(
      1, std::min<size_t>({std::thread::hardware_concurrency(), MAX_FAULT_THREADS, pages}));
  const size_t share = (pages + threads - 1) / threads * HUGE_PAGE;
  std::vector<std::thread> workers;
  size_t begin = share;  // the calling thread takes the first share
  for (; begin < bytes; begin += share) {
    const size_t end = std::min(bytes, begin + share);
    try {
      workers.emplace_back(touch_pages, base, begin, end);
    } catch (const std::system_error&) {
      break;  // no thread to spare: the rest is done here
    }
  }
  touch_pages(base, 0, std::min(bytes, share));
  if (begin < bytes) touch_pages(base, begin, bytes);
  for (std::thread& t : workers) t.join();
}
