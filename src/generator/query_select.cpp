// The SELECT statement: whole-query rewrites, clause order, DISTINCT/TOP, the row-limiting
// clauses per dialect, GROUP BY, the WINDOW clause and the small helpers the clauses share.
#include <charconv>

#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"
#include "generator/query_internal.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

// Targets that spell a row limit as TOP.
constexpr DialectSet kTopDialects = {D::TSQL, D::Teradata, D::Fabric};
// Targets without OFFSET ... FETCH spelled as LIMIT: a plain FETCH becomes LIMIT.
constexpr DialectSet kFetchAsLimit = {D::MySQL,      D::BigQuery,   D::DuckDB, D::SQLite,
                                      D::Hive,       D::Spark,      D::Redshift, D::ClickHouse,
                                      D::Databricks, D::Athena,     D::Doris,  D::StarRocks};
using gen_groups::kTSQLFamily;
// Trino and Presto write OFFSET before LIMIT.
using gen_groups::kTrinoPresto;
// Targets (and sources) that write a comma-separated FROM list as CROSS JOINs.
constexpr DialectSet kCommaJoinFamily = {D::BigQuery, D::SQLite, D::Hive, D::Spark, D::ClickHouse, D::Databricks};
// Targets whose VALUES in a FROM list is parenthesised.
constexpr DialectSet kParenthesisedValues = {D::Snowflake, D::Trino, D::Presto, D::Athena};
// Targets that keep FOR JSON.
constexpr DialectSet kForJson = {D::TSQL, D::Fabric};

bool is_number_literal(const Expression& e) {
  const Literal* l = e.get_if<Literal>();
  return l && l->is<Literal::Number>();
}

bool is_empty_grouping_marker(const Expression& e) {
  if (const Cube* c = e.get_if<Cube>(); c && e.is(K::Cube)) return c->expressions.empty();
  if (const Rollup* r = e.get_if<Rollup>(); r && e.is(K::Rollup)) return r->expressions.empty();
  return false;
}

// 0: ordinary, 1: GROUPING SETS call, 2: CUBE call, 3: ROLLUP call.
int grouping_call_rank(const Expression& e) {
  const Function* f = e.get_if<Function>();
  if (!f || !e.is(K::Function)) return 0;
  if (f->name == "GROUPING SETS") return 1;
  if (f->name == "CUBE") return 2;
  if (f->name == "ROLLUP") return 3;
  return 0;
}

}  // namespace

// ---- small helpers ----

