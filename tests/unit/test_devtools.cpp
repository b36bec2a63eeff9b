// EPD lines that the test runner must reject, and what it prints before it does.
#include <gtest/gtest.h>

#include <string>

#include "frontend/devtools.h"
#include "tests/unit/test_helpers.h"

namespace {

// Feeds tokenized EPD lines to run_epd and checks both what it prints and how it ends: an
// ErrorText for a malformed line, a return value for one it can read. Operations print as they are
// carried out, so a fault late in a line leaves the earlier results on stdout. START stops after
// the fourth FEN field with a trailing space, so a case only appends its operations.
const std::string START = "EPD rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";

struct RejectedLine {
  std::string line;
  std::string error;
  std::string printed;  // the lines of the operations before the fault
};

TEST(RunEpd, RejectsBadLinesWithoutReadingPastThem) {
  // A bad opcode is reported ahead of its missing operand: a final D10 is a format error, a final
  // D2 a missing operand.
  const RejectedLine cases[] = {
      {"EPD", "Bad format in EPD line: fewer than four FEN fields", ""},
      {"EPD rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
       "Bad format in EPD line: fewer than four FEN fields", ""},
      {START + "D10 5", "Bad format in D<digit> opcode", ""},
      {START + "D 5", "Bad format in D<digit> opcode", ""},
      {START + "Dx 5", "Bad format in D<digit> opcode", ""},
      {START + "D1 20 D10", "Bad format in D<digit> opcode", "PASS 20\n"},
      {START + "D2 4x", "Bad operand in D<digit> opcode", ""},
      {START + "D2 -400", "Bad operand in D<digit> opcode", ""},
      {START + "D1 20 D2", "Missing operand in EPD line", "PASS 20\n"},
      {START + "D1", "Missing operand in EPD line", ""},
      {START + "bm", "Missing operand in EPD line", ""},
      {START + "D1 20;bm", "Missing operand in EPD line", "PASS 20\n"},
      {START + "bm Ke2", "from_san: failed parsing Ke2", ""},
  };
  for (const RejectedLine& c : cases) {
    SCOPED_TRACE(c.line);
    // Survives if run_epd returns normally, so a missing throw fails the comparison with a
    // readable text.
    std::string error = "(nothing thrown)";
    OutputCapture capture;
    try {
      run_epd(tokenize(c.line));
    } catch (const ErrorText& e) {
      error = e;
    }
    EXPECT_EQ(c.printed, capture.out());
    EXPECT_EQ(c.error, error);
  }
}

TEST(RunEpd, PerftOperations) {
  struct Case {
    std::string line;
    std::string printed;
  };
  // An id or a lower-case d1 ends the perft work: the D2 400 behind it prints nothing, although
  // 400 is the right count.
  const Case cases[] = {
      {START, ""},
      {START + "D0 1 D1 20", "PASS 1\nPASS 20\n"},
      {START + "D1 21",
       "FAIL 20\nPosition rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - fails at depth 1.\n"},
      // Read as 2147483647, which no count of depth 2 reaches.
      {START + "D2 99999999999",
       "FAIL 400\nPosition rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - fails at depth 2.\n"},
      {START + "D1 20 id start D2 400", "PASS 20\n"},
      {START + "d1 20 D2 400", ""},
      // Kiwipete, whose second and third levels are 2039 and 97862.
      {"EPD r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -; D2 2039; D3 97862;",
       "PASS 2039\nPASS 97862\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OutputCapture capture;
    const int result = run_epd(tokenize(c.line));
    EXPECT_EQ(c.printed, capture.out());
    // The result is 1 after a FAIL too, so only the printed text tells whether the counts matched.
    EXPECT_EQ(1, result);
  }
}

}  // namespace
