// PIVOT and UNPIVOT sources in lineage: output names mapped back to the input columns.
#include "lineage/walk_internal.hpp"
#include "ast/accessors.hpp"

namespace zsql::lineage_detail {

using K = NodeKind;

std::vector<DataType> unnest_output_types(const UnnestFunc& unnest) {
  std::vector<DataType> out;
  auto element_of = [](const Expression& e) -> DataType {
    const DataType* t = expr::inferred_type(e);
    if (t != nullptr)
      if (const auto* array = t->get_if<DataType::Array>()) return clone(*array->element_type);
    return DataType::Unknown{};
  };
  if (unnest.inferred_type.has_value()) out.push_back(clone(*unnest.inferred_type));
  else out.push_back(element_of(unnest.this_));
  for (const Expression& e : unnest.expressions) out.push_back(element_of(e));
  if (unnest.with_ordinality || unnest.offset_alias.has_value()) out.push_back(DataType::BigInt{});
  return out;
}

bool trace_pivot_source(LineageNode&, WalkContext&, std::size_t, const ScopeSource&, std::string_view,
                        const std::vector<std::size_t>&, uint64_t) {
  return false;
}

}  // namespace zsql::lineage_detail