std::optional<int64_t> Generator::fold_integer_expression(const Expression& value) {
  const Expression* e = &value;
  while (const Paren* p = e->get_if<Paren>()) {
    if (!e->is(K::Paren)) break;
    e = &p->this_;
  }
  if (const Literal* l = e->get_if<Literal>()) {
    const auto* n = l->get_if<Literal::Number>();
    if (!n) return std::nullopt;
    std::string_view t = n->value;
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
      negative = t[0] == '-';
      t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    for (char c : t)
      if (c < '0' || c > '9') return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (negative) {
      if (magnitude > uint64_t{1} << 63) return std::nullopt;
      return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(magnitude);
  }
  const K kind = e->kind();
  if (kind != K::Add && kind != K::Sub && kind != K::Mul && kind != K::Div) return std::nullopt;
  const BinaryOp& op = e->as<BinaryOp>();
  // Operands of literal arithmetic are shallow in practice; deep ones go through the guard.
  auto l = stack_guard::run([&] { return fold_integer_expression(op.left); });
  if (!l) return std::nullopt;
  auto r = stack_guard::run([&] { return fold_integer_expression(op.right); });
  if (!r) return std::nullopt;
  int64_t out = 0;
  switch (kind) {
    case K::Add: if (__builtin_add_overflow(*l, *r, &out)) return std::nullopt; return out;
    case K::Sub: if (__builtin_sub_overflow(*l, *r, &out)) return std::nullopt; return out;
    case K::Mul: if (__builtin_mul_overflow(*l, *r, &out)) return std::nullopt; return out;
    default:
      if (*r == 0 || (*l == INT64_MIN && *r == -1)) return std::nullopt;
      return *l / *r;
  }
}

Status Generator::write_limit_value(const Expression& value) {
  if (cfg_->fold_constant_limits) {
    if (auto folded = fold_integer_expression(value)) {
      if (*folded < 0) {
        write_raw('-');
        write_u64(0 - static_cast<uint64_t>(*folded));
      } else {
        write_u64(static_cast<uint64_t>(*folded));
      }
      return ok_status();
    }
  }
  return generate_expression_guarded(value);
}

bool Generator::limit_is_null_or_all(const Expression& value) {
  const Expression* e = &value;
  while (e->is(K::Paren)) e = &e->as<Paren>().this_;
  if (e->is(K::Null)) return true;
  if (e->is(K::Identifier)) return ascii_iequals(e->as<Identifier>().name, "all");
  if (e->is(K::Column)) {
    const Column& c = e->as<Column>();
    return !c.table && ascii_iequals(c.name.name, "all");
  }
  if (e->is(K::Var)) return ascii_iequals(e->as<Var>().this_, "all");
  return false;
}

std::string Generator::unique_generated_alias(std::string_view base, std::size_t number,
                                              std::vector<std::string>& taken) {
  auto is_taken = [&](const std::string& name) {
    for (const std::string& t : taken)
      if (ascii_iequals(t, name)) return true;
    return false;
  };
  std::string stem(base);
  stem.push_back('_');
  stem += std::to_string(number);
  std::string candidate = stem;
  for (uint64_t n = 1; is_taken(candidate); ++n) candidate = stem + "_" + std::to_string(n);
  taken.push_back(candidate);
  return candidate;
}

Status Generator::write_clause_condition(std::string_view keyword, const Expression& condition) {
  if (cfg_->pretty) {
    write_newline();
    write_indent();
    write_keyword(keyword);
    write_newline();
    ++indent_level;
    write_indent();
    Status s = generate_expression_guarded(condition);
    --indent_level;
    return s;
  }
  write_space();
  write_keyword(keyword);
  write_space();
  return generate_expression_guarded(condition);
}

Status Generator::write_distribute_by(std::span<const Expression> expressions) {
  if (expressions.empty()) return ok_status();
  if (cfg_->pretty) {
    write_newline();
    write_indent();
    write_keyword("DISTRIBUTE BY");
    write_newline();
    ++indent_level;
    for (std::size_t i = 0; i < expressions.size(); ++i) {
      if (i) write_raw(",\n");
      write_indent();
      TRY(generate_expression_guarded(expressions[i]));
    }
    --indent_level;
    return ok_status();
  }
  write_space();
  write_keyword("DISTRIBUTE BY");
  write_space();
  return generate_list(expressions);
}

Status Generator::write_for_xml_json_option(const Expression& option) {
  if (option.is(K::QueryOption)) {
    const QueryOption& q = option.as<QueryOption>();
    if (q.this_.is(K::Var))
      write_raw(q.this_.as<Var>().this_);
    else
      TRY(generate_expression_guarded(q.this_));
    if (q.expression) {
      write_raw('(');
      TRY(generate_expression_guarded(*q.expression));
      write_raw(')');
    }
    return ok_status();
  }
  return generate_expression_guarded(option);
}

std::span<const std::string> Generator::from_item_trailing_comments(const Expression& item) {
  if (item.is(K::Table)) return item.as<TableRef>().leading_comments;
  if (item.is(K::Pivot)) {
    const Pivot& p = item.as<Pivot>();
    if (p.this_.is(K::Table)) return p.this_.as<TableRef>().leading_comments;
  }
  return {};
}

Status Generator::write_column_alias_list(std::span<const Identifier> identifiers) {
  if (identifiers.empty()) return ok_status();
  write_raw('(');
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    if (i) write_raw(", ");
    TRY(write_identifier(identifiers[i]));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::write_ordered_clause(std::string_view keyword, std::span<const Ordered> items) {
  if (items.empty()) return ok_status();
  if (cfg_->pretty) {
    write_newline();
    write_indent();
    write_keyword(keyword);
    write_newline();
    ++indent_level;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) write_raw(",\n");
      write_indent();
      TRY(generate_ordered(items[i]));
    }
    --indent_level;
    return ok_status();
  }
  write_space();
  write_keyword(keyword);
  write_space();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) write_raw(", ");
    TRY(generate_ordered(items[i]));
  }
  return ok_status();
}

