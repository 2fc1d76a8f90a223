// Writers of the query area that other areas call and that are not built yet: each
// fails with a Generate error naming itself. Delete an entry when its writer is built.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_ordered(const Ordered& ordered) { return CoreError::generate("generate_ordered is not available yet"); }
Status Generator::generate_table_ref(const TableRef& table) { return CoreError::generate("generate_table_ref is not available yet"); }
Status Generator::generate_two_argument_call(std::string_view name, const BinaryFunc& payload) { return CoreError::generate("generate_two_argument_call is not available yet"); }

}  // namespace zsql
