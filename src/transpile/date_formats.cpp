// Format-text conversions between strftime, pattern-letter, TO_CHAR and MySQL styles.
#include "transpile/date_formats.hpp"

#include <array>

#include "ast/accessors.hpp"
#include "core/stack_guard.hpp"

namespace zsql {
namespace {

using R = FormatReplacement;

// Placeholders of the strftime -> MySQL chain: they keep the unpadded fields and the two common
// groups out of the way of the "%M" and "%S" steps.
#define ZSQL_PH(word) "\x01" word "\x01"

constexpr R kStrftimeToPattern[] = {
    {"%Y", "yyyy"}, {"%m", "MM"},   {"%d", "dd"},  {"%H", "HH"},  {"%M", "mm"},         {"%S", "ss"},       {"%f", "SSSSSS"},
    {"%y", "yy"},   {"%-m", "M"},   {"%-d", "d"},  {"%-H", "H"},  {"%-I", "h"},         {"%I", "hh"},       {"%p", "a"},
    {"%j", "DDD"},  {"%a", "EEE"},  {"%b", "MMM"}, {"%F", "yyyy-MM-dd"}, {"%T", "HH:mm:ss"},
};
constexpr R kStrftimeToPatternUnpadded[] = {
    {"%Y", "yyyy"}, {"%m", "M"},  {"%d", "d"},  {"%H", "H"},  {"%M", "m"},  {"%S", "s"},          {"%f", "SSSSSS"}, {"%y", "yy"},
    {"%-m", "M"},   {"%-d", "d"}, {"%-H", "H"}, {"%-I", "h"}, {"%I", "h"},  {"%p", "a"}, {"%F", "yyyy-M-d"}, {"%T", "H:m:s"},
};
constexpr R kPatternToStrftime[] = {
    {"yyyy", "%Y"}, {"SSSSSS", "%f"}, {"EEEE", "%W"}, {"MM", "%m"}, {"dd", "%d"},
    {"HH", "%H"},   {"mm", "%M"},     {"ss", "%S"},   {"yy", "%y"},
};
constexpr R kStrftimeToMysqlAfterPattern[] = {{"%M", "%i"}, {"%S", "%s"}};
constexpr R kStrftimeToMysql[] = {
    {"%-m", ZSQL_PH("NOPADM")},      {"%-d", ZSQL_PH("NOPADD")},      {"%-I", ZSQL_PH("NOPADI")},
    {"%-H", ZSQL_PH("NOPADH")},      {"%H:%M:%S", ZSQL_PH("HMS")},    {"%Y-%m-%d", ZSQL_PH("YMD")},
    {"%M", "%i"},                    {"%S", "%s"},                    {ZSQL_PH("NOPADM"), "%c"},
    {ZSQL_PH("NOPADD"), "%e"},       {ZSQL_PH("NOPADI"), "%l"},       {ZSQL_PH("NOPADH"), "%k"},
    {ZSQL_PH("HMS"), "%T"},          {ZSQL_PH("YMD"), "%Y-%m-%d"},
};
constexpr R kMysqlToPattern[] = {
    {"%Y", "yyyy"}, {"%m", "MM"}, {"%d", "dd"},       {"%H", "HH"},         {"%i", "mm"},   {"%S", "ss"},
    {"%s", "ss"},   {"%y", "yy"}, {"%T", "HH:mm:ss"}, {"%F", "yyyy-MM-dd"}, {"%M", "MMMM"},
};
constexpr R kMysqlToPatternUnpadded[] = {
    {"%Y", "yyyy"}, {"%m", "M"},  {"%d", "d"},     {"%H", "H"},        {"%i", "m"},    {"%S", "s"},
    {"%s", "s"},    {"%y", "yy"}, {"%T", "H:m:s"}, {"%F", "yyyy-M-d"}, {"%M", "MMMM"},
};
constexpr R kMysqlToStrftime[] = {{"%i", "%M"}, {"%s", "%S"}, {"%T", "%H:%M:%S"}};
constexpr R kMysqlToCompactStrftime[] = {
    {"%Y-%m-%d", "%F"}, {"%H:%i:%S", "%T"}, {"%H:%i:%s", "%T"}, {"%i", "%M"}, {"%s", "%S"},
};
constexpr R kCompactMysqlTime[] = {{"%H:%i:%S", "%T"}, {"%H:%i:%s", "%T"}};
constexpr R kCompactStrftime[] = {
    {"%-d", "%e"}, {"%Y-%m-%d %H:%M:%S", "%F %T"}, {"%Y-%m-%d", "%F"}, {"%H:%M:%S", "%T"},
};
constexpr R kExpandShorthands[] = {{"%F", "%Y-%m-%d"}, {"%T", "%H:%M:%S"}};
constexpr R kStrftimeToToChar[] = {
    {"%Y", "yyyy"}, {"%m", "mm"}, {"%d", "DD"}, {"%H", "HH24"}, {"%M", "MI"},
    {"%S", "SS"},   {"%b", "mon"}, {"%B", "Month"}, {"%e", "FMDD"},
};
constexpr R kToCharToStrftime[] = {
    {"YYYYMMDD", "%Y%m%d"}, {"YYYY", "%Y"}, {"YY", "%y"},   {"MONTH", "%B"},    {"MON", "%b"},
    {"MM", "%m"},           {"DD", "%d"},   {"HH24", "%H"}, {"HH12", "%I"},     {"HH", "%I"},
    {"MI", "%M"},           {"SSTZH", "%S%z"}, {"SS", "%S"}, {"TZH", "%z"},
};
constexpr R kTimeShorthand[] = {{"%H:%M:%S", "%T"}, {"%x", "%D"}};
constexpr R kShortTime[] = {{"%H:%M:%S", "%T"}};

#undef ZSQL_PH

// "z" -> "%Z", "Z" -> "%z"; a "%" carries the character after it through unexamined.
std::string zone_letters_to_strftime(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 1 < text.size()) {
      out += c;
      out += text[++i];
    } else if (c == 'z') {
      out += "%Z";
    } else if (c == 'Z') {
      out += "%z";
    } else {
      out += c;
    }
  }
  return out;
}