Status Generator::write_window_clause(std::span<const NamedWindow> windows) {
  if (windows.empty()) return ok_status();
  auto one = [&](const NamedWindow& w) -> Status {
    TRY(write_identifier(w.name));
    write_space();
    write_keyword("AS");
    write_raw(" (");
    TRY(with_stack_check([&] { return generate_window_spec(w.spec); }));
    write_raw(')');
    return ok_status();
  };
  if (cfg_->pretty) {
    write_newline();
    write_indent();
    write_keyword("WINDOW");
    write_newline();
    ++indent_level;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (i) write_raw(",\n");
      write_indent();
      TRY(one(windows[i]));
    }
    --indent_level;
    return ok_status();
  }
  write_space();
  write_keyword("WINDOW");
  write_space();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (i) write_raw(", ");
    TRY(one(windows[i]));
  }
  return ok_status();
}

Status Generator::generate_into_clause(const IntoClause& node) {
  write_keyword("INTO");
  if (node.temporary) write_keyword(" TEMPORARY");
  if (node.unlogged) write_keyword(" UNLOGGED");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (!node.expressions.empty()) {
    write_raw(" (");
    TRY(generate_list(node.expressions));
    write_raw(')');
  }
  return ok_status();
}

// ---- the statement ----

Status Generator::generate_select(const Select& select) {
  if (std::optional<Select> rewritten = rewrite_tsql_order_by(select))
    return with_stack_check([&] { return generate_select(*rewritten); });

  if (target_in(kTSQLFamily) && !cfg_->nulls_ordering && select.distinct && select.order_by) {
    bool needs = false;
    for (const Ordered& o : select.order_by->expressions) needs = needs || ordered_needs_null_emulation(o);
    if (needs) {
      if (std::optional<Select> wrapped = wrap_distinct_for_null_ordering(select))
        return with_stack_check([&] { return generate_select(*wrapped); });
      TRY(record_unsupported(std::string_view("SELECT DISTINCT with emulated NULL ordering is not supported for TSQL/Fabric")));
    }
  }

  if (select.exclude && !select.exclude->empty() && !is(D::Redshift)) {
    Star star;
    std::vector<Identifier> names;
    for (const Expression& e : *select.exclude) {
      if (e.is(K::Identifier))
        names.push_back(clone(e.as<Identifier>()));
      else if (e.is(K::Column))
        names.push_back(clone(e.as<Column>().name));
      else
        names.push_back(identifier_new("unknown"));
    }
    star.except = std::move(names);
    Select inner = clone(select);
    inner.exclude.reset();
    Subquery sub;
    sub.this_ = Expression::make<K::Select>(std::move(inner));
    Select outer;
    outer.expressions.push_back(Expression::make<K::Star>(std::move(star)));
    From from;
    from.expressions.push_back(Expression::make<K::Subquery>(std::move(sub)));
    outer.from = std::move(from);
    return with_stack_check([&] { return write_select_body(outer); });
  }
  return write_select_body(select);
}

