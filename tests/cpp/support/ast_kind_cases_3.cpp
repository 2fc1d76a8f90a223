// The per-kind cases of part 3 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part3() {
  return kind_cases<kPayloadCount * 3 / kKindCaseParts, kPayloadCount * (3 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
