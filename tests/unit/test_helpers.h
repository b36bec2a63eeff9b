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

// Positions that tests in several files set up (START_FEN is the board's own).
// The perft suite's standard positions, by their number in the data file.
inline constexpr const char* KIWIPETE_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
inline constexpr const char* POSITION_3_FEN = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
inline constexpr const char* POSITION_4_FEN =
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
inline constexpr const char* POSITION_4_BLACK_FEN =
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1";
inline constexpr const char* POSITION_5_FEN =
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
// The opening.
inline constexpr const char* START_BLACK_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
inline constexpr const char* AFTER_E4_FEN =
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
// Game ends: white mated after 1. f3 e5 2. g4 Qh4#, a back-rank mate for
// white to give (Ra8#), and black stalemated.
inline constexpr const char* FOOLS_MATE_FEN =
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
inline constexpr const char* MATE_IN_ONE_FEN = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
inline constexpr const char* STALEMATE_FEN = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// Nearly empty boards.
inline constexpr const char* EMPTY_BOARD_FEN = "8/8/8/8/8/8/8/8 w - - 0 1";
inline constexpr const char* KINGS_ONLY_FEN = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
// Castling: all four rights with open paths; black's two only; the black
// rook on f8 covering f1; the knight on g1 in the way.
inline constexpr const char* CASTLING_FEN = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
inline constexpr const char* CASTLING_BLACK_FEN = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
inline constexpr const char* BLACK_CASTLING_ONLY_FEN = "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1";
inline constexpr const char* SHORT_CASTLE_THROUGH_CHECK_FEN = "4kr2/8/8/8/8/8/8/4K2R w K - 0 1";
inline constexpr const char* CASTLING_F1_ATTACKED_FEN = "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1";
inline constexpr const char* SHORT_CASTLE_BLOCKED_FEN = "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1";
// The knight on e2 pinned to its king by the rook on e8.
inline constexpr const char* PINNED_KNIGHT_FEN = "4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1";
// A white pawn one step from promoting, on a7 and on e7.
inline constexpr const char* PROMOTION_A7_FEN = "4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
inline constexpr const char* PROMOTION_E7_FEN = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
// En passant: d5xe6 open; e6 taken by white's own knight; e6 holding a black
// knight (a plain capture); a target square on the last rank; and black's
// c4xd3, which uncovers the bishop's check on the white king.
inline constexpr const char* EN_PASSANT_FEN = "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1";
inline constexpr const char* EN_PASSANT_OWN_KNIGHT_FEN = "4k3/8/4N3/3Pp3/8/8/8/4K3 w - e6 0 1";
inline constexpr const char* EN_PASSANT_BLACK_KNIGHT_FEN =
    "4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1";
inline constexpr const char* EN_PASSANT_LAST_RANK_FEN = "k7/3Pp3/8/8/8/8/8/4K3 w - e8 0 1";
inline constexpr const char* EN_PASSANT_DISCOVERY_FEN = "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1";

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