Status Generator::write_select_body(const Select& s) {
  const bool pretty = cfg_->pretty;
  for (const std::string& c : s.leading_comments) {
    write_comment(c);
    write_space();
  }
  if (s.with) {
    TRY(generate_with(*s.with));
    write_clause_break();
  }
  for (const std::string& c : s.post_select_comments) {
    write_comment(c);
    write_space();
  }
  write_keyword("SELECT");
  if (s.hint) TRY(generate_hints(s.hint->expressions));
  TRY(write_select_top(s));
  if (s.distinct_on) {
    write_space();
    write_keyword("ON");
    write_raw(" (");
    TRY(generate_list(*s.distinct_on));
    write_raw(')');
  }
  for (const std::string& m : s.operation_modifiers) {
    write_space();
    write_keyword(m);
  }
  if (s.kind) {
    write_space();
    write_keyword("AS");
    write_space();
    write_keyword(*s.kind);
  }

  // The select list.
  if (!s.expressions.empty()) {
    if (pretty) {
      write_newline();
      ++indent_level;
      for (std::size_t i = 0; i < s.expressions.size(); ++i) {
        if (i) write_raw(",\n");
        write_indent();
        TRY(generate_expression_guarded(s.expressions[i]));
      }
      --indent_level;
    } else {
      write_space();
      TRY(generate_list(s.expressions));
    }
  }
  if (is(D::Redshift) && s.exclude && !s.exclude->empty()) {
    write_space();
    write_keyword("EXCLUDE");
    write_raw(" (");
    TRY(generate_list(*s.exclude));
    write_raw(')');
  }

  if (s.into) {
    const SelectInto& into = *s.into;
    write_clause_break();
    write_keyword(into.bulk_collect ? "BULK COLLECT INTO" : "INTO");
    if (into.temporary) {
      write_space();
      write_keyword("TEMPORARY");
    }
    if (into.unlogged) {
      write_space();
      write_keyword("UNLOGGED");
    }
    write_space();
    if (!into.expressions.empty())
      TRY(generate_list(into.expressions));
    else
      TRY(generate_expression_guarded(into.this_));
  }

  if (s.from) {
    write_clause_break();
    write_keyword("FROM");
    write_space();
    const auto& items = s.from->expressions;
    bool has_sample = false;
    for (const Expression& e : items) has_sample = has_sample || e.is(K::TableSample);
    const bool cross = target_in(kCommaJoinFamily) && !has_sample &&
                       source_unset_or_in(cfg_->source_dialect, kCommaJoinFamily);
    const bool paren_values = generic_target() || target_in(kParenthesisedValues);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) write_raw(cross ? " CROSS JOIN " : ", ");
      TRY(write_from_item(items[i], paren_values));
      for (const std::string& c : from_item_trailing_comments(items[i])) {
        write_space();
        write_comment(c);
      }
    }
  }

  if (pretty) {
    TRY(write_join_list_pretty(s.joins));
  } else {
    for (const Join& j : s.joins) TRY(generate_join(j));
    for (std::size_t i = s.joins.size(); i-- > 0;)
      if (s.joins[i].deferred_condition) TRY(write_deferred_join_condition(s.joins[i]));
  }
  for (std::size_t i = 0; i < s.lateral_views.size(); ++i) TRY(generate_lateral_view(s.lateral_views[i], i));

  if (s.prewhere) TRY(write_clause_condition("PREWHERE", *s.prewhere));
  if (s.where_clause) TRY(write_clause_condition("WHERE", s.where_clause->this_));
  if (s.connect) TRY(generate_connect(*s.connect));
  if (s.group_by) TRY(write_select_group_by(*s.group_by));
  if (s.having) {
    for (const std::string& c : s.having->comments) {
      if (pretty) {
        write_newline();
        write_indent();
      } else {
        write_space();
      }
      write_comment(c);
    }
    TRY(write_clause_condition("HAVING", s.having->this_));
  }
  static const std::vector<NamedWindow> kNoWindows;
  const std::vector<NamedWindow>& windows = s.windows ? *s.windows : kNoWindows;
  if (s.qualify_after_window) {
    TRY(write_window_clause(windows));
    if (s.qualify) TRY(write_clause_condition("QUALIFY", s.qualify->this_));
  } else {
    if (s.qualify) TRY(write_clause_condition("QUALIFY", s.qualify->this_));
    TRY(write_window_clause(windows));
  }
  if (s.distribute_by) TRY(write_distribute_by(s.distribute_by->expressions));
  if (s.cluster_by) TRY(write_ordered_clause("CLUSTER BY", s.cluster_by->expressions));
  if (s.sort_by) TRY(write_ordered_clause("SORT BY", s.sort_by->expressions));
  if (s.order_by) {
    for (const std::string& c : s.order_by->comments) {
      if (pretty) {
        write_newline();
        write_indent();
      } else {
        write_space();
      }
      write_comment(c);
    }
    TRY(write_ordered_clause(s.order_by->siblings ? "ORDER SIBLINGS BY" : "ORDER BY", s.order_by->expressions));
  } else if ((s.fetch || s.offset) && target_in(kTSQLFamily)) {
    // OFFSET and FETCH need an ORDER BY here; FETCH alone also needs an OFFSET.
    write_clause_break();
    write_keyword(s.offset ? "ORDER BY (SELECT NULL)" : "ORDER BY (SELECT NULL) OFFSET 0 ROWS");
  }

  TRY(write_select_limits(s));

  if (is(D::ClickHouse)) {
    if (s.limit_by && !s.limit_by->empty()) {
      write_space();
      write_keyword("BY");
      write_space();
      TRY(generate_list(*s.limit_by));
    }
    if (s.settings) {
      write_clause_break();
      write_keyword("SETTINGS");
      write_space();
      TRY(generate_list(*s.settings));
    }
    if (s.format) {
      write_clause_break();
      write_keyword("FORMAT");
      write_space();
      TRY(generate_expression_guarded(*s.format));
    }
  }
  TRY(write_select_fetch(s));
  if (s.sample) TRY(write_select_sample(*s.sample));

  // Locking reads; dropped for targets without them.
  if (cfg_->window_clause) {
    for (const Lock& l : s.locks) {
      write_clause_break();
      TRY(generate_lock(l));
    }
  }
  auto for_clause = [&](std::string_view keyword, const std::vector<Expression>& options) -> Status {
    write_clause_break();
    write_keyword(keyword);
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (i) write_raw(',');
      if (pretty) {
        write_newline();
        write_indent();
        write_raw("  ");
      } else {
        write_space();
      }
      TRY(write_for_xml_json_option(options[i]));
    }
    return ok_status();
  };
  if (!s.for_xml.empty()) TRY(for_clause("FOR XML", s.for_xml));
  if (!s.for_json.empty() && (generic_target() || target_in(kForJson))) TRY(for_clause("FOR JSON", s.for_json));
  if (s.option && target_in(kTSQLFamily)) {
    write_space();
    write_raw(*s.option);
  }
  return ok_status();
}

