// The JSON family.
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

std::optional<uint8_t> json_trigger(const Expression&, const NormalizationContext&) { return std::nullopt; }
std::optional<uint8_t> json_function_trigger(const Function&, std::string_view, const NormalizationContext&) {
  return std::nullopt;
}
std::optional<uint8_t> json_aggregate_function_trigger(const AggregateFunction&, std::string_view,
                                                       const NormalizationContext&) {
  return std::nullopt;
}
Result<Expression> normalize_json(Expression node, uint8_t, DialectType) { return node; }

}  // namespace zsql::norm
