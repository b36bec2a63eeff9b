// The line tokenizer and small text utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<std::string> TokenList;

// Errors in input text are thrown as text of this type.
typedef std::string ErrorText;

TokenList tokenize(const std::string& line);
TokenList slice(const TokenList& v, size_t first, size_t last);
TokenList slice_from(const TokenList& v, size_t first);
TokenList rest(const TokenList& v);
std::string first(const TokenList& v);
std::string join(const TokenList& v, const std::string& separator);
std::string trim(const std::string& s);
int32_t to_int(const std::string& s);
bool is_number(const std::string& s);
bool is_nan(double x);