Status Generator::write_select_top(const Select& s) {
  if (s.distinct) {
    write_space();
    write_keyword("DISTINCT");
  }
  auto top_clause = [&](const Top& top) -> Status {
    write_space();
    write_keyword("TOP");
    const bool wrapped = top.this_.is(K::Subquery) || top.this_.is(K::Paren);
    if (top.parenthesized && !wrapped) {
      write_raw(" (");
      TRY(generate_expression_guarded(top.this_));
      write_raw(')');
    } else {
      write_space();
      TRY(generate_expression_guarded(top.this_));
    }
    if (top.percent) {
      write_space();
      write_keyword("PERCENT");
    }
    if (top.with_ties) {
      write_space();
      write_keyword("WITH TIES");
    }
    return ok_status();
  };
  if (target_in(kTopDialects)) {
    if (s.top) return top_clause(*s.top);
    const bool limit_as_top = target_in(kTSQLFamily) && s.limit && !limit_is_null_or_all(s.limit->this_) && !s.offset;
    if (limit_as_top) {
      write_space();
      write_keyword("TOP");
      if (is_number_literal(s.limit->this_)) {
        write_space();
        return generate_expression_guarded(s.limit->this_);
      }
      write_raw(" (");
      TRY(generate_expression_guarded(s.limit->this_));
      write_raw(')');
    }
    return ok_status();
  }
  if (s.top && (s.top->percent || s.top->with_ties)) return top_clause(*s.top);
  return ok_status();
}

