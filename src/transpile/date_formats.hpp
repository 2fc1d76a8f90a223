#pragma once
// Date and time format texts between the three vocabularies the dialects use:
//   strftime style      "%Y-%m-%d %H:%M:%S", "%-d" unpadded, "%F" / "%T" shorthands
//   pattern letters     "yyyy-MM-dd HH:mm:ss" (and TO_CHAR codes "YYYY-MM-DD HH24:MI:SS")
//   MySQL style         strftime-like with "%i" minutes, "%s" seconds, "%M" month name
// Most conversions are a fixed chain of whole-text replacements (one table per direction, applied
// by apply_format_replacements); the letter-pattern readers scan the text once. None fails.
#include <span>
#include <string>
#include <string_view>

#include "ast/ast.hpp"

namespace zsql {

struct FormatReplacement {
  std::string_view pattern;
  std::string_view replacement;
};

// Applies the steps in order; each step replaces every occurrence of its pattern, left to right,
// without overlap, in the text the previous step produced.
std::string apply_format_replacements(std::string_view text, std::span<const FormatReplacement> steps);

// One table per direction.
std::string strftime_to_pattern_format(std::string_view text);
std::string strftime_to_pattern_format_unpadded(std::string_view text);
std::string pattern_to_strftime_format(std::string_view text);  // then the zone letters z / Z
std::string pattern_to_mysql_format(std::string_view text);
std::string strftime_to_mysql_format(std::string_view text);
std::string mysql_to_pattern_format(std::string_view text);
std::string mysql_to_pattern_format_unpadded(std::string_view text);
std::string mysql_to_strftime_format(std::string_view text);
std::string mysql_to_compact_strftime_format(std::string_view text);
std::string compact_mysql_time_format(std::string_view text);
std::string compact_strftime_format(std::string_view text);
std::string expand_strftime_shorthands_text(std::string_view text);
std::string strftime_to_to_char_text(std::string_view text);
std::string to_char_to_strftime_text(std::string_view text);
std::string strftime_time_shorthand_text(std::string_view text);
// "%H:%M:%S" -> "%T", then "%x" -> "%D" (BigQuery's compact spellings).
std::string bigquery_format_compacted_text(std::string_view text);
// strftime -> Snowflake's TO_CHAR-like codes ("%Y" yyyy, "%m" mm, "%d" DD, ...).
inline std::string snowflake_format_text(std::string_view text) { return strftime_to_to_char_text(text); }

bool is_iso_date_format(std::string_view text);
bool is_iso_datetime_mysql_format(std::string_view text);

// Letter patterns read once, one strftime code per run of a letter; text in single quotes is kept.
std::string pattern_letters_to_strftime(std::string_view text);
// The same, then "%H:%M:%S" -> "%T".
std::string pattern_letters_to_strftime_short_time(std::string_view text);
std::string pattern_letters_to_compact_strftime(std::string_view text);
// A single left-to-right scan where single letters become unpadded fields ("d" -> "%-d").
std::string scan_pattern_to_strftime_format(std::string_view text);

// Node forms: a string literal gets the converted text; any other node comes back as a copy
// (the `_node` forms read their input) or unchanged (the forms that take it over).
Expression strftime_to_to_char_format(const Expression& node);
Expression to_char_to_strftime_format(const Expression& node);
Expression strftime_time_shorthand(const Expression& node);
Expression expand_strftime_shorthands(Expression node);
// A string literal converted with strftime_to_pattern_format; concat(...) rebuilt as CONCAT over
// converted arguments; anything else copied.
Expression convert_strftime_literals_to_pattern(const Expression& node);
// The text of a string literal, or nothing.
const std::string* string_literal_text(const Expression& node);

}  // namespace zsql
