// The per-kind cases of part 2 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part2() {
  return kind_cases<kPayloadCount * 2 / kKindCaseParts, kPayloadCount * (2 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
