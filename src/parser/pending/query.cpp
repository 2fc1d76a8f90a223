// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

// Stand-in with the full mapping, so that callers work before the interval reader lands.
std::optional<IntervalUnit> Parser::interval_unit_from_text(std::string_view text) {
  struct Entry {
    std::string_view word;
    IntervalUnit unit;
  };
  using U = IntervalUnit;
  static constexpr Entry kUnits[] = {
      {"Y", U::Year}, {"YR", U::Year}, {"YY", U::Year}, {"YYYY", U::Year}, {"YEAR", U::Year},
      {"Q", U::Quarter}, {"QQ", U::Quarter}, {"QTR", U::Quarter}, {"QUARTER", U::Quarter},
      {"MM", U::Month}, {"MON", U::Month}, {"MONTH", U::Month},
      {"W", U::Week}, {"WK", U::Week}, {"WW", U::Week}, {"WEEK", U::Week},
      {"D", U::Day}, {"DD", U::Day}, {"DAY", U::Day},
      {"H", U::Hour}, {"HH", U::Hour}, {"HR", U::Hour}, {"HOUR", U::Hour},
      {"N", U::Minute}, {"MI", U::Minute}, {"MIN", U::Minute}, {"MINUTE", U::Minute},
      {"S", U::Second}, {"SS", U::Second}, {"SEC", U::Second}, {"SECOND", U::Second},
      {"MS", U::Millisecond}, {"MSEC", U::Millisecond}, {"MSECOND", U::Millisecond},
      {"MILLISEC", U::Millisecond}, {"MILLISECON", U::Millisecond}, {"MILLISECOND", U::Millisecond},
      {"US", U::Microsecond}, {"MCS", U::Microsecond}, {"USEC", U::Microsecond}, {"USECOND", U::Microsecond},
      {"MICROSEC", U::Microsecond}, {"MICROSECOND", U::Microsecond},
      {"NS", U::Nanosecond}, {"NSEC", U::Nanosecond}, {"NSECOND", U::Nanosecond}, {"NANOSEC", U::Nanosecond},
      {"NANOSECOND", U::Nanosecond},
  };
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  auto find = [&](std::string_view t) -> std::optional<IntervalUnit> {
    if (t.empty() || t.size() > 16) return std::nullopt;
    char buffer[16];
    for (std::size_t i = 0; i < t.size(); ++i)
      buffer[i] = (t[i] >= 'a' && t[i] <= 'z') ? static_cast<char>(t[i] - 'a' + 'A') : t[i];
    std::string_view upper(buffer, t.size());
    for (const Entry& e : kUnits)
      if (e.word == upper) return e.unit;
    return std::nullopt;
  };
  if (auto unit = find(text)) return unit;
  if (text.size() > 1 && (text.back() == 'S' || text.back() == 's')) return find(text.substr(0, text.size() - 1));
  return std::nullopt;
}

}  // namespace zsql
