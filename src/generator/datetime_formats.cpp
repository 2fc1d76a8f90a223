// Date-format translation. Inside the tree a date format is strftime text ("%Y-%m-%d"); the
// dialects that parse or format dates with another notation get it translated here, each
// notation one table over one shared scan. Also the TO_CHAR-style notation back into strftime
// and into "yyyy-MM-dd" patterns, and the T-SQL CONVERT style numbers.
#include <span>

#include "generator/scalar_writers.hpp"

namespace zsql {

namespace {

// One strftime directive: the text after "%" ("Y", or "-d" for the unpadded form) and its
// counterpart in the notation.
struct Directive {
  std::string_view directive;
  std::string_view counterpart;
};

// What a translator does with a directive its table does not know.
enum class Unknown : uint8_t {
  PercentOnly,    // "%" is copied and the next character is read again
  PercentAndNext, // "%" and the next character are copied
};

struct Notation {
  std::span<const Directive> table;
  Unknown unknown = Unknown::PercentOnly;
  bool backslash_escapes = false;   // "\x" copies x uninterpreted
  bool keeps_unknown_dash = false;  // "%-x" unknown: all three characters copied
};

constexpr Directive kPatternTwoDigit[] = {
    {"Y", "yyyy"}, {"y", "yy"},   {"m", "MM"},   {"d", "dd"},  {"H", "HH"},  {"M", "mm"}, {"S", "ss"},
    {"f", "SSSSSS"}, {"j", "DDD"}, {"B", "MMMM"}, {"b", "MMM"}, {"A", "EEEE"}, {"a", "EEE"},
    {"-d", "d"},   {"-m", "M"},   {"-H", "H"},   {"-I", "h"},  {"-M", "m"},  {"-S", "s"},
};
constexpr Directive kPatternOneDigit[] = {
    {"Y", "yyyy"}, {"y", "yy"},   {"m", "M"},    {"d", "d"},   {"H", "H"},   {"M", "m"}, {"S", "s"},
    {"f", "SSSSSS"}, {"j", "DDD"}, {"B", "MMMM"}, {"b", "MMM"}, {"A", "EEEE"}, {"a", "EEE"},
    {"-d", "d"},   {"-m", "M"},   {"-H", "H"},   {"-I", "h"},  {"-M", "m"},  {"-S", "s"},
};
constexpr Directive kSnowflake[] = {
    {"Y", "yyyy"}, {"y", "yy"}, {"m", "mm"}, {"d", "DD"}, {"H", "hh24"},
    {"M", "mi"},   {"S", "ss"}, {"f", "ff"}, {"-d", "dd"}, {"-m", "mm"},
};
constexpr Directive kTemplate[] = {
    {"Y", "YYYY"},    {"y", "YY"},    {"m", "MM"},      {"d", "DD"},     {"H", "HH24"}, {"M", "MI"},
    {"S", "SS"},      {"f", "US"},    {"j", "DDD"},     {"B", "Month"},  {"b", "Mon"},  {"A", "Day"},
    {"a", "Dy"},      {"-d", "FMDD"}, {"-m", "FMMM"},   {"-H", "FMHH24"}, {"-M", "FMMI"}, {"-S", "FMSS"},
};
constexpr Directive kLocalizedTemplate[] = {
    {"Y", "YYYY"},   {"y", "YY"},     {"m", "MM"},      {"d", "DD"},     {"H", "HH24"},   {"I", "HH12"},
    {"M", "MI"},     {"S", "SS"},     {"f", "US"},      {"j", "DDD"},    {"B", "TMMonth"}, {"b", "TMMon"},
    {"A", "TMDay"},  {"a", "TMDy"},   {"U", "WW"},      {"u", "D"},      {"z", "OF"},     {"Z", "TZ"},
    {"-d", "FMDD"},  {"-m", "FMMM"},  {"-H", "FMHH24"}, {"-M", "FMMI"},  {"-S", "FMSS"},
};
constexpr Directive kExasol[] = {
    {"Y", "YYYY"}, {"y", "YY"},  {"m", "MM"},  {"d", "DD"}, {"H", "HH"}, {"I", "H12"},
    {"M", "MI"},   {"S", "SS"},  {"B", "MONTH"}, {"b", "MON"}, {"A", "DAY"}, {"a", "DY"},
    {"U", "UW"},   {"W", "UW"},  {"V", "IW"},  {"G", "IYYY"}, {"u", "ID"}, {"z", "Z"},
};
constexpr Directive kTsqlPattern[] = {
    {"Y", "yyyy"}, {"y", "yy"},  {"m", "MM"},   {"d", "dd"},   {"H", "HH"},   {"I", "hh"},  {"M", "mm"},
    {"S", "ss"},   {"f", "ffffff"}, {"j", "DDD"}, {"B", "MMMM"}, {"b", "MMM"}, {"A", "dddd"}, {"a", "ddd"},
    {"-d", "d"},   {"-m", "M"},  {"-H", "H"},   {"-M", "m"},   {"-S", "s"},
};
constexpr Directive kTeradata[] = {
    {"Y", "YYYY"}, {"y", "YY"},     {"m", "MM"},  {"d", "DD"},   {"H", "HH"},   {"M", "MI"}, {"S", "SS"},
    {"f", "SSSSSS"}, {"j", "DDD"}, {"B", "MMMM"}, {"b", "MMM"}, {"A", "EEEE"}, {"a", "EEE"},
};

const std::string_view* find_directive(std::span<const Directive> table, std::string_view directive) {
  for (const Directive& d : table)
    if (d.directive == directive) return &d.counterpart;
  return nullptr;
}

std::string translate_strftime(std::string_view format, const Notation& notation) {
  std::string out;
  out.reserve(format.size() + 8);
  const std::size_t n = format.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = format[i];
    if (c == '%') {
      if (i + 1 == n) {
        out.push_back('%');
        break;
      }
      const char x = format[i + 1];
      if (x == '-' && i + 2 < n) {
        if (const std::string_view* t = find_directive(notation.table, format.substr(i + 1, 2))) {
          out.append(*t);
          i += 3;
          continue;
        }
        if (notation.keeps_unknown_dash) {
          out.append(format.substr(i, 3));
          i += 3;
          continue;
        }
      }
      if (const std::string_view* t = find_directive(notation.table, format.substr(i + 1, 1))) {
        out.append(*t);
        i += 2;
        continue;
      }
      out.push_back('%');
      if (notation.unknown == Unknown::PercentAndNext) {
        out.push_back(x);
        i += 2;
      } else {
        i += 1;
      }
      continue;
    }
    if (c == '\\' && notation.backslash_escapes) {
      out.push_back('\\');
      if (i + 1 == n) break;
      const char next = format[i + 1];
      out.push_back(next);
      if (next == '\'') out.push_back('\'');
      i += 2;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// TO_CHAR-style tokens, tested in this order at every position.
struct ToCharToken {
  std::string_view token;
  std::string_view strftime;
  std::string_view pattern;
};
constexpr ToCharToken kToCharTokens[] = {
    {"yyyy", "%Y", "yyyy"}, {"yy", "%y", "yy"},   {"mmmm", "%B", "MMMM"}, {"mon", "%b", "MMM"},
    {"mm", "%m", "M"},      {"DD", "%d", "d"},    {"dy", "%a", "EEE"},    {"hh24", "%H", "H"},
    {"hh12", "%I", "h"},    {"hh", "%H", "HH"},   {"mi", "%M", "m"},      {"ss", "%S", "s"},
    {"ff", "%f", "SSS"},    {"am", "%p", "a"},    {"pm", "%p", "a"},      {"tz", "%Z", "z"},
};

std::string translate_to_char(std::string_view format, bool to_pattern) {
  std::string out;
  out.reserve(format.size() + 8);
  std::size_t i = 0;
  while (i < format.size()) {
    const std::string_view rest = format.substr(i);
    const ToCharToken* match = nullptr;
    for (const ToCharToken& t : kToCharTokens)
      if (rest.starts_with(t.token)) {
        match = &t;
        break;
      }
    if (!match) {
      out.push_back(format[i++]);
      continue;
    }
    out.append(to_pattern ? match->pattern : match->strftime);
    i += match->token.size();
    if (match->token == "ff")
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
  }
  return out;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split_white_space(std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_ascii_space(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !is_ascii_space(s[i])) ++i;
    if (i > start) pieces.push_back(s.substr(start, i - start));
  }
  return pieces;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A year text outside 1 to 9999: negative, zero, or more than four significant digits.
bool year_text_outside_date_range(std::string_view text, bool negative_mark) {
  text = trim_ascii(text);
  while (!text.empty() && text.back() == ',') text.remove_suffix(1);
  bool negative = negative_mark;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = negative || text.front() == '-';
    text.remove_prefix(1);
  }
  if (!all_digits(text)) return false;
  if (negative) return true;
  while (!text.empty() && text.front() == '0') text.remove_prefix(1);
  return text.empty() || text.size() > 4;
}

struct ConvertStyle {
  std::string_view format;
  uint8_t style;
};
constexpr ConvertStyle kConvertStyles[] = {
    {"%m/%d/%y", 1},
    {"%y.%m.%d", 2},
    {"%d/%m/%y", 3},
    {"%d.%m.%y", 4},
    {"%d-%m-%y", 5},
    {"%d %b %y", 6},
    {"%b %d, %y", 7},
    {"%m-%d-%y", 10},
    {"%y/%m/%d", 11},
    {"%y%m%d", 12},
    {"%Y-%m-%d", 23},
    {"%b %d %Y %-I:%M%p", 100},
    {"%m/%d/%Y", 101},
    {"%Y.%m.%d", 102},
    {"%d/%m/%Y", 103},
    {"%d.%m.%Y", 104},
    {"%d-%m-%Y", 105},
    {"%d %b %Y", 106},
    {"%b %d, %Y", 107},
    {"%H:%M:%S", 108},
    {"%b %d %Y %-I:%M:%S:%f%p", 109},
    {"%m-%d-%Y", 110},
    {"%Y/%m/%d", 111},
    {"%Y%m%d", 112},
    {"%d %b %Y %H:%M:%S:%f", 113},
    {"%H:%M:%S:%f", 114},
    {"%Y-%m-%d %H:%M:%S", 120},
    {"%Y-%m-%d %H:%M:%S.%f", 121},
    {"%Y-%m-%dT%H:%M:%S", 126},
    {"%Y-%m-%dT%H:%M:%S.%f", 126},
};

}  // namespace

std::string Generator::strftime_to_pattern(std::string_view format, bool two_digit_fields) {
  return translate_strftime(format, Notation{two_digit_fields ? std::span<const Directive>(kPatternTwoDigit)
                                                              : std::span<const Directive>(kPatternOneDigit),
                                             Unknown::PercentOnly, true, false});
}
std::string Generator::strftime_to_snowflake_format(std::string_view format) {
  return translate_strftime(format, Notation{kSnowflake});
}
std::string Generator::strftime_to_template(std::string_view format) {
  return translate_strftime(format, Notation{kTemplate});
}
std::string Generator::strftime_to_localized_template(std::string_view format) {
  return translate_strftime(format, Notation{kLocalizedTemplate, Unknown::PercentAndNext, false, true});
}
std::string Generator::strftime_to_exasol_format(std::string_view format) {
  return translate_strftime(format, Notation{kExasol, Unknown::PercentAndNext});
}
std::string Generator::strftime_to_tsql_pattern(std::string_view format) {
  return translate_strftime(format, Notation{kTsqlPattern});
}
std::string Generator::strftime_to_teradata_format(std::string_view format) {
  return translate_strftime(format, Notation{kTeradata});
}
std::string Generator::to_char_format_to_strftime(std::string_view format) { return translate_to_char(format, false); }
std::string Generator::to_char_format_to_pattern(std::string_view format) { return translate_to_char(format, true); }

bool Generator::literal_year_outside_date_range(std::string_view literal, std::string_view format) {
  literal = trim_ascii(literal);
  format = trim_ascii(format);
  if (format.starts_with("%Y")) {
    std::size_t sign = !literal.empty() && (literal[0] == '+' || literal[0] == '-') ? 1 : 0;
    std::size_t digits = 0;
    while (sign + digits < literal.size() && literal[sign + digits] >= '0' && literal[sign + digits] <= '9') ++digits;
    if (digits == 0) return false;
    if (format.size() > 2 && format[2] == '%' && digits >= 4) digits = 4;
    return year_text_outside_date_range(literal.substr(0, sign + digits), false);
  }
  const auto format_pieces = split_white_space(format);
  for (std::size_t k = 0; k < format_pieces.size(); ++k) {
    if (format_pieces[k] != "%Y") continue;
    const auto literal_pieces = split_white_space(literal);
    if (k < literal_pieces.size()) return year_text_outside_date_range(literal_pieces[k], false);
    break;
  }
  if (format.ends_with("%Y")) {
    for (char separator : {'/', '.', '-'}) {
      const char tail[] = {separator, '%', 'Y', '\0'};
      if (!format.ends_with(tail)) continue;
      const std::size_t last = literal.rfind(separator);
      if (last == std::string_view::npos) continue;
      const bool negative = separator == '-' && last > 0 && literal[last - 1] == '-';
      return year_text_outside_date_range(literal.substr(last + 1), negative);
    }
  }
  return false;
}

Status Generator::generate_tsql_convert(const Expression& value, std::optional<std::string_view> format,
                                        std::string_view type_name) {
  std::optional<uint8_t> style;
  if (format) {
    const std::string_view trimmed = trim_ascii(*format);
    for (const ConvertStyle& s : kConvertStyles)
      if (s.format == trimmed) {
        style = s.style;
        break;
      }
    if (!style) {
      std::string message = "T-SQL/Fabric ";
      message.append(type_name).append(" parsing format '").append(*format).append("' has no CONVERT style mapping");
      TRY(record_unsupported(std::move(message)));
    } else if (type_name == "DATE" && source_is(DialectType::PostgreSQL)) {
      const std::string* text = scalar::string_literal_text(value);
      if (text && literal_year_outside_date_range(*text, *format))
        TRY(record_unsupported(std::string_view(
            "PostgreSQL TO_DATE literal is outside the T-SQL/Fabric DATE range 0001-01-01 through 9999-12-31")));
    }
  }
  if (style) {
    write_keyword("CONVERT");
    write_raw('(');
    write_keyword(type_name);
    write_raw(", ");
    TRY(generate_expression_guarded(value));
    write_raw(", ");
    write_u64(*style);
    write_raw(')');
    return ok_status();
  }
  write_keyword("CAST");
  write_raw('(');
  TRY(generate_expression_guarded(value));
  write_raw(" AS ");
  write_keyword(type_name);
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
