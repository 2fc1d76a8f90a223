// The aggregates family: aggregates whose names, argument conventions or NULL handling differ
// between dialects, string aggregation, FILTER for Snowflake and MEDIAN for ClickHouse.
#include <cstdio>
#include <limits>

#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB};

enum AggregateAction : uint8_t {
  kArrayAggWithinGroup = 1,
  kArrayAggNotNull = 2,
  kArgMaxNull = 3,
  kApproxQuantiles = 4,
  kStringAgg = 5,
  kGroupConcat = 6,
  kMaxByMinBy = 7,
  kCollectList = 8,
  kGroupConcatName = 9,
  kFilterAndNotNull = 10,
  kIgnoreNullsFilter = 11,
  kQuantileCont = 12,
  kCountDistinctTuple = 13,
  kVarSamp = 14,
  kStddevSamp = 15,
  kApproxPercentile = 16,
  kBitwiseSnowflake = 17,
  kAnyValueIgnoreNulls = 18,
  kFilterForSnowflake = 19,
  kApproxDistinct = 20,
  kCollectListToArrayAgg = 21,
  kCollectSet = 22,
  kPercentile = 23,
  kCorr = 24,
  kFirstToAnyValue = 25,
  kWithinGroupPercentile = 26,
  kUniq = 27,
  kAny = 28,
  kMedianClickHouse = 29,
};

bool named(const Expression& e, std::string_view name) {
  if (e.is(NodeKind::Function)) return iequals(e.as<Function>().name, name);
  if (e.is(NodeKind::AggregateFunction)) return iequals(e.as<AggregateFunction>().name, name);
  return false;
}

bool is_filtered_agg_kind(NodeKind k) {
  switch (k) {
    case NodeKind::Stddev:
    case NodeKind::Variance:
    case NodeKind::Median:
    case NodeKind::Sum:
    case NodeKind::Avg:
    case NodeKind::Min:
    case NodeKind::Max:
    case NodeKind::CountIf:
    case NodeKind::StddevPop:
    case NodeKind::StddevSamp:
    case NodeKind::VarPop:
    case NodeKind::VarSamp:
    case NodeKind::Mode:
    case NodeKind::Last:
    case NodeKind::ApproxDistinct:
      return true;
    default:
      return false;
  }
}

Expression not_null(const Expression& x, bool postfix = false) {
  Expression e = make_is_null(x.clone(), true);
  e.as<IsNull>().postfix_form = postfix;
  return e;
}

template <class... A>
std::vector<Expression> args_of(A&&... a) {
  std::vector<Expression> v;
  (v.push_back(std::forward<A>(a)), ...);
  return v;
}

}  // namespace

// ---- Triggers -----------------------------------------------------------------------------

