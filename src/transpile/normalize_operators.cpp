// The operators family: division semantics, SAFE_DIVIDE, XOR, quantified comparisons,
// concatenation, SIMILAR TO, parameter markers, NULL ordering, value-function windows and the
// regular-expression functions.
#include <cmath>
#include <limits>
#include <string>

#include "core/error_builders.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB};

enum OperatorAction : uint8_t {
  kIfDivision = 0,
  kClickHouseDivision = 1,
  kRegexpReplaceGlobal = 2,
  kSafeDivide = 3,
  kRegexpMatches = 4,
  kPatindex = 5,
  kSimilarToLike = 6,
  kDivisionNullIf = 7,
  kExplicitNullOrdering = 8,
  kXor = 9,
  kAtParameter = 10,
  kAnyLambda = 11,
  kDropRespectNulls = 12,
  kDropNullOrdering = 13,
  kWindowNullOrdering = 14,
  kConcatVarchar = 15,
  kConcatTextCasts = 16,
  kDivFunction = 17,
  kRegexpSubstr = 18,
  kDropGroupZero = 19,
  kRegexpSubstrAll = 20,
  kRegexpCount = 21,
  kRegexpInstr = 22,
  kRegexpReplacePosition = 23,
  kRegexpFullMatch = 24,
  kRegexpExtractAll = 25,
  kRegexpPartialMatch = 26,
  kRegexpAnchored = 27,
  kRemoveDefaultFrame = 28,
  kAddDefaultFrame = 29,
};

Expression call(std::string_view name, std::vector<Expression> args) { return make_function(name, std::move(args)); }

template <class... A>
std::vector<Expression> args_of(A&&... a) {
  std::vector<Expression> v;
  (v.push_back(std::forward<A>(a)), ...);
  return v;
}

// ---- NULL ordering defaults per dialect.
enum class NullsDefault { Large, Last, Small };
NullsDefault nulls_default(DialectType d) {
  if (in(d, {D::PostgreSQL, D::Snowflake, D::Redshift, D::Oracle})) return NullsDefault::Large;
  if (in(d, {D::DuckDB, D::Trino, D::Presto, D::ClickHouse, D::Athena, D::Drill, D::Dremio, D::Exasol, D::DataFusion}))
    return NullsDefault::Last;
  return NullsDefault::Small;
}
bool nulls_first_by_default(DialectType d, bool desc) {
  switch (nulls_default(d)) {
    case NullsDefault::Large:
      return desc;
    case NullsDefault::Last:
      return false;
    case NullsDefault::Small:
      return !desc;
  }
  return false;
}

bool is_value_function(const Expression& e) {
  return e.is(NodeKind::FirstValue) || e.is(NodeKind::LastValue) || e.is(NodeKind::NthValue);
}

bool is_full_rows_frame(const WindowFrame& frame) {
  return frame.kind == WindowFrameKind::Rows && frame.start.is<WindowFrameBound::UnboundedPreceding>() &&
         frame.end.has_value() && frame.end->is<WindowFrameBound::UnboundedFollowing>() && !frame.exclude.has_value();
}

// The explicit RESPECT NULLS of a FIRST_VALUE or LAST_VALUE.
bool has_respect_nulls(const WindowFunction& w) {
  if (!w.this_.is(NodeKind::FirstValue) && !w.this_.is(NodeKind::LastValue)) return false;
  const ValueFunc& v = w.this_.as<ValueFunc>();
  return v.ignore_nulls.has_value() && !*v.ignore_nulls;
}

std::optional<uint8_t> snowflake_value_frame(const WindowFunction& w, const NormalizationContext& c) {
  if (c.read != D::Snowflake || !is_value_function(w.this_)) return std::nullopt;
  if (c.write == D::Snowflake) {
    if (w.over.frame.has_value() && is_full_rows_frame(*w.over.frame)) return kRemoveDefaultFrame;
    return std::nullopt;
  }
  if (!w.over.frame.has_value()) return kAddDefaultFrame;
  return std::nullopt;
}

}  // namespace

// ---- Triggers -----------------------------------------------------------------------------

std::optional<uint8_t> operators_window_before_scalar(const Expression& node, const NormalizationContext& c) {
  const WindowFunction& w = node.as<WindowFunction>();
  if (c.write == D::BigQuery && !w.this_.is(NodeKind::RowNumber)) {
    for (const Ordered& o : w.over.order_by)
      if (o.nulls_first.has_value()) return kWindowNullOrdering;
  }
  return std::nullopt;
}

std::optional<uint8_t> operators_window_after_scalar(const Expression& node, const NormalizationContext& c) {
  const WindowFunction& w = node.as<WindowFunction>();
  if (auto a = snowflake_value_frame(w, c)) return a;
  if (has_respect_nulls(w)) {
    if (c.read == D::Snowflake) {
      if (c.write == D::SQLite) return kDropRespectNulls;
    } else if (in(c.write, {D::PostgreSQL, D::SQLite})) {
      return kDropRespectNulls;
    }
  }
  return std::nullopt;
}

