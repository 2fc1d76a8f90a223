// The boolean simplifier: constant folding in AND/OR chains, duplicate, absorbed and complementary
// operands, arithmetic and comparisons of literals, NOT pushed into comparisons, constant CASE
// branches and concatenations of string literals. Bottom-up; kinds outside its table come back
// unchanged with their whole subtree.
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "builder/builder.hpp"
#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;

bool is_true(const Expression& e) { return e.is(K::Boolean) && e.payload<K::Boolean>().value; }
bool is_false(const Expression& e) { return e.is(K::Boolean) && !e.payload<K::Boolean>().value; }
bool is_null(const Expression& e) { return e.is(K::Null); }

Expression boolean(bool v) { return Expression::make<K::Boolean>(BooleanLiteral{.value = v}); }
Expression null_node() { return Expression::make<K::Null>(); }

const std::string* number_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* n = e.payload<K::Literal>().get_if<Literal::Number>();
  return n ? &n->value : nullptr;
}

const std::string* string_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* s = e.payload<K::Literal>().get_if<Literal::String>();
  return s ? &s->value : nullptr;
}

// The value of a number literal read as a double; nothing when the text is no number.
std::optional<double> number_value(const Expression& e) {
  const std::string* text = number_text(e);
  if (text == nullptr || text->empty()) return std::nullopt;
  std::string_view t = *text;
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || t.front() == '+' || t.front() == '-') return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the usual decimal reading gives infinity or zero.
    value = std::strtod(std::string(t).c_str(), nullptr);
  } else if (ec != std::errc() || end != t.data() + t.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

bool has_value_zero(const Expression& e) {
  auto v = number_value(e);
  return v && *v == 0.0;
}

bool has_value_one(const Expression& e) {
  auto v = number_value(e);
  return v && *v == 1.0;
}

Expression number(double v) { return builder::number_from_f64(v); }

Expression rebuilt(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

std::string debug_of(const Expression& e) { return debug_text(e); }

// ---- AND/OR chains ----

void flatten(const Expression& e, NodeKind kind, std::vector<Expression>& out) {
  std::vector<const Expression*> stack{&e};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->is(kind)) {
      const BinaryOp& op = node->as<BinaryOp>();
      stack.push_back(&op.right);
      stack.push_back(&op.left);
    } else {
      out.push_back(node->clone());
    }
  }
}

std::vector<Expression> flatten_list(const Expression& e, NodeKind kind) {
  std::vector<Expression> out;
  flatten(e, kind, out);
  return out;
}

Expression chain(NodeKind kind, std::vector<Expression> items) {
  if (items.empty()) return boolean(kind == K::And);
  Expression acc = std::move(items.front());
  for (std::size_t i = 1; i < items.size(); ++i) acc = rebuilt(kind, std::move(acc), std::move(items[i]));
  return acc;
}

using KeySet = std::unordered_set<std::string>;

