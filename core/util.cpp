/*
 * Splits lines of text into words and offers small helpers for word lists, strings and numbers.
 * tokenize builds a TokenList, rest and slice_from cut it down through slice, and join glues words
 * together again. The functions return new values and keep no state between calls.
 */
#include "core/util.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/common.h"

void assertion_failed(const char* expr, const char* file, int line) {
  fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, file, line);
  abort();
}

namespace {

// The six C-locale white-space characters and the semicolon.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' ||
         c == ';';
}

bool is_trim_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

}  // namespace

// Quote marks are dropped and only switch separators off, so a "b c";d gives the words a, b c and
// d. Runs of separators add no empty words, and an unclosed quote lasts to the end of the line.
TokenList tokenize(const std::string& line) {
  TokenList words;
  std::string word;
  bool quoting = false;
  for (char c : line) {
    if (c == '"') {
      quoting = !quoting;
      continue;
    }
    if (!quoting && is_separator(c)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// last is inclusive and may lie past the end.
TokenList slice(const TokenList& v, size_t first, size_t last) {
  TokenList out;
  for (size_t i = first; i <= last && i < v.size(); ++i) out.push_back(v[i]);
  return out;
}

TokenList slice_from(const TokenList& v, size_t first) {
  // Without this test an empty list would make v.size() - 1 wrap round.
  if (first >= v.size()) return TokenList();
  return slice(v, first, v.size() - 1);
}

TokenList rest(const TokenList& v) { return slice_from(v, 1); }

// An empty list has no first word; give the empty text rather than read past it.
std::string first(const TokenList& v) { return v.empty() ? std::string() : v[0]; }

std::string join(const TokenList& v, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += separator;
    out += v[i];
  }
  return out;
}

std::string trim(const std::string& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && is_trim_space(s[begin])) ++begin;
  // The next loop has no lower bound: it relies on a character that is not a space remaining.
  if (begin == end) return s;
  while (is_trim_space(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

int32_t to_int(const std::string& s) {
  // Text without a leading number gives 0, and strtoll saturates on overflow, so the clamps also
  // hold for longer digit strings.
  long long v = strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

bool is_number(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// NaN is the one value that compares unequal to itself.
bool is_nan(double x) { return x != x; }
