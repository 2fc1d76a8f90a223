// The per-kind cases of part 4 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part4() {
  return kind_cases<kPayloadCount * 4 / kKindCaseParts, kPayloadCount * (4 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
