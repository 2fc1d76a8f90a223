#pragma once
#include "dialects/generator_config.hpp"

namespace zsql {

class Expression;

// What Athena's selector reads of a statement: its kind and, for CREATE TABLE, whether the
// table modifier upper-cases (Unicode) to EXTERNAL and whether it has AS SELECT.
AthenaStatementShape athena_statement_shape(const Expression& statement);

// The generator settings Athena uses for `statement` (the selector of the Athena handle).
GeneratorConfig athena_generator_settings(const Expression& statement);

}  // namespace zsql
