// MERGE: target, source, join condition, the WHEN branches with their actions, and the
// unqualified target columns that PostgreSQL and the Trino family require in the actions.
#include "generator/dml_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace dml_detail;

namespace {

// Targets that reject a target qualifier on INSERT columns and SET targets of MERGE actions.
constexpr DialectSet kMergeUnqualifiedTargets = {D::PostgreSQL, D::Trino, D::Presto, D::Redshift, D::Athena};

// The name a target node contributes to the target-name list (an identifier or a table).
const std::string* target_name_of(const Expression& e) {
  if (e.is(K::Identifier)) return &e.as<Identifier>().name;
  if (e.is(K::Table)) return &e.as<TableRef>().name.name;
  return nullptr;
}

bool names_target(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names)
    if (ascii_iequals(n, name)) return true;
  return false;
}

}  // namespace

Status Generator::generate_merge(const Merge& node) {
  auto brk = [&] { write_clause_break(); };
  if (node.with_) {
    // A With node goes straight to the WITH writer (the dispatch refuses it on its own).
    if (node.with_->is(K::With)) TRY(generate_with(node.with_->as<With>()));
    else TRY(generate_expression_guarded(*node.with_));
    write_space();
  }
  write_keyword("MERGE INTO");
  write_space();
  if (is(D::Oracle) && node.this_.is(K::Alias)) {
    const Alias& alias = node.this_.as<Alias>();
    TRY(generate_expression_guarded(alias.this_));
    write_space();
    TRY(write_identifier(alias.alias));
  } else {
    TRY(generate_expression_guarded(node.this_));
  }
  brk();
  write_keyword("USING");
  write_space();
  TRY(generate_expression_guarded(node.using_));
  if (node.on) {
    brk();
    write_keyword("ON");
    write_space();
    TRY(generate_expression_guarded(*node.on));
  }
  if (node.using_cond) {
    write_space();
    write_keyword("USING");
    write_raw(" (");
    if (node.using_cond->is(K::Tuple)) TRY(generate_list(node.using_cond->as<Tuple>().expressions));
    else TRY(generate_expression_guarded(*node.using_cond));
    write_raw(')');
  }

  std::vector<std::string> saved = std::move(merge_target_names);
  merge_target_names.clear();
  if (target_in(kMergeUnqualifiedTargets)) {
    if (const std::string* name = target_name_of(node.this_)) {
      merge_target_names.push_back(*name);
    } else if (node.this_.is(K::Alias)) {
      const Alias& alias = node.this_.as<Alias>();
      if (const std::string* inner = target_name_of(alias.this_)) merge_target_names.push_back(*inner);
      merge_target_names.push_back(alias.alias.name);
    }
  }
  Status branches = ok_status();
  if (node.whens) {
    brk();
    branches = generate_expression_guarded(*node.whens);
  }
  merge_target_names = std::move(saved);
  TRY(std::move(branches));

  if (node.returning) {
    brk();
    TRY(generate_expression_guarded(*node.returning));
  }
  return ok_status();
}

Status Generator::generate_whens(const Whens& node) {
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_clause_break();
    TRY(generate_expression_guarded(node.expressions[i]));
  }
  return ok_status();
}

Expression Generator::unqualify_merge_target_column(const Expression& e) const {
  if (e.is(K::Column)) {
    const Column& column = e.as<Column>();
    if (column.table && names_target(merge_target_names, column.table->name)) {
      Column copy = clone(column);
      copy.table = std::nullopt;
      return Expression::make<K::Column>(std::move(copy));
    }
  } else if (e.is(K::Dot)) {
    const DotAccess& dot = e.as<DotAccess>();
    if (dot.this_.is(K::Identifier) && names_target(merge_target_names, dot.this_.as<Identifier>().name))
      return Expression::make<K::Identifier>(clone(dot.field));
  }
  return e.clone();
}

Status Generator::generate_merge_assignment(const Expression& e) {
  if (!e.is(K::Eq)) return generate_expression_guarded(e);
  const BinaryOp& eq = e.as<BinaryOp>();
  Expression target = unqualify_merge_target_column(eq.left);
  TRY(generate_expression_guarded(target));
  write_raw(" = ");
  return generate_expression_guarded(eq.right);
}