namespace {

constexpr DialectSet kEveryDialect = kAnyDialect;
constexpr DialectSet kSnowflake{D::Snowflake};

const AggFunc& agg_of(const Expression& n) { return n.as<AggFunc>(); }
bool has_filter(const Expression& n, const NormalizationContext&) { return agg_of(n).filter.has_value(); }
bool no_filter(const Expression& n, const NormalizationContext&) { return !agg_of(n).filter.has_value(); }
bool ignores_nulls(const Expression& n, const NormalizationContext&) { return agg_of(n).ignore_nulls == true; }
bool no_ignore_nulls_setting(const Expression& n, const NormalizationContext&) {
  return !agg_of(n).ignore_nulls.has_value();
}
bool has_having_max(const Expression& n, const NormalizationContext&) { return agg_of(n).having_max.has_value(); }
bool count_has_filter(const Expression& n, const NormalizationContext&) { return n.as<CountFunc>().filter.has_value(); }
bool count_distinct_tuple_arg(const Expression& n, const NormalizationContext&) {
  const CountFunc& count = n.as<CountFunc>();
  return count.distinct && count.this_.has_value() && count.this_->is(NodeKind::Tuple);
}
const Expression& group_inner(const Expression& n) { return n.as<WithinGroup>().this_; }
bool over_array_agg(const Expression& n, const NormalizationContext&) { return group_inner(n).is(NodeKind::ArrayAgg); }
bool over_string_agg(const Expression& n, const NormalizationContext&) {
  return named(group_inner(n), "STRING_AGG") || group_inner(n).is(NodeKind::StringAgg);
}
bool over_percentile(const Expression& n, const NormalizationContext&) {
  const Expression& inner = group_inner(n);
  return named(inner, "PERCENTILE_CONT") || named(inner, "PERCENTILE_DISC") || inner.is(NodeKind::PercentileCont);
}

#define ZSQL_FILTER_RULE(KIND) {NodeKind::KIND, kEveryDialect, kSnowflake, has_filter, kFilterForSnowflake}

// The kind triggers of the family, in the order they are tried.
constexpr KindRule kAggregateRules[] = {
    {NodeKind::WithinGroup, kSnowflake, {D::DuckDB, D::Trino, D::Presto}, over_array_agg, kArrayAggWithinGroup},
    {NodeKind::WithinGroup, kEveryDialect, kEveryDialect, over_string_agg, kStringAgg},
    {NodeKind::WithinGroup, kEveryDialect, {D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena}, over_percentile,
     kWithinGroupPercentile},
    {NodeKind::Count, kEveryDialect, kSnowflake, count_has_filter, kFilterForSnowflake},
    {NodeKind::Count, kEveryDialect, {D::PostgreSQL, D::DuckDB, D::Trino, D::Presto}, count_distinct_tuple_arg,
     kCountDistinctTuple},
    {NodeKind::GroupConcat, kEveryDialect, kEveryDialect, nullptr, kGroupConcat},
    {NodeKind::StringAgg, kEveryDialect, {D::MySQL, D::SQLite, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore},
     nullptr, kStringAgg},
    {NodeKind::ArrayAgg, kEveryDialect, kHiveFamily, nullptr, kCollectList},
    {NodeKind::ArrayAgg, kEveryDialect, {D::MySQL, D::SingleStore}, nullptr, kGroupConcatName},
    ZSQL_FILTER_RULE(ArrayAgg),
    {NodeKind::ArrayAgg, kHiveFamily, {D::DuckDB}, has_filter, kFilterAndNotNull},
    {NodeKind::ArrayAgg, kHiveFamily, {D::DuckDB}, ignores_nulls, kIgnoreNullsFilter},
    {NodeKind::ArrayAgg, kHiveFamily, kEveryDialect, nullptr, kStop},
    {NodeKind::ArrayAgg, kEveryDialect, {D::DuckDB}, ignores_nulls, kIgnoreNullsFilter},
    {NodeKind::ArrayAgg, kSnowflake, {D::DuckDB, D::Trino, D::Presto}, no_filter, kArrayAggNotNull},
    {NodeKind::Stddev, kEveryDialect, {D::ClickHouse}, nullptr, kStddevSamp},
    {NodeKind::Variance, kEveryDialect, {D::ClickHouse}, nullptr, kVarSamp},
    {NodeKind::Median, kSnowflake, {D::ClickHouse}, nullptr, kMedianClickHouse},
    ZSQL_FILTER_RULE(Stddev),
    ZSQL_FILTER_RULE(Variance),
    ZSQL_FILTER_RULE(Median),
    ZSQL_FILTER_RULE(Sum),
    ZSQL_FILTER_RULE(Avg),
    ZSQL_FILTER_RULE(Min),
    ZSQL_FILTER_RULE(Max),
    ZSQL_FILTER_RULE(CountIf),
    ZSQL_FILTER_RULE(StddevPop),
    ZSQL_FILTER_RULE(StddevSamp),
    ZSQL_FILTER_RULE(VarPop),
    ZSQL_FILTER_RULE(VarSamp),
    ZSQL_FILTER_RULE(Mode),
    ZSQL_FILTER_RULE(Last),
    ZSQL_FILTER_RULE(ApproxDistinct),
    ZSQL_FILTER_RULE(First),
    {NodeKind::First, kEveryDialect, {D::DuckDB}, ignores_nulls, kFirstToAnyValue},
    {NodeKind::AnyValue, {D::BigQuery}, {D::DuckDB}, has_having_max, kArgMaxNull},
    {NodeKind::AnyValue, all_but({D::Spark, D::Databricks}), {D::Spark, D::Databricks}, no_ignore_nulls_setting,
     kAnyValueIgnoreNulls},
    {NodeKind::ApproxCountDistinct, kEveryDialect, {D::Trino, D::Presto, D::Athena}, nullptr, kApproxDistinct},
    {NodeKind::ApproxQuantile, kEveryDialect, kSnowflake, nullptr, kApproxPercentile},
    {NodeKind::BitwiseAndAgg, kEveryDialect, kSnowflake, nullptr, kBitwiseSnowflake},
    {NodeKind::BitwiseOrAgg, kEveryDialect, kSnowflake, nullptr, kBitwiseSnowflake},
    {NodeKind::BitwiseXorAgg, kEveryDialect, kSnowflake, nullptr, kBitwiseSnowflake},
};

#undef ZSQL_FILTER_RULE

}  // namespace

