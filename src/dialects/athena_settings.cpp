// Athena's per-statement generator settings: backquotes for DDL and utility statements that
// Athena runs through Hive, double quotes for the rest.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "ast/ast.hpp"
#include "dialects/athena_settings.hpp"

namespace zsql {
namespace {

constexpr NodeKind kBackquoteKinds[] = {
    NodeKind::DropTable,      NodeKind::AlterTable,   NodeKind::DropIndex,     NodeKind::AlterView,
    NodeKind::AlterIndex,     NodeKind::CreateSchema, NodeKind::DropSchema,    NodeKind::CreateDatabase,
    NodeKind::DropDatabase,   NodeKind::DropFunction, NodeKind::DropProcedure, NodeKind::DropSequence,
    NodeKind::AlterSequence,  NodeKind::Describe,     NodeKind::Show,
};

// Whether `text`, upper-cased code point by code point, reads "EXTERNAL".
bool upper_is_external(std::string_view text) {
  constexpr std::string_view kExternal = "EXTERNAL";
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  size_t matched = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0 || matched >= kExternal.size()) return false;
    if (u_toupper(c) != static_cast<UChar32>(kExternal[matched])) return false;
    ++matched;
  }
  return matched == kExternal.size();
}

}  // namespace

AthenaStatementShape athena_statement_shape(const Expression& statement) {
  AthenaStatementShape shape;
  for (NodeKind k : kBackquoteKinds)
    if (statement.is(k)) shape.backquote_kind = true;
  if (const auto* create = statement.get_if<CreateTable>(); create && statement.is(NodeKind::CreateTable)) {
    shape.create_table = true;
    shape.modifier_is_external = create->table_modifier && upper_is_external(*create->table_modifier);
    shape.has_as_select = create->as_select.has_value();
  }
  return shape;
}

GeneratorConfig athena_generator_settings(const Expression& statement) {
  return athena_generator_settings_for(athena_statement_shape(statement));
}

}  // namespace zsql
