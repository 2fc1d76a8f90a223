#pragma once
// Interval unit words: the lookup shared by the INTERVAL reader and the date-part readers.
#include <optional>
#include <string_view>

#include "ast/ast.hpp"

namespace zsql {

// The unit of an exact upper-case word (Y, YR, ..., NANOSECOND); nothing for any other word.
std::optional<IntervalUnit> interval_unit_from_word(std::string_view upper_word);
// The unit of a written word: trimmed, upper-cased, and tried once more without a trailing S.
std::optional<IntervalUnit> interval_unit_from_text(std::string_view text);
// Whether a unit word was written in a plural form (DAYS, HRS, ...).
bool interval_unit_is_plural(std::string_view text);
// A `var` node holding the unit's canonical upper-case name.
Expression interval_unit_var(IntervalUnit unit);

}  // namespace zsql
