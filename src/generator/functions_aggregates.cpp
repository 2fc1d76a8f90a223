// Aggregates and window functions: the aggregate call kept by its name, COUNT, the family of
// one-argument aggregates, the aggregates of fixed shape, window functions with OVER and KEEP,
// the value and navigation functions, string aggregation and percentiles.
#include "generator/dialect_groups.hpp"
#include "generator/functions_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace fn;
using namespace gen_groups;

// ---- pieces shared by the aggregate writers ----

// CASE WHEN a IS NULL THEN NULL ... ELSE (a, b) END: one value that is NULL when any item is,
// for targets whose COUNT(DISTINCT ...) takes a single argument.
Status Generator::write_count_distinct_case(std::span<const Expression> items) {
  write_keyword("CASE");
  for (const Expression& item : items) {
    write_space();
    write_keyword("WHEN");
    write_space();
    TRY(generate_expression_guarded(item));
    write_space();
    write_keyword("IS NULL THEN NULL");
  }
  write_space();
  write_keyword("ELSE");
  write_raw(" (");
  TRY(generate_list(items));
  write_raw(')');
  write_space();
  write_keyword("END");
  return ok_status();
}

// " LIMIT n" or " LIMIT offset, count" (a pair held as a tuple of two).
Status Generator::write_limit_argument(const Expression& limit) {
  write_space();
  write_keyword("LIMIT");
  write_space();
  if (limit.is(K::Tuple)) {
    const auto& pair = limit.as<Tuple>().expressions;
    if (pair.size() == 2) {
      TRY(generate_expression_guarded(pair[0]));
      write_raw(", ");
      return generate_expression_guarded(pair[1]);
    }
  }
  return generate_expression_guarded(limit);
}

// ---- the aggregate kept by its name ----

Status Generator::generate_aggregate_function(const AggregateFunction& node) {
  const std::string_view name = node.name;
  const bool max_by = name_is(name, "MAX_BY");
  if ((max_by || name_is(name, "MIN_BY")) && is(D::ClickHouse)) write_raw(max_by ? "argMax" : "argMin");
  else if ((max_by || name_is(name, "MIN_BY")) && is(D::DuckDB)) write_raw(max_by ? "ARG_MAX" : "ARG_MIN");
  else write_function_name(name);
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  // The written name is COUNT exactly when the stored one is.
  if (name_is(name, "count") && node.distinct && node.args.size() >= 2 && !cfg_->count_distinct_multi) {
    TRY(write_count_distinct_case(node.args));
  } else {
    TRY(generate_list(node.args));
  }
  const bool duckdb = is(D::DuckDB);
  if (cfg_->null_treatment_inside_parens && !duckdb && !is(D::ClickHouse)) write_null_treatment(node.ignore_nulls);
  if (!node.order_by.empty()) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(node.order_by));
  }
  if (node.limit) TRY(write_limit_argument(*node.limit));
  write_raw(')');
  if ((is(D::ClickHouse) || !cfg_->null_treatment_inside_parens) && !duckdb) write_null_treatment(node.ignore_nulls);
  return write_filter_clause(node.filter);
}

// ---- COUNT ----

Status Generator::generate_count(const CountFunc& node) {
  switch (cfg_->function_name_case) {
    case FunctionNameCase::Upper: write_raw("COUNT"); break;
    case FunctionNameCase::Lower: write_raw("count"); break;
    case FunctionNameCase::AsWritten: write_raw(node.original_name ? std::string_view(*node.original_name) : "COUNT"); break;
  }
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  if (node.star) {
    write_raw('*');
  } else if (node.this_ && node.this_->is(K::Tuple)) {
    const auto& items = node.this_->as<Tuple>().expressions;
    if (node.distinct && items.size() >= 2 && !cfg_->count_distinct_multi) TRY(write_count_distinct_case(items));
    else TRY(generate_list(items));
  } else if (node.this_) {
    TRY(generate_expression_guarded(*node.this_));
  }
  const bool clickhouse = is(D::ClickHouse);
  if (!clickhouse) write_null_treatment(node.ignore_nulls);
  write_raw(')');
  if (clickhouse) write_null_treatment(node.ignore_nulls);
  return write_filter_clause(node.filter);
}