namespace {

constexpr DialectSet kEveryDialect = kAnyDialect;
constexpr DialectSet kPostgresCockroach{D::PostgreSQL, D::CockroachDB};

bool false_branch_division(const Expression& n, const NormalizationContext&) {
  const IfFunc& f = n.as<IfFunc>();
  return f.false_value.has_value() && f.false_value->is(NodeKind::Div);
}
bool divisor_without_nullif(const Expression& n, const NormalizationContext&) {
  return !is_function_named(n.as<BinaryOp>().right, "NULLIF");
}
bool plain_like_pattern(const Expression& n, const NormalizationContext&) {
  const std::string* text = string_like_literal_text(n.as<SimilarToExpr>().pattern);
  return text != nullptr && text->find_first_of("\\()*+?{|}") == std::string::npos;
}
bool nulls_placed(const Expression& n, const NormalizationContext&) { return n.as<Ordered>().nulls_first.has_value(); }
bool nulls_unplaced_across_dialects(const Expression& n, const NormalizationContext& c) {
  return !n.as<Ordered>().nulls_first.has_value() && c.read != c.write;
}
bool named_dollar_parameter(const Expression& n, const NormalizationContext&) {
  // Only a named marker has an At form: a positional one would be written as a bare "@".
  const Parameter& p = n.as<Parameter>();
  return p.name.has_value() && (p.style == ParameterStyle::Dollar || p.style == ParameterStyle::DoubleDollar);
}
bool any_over_array(const Expression& n, const NormalizationContext&) {
  const QuantifiedExpr& q = n.as<QuantifiedExpr>();
  return q.op.has_value() && !q.subquery.is(NodeKind::Select) && !q.subquery.is(NodeKind::Subquery);
}
bool not_from_duckdb_pair(const Expression&, const NormalizationContext& c) { return c.read != D::DuckDB; }

// The kind triggers of the family, in the order they are tried.
constexpr KindRule kOperatorRules[] = {
    {NodeKind::IfFunc, {D::Snowflake}, {D::SQLite, D::Trino, D::Presto}, false_branch_division, kIfDivision},
    {NodeKind::Div, {D::PostgreSQL, D::Redshift, D::TSQL}, {D::ClickHouse}, nullptr, kClickHouseDivision},
    {NodeKind::Div, {D::MySQL, D::DuckDB, D::ClickHouse, D::Doris, D::SingleStore, D::TiDB},
     {D::PostgreSQL, D::BigQuery, D::Snowflake, D::SQLite, D::Trino, D::Presto, D::Redshift, D::TSQL, D::Oracle,
      D::Databricks, D::Athena, D::Teradata, D::Materialize, D::RisingWave, D::Drill},
     divisor_without_nullif, kDivisionNullIf},
    {NodeKind::SafeDivide, {D::BigQuery}, all_but({D::BigQuery}), nullptr, kSafeDivide},
    {NodeKind::RegexpLike, kPostgresCockroach, kTsqlFamily, nullptr, kPatindex},
    {NodeKind::RegexpLike, {D::Snowflake}, {D::DuckDB}, nullptr, kRegexpFullMatch},
    {NodeKind::RegexpLike, {D::Snowflake}, {D::ClickHouse}, nullptr, kRegexpAnchored},
    {NodeKind::RegexpLike, {D::Snowflake}, {D::Exasol}, nullptr, kRegexpPartialMatch},
    {NodeKind::RegexpLike, {D::Snowflake}, kEveryDialect, nullptr, kStop},
    {NodeKind::RegexpLike, kEveryDialect, {D::DuckDB}, not_from_duckdb_pair, kRegexpMatches},
    {NodeKind::RegexpLike, kEveryDialect, {D::Exasol}, nullptr, kRegexpPartialMatch},
    {NodeKind::RegexpILike, kPostgresCockroach, kTsqlFamily, nullptr, kPatindex},
    {NodeKind::SimilarTo, kPostgresCockroach, kTsqlFamily, plain_like_pattern, kSimilarToLike},
    {NodeKind::Ordered, kEveryDialect, {D::MySQL}, nulls_placed, kDropNullOrdering},
    {NodeKind::Ordered, kEveryDialect, {D::MySQL, D::Doris, D::StarRocks}, nullptr, kStop},
    {NodeKind::Ordered, kEveryDialect, kEveryDialect, nulls_unplaced_across_dialects, kExplicitNullOrdering},
    {NodeKind::Xor, kEveryDialect, all_but({D::MySQL, D::Doris, D::StarRocks, D::SingleStore}), nullptr, kXor},
    {NodeKind::Parameter, {D::DuckDB}, {D::BigQuery}, named_dollar_parameter, kAtParameter},
    {NodeKind::Any, {D::PostgreSQL}, {D::Hive, D::Spark, D::Databricks}, any_over_array, kAnyLambda},
    {NodeKind::Concat, {D::PostgreSQL, D::Redshift}, {D::Trino, D::Presto}, nullptr, kConcatVarchar},
    {NodeKind::Concat, {D::PostgreSQL}, kTsqlFamily, nullptr, kConcatTextCasts},
};

}  // namespace

