// Clause nodes met on their own (WHERE, HAVING, LIMIT, FETCH, locks, CONNECT BY, grouping),
// ordering items with the NULL-placement rules per dialect, windows and frames, and the
// small query nodes.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"
#include "generator/query_internal.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

// NULLS LAST ascending, NULLS FIRST descending by default.
constexpr DialectSet kNullsLarge = {D::PostgreSQL, D::Snowflake, D::Redshift, D::Oracle};
// NULLS LAST in both directions by default.
constexpr DialectSet kNullsLast = {D::DuckDB, D::Trino,  D::Presto, D::ClickHouse,
                                   D::Athena, D::Drill,  D::Dremio, D::Exasol};
using gen_groups::kTSQLFamily;
// Targets where a FETCH without PERCENT or WITH TIES is written as LIMIT.
constexpr DialectSet kFetchNodeAsLimit = {D::MySQL, D::BigQuery,   D::DuckDB, D::SQLite, D::Hive,     D::Spark,
                                          D::ClickHouse, D::Databricks, D::Athena, D::Doris, D::StarRocks};
// Targets that keep CONNECT BY.
constexpr DialectSet kConnectBy = {D::Snowflake, D::Oracle};
constexpr DialectSet kMatchRecognize = {D::Snowflake, D::Trino, D::Presto, D::Oracle};
constexpr DialectSet kCurrentTimestampCall = {D::MySQL, D::Hive, D::Spark, D::ClickHouse, D::Databricks};

}  // namespace

