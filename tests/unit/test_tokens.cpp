// The line tokenizer and the small text utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/util.h"

namespace {

// Pins down how a command line is split into words and how the small list and text helpers treat
// edge cases, mostly with tables of input and expected result. Blanks and semicolons separate
// words except inside quotes, and the helpers are checked on empty, out-of-range and overflowing
// input as well as on ordinary text.
TEST(Tokenize, WordsAndQuotes) {
  // Quotes do not end a word: ab"c d"e is one word, abc de. An empty pair of quotes yields no word
  // at all.
  const struct { std::string line; TokenList words; } cases[] = {
      {"", {}},
      {"  ;; \t ; ", {}},
      {"a;b ; c", {"a", "b", "c"}},
      {"say \"hello world\";x", {"say", "hello world", "x"}},
      {"ab\"c d\"e", {"abc de"}},
      {"a \"\" b", {"a", "b"}},
      {"x \"y z", {"x", "y z"}},           // an open quote runs to the end of the line
      {"\"a;b\" c", {"a;b", "c"}},
      {"go\r\n", {"go"}},
      {"v\vf\ft\tr\rn\n", {"v", "f", "t", "r", "n"}},
      {"caf\xc3\xa9 ok", {"caf\xc3\xa9", "ok"}},  // bytes above 127 are plain characters
      {"setboard 8/8/8/8/8/8/8/8 w - - 0 1",
       {"setboard", "8/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenize(c.line), c.words) << '"' << c.line << '"';
}

TEST(TokenLists, SliceRestFirstJoin) {
  const TokenList three = {"a", "b", "c"};
  // Both bounds are inclusive, so 0, 0 is one word; a start beyond the end gives an empty list.
  EXPECT_EQ(slice(three, 1, 2), (TokenList{"b", "c"}));
  EXPECT_EQ(slice(three, 0, 0), (TokenList{"a"}));
  EXPECT_EQ(slice(three, 2, 1), TokenList());
  EXPECT_EQ(slice_from(three, 1), (TokenList{"b", "c"}));
  EXPECT_EQ(slice_from(three, 3), TokenList());
  EXPECT_EQ(slice_from(three, 5), TokenList());
  EXPECT_EQ(rest(TokenList{"only"}), TokenList());
  EXPECT_EQ(rest(three), (TokenList{"b", "c"}));
  EXPECT_EQ(first(three), "a");
  EXPECT_EQ(join(three, " "), "a b c");
  EXPECT_EQ(join(three, ", "), "a, b, c");
  EXPECT_EQ(join(TokenList{"a"}, " "), "a");
  EXPECT_EQ(join(TokenList(), " "), "");
}

// Text made only of spaces comes back unchanged, not empty.
TEST(TextUtils, Trim) {
  const struct { std::string in, out; } cases[] = {
      {"  x  ", "x"},         {"\tx \n", "x"},      {"   ", "   "}, {"", ""},
      {"\r\na b\r\n", "a b"}, {"\vx\f", "\vx\f"},  // vertical tab and form feed stay
      {"x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << '"' << c.in << '"';
}

// Blanks and a sign may lead, and reading stops at the first character that is not a digit;
// without digits the result is 0. Values out of range stick at the nearest 32-bit limit, even when
// they would not fit 64 bits: 2147483648 gives 2147483647.
TEST(TextUtils, ToInt) {
  const struct { std::string in; int32_t value; } cases[] = {
      {"42", 42},
      {"  -7x", -7},
      {"abc", 0},
      {"", 0},
      {"+15", 15},
      {"12abc", 12},
      {"99999999999", 2147483647},
      {"-99999999999", std::numeric_limits<int32_t>::min()},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"99999999999999999999999999", 2147483647},
      {"-99999999999999999999999999", std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(to_int(c.in), c.value) << '"' << c.in << '"';
}

// Only digits count, so a sign or blank fails, while empty text passes because it holds no
// offending character.
TEST(TextUtils, IsNumberAndIsNan) {
  EXPECT_TRUE(is_number("123"));
  EXPECT_TRUE(is_number(""));
  EXPECT_FALSE(is_number("12a"));
  EXPECT_FALSE(is_number("-12"));
  EXPECT_FALSE(is_number("+12"));
  EXPECT_FALSE(is_number(" 12"));
  // volatile makes the division happen at run time, where 0.0 / 0.0 gives NaN.
  volatile double zero = 0.0;
  EXPECT_TRUE(is_nan(zero / zero));
  EXPECT_FALSE(is_nan(1.5));
  EXPECT_FALSE(is_nan(0.0));
  EXPECT_FALSE(is_nan(std::numeric_limits<double>::infinity()));
}

}  // namespace