std::optional<uint8_t> operators_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kOperatorRules>(node, c);
}

std::optional<uint8_t> operators_function_trigger(const Function& f, std::string_view n,
                                                  const NormalizationContext& c) {
  if (n == "DIV" && f.args.size() == 2 && in(c.read, kPostgresLike) &&
      in(c.write, {D::BigQuery, D::DuckDB, D::SQLite, D::TSQL, D::Fabric}))
    return kDivFunction;
  return std::nullopt;
}

std::optional<uint8_t> operators_regexp_function_trigger(const Function& f, std::string_view n,
                                                         const NormalizationContext& c) {
  const size_t argc = f.args.size();
  if (c.read == D::Snowflake && c.write == D::DuckDB) {
    if (n == "REGEXP_SUBSTR") return kRegexpSubstr;
    if (n == "REGEXP_SUBSTR_ALL") return kRegexpSubstrAll;
    if (n == "REGEXP_COUNT") return kRegexpCount;
    if (n == "REGEXP_INSTR") return kRegexpInstr;
    if (n == "REGEXP_REPLACE" && argc == 5) return kRegexpReplacePosition;
    if (n == "REGEXP_REPLACE" && argc == 4 && !is_string_literal(f.args[3])) return kRegexpReplaceGlobal;
    return std::nullopt;
  }
  if (c.read == D::Snowflake && c.write == D::Snowflake && argc == 6 &&
      (n == "REGEXP_SUBSTR" || n == "REGEXP_SUBSTR_ALL"))
    return kDropGroupZero;
  if (c.read == D::BigQuery && c.write == D::Snowflake && n == "REGEXP_EXTRACT_ALL") return kRegexpExtractAll;
  return std::nullopt;
}

// ---- Rewrites -----------------------------------------------------------------------------

namespace {

std::string division_message(std::string_view format, DialectType read) {
  std::string text(format);
  size_t at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, dialect_type_to_string(read));
  return text;
}

Result<Expression> clickhouse_division(Expression node, const NormalizationContext& c) {
  BinaryOp& div = node.as<BinaryOp>();
  const NumericClass left = numeric_class(div.left);
  const NumericClass right = numeric_class(div.right);
  using N = NumericClass;
  if (left == N::Integer && right == N::Integer) {
    auto lw = integer_width(div.left, c.read);
    auto rw = integer_width(div.right, c.read);
    if (lw && rw) {
      const DataType& wide = rw->rank > lw->rank ? rw->type : lw->type;
      BinaryFunc int_div;
      int_div.this_ = cast_to_integer_width(std::move(div.left), wide);
      int_div.expression = cast_to_integer_width(std::move(div.right), wide);
      return Expression::make<NodeKind::IntDiv>(std::move(int_div));
    }
  }
  if (!c.strict) return node;
  static constexpr std::string_view kM1 =
      "{} floating-point division may error on zero or overflow, while ClickHouse returns a non-finite Float64 value";
  static constexpr std::string_view kM2 =
      "{} decimal division precision, scale, rounding, and overflow semantics cannot be preserved for ClickHouse";
  static constexpr std::string_view kM3 =
      "{} integer division with unresolved operand widths cannot be preserved for ClickHouse";
  static constexpr std::string_view kM4 =
      "{} division with unresolved operand types cannot be preserved for ClickHouse";
  auto fail = [&](std::string_view m) { return unsupported_or_keep(Expression(), c, division_message(m, c.read)); };
  if (left == N::Integer) {
    if (right == N::Decimal) return fail(kM2);
    if (right == N::Integer) return fail(kM3);
    if (right == N::Unknown) return fail(kM4);
  } else {
    if (left == N::Unknown || right == N::Unknown) return fail(kM4);
    if (left == N::Decimal && right != N::Floating) return fail(kM2);
  }
  const ConstantClass a = constant_class(div.left);
  const ConstantClass b = constant_class(div.right);
  bool accepted = false;
  if (a.kind == ConstantClass::Zero && b.kind == ConstantClass::Finite) accepted = true;
  if (a.kind == ConstantClass::Finite && b.kind == ConstantClass::Finite && std::isfinite(a.value / b.value))
    accepted = true;
  if (!accepted) return fail(kM1);
  div.left = retype_float_cast(std::move(div.left), c.read);
  div.right = retype_float_cast(std::move(div.right), c.read);
  return node;
}

