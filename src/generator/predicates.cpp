// Comparison, membership, pattern and IS predicates.
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

bool is_query(const Expression& e) {
  switch (e.kind()) {
    case K::Select: case K::Union: case K::Intersect: case K::Except: case K::Subquery: return true;
    default: return false;
  }
}

bool is_set_or_select(const Expression& e) {
  return e.is(K::Select) || e.is(K::Union) || e.is(K::Intersect) || e.is(K::Except);
}

// Targets that write a negated LIKE as NOT before the whole predicate.
constexpr DialectSet kPrefixNotLike = {D::TSQL, D::ClickHouse, D::Fabric, D::DataFusion};

}  // namespace

// A parenthesised query: in pretty output on its own lines, one level deeper.
Status Generator::write_parenthesised_query(const Expression& query, bool break_lines) {
  write_raw('(');
  if (break_lines) {
    write_newline();
    ++indent_level;
    write_indent();
  }
  TRY(generate_expression_guarded(query));
  if (break_lines) {
    write_newline();
    --indent_level;
    write_indent();
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_in(const In& node) {
  const bool prefix_not = node.not_ && generic_target() && !cfg_->not_in_infix;
  if (prefix_not) {
    write_keyword("NOT");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  if (node.global) {
    write_space();
    write_keyword("GLOBAL");
  }
  if (node.not_ && !prefix_not) {
    write_space();
    write_keyword("NOT");
  }
  write_space();
  write_keyword("IN");

  if (node.unnest) {
    write_space();
    write_keyword("UNNEST");
    write_raw('(');
    TRY(generate_expression_guarded(*node.unnest));
    write_raw(')');
    return ok_status();
  }
  if (node.query) {
    const Expression& q = *node.query;
    if (node.expressions.empty() && !is_query(q)) {
      write_space();
      return generate_expression_guarded(q);
    }
    write_space();
    return write_parenthesised_query(q, is_query(q) && cfg_->pretty);
  }
  if (node.expressions.size() == 1) {
    const Expression& only = node.expressions[0];
    if (is(D::ClickHouse)) {
      if (only.is(K::Array)) {
        write_raw(" (");
        TRY(generate_list(only.as<Array>().expressions));
        write_raw(')');
        return ok_status();
      }
      if (node.is_field) {
        write_space();
        return generate_expression_guarded(only);
      }
    } else if (node.is_field ||
               (is(D::DuckDB) && (only.is(K::Identifier) || only.is(K::Column) || only.is(K::Dot)))) {
      write_space();
      return generate_expression_guarded(only);
    }
  }
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_between(const Between& node) {
  const bool generic = generic_target();
  if (node.not_ && generic) {
    write_keyword("NOT");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  if (node.not_ && !generic) {
    write_space();
    write_keyword("NOT");
  }
  write_space();
  write_keyword("BETWEEN");
  if (node.symmetric) write_raw(*node.symmetric ? " SYMMETRIC" : " ASYMMETRIC");
  write_space();
  TRY(generate_expression_guarded(node.low));
  write_space();
  write_keyword("AND");
  write_space();
  return generate_expression_guarded(node.high);
}

Status Generator::generate_quantified(const QuantifiedExpr& node, std::string_view keyword) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  if (node.op) {
    static constexpr std::string_view kOps[] = {"=", "<>", "<", "<=", ">", ">="};
    write_raw(kOps[static_cast<std::size_t>(*node.op)]);
    write_space();
  }
  write_keyword(keyword);
  const Expression& sub = node.subquery;
  if (is_set_or_select(sub)) {
    if (is(D::ClickHouse) && !cfg_->quantifier_no_space) write_space();
    return write_parenthesised_query(sub, cfg_->pretty);
  }
  if (sub.is(K::Subquery)) {
    write_space();
    return generate_expression_guarded(sub);
  }
  write_raw('(');
  TRY(generate_expression_guarded(sub));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_exists(const Exists& node) {
  if (node.not_) {
    write_keyword("NOT");
    write_space();
  }
  write_keyword("EXISTS");
  return write_parenthesised_query(node.this_, is_set_or_select(node.this_) && cfg_->pretty);
}

Status Generator::generate_is(const BinaryOp& node) {
  TRY(generate_expression_guarded(node.left));
  write_space();
  write_keyword("IS");
  write_space();
  return generate_expression_guarded(node.right);
}

Status Generator::generate_null_safe_eq(const BinaryOp& node) {
  TRY(generate_expression_guarded(node.left));
  write_space();
  if (is(D::MySQL)) write_raw("<=>");
  else write_keyword("IS NOT DISTINCT FROM");
  write_space();
  return generate_expression_guarded(node.right);
}

Status Generator::generate_null_safe_neq(const BinaryOp& node) {
  TRY(generate_expression_guarded(node.left));
  write_space();
  write_keyword("IS DISTINCT FROM");
  write_space();
  return generate_expression_guarded(node.right);
}

Status Generator::generate_member_of(const BinaryOp& node) {
  TRY(generate_expression_guarded(node.left));
  write_space();
  write_keyword("MEMBER OF");
  write_raw('(');
  TRY(generate_expression_guarded(node.right));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_overlaps(const OverlapsExpr& node) {
  if (node.this_ && node.expression) {
    TRY(generate_expression_guarded(*node.this_));
    write_space();
    write_keyword("OVERLAPS");
    write_space();
    return generate_expression_guarded(*node.expression);
  }
  if (node.left_start && node.left_end && node.right_start && node.right_end) {
    write_raw('(');
    TRY(generate_expression_guarded(*node.left_start));
    write_raw(", ");
    TRY(generate_expression_guarded(*node.left_end));
    write_raw(") ");
    write_keyword("OVERLAPS");
    write_raw(" (");
    TRY(generate_expression_guarded(*node.right_start));
    write_raw(", ");
    TRY(generate_expression_guarded(*node.right_end));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_like(const LikeOp& node, std::string_view op, bool negated) {
  const bool prefix_not = negated && target_in(kPrefixNotLike);
  if (prefix_not) {
    write_keyword("NOT");
    write_space();
  }
  auto write_escape = [&]() -> Status {
    if (!node.escape) return ok_status();
    write_space();
    write_keyword("ESCAPE");
    write_space();
    return generate_expression_guarded(*node.escape);
  };

  if (is(D::ClickHouse) && node.left.is(K::Star)) {
    const Star& star = node.left.as<Star>();
    if (star.except && !star.except->empty()) {
      if (star.table) {
        TRY(write_identifier(*star.table));
        write_raw('.');
      }
      write_raw("* ");
      write_keyword(op);
      if (node.quantifier) {
        write_space();
        write_keyword(*node.quantifier);
      }
      write_space();
      TRY(generate_expression_guarded(node.right));
      TRY(write_escape());
      write_space();
      write_keyword("EXCEPT");
      write_raw(" (");
      for (std::size_t i = 0; i < star.except->size(); ++i) {
        if (i) write_raw(", ");
        TRY(write_identifier((*star.except)[i]));
      }
      write_raw(')');
      return ok_status();
    }
  }

  TRY(generate_expression_guarded(node.left));
  write_space();
  if (negated && !prefix_not) {
    write_keyword("NOT");
    write_space();
  }
  if (is(D::Drill) && op == "ILIKE") write_raw("`ILIKE`");
  else write_keyword(op);
  bool tight = false;
  if (node.quantifier) {
    write_space();
    write_keyword(*node.quantifier);
    std::string q = to_ascii_uppercase(*node.quantifier);
    tight = (q == "ANY" || q == "SOME") && node.right.is(K::Paren);
  }
  if (!tight) write_space();
  TRY(generate_expression_guarded(node.right));
  return write_escape();
}

Status Generator::generate_similar_to(const SimilarToExpr& node) {
  TRY(generate_expression_guarded(node.this_));
  if (node.not_) {
    write_space();
    write_keyword("NOT");
  }
  write_space();
  write_keyword("SIMILAR TO");
  write_space();
  TRY(generate_expression_guarded(node.pattern));
  if (node.escape) {
    write_space();
    write_keyword("ESCAPE");
    write_space();
    TRY(generate_expression_guarded(*node.escape));
  }
  return ok_status();
}

Status Generator::generate_is_null(const IsNull& node) {
  bool prefix = false;
  if (node.not_) prefix = generic_target() || (!is(D::PostgreSQL) && node.postfix_form);
  if (prefix) {
    write_keyword("NOT");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("IS");
  if (node.not_ && !prefix) {
    write_space();
    write_keyword("NOT");
  }
  write_space();
  write_keyword("NULL");
  return ok_status();
}

namespace {
Status write_is_truth(Generator& g, const IsTrueFalse& node, std::string_view value) {
  TRY(g.generate_expression_guarded(node.this_));
  g.write_space();
  g.write_keyword("IS");
  if (node.not_) {
    g.write_space();
    g.write_keyword("NOT");
  }
  g.write_space();
  g.write_keyword(value);
  return ok_status();
}
}  // namespace

Status Generator::generate_is_true(const IsTrueFalse& node) { return write_is_truth(*this, node, "TRUE"); }
Status Generator::generate_is_false(const IsTrueFalse& node) { return write_is_truth(*this, node, "FALSE"); }

Status Generator::generate_is_json(const IsJson& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("IS");
  if (node.negated) {
    write_space();
    write_keyword("NOT");
  }
  write_space();
  write_keyword("JSON");
  if (node.json_type) {
    write_space();
    write_keyword(*node.json_type);
  }
  if (node.unique_keys) {
    write_space();
    switch (*node.unique_keys) {
      case JsonUniqueKeys::With: write_keyword("WITH UNIQUE KEYS"); break;
      case JsonUniqueKeys::Without: write_keyword("WITHOUT UNIQUE KEYS"); break;
      case JsonUniqueKeys::Shorthand: write_keyword("UNIQUE KEYS"); break;
    }
  }
  return ok_status();
}

}  // namespace zsql