Status Generator::write_select_group_by(const GroupBy& g) {
  if (cfg_->pretty) {
    for (const std::string& c : g.comments) {
      write_newline();
      write_indent();
      write_comment(c);
    }
    write_newline();
    write_indent();
  } else {
    write_space();
    for (const std::string& c : g.comments) {
      write_comment(c);
      write_space();
    }
  }
  bool has_cube = false, has_rollup = false, all_markers = true;
  for (const Expression& e : g.expressions) {
    if (is_empty_grouping_marker(e)) {
      has_cube = has_cube || e.is(K::Cube);
      has_rollup = has_rollup || e.is(K::Rollup);
    } else {
      all_markers = false;
    }
  }
  if (is(D::ClickHouse) && !g.all.has_value() && (g.totals || !g.expressions.empty()) && all_markers) {
    bool written = false;
    if (has_cube) {
      write_keyword("WITH CUBE");
      written = true;
    } else if (has_rollup) {
      write_keyword("WITH ROLLUP");
      written = true;
    }
    if (g.totals) {
      if (written) write_space();
      write_keyword("WITH TOTALS");
    }
    return ok_status();
  }
  write_keyword("GROUP BY");
  if (g.all.has_value()) {
    write_space();
    write_keyword(*g.all ? "ALL" : "DISTINCT");
  }
  if (!g.expressions.empty()) {
    // Ordinary items first, then GROUPING SETS, CUBE and ROLLUP calls, each in input order.
    bool first = true;
    if (cfg_->pretty) {
      write_newline();
      ++indent_level;
    } else {
      write_space();
    }
    for (int rank = 0; rank < 4; ++rank) {
      for (const Expression& e : g.expressions) {
        if (is_empty_grouping_marker(e) || grouping_call_rank(e) != rank) continue;
        if (!first) write_raw(cfg_->pretty ? ",\n" : ", ");
        first = false;
        if (cfg_->pretty) write_indent();
        TRY(generate_expression_guarded(e));
      }
    }
    if (cfg_->pretty) --indent_level;
  }
  if (has_cube) {
    write_space();
    write_keyword("WITH CUBE");
  } else if (has_rollup) {
    write_space();
    write_keyword("WITH ROLLUP");
  }
  if (g.totals) {
    write_space();
    write_keyword("WITH TOTALS");
  }
  return ok_status();
}

Status Generator::write_select_limits(const Select& s) {
  const Limit* limit = s.limit ? &*s.limit : nullptr;
  const Offset* offset = s.offset ? &*s.offset : nullptr;
  const Fetch* fetch = s.fetch ? &*s.fetch : nullptr;
  auto write_limit = [&]() -> Status {
    write_clause_break();
    write_keyword("LIMIT");
    write_space();
    TRY(write_limit_value(limit->this_));
    if (limit->percent) {
      write_space();
      write_keyword("PERCENT");
    }
    for (const std::string& c : limit->comments) {
      write_space();
      write_comment(c);
    }
    return ok_status();
  };
  const bool offset_rows = offset && offset->rows.value_or(false);
  if (target_in(kTrinoPresto) && offset) {
    write_clause_break();
    write_keyword("OFFSET");
    write_space();
    TRY(write_limit_value(offset->this_));
    if (offset_rows) {
      write_space();
      write_keyword("ROWS");
    }
    if (limit) TRY(write_limit());
    return ok_status();
  }
  if (!limit && !target_in(kTopDialects) && s.top && !s.top->percent && !s.top->with_ties) {
    write_clause_break();
    write_keyword("LIMIT");
    write_space();
    TRY(generate_expression_guarded(s.top->this_));
  }
  if (limit && !target_in(kTSQLFamily)) TRY(write_limit());
  const bool fetch_as_limit = fetch && fetch->count && !fetch->percent && !fetch->with_ties && target_in(kFetchAsLimit);
  if (fetch_as_limit && offset) {
    write_clause_break();
    write_keyword("LIMIT");
    write_space();
    TRY(generate_expression_guarded(*fetch->count));
  }
  if (offset) {
    write_clause_break();
    write_keyword("OFFSET");
    write_space();
    TRY(write_limit_value(offset->this_));
    if (target_in(kTSQLFamily)) {
      write_space();
      write_keyword("ROWS");
      if (limit && !limit_is_null_or_all(limit->this_)) {
        write_space();
        write_keyword("FETCH NEXT");
        write_space();
        TRY(write_limit_value(limit->this_));
        write_space();
        write_keyword("ROWS ONLY");
      }
    } else if (offset_rows) {
      write_space();
      write_keyword("ROWS");
    }
  }
  return ok_status();
}