Expression safe_divide(Expression node, DialectType write) {
  SafeDivide& s = node.as<SafeDivide>();
  if (in(write, {D::Spark, D::Databricks}))
    return call("TRY_DIVIDE", args_of(std::move(s.this_), std::move(s.expression)));
  Expression a = paren_unless_simple(std::move(s.this_));
  Expression b = paren_unless_simple(std::move(s.expression));
  Expression cond = make_binary(NodeKind::Neq, b.clone(), make_number(0));
  auto if_func = [&](Expression value, std::optional<std::string> original_name) {
    IfFunc f;
    f.condition = std::move(cond);
    f.true_value = std::move(value);
    f.false_value = make_null();
    f.original_name = std::move(original_name);
    return Expression::make<NodeKind::IfFunc>(std::move(f));
  };
  switch (write) {
    case D::PostgreSQL: {
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(
          std::move(cond),
          make_binary(NodeKind::Div, make_cast(std::move(a), custom_type("DOUBLE PRECISION")), std::move(b)));
      return make_case(std::move(whens), make_null());
    }
    case D::Snowflake:
      return if_func(make_binary(NodeKind::Div, std::move(a), std::move(b)), std::string("IFF"));
    case D::DuckDB: {
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(std::move(cond), make_binary(NodeKind::Div, std::move(a), std::move(b)));
      return make_case(std::move(whens), make_null());
    }
    case D::Trino:
    case D::Presto:
      return if_func(make_binary(NodeKind::Div, make_cast(std::move(a), double_type()), std::move(b)), std::nullopt);
    default:
      return if_func(make_binary(NodeKind::Div, std::move(a), std::move(b)), std::nullopt);
  }
}

Expression division_nullif(Expression node, DialectType write) {
  BinaryOp& div = node.as<BinaryOp>();
  div.left_comments.clear();
  div.operator_comments.clear();
  div.trailing_comments.clear();
  div.inferred_type = std::nullopt;
  if (write == D::SQLite) {
    div.left = make_cast(std::move(div.left), float_type(true));
    return node;
  }
  if (in(write, {D::PostgreSQL, D::Redshift, D::Teradata, D::Materialize, D::RisingWave}))
    div.left = make_cast(std::move(div.left), custom_type("DOUBLE PRECISION"));
  else if (in(write, {D::Trino, D::Presto, D::Athena, D::Drill}))
    div.left = make_cast(std::move(div.left), double_type());
  else if (write == D::TSQL)
    div.left = make_cast(std::move(div.left), float_type(false));
  div.right = call("NULLIF", args_of(std::move(div.right), make_number(0)));
  return node;
}

Expression xor_as_and_or(Expression a, Expression b) {
  Expression not_b = make_paren(make_not(b.clone()));
  Expression not_a = make_paren(make_not(a.clone()));
  Expression left = make_paren(make_binary(NodeKind::And, std::move(a), std::move(not_b)));
  Expression right = make_paren(make_binary(NodeKind::And, std::move(not_a), std::move(b)));
  return make_binary(NodeKind::Or, std::move(left), std::move(right));
}

Expression xor_rewrite(Expression node, DialectType write) {
  Xor& x = node.as<Xor>();
  std::vector<Expression> operands;
  if (x.this_.has_value()) operands.push_back(std::move(*x.this_));
  if (x.expression.has_value()) operands.push_back(std::move(*x.expression));
  for (Expression& e : x.expressions) operands.push_back(std::move(e));
  if (write == D::Snowflake && operands.size() == 2) return call("BOOLXOR", std::move(operands));
  if (operands.empty()) return make_bool(false);
  if (operands.size() == 1) return std::move(operands[0]);
  Expression acc = xor_as_and_or(std::move(operands[0]), std::move(operands[1]));
  for (size_t i = 2; i < operands.size(); ++i) acc = xor_as_and_or(std::move(acc), std::move(operands[i]));
  return acc;
}

Expression any_lambda(Expression node) {
  QuantifiedExpr& q = node.as<QuantifiedExpr>();
  if (!q.op.has_value()) return node;
  NodeKind kind = NodeKind::Eq;
  switch (*q.op) {
    case QuantifiedOp::Eq:
      kind = NodeKind::Eq;
      break;
    case QuantifiedOp::Neq:
      kind = NodeKind::Neq;
      break;
    case QuantifiedOp::Lt:
      kind = NodeKind::Lt;
      break;
    case QuantifiedOp::Lte:
      kind = NodeKind::Lte;
      break;
    case QuantifiedOp::Gt:
      kind = NodeKind::Gt;
      break;
    case QuantifiedOp::Gte:
      kind = NodeKind::Gte;
      break;
  }
  LambdaExpr lambda;
  lambda.parameters.push_back(identifier_new("x"));
  lambda.body = make_binary(kind, std::move(q.this_), make_identifier("x"));
  return call("EXISTS", args_of(std::move(q.subquery), Expression::make<NodeKind::Lambda>(std::move(lambda))));
}