Status Generator::generate_where(const Where& node) {
  write_keyword("WHERE");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_having(const Having& node) {
  write_keyword("HAVING");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_qualify(const Qualify& node) {
  write_keyword("QUALIFY");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_prior(const Prior& node) {
  write_keyword("PRIOR");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_having_max(const HavingMax& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("HAVING");
  write_space();
  write_keyword(node.max ? "MAX" : "MIN");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_limit(const Limit& node) {
  write_keyword("LIMIT");
  write_space();
  TRY(write_limit_value(node.this_));
  if (node.percent) {
    write_space();
    write_keyword("PERCENT");
  }
  for (const std::string& c : node.comments) {
    write_space();
    write_comment(c);
  }
  return ok_status();
}

Status Generator::generate_offset(const Offset& node) {
  write_keyword("OFFSET");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.rows.value_or(false) && target_in({D::TSQL, D::Oracle})) {
    write_space();
    write_keyword("ROWS");
  }
  return ok_status();
}

Status Generator::generate_fetch(const Fetch& node) {
  if (node.count && !node.percent && !node.with_ties && target_in(kFetchNodeAsLimit)) {
    write_keyword("LIMIT");
    write_space();
    return generate_expression_guarded(*node.count);
  }
  write_keyword("FETCH");
  if (!node.direction.empty()) {
    write_space();
    write_keyword(node.direction);
  }
  if (node.count) {
    write_space();
    TRY(generate_expression_guarded(*node.count));
  }
  if (node.percent) {
    write_space();
    write_keyword("PERCENT");
  }
  if (node.rows) {
    write_space();
    write_keyword("ROWS");
    write_space();
    write_keyword(node.with_ties ? "WITH TIES" : "ONLY");
  } else {
    write_space();
    write_keyword(node.with_ties ? "WITH TIES" : "ROWS ONLY");
  }
  return ok_status();
}

Status Generator::generate_lock(const Lock& node) {
  if (node.update && node.key)
    write_keyword("FOR NO KEY UPDATE");
  else if (node.update)
    write_keyword("FOR UPDATE");
  else if (node.key)
    write_keyword("FOR KEY SHARE");
  else
    write_keyword("FOR SHARE");
  if (!node.expressions.empty()) {
    write_keyword(" OF ");
    TRY(generate_list(node.expressions));
  }
  if (node.wait) {
    if (const BooleanLiteral* b = node.wait->get_if<BooleanLiteral>()) {
      write_keyword(b->value ? " NOWAIT" : " SKIP LOCKED");
    } else {
      write_keyword(" WAIT ");
      TRY(generate_expression_guarded(*node.wait));
    }
  }
  return ok_status();
}

Status Generator::generate_connect(const Connect& node) {
  auto separator = [&] {
    if (cfg_->pretty)
      write_newline();
    else
      write_space();
  };
  if (!generic_target() && !target_in(kConnectBy)) {
    separator();
    TRY(report_unsupported("CONNECT BY requires manual conversion to recursive CTE"));
  }
  if (node.start) {
    separator();
    write_keyword("START WITH");
    write_space();
    TRY(generate_expression_guarded(*node.start));
  }
  separator();
  write_keyword("CONNECT BY");
  if (node.nocycle) {
    write_space();
    write_keyword("NOCYCLE");
  }
  write_space();
  return generate_expression_guarded(node.connect);
}

// ---- grouping ----

Status Generator::generate_group(const Group& node) {
  write_keyword("GROUP BY");
  if (node.all.has_value()) {
    write_space();
    write_keyword(*node.all ? "ALL" : "DISTINCT");
  }
  bool first = true;
  auto part = [&](const Expression& e) -> Status {
    write_raw(first ? " " : ", ");
    first = false;
    return generate_expression_guarded(e);
  };
  if (!node.expressions.empty()) {
    write_space();
    first = false;
    TRY(generate_list(node.expressions));
  }
  if (node.cube) TRY(part(*node.cube));
  if (node.rollup) TRY(part(*node.rollup));
  if (node.grouping_sets) TRY(part(*node.grouping_sets));
  if (node.totals) {
    write_space();
    write_keyword("WITH TOTALS");
  }
  return ok_status();
}

Status Generator::generate_group_by(const GroupBy& node) {
  write_keyword("GROUP BY");
  if (node.all.has_value()) {
    write_space();
    write_keyword(*node.all ? "ALL" : "DISTINCT");
  }
  bool with_cube = false, with_rollup = false;
  if (cfg_->pretty) {
    write_newline();
    ++indent_level;
  } else {
    write_space();
  }
  bool first = true;
  for (const Expression& e : node.expressions) {
    if (e.is(K::Cube) && e.as<Cube>().expressions.empty()) {
      with_cube = true;
      continue;
    }
    if (e.is(K::Rollup) && e.as<Rollup>().expressions.empty()) {
      with_rollup = true;
      continue;
    }
    if (!first) write_raw(cfg_->pretty ? ",\n" : ", ");
    first = false;
    if (cfg_->pretty) write_indent();
    TRY(generate_expression_guarded(e));
  }
  if (cfg_->pretty) --indent_level;
  if (with_cube) {
    write_space();
    write_keyword("WITH CUBE");
  } else if (with_rollup) {
    write_space();
    write_keyword("WITH ROLLUP");
  }
  if (node.totals) {
    write_space();
    write_keyword("WITH TOTALS");
  }
  return ok_status();
}

Status Generator::generate_rollup(const Rollup& node) {
  if (node.expressions.empty()) {
    write_keyword("WITH ROLLUP");
    return ok_status();
  }
  write_keyword("ROLLUP");
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_cube(const Cube& node) {
  if (node.expressions.empty()) {
    write_keyword("WITH CUBE");
    return ok_status();
  }
  write_keyword("CUBE");
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_grouping_sets(const GroupingSets& node) {
  write_keyword("GROUPING SETS");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_distribute_by(const DistributeBy& node) {
  write_keyword("DISTRIBUTE BY");
  write_space();
  return generate_list(node.expressions);
}

// ---- ordering ----

Status Generator::generate_ordered(const Ordered& o) {
  const bool emulate_capable = o.nulls_first.has_value() && !cfg_->nulls_ordering && target_in(kTSQLFamily);
  if (emulate_capable && ordered_needs_null_emulation(o)) {
    const Literal* lit = o.this_.get_if<Literal>();
    const auto* number = lit ? lit->get_if<Literal::Number>() : nullptr;
    if (number && is_unsigned_integer_text(number->value)) {
      std::string message = "'";
      message += *o.nulls_first ? "NULLS FIRST" : "NULLS LAST";
      message += "' translation not supported with positional ordering";
      TRY(record_unsupported(std::move(message)));
    } else {
      write_keyword("CASE WHEN");
      write_space();
      TRY(generate_expression_guarded(o.this_));
      write_space();
      write_keyword("IS NULL THEN 1 ELSE 0 END");
      if (*o.nulls_first) write_keyword(" DESC");
      write_raw(", ");
    }
  }
  TRY(generate_expression_guarded(o.this_));
  if (o.desc)
    write_keyword(" DESC");
  else if (o.explicit_asc)
    write_keyword(" ASC");
  if (o.nulls_first.has_value() && !emulate_capable) {
    const bool first = *o.nulls_first;
    bool written;
    if (target_in(kNullsLarge))
      written = first != o.desc;
    else if (target_in(kNullsLast))
      written = first;
    else
      written = !(target_in(kTSQLFamily) && !cfg_->nulls_ordering);
    if (written) {
      write_space();
      write_keyword("NULLS");
      write_space();
      write_keyword(first ? "FIRST" : "LAST");
    }
  }
  if (o.with_fill) {
    write_space();
    TRY(generate_with_fill(*o.with_fill));
  }
  return ok_status();
}

Status Generator::generate_order_by(const OrderBy& node) {
  write_keyword("ORDER BY");
  if (is(D::ClickHouse) && node.expressions.size() == 1) {
    const Ordered& item = node.expressions.front();
    if (item.this_.is(K::Tuple) && !item.desc && !item.nulls_first) {
      write_raw(" (");
      TRY(generate_list(item.this_.as<Tuple>().expressions));
      write_raw(')');
      return ok_status();
    }
    if (cfg_->pretty && item.this_.is(K::Paren) && !item.this_.as<Paren>().this_.is(K::Tuple)) {
      write_raw(" (");
      write_newline();
      ++indent_level;
      write_indent();
      TRY(generate_expression_guarded(item.this_.as<Paren>().this_));
      --indent_level;
      write_newline();
      write_raw(')');
      return ok_status();
    }
  }
  write_space();
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    const Ordered& o = node.expressions[i];
    if (i) write_raw(", ");
    TRY(generate_expression_guarded(o.this_));
    if (o.desc)
      write_keyword(" DESC");
    else if (o.explicit_asc)
      write_keyword(" ASC");
    if (o.nulls_first.has_value()) {
      if (*o.nulls_first)
        write_keyword(" NULLS FIRST");
      else if (!is(D::Dremio))
        write_keyword(" NULLS LAST");
    }
  }
  return ok_status();
}

Status Generator::generate_sort_by(const SortBy& node) {
  write_keyword("SORT BY");
  write_space();
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_raw(", ");
    TRY(generate_ordered(node.expressions[i]));
  }
  return ok_status();
}

Status Generator::generate_cluster_by(const ClusterBy& node) {
  write_keyword("CLUSTER BY");
  write_raw(" (");
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_raw(", ");
    TRY(generate_ordered(node.expressions[i]));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_with_fill(const WithFill& node) {
  write_keyword("WITH FILL");
  auto part = [&](std::string_view keyword, const std::optional<Expression>& e) -> Status {
    if (!e) return ok_status();
    write_space();
    write_keyword(keyword);
    write_space();
    return generate_expression_guarded(*e);
  };
  TRY(part("FROM", node.from_));
  TRY(part("TO", node.to));
  TRY(part("STEP", node.step));
  TRY(part("STALENESS", node.staleness));
  if (node.interpolate) {
    write_space();
    write_keyword("INTERPOLATE");
    write_raw(" (");
    TRY(write_interpolate_items(*node.interpolate));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::write_interpolate_items(const Expression& items) {
  if (items.is(K::Alias)) {
    const Alias& a = items.as<Alias>();
    TRY(write_identifier(a.alias));
    write_space();
    write_keyword("AS");
    write_space();
    return generate_expression_guarded(a.this_);
  }
  if (items.is(K::Tuple)) {
    const auto& list = items.as<Tuple>().expressions;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) write_raw(", ");
      TRY(with_stack_check([&] { return write_interpolate_items(list[i]); }));
    }
    return ok_status();
  }
  return generate_expression_guarded(items);
}

// ---- small query nodes ----

Status Generator::generate_limit_options(const LimitOptions& node) {
  if (node.percent) write_keyword(" PERCENT");
  if (node.rows) {
    write_keyword(" ROWS");
    write_keyword(node.with_ties ? " WITH TIES" : " ONLY");
  } else if (node.with_ties) {
    write_keyword(" WITH TIES");
  }
  return ok_status();
}

Status Generator::generate_pipe_operator(const PipeOperator& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw(" |> ");
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_with_table_hint(const WithTableHint& node) {
  write_keyword("WITH");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_index_table_hint(const IndexTableHint& node) {
  auto word = [&](const Expression& e) -> Status {
    if (e.is(K::Identifier)) {
      write_keyword(e.as<Identifier>().name);
      return ok_status();
    }
    return generate_expression_guarded(e);
  };
  TRY(word(node.this_));
  write_space();
  write_keyword("INDEX");
  if (node.target) {
    write_space();
    write_keyword("FOR");
    write_space();
    TRY(word(*node.target));
  }
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_query_option(const QueryOption& node) {
  TRY(generate_expression_guarded(node.this_));
  if (node.expression) {
    write_raw(" = ");
    TRY(generate_expression_guarded(*node.expression));
  }
  return ok_status();
}

Status Generator::generate_query_transform(const QueryTransform& node) {
  write_keyword("TRANSFORM");
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  auto part = [&](std::string_view keyword, const std::optional<Expression>& e) -> Status {
    if (!e) return ok_status();
    write_space();
    if (!keyword.empty()) {
      write_keyword(keyword);
      write_space();
    }
    return generate_expression_guarded(*e);
  };
  TRY(part("", node.row_format_before));
  TRY(part("RECORDWRITER", node.record_writer));
  TRY(part("USING", node.command_script));
  TRY(part("AS", node.schema));
  TRY(part("", node.row_format_after));
  TRY(part("RECORDREADER", node.record_reader));
  return ok_status();
}

Status Generator::generate_unpivot_columns(const UnpivotColumns& node) {
  if (!node.this_.is(K::Null)) {
    write_keyword("NAME");
    write_space();
    TRY(generate_expression_guarded(node.this_));
  }
  if (!node.expressions.empty()) {
    write_space();
    write_keyword("VALUE");
    write_space();
    TRY(generate_list(node.expressions));
  }
  return ok_status();
}

Status Generator::generate_table_from_rows(const TableFromRows& node) {
  write_keyword("TABLE");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(')');
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    write_raw(*node.alias);
  }
  return ok_status();
}

Status Generator::generate_recursive_with_search(const RecursiveWithSearch& node) {
  if (node.kind == "CYCLE") {
    write_keyword("CYCLE");
  } else {
    write_keyword("SEARCH");
    write_space();
    write_raw(node.kind);
    write_space();
    write_keyword("FIRST BY");
  }
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("SET");
  write_space();
  TRY(generate_expression_guarded(node.expression));
  if (node.using_) {
    write_space();
    write_keyword("USING");
    write_space();
    TRY(generate_expression_guarded(*node.using_));
  }
  return ok_status();
}

Status Generator::generate_braced_wildcard(const Expression& inner) {
  write_raw('{');
  if (inner.is(K::Star)) {
    TRY(generate_star(inner.as<Star>()));
  } else if (inner.is(K::ILike)) {
    const auto& op = inner.as<LikeOp>();
    TRY(generate_expression_guarded(op.left));
    write_space();
    write_keyword("ILIKE");
    write_space();
    TRY(generate_expression_guarded(op.right));
  } else {
    TRY(generate_expression_guarded(inner));
  }
  write_raw('}');
  return ok_status();
}

Status Generator::generate_connect_by_root(const ConnectByRoot& node) {
  write_keyword("CONNECT_BY_ROOT");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_historical_data(const HistoricalData& node) {
  if (node.this_.is(K::Identifier))
    write_raw(node.this_.as<Identifier>().name);
  else
    TRY(generate_expression_guarded(node.this_));
  write_raw(" (");
  write_raw(node.kind);
  write_raw(" => ");
  TRY(generate_expression_guarded(node.expression));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_pseudocolumn(const Pseudocolumn& node) {
  switch (node.kind) {
    case PseudocolumnKind::Rownum: write_raw("ROWNUM"); break;
    case PseudocolumnKind::Rowid: write_raw("ROWID"); break;
    case PseudocolumnKind::Level: write_raw("LEVEL"); break;
    case PseudocolumnKind::ObjectId: write_raw("OBJECT_ID"); break;
    case PseudocolumnKind::ObjectValue: write_raw("OBJECT_VALUE"); break;
    case PseudocolumnKind::Sysdate:
      if (generic_target() || target_in({D::Redshift, D::Oracle})) {
        write_raw("SYSDATE");
      } else {
        write_keyword("CURRENT_TIMESTAMP");
        if (target_in(kCurrentTimestampCall)) write_raw("()");
      }
      break;
  }
  return ok_status();
}

Status Generator::generate_two_argument_call(std::string_view name, const BinaryFunc& payload) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(payload.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(payload.expression));
  write_raw(')');
  return ok_status();
}

// ---- windows ----

Status Generator::generate_window_spec(const WindowSpec& spec) {
  bool wrote = false;
  if (!spec.partition_by.empty()) {
    write_keyword("PARTITION BY");
    write_space();
    TRY(generate_list(spec.partition_by));
    wrote = true;
  }
  if (!spec.order_by.empty()) {
    if (wrote) write_space();
    write_keyword("ORDER BY");
    write_space();
    for (std::size_t i = 0; i < spec.order_by.size(); ++i) {
      const Ordered& o = spec.order_by[i];
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(o.this_));
      if (o.desc) {
        write_space();
        write_keyword("DESC");
      } else if (o.explicit_asc) {
        write_space();
        write_keyword("ASC");
      }
      if (o.nulls_first.has_value()) {
        write_space();
        write_keyword("NULLS");
        write_space();
        write_keyword(*o.nulls_first ? "FIRST" : "LAST");
      }
    }
    wrote = true;
  }
  if (spec.frame) {
    if (wrote) write_space();
    TRY(generate_window_frame(*spec.frame));
  }
  return ok_status();
}

Status Generator::generate_window_frame(const WindowFrame& frame) {
  static constexpr std::string_view kUnits[] = {"ROWS", "RANGE", "GROUPS"};
  static constexpr std::string_view kLowerUnits[] = {"rows", "range", "groups"};
  const auto unit = static_cast<std::size_t>(frame.kind);
  if (cfg_->lowercase_frame_kind)
    write_raw(kLowerUnits[unit]);
  else if (frame.kind_text)
    write_raw(*frame.kind_text);
  else
    write_keyword(kUnits[unit]);
  write_space();
  using B = WindowFrameBound;
  const B::Tag start = frame.start.tag();
  const bool start_only_between = cfg_->frame_start_as_between && !frame.end &&
                                  (start == B::Tag::UnboundedPreceding || start == B::Tag::UnboundedFollowing ||
                                   start == B::Tag::Preceding || start == B::Tag::Following);
  if (start_only_between || frame.end) {
    write_keyword("BETWEEN");
    write_space();
    TRY(generate_frame_bound(frame.start, frame.start_side_text));
    write_space();
    write_keyword("AND");
    write_space();
    if (frame.end)
      TRY(generate_frame_bound(*frame.end, frame.end_side_text));
    else
      write_keyword("CURRENT ROW");
  } else {
    TRY(generate_frame_bound(frame.start, frame.start_side_text));
  }
  if (frame.exclude) {
    static constexpr std::string_view kExclude[] = {"CURRENT ROW", "GROUP", "TIES", "NO OTHERS"};
    write_space();
    write_keyword("EXCLUDE");
    write_space();
    write_keyword(kExclude[static_cast<std::size_t>(*frame.exclude)]);
  }
  return ok_status();
}

Status Generator::generate_frame_bound(const WindowFrameBound& bound, const std::optional<std::string>& side_text) {
  using B = WindowFrameBound;
  auto side = [&](bool preceding) {
    if (cfg_->lowercase_frame_kind)
      write_raw(preceding ? "preceding" : "following");
    else if (side_text)
      write_raw(*side_text);
    else
      write_keyword(preceding ? "PRECEDING" : "FOLLOWING");
  };
  switch (bound.tag()) {
    case B::Tag::CurrentRow: write_keyword("CURRENT ROW"); break;
    case B::Tag::UnboundedPreceding:
      write_keyword("UNBOUNDED");
      write_space();
      side(true);
      break;
    case B::Tag::UnboundedFollowing:
      write_keyword("UNBOUNDED");
      write_space();
      side(false);
      break;
    case B::Tag::Preceding:
      TRY(generate_expression_guarded(bound.as<B::Preceding>().value));
      write_space();
      side(true);
      break;
    case B::Tag::Following:
      TRY(generate_expression_guarded(bound.as<B::Following>().value));
      write_space();
      side(false);
      break;
    case B::Tag::BarePreceding: side(true); break;
    case B::Tag::BareFollowing: side(false); break;
    case B::Tag::Value: return generate_expression_guarded(bound.as<B::Value>().value);
  }
  return ok_status();
}

Status Generator::generate_within_group(const WithinGroup& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("WITHIN GROUP");
  write_raw(" (");
  write_keyword("ORDER BY");
  write_space();
  for (std::size_t i = 0; i < node.order_by.size(); ++i) {
    if (i) write_raw(", ");
    TRY(generate_ordered(node.order_by[i]));
  }
  write_raw(')');
  return ok_status();
}

// ---- MATCH_RECOGNIZE ----

Status Generator::generate_match_recognize(const MatchRecognize& node) {
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (!target_in(kMatchRecognize)) return report_unsupported("MATCH_RECOGNIZE not supported in this dialect");
  const bool pretty = cfg_->pretty;
  if (pretty)
    write_newline();
  else
    write_space();
  write_keyword("MATCH_RECOGNIZE");
  write_raw(" (");
  if (pretty) ++indent_level;
  bool first = true;
  auto clause_break = [&] {
    if (pretty) {
      write_newline();
      write_indent();
    } else if (!first) {
      write_space();
    }
    first = false;
  };
  // ORDER BY, MEASURES and DEFINE lay out their items alike.
  auto items = [&](std::size_t count, auto&& write_item) -> Status {
    if (!pretty) {
      write_space();
      for (std::size_t i = 0; i < count; ++i) {
        if (i) write_raw(", ");
        TRY(write_item(i));
      }
      return ok_status();
    }
    ++indent_level;
    for (std::size_t i = 0; i < count; ++i) {
      if (i) write_raw(',');
      write_newline();
      write_indent();
      TRY(write_item(i));
    }
    --indent_level;
    return ok_status();
  };
  if (node.partition_by && !node.partition_by->empty()) {
    clause_break();
    write_keyword("PARTITION BY");
    write_space();
    TRY(generate_list(*node.partition_by));
  }
  if (node.order_by && !node.order_by->empty()) {
    clause_break();
    write_keyword("ORDER BY");
    const auto& list = *node.order_by;
    TRY(items(list.size(), [&](std::size_t i) { return generate_ordered(list[i]); }));
  }
  if (node.measures && !node.measures->empty()) {
    clause_break();
    write_keyword("MEASURES");
    const auto& list = *node.measures;
    TRY(items(list.size(), [&](std::size_t i) -> Status {
      const MatchRecognizeMeasure& m = list[i];
      if (m.window_frame) {
        write_keyword(*m.window_frame == MatchRecognizeSemantics::Running ? "RUNNING" : "FINAL");
        write_space();
      }
      return generate_expression_guarded(m.this_);
    }));
  }
  if (node.rows) {
    static constexpr std::string_view kRows[] = {
        "ONE ROW PER MATCH", "ALL ROWS PER MATCH", "ALL ROWS PER MATCH SHOW EMPTY MATCHES",
        "ALL ROWS PER MATCH OMIT EMPTY MATCHES", "ALL ROWS PER MATCH WITH UNMATCHED ROWS"};
    clause_break();
    write_keyword(kRows[static_cast<std::size_t>(*node.rows)]);
  }
  if (node.after) {
    using A = MatchRecognizeAfter;
    clause_break();
    const A& after = *node.after;
    switch (after.tag()) {
      case A::Tag::PastLastRow: write_keyword("AFTER MATCH SKIP PAST LAST ROW"); break;
      case A::Tag::ToNextRow: write_keyword("AFTER MATCH SKIP TO NEXT ROW"); break;
      case A::Tag::ToFirst:
        write_keyword("AFTER MATCH SKIP TO FIRST");
        write_space();
        TRY(write_identifier(after.as<A::ToFirst>().value));
        break;
      case A::Tag::ToLast:
        write_keyword("AFTER MATCH SKIP TO LAST");
        write_space();
        TRY(write_identifier(after.as<A::ToLast>().value));
        break;
    }
  }
  if (node.pattern) {
    clause_break();
    write_keyword("PATTERN");
    write_raw(" (");
    write_raw(*node.pattern);
    write_raw(')');
  }
  if (node.define && !node.define->empty()) {
    clause_break();
    write_keyword("DEFINE");
    const auto& list = *node.define;
    TRY(items(list.size(), [&](std::size_t i) -> Status {
      TRY(write_identifier(list[i].first));
      write_raw(" AS ");
      return generate_expression_guarded(list[i].second);
    }));
  }
  if (pretty) {
    --indent_level;
    write_newline();
  }
  write_raw(')');
  if (node.alias) {
    write_space();
    if (node.alias_explicit_as) {
      write_keyword("AS");
      write_space();
    }
    TRY(write_identifier(*node.alias));
  }
  return ok_status();
}

Status Generator::generate_match_recognize_measure(const MatchRecognizeMeasure& node) {
  if (node.window_frame) {
    write_raw(*node.window_frame == MatchRecognizeSemantics::Running ? "RUNNING " : "FINAL ");
  }
  return generate_expression_guarded(node.this_);
}

}  // namespace zsql