// ---- the one-argument aggregate family ----

Status Generator::generate_agg_func(std::string_view name, const AggFunc& node) {
  switch (cfg_->function_name_case) {
    case FunctionNameCase::Upper:
    case FunctionNameCase::Lower:
      write_function_name(name);
      break;
    case FunctionNameCase::AsWritten:
      if (node.name) {
        write_raw(*node.name);
      } else {
        const std::size_t at = output.size();
        write_raw(name);
        for (std::size_t i = at; i < output.size(); ++i) output[i] = ascii_lower(output[i]);
      }
      break;
  }
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  if (!(name_is(name, "mode") && node.this_.is(K::Null))) TRY(generate_expression_guarded(node.this_));
  const bool duckdb = is(D::DuckDB);
  if (cfg_->null_treatment_inside_parens && !duckdb) write_null_treatment(node.ignore_nulls);
  if (node.having_max) {
    write_space();
    write_keyword("HAVING");
    write_space();
    write_keyword(node.having_max->second ? "MAX" : "MIN");
    write_space();
    TRY(generate_expression_guarded(node.having_max->first));
  }
  if (!node.order_by.empty()) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(node.order_by));
  }
  if (node.limit) TRY(write_limit_argument(*node.limit));
  write_raw(')');
  if (!cfg_->null_treatment_inside_parens && !duckdb) write_null_treatment(node.ignore_nulls);
  return write_filter_clause(node.filter);
}

Status Generator::generate_first_last(std::string_view name, const AggFunc& node) {
  if (!(is(D::Hive) && node.ignore_nulls == true)) return generate_agg_func(name, node);
  // Hive spells IGNORE NULLS as a second argument.
  if (cfg_->function_name_case == FunctionNameCase::AsWritten && node.name) {
    write_raw(*node.name);
  } else if (cfg_->function_name_case == FunctionNameCase::AsWritten) {
    const std::size_t at = output.size();
    write_raw(name);
    for (std::size_t i = at; i < output.size(); ++i) output[i] = ascii_lower(output[i]);
  } else {
    write_function_name(name);
  }
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  if (!node.this_.is(K::Null)) TRY(generate_expression_guarded(node.this_));
  write_raw(", ");
  write_keyword("TRUE");
  write_raw(')');
  return ok_status();
}

// ---- aggregates of fixed shape ----

Status Generator::generate_sum_if(const SumIfFunc& node) {
  write_keyword("SUM_IF");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(node.condition));
  write_raw(')');
  return write_filter_clause(node.filter);
}

namespace {

template <class P>
Status write_boolean_pair(Generator& g, const P& node, std::string_view op) {
  g.write_raw("((");
  TRY(g.generate_expression_guarded(node.this_));
  g.write_raw(") ");
  g.write_keyword(op);
  g.write_raw(" (");
  TRY(g.generate_expression_guarded(node.expression));
  g.write_raw("))");
  return ok_status();
}

}  // namespace

Status Generator::generate_booland(const Booland& node) { return write_boolean_pair(*this, node, "AND"); }
Status Generator::generate_boolor(const Boolor& node) { return write_boolean_pair(*this, node, "OR"); }