std::optional<uint8_t> aggregates_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kAggregateRules>(node, c);
}

std::optional<uint8_t> aggregates_aggregate_function_trigger(const AggregateFunction& f, std::string_view n,
                                                             const NormalizationContext& c) {
  if (c.write == D::Snowflake && f.filter.has_value()) return kFilterForSnowflake;
  if (n == "CORR" && c.read == D::Snowflake && c.write == D::DuckDB) return kCorr;
  if ((n == "MAX_BY" || n == "MIN_BY") && in(c.write, {D::DuckDB, D::Spark, D::ClickHouse, D::Databricks}))
    return kMaxByMinBy;
  if (n == "COLLECT_SET" && in(c.write, {D::Snowflake, D::DuckDB, D::Trino, D::Presto})) return kCollectSet;
  if (n == "COLLECT_LIST" && in(c.write, {D::DuckDB, D::Trino, D::Presto})) return kCollectListToArrayAgg;
  if (n == "ARRAY_AGG" && in(c.write, kHiveFamily)) return kCollectList;
  if (n == "PERCENTILE" && in(c.write, {D::DuckDB, D::Trino, D::Presto})) return kPercentile;
  if (n == "APPROX_QUANTILES" && c.read == D::BigQuery && c.write == D::DuckDB) return kApproxQuantiles;
  if (n == "PERCENTILE_CONT" && c.read == D::BigQuery && c.write == D::DuckDB && f.args.size() >= 2)
    return kQuantileCont;
  return std::nullopt;
}

std::optional<uint8_t> aggregates_function_trigger(const Function& f, std::string_view n,
                                                   const NormalizationContext& c) {
  if (n == "ANY" && c.read == D::ClickHouse && c.write != D::ClickHouse && f.args.size() == 1) return kAny;
  if (n == "UNIQ" && c.read == D::ClickHouse && c.write != D::ClickHouse) return kUniq;
  if ((n == "MAX_BY" || n == "MIN_BY") && in(c.write, {D::DuckDB, D::Spark, D::ClickHouse, D::Databricks}))
    return kMaxByMinBy;
  return std::nullopt;
}

// ---- Rewrites -----------------------------------------------------------------------------

namespace {

// The shortest decimal text of a double that reads back as the same value, without exponent.
std::string shortest_decimal(double q) {
  if (q == 0) return "0";
  if (q == 1) return "1";
  char buf[64];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, q);
    if (std::strtod(buf, nullptr) == q) break;
  }
  std::string text = buf;
  if (text.find_first_of("eE") != std::string::npos) {
    // Small quotients: write them out in fixed notation.
    std::snprintf(buf, sizeof buf, "%.20f", q);
    text = buf;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// Largest number of quantile points the APPROX_QUANTILES rewrite writes out.
constexpr uint64_t kMaxQuantilePoints = 10000;

Expression approx_quantiles(Expression node) {
  AggregateFunction& f = node.as<AggregateFunction>();
  if (f.args.size() <= 1) return node;
  uint64_t n = 2;
  if (const std::string* text = number_literal_text(f.args[1])) {
    std::string_view digits = *text;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      auto v = read_i64(digits);
      if (v && *v >= 1) n = static_cast<uint64_t>(*v);
    }
  }
  // A count of zero or beyond the bound keeps the call as written.
  if (n == 0 || n > kMaxQuantilePoints) return node;
  std::vector<Expression> points;
  for (uint64_t i = 0; i <= n; ++i) {
    double q = static_cast<double>(i) / static_cast<double>(n);
    points.push_back(make_number_text(shortest_decimal(q)));
  }
  Array array;
  array.expressions = std::move(points);
  Function out = function_new("APPROX_QUANTILE",
                              args_of(std::move(f.args[0]), Expression::make<NodeKind::Array>(std::move(array))));
  out.distinct = f.distinct;
  return Expression::make<NodeKind::Function>(std::move(out));
}

