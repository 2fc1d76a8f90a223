#pragma once
// Small builders shared by the readers of the data-changing statements (dml*.cpp). Not part of the
// parser's interface.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql::dml {

using qn::boolean_node;
using qn::ident;
using qn::identifier_node;
using qn::iequals;
using qn::string_literal;
using qn::texts;
using qn::tuple_node;
using qn::var_node;

inline Expression command_node(std::string text) { return Expression::make<NodeKind::Command>(Command{std::move(text)}); }

// `left = right` with no comments and no inferred type.
inline Expression eq_node(Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression::make<NodeKind::Eq>(std::move(op));
}

inline Expression column_of(Identifier table, Identifier name) {
  Column c;
  c.name = std::move(name);
  c.table = std::move(table);
  return Expression::make<NodeKind::Column>(std::move(c));
}

inline Expression plain_star() { return Expression::make<NodeKind::Star>(Star{}); }

// The dialects whose EXECUTE name ( ... ) runs a prepared statement.
inline constexpr DialectSet kPreparedExecuteDialects{DialectType::Generic,     DialectType::PostgreSQL,
                                                     DialectType::Redshift,    DialectType::Materialize,
                                                     DialectType::RisingWave,  DialectType::CockroachDB};
// The dialects whose EXEC may store the procedure's return status in a variable (@rc = proc).
inline constexpr DialectSet kExecReturnStatusDialects{DialectType::TSQL, DialectType::Fabric};

}  // namespace zsql::dml