// Bytes of the UTF-8 character that starts with `lead`.
size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

std::string apply_format_replacements(std::string_view text, std::span<const FormatReplacement> steps) {
  std::string current(text);
  std::string next;
  for (const FormatReplacement& step : steps) {
    size_t found = current.find(step.pattern);
    if (found == std::string::npos || step.pattern.empty()) continue;
    next.clear();
    size_t from = 0;
    while (found != std::string::npos) {
      next.append(current, from, found - from);
      next.append(step.replacement);
      from = found + step.pattern.size();
      found = current.find(step.pattern, from);
    }
    next.append(current, from, std::string::npos);
    current.swap(next);
  }
  return current;
}

std::string strftime_to_pattern_format(std::string_view t) { return apply_format_replacements(t, kStrftimeToPattern); }
std::string strftime_to_pattern_format_unpadded(std::string_view t) {
  return apply_format_replacements(t, kStrftimeToPatternUnpadded);
}
std::string pattern_to_strftime_format(std::string_view t) {
  return zone_letters_to_strftime(apply_format_replacements(t, kPatternToStrftime));
}
std::string pattern_to_mysql_format(std::string_view t) {
  return apply_format_replacements(pattern_to_strftime_format(t), kStrftimeToMysqlAfterPattern);
}
std::string strftime_to_mysql_format(std::string_view t) { return apply_format_replacements(t, kStrftimeToMysql); }
std::string mysql_to_pattern_format(std::string_view t) { return apply_format_replacements(t, kMysqlToPattern); }
std::string mysql_to_pattern_format_unpadded(std::string_view t) {
  return apply_format_replacements(t, kMysqlToPatternUnpadded);
}
std::string mysql_to_strftime_format(std::string_view t) { return apply_format_replacements(t, kMysqlToStrftime); }
std::string mysql_to_compact_strftime_format(std::string_view t) {
  return apply_format_replacements(t, kMysqlToCompactStrftime);
}
std::string compact_mysql_time_format(std::string_view t) { return apply_format_replacements(t, kCompactMysqlTime); }
std::string compact_strftime_format(std::string_view t) { return apply_format_replacements(t, kCompactStrftime); }
std::string expand_strftime_shorthands_text(std::string_view t) {
  return apply_format_replacements(t, kExpandShorthands);
}
std::string strftime_to_to_char_text(std::string_view t) { return apply_format_replacements(t, kStrftimeToToChar); }
std::string to_char_to_strftime_text(std::string_view t) { return apply_format_replacements(t, kToCharToStrftime); }
std::string strftime_time_shorthand_text(std::string_view t) { return apply_format_replacements(t, kTimeShorthand); }
std::string bigquery_format_compacted_text(std::string_view t) { return apply_format_replacements(t, kTimeShorthand); }

bool is_iso_date_format(std::string_view t) { return t == "%F" || t == "%Y-%m-%d"; }