Status Generator::generate_when(const When& node) {
  write_keyword("WHEN");
  write_space();
  write_keyword(node.matched && is_boolean(*node.matched, true) ? "MATCHED" : "NOT MATCHED");
  if (cfg_->merge_by_source_target && node.source && !is_boolean(*node.source, false)) {
    write_space();
    write_keyword("BY SOURCE");
  }
  if (node.condition) {
    write_space();
    write_keyword("AND");
    write_space();
    TRY(generate_expression_guarded(*node.condition));
  }
  write_space();
  write_keyword("THEN");
  write_space();

  const Expression& then = node.then;
  if (is_var(then, "INSERT") || is_var(then, "UPDATE") || is_var(then, "DELETE") || is_var(then, "DO NOTHING")) {
    write_keyword(then.as<Var>().this_);
    return ok_status();
  }
  const std::vector<Expression>* parts = then.is(K::Tuple) ? &then.as<Tuple>().expressions : nullptr;
  if (!parts || parts->empty() ||
      !(is_var((*parts)[0], "INSERT") || is_var((*parts)[0], "UPDATE") || is_var((*parts)[0], "DELETE")))
    return generate_expression_guarded(then);

  const std::vector<Expression>& p = *parts;
  const std::string& verb = p[0].as<Var>().this_;
  auto where_at = [&](std::size_t i) -> Status {
    if (i < p.size() && p[i].is(K::Where)) {
      write_space();
      TRY(generate_where(p[i].as<Where>()));
    }
    return ok_status();
  };
  write_keyword(verb);
  if (verb == "DELETE") return where_at(1);
  if (p.size() < 2) return ok_status();
  if (p[1].is(K::Star)) {
    write_raw(" *");
    return where_at(2);
  }

  if (verb == "INSERT") {
    std::size_t values_at = 1;
    if (p[1].is(K::Tuple) && p.size() > 2) {
      write_raw(" (");
      const std::vector<Expression>& columns = p[1].as<Tuple>().expressions;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) write_raw(", ");
        if (merge_target_names.empty()) {
          TRY(generate_expression_guarded(columns[i]));
        } else {
          Expression column = unqualify_merge_target_column(columns[i]);
          TRY(generate_expression_guarded(column));
        }
      }
      write_raw(')');
      values_at = 2;
    }
    const Expression& values = p[values_at];
    if (values.is(K::Where)) {
      write_space();
      TRY(generate_where(values.as<Where>()));
    } else if (is_var(values, "ROW")) {
      write_space();
      TRY(generate_expression_guarded(values));
    } else if (values.is(K::Tuple)) {
      write_space();
      write_keyword("VALUES");
      write_raw(" (");
      TRY(generate_list(values.as<Tuple>().expressions));
      write_raw(')');
    } else {
      write_space();
      write_keyword("VALUES");
      write_raw(' ');
      TRY(generate_expression_guarded(values));
    }
    return where_at(values_at + 1);
  }

  // UPDATE SET.
  const bool pretty = cfg_->pretty;
  write_space();
  write_keyword("SET");
  if (pretty) {
    write_newline();
    ++indent_level;
    write_indent();
  } else {
    write_space();
  }
  auto assignment = [&](const Expression& a) -> Status {
    return merge_target_names.empty() ? generate_expression_guarded(a) : generate_merge_assignment(a);
  };
  if (p[1].is(K::Tuple)) {
    const std::vector<Expression>& items = p[1].as<Tuple>().expressions;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) {
        if (pretty) {
          write_raw(',');
          write_newline();
          write_indent();
        } else {
          write_raw(", ");
        }
      }
      TRY(assignment(items[i]));
    }
  } else {
    // A single assignment not held in a tuple loses the target qualifier the same way.
    TRY(assignment(p[1]));
  }
  if (pretty) --indent_level;
  return where_at(2);
}

}  // namespace zsql
