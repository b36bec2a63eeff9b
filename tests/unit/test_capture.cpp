// The output capture the other tests rely on: it must see the C stdio and
// the iostream writers alike, in the order they wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <iomanip>
#include <iostream>

#include "tests/unit/test_helpers.h"

namespace {

TEST(OutputCapture, TakesStdioAndIostreamWritersInOrder) {
  OutputCapture capture;
  printf("a");
  std::cout << "b";
  printf("c\n");
  fputs("x", stderr);
  std::cerr << "y";
  fprintf(stderr, "z\n");
  std::cout << 42 << '\n';
  EXPECT_EQ(capture.out(), "abc\n42\n");
  EXPECT_EQ(capture.err(), "xyz\n");
}

TEST(OutputCapture, PutsBackTheNumberFormatOfCout) {
  const std::ios_base::fmtflags flags = std::cout.flags();
  const std::streamsize precision = std::cout.precision();
  const char fill = std::cout.fill();
  {
    OutputCapture capture;
    std::cout << std::fixed << std::setprecision(2) << std::setfill('*') << std::setw(6) << 1.5;
    EXPECT_EQ(capture.out(), "**1.50");
    EXPECT_EQ(std::cout.precision(), 2);  // kept until the record ends
  }
  EXPECT_EQ(std::cout.flags(), flags);
  EXPECT_EQ(std::cout.precision(), precision);
  EXPECT_EQ(std::cout.fill(), fill);
}

}  // namespace
