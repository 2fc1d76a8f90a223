#include "helper/text.hpp"

#include <charconv>

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace zsql {

namespace {

bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t len = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < len) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, len, c);
    if (!is_white_space(c)) break;
    begin = next;
  }
  int32_t end = len;
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(s, begin, prev, c);
    if (!is_white_space(c)) break;
    end = prev;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

std::optional<int64_t> decimal_i64_value(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Parse the magnitude as unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  if (negative) {
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return {};
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (first < 0x80) {
    std::string out(text);
    if (first >= 'a' && first <= 'z') out[0] = static_cast<char>(first - 'a' + 'A');
    return out;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t len = static_cast<int32_t>(text.size());
  int32_t next = 0;
  UChar32 c;
  U8_NEXT(s, next, len, c);
  if (c < 0) return std::string(text);  // not a valid character: leave the text as it is

  // Full upper-case mapping of the one character (root locale; up to three characters).
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, c);
  UChar upper[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t upper_len = u_strToUpper(upper, 8, src, src_len, "", &status);
  if (U_FAILURE(status) || upper_len > 8) return std::string(text);

  std::string out;
  out.reserve(text.size() + 8);
  for (int32_t i = 0; i < upper_len;) {
    UChar32 u;
    U16_NEXT(upper, i, upper_len, u);
    char buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, u);
    out.append(buf, static_cast<size_t>(n));
  }
  out.append(text.substr(static_cast<size_t>(next)));
  return out;
}

std::string join_indented_fields(size_t depth, const std::vector<NamedText>& fields) {
  std::string out;
  const std::string indent(2 * (depth + 1), ' ');
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ",\n";
    out += indent;
    out += fields[i].first;
    out += '=';
    out += fields[i].second;
  }
  return out;
}

std::string join_inline_fields(const std::vector<NamedText>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ", ";
    out += fields[i].first;
    out += '=';
    out += fields[i].second;
  }
  return out;
}

namespace {

// One pass of ICU's case mapping over UTF-8; the text unchanged when ICU fails.
template <class Map>
std::string map_case(std::string_view text, Map map_fn) {
  UErrorCode status = U_ZERO_ERROR;
  UCaseMap* map = ucasemap_open("", 0, &status);
  if (U_FAILURE(status) || map == nullptr) return std::string(text);
  std::string out(text.size() + 8, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t n = map_fn(map, out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(n), '\0');
      continue;
    }
    ucasemap_close(map);
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }
  ucasemap_close(map);
  return std::string(text);
}

bool all_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string unicode_upper(std::string_view text) {
  if (!all_ascii(text)) return map_case(text, &ucasemap_utf8ToUpper);
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string unicode_lower(std::string_view text) {
  if (!all_ascii(text)) return map_case(text, &ucasemap_utf8ToLower);
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace zsql