// Merge of an OR (kind = Or, other = And) or an AND (kind = And, other = Or) chain.
Expression merge_operands(NodeKind kind, Expression left, Expression right) {
  const NodeKind other = kind == K::Or ? K::And : K::Or;
  std::vector<Expression> operands;
  flatten(left, kind, operands);
  flatten(right, kind, operands);
  std::vector<std::string> keys;
  keys.reserve(operands.size());
  KeySet all_keys;
  for (const Expression& o : operands) {
    keys.push_back(simplification_key(o));
    all_keys.insert(keys.back());
  }
  KeySet handled;
  std::vector<Expression> result;
  std::vector<std::string> result_keys;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const std::string& k = keys[i];
    if (handled.contains(k)) continue;
    Expression& o = operands[i];
    if (!o.is(other)) {
      result.push_back(std::move(o));
      result_keys.push_back(k);
      continue;
    }
    std::vector<Expression> parts = flatten_list(o, other);
    std::vector<std::string> part_keys;
    part_keys.reserve(parts.size());
    for (const Expression& p : parts) part_keys.push_back(simplification_key(p));
    // Absorption: a part that is another operand of the chain makes this operand redundant.
    bool absorbed = false;
    for (const std::string& pk : part_keys) {
      for (std::size_t j = 0; j < operands.size() && !absorbed; ++j)
        if (j != i && keys[j] == pk) absorbed = true;
      if (absorbed) break;
    }
    if (absorbed) {
      handled.insert(k);
      continue;
    }
    std::vector<Expression> kept;
    bool removed = false;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const Expression& part = parts[p];
      std::string negation = part.is(K::Not) ? simplification_key(part.as<UnaryOp>().this_) : "NOT " + part_keys[p];
      if (all_keys.contains(negation)) {
        removed = true;
      } else {
        kept.push_back(std::move(parts[p]));
      }
    }
    if (!removed) {
      result.push_back(std::move(o));
      result_keys.push_back(k);
      continue;
    }
    handled.insert(k);
    Expression replacement = kept.empty() ? boolean(other == K::And) : kept.size() == 1 ? std::move(kept.front())
                                                                                        : chain(other, std::move(kept));
    result_keys.push_back(simplification_key(replacement));
    result.push_back(std::move(replacement));
  }
  if (result.empty()) return boolean(kind == K::And);
  std::vector<Expression> unique;
  KeySet seen;
  for (std::size_t i = 0; i < result.size(); ++i)
    if (seen.insert(result_keys[i]).second) unique.push_back(std::move(result[i]));
  return chain(kind, std::move(unique));
}

Expression or_rules(Expression l, Expression r) {
  if (is_true(l) || is_true(r)) return boolean(true);
  if (is_null(l)) {
    if (is_null(r) || is_false(r)) return null_node();
  } else if (is_false(l)) {
    if (is_null(r)) return null_node();
    return r;
  }
  if (is_false(r)) return l;
  if (debug_of(l) == debug_of(r)) return l;
  return merge_operands(K::Or, std::move(l), std::move(r));
}

Expression and_rules(Expression l, Expression r) {
  if (is_false(l) || is_false(r)) return boolean(false);
  if (has_value_zero(l) || has_value_zero(r)) return boolean(false);
  if (is_null(l)) {
    if (is_null(r) || is_true(r)) return null_node();
  } else if (is_true(l)) {
    if (is_null(r)) return null_node();
    return r;
  }
  if (is_true(r)) return l;
  if ((r.is(K::Not) && r.as<UnaryOp>().this_ == l) || (l.is(K::Not) && l.as<UnaryOp>().this_ == r))
    return boolean(false);
  if (debug_of(l) == debug_of(r)) return l;
  return merge_operands(K::And, std::move(l), std::move(r));
}

// ---- arithmetic and comparisons ----

bool integral(double v) { return std::isfinite(v) && std::trunc(v) == v; }

Expression arithmetic(NodeKind kind, Expression l, Expression r) {
  auto a = number_value(l);
  auto b = number_value(r);
  switch (kind) {
    case K::Add:
      if (a && b) return number(*a + *b);
      if (has_value_zero(r)) return l;
      if (has_value_zero(l)) return r;
      break;
    case K::Sub:
      if (a && b) return number(*a - *b);
      if (has_value_zero(r)) return l;
      if (number_text(l) && debug_of(l) == debug_of(r)) return Expression::make<K::Literal>(Literal(Literal::Number{"0"}));
      break;
    case K::Mul:
      if (a && b) return number(*a * *b);
      if (has_value_zero(r) || has_value_zero(l)) return Expression::make<K::Literal>(Literal(Literal::Number{"0"}));
      if (has_value_one(r)) return l;
      if (has_value_one(l)) return r;
      break;
    case K::Div:
      if (a && b && *b != 0.0 && !(integral(*a) && integral(*b))) return number(*a / *b);
      if (has_value_zero(l) && !has_value_zero(r)) return Expression::make<K::Literal>(Literal(Literal::Number{"0"}));
      if (has_value_one(r)) return l;
      break;
    default:
      break;
  }
  return rebuilt(kind, std::move(l), std::move(r));
}

