// TO_DATE, TO_TIMESTAMP and TO_CHAR with template patterns (YYYY-MM-DD HH24:MI:SS) become the
// typed date nodes with strftime-style formats (%Y-%m-%d %H:%M:%S), which the generator writes
// for the target. Parsing formats are translated leniently; output formats strictly, and a
// TO_CHAR whose pattern cannot be expressed stays a call.
#include <array>

#include "dialects/node_predicates.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_tsql.hpp"

namespace zsql {

namespace {

struct FormatCode {
  std::string_view pattern;
  std::string_view code;
  bool culture = false;
};

// Parsing patterns, in search order.
constexpr std::array kStrftimeCodes = std::to_array<FormatCode>({
    {"FMHH24", "%-H"}, {"FMHH12", "%-I"}, {"FMDDD", "%-j"}, {"TMMonth", "%B"}, {"TMMon", "%b"},
    {"TMDay", "%A"},   {"TMDy", "%a"},    {"YYYY", "%Y"},   {"yyyy", "%Y"},    {"HH24", "%H"},
    {"HH12", "%I"},    {"FMDD", "%-d"},   {"FMMM", "%-m"},  {"FMMI", "%-M"},   {"FMSS", "%-S"},
    {"DDD", "%j"},     {"ddd", "%j"},     {"YY", "%y"},     {"yy", "%y"},      {"MM", "%m"},
    {"mm", "%m"},      {"DD", "%d"},      {"dd", "%d"},     {"MI", "%M"},      {"mi", "%M"},
    {"SS", "%S"},      {"ss", "%S"},      {"US", "%f"},     {"OF", "%z"},      {"TZ", "%Z"},
    {"WW", "%U"},      {"ww", "%U"},      {"D", "%u"},      {"d", "%u"},
});

// Output patterns of TO_CHAR, in search order; `culture` marks names of months and days.
constexpr std::array kToCharCodes = std::to_array<FormatCode>({
    {"FMHH24", "%-H"},        {"FMHH12", "%-I"},       {"FMHH", "%-I"},         {"FMMonth", "%B", true},
    {"FMMon", "%b", true},    {"FMDay", "%A", true},   {"FMDy", "%a", true},    {"TMMonth", "%B"},
    {"TMMon", "%b"},          {"TMDay", "%A"},         {"TMDy", "%a"},          {"YYYY", "%Y"},
    {"yyyy", "%Y"},           {"HH24", "%H"},          {"HH12", "%I"},          {"FMDD", "%-d"},
    {"FMMM", "%-m"},          {"FMMI", "%-M"},         {"FMSS", "%-S"},         {"HH", "%I"},
    {"YY", "%y"},             {"yy", "%y"},            {"MM", "%m"},            {"mm", "%m"},
    {"DD", "%d"},             {"dd", "%d"},            {"MI", "%M"},            {"mi", "%M"},
    {"SS", "%S"},             {"ss", "%S"},            {"US", "%f"},            {"Dy", "%a", true},
    {"Mon", "%b", true},
});

// Every template pattern the source dialects know; one the TO_CHAR table cannot express makes
// the translation give up.
constexpr std::array<std::string_view, 107> kKnownPatterns = {
    "SSSSS", "SSSS",  "IYYY",  "IDDD",   "MONTH", "Month",   "month",   "HH24",   "HH12",   "FMMONTH", "FMMonth",
    "FMmonth", "FMDAY", "FMDay", "FMday", "FMMON", "FMMon",  "FMmon",   "FMDY",   "FMDy",   "FMdy",    "TMMonth",
    "TMMon", "TMDay", "TMDy",  "Y,YYY",  "A.M.",  "a.m.",    "P.M.",    "p.m.",   "FMRM",   "FMrm",    "IYY",
    "YYY",   "yyyy",  "YYYY",  "DDD",    "ddd",   "DAY",     "Day",     "day",    "MON",    "Mon",     "mon",
    "DY",    "Dy",    "dy",    "TZH",    "TZM",   "FF1",     "FF2",     "FF3",    "FF4",    "FF5",     "FF6",
    "FMHH24", "FMHH12", "FMHH", "FMDDD", "FMDD",  "FMMM",    "FMMI",    "FMSS",   "HH",     "IY",      "YY",
    "yy",    "MM",    "mm",    "DD",     "dd",    "MI",      "mi",      "SS",     "ss",     "MS",      "US",
    "AM",    "am",    "PM",    "pm",     "BC",    "bc",      "AD",      "ad",     "B.C.",   "b.c.",    "A.D.",
    "a.d.",  "ID",    "WW",    "ww",     "IW",    "CC",      "RM",      "rm",     "TZ",     "tz",      "OF",
    "I",     "Y",     "y",     "D",      "d",     "W",       "J",       "Q",
};

constexpr std::array<std::string_view, 5> kNumericPrefixes = {"PR", "SG", "PL", "RN", "EEEE"};

constexpr std::string_view kEscapedChars = "\"%'/:FHKM\\dfghmstyz";

// The longest row whose pattern starts the text (the first such row among equal lengths).
template <std::size_t N>
const FormatCode* longest_code_at(const std::array<FormatCode, N>& table, std::string_view rest) {
  const FormatCode* best = nullptr;
  for (const FormatCode& row : table)
    if (rest.starts_with(row.pattern) && (!best || row.pattern.size() > best->pattern.size())) best = &row;
  return best;
}

// Length in bytes of the longest known pattern that starts the text, or 0.
std::size_t known_pg_format_pattern(std::string_view text, std::size_t pos) {
  std::string_view rest = pos <= text.size() ? text.substr(pos) : std::string_view();
  std::size_t best = 0;
  for (std::string_view p : kKnownPatterns)
    if (p.size() > best && rest.starts_with(p)) best = p.size();
  return best;
}

bool starts_with_ascii_ci(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() && equals_ascii_upper(text.substr(0, upper.size()), upper);
}

std::size_t utf8_char_length(std::string_view text, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(text[pos]);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(len, text.size() - pos);
}

void push_format_literal_char(std::string& out, std::string_view ch) {
  if (ch.size() == 1 && kEscapedChars.find(ch[0]) != std::string_view::npos) out += '\\';
  out += ch;
}

struct TranslatedFormat {
  std::string format;
  bool culture = false;
};

std::optional<TranslatedFormat> translate_to_char_format(std::string_view t) {
  TranslatedFormat out;
  std::size_t p = 0;
  while (p < t.size()) {
    char ch = t[p];
    if (ch == '"') {
      ++p;
      bool closed = false;
      while (p < t.size()) {
        if (t[p] == '"') {
          ++p;
          closed = true;
          break;
        }
        if (t[p] == '\\') {
          ++p;
          if (p >= t.size()) break;
        }
        std::size_t len = utf8_char_length(t, p);
        push_format_literal_char(out.format, t.substr(p, len));
        p += len;
      }
      if (!closed) return std::nullopt;
      continue;
    }
    if (ch == '\\') {
      if (p + 1 < t.size() && t[p + 1] == '"') {
        out.format += "\\\"";
        p += 2;
      } else {
        out.format += "\\\\";
        p += 1;
      }
      continue;
    }
    if (ch == '0' || ch == '9') return std::nullopt;
    std::string_view rest = t.substr(p);
    for (std::string_view prefix : kNumericPrefixes)
      if (starts_with_ascii_ci(rest, prefix)) return std::nullopt;
    const FormatCode* row = longest_code_at(kToCharCodes, rest);
    std::size_t known = 0;
    if (rest.starts_with("FM") || rest.starts_with("TM")) {
      std::size_t inner = known_pg_format_pattern(t, p + 2);
      known = inner ? inner + 2 : 0;
    } else {
      known = known_pg_format_pattern(t, p);
    }
    if (row) {
      if (known > row->pattern.size()) return std::nullopt;
      p += row->pattern.size();
      std::string_view next = t.substr(p, 2);
      if (next == "TH" || next == "th" || next == "SP") return std::nullopt;
      out.format += row->code;
      out.culture = out.culture || row->culture;
      continue;
    }
    if (known) return std::nullopt;
    if (rest.starts_with("FX")) return std::nullopt;
    std::size_t len = utf8_char_length(t, p);
    push_format_literal_char(out.format, t.substr(p, len));
    p += len;
  }
  return out;
}

bool is_numeric_value(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (const DataType* t = expr::inferred_type(*e); t && data_type_is_numeric_kind(*t)) return true;
    switch (e->kind()) {
      case NodeKind::Alias:
        e = &e->as<Alias>().this_;
        continue;
      case NodeKind::Neg:
        e = &e->as<UnaryOp>().this_;
        continue;
      case NodeKind::Paren:
        e = &e->as<Paren>().this_;
        continue;
      case NodeKind::Literal:
        return number_literal_value(*e) != nullptr;
      case NodeKind::Cast:
      case NodeKind::TryCast:
      case NodeKind::SafeCast:
        return data_type_is_numeric_kind(*e->as<Cast>().to);
      default:
        return false;
    }
  }
}

Expression call2(std::string_view name, std::vector<Expression> args) {
  return expr::function_call(name, std::move(args));
}

}  // namespace