Expression max_by(Expression node, DialectType write) {
  std::string_view name;
  std::vector<Expression>* args = nullptr;
  if (node.is(NodeKind::Function)) {
    name = node.as<Function>().name;
    args = &node.as<Function>().args;
  } else {
    name = node.as<AggregateFunction>().name;
    args = &node.as<AggregateFunction>().args;
  }
  const bool max = iequals(name, "MAX_BY");
  std::vector<Expression> kept = std::move(*args);
  if (write != D::DuckDB && kept.size() > 2) kept.resize(2);
  switch (write) {
    case D::DuckDB:
      return make_function(max ? "ARG_MAX" : "ARG_MIN", std::move(kept));
    case D::Spark:
    case D::Databricks:
      return make_function(max ? "MAX_BY" : "MIN_BY", std::move(kept));
    case D::ClickHouse:
      return make_function(max ? "argMax" : "argMin", std::move(kept));
    default:
      *args = std::move(kept);
      return node;
  }
}

Expression collect_list(Expression node) {
  if (node.is(NodeKind::ArrayAgg)) {
    AggFunc& agg = node.as<AggFunc>();
    AggregateFunction f;
    f.name = "COLLECT_LIST";
    f.args.push_back(std::move(agg.this_));
    f.filter = std::move(agg.filter);
    if (agg.limit.has_value()) f.order_by = std::move(agg.order_by);
    f.limit = std::move(agg.limit);
    f.distinct = agg.distinct;
    f.ignore_nulls = agg.ignore_nulls;
    return Expression::make<NodeKind::AggregateFunction>(std::move(f));
  }
  if (node.is(NodeKind::AggregateFunction)) {
    AggregateFunction& f = node.as<AggregateFunction>();
    f.name = "COLLECT_LIST";
    if (f.args.size() > 1) f.args.resize(1);
    if (!f.limit.has_value()) f.order_by.clear();
  }
  return node;
}

Expression count_distinct_tuple(Expression node) {
  CountFunc& count = node.as<CountFunc>();
  if (!count.this_.has_value() || !count.this_->is(NodeKind::Tuple)) return node;
  std::vector<std::pair<Expression, Expression>> whens;
  for (const Expression& e : count.this_->as<Tuple>().expressions)
    whens.emplace_back(make_is_null(e.clone()), make_null());
  count.this_ = make_case(std::move(whens), std::move(*count.this_));
  count.star = false;
  count.distinct = true;
  count.inferred_type = std::nullopt;
  return node;
}

// ---- String aggregation.

Expression default_separator() { return make_string(","); }

Expression group_concat(Expression node, DialectType write) {
  GroupConcatFunc& g = node.as<GroupConcatFunc>();
  auto sep = [&] { return g.separator.has_value() ? std::move(*g.separator) : default_separator(); };
  switch (write) {
    case D::PostgreSQL:
    case D::Snowflake:
    case D::DuckDB:
    case D::Hive:
    case D::Redshift:
    case D::ClickHouse: {
      StringAggFunc s;
      s.this_ = concat_to_pipe_chain(std::move(g.this_));
      s.separator = sep();
      s.filter = std::move(g.filter);
      s.order_by = std::move(g.order_by);
      s.distinct = g.distinct;
      if (write == D::PostgreSQL && s.order_by.has_value()) {
        for (Ordered& o : *s.order_by)
          if (!o.nulls_first.has_value()) o.nulls_first = !o.desc;
      }
      return Expression::make<NodeKind::StringAgg>(std::move(s));
    }
    case D::MySQL:
    case D::StarRocks:
    case D::SingleStore:
      if (!g.separator.has_value()) g.separator = default_separator();
      return node;
    case D::SQLite: {
      GroupConcatFunc out;
      out.this_ = concat_to_pipe_chain(std::move(g.this_));
      out.separator = std::move(g.separator);
      out.filter = std::move(g.filter);
      out.distinct = g.distinct;
      return Expression::make<NodeKind::GroupConcat>(std::move(out));
    }
    case D::Spark:
    case D::Databricks: {
      ListAggFunc l;
      l.this_ = std::move(g.this_);
      l.separator = sep();
      l.order_by = std::move(g.order_by);
      l.distinct = g.distinct;
      return Expression::make<NodeKind::ListAgg>(std::move(l));
    }
    case D::Trino: {
      ListAggFunc l;
      l.this_ = concat_args_to_varchar(std::move(g.this_));
      l.separator = sep();
      l.filter = std::move(g.filter);
      l.order_by = std::move(g.order_by);
      l.distinct = g.distinct;
      return Expression::make<NodeKind::ListAgg>(std::move(l));
    }
    case D::Presto: {
      AggFunc agg;
      agg.this_ = concat_args_to_varchar(std::move(g.this_));
      agg.filter = std::move(g.filter);
      if (g.order_by.has_value()) agg.order_by = std::move(*g.order_by);
      agg.distinct = g.distinct;
      ArrayJoinFunc join;
      join.this_ = Expression::make<NodeKind::ArrayAgg>(std::move(agg));
      join.separator = sep();
      return Expression::make<NodeKind::ArrayJoin>(std::move(join));
    }
    case D::TSQL: {
      StringAggFunc s;
      s.this_ = concat_to_plus_chain(std::move(g.this_));
      s.separator = sep();
      s.filter = std::move(g.filter);
      s.order_by = std::move(g.order_by);
      return Expression::make<NodeKind::StringAgg>(std::move(s));
    }
    default:
      return node;
  }
}