std::optional<bool> compare(NodeKind kind, double a, double b) {
  switch (kind) {
    case K::Eq: return a == b;
    case K::Neq: return a != b;
    case K::Lt: return a < b;
    case K::Lte: return a <= b;
    case K::Gt: return a > b;
    case K::Gte: return a >= b;
    default: return std::nullopt;
  }
}

std::optional<bool> compare(NodeKind kind, const std::string& a, const std::string& b) {
  const int c = a.compare(b);  // bytes as unsigned chars
  switch (kind) {
    case K::Eq: return c == 0;
    case K::Neq: return c != 0;
    case K::Lt: return c < 0;
    case K::Lte: return c <= 0;
    case K::Gt: return c > 0;
    case K::Gte: return c >= 0;
    default: return std::nullopt;
  }
}

Expression comparison(NodeKind kind, Expression l, Expression r) {
  auto a = number_value(l);
  auto b = number_value(r);
  if (a && b) {
    if (auto v = compare(kind, *a, *b)) return boolean(*v);
  }
  const std::string* sa = string_text(l);
  const std::string* sb = string_text(r);
  if (sa && sb) {
    if (auto v = compare(kind, *sa, *sb)) return boolean(*v);
  }
  if (kind == K::Eq && b) {
    const double m = *b;
    auto solved = [&](const Expression& x, double value) { return rebuilt(K::Eq, x.clone(), number(value)); };
    if (l.is(K::Mul)) {
      const BinaryOp& op = l.as<BinaryOp>();
      if (auto c = number_value(op.right); c && *c != 0.0 && std::fmod(m, *c) == 0.0) return solved(op.left, m / *c);
      if (auto c = number_value(op.left); c && *c != 0.0 && std::fmod(m, *c) == 0.0) return solved(op.right, m / *c);
    } else if (l.is(K::Sub)) {
      const BinaryOp& op = l.as<BinaryOp>();
      if (auto c = number_value(op.right)) return solved(op.left, m + *c);
      if (auto c = number_value(op.left)) return solved(op.right, *c - m);
    } else if (l.is(K::Add)) {
      const BinaryOp& op = l.as<BinaryOp>();
      if (auto c = number_value(op.right)) return solved(op.left, m - *c);
      if (auto c = number_value(op.left)) return solved(op.right, m - *c);
    }
  }
  return rebuilt(kind, std::move(l), std::move(r));
}

bool is_comparison(NodeKind k) {
  return k == K::Eq || k == K::Neq || k == K::Lt || k == K::Lte || k == K::Gt || k == K::Gte;
}

NodeKind opposite(NodeKind k) {
  switch (k) {
    case K::Eq: return K::Neq;
    case K::Neq: return K::Eq;
    case K::Lt: return K::Gte;
    case K::Lte: return K::Gt;
    case K::Gt: return K::Lte;
    default: return K::Lt;  // Gte
  }
}

// Truthiness of a simplified CASE condition: true, false, or unknown.
std::optional<bool> constant_truth(const Expression& e) {
  if (is_true(e)) return true;
  if (is_false(e) || is_null(e)) return false;
  if (auto v = number_value(e)) return *v != 0.0;
  return std::nullopt;
}

Expression simplify(Expression node);

Expression simplify_case(Expression node) {
  Case& c = node.payload<K::Case>();
  if (c.operand.has_value()) {
    c.operand = simplify(std::move(*c.operand));
    for (auto& [value, result] : c.whens) result = simplify(std::move(result));
    if (c.else_) c.else_ = simplify(std::move(*c.else_));
    return node;
  }
  std::vector<std::pair<Expression, Expression>> kept;
  for (auto& [condition, result] : c.whens) {
    Expression cond = simplify(std::move(condition));
    std::optional<bool> truth = constant_truth(cond);
    if (truth && !*truth) continue;
    if (truth && *truth && kept.empty()) return simplify(std::move(result));
    kept.emplace_back(std::move(cond), simplify(std::move(result)));
  }
  if (kept.empty()) return c.else_ ? simplify(std::move(*c.else_)) : null_node();
  Case out;
  out.whens = std::move(kept);
  if (c.else_) out.else_ = simplify(std::move(*c.else_));
  return Expression::make<K::Case>(std::move(out));
}

