#pragma once
// Helpers of the generator tests: small node builders and generation for a target dialect
// with optional changes to its settings.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "generator/generator.hpp"

namespace zsql::gen_test {

using D = DialectType;
using K = NodeKind;

inline Expression col(std::string_view name) { return expr::column_from_name(name); }
inline Expression str(std::string_view text) { return expr::string_literal(text); }
inline Expression num(std::string_view text) {
  return Expression::make<K::Literal>(Literal(Literal::Number{std::string(text)}));
}
inline Expression lit(Literal literal) { return Expression::make<K::Literal>(std::move(literal)); }
inline Expression ident(std::string_view name, bool quoted = false) {
  Identifier id = quoted ? identifier_new_quoted(name) : identifier_new(name);
  return Expression::make<K::Identifier>(std::move(id));
}
inline Expression null_node() { return Expression::make<K::Null>(); }
inline Expression bin(K kind, Expression l, Expression r) {
  BinaryOp op;
  op.left = std::move(l);
  op.right = std::move(r);
  return Expression(kind, std::move(op));
}
inline Expression unary(K kind, Expression e) {
  UnaryOp op;
  op.this_ = std::move(e);
  return Expression(kind, std::move(op));
}
inline Expression paren(Expression e) {
  Paren p;
  p.this_ = std::move(e);
  return Expression::make<K::Paren>(std::move(p));
}
inline Expression type_node(DataType t) { return Expression::make<K::DataType>(std::move(t)); }
template <class... E>
std::vector<Expression> list(E&&... items) {
  std::vector<Expression> out;
  (out.push_back(std::forward<E>(items)), ...);
  return out;
}

using Tweak = std::function<void(GeneratorConfig&)>;

inline std::shared_ptr<const GeneratorConfig> settings_for(D d, const Tweak& tweak = {}) {
  GeneratorConfig c = *builtin_generator_config(d);
  if (tweak) tweak(c);
  return std::make_shared<const GeneratorConfig>(c);
}

// The whole generation (guard and unsupported level included).
inline Result<std::string> run(D d, const Expression& e, const Tweak& tweak = {}) {
  Generator g(settings_for(d, tweak));
  return g.generate(e);
}

// The text, or "ERROR: " and the error's message.
inline std::string sql(D d, const Expression& e, const Tweak& tweak = {}) {
  auto r = run(d, e, tweak);
  return r.ok() ? *r : "ERROR: " + r.error().message;
}

inline Tweak lower_keywords() {
  return [](GeneratorConfig& c) { c.uppercase_keywords = false; };
}
inline Tweak pretty() {
  return [](GeneratorConfig& c) { c.pretty = true; };
}
inline Tweak from_source(D source) {
  return [source](GeneratorConfig& c) { c.source_dialect = source; };
}

}  // namespace zsql::gen_test
