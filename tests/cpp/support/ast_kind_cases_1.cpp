// The per-kind cases of part 1 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part1() {
  return kind_cases<kPayloadCount * 1 / kKindCaseParts, kPayloadCount * (1 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
