// Small helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "core/board.h"

// Everything the code under test writes to standard output and standard
// error while the record lives, whether through printf or std::cout/cerr:
// both end up on file descriptors 1 and 2, which is where GoogleTest's
// capture sits.  Reading out() or err() ends the capture (the two streams
// together, as GoogleTest takes only one capture of each at a time); the
// end of the record restores std::cout's number format, which some writers
// leave changed, so that a later test does not inherit it.
struct OutputCapture {
  std::ios_base::fmtflags flags = std::cout.flags();
  std::streamsize precision = std::cout.precision();
  char fill = std::cout.fill();
  bool running = true;
  std::string out_text, err_text;

  OutputCapture() {
    std::cout.flush();
    std::cerr.flush();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  ~OutputCapture() {
    finish();
    std::cout.flags(flags);
    std::cout.precision(precision);
    std::cout.fill(fill);
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  void finish() {
    if (!running) return;
    running = false;
    std::cout.flush();
    std::cerr.flush();
    err_text = testing::internal::GetCapturedStderr();
    out_text = testing::internal::GetCapturedStdout();
  }
  const std::string& out() {
    finish();
    return out_text;
  }
  const std::string& err() {
    finish();
    return err_text;
  }
};

inline Board fen(const std::string& text) { return from_fen_string(text, false); }

// The generated move that the coordinate text names, so that its captured
// kind and en-passant flag are the generator's; fails the test when absent.
inline Move generated(const Board& b, const std::string& text) {
  const Move m = b.find_coordinate_move(text);
  if (m == NULL_MOVE) ADD_FAILURE() << "no generated move " << text << " in " << b.to_fen();
  return m;
}

// A file holding exactly the given bytes, removed again at the end of the test.
struct PgnFile {
  std::string path;
  explicit PgnFile(const std::string& text) {
    static int serial = 0;
    // The process id keeps tests that run side by side apart.
    path = testing::TempDir() + "pgn_test_" + std::to_string(getpid()) + "_" +
           std::to_string(++serial) + ".pgn";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  ~PgnFile() { remove(path.c_str()); }
};
