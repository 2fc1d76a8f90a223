// The per-kind cases of part 5 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part5() {
  return kind_cases<kPayloadCount * 5 / kKindCaseParts, kPayloadCount * (5 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
