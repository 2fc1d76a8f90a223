#include "core/error_builders.hpp"

#include <fmt/format.h>

namespace zsql {

CoreError expected_data_type_error() { return CoreError::parse("Expected DataType", 0, 0, 0, 0); }

CoreError unsupported_error(std::string_view feature, std::string_view dialect) {
  return CoreError::unsupported(std::string(feature), std::string(dialect));
}

CoreError postgres_format_unsupported(DialectType target, std::string_view reason) {
  return CoreError::unsupported(fmt::format("PostgreSQL format() ({})", reason),
                                std::string(dialect_type_to_string(target)));
}

}  // namespace zsql