Status Generator::write_select_fetch(const Select& s) {
  if (!s.fetch) return ok_status();
  const Fetch& f = *s.fetch;
  const bool plain = !f.percent && !f.with_ties;
  const bool as_limit = plain && target_in(kFetchAsLimit);
  // Already written as LIMIT before the OFFSET.
  if (as_limit && f.count && s.offset && !target_in(kTrinoPresto)) return ok_status();
  write_clause_break();
  if (as_limit) {
    write_keyword("LIMIT");
    write_space();
    if (f.count) return generate_expression_guarded(*f.count);
    write_raw('1');
    return ok_status();
  }
  write_keyword("FETCH");
  write_space();
  write_keyword(f.direction);
  if (f.count) {
    write_space();
    TRY(generate_expression_guarded(*f.count));
  }
  if (f.percent) {
    write_space();
    write_keyword("PERCENT");
  }
  if (f.rows) {
    write_space();
    write_keyword("ROWS");
  }
  write_space();
  write_keyword(f.with_ties ? "WITH TIES" : "ONLY");
  return ok_status();
}

Status Generator::write_select_sample(const Sample& sample) {
  if (cfg_->pretty)
    write_newline();
  else
    write_space();
  if (sample.is_using_sample) {
    write_keyword("USING SAMPLE");
    TRY(write_sample_spec(sample));
  } else {
    write_keyword("TABLESAMPLE");
    const bool snowflake_bernoulli = is(D::Snowflake) && !sample.explicit_method;
    if (snowflake_bernoulli) {
      write_space();
      write_keyword("BERNOULLI");
    }
    static constexpr std::string_view kWithoutUnit[] = {"BERNOULLI", "SYSTEM", "BLOCK", "ROW", "BERNOULLI", "", "RESERVOIR"};
    static constexpr std::string_view kWithUnit[] = {"BERNOULLI", "SYSTEM", "BLOCK", "ROW", "", "", "RESERVOIR"};
    const auto m = static_cast<std::size_t>(sample.method);
    if (sample.method == SampleMethod::Bucket) {
      TRY(write_sample_spec(sample));
    } else if (sample.unit_after_size) {
      if (sample.explicit_method && sample.method_before_size && !kWithUnit[m].empty()) {
        write_space();
        write_keyword(kWithUnit[m]);
      }
      write_raw(" (");
      TRY(generate_expression_guarded(sample.size));
      write_space();
      write_keyword(sample.method == SampleMethod::Row || sample.method == SampleMethod::Reservoir ? "ROWS" : "PERCENT");
      write_raw(')');
    } else {
      if (!snowflake_bernoulli) {
        write_space();
        write_keyword(kWithoutUnit[m]);
      }
      write_raw(" (");
      TRY(generate_expression_guarded(sample.size));
      if (sample.method == SampleMethod::Percent) {
        write_space();
        write_keyword("PERCENT");
      }
      write_raw(')');
    }
  }
  if (sample.seed) {
    write_space();
    write_keyword(sample.use_seed_keyword && !target_in({D::Spark, D::Databricks}) ? "SEED" : "REPEATABLE");
    write_raw(" (");
    TRY(generate_expression_guarded(*sample.seed));
    write_raw(')');
  }
  return ok_status();
}

}  // namespace zsql
