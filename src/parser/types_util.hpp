#pragma once
// Small pieces shared by the two data type readers and the dialect type forms: upper-casing of type
// names, the parameter readers (n), (n?) and (p[, s]), and the time-zone words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "parser/parser.hpp"

namespace zsql::types_detail {

constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The text with ASCII a to z upper-cased; every other byte kept.
inline std::string upper_copy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// Whether `text` equals `upper` (already upper case) ignoring the ASCII case of `text`.
inline bool equals_upper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ascii_upper(text[i]) != upper[i]) return false;
  return true;
}

// Type parameters are stored as the low 32 bits of the number written (-1 becomes 4294967295).
inline uint32_t low_32_bits(int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

// A number read with `parse_signed_number`, kept as its low 32 bits.
inline Result<uint32_t> read_type_number(Parser& p) {
  TRY_ASSIGN(int64_t value, p.parse_signed_number());
  return low_32_bits(value);
}

using OptU32 = std::optional<uint32_t>;

// (n): absent without `(`; else a number and `)`. With `allow_empty`, an empty pair `()` is accepted
// and leaves the parameter absent (the (n?) form).
inline Result<OptU32> read_paren_number(Parser& p, bool allow_empty) {
  if (!p.match_token(TokenType::LParen)) return OptU32();
  if (allow_empty && p.match_token(TokenType::RParen)) return OptU32();
  TRY_ASSIGN(uint32_t n, read_type_number(p));
  TRY(p.expect_token(TokenType::RParen));
  return OptU32(n);
}

struct PrecisionScale {
  OptU32 precision;
  OptU32 scale;
};

// (p[, s]): absent without `(`; else a number, a second one after a comma, and `)`.
inline Result<PrecisionScale> read_precision_scale(Parser& p) {
  PrecisionScale out;
  if (!p.match_token(TokenType::LParen)) return out;
  TRY_ASSIGN(uint32_t precision, read_type_number(p));
  out.precision = precision;
  if (p.match_token(TokenType::Comma)) {
    TRY_ASSIGN(uint32_t scale, read_type_number(p));
    out.scale = scale;
  }
  TRY(p.expect_token(TokenType::RParen));
  return out;
}

// The words after TIME or TIMESTAMP (and its precision): WITH [TIME] [ZONE], WITH LOCAL [TIME] [ZONE]
// (only when `allow_local`), WITHOUT [TIME] [ZONE] or nothing.
enum class TimeZoneWords : uint8_t { None, With, WithLocal };
inline TimeZoneWords read_time_zone_words(Parser& p, bool allow_local) {
  TimeZoneWords out = TimeZoneWords::None;
  if (p.match_token(TokenType::With)) {
    out = (allow_local && p.match_token(TokenType::Local)) ? TimeZoneWords::WithLocal : TimeZoneWords::With;
  } else if (!p.match_text("WITHOUT")) {
    return out;
  }
  p.match_text("TIME");
  p.match_text("ZONE");
  return out;
}

// STRUCT<>: the tokenizer reads an empty angle pair as the single operator `<>`; it stands for an empty
// field list.
inline bool match_empty_angle_pair(Parser& p) {
  if (!p.check(TokenType::Neq) || p.current_text() != "<>") return false;
  p.advance();
  return true;
}

// `text` between two `quote` characters, each `quote` inside it doubled (a custom type keeps a quoted
// part as SQL text, so an embedded quote must not end it early).
inline void append_quoted(std::string& out, std::string_view text, char quote) {
  out += quote;
  for (char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
}

// "{name}({n})".
inline std::string name_with_number(std::string_view name, uint32_t n) {
  std::string out(name);
  out += '(';
  out += std::to_string(n);
  out += ')';
  return out;
}

inline DataType custom_type(std::string name) { return DataType::Custom{.name = std::move(name)}; }

// After STRUCT (`angle_allowed`) or ROW: fields in angle brackets, `<>` for none, or fields in
// parentheses; a name without either stays a custom type. Both type readers read it alike.
inline Result<DataType> read_struct_type(Parser& p, std::string_view upper, bool angle_allowed) {
  if (angle_allowed) {
    if (p.match_token(TokenType::Lt)) {
      TRY_ASSIGN(std::vector<StructField> fields, p.parse_struct_fields(Parser::StructFieldsClose::Angle));
      TRY(p.expect_closing_angle());
      return DataType(DataType::Struct{.fields = std::move(fields), .nested = false});
    }
    if (match_empty_angle_pair(p)) return DataType(DataType::Struct{.nested = false});
  }
  if (p.match_token(TokenType::LParen)) {
    TRY_ASSIGN(std::vector<StructField> fields, p.parse_struct_fields(Parser::StructFieldsClose::Paren));
    TRY(p.expect_token(TokenType::RParen));
    return DataType(DataType::Struct{.fields = std::move(fields), .nested = true});
  }
  return custom_type(std::string(upper));
}

// The element type named after the dimension of VECTOR(n, name).
DataType vector_element_from_name(std::string_view name);

}  // namespace zsql::types_detail