Expression string_agg(Expression node, DialectType write) {
  StringAggFunc& s = node.as<StringAggFunc>();
  switch (write) {
    case D::MySQL:
    case D::Doris:
    case D::StarRocks:
    case D::SingleStore: {
      GroupConcatFunc g;
      g.this_ = std::move(s.this_);
      g.separator = std::move(s.separator);
      g.filter = std::move(s.filter);
      g.order_by = std::move(s.order_by);
      g.distinct = s.distinct;
      return Expression::make<NodeKind::GroupConcat>(std::move(g));
    }
    case D::Spark:
    case D::Databricks: {
      ListAggFunc l;
      l.this_ = std::move(s.this_);
      l.separator = std::move(s.separator);
      l.order_by = std::move(s.order_by);
      l.distinct = s.distinct;
      return Expression::make<NodeKind::ListAgg>(std::move(l));
    }
    case D::SQLite: {
      GroupConcatFunc g;
      g.this_ = std::move(s.this_);
      g.separator = std::move(s.separator);
      g.filter = std::move(s.filter);
      g.distinct = s.distinct;
      return Expression::make<NodeKind::GroupConcat>(std::move(g));
    }
    default:
      return node;
  }
}

Expression string_agg_within_group(Expression node, DialectType write) {
  WithinGroup& w = node.as<WithinGroup>();
  Expression& c = w.this_;
  Expression x, sep;
  bool distinct = false;
  if ((c.is(NodeKind::Function) || c.is(NodeKind::AggregateFunction)) && named(c, "STRING_AGG")) {
    std::vector<Expression>& args = c.is(NodeKind::Function) ? c.as<Function>().args : c.as<AggregateFunction>().args;
    if (args.size() < 2) return node;
    x = std::move(args[0]);
    sep = std::move(args[1]);
    distinct = c.is(NodeKind::AggregateFunction) && c.as<AggregateFunction>().distinct;
  } else if (c.is(NodeKind::StringAgg) && c.as<StringAggFunc>().separator.has_value()) {
    StringAggFunc& s = c.as<StringAggFunc>();
    x = std::move(s.this_);
    sep = std::move(*s.separator);
    distinct = s.distinct;
  } else {
    return node;
  }
  std::vector<Ordered> order = std::move(w.order_by);
  switch (write) {
    case D::MySQL:
    case D::Doris:
    case D::StarRocks:
    case D::SingleStore:
    case D::SQLite: {
      GroupConcatFunc g;
      g.this_ = std::move(x);
      g.separator = std::move(sep);
      if (write != D::SQLite) g.order_by = std::move(order);
      g.distinct = distinct;
      return Expression::make<NodeKind::GroupConcat>(std::move(g));
    }
    case D::TSQL:
    case D::Fabric: {
      StringAggFunc s;
      s.this_ = std::move(x);
      s.separator = std::move(sep);
      s.distinct = distinct;
      WithinGroup out;
      out.this_ = Expression::make<NodeKind::StringAgg>(std::move(s));
      out.order_by = std::move(order);
      return Expression::make<NodeKind::WithinGroup>(std::move(out));
    }
    default: {
      StringAggFunc s;
      s.this_ = std::move(x);
      s.separator = std::move(sep);
      s.order_by = std::move(order);
      s.distinct = distinct;
      return Expression::make<NodeKind::StringAgg>(std::move(s));
    }
  }
}

// ---- FILTER for Snowflake.

Expression iff(Expression condition, Expression value) {
  return make_function("IFF", args_of(std::move(condition), std::move(value), make_null()));
}

void postfix_not_null(Expression& condition) {
  if (condition.is(NodeKind::IsNull) && condition.as<IsNull>().not_) condition.as<IsNull>().postfix_form = true;
}

