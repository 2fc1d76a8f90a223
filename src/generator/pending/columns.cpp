// Writers of the columns area that other areas call and that are not built yet: each
// fails with a Generate error naming itself. Delete an entry when its writer is built.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_options_list(std::span<const Expression> options) { return CoreError::generate("generate_options_list is not available yet"); }

}  // namespace zsql
