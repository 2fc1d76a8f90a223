// Output primitives: keywords, blanks, indentation, comments, and the parenthesis scanner.
#include <charconv>

#include "generator/generator.hpp"

namespace zsql {

namespace {

constexpr bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Length of a Unicode white-space character at the start of `s` (0 when there is none).
std::size_t leading_space_length(std::string_view s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return is_ascii_space(s[0]) || b == 0x1C || b == 0x1D || b == 0x1E || b == 0x1F ? 1 : 0;
  if (b == 0xC2 && s.size() >= 2 && (static_cast<unsigned char>(s[1]) == 0x85 || static_cast<unsigned char>(s[1]) == 0xA0))
    return 2;
  if (s.size() >= 3) {
    auto b1 = static_cast<unsigned char>(s[1]), b2 = static_cast<unsigned char>(s[2]);
    if (b == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                            // U+1680
    if (b == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
    if (b == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                            // U+205F
    if (b == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                            // U+3000
  }
  return 0;
}

// Length of a Unicode white-space character at the end of `s`.
std::size_t trailing_space_length(std::string_view s) {
  if (s.empty()) return 0;
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
    std::string_view tail = s.substr(s.size() - n);
    // Only a complete character counts: its first byte is not a continuation byte.
    if ((static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) continue;
    return leading_space_length(tail) == n ? n : 0;
  }
  return 0;
}

std::string_view trim_unicode_space(std::string_view s) {
  while (std::size_t n = leading_space_length(s)) s.remove_prefix(n);
  while (std::size_t n = trailing_space_length(s)) s.remove_suffix(n);
  return s;
}

}  // namespace

void Generator::write_indent() {
  for (uint32_t i = 0; i < indent_level; ++i) output.append(cfg_->indent);
}

void Generator::write_keyword(std::string_view keyword) {
  if (cfg_->uppercase_keywords) {
    output.append(keyword);
    return;
  }
  std::size_t at = output.size();
  output.append(keyword);
  for (std::size_t i = at; i < output.size(); ++i) {
    char& c = output[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void Generator::write_clause_break() {
  if (cfg_->pretty) {
    write_newline();
    write_indent();
  } else {
    write_space();
  }
}

void Generator::write_u64(uint64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  output.append(buf, end);
}

void Generator::write_quoted_doubling(std::string_view text, char quote) {
  output.push_back(quote);
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(quote, start)) != std::string_view::npos; start = at + 1) {
    output.append(text.substr(start, at + 1 - start));
    output.push_back(quote);
  }
  output.append(text.substr(start));
  output.push_back(quote);
}

std::string Generator::normalize_function_name_case(std::string_view name) const {
  return apply_function_name_case(name, cfg_->function_name_case);
}

void Generator::write_comment(std::string_view comment) {
  std::string_view text = comment;
  if (text.size() >= 4 && text.starts_with("/*") && text.ends_with("*/")) {
    text = text.substr(2, text.size() - 4);
  } else if (text.starts_with("--")) {
    text.remove_prefix(2);
  }
  text = trim_unicode_space(text);
  if (text.empty()) return;
  output.append("/* ");
  if (text.find('/') == std::string_view::npos) {
    output.append(text);
  } else {
    std::string body(text);
    for (std::size_t at = 0; (at = body.find("*/", at)) != std::string::npos; at += 3) body.replace(at, 2, "* /");
    for (std::size_t at = 0; (at = body.find("/*", at)) != std::string::npos; at += 3) body.replace(at, 2, "/ *");
    output.append(body);
  }
  output.append(" */");
}

void Generator::write_comment_list(std::span<const std::string> comments) {
  for (const std::string& c : comments) {
    write_space();
    write_comment(c);
  }
}

Status Generator::generate_sql_comment(const SqlComment& comment) {
  if (comment.is_block) {
    write_raw("/*");
    write_raw(comment.text);
    write_raw("*/");
  } else {
    write_raw("--");
    write_raw(comment.text);
  }
  return ok_status();
}

uint64_t Generator::count_unclosed_parens(std::string_view text) {
  uint64_t depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote == 0) {
      if (c == '\'' || c == '"' || c == '`') quote = c;
      else if (c == '(') ++depth;
      else if (c == ')' && depth > 0) --depth;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= text.size()) break;
      ++i;
    } else if (c == quote) {
      if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
      else quote = 0;
    }
  }
  return depth;
}

Status Generator::generate_list(std::span<const Expression> items, std::string_view separator) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) write_raw(separator);
    TRY(generate_expression_guarded(items[i]));
  }
  return ok_status();
}

}  // namespace zsql
