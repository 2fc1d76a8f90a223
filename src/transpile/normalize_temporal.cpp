// The temporal family: date and time constructs in the form the write dialect understands.
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

std::optional<uint8_t> temporal_trigger(const Expression&, const NormalizationContext&) { return std::nullopt; }
std::optional<uint8_t> temporal_function_trigger(const Function&, std::string_view, const NormalizationContext&) {
  return std::nullopt;
}
Expression normalize_temporal(Expression node, uint8_t, DialectType, DialectType) { return node; }

}  // namespace zsql::norm