Status Generator::generate_grouping(const Grouping& node) {
  const bool as_id = node.expressions.size() >= 2 && target_in(kTSQLFamily);
  write_keyword(as_id ? "GROUPING_ID" : "GROUPING");
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_parameterized_agg(const ParameterizedAgg& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(")(");
  TRY(generate_list(node.params));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_combined_parameterized_agg(const CombinedParameterizedAgg& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw('(');
  TRY(generate_list(node.params));
  write_raw(")(");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

// ---- windows ----

Status Generator::write_window_name(const Identifier& name) {
  if (is_plain_word(name.name)) {
    write_raw(name.name);
    return ok_status();
  }
  return write_identifier(identifier_new_quoted(name.name));
}

Status Generator::generate_window_spec(const Over& over) {
  bool wrote = false;
  auto separate = [&] {
    if (wrote) write_space();
    wrote = true;
  };
  if (over.window_name) {
    separate();
    TRY(write_window_name(*over.window_name));
  }
  if (!over.partition_by.empty()) {
    separate();
    write_keyword("PARTITION BY");
    write_space();
    TRY(generate_list(over.partition_by));
  }
  if (!over.order_by.empty()) {
    separate();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(over.order_by));
  }
  if (over.frame) {
    separate();
    TRY(with_stack_check([&] { return generate_window_frame(*over.frame); }));
  }
  return ok_status();
}

Status Generator::generate_window_function(const WindowFunction& node) {
  TRY(generate_expression_guarded(node.this_));
  if (node.keep) {
    write_space();
    write_keyword("KEEP");
    write_raw(" (");
    write_keyword("DENSE_RANK");
    write_space();
    write_keyword(node.keep->first ? "FIRST" : "LAST");
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(node.keep->order_by));
    write_raw(')');
  }
  const Over& over = node.over;
  const bool no_body = over.partition_by.empty() && over.order_by.empty() && !over.frame;
  if (no_body && !over.window_name) {
    if (node.keep) return ok_status();
    write_space();
    write_keyword("OVER");
    write_raw(" ()");
    return ok_status();
  }
  write_space();
  write_keyword("OVER");
  write_space();
  if (no_body) return write_window_name(*over.window_name);
  write_raw('(');
  TRY(generate_window_spec(over));
  write_raw(')');
  return ok_status();
}

// ---- value and navigation functions ----

Status Generator::generate_first_last_value(std::string_view name, const ValueFunc& node) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (is(D::Hive) && node.ignore_nulls == true) {
    write_raw(", ");
    write_keyword("TRUE");
    write_raw(')');
    return ok_status();
  }
  if (!node.order_by.empty()) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(node.order_by));
  }
  const bool inside = cfg_->null_treatment_inside_parens;
  if (inside) write_null_treatment(node.ignore_nulls);
  write_raw(')');
  if (!inside) write_null_treatment(node.ignore_nulls);
  return ok_status();
}

Status Generator::generate_nth_value(const NthValueFunc& node) {
  write_keyword("NTH_VALUE");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(node.offset));
  const bool inside = cfg_->null_treatment_inside_parens;
  if (inside) write_null_treatment(node.ignore_nulls);
  write_raw(')');
  if (is(D::Snowflake) && node.from_first) {
    write_space();
    write_keyword(*node.from_first ? "FROM FIRST" : "FROM LAST");
  }
  if (!inside) write_null_treatment(node.ignore_nulls);
  return ok_status();
}

Status Generator::generate_lead_lag(std::string_view name, const LeadLagFunc& node) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.offset) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.offset));
    if (node.default_) {
      write_raw(", ");
      TRY(generate_expression_guarded(*node.default_));
    }
  }
  const bool inside = cfg_->null_treatment_inside_parens;
  if (inside) write_null_treatment(node.ignore_nulls);
  write_raw(')');
  if (!inside) write_null_treatment(node.ignore_nulls);
  return ok_status();
}

Status Generator::generate_n_tile(const NTileFunc& node) {
  write_keyword("NTILE");
  write_raw('(');
  if (node.num_buckets) TRY(generate_expression_guarded(*node.num_buckets));
  if (node.order_by) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
  }
  write_raw(')');
  return ok_status();
}

// ---- string aggregation ----

namespace {

// A separator written as its bare literal by T-SQL: a plain cast of a string literal to a
// character type.
const Expression* bare_separator_literal(const Expression& separator) {
  if (!separator.is(K::Cast)) return nullptr;
  const Cast& c = separator.as<Cast>();
  if (c.format || c.default_ || !Generator::is_string_data_type(*c.to) || !c.this_.is(K::Literal)) return nullptr;
  using T = Literal::Tag;
  switch (c.this_.as<Literal>().tag()) {
    case T::String: case T::NationalString: case T::TripleQuotedString: case T::EscapeString:
    case T::DollarString: case T::RawString:
      return &c.this_;
    default:
      return nullptr;
  }
}


}  // namespace

