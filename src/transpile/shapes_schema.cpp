#include "transpile/shapes_schema.hpp"

#include "transpile/shapes_build.hpp"

namespace zsql {

std::string normalize_overlay_column_name(std::optional<DialectType> dialect, std::string_view column) {
  return dialect == DialectType::Snowflake ? shapes::unicode_upper(column) : shapes::unicode_lower(column);
}

}  // namespace zsql
