#include "ast/debug.hpp"

#include "core/utf8.hpp"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zsql {

void DebugFormatter::write_indented(std::string_view text) {
  static constexpr std::string_view kSpaces = "                                                                ";
  while (!text.empty() && !failed_) {
    std::size_t nl = text.find('\n');
    std::size_t len = nl == std::string_view::npos ? text.size() : nl + 1;
    std::string_view part = text.substr(0, len);
    if (at_line_start_) {
      std::size_t n = static_cast<std::size_t>(depth_) * 4;
      if (str_) {
        str_->append(n, ' ');
        n = 0;
      }
      while (n > 0 && !failed_) {
        std::size_t k = n < kSpaces.size() ? n : kSpaces.size();
        emit(kSpaces.substr(0, k));
        n -= k;
      }
      if (failed_) return;
    }
    at_line_start_ = part.back() == '\n';
    emit(part);
    text.remove_prefix(len);
  }
}

namespace {

// Decodes one UTF-8 sequence at text[i]; invalid bytes give U+FFFD and advance by one.
char32_t decode_utf8(std::string_view text, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = b(i);
  std::size_t n = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    n = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + n >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += n + 1;
  return cp;
}


// Printable: not a control, format, surrogate, private-use or unassigned code point and not a
// line, paragraph or space separator other than the space itself.
bool is_printable(char32_t cp) {
  if (cp == 0x20) return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

// Writes one character in its escaped debug form; `quote` is the delimiter that gets a backslash.
void write_escaped(char32_t cp, char quote, DebugFormatter& out) {
  switch (cp) {
    case 0:
      out.write("\\0");
      return;
    case '\t':
      out.write("\\t");
      return;
    case '\r':
      out.write("\\r");
      return;
    case '\n':
      out.write("\\n");
      return;
    case '\\':
      out.write("\\\\");
      return;
    default:
      break;
  }
  if (cp == static_cast<char32_t>(quote)) {
    char buf[2] = {'\\', quote};
    out.write(std::string_view(buf, 2));
    return;
  }
  bool escape;
  if (cp < 0x80) {
    escape = cp < 0x20 || cp == 0x7F;
  } else {
    escape = u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_GRAPHEME_EXTEND) || !is_printable(cp);
  }
  if (escape) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
    out.write(std::string_view(buf, static_cast<std::size_t>(n)));
    return;
  }
  std::string utf8;
  append_utf8(utf8, cp);
  out.write(utf8);
}

}  // namespace

void debug_quoted(std::string_view text, DebugFormatter& out) {
  out.write("\"");
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of printable ASCII other than the quote and the backslash go out in one piece.
    std::size_t j = i;
    while (j < text.size()) {
      unsigned char c = static_cast<unsigned char>(text[j]);
      if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') break;
      ++j;
    }
    if (j > i) {
      out.write(text.substr(i, j - i));
      i = j;
      continue;
    }
    // Non-ASCII letters stay as written: copy the run of printable non-ASCII code points too.
    std::size_t start = i;
    char32_t cp = decode_utf8(text, i);
    if (cp >= 0x80 && cp != 0xFFFD && !u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_GRAPHEME_EXTEND) &&
        is_printable(cp)) {
      out.write(text.substr(start, i - start));
      continue;
    }
    write_escaped(cp, '"', out);
  }
  out.write("\"");
}

void debug_char(char32_t c, DebugFormatter& out) {
  out.write("'");
  write_escaped(c, '\'', out);
  out.write("'");
}

void debug_bool(bool value, DebugFormatter& out) { out.write(value ? "true" : "false"); }

void debug_int(std::int64_t value, DebugFormatter& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.write(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void debug_uint(std::uint64_t value, DebugFormatter& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.write(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Shortest round-trip digits; decimal notation with at least one fractional digit for magnitudes
// in [1e-4, 1e16) and zero, else d.ddde[-]x.
void debug_f64(double value, DebugFormatter& out) {
  if (std::isnan(value)) {
    out.write("NaN");
    return;
  }
  if (std::isinf(value)) {
    out.write(value < 0 ? "-inf" : "inf");
    return;
  }
  char buf[64];
  double mag = std::fabs(value);
  if (mag != 0.0 && (mag < 1e-4 || mag >= 1e16)) {
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t e = s.find('e');
    std::string text(s.substr(0, e));
    text.push_back('e');
    std::string_view exp = s.substr(e + 1);
    bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.remove_prefix(1);
    while (exp.size() > 1 && exp[0] == '0') exp.remove_prefix(1);
    if (neg) text.push_back('-');
    text.append(exp);
    out.write(text);
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  out.write(s);
  if (s.find('.') == std::string_view::npos) out.write(".0");
}

void display_text(std::string_view text, DebugFormatter& out) { out.write(text); }

}  // namespace zsql
