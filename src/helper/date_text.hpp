#pragma once
#include <string_view>

namespace zsql {

// Whether a string literal's text is a date "YYYY-MM-DD" (a real calendar day; the year may
// start with "+"). Works on bytes; no trimming.
bool is_date_text(std::string_view text);

// Whether a string literal's text is a date, or a date followed by " " or "T" and a time
// "HH:MM" or "HH:MM:SS" with optional fractional seconds and zone suffix.
bool is_timestamp_text(std::string_view text);

// Whether a year piece cut from a date-format text lies outside the years 1 to 9999:
// negative years, year 0 and years of more than four digits. With `after_minus` (the piece stood
// right after a "-") any all-digit piece counts as out of range.
bool year_text_out_of_range(std::string_view text, bool after_minus);

}  // namespace zsql