Expression div_function(Expression node, DialectType write) {
  Function& f = node.as<Function>();
  Expression a = std::move(f.args[0]);
  Expression b = std::move(f.args[1]);
  switch (write) {
    case D::BigQuery:
      return make_cast(call("DIV", args_of(std::move(a), std::move(b))), custom_type("NUMERIC"));
    case D::DuckDB: {
      BinaryFunc int_div;
      int_div.this_ = std::move(a);
      int_div.expression = std::move(b);
      return make_cast(Expression::make<NodeKind::IntDiv>(std::move(int_div)), decimal_type());
    }
    case D::SQLite: {
      Expression quotient = make_binary(NodeKind::Div, make_cast(std::move(a), custom_type("REAL")), std::move(b));
      return make_cast(make_cast(std::move(quotient), integer_type(true)), custom_type("REAL"));
    }
    case D::TSQL:
    case D::Fabric:
      return tsql_div_function(std::move(a), std::move(b), write);
    default:
      f.args[0] = std::move(a);
      f.args[1] = std::move(b);
      return node;
  }
}

// ---- Regular expressions.

Expression length_lambda() {
  LambdaExpr lambda;
  lambda.parameters.push_back(identifier_new("x"));
  UnaryFunc length;
  length.this_ = make_identifier("x");
  lambda.body = Expression::make<NodeKind::Length>(std::move(length));
  return Expression::make<NodeKind::Lambda>(std::move(lambda));
}

Expression length_of(Expression x) {
  UnaryFunc length;
  length.this_ = std::move(x);
  return Expression::make<NodeKind::Length>(std::move(length));
}

Expression d_pipe(Expression a, Expression b) {
  DPipe p;
  p.this_ = std::move(a);
  p.expression = std::move(b);
  return Expression::make<NodeKind::DPipe>(std::move(p));
}

Expression array_slice(Expression array, std::optional<Expression> start, std::optional<Expression> end) {
  ArraySlice s;
  s.this_ = std::move(array);
  s.start = std::move(start);
  s.end = std::move(end);
  return Expression::make<NodeKind::ArraySlice>(std::move(s));
}

bool is_one(const Expression& e) { return is_number_literal(e, "1"); }
bool is_zero(const Expression& e) { return is_number_literal(e, "0"); }

Expression substring2(Expression s, Expression pos) { return call("SUBSTRING", args_of(std::move(s), std::move(pos))); }

// The subject from a position argument: s itself at position 1.
Expression subject_at(Expression s, Expression pos, bool nullif_empty) {
  if (is_one(pos)) return s;
  Expression sub = substring2(std::move(s), std::move(pos));
  if (nullif_empty) return call("NULLIF", args_of(std::move(sub), make_string("")));
  return sub;
}

Expression regexp_substr(Expression node, bool all) {
  Function& f = node.as<Function>();
  const std::string_view target = all ? "REGEXP_EXTRACT_ALL" : "REGEXP_EXTRACT";
  std::vector<Expression>& a = f.args;
  const size_t n = a.size();
  if (n <= 2) {
    f.name = std::string(target);
    return node;
  }
  Expression s = std::move(a[0]);
  Expression p = std::move(a[1]);
  if (n == 3) return call(target, args_of(subject_at(std::move(s), std::move(a[2]), !all), std::move(p)));
  if (n == 4) {
    Expression subject = subject_at(std::move(s), std::move(a[2]), !all);
    Expression& occ = a[3];
    if (is_one(occ)) return call(target, args_of(std::move(subject), std::move(p)));
    Expression extracted = call("REGEXP_EXTRACT_ALL", args_of(std::move(subject), std::move(p)));
    if (all) return array_slice(std::move(extracted), std::move(occ), std::nullopt);
    return call("ARRAY_EXTRACT", args_of(std::move(extracted), std::move(occ)));
  }
  if (n == 5) return call(target, args_of(std::move(s), std::move(p)));
  Expression& grp = a[5];
  if (is_zero(grp)) return call(target, args_of(std::move(s), std::move(p)));
  return call(target, args_of(std::move(s), std::move(p), std::move(grp)));
}

// '(?flags)' || p when the flags are a non-empty string literal.
Expression pattern_with_flags(Expression p, const Expression* flags) {
  if (flags == nullptr) return p;
  const std::string* text = string_literal_text(*flags);
  if (text == nullptr || text->empty()) return p;
  return d_pipe(make_string("(?" + *text + ")"), std::move(p));
}

Expression regexp_count(Expression node) {
  std::vector<Expression>& a = node.as<Function>().args;
  if (a.size() < 2) return node;
  Expression s = std::move(a[0]);
  Expression p = std::move(a[1]);
  if (a.size() >= 3) s = substring2(std::move(s), std::move(a[2]));
  p = pattern_with_flags(std::move(p), a.size() >= 4 ? &a[3] : nullptr);
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(make_binary(NodeKind::Eq, p.clone(), make_string("")), make_number(0));
  return make_case(std::move(whens), length_of(call("REGEXP_EXTRACT_ALL", args_of(std::move(s), std::move(p)))));
}