Expression filter_for_snowflake(Expression node) {
  if (node.is(NodeKind::AggregateFunction)) {
    AggregateFunction& f = node.as<AggregateFunction>();
    if (!f.filter.has_value()) return node;
    Expression c = std::move(*f.filter);
    f.filter.reset();
    postfix_not_null(c);
    if (!f.args.empty()) f.args[0] = iff(std::move(c), std::move(f.args[0]));
    return node;
  }
  if (node.is(NodeKind::Count)) {
    CountFunc& count = node.as<CountFunc>();
    if (!count.filter.has_value()) return node;
    Expression c = std::move(*count.filter);
    count.filter.reset();
    postfix_not_null(c);
    if (count.star || (count.this_.has_value() && count.this_->is(NodeKind::Star))) {
      AggFunc agg;
      agg.this_ = std::move(c);
      return Expression::make<NodeKind::CountIf>(std::move(agg));
    }
    if (!count.this_.has_value()) return node;
    count.this_ = iff(std::move(c), std::move(*count.this_));
    return node;
  }
  const NodeKind kind = node.kind();
  if (kind == NodeKind::ArrayAgg) {
    AggFunc& agg = node.as<AggFunc>();
    if (agg.filter.has_value()) {
      Expression c = std::move(*agg.filter);
      agg.filter.reset();
      postfix_not_null(c);
      agg.this_ = iff(std::move(c), std::move(agg.this_));
    }
    if (agg.order_by.empty()) return node;
    WithinGroup w;
    w.order_by = std::move(agg.order_by);
    agg.order_by.clear();
    w.this_ = std::move(node);
    return Expression::make<NodeKind::WithinGroup>(std::move(w));
  }
  if (is_filtered_agg_kind(kind) || kind == NodeKind::First || kind == NodeKind::AnyValue) {
    AggFunc& agg = node.as<AggFunc>();
    if (!agg.filter.has_value()) return node;
    Expression c = std::move(*agg.filter);
    agg.filter.reset();
    postfix_not_null(c);
    agg.this_ = iff(std::move(c), std::move(agg.this_));
  }
  return node;
}

// ---- MEDIAN for ClickHouse.

Result<Expression> median_for_clickhouse(Expression node, const NormalizationContext& c) {
  AggFunc& m = node.as<AggFunc>();
  if (m.distinct || !m.order_by.empty() || m.having_max.has_value() || m.limit.has_value() || m.ignore_nulls == false)
    return unsupported_or_keep(std::move(node), c, "Snowflake MEDIAN modifiers cannot be preserved for ClickHouse");
  Expression a;
  switch (numeric_class(m.this_)) {
    case NumericClass::Integer:
      a = cast_to_decimal_39_1(std::move(m.this_));
      break;
    case NumericClass::Decimal:
      a = widen_decimal_to_scale_1(std::move(m.this_));
      break;
    case NumericClass::Floating:
      a = std::move(m.this_);
      break;
    case NumericClass::Unknown:
      if (c.strict)
        return unsupported_or_keep(Expression(), c,
                                   "Snowflake MEDIAN with an unresolved input type cannot be preserved");
      a = std::move(m.this_);
      break;
  }
  if (m.filter.has_value()) {
    IfFunc f;
    f.condition = std::move(*m.filter);
    f.true_value = std::move(a);
    f.false_value = make_null();
    a = Expression::make<NodeKind::IfFunc>(std::move(f));
  }
  AggregateFunction out;
  out.name = "medianExactWeightedInterpolatedOrNull";
  out.args = args_of(std::move(a), make_number(1));
  out.inferred_type = std::move(m.inferred_type);
  return Expression::make<NodeKind::AggregateFunction>(std::move(out));
}

Result<Expression> mismatch(std::string_view text) { return CoreError::internal(std::string(text)); }

}  // namespace

