// Builds the lookup tables and draws the Zobrist keys once per process,
// before the first test runs.  A GoogleTest environment rather than a static
// initialiser: the key generator is itself a global of another translation
// unit, so it is only safe to draw from it once main has started.  The guard
// keeps --gtest_repeat from drawing a second, different set of keys.
#include <gtest/gtest.h>

#include "core/common.h"

namespace {

struct TablesEnvironment : testing::Environment {
  void SetUp() override {
    static bool done = false;
    if (!done) init_tables();
    done = true;
  }
};

const testing::Environment* const tables_environment =
    testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