Expression regexp_instr(Expression node) {
  std::vector<Expression>& a = node.as<Function>().args;
  if (a.empty()) return node;
  auto arg = [&](size_t i) -> Expression* { return i < a.size() ? &a[i] : nullptr; };
  Expression s = std::move(a[0]);
  Expression p = arg(1) ? std::move(a[1]) : make_string("");
  Expression* pos = arg(2);
  Expression* occ = arg(3);
  Expression* opt = arg(4);
  Expression* flags = arg(5);
  Expression nulls = make_binary(NodeKind::Or, make_binary(NodeKind::Is, s.clone(), make_null()),
                                 make_binary(NodeKind::Is, p.clone(), make_null()));
  for (Expression* e : {pos, occ, opt, flags})
    if (e != nullptr)
      nulls = make_binary(NodeKind::Or, std::move(nulls), make_binary(NodeKind::Is, e->clone(), make_null()));
  const bool from_start = pos == nullptr || is_one(*pos);
  Expression shift = from_start ? make_number(0) : make_binary(NodeKind::Sub, pos->clone(), make_number(1));
  Expression subject = from_start ? std::move(s) : substring2(std::move(s), std::move(*pos));
  Expression pattern = pattern_with_flags(std::move(p), flags);
  Expression o = occ != nullptr ? std::move(*occ) : make_number(1);
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(std::move(nulls), make_null());
  whens.emplace_back(make_binary(NodeKind::Eq, pattern.clone(), make_string("")), make_number(0));
  whens.emplace_back(
      make_binary(NodeKind::Lt, length_of(call("REGEXP_EXTRACT_ALL", args_of(subject.clone(), pattern.clone()))),
                  o.clone()),
      make_number(0));
  Expression splits =
      array_slice(call("STRING_SPLIT_REGEX", args_of(subject.clone(), pattern.clone())), make_number(1), o.clone());
  Expression matches = array_slice(call("REGEXP_EXTRACT_ALL", args_of(std::move(subject), std::move(pattern))),
                                   make_number(1), make_binary(NodeKind::Sub, std::move(o), make_number(1)));
  auto summed = [](Expression list) {
    return call("COALESCE",
                args_of(call("LIST_SUM", args_of(call("LIST_TRANSFORM", args_of(std::move(list), length_lambda())))),
                        make_number(0)));
  };
  Expression total =
      make_binary(NodeKind::Add,
                  make_binary(NodeKind::Add, make_binary(NodeKind::Add, make_number(1), summed(std::move(splits))),
                              summed(std::move(matches))),
                  std::move(shift));
  return make_case(std::move(whens), std::move(total));
}

Expression regexp_replace_position(Expression node) {
  std::vector<Expression>& a = node.as<Function>().args;
  Expression s = std::move(a[0]);
  Expression p = std::move(a[1]);
  Expression r = std::move(a[2]);
  Expression& pos = a[3];
  Expression& occ = a[4];
  if (is_one(pos) && is_one(occ)) return call("REGEXP_REPLACE", args_of(std::move(s), std::move(p), std::move(r)));
  if (is_one(pos) && is_zero(occ))
    return call("REGEXP_REPLACE", args_of(std::move(s), std::move(p), std::move(r), make_string("g")));
  const bool global = is_zero(occ);
  Expression prefix_len;
  const std::string* pos_text = number_literal_text(pos);
  std::optional<int64_t> pos_value = pos_text ? read_i64(*pos_text) : std::nullopt;
  if (pos_value && *pos_value != std::numeric_limits<int64_t>::min())
    prefix_len = make_number(*pos_value - 1);
  else
    prefix_len = make_binary(NodeKind::Sub, pos.clone(), make_number(1));
  Expression prefix = call("SUBSTRING", args_of(s.clone(), make_number(1), std::move(prefix_len)));
  std::vector<Expression> replace_args = args_of(substring2(std::move(s), std::move(pos)), std::move(p), std::move(r));
  if (global) replace_args.push_back(make_string("g"));
  return d_pipe(std::move(prefix), call("REGEXP_REPLACE", std::move(replace_args)));
}

Expression regexp_extract_all_for_snowflake(Expression node) {
  Function& f = node.as<Function>();
  if (f.args.size() < 2) {
    f.name = "REGEXP_SUBSTR_ALL";
    return node;
  }
  Expression s = std::move(f.args[0]);
  Expression p = std::move(f.args[1]);
  const std::string* text = string_literal_text(p);
  if (text != nullptr && text->find('(') != std::string::npos && text->find(')') != std::string::npos)
    return call("REGEXP_SUBSTR_ALL",
                args_of(std::move(s), std::move(p), make_number(1), make_number(1), make_string("c"), make_number(1)));
  return call("REGEXP_SUBSTR_ALL", args_of(std::move(s), std::move(p)));
}