std::string pg_format_to_strftime(std::string_view format) {
  std::string out;
  out.reserve(format.size() + 8);
  std::size_t p = 0;
  while (p < format.size()) {
    if (const FormatCode* row = longest_code_at(kStrftimeCodes, format.substr(p))) {
      out += row->code;
      p += row->pattern.size();
    } else {
      std::size_t len = utf8_char_length(format, p);
      out += format.substr(p, len);
      p += len;
    }
  }
  return out;
}

Expression tsql_to_date_with_format(std::vector<Expression> args) {
  std::optional<std::string_view> t = string_literal_text(args[1]);
  if (!t) return call2("TO_DATE", std::move(args));
  StrToDate s;
  s.format = pg_format_to_strftime(*t);
  s.this_ = std::move(args[0]);
  return Expression::make<NodeKind::StrToDate>(std::move(s));
}

Expression tsql_to_timestamp_with_format(std::vector<Expression> args) {
  std::optional<std::string_view> t = string_literal_text(args[1]);
  if (!t) return call2("TO_TIMESTAMP", std::move(args));
  StrToTime s;
  s.format = pg_format_to_strftime(*t);
  s.this_ = std::move(args[0]);
  s.target_type = custom_type_node("DATETIME2");
  return Expression::make<NodeKind::StrToTime>(std::move(s));
}

Expression tsql_to_char_with_format(std::vector<Expression> args) {
  std::optional<std::string_view> t = string_literal_text(args[1]);
  if (!t || is_numeric_value(args[0])) return call2("TO_CHAR", std::move(args));
  std::optional<TranslatedFormat> translated = translate_to_char_format(*t);
  if (!translated) return call2("TO_CHAR", std::move(args));
  TimeToStr s;
  s.this_ = std::move(args[0]);
  s.format = std::move(translated->format);
  if (translated->culture) s.culture = expr::string_literal("en-US");
  return Expression::make<NodeKind::TimeToStr>(std::move(s));
}

}  // namespace zsql