bool is_iso_datetime_mysql_format(std::string_view t) {
  auto accepted = [](std::string_view s) { return s == "%Y-%m-%d %T" || s == "%Y-%m-%d %H:%i:%S"; };
  return accepted(t) || accepted(compact_mysql_time_format(t));
}

std::string pattern_letters_to_strftime(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\'') {
      size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) {
        out.append(text.substr(i));
        break;
      }
      out.append(text.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == c) ++run;
    std::string_view code;
    switch (c) {
      case 'y': code = run == 2 ? "%y" : "%Y"; break;
      case 'M': code = run <= 2 ? "%m" : "%b"; break;
      case 'd': code = "%d"; break;
      case 'H': code = "%H"; break;
      case 'h': code = "%I"; break;
      case 'm': code = "%M"; break;
      case 's': code = "%S"; break;
      case 'S': code = "%f"; break;
      case 'a': code = "%p"; break;
      case 'E': code = run <= 3 ? "%a" : "%A"; break;
      default: break;
    }
    if (code.empty()) {
      size_t n = utf8_length(static_cast<unsigned char>(c));
      out.append(text.substr(i, n));
      i += n;
    } else {
      out.append(code);
      i += run;
    }
  }
  return out;
}

std::string pattern_letters_to_strftime_short_time(std::string_view text) {
  return apply_format_replacements(pattern_letters_to_strftime(text), kShortTime);
}

std::string pattern_letters_to_compact_strftime(std::string_view text) {
  return pattern_letters_to_strftime_short_time(text);
}

std::string scan_pattern_to_strftime_format(std::string_view text) {
  struct Rule {
    std::string_view from, to;
  };
  static constexpr Rule kRules[] = {
      {"yyyy", "%Y"}, {"SSSSSS", "%f"}, {"EEEE", "%W"}, {"MM", "%m"}, {"dd", "%d"}, {"HH", "%H"},
      {"mm", "%M"},   {"ss", "%S"},     {"yy", "%y"},   {"H", "%-H"}, {"M", "%-m"}, {"d", "%-d"},
      {"m", "%-M"},   {"s", "%-S"},     {"z", "%Z"},    {"Z", "%z"},
  };
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    std::string_view rest = text.substr(i);
    bool matched = false;
    for (const Rule& r : kRules) {
      if (rest.starts_with(r.from)) {
        out.append(r.to);
        i += r.from.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    size_t n = utf8_length(static_cast<unsigned char>(text[i]));
    out.append(rest.substr(0, n));
    i += n;
  }
  return out;
}

const std::string* string_literal_text(const Expression& node) {
  if (const Literal* lit = node.get_if<Literal>())
    if (const Literal::String* s = lit->get_if<Literal::String>()) return &s->value;
  return nullptr;
}

namespace {
template <class F>
Expression convert_string_literal(const Expression& node, F&& convert) {
  if (const std::string* text = string_literal_text(node)) return expr::string_literal_from_string(convert(*text));
  return node.clone();
}

bool is_concat_name(std::string_view name) {
  if (name.size() != 6) return false;
  constexpr std::string_view kConcat = "concat";
  for (size_t i = 0; i < 6; ++i)
    if ((name[i] | 0x20) != kConcat[i]) return false;
  return true;
}
}  // namespace

Expression strftime_to_to_char_format(const Expression& node) {
  return convert_string_literal(node, strftime_to_to_char_text);
}
Expression to_char_to_strftime_format(const Expression& node) {
  return convert_string_literal(node, to_char_to_strftime_text);
}
Expression strftime_time_shorthand(const Expression& node) {
  return convert_string_literal(node, strftime_time_shorthand_text);
}

Expression expand_strftime_shorthands(Expression node) {
  if (const std::string* text = string_literal_text(node)) return expr::string_literal_from_string(expand_strftime_shorthands_text(*text));
  return node;
}

Expression convert_strftime_literals_to_pattern(const Expression& node) {
  if (const std::string* text = string_literal_text(node))
    return expr::string_literal_from_string(strftime_to_pattern_format(*text));
  if (const Function* f = node.get_if<Function>(); f && node.is(NodeKind::Function) && is_concat_name(f->name)) {
    return stack_guard::run([&]() -> Expression {
      std::vector<Expression> args;
      args.reserve(f->args.size());
      for (const Expression& a : f->args) args.push_back(convert_strftime_literals_to_pattern(a));
      return expr::function_call("CONCAT", std::move(args));
    });
  }
  return node.clone();
}

}  // namespace zsql