Expression simplify(Expression node) {
  return stack_guard::run([&]() -> Expression {
    const NodeKind kind = node.kind();
    switch (kind) {
      case K::Or:
      case K::And: {
        BinaryOp& op = node.as<BinaryOp>();
        Expression l = simplify(std::move(op.left));
        Expression r = simplify(std::move(op.right));
        return kind == K::Or ? or_rules(std::move(l), std::move(r)) : and_rules(std::move(l), std::move(r));
      }
      case K::Add:
      case K::Sub:
      case K::Mul:
      case K::Div: {
        BinaryOp& op = node.as<BinaryOp>();
        Expression l = simplify(std::move(op.left));
        Expression r = simplify(std::move(op.right));
        return arithmetic(kind, std::move(l), std::move(r));
      }
      case K::Eq:
      case K::Neq:
      case K::Lt:
      case K::Lte:
      case K::Gt:
      case K::Gte: {
        BinaryOp& op = node.as<BinaryOp>();
        Expression l = simplify(std::move(op.left));
        Expression r = simplify(std::move(op.right));
        return comparison(kind, std::move(l), std::move(r));
      }
      case K::Not: {
        Expression& operand = node.as<UnaryOp>().this_;
        if (is_comparison(operand.kind())) {
          BinaryOp& cmp = operand.as<BinaryOp>();
          return rebuilt(opposite(operand.kind()), simplify(std::move(cmp.left)), simplify(std::move(cmp.right)));
        }
        Expression t = simplify(std::move(operand));
        if (is_null(t)) return t;
        if (is_true(t)) return boolean(false);
        if (is_false(t)) return boolean(true);
        if (t.is(K::Not)) return std::move(t.as<UnaryOp>().this_);
        return Expression::make<K::Not>(UnaryOp{.this_ = std::move(t)});
      }
      case K::Neg: {
        Expression t = simplify(std::move(node.as<UnaryOp>().this_));
        if (t.is(K::Neg)) return std::move(t.as<UnaryOp>().this_);
        if (auto v = number_value(t)) return number(-*v);
        return Expression::make<K::Neg>(UnaryOp{.this_ = std::move(t)});
      }
      case K::Case:
        return simplify_case(std::move(node));
      case K::Concat: {
        BinaryOp& op = node.as<BinaryOp>();
        Expression l = simplify(std::move(op.left));
        Expression r = simplify(std::move(op.right));
        const std::string* sl = string_text(l);
        const std::string* sr = string_text(r);
        if (sl && sr) return Expression::make<K::Literal>(Literal(Literal::String{*sl + *sr}));
        if (sl && sl->empty()) return r;
        if (sr && sr->empty()) return l;
        if (is_null(l) || is_null(r)) return null_node();
        return rebuilt(K::Concat, std::move(l), std::move(r));
      }
      case K::ConcatWs: {
        ConcatWs& c = node.payload<K::ConcatWs>();
        c.separator = simplify(std::move(c.separator));
        if (is_null(c.separator)) return null_node();
        std::vector<Expression> args;
        for (Expression& a : c.expressions) {
          Expression s = simplify(std::move(a));
          if (!is_null(s)) args.push_back(std::move(s));
        }
        if (args.empty()) return Expression::make<K::Literal>(Literal(Literal::String{}));
        const std::string* sep = string_text(c.separator);
        bool all_strings = sep != nullptr;
        for (const Expression& a : args) all_strings = all_strings && string_text(a) != nullptr;
        if (all_strings) {
          std::string joined;
          for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) joined += *sep;
            joined += *string_text(args[i]);
          }
          return Expression::make<K::Literal>(Literal(Literal::String{std::move(joined)}));
        }
        c.expressions = std::move(args);
        return std::move(node);
      }
      case K::Paren: {
        Paren& p = node.payload<K::Paren>();
        Expression inner = simplify(std::move(p.this_));
        if (inner.is(K::Literal) || inner.is(K::Boolean) || inner.is(K::Null) || inner.is(K::Column) ||
            inner.is(K::Paren))
          return inner;
        p.this_ = std::move(inner);
        return std::move(node);
      }
      case K::Alias: {
        Alias& a = node.payload<K::Alias>();
        a.this_ = simplify(std::move(a.this_));
        return std::move(node);
      }
      case K::Between: {
        Between& b = node.payload<K::Between>();
        b.this_ = simplify(std::move(b.this_));
        b.low = simplify(std::move(b.low));
        b.high = simplify(std::move(b.high));
        return std::move(node);
      }
      case K::In: {
        In& in = node.payload<K::In>();
        in.this_ = simplify(std::move(in.this_));
        for (Expression& e : in.expressions) e = simplify(std::move(e));
        return std::move(node);
      }
      case K::Function: {
        for (Expression& e : node.payload<K::Function>().args) e = simplify(std::move(e));
        return std::move(node);
      }
      case K::DateTrunc:
      case K::TimestampTrunc: {
        DateTruncFunc& d = node.as<DateTruncFunc>();
        d.this_ = simplify(std::move(d.this_));
        return std::move(node);
      }
      default:
        return std::move(node);
    }
  });
}