Result<Expression> normalize_aggregates(Expression node, uint8_t action, const NormalizationContext& c) {
  const DialectType write = c.write;
  switch (action) {
    case kArrayAggWithinGroup: {
      if (!node.is(NodeKind::WithinGroup)) return mismatch("action only triggered for WithinGroup expressions");
      WithinGroup& w = node.as<WithinGroup>();
      if (!w.this_.is(NodeKind::ArrayAgg)) return node;
      AggFunc agg = std::move(w.this_.as<AggFunc>());
      agg.filter = not_null(agg.this_);
      agg.order_by = std::move(w.order_by);
      if (write == D::DuckDB) nulls_first_for_desc(agg.order_by);
      agg.inferred_type = std::nullopt;
      return Expression::make<NodeKind::ArrayAgg>(std::move(agg));
    }
    case kArrayAggNotNull: {
      if (!node.is(NodeKind::ArrayAgg)) return mismatch("action only triggered for ArrayAgg expressions");
      AggFunc& agg = node.as<AggFunc>();
      agg.filter = not_null(agg.this_);
      return node;
    }
    case kArgMaxNull: {
      if (!node.is(NodeKind::AnyValue)) return node;
      AggFunc& agg = node.as<AggFunc>();
      if (!agg.having_max.has_value()) return node;
      const bool max = agg.having_max->second;
      return make_function(max ? "ARG_MAX_NULL" : "ARG_MIN_NULL",
                           args_of(std::move(agg.this_), std::move(agg.having_max->first)));
    }
    case kApproxQuantiles:
      if (!node.is(NodeKind::AggregateFunction)) return node;
      return approx_quantiles(std::move(node));
    case kStringAgg:
      if (node.is(NodeKind::StringAgg)) return string_agg(std::move(node), write);
      if (node.is(NodeKind::WithinGroup)) return string_agg_within_group(std::move(node), write);
      return node;
    case kGroupConcat:
      if (!node.is(NodeKind::GroupConcat)) return node;
      return group_concat(std::move(node), write);
    case kMaxByMinBy:
      if (!node.is(NodeKind::Function) && !node.is(NodeKind::AggregateFunction)) return node;
      return max_by(std::move(node), write);
    case kCollectList:
      if (!node.is(NodeKind::ArrayAgg) && !node.is(NodeKind::AggregateFunction)) return node;
      return collect_list(std::move(node));
    case kGroupConcatName:
      if (!node.is(NodeKind::ArrayAgg)) return mismatch("action only triggered for ArrayAgg expressions");
      node.as<AggFunc>().name = std::string("GROUP_CONCAT");
      return node;
    case kFilterAndNotNull: {
      if (!node.is(NodeKind::ArrayAgg)) return mismatch("action only triggered for ArrayAgg expressions");
      AggFunc& agg = node.as<AggFunc>();
      Expression test = not_null(agg.this_, true);
      if (agg.filter.has_value())
        agg.filter = make_binary(NodeKind::And, std::move(*agg.filter), std::move(test));
      else
        agg.filter = std::move(test);
      return node;
    }
    case kIgnoreNullsFilter: {
      if (!node.is(NodeKind::ArrayAgg)) return mismatch("action only triggered for ArrayAgg expressions");
      AggFunc& agg = node.as<AggFunc>();
      agg.ignore_nulls.reset();
      agg.filter = not_null(agg.this_);
      if (!agg.order_by.empty()) agg.order_by.front().nulls_first = true;
      return node;
    }
    case kQuantileCont: {
      if (!node.is(NodeKind::AggregateFunction)) return node;
      AggregateFunction& f = node.as<AggregateFunction>();
      f.name = "QUANTILE_CONT";
      f.ignore_nulls.reset();
      if (f.args.size() > 2) f.args.resize(2);
      return node;
    }
    case kCountDistinctTuple:
      if (!node.is(NodeKind::Count)) return node;
      return count_distinct_tuple(std::move(node));
    case kVarSamp:
      if (!node.is(NodeKind::Variance)) return node;
      return make_function("varSamp", args_of(std::move(node.as<AggFunc>().this_)));
    case kStddevSamp:
      if (!node.is(NodeKind::Stddev)) return node;
      return make_function("stddevSamp", args_of(std::move(node.as<AggFunc>().this_)));
    case kApproxPercentile: {
      if (!node.is(NodeKind::ApproxQuantile)) return node;
      ApproxQuantile& q = node.as<ApproxQuantile>();
      std::vector<Expression> args = args_of(std::move(q.this_));
      if (q.quantile.has_value()) args.push_back(std::move(*q.quantile));
      return make_function("APPROX_PERCENTILE", std::move(args));
    }
    case kBitwiseSnowflake: {
      std::string_view name = node.is(NodeKind::BitwiseAndAgg)   ? "BITANDAGG"
                              : node.is(NodeKind::BitwiseOrAgg)  ? "BITORAGG"
                              : node.is(NodeKind::BitwiseXorAgg) ? "BITXORAGG"
                                                                 : "";
      if (name.empty()) return node;
      return make_function(name, args_of(std::move(node.as<AggFunc>().this_)));
    }
    case kAnyValueIgnoreNulls:
      if (node.is(NodeKind::AnyValue) && !node.as<AggFunc>().ignore_nulls.has_value())
        node.as<AggFunc>().ignore_nulls = true;
      return node;
    case kFilterForSnowflake:
      return filter_for_snowflake(std::move(node));
    case kApproxDistinct:
      if (!node.is(NodeKind::ApproxCountDistinct)) return node;
      return Expression::make<NodeKind::ApproxDistinct>(std::move(node.as<AggFunc>()));
    case kCollectListToArrayAgg: {
      if (!node.is(NodeKind::AggregateFunction)) return node;
      AggregateFunction& f = node.as<AggregateFunction>();
      AggFunc agg;
      if (!f.args.empty()) {
        agg.this_ = std::move(f.args[0]);
        agg.filter = not_null(agg.this_);
      } else {
        agg.this_ = make_null();
      }
      agg.order_by = std::move(f.order_by);
      agg.distinct = f.distinct;
      return Expression::make<NodeKind::ArrayAgg>(std::move(agg));
    }
    case kCollectSet: {
      if (!node.is(NodeKind::AggregateFunction)) return node;
      AggregateFunction& f = node.as<AggregateFunction>();
      if (write == D::Snowflake || write == D::Presto) {
        f.name = write == D::Snowflake ? "ARRAY_UNIQUE_AGG" : "SET_AGG";
        f.distinct = false;
        f.inferred_type = std::nullopt;
        return node;
      }
      if (write == D::DuckDB || write == D::Trino) {
        AggFunc agg;
        agg.this_ = f.args.empty() ? make_null() : std::move(f.args[0]);
        agg.distinct = true;
        return Expression::make<NodeKind::ArrayAgg>(std::move(agg));
      }
      return node;
    }
    case kPercentile: {
      if (!node.is(NodeKind::AggregateFunction)) return node;
      AggregateFunction& f = node.as<AggregateFunction>();
      f.name = write == D::DuckDB ? "QUANTILE" : in(write, {D::Trino, D::Presto}) ? "APPROX_PERCENTILE" : "PERCENTILE";
      f.inferred_type = std::nullopt;
      return node;
    }
    case kCorr: {
      if (!node.is(NodeKind::AggregateFunction)) return node;
      Expression isnan = make_function("ISNAN", args_of(node.clone()));
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(std::move(isnan), make_null());
      return make_case(std::move(whens), std::move(node));
    }
    case kFirstToAnyValue: {
      if (!node.is(NodeKind::First)) return node;
      AggFunc agg = std::move(node.as<AggFunc>());
      agg.name = std::string("ANY_VALUE");
      agg.ignore_nulls.reset();
      return Expression::make<NodeKind::AnyValue>(std::move(agg));
    }
    case kWithinGroupPercentile: {
      if (!node.is(NodeKind::WithinGroup)) return node;
      WithinGroup& w = node.as<WithinGroup>();
      Expression& inner = w.this_;
      Expression q;
      if (inner.is(NodeKind::Function) || inner.is(NodeKind::AggregateFunction)) {
        std::vector<Expression>& args =
            inner.is(NodeKind::Function) ? inner.as<Function>().args : inner.as<AggregateFunction>().args;
        q = args.empty() ? make_number_text("0.5") : std::move(args[0]);
      } else if (inner.is(NodeKind::PercentileCont)) {
        q = std::move(inner.as<PercentileFunc>().percentile);
      } else {
        return node;
      }
      Expression x = w.order_by.empty() ? make_number_text("1") : std::move(w.order_by.front().this_);
      return make_function(in(write, {D::Trino, D::Presto, D::Athena}) ? "APPROX_PERCENTILE" : "PERCENTILE_APPROX",
                           args_of(std::move(x), std::move(q)));
    }
    case kUniq:
      if (!node.is(NodeKind::Function)) return node;
      return make_function("APPROX_COUNT_DISTINCT", std::move(node.as<Function>().args));
    case kAny:
      if (!node.is(NodeKind::Function)) return node;
      return make_function("ANY_VALUE", std::move(node.as<Function>().args));
    case kMedianClickHouse:
      if (!node.is(NodeKind::Median)) return mismatch("action only triggered for Median expressions");
      return median_for_clickhouse(std::move(node), c);
    default:
      return node;
  }
}

}  // namespace zsql::norm
