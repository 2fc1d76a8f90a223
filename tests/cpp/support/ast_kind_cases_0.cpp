// The per-kind cases of part 0 of the payload types.
#include "ast_kind_checks.hpp"

namespace zsql::test_support {
std::vector<KindCase> kind_cases_part0() {
  return kind_cases<kPayloadCount * 0 / kKindCaseParts, kPayloadCount * (0 + 1) / kKindCaseParts>();
}
}  // namespace zsql::test_support
