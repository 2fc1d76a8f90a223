#pragma once
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

// Prebuilt core errors that several stages raise.

// Parse error "Expected DataType" at line 0, column 0 (start and end 0).
CoreError expected_data_type_error();

// Unsupported error for a construct in a dialect; passes give the target dialect's canonical name.
CoreError unsupported_error(std::string_view feature, std::string_view dialect);

// Unsupported error for a PostgreSQL format() call that the target cannot express:
// feature "PostgreSQL format() ({reason})", dialect the target's canonical name.
CoreError postgres_format_unsupported(DialectType target, std::string_view reason);

}  // namespace zsql