Expression regexp_partial_match(Expression node) {
  RegexpFunc& r = node.as<RegexpFunc>();
  if (const std::string* text = string_literal_text(r.pattern)) {
    r.pattern = make_string(".*" + *text + ".*");
  } else {
    Expression chain = make_binary(NodeKind::Concat, make_string(".*"), std::move(r.pattern));
    chain = make_binary(NodeKind::Concat, std::move(chain), make_string(".*"));
    r.pattern = make_paren(std::move(chain));
  }
  return node;
}

Result<Expression> regexp_anchored(Expression node, const NormalizationContext& c) {
  RegexpFunc& r = node.as<RegexpFunc>();
  std::string prefix;
  if (!r.flags.has_value()) {
    prefix = "(?-s)";
  } else {
    const Expression& flags = *r.flags;
    if (!flags.is(NodeKind::Literal))
      return unsupported_or_keep(std::move(node), c,
                                 "Snowflake REGEXP_LIKE with dynamic parameters cannot be preserved");
    const std::string* text = string_literal_text(flags);
    if (text == nullptr)
      return unsupported_or_keep(std::move(node), c,
                                 "Snowflake REGEXP_LIKE with non-string parameters cannot be preserved");
    bool insensitive = false, multi_line = false, dot_all = false;
    for (char ch : *text) {
      char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
      switch (lower) {
        case 'c':
          insensitive = false;
          break;
        case 'i':
          insensitive = true;
          break;
        case 'm':
          multi_line = true;
          break;
        case 's':
          dot_all = true;
          break;
        case 'e':
          break;
        default: {
          std::string message = "Snowflake REGEXP_LIKE parameter `";
          message += lower;
          message += "` cannot be preserved";
          return unsupported_or_keep(std::move(node), c, message);
        }
      }
    }
    std::string letters;
    if (insensitive) letters += 'i';
    if (multi_line) letters += 'm';
    prefix = dot_all ? "(?" + letters + "s)" : "(?" + letters + "-s)";
  }
  if (const std::string* text = string_literal_text(r.pattern)) {
    r.pattern = make_string(prefix + "^(" + *text + ")$");
  } else {
    r.pattern = call("concat", args_of(make_string(prefix + "^("), std::move(r.pattern), make_string(")$")));
  }
  r.flags.reset();
  return node;
}

Result<Expression> internal_mismatch(std::string_view text) { return CoreError::internal(std::string(text)); }

}  // namespace

