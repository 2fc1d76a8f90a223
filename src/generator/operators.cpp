// Binary and prefix operators, AND/OR chains, concatenation, OPERATOR() and COLLATE.
#include "core/stack_guard.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

bool all_alphabetic(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool has_comments(const BinaryOp& op) {
  return !op.left_comments.empty() || !op.operator_comments.empty() || !op.trailing_comments.empty();
}

}  // namespace

std::string_view Generator::concat_operator_text() const { return is(D::Solr) ? "OR" : "||"; }

namespace {

// The operator text a left-nested arithmetic or concatenation operand is written with
// directly (empty: through the dispatch).
std::string_view nested_operator_text(const Generator& g, const Expression& e) {
  switch (e.kind()) {
    case K::Add: return "+";
    case K::Sub: return "-";
    case K::Mul: return "*";
    case K::Div: return "/";
    case K::Concat: return g.is(D::MySQL) ? std::string_view() : g.concat_operator_text();
    default: return {};
  }
}

}  // namespace

Status Generator::generate_binary_op(const BinaryOp& node, std::string_view op) {
  // Left operand.
  const Expression& left = node.left;
  if (const Column* c = left.is(K::Column) ? &left.as<Column>() : nullptr) {
    if (c->table) {
      TRY(write_identifier(*c->table));
      write_raw('.');
    }
    TRY(write_identifier(c->name));
    if (c->join_mark && cfg_->outer_join_marker) write_raw(" (+)");
    if (node.left_comments.empty()) write_trailing_comments(c->trailing_comments);
  } else if (std::string_view nested = nested_operator_text(*this, left); !nested.empty()) {
    TRY(stack_guard_nested(left.as<BinaryOp>(), nested));
  } else {
    TRY(generate_expression_guarded(left));
  }
  write_trailing_comments(node.left_comments);

  // Operator.
  if (cfg_->pretty && is(D::Snowflake) && (op == "AND" || op == "OR")) {
    write_newline();
    write_indent();
    write_keyword(op);
  } else {
    write_space();
    if (all_alphabetic(op)) write_keyword(op);
    else write_raw(op);
  }
  write_trailing_comments(node.operator_comments);

  write_space();
  TRY(generate_expression_guarded(node.right));
  write_trailing_comments(node.trailing_comments);
  return ok_status();
}

Status Generator::stack_guard_nested(const BinaryOp& node, std::string_view op) {
  return with_stack_check([&]() -> Status { return generate_left_nested_binary_op(node, op); });
}

Status Generator::generate_left_nested_binary_op(const BinaryOp& node, std::string_view op) {
  // A column operand without its comments.
  auto bare_column = [&](const Column& c) -> Status {
    if (c.table) {
      TRY(write_identifier_without_comments(*c.table));
      write_raw('.');
    }
    TRY(write_identifier_without_comments(c.name));
    if (c.join_mark && cfg_->outer_join_marker) write_raw(" (+)");
    return ok_status();
  };

  const Expression& left = node.left;
  if (left.is(K::Column)) {
    TRY(bare_column(left.as<Column>()));
  } else if (std::string_view nested = nested_operator_text(*this, left); !nested.empty()) {
    TRY(stack_guard_nested(left.as<BinaryOp>(), nested));
  } else {
    TRY(generate_expression_guarded(left));
  }
  write_trailing_comments(node.left_comments);
  write_space();
  if (all_alphabetic(op)) write_keyword(op);
  else write_raw(op);
  write_trailing_comments(node.operator_comments);
  write_space();
  if (node.right.is(K::Column)) return bare_column(node.right.as<Column>());
  return generate_expression_guarded(node.right);
}

Status Generator::write_identifier_without_comments(const Identifier& identifier) {
  if (identifier.trailing_comments.empty()) return write_identifier(identifier);
  Identifier bare;
  bare.name = identifier.name;
  bare.quoted = identifier.quoted;
  return write_identifier(bare);
}

