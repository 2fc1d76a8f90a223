// The collections family: arrays, maps, structs and series.
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

std::optional<uint8_t> collections_trigger(const Expression&, const NormalizationContext&) { return std::nullopt; }
std::optional<uint8_t> collections_function_trigger(const Function&, std::string_view, const NormalizationContext&) {
  return std::nullopt;
}
Expression normalize_collections(Expression node, uint8_t, DialectType, DialectType) { return node; }

}  // namespace zsql::norm