Result<Expression> normalize_operators(Expression node, uint8_t action, const NormalizationContext& c) {
  switch (action) {
    case kIfDivision: {
      if (!node.is(NodeKind::IfFunc)) return internal_mismatch("action only triggered for IfFunc expressions");
      IfFunc& f = node.as<IfFunc>();
      if (f.false_value.has_value() && f.false_value->is(NodeKind::Div)) {
        BinaryOp& div = f.false_value->as<BinaryOp>();
        div.left = make_cast(std::move(div.left), c.write == D::SQLite ? float_type(true) : double_type());
        div.left_comments.clear();
        div.operator_comments.clear();
        div.trailing_comments.clear();
        div.inferred_type = std::nullopt;
      }
      return node;
    }
    case kClickHouseDivision:
      if (!node.is(NodeKind::Div)) return internal_mismatch("action only triggered for Div expressions");
      return clickhouse_division(std::move(node), c);
    case kRegexpReplaceGlobal: {
      if (!node.is(NodeKind::Function)) return node;
      std::vector<Expression>& a = node.as<Function>().args;
      if (a.size() < 3) return node;
      return call("REGEXP_REPLACE", args_of(std::move(a[0]), std::move(a[1]), std::move(a[2]), make_string("g")));
    }
    case kSafeDivide:
      if (!node.is(NodeKind::SafeDivide)) return node;
      return safe_divide(std::move(node), c.write);
    case kRegexpMatches: {
      if (!node.is(NodeKind::RegexpLike)) return node;
      RegexpFunc& r = node.as<RegexpFunc>();
      std::vector<Expression> args = args_of(std::move(r.this_), std::move(r.pattern));
      if (r.flags.has_value()) args.push_back(std::move(*r.flags));
      return call("REGEXP_MATCHES", std::move(args));
    }
    case kPatindex:
      if (node.is(NodeKind::RegexpLike)) {
        RegexpFunc& r = node.as<RegexpFunc>();
        return build_patindex_gt_zero(std::move(r.this_), std::move(r.pattern), false);
      }
      if (node.is(NodeKind::RegexpILike)) {
        RegexpILike& r = node.as<RegexpILike>();
        return build_patindex_gt_zero(std::move(r.this_), std::move(r.expression), true);
      }
      return node;
    case kSimilarToLike: {
      if (!node.is(NodeKind::SimilarTo)) return node;
      SimilarToExpr& s = node.as<SimilarToExpr>();
      LikeOp like;
      like.left = std::move(s.this_);
      like.right = std::move(s.pattern);
      like.escape = std::move(s.escape);
      Expression result = Expression::make<NodeKind::Like>(std::move(like));
      if (s.not_) return make_not(std::move(result));
      return result;
    }
    case kDivisionNullIf:
      if (!node.is(NodeKind::Div)) return node;
      return division_nullif(std::move(node), c.write);
    case kExplicitNullOrdering: {
      if (!node.is(NodeKind::Ordered)) return node;
      Ordered& o = node.as<Ordered>();
      const bool read_default = nulls_first_by_default(c.read, o.desc);
      if (read_default != nulls_first_by_default(c.write, o.desc)) o.nulls_first = read_default;
      return node;
    }
    case kXor:
      if (!node.is(NodeKind::Xor)) return node;
      return xor_rewrite(std::move(node), c.write);
    case kAtParameter:
      if (node.is(NodeKind::Parameter)) node.as<Parameter>().style = ParameterStyle::At;
      return node;
    case kAnyLambda:
      if (!node.is(NodeKind::Any)) return node;
      return any_lambda(std::move(node));
    case kDropRespectNulls: {
      if (!node.is(NodeKind::WindowFunction)) return node;
      Expression& f = node.as<WindowFunction>().this_;
      if (f.is(NodeKind::FirstValue) || f.is(NodeKind::LastValue)) f.as<ValueFunc>().ignore_nulls.reset();
      return node;
    }
    case kDropNullOrdering:
      if (node.is(NodeKind::Ordered)) node.as<Ordered>().nulls_first.reset();
      return node;
    case kWindowNullOrdering:
      if (node.is(NodeKind::WindowFunction))
        for (Ordered& o : node.as<WindowFunction>().over.order_by) o.nulls_first.reset();
      return node;
    case kConcatVarchar: {
      if (!node.is(NodeKind::Concat)) return node;
      BinaryOp& op = node.as<BinaryOp>();
      return call("CONCAT", args_of(make_cast(std::move(op.left), varchar_type()),
                                    make_cast(std::move(op.right), varchar_type())));
    }
    case kConcatTextCasts: {
      if (!node.is(NodeKind::Concat)) return node;
      BinaryOp& op = node.as<BinaryOp>();
      op.left = text_cast_unless_string(std::move(op.left));
      op.right = text_cast_unless_string(std::move(op.right));
      return node;
    }
    case kDivFunction:
      if (!node.is(NodeKind::Function) || node.as<Function>().args.size() != 2) return node;
      return div_function(std::move(node), c.write);
    case kRegexpSubstr:
      if (!node.is(NodeKind::Function)) return node;
      return regexp_substr(std::move(node), false);
    case kDropGroupZero: {
      if (!node.is(NodeKind::Function)) return node;
      Function& f = node.as<Function>();
      if (f.args.size() == 6 && is_zero(f.args[5])) f.args.pop_back();
      return call(f.name, std::move(f.args));
    }
    case kRegexpSubstrAll:
      if (!node.is(NodeKind::Function)) return node;
      return regexp_substr(std::move(node), true);
    case kRegexpCount:
      if (!node.is(NodeKind::Function)) return node;
      return regexp_count(std::move(node));
    case kRegexpInstr:
      if (!node.is(NodeKind::Function)) return node;
      return regexp_instr(std::move(node));
    case kRegexpReplacePosition:
      if (!node.is(NodeKind::Function) || node.as<Function>().args.size() != 5) return node;
      return regexp_replace_position(std::move(node));
    case kRegexpFullMatch: {
      if (!node.is(NodeKind::RegexpLike)) return node;
      RegexpFunc& r = node.as<RegexpFunc>();
      std::vector<Expression> args = args_of(std::move(r.this_), std::move(r.pattern));
      if (r.flags.has_value()) args.push_back(std::move(*r.flags));
      return call("REGEXP_FULL_MATCH", std::move(args));
    }
    case kRegexpExtractAll:
      if (!node.is(NodeKind::Function)) return node;
      return regexp_extract_all_for_snowflake(std::move(node));
    case kRegexpPartialMatch:
      if (!node.is(NodeKind::RegexpLike)) return node;
      return regexp_partial_match(std::move(node));
    case kRegexpAnchored:
      if (!node.is(NodeKind::RegexpLike)) return internal_mismatch("action only triggered for RegexpLike expressions");
      return regexp_anchored(std::move(node), c);
    case kRemoveDefaultFrame:
      if (node.is(NodeKind::WindowFunction)) node.as<WindowFunction>().over.frame = std::nullopt;
      return node;
    case kAddDefaultFrame: {
      if (!node.is(NodeKind::WindowFunction)) return node;
      WindowFrame frame;
      frame.kind = WindowFrameKind::Rows;
      frame.start = WindowFrameBound(WindowFrameBound::UnboundedPreceding{});
      frame.end = WindowFrameBound(WindowFrameBound::UnboundedFollowing{});
      node.as<WindowFunction>().over.frame = std::move(frame);
      return node;
    }
    default:
      return node;
  }
}

}  // namespace zsql::norm
