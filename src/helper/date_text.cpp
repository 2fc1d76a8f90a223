#include "helper/date_text.hpp"

#include <cstdint>
#include <optional>

#include "helper/text.hpp"

namespace zsql {

namespace {

// An unsigned decimal number: an optional leading "+", then one or more ASCII digits.
std::optional<uint32_t> unsigned_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

bool is_leap_year(uint32_t y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

uint32_t days_in_month(uint32_t year, uint32_t month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return is_leap_year(year) ? 29 : 28;
    default: return 31;
  }
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool is_date_text(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // Exactly three parts: the two separators above and no other "-".
  std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (y.find('-') != std::string_view::npos || m.find('-') != std::string_view::npos ||
      d.find('-') != std::string_view::npos)
    return false;
  auto year = unsigned_number(y);
  auto month = unsigned_number(m);
  auto day = unsigned_number(d);
  if (!year || !month || !day) return false;
  if (*month < 1 || *month > 12) return false;
  return *day >= 1 && *day <= days_in_month(*year, *month);
}

bool is_timestamp_text(std::string_view text) {
  if (text.size() < 10) return false;
  if (text.size() == 10) return is_date_text(text);
  if (!is_date_text(text.substr(0, 10))) return false;
  if (text[10] != ' ' && text[10] != 'T') return false;

  std::string_view time = text.substr(11);
  size_t cut = time.find('+');
  if (cut == std::string_view::npos) cut = time.find('-');
  if (cut == std::string_view::npos) cut = time.find('Z');
  if (cut != std::string_view::npos) time = time.substr(0, cut);
  if (size_t dot = time.find('.'); dot != std::string_view::npos) time = time.substr(0, dot);

  if (time.size() != 5 && time.size() < 8) return false;
  size_t c1 = time.find(':');
  if (c1 == std::string_view::npos) return false;
  size_t c2 = time.find(':', c1 + 1);
  std::string_view hour = time.substr(0, c1);
  std::string_view minute, second;
  bool has_second = c2 != std::string_view::npos;
  if (has_second) {
    if (time.find(':', c2 + 1) != std::string_view::npos) return false;  // more than three parts
    minute = time.substr(c1 + 1, c2 - c1 - 1);
    second = time.substr(c2 + 1);
  } else {
    minute = time.substr(c1 + 1);
  }
  auto h = unsigned_number(hour);
  auto mi = unsigned_number(minute);
  if (!h || !mi || *h >= 24 || *mi >= 60) return false;
  if (has_second) {
    auto s = unsigned_number(second);
    if (!s || *s >= 60) return false;
  }
  return true;
}

bool year_text_out_of_range(std::string_view text, bool after_minus) {
  std::string_view s = trim_unicode_whitespace(text);
  while (!s.empty() && s.back() == ',') s.remove_suffix(1);
  if (s.empty()) return false;
  if (s.front() == '-') return all_digits(s.substr(1));
  if (s.front() == '+') s.remove_prefix(1);
  if (after_minus) return all_digits(s);
  if (!all_digits(s)) return false;
  size_t first = s.find_first_not_of('0');
  if (first == std::string_view::npos) return true;  // the year 0
  return s.size() - first > 4;
}

}  // namespace zsql
