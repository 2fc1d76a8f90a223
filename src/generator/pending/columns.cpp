// Writers of the columns area that other areas call and that are not built yet: each
// fails with a Generate error naming itself. Delete an entry when its writer is built.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_refresh_trigger_property(const RefreshTriggerProperty&) { return CoreError::generate("generate_refresh_trigger_property is not available yet"); }

}  // namespace zsql
