// The large tables' memory: allocation, and providing the pages up front.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "engine/table_memory.h"

namespace {

const size_t HUGE_PAGE = size_t(2) << 20;

unsigned char pattern(size_t at) { return static_cast<unsigned char>(at * 31 + 7); }

// Every page of the block is backed by memory (mincore's view).
bool all_resident(void* block, size_t bytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in_core((bytes + page - 1) / page);
  if (mincore(block, bytes, in_core.data()) != 0) return false;
  for (unsigned char c : in_core)
    if (!(c & 1)) return false;
  return true;
}

}  // namespace

// Sizes that end inside a small page, inside a huge page, and span several
// huge pages.  Some bytes are written
// before, the rest is still as allocated: afterwards every byte reads as it
// did and every page is present.
TEST(TableMemory, FaultInKeepsContentsAndProvidesEveryPage) {
  const size_t sizes[] = {1, 3 * 4096 + 5, HUGE_PAGE + 1, 9 * HUGE_PAGE + 12345};
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    unsigned char* block = static_cast<unsigned char*>(allocate_table(bytes));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % HUGE_PAGE, 0u);
    const size_t stride = 7919;
    for (size_t at = 0; at < bytes; at += stride) block[at] = pattern(at);
    // Half of the huge pages untouched, so that fault-in has fresh ones to take.
    if (bytes > 2 * HUGE_PAGE) madvise(block + HUGE_PAGE, 4 * HUGE_PAGE, MADV_DONTNEED);
    fault_in_table(block, bytes);
    EXPECT_TRUE(all_resident(block, bytes));
    size_t wrong = 0;
    for (size_t at = 0; at < bytes; ++at) {
      const bool wiped = bytes > 2 * HUGE_PAGE && at >= HUGE_PAGE && at < 5 * HUGE_PAGE;
      const unsigned char expected = at % stride == 0 && !wiped ? pattern(at) : 0;
      if (block[at] != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    free_table(block, bytes);
  }
}

TEST(TableMemory, FaultInOfNothingDoesNothing) {
  unsigned char* block = static_cast<unsigned char*>(allocate_table(4096));
  block[0] = 9;
  fault_in_table(block, 0);
  EXPECT_EQ(block[0], 9);
  free_table(block, 4096);
}
