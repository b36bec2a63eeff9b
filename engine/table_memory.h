// Memory for the two large hash tables (transposition and pawn tables).
#pragma once

#include <cstddef>

// A zeroed block of `bytes` that stays untouched until used, like calloc, but
// aligned to 2 MB and offered to the kernel for huge pages: every probe of
// these tables lands on a random slot, and with small pages nearly each one
// costs an address-translation miss as well as a cache miss.  Throws
// std::bad_alloc when no memory is left.
void* allocate_table(size_t bytes);
// Gives back a block of allocate_table with the size it was asked for.
void free_table(void* block, size_t bytes);
// Has the kernel provide every page of a block now, leaving its contents as
// they are.  A search touches all the pages of its tables within its first
// moments, and a fresh huge page costs the kernel milliseconds to clear (more
// on some virtual machines): taken at start-up, that cost stays off the
// engine's clock.
void fault_in_table(void* block, size_t bytes);
