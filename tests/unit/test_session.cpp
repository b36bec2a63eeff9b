// The help listing's stream state and the input poll; the rest of the session
// is exercised through the program (transcripts and tests/session_timing.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "frontend/commands.h"
#include "frontend/session.h"
#include "tests/unit/test_helpers.h"

namespace {

// Later writers of standard output rely on the fill and alignment they find.
TEST(Help, ListsUserCommandsAndRestoresStreamFormat) {
  OutputCapture capture;  // puts the format below back at the end
  std::cout << std::right;
  std::cout.fill('*');

  print_help(TokenList());

  const char fill_after = std::cout.fill();
  const std::ios_base::fmtflags adjust_after = std::cout.flags() & std::ios_base::adjustfield;
  const std::string text = capture.out();

  EXPECT_EQ(fill_after, '*');
  EXPECT_EQ(adjust_after, std::ios_base::right);
  EXPECT_EQ(text.substr(0, text.find('\n')), "BLACK..........Set user to play black.");
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 20u);
  EXPECT_EQ(text.find("XBOARD"), std::string::npos);
  EXPECT_EQ(text.find("PERFT"), std::string::npos);
}

// Puts a pipe in place of standard input for the length of a test.
struct PipeOnStdin {
  int saved_stdin;
  int write_end;

  PipeOnStdin() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    saved_stdin = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    write_end = fds[1];
  }
  ~PipeOnStdin() {
    if (write_end >= 0) close(write_end);
    dup2(saved_stdin, 0);
    close(saved_stdin);
  }
  void close_writer() {
    close(write_end);
    write_end = -1;
  }
};

TEST(InputAvailable, FollowsWhatThePipeHolds) {
  PipeOnStdin input;
  EXPECT_FALSE(input_available());
  ASSERT_EQ(write(input.write_end, "ping 1\n", 7), 7);
  EXPECT_TRUE(input_available());
  char buffer[7];
  ASSERT_EQ(read(0, buffer, 7), 7);
  EXPECT_FALSE(input_available());
  // End of input must wake the loop so that the read can see it.
  input.close_writer();
  EXPECT_TRUE(input_available());
}

}  // namespace
