// The per-kind cases of part 7 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part7() {
  return kind_cases<kPayloadCount * 7 / kKindCaseParts, kPayloadCount * (7 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
