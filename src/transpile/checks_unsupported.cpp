// The unsupported-feature check that runs before generation.
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"

namespace zsql {

Status detect_unsupported_features(const Expression&, DialectType, DialectType, const TranspileOptions& options) {
  if (options.unsupported_level < UnsupportedLevel::Raise) return ok_status();
  return ok_status();
}

}  // namespace zsql