Status Generator::generate_list_agg(const ListAggFunc& node) {
  write_keyword("LISTAGG");
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  if (node.separator) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.separator));
  } else if (target_in(kTrinoPresto)) {
    write_raw(", ','");
  }
  if (node.on_overflow) {
    write_space();
    write_keyword("ON OVERFLOW");
    write_space();
    if (const auto* t = node.on_overflow->get_if<ListAggOverflow::Truncate>()) {
      write_keyword("TRUNCATE");
      if (t->filler) {
        write_space();
        TRY(generate_expression_guarded(*t->filler));
      }
      write_space();
      write_keyword(t->with_count ? "WITH COUNT" : "WITHOUT COUNT");
    } else {
      write_keyword("ERROR");
    }
  }
  const bool inside = is(D::DuckDB);
  if (node.order_by && inside) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
  }
  write_raw(')');
  if (node.order_by && !inside) {
    write_space();
    write_keyword("WITHIN GROUP");
    write_raw(" (");
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
    write_raw(')');
  }
  return write_filter_clause(node.filter);
}

Status Generator::generate_string_agg(const StringAggFunc& node) {
  const bool tsql = target_in(kTSQLFamily);
  write_keyword("STRING_AGG");
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  if (node.separator) {
    write_raw(", ");
    const Expression* bare = tsql ? bare_separator_literal(*node.separator) : nullptr;
    TRY(generate_expression_guarded(bare ? *bare : *node.separator));
  }
  if (node.order_by && !tsql) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
  }
  if (node.limit) {
    write_space();
    write_keyword("LIMIT");
    write_space();
    TRY(generate_expression_guarded(*node.limit));
  }
  write_raw(')');
  if (node.order_by && tsql) {
    write_space();
    write_keyword("WITHIN GROUP");
    write_raw(" (");
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
    write_raw(')');
  }
  return write_filter_clause(node.filter);
}

Status Generator::generate_group_concat(const GroupConcatFunc& node) {
  write_keyword("GROUP_CONCAT");
  write_raw('(');
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  const bool sqlite = is(D::SQLite);
  // SQLite takes the separator as the second argument, before any ordering: written after the
  // ORDER BY list it would read as one more sort key.
  if (node.separator && sqlite) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.separator));
  }
  if (node.order_by) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
  }
  if (node.separator && !sqlite) {
    write_space();
    write_keyword("SEPARATOR");
    write_space();
    TRY(generate_expression_guarded(*node.separator));
  }
  if (node.limit) {
    write_space();
    write_keyword("LIMIT");
    write_space();
    TRY(generate_expression_guarded(*node.limit));
  }
  write_raw(')');
  return write_filter_clause(node.filter);
}

// ---- percentiles ----

Status Generator::generate_percentile(std::string_view name, const PercentileFunc& node) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(node.percentile));
  write_raw(')');
  if (node.order_by) {
    write_space();
    write_keyword("WITHIN GROUP");
    write_raw(" (");
    write_keyword("ORDER BY");
    write_space();
    TRY(generate_expression_guarded(node.this_));
    // The value stands in the ordering's place; only the direction of the ordering is kept,
    // and it is written once.
    bool desc = false;
    for (const Ordered& o : *node.order_by) desc = desc || o.desc;
    if (desc) {
      write_space();
      write_keyword("DESC");
    }
    write_raw(')');
  }
  return write_filter_clause(node.filter);
}

Status Generator::generate_approx_percentile(const ApproxPercentileFunc& node) {
  write_keyword("APPROX_PERCENTILE");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(node.percentile));
  if (node.accuracy) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.accuracy));
  }
  write_raw(')');
  return write_filter_clause(node.filter);
}

}  // namespace zsql
