#pragma once
// Small node builders of the T-SQL/Fabric and PostgreSQL-family passes. Built nodes carry no
// span, no comments and no inferred type; calls are generic with every flag false.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast.hpp"

namespace zsql::tsql_build {

inline Expression number(std::string_view text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::string(text)}));
}
inline Expression string(std::string_view text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = std::string(text)}));
}
inline Expression call(std::string_view name, std::vector<Expression> args) {
  Function f;
  f.name = std::string(name);
  f.args = std::move(args);
  return Expression::make<NodeKind::Function>(std::move(f));
}
inline Expression binary(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}
inline Expression paren(Expression inner) {
  return Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(inner), .trailing_comments = {}});
}
inline Expression unary(NodeKind kind, Expression inner) {
  UnaryOp op;
  op.this_ = std::move(inner);
  return Expression(kind, std::move(op));
}
inline Expression cast(Expression inner, DataType to) {
  Cast c;
  c.this_ = std::move(inner);
  c.to = std::move(to);
  return Expression::make<NodeKind::Cast>(std::move(c));
}
inline Expression case_when(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> else_) {
  Case c;
  c.whens = std::move(whens);
  c.else_ = std::move(else_);
  return Expression::make<NodeKind::Case>(std::move(c));
}
inline Identifier identifier(std::string_view name) {
  Identifier id;
  id.name = std::string(name);
  return id;
}

}  // namespace zsql::tsql_build