std::optional<std::vector<const Expression*>> Generator::flatten_logical_chain(const BinaryOp& node, NodeKind kind) {
  if (has_comments(node)) return std::nullopt;
  std::vector<const Expression*> operands;
  // Depth first, left before right, with an explicit stack.
  std::vector<const Expression*> pending = {&node.right, &node.left};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (e->is(kind) && !has_comments(e->as<BinaryOp>())) {
      const BinaryOp& inner = e->as<BinaryOp>();
      pending.push_back(&inner.right);
      pending.push_back(&inner.left);
    } else {
      operands.push_back(e);
    }
  }
  return operands;
}

Status Generator::generate_logical_chain(const BinaryOp& node, NodeKind kind) {
  const bool is_or = kind == K::Or;
  const std::string_view connective = is_or ? "OR" : "AND";
  auto operands = flatten_logical_chain(node, kind);
  if (!operands) return generate_binary_op(node, connective);
  const bool break_lines = cfg_->pretty && is(D::Snowflake);
  for (std::size_t i = 0; i < operands->size(); ++i) {
    if (i) {
      if (break_lines) {
        write_newline();
        write_indent();
      } else {
        write_space();
      }
      write_keyword(connective);
      write_space();
    }
    TRY(generate_logical_operand(is_or, *(*operands)[i]));
  }
  return ok_status();
}

Status Generator::generate_unary_op(const Expression& operand, std::string_view op) {
  if (all_alphabetic(op)) {
    write_keyword(op);
    write_space();
  } else {
    write_raw(op);
    if (operand.is(K::Neg) || operand.is(K::BitwiseNot)) write_space();
  }
  return generate_expression_guarded(operand);
}

void Generator::flatten_d_pipe_chain(const Expression& expression, std::vector<const Expression*>& operands) {
  std::vector<const Expression*> pending = {&expression};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (e->is(K::DPipe)) {
      const DPipe& p = e->as<DPipe>();
      pending.push_back(&p.expression);
      pending.push_back(&p.this_);
    } else {
      operands.push_back(e);
    }
  }
}

void Generator::flatten_concat_chain(const Expression& expression, std::vector<const Expression*>& operands) {
  std::vector<const Expression*> pending = {&expression};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (e->is(K::Concat)) {
      const BinaryOp& op = e->as<BinaryOp>();
      pending.push_back(&op.right);
      pending.push_back(&op.left);
    } else {
      operands.push_back(e);
    }
  }
}

namespace {

Status write_concat_call(Generator& g, const std::vector<const Expression*>& operands) {
  g.write_keyword("CONCAT");
  g.write_raw('(');
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (i) g.write_raw(", ");
    TRY(g.generate_expression_guarded(*operands[i]));
  }
  g.write_raw(')');
  return ok_status();
}

}  // namespace

Status Generator::generate_concat_function(const BinaryOp& node) {
  std::vector<const Expression*> operands;
  flatten_concat_chain(node.left, operands);
  flatten_concat_chain(node.right, operands);
  return write_concat_call(*this, operands);
}

Status Generator::generate_d_pipe(const DPipe& node) {
  if (is(D::MySQL)) {
    std::vector<const Expression*> operands;
    flatten_d_pipe_chain(node.this_, operands);
    flatten_d_pipe_chain(node.expression, operands);
    return write_concat_call(*this, operands);
  }
  TRY(generate_expression_guarded(node.this_));
  if (is(D::Solr)) {
    write_space();
    write_keyword("OR");
    write_space();
  } else {
    write_raw(" || ");
  }
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_operator(const Operator& node) {
  TRY(generate_expression_guarded(node.this_));
  if (node.operator_) {
    write_space();
    write_keyword("OPERATOR");
    write_raw('(');
    TRY(generate_expression_guarded(*node.operator_));
    write_raw(')');
  }
  write_trailing_comments(node.comments);
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_collation(const CollationExpr& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("COLLATE");
  write_space();
  if (node.quoted || node.double_quoted) {
    // A quote character inside the name is doubled so that it cannot end the name early.
    write_quoted_doubling(node.collation, node.quoted ? '\'' : '"');
  } else {
    write_raw(node.collation);
  }
  return ok_status();
}

}  // namespace zsql
