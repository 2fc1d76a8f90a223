// Conjunctive (or disjunctive) normal form of a bare condition by the distributive law, unless the
// normal form would grow past a distance limit. Parentheses are looked through everywhere.
#include <vector>

#include "core/stack_guard.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;

const Expression& through_parens(const Expression& e) {
  const Expression* p = &e;
  while (p->is(K::Paren)) p = &p->payload<K::Paren>().this_;
  return *p;
}

// `outer` is the connective of the normal form (And for conjunctive), `inner` the other one.
struct Form {
  NodeKind outer;
  NodeKind inner;
};

// Whether an `inner` connective is reachable from `e` through `outer` connectives and parentheses.
bool inner_in_outer(const Expression& e, const Form& f) {
  const Expression* p = &through_parens(e);
  while (p->is(f.outer)) {
    const BinaryOp& op = p->as<BinaryOp>();
    if (inner_in_outer(op.left, f)) return true;
    p = &through_parens(op.right);
  }
  return p->is(f.inner);
}

// Not in normal form: some `inner` connective has an `outer` one among the connectives its
// operands reach through `inner` connectives and parentheses.
bool not_in_normal_form(const Expression& e, const Form& f) {
  return stack_guard::run([&]() -> bool {
    const Expression* p = &through_parens(e);
    while (true) {
      if (p->is(f.inner)) {
        const BinaryOp& op = p->as<BinaryOp>();
        const Form swapped{f.inner, f.outer};
        if (inner_in_outer(op.left, swapped) || inner_in_outer(op.right, swapped)) return true;
        if (not_in_normal_form(op.left, f)) return true;
        p = &through_parens(op.right);
      } else if (p->is(f.outer)) {
        const BinaryOp& op = p->as<BinaryOp>();
        if (not_in_normal_form(op.left, f)) return true;
        p = &through_parens(op.right);
      } else {
        return false;
      }
    }
  });
}

int64_t count_connectives(const Expression& e) {
  std::vector<const Expression*> stack{&e};
  int64_t n = 0;
  while (!stack.empty()) {
    const Expression& node = through_parens(*stack.back());
    stack.pop_back();
    if (node.is(K::And) || node.is(K::Or)) {
      ++n;
      stack.push_back(&node.as<BinaryOp>().left);
      stack.push_back(&node.as<BinaryOp>().right);
    }
  }
  return n;
}

// The lengths of the clauses the full normal form would have (cut off below limit + 1).
std::vector<int64_t> clause_lengths(const Expression& e, bool disjunctive, int64_t limit, int64_t depth) {
  return stack_guard::run([&]() -> std::vector<int64_t> {
    if (depth > limit) return {depth};
    const Expression& node = through_parens(e);
    const bool is_and = node.is(K::And);
    if (!is_and && !node.is(K::Or)) return {1};
    const BinaryOp& op = node.as<BinaryOp>();
    std::vector<int64_t> l = clause_lengths(op.left, disjunctive, limit, depth + 1);
    std::vector<int64_t> r = clause_lengths(op.right, disjunctive, limit, depth + 1);
    const bool sums = is_and == disjunctive;  // And sums in disjunctive mode, Or in conjunctive mode
    if (!sums) {
      l.insert(l.end(), r.begin(), r.end());
      return l;
    }
    std::vector<int64_t> out;
    out.reserve(l.size() * r.size());
    for (int64_t a : l)
      for (int64_t b : r) out.push_back(a + b);
    return out;
  });
}

int64_t distance(const Expression& e, bool disjunctive, int64_t limit) {
  int64_t running = -(count_connectives(e) + 1);
  for (int64_t length : clause_lengths(e, disjunctive, limit, 0)) {
    running += length;
    if (running > limit) break;
  }
  return running;
}

Expression connective(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

// One distribution step, bottom-up: `inner` over `outer` (Or over And for conjunctive form).
Expression distribute(const Expression& e, const Form& f) {
  return stack_guard::run([&]() -> Expression {
    const Expression& node = through_parens(e);
    if (node.is(f.outer)) {
      const BinaryOp& op = node.as<BinaryOp>();
      return connective(f.outer, distribute(op.left, f), distribute(op.right, f));
    }
    if (node.is(f.inner)) {
      const BinaryOp& op = node.as<BinaryOp>();
      Expression l = distribute(op.left, f);
      Expression r = distribute(op.right, f);
      if (r.is(f.outer)) {
        BinaryOp& parts = r.as<BinaryOp>();
        Expression first = connective(f.inner, l.clone(), std::move(parts.left));
        Expression second = connective(f.inner, std::move(l), std::move(parts.right));
        return connective(f.outer, std::move(first), std::move(second));
      }
      if (l.is(f.outer)) {
        BinaryOp& parts = l.as<BinaryOp>();
        Expression first = connective(f.inner, std::move(parts.left), r.clone());
        Expression second = connective(f.inner, std::move(parts.right), std::move(r));
        return connective(f.outer, std::move(first), std::move(second));
      }
      return connective(f.inner, std::move(l), std::move(r));
    }
    return node.clone();
  });
}

}  // namespace

std::optional<Expression> normalize_conditions(Expression statement, bool disjunctive, int64_t limit) {
  const Form form = disjunctive ? Form{K::Or, K::And} : Form{K::And, K::Or};
  if (!not_in_normal_form(statement, form)) return statement;
  if (distance(statement, disjunctive, limit) > limit) return statement;
  Expression current = distribute(statement, form);
  while (not_in_normal_form(current, form)) {
    if (distance(current, disjunctive, limit) > limit) return std::nullopt;
    current = distribute(current, form);
  }
  return current;
}

}  // namespace zsql
