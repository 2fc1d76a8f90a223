// The per-kind cases of part 6 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part6() {
  return kind_cases<kPayloadCount * 6 / kKindCaseParts, kPayloadCount * (6 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
