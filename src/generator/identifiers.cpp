// Identifier writing: the quoting decision, quote characters, index-column suffixes, case
// settings and the escaping of the closing quote character.
#include "core/utf8.hpp"
#include "generator/generator.hpp"
#include "tokens/reserved_words.hpp"

namespace zsql {

namespace {

constexpr bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '_';
}

// A name that MySQL would read as a hexadecimal number prefix followed by something else.
bool mysql_hex_lookalike(std::string_view name) {
  if (name.size() < 3 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X')) return false;
  for (std::size_t i = 2; i < name.size(); ++i)
    if (!is_hex_digit(name[i])) return true;
  return false;
}

// Names that survive a ClickHouse round trip only when quoted.
bool clickhouse_needs_quotes(std::string_view name) {
  if (name.empty() || name[0] == '{' || name == "?" || name.find_first_of("()") != std::string_view::npos) return false;
  for (char c : name)
    if (!is_word_char(c)) return true;
  return false;
}

// Where the part written after the closing quote begins (npos: no suffix).
std::size_t suffix_start(std::string_view name) {
  std::size_t p = name.find('(');
  if (p != std::string_view::npos) {
    std::size_t i = p + 1;
    while (i < name.size() && is_ascii_digit(name[i])) ++i;
    if (i >= name.size() || name[i] != ')') return std::string_view::npos;
    std::string_view rest = name.substr(i + 1);
    if (rest.empty() || rest == " ASC" || rest == " DESC") return p;
    return std::string_view::npos;
  }
  if (name.size() >= 4 && name.ends_with(" ASC")) return name.size() - 4;
  if (name.size() >= 5 && name.ends_with(" DESC")) return name.size() - 5;
  return std::string_view::npos;
}

void append_lowered(std::string& out, std::string_view text) {
  for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}
void append_uppered(std::string& out, std::string_view text) {
  for (char c : text) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

// `text` with every `close` doubled.
void append_escaped_quoted(std::string& out, std::string_view text, char32_t close) {
  if (close < 0x80) {
    char c = static_cast<char>(close);
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(c, start)) != std::string_view::npos; start = at + 1) {
      out.append(text.substr(start, at + 1 - start));
      out.push_back(c);
    }
    out.append(text.substr(start));
    return;
  }
  char enc[4];
  std::string_view needle(enc, static_cast<std::size_t>(write_utf8(enc, close) - enc));
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(needle, start)) != std::string_view::npos; start = at + needle.size()) {
    out.append(text.substr(start, at + needle.size() - start));
    out.append(needle);
  }
  out.append(text.substr(start));
}

}  // namespace

bool Generator::identifier_is_reserved(std::string_view name) const {
  if (cfg_->dialect == kNoDialectType) return false;
  return is_reserved_word(cfg_->dialect, name);
}

Status Generator::write_identifier(const Identifier& identifier) {
  const std::string& name = identifier.name;
  char32_t open = cfg_->identifier_quote_open;
  char32_t close = cfg_->identifier_quote_close;
  if (is(DialectType::Athena) && in_ddl_context) open = close = U'`';

  bool reserved = !identifier.quoted && identifier_is_reserved(name);
  bool quote = identifier.quoted || reserved || cfg_->quote_all_identifiers;
  if (!quote) {
    bool digit_first = !name.empty() && is_ascii_digit(name[0]) && target() && !cfg_->leading_digit_unquoted;
    quote = digit_first || (is(DialectType::MySQL) && mysql_hex_lookalike(name)) ||
            (is(DialectType::ClickHouse) && source_is(DialectType::ClickHouse) && clickhouse_needs_quotes(name));
  }

  std::string_view body = name;
  std::string_view suffix;
  if (quote) {
    std::size_t s = suffix_start(name);
    if (s != std::string_view::npos) {
      body = std::string_view(name).substr(0, s);
      suffix = std::string_view(name).substr(s);
    }
  }

  enum class Case { AsIs, Lower, Upper } mode = Case::AsIs;
  if (cfg_->lowercase_unquoted_identifiers && !identifier.quoted) mode = Case::Lower;
  else if (is(DialectType::Exasol) && reserved) mode = Case::Upper;

  if (!quote) {
    if (mode == Case::Lower) append_lowered(output, body);
    else if (mode == Case::Upper) append_uppered(output, body);
    else output.append(body);
  } else {
    append_utf8(output, open);
    if (mode == Case::AsIs) {
      append_escaped_quoted(output, body, close);
    } else {
      std::string cased;
      if (mode == Case::Lower) append_lowered(cased, body);
      else append_uppered(cased, body);
      append_escaped_quoted(output, cased, close);
    }
    append_utf8(output, close);
    output.append(suffix);
  }
  write_trailing_comments(identifier.trailing_comments);
  return ok_status();
}

}  // namespace zsql