std::string binary_key(const Expression& e, std::string_view op) {
  const BinaryOp& b = e.as<BinaryOp>();
  return simplification_key(b.left) + std::string(op) + simplification_key(b.right);
}

}  // namespace

Expression simplify_expression(Expression node) { return simplify(std::move(node)); }

bool same_debug_text(const Expression& a, const Expression& b) { return debug_text(a) == debug_text(b); }

std::string simplification_key(const Expression& node) {
  return stack_guard::run([&]() -> std::string {
    switch (node.kind()) {
      case K::Literal: {
        const Literal& l = node.payload<K::Literal>();
        if (const auto* s = l.get_if<Literal::String>()) return "'" + s->value + "'";
        if (const auto* n = l.get_if<Literal::Number>()) return n->value;
        return debug_text(node);
      }
      case K::Boolean:
        return node.payload<K::Boolean>().value ? "TRUE" : "FALSE";
      case K::Null:
        return "NULL";
      case K::Column: {
        const Column& c = node.payload<K::Column>();
        return c.table.has_value() ? c.table->name + "." + c.name.name : c.name.name;
      }
      case K::And:
      case K::Or: {
        const BinaryOp& b = node.as<BinaryOp>();
        return "(" + simplification_key(b.left) + (node.is(K::And) ? " AND " : " OR ") + simplification_key(b.right) +
               ")";
      }
      case K::Add: return binary_key(node, " + ");
      case K::Sub: return binary_key(node, " - ");
      case K::Mul: return binary_key(node, " * ");
      case K::Div: return binary_key(node, " / ");
      case K::Eq: return binary_key(node, " = ");
      case K::Neq: return binary_key(node, " <> ");
      case K::Lt: return binary_key(node, " < ");
      case K::Lte: return binary_key(node, " <= ");
      case K::Gt: return binary_key(node, " > ");
      case K::Gte: return binary_key(node, " >= ");
      case K::Not:
        return "NOT " + simplification_key(node.as<UnaryOp>().this_);
      case K::Function: {
        const Function& f = node.payload<K::Function>();
        std::string key = unicode_upper(f.name) + "(";
        for (std::size_t i = 0; i < f.args.size(); ++i) {
          if (i) key += ", ";
          key += simplification_key(f.args[i]);
        }
        return key + ")";
      }
      default:
        return debug_text(node);
    }
  });
}

}  // namespace zsql
