// The Snowflake function-call rewrite: calls whose names come from other dialects get Snowflake's
// names, typed nodes, safe-arithmetic expansions and normalised date-part and format arguments;
// plus the date-part alias table, the format-string rewrites and typed lambda parameters.
#include <algorithm>
#include <array>

#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_snowflake.hpp"
#include "transpile/passes.hpp"

namespace zsql {

namespace {

using rules::Args;
using rules::args_of;
using rules::call;

Expression bin(NodeKind k, Expression l, Expression r) { return binary_node(k, std::move(l), std::move(r)); }
Expression num(int64_t v) { return number_literal_from_i64(v); }
Expression str(std::string_view s) { return expr::string_literal(s); }

enum class Rule : uint8_t {
  Keep, Rename, CurrentTimestampSynonym, CurrentTimestamp, Log, Time, StringAgg, ExtractCall, CeilingRename,
  UuidStringRename, BitBinary, BitNot, Space, Replace, RegexpReplace, Strtok, StrtokToArray, ApproxTopK, Transform,
  If, Iff, Nvl, Len, Square, Pow, Mod, Like, ILike, RLike, EndsWith, BoolAnd, BoolOr, Skew, Rand, Uuid, CurrentDate,
  ArrayConstruct, Monthname, Dayname, Search, TryToDouble, Div0, Div0Null, SafeDivide, NullIfZero, ZeroIfNull,
  DateDiff, DateAdd, DatePart, DateTrunc, LastDay, Date, MarkerDate, ToDate, TryToDate, ToTime, TryToTime,
  ToTimestamp, TryToTimestamp, ToTimestampTz, ToTimestampNtz, ToTimestampLtz, Timestamp, DateFormat, ToChar,
  Convert, Round, Struct, GetPath,
};

constexpr uint8_t kAny = 0xFF;

struct NameRule {
  std::string_view name;
  Rule rule;
  std::string_view new_name = {};
  uint8_t min = 0;
  uint8_t max = kAny;
};

constexpr NameRule R(std::string_view n, std::string_view to, uint8_t min = 0, uint8_t max = kAny) {
  return {n, Rule::Rename, to, min, max};
}

constexpr auto kUnsortedRules = std::to_array<NameRule>({
    // Listed, and kept as they are.
    {"NVL2", Rule::Keep}, {"SPLIT", Rule::Keep}, {"TIMEADD", Rule::Keep}, {"FLATTEN", Rule::Keep},
    {"UNIFORM", Rule::Keep}, {"DESCRIBE", Rule::Keep}, {"CHARINDEX", Rule::Keep}, {"ARRAY_AGG", Rule::Keep},
    {"DAYOFWEEK", Rule::Keep}, {"DAYOFYEAR", Rule::Keep}, {"DAYOFMONTH", Rule::Keep},
    {"OBJECT_CONSTRUCT", Rule::Keep}, {"REGEXP_SUBSTR_ALL", Rule::Keep}, {"OBJECT_CONSTRUCT_KEEP_NULL", Rule::Keep},
    // New names.
    {"NOW", Rule::CurrentTimestampSynonym}, {"GETDATE", Rule::CurrentTimestampSynonym},
    {"SYSTIMESTAMP", Rule::CurrentTimestampSynonym}, {"LOCALTIMESTAMP", Rule::CurrentTimestampSynonym},
    {"CURRENT_TIMESTAMP", Rule::CurrentTimestamp}, R("LOG", "LN", 1, 1), R("TIME", "TIME_FROM_PARTS", 3, 3),
    R("TIMEFROMPARTS", "TIME_FROM_PARTS"), R("DATEFROMPARTS", "DATE_FROM_PARTS"),
    R("TIMESTAMPFROMPARTS", "TIMESTAMP_FROM_PARTS"), R("TIMESTAMPNTZFROMPARTS", "TIMESTAMP_FROM_PARTS"),
    R("TIMESTAMP_NTZ_FROM_PARTS", "TIMESTAMP_FROM_PARTS"), R("TIMESTAMPTZFROMPARTS", "TIMESTAMP_TZ_FROM_PARTS"),
    R("TIMESTAMPLTZFROMPARTS", "TIMESTAMP_LTZ_FROM_PARTS"), R("STRING_AGG", "LISTAGG", 1),
    R("GROUP_CONCAT", "LISTAGG", 1), R("TRY_TO_DECIMAL", "TRY_TO_NUMBER"), R("TRY_TO_NUMERIC", "TRY_TO_NUMBER"),
    R("TO_DECIMAL", "TO_NUMBER"), R("TO_NUMERIC", "TO_NUMBER"), R("JSON_PARSE", "PARSE_JSON"),
    R("PARSE_JSON", "PARSE_JSON"), R("JSON_EXTRACT", "GET_PATH"), R("JSON_EXTRACT_SCALAR", "JSON_EXTRACT_PATH_TEXT"),
    R("APPROX_DISTINCT", "APPROX_COUNT_DISTINCT"), R("APPROXIMATE_JACCARD_INDEX", "APPROXIMATE_SIMILARITY"),
    R("TIMESTAMPDIFF", "DATEDIFF"), R("TIMEDIFF", "DATEDIFF"), R("TIMESTAMPADD", "DATEADD"),
    R("EXTRACT", "DATE_PART", 2, 2), R("ARRAY", "ARRAY_CONSTRUCT"), R("UNNEST", "FLATTEN"), R("EXPLODE", "FLATTEN"),
    R("SUBSTR", "SUBSTRING"), R("ARBITRARY", "ANY_VALUE"), R("WEEKOFYEAR", "WEEK"), R("LEVENSHTEIN", "EDITDISTANCE"),
    R("VAR_SAMP", "VARIANCE"), R("VAR_POP", "VARIANCE_POP"), R("STDDEV_SAMP", "STDDEV"), R("SHA", "SHA1"),
    R("SHA1_HEX", "SHA1"), R("SHA2_HEX", "SHA2"), R("MD5_HEX", "MD5"), R("DESC", "DESCRIBE"),
    {"CEILING", Rule::CeilingRename}, {"UUID_STRING", Rule::UuidStringRename}, R("BIT_OR", "BITOR", 2),
    R("BIT_AND", "BITAND", 2), R("BIT_XOR", "BITXOR", 2), R("BIT_NOT", "BITNOT", 1, 1),
    R("BIT_SHIFTLEFT", "BITSHIFTLEFT", 2), R("BIT_SHIFTRIGHT", "BITSHIFTRIGHT", 2), {"SPACE", Rule::Space},
    {"REPLACE", Rule::Replace}, {"REGEXP_REPLACE", Rule::RegexpReplace}, {"STRTOK", Rule::Strtok},
    {"STRTOK_TO_ARRAY", Rule::StrtokToArray}, {"APPROX_TOP_K", Rule::ApproxTopK}, {"TRANSFORM", Rule::Transform},
    // Typed nodes.
    {"IF", Rule::If}, {"IFF", Rule::Iff}, {"NVL", Rule::Nvl}, {"IFNULL", Rule::Nvl}, {"LEN", Rule::Len},
    {"SQUARE", Rule::Square}, {"POW", Rule::Pow}, {"MOD", Rule::Mod}, {"LIKE", Rule::Like}, {"ILIKE", Rule::ILike},
    {"RLIKE", Rule::RLike}, {"ENDSWITH", Rule::EndsWith}, {"ENDS_WITH", Rule::EndsWith}, {"BOOL_AND", Rule::BoolAnd},
    {"BOOLAND_AGG", Rule::BoolAnd}, {"LOGICAL_AND", Rule::BoolAnd}, {"BOOL_OR", Rule::BoolOr},
    {"BOOLOR_AGG", Rule::BoolOr}, {"LOGICAL_OR", Rule::BoolOr}, {"SKEW", Rule::Skew}, {"SKEWNESS", Rule::Skew},
    {"RAND", Rule::Rand}, {"UUID", Rule::Uuid}, {"NEWID", Rule::Uuid}, {"GEN_RANDOM_UUID", Rule::Uuid},
    {"CURRENT_DATE", Rule::CurrentDate}, {"ARRAY_CONSTRUCT", Rule::ArrayConstruct}, {"MONTHNAME", Rule::Monthname},
    {"DAYNAME", Rule::Dayname}, {"SEARCH", Rule::Search}, {"TRY_TO_DOUBLE", Rule::TryToDouble},
    // Safe arithmetic.
    {"DIV0", Rule::Div0}, {"DIV0NULL", Rule::Div0Null}, {"SAFE_DIVIDE", Rule::SafeDivide},
    {"NULLIFZERO", Rule::NullIfZero}, {"ZEROIFNULL", Rule::ZeroIfNull},
    // Dates and times.
    {"DATEDIFF", Rule::DateDiff}, {"DATEADD", Rule::DateAdd}, {"DATE_PART", Rule::DatePart},
    {"DATE_TRUNC", Rule::DateTrunc}, {"LAST_DAY", Rule::LastDay}, {"DATE", Rule::Date},
    {"_ZALVORIN_DATE", Rule::MarkerDate}, {"TO_DATE", Rule::ToDate}, {"TRY_TO_DATE", Rule::TryToDate},
    {"TO_TIME", Rule::ToTime}, {"TRY_TO_TIME", Rule::TryToTime}, {"TO_TIMESTAMP", Rule::ToTimestamp},
    {"TRY_TO_TIMESTAMP", Rule::TryToTimestamp}, {"TO_TIMESTAMP_TZ", Rule::ToTimestampTz},
    {"TO_TIMESTAMP_NTZ", Rule::ToTimestampNtz}, {"TO_TIMESTAMP_LTZ", Rule::ToTimestampLtz},
    {"TIMESTAMP", Rule::Timestamp}, {"DATE_FORMAT", Rule::DateFormat}, {"TO_CHAR", Rule::ToChar},
    {"CONVERT", Rule::Convert},
    // Other argument rewrites.
    {"ROUND", Rule::Round}, {"STRUCT", Rule::Struct}, {"GET_PATH", Rule::GetPath},
});

constexpr auto kRules = sorted_by<&NameRule::name>(kUnsortedRules);
static_assert(strictly_sorted_by<&NameRule::name>(kRules), "a Snowflake function name has two rules");

const NameRule* find_rule(std::string_view upper) { return find_sorted_by<&NameRule::name>(kRules, upper); }

Expression paren_wrap_arithmetic(Expression e) {
  switch (e.kind()) {
    case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul: case NodeKind::Div: return paren_node(std::move(e));
    default: return e;
  }
}

Expression iff(Expression c, Expression t, std::optional<Expression> f) {
  IfFunc i;
  i.condition = std::move(c);
  i.true_value = std::move(t);
  i.false_value = std::move(f);
  i.original_name = "IFF";
  return Expression::make<NodeKind::IfFunc>(std::move(i));
}

Expression is_null_of(Expression e) {
  IsNull n;
  n.this_ = std::move(e);
  return Expression::make<NodeKind::IsNull>(std::move(n));
}


Expression typed_aggregate(NodeKind kind, Expression x, std::string_view name) {
  AggFunc a;
  a.this_ = std::move(x);
  a.name = std::string(name);
  return Expression(kind, std::move(a));
}

Args deep_clone_args(const Args& args) {
  Args out;
  out.reserve(args.size());
  for (const Expression& a : args) out.push_back(a.clone());
  return out;
}

bool is_numeric_text(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return true;
}

bool has_datetime_separator(std::string_view t) { return t.find_first_of("-: /") != std::string_view::npos; }

bool is_integer_literal(const Expression& e) {
  const std::string* t = number_literal_value(e);
  return t && decimal_i64_value(*t).has_value();
}

bool is_temporal_type(const DataType& t) {
  return t.tag() == DataType::Tag::Date || t.tag() == DataType::Tag::Time || t.tag() == DataType::Tag::Timestamp;
}

bool is_temporal_expression(const Expression& node) {
  const Expression& e = strip_parens(node);
  switch (e.kind()) {
    case NodeKind::CurrentDate: case NodeKind::CurrentTime: case NodeKind::CurrentTimestamp:
    case NodeKind::CurrentTimestampLTZ: case NodeKind::ToDate: case NodeKind::ToTimestamp: case NodeKind::Date:
    case NodeKind::Time: case NodeKind::CurrentDatetime: case NodeKind::Localtime: case NodeKind::Localtimestamp:
    case NodeKind::Systimestamp: case NodeKind::UtcTime: case NodeKind::UtcTimestamp: case NodeKind::DateStrToDate:
    case NodeKind::StrToTime: case NodeKind::TimeStrToTime:
      return true;
    case NodeKind::Cast: case NodeKind::TryCast: case NodeKind::SafeCast:
      return is_temporal_type(*e.as<Cast>().to);
    default: {
      const DataType* t = expr::inferred_type(e);
      return t && is_temporal_type(*t);
    }
  }
}

std::string snowflake_path_text(std::string_view t) {
  if (t.find_first_of(".[:") != std::string_view::npos) {
    std::string out(t);
    std::replace(out.begin(), out.end(), ':', '.');
    return out;
  }
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  bool plain = !t.empty() && letter(t.front()) &&
               std::all_of(t.begin() + 1, t.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
  if (plain) return std::string(t);
  return "[\"" + std::string(t) + "\"]";
}

// The ODBC type names CONVERT accepts.
struct OdbcType {
  std::string_view name;
  DataType::Tag tag;
  bool real = false;
};
constexpr std::array kOdbcTypes = std::to_array<OdbcType>({
    {"SQL_INT", DataType::Tag::Int}, {"SQL_INTEGER", DataType::Tag::Int}, {"SQL_SMALLINT", DataType::Tag::SmallInt},
    {"SQL_BIGINT", DataType::Tag::BigInt}, {"SQL_REAL", DataType::Tag::Float, true}, {"SQL_FLOAT", DataType::Tag::Float},
    {"SQL_DOUBLE", DataType::Tag::Double}, {"SQL_DECIMAL", DataType::Tag::Decimal},
    {"SQL_VARCHAR", DataType::Tag::VarChar}, {"SQL_DATE", DataType::Tag::Date}, {"SQL_TIME", DataType::Tag::Time},
    {"SQL_TIMESTAMP", DataType::Tag::Timestamp},
});

DataType odbc_type(const OdbcType& t) {
  switch (t.tag) {
    case DataType::Tag::Int: return DataType(DataType::Int{});
    case DataType::Tag::SmallInt: return DataType(DataType::SmallInt{});
    case DataType::Tag::BigInt: return DataType(DataType::BigInt{});
    case DataType::Tag::Float: return DataType(DataType::Float{.real_spelling = t.real});
    case DataType::Tag::Double: return DataType(DataType::Double{});
    case DataType::Tag::Decimal: return DataType(DataType::Decimal{});
    case DataType::Tag::VarChar: return DataType(DataType::VarChar{});
    case DataType::Tag::Date: return DataType(DataType::Date{});
    case DataType::Tag::Time: return DataType(DataType::Time{});
    default: return DataType(DataType::Timestamp{});
  }
}

bool is_date_like_literal(const Expression& e) {
  const std::string* t = string_literal_value(e);
  return t && t->find('-') != std::string::npos && t->size() >= 8 && t->size() <= 12;
}

void format_second(Args& a) {
  if (a.size() >= 2) a[1] = snowflake_format_literal(std::move(a[1]));
}

}  // namespace

Result<Expression> snowflake_transform_function(Function f) {
  for (Expression& arg : f.args) {
    TRY_ASSIGN(arg, stack_guard::run([&]() -> Result<Expression> { return snowflake_transform_expr(std::move(arg)); }));
  }
  f.span.reset();
  f.inferred_type.reset();
  auto kept = [&]() -> Result<Expression> { return Expression::make<NodeKind::Function>(std::move(f)); };
  UpperName upper(f.name);
  const NameRule* rule = find_rule(upper.view());
  if (!rule) return kept();
  Args& a = f.args;
  const std::size_t n = a.size();
  switch (rule->rule) {
    case Rule::Keep:
      return kept();
    case Rule::Rename:
      if (n < rule->min || (rule->max != kAny && n > rule->max)) return kept();
      return call(rule->new_name, std::move(a));
    case Rule::CurrentTimestampSynonym: {
      Function out = function_new("CURRENT_TIMESTAMP", std::move(a));
      out.no_parens = f.no_parens;
      return Expression::make<NodeKind::Function>(std::move(out));
    }
    case Rule::CurrentTimestamp:
      if (n != 0) return kept();
      return call("CURRENT_TIMESTAMP", {});
    case Rule::CeilingRename:
      if (n == 1) return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
      return call("CEIL", std::move(a));
    case Rule::UuidStringRename:
      if (n == 0) return Expression::make<NodeKind::Uuid>(Uuid{});
      return call("UUID_STRING", std::move(a));
    case Rule::Space:
      if (n != 1) return kept();
      return call("REPEAT", args_of(str(" "), std::move(a[0])));
    case Rule::Replace:
    case Rule::RegexpReplace:
      if (n != 2) return kept();
      a.push_back(str(""));
      return call(rule->rule == Rule::Replace ? "REPLACE" : "REGEXP_REPLACE", std::move(a));
    case Rule::Strtok:
      if (n == 0) return kept();
      if (n == 1) a.push_back(str(" "));
      if (n <= 2) a.push_back(num(1));
      return call("STRTOK", std::move(a));
    case Rule::StrtokToArray:
      if (n != 1) return kept();
      a.push_back(str(" "));
      return call("STRTOK_TO_ARRAY", std::move(a));
    case Rule::ApproxTopK:
      if (n != 1) return kept();
      a.push_back(num(1));
      return call("APPROX_TOP_K", std::move(a));
    case Rule::Transform:
      return call("TRANSFORM", rewrite_typed_lambdas(std::move(a)));

    // ---- typed nodes
    case Rule::If:
    case Rule::Iff: {
      if (n < 2) return kept();
      std::optional<Expression> otherwise;
      if (n >= 3) otherwise = std::move(a[2]);
      else if (rule->rule == Rule::If) otherwise = null_literal();
      return iff(std::move(a[0]), std::move(a[1]), std::move(otherwise));
    }
    case Rule::Nvl: {
      if (n != 2) return kept();
      VarArgFunc v;
      v.expressions = std::move(a);
      return Expression::make<NodeKind::Coalesce>(std::move(v));
    }
    case Rule::Len:
      if (n != 1) return kept();
      return unary_func_node(NodeKind::Length, std::move(a[0]));
    case Rule::Square:
    case Rule::Pow: {
      if (rule->rule == Rule::Square ? n != 1 : n != 2) return kept();
      BinaryFunc p;
      p.this_ = std::move(a[0]);
      p.expression = rule->rule == Rule::Square ? num(2) : std::move(a[1]);
      return Expression::make<NodeKind::Power>(std::move(p));
    }
    case Rule::Mod:
      if (n != 2) return kept();
      return bin(NodeKind::Mod, std::move(a[0]), std::move(a[1]));
    case Rule::Like:
    case Rule::ILike: {
      if (n < 2) return kept();
      LikeOp l;
      l.left = std::move(a[0]);
      l.right = std::move(a[1]);
      if (n >= 3) l.escape = std::move(a[2]);
      return Expression(rule->rule == Rule::Like ? NodeKind::Like : NodeKind::ILike, std::move(l));
    }
    case Rule::RLike: {
      if (n < 2) return kept();
      RegexpFunc r;
      r.this_ = std::move(a[0]);
      r.pattern = std::move(a[1]);
      if (n >= 3) r.flags = std::move(a[2]);
      return Expression::make<NodeKind::RegexpLike>(std::move(r));
    }
    case Rule::EndsWith: {
      if (n != 2) return kept();
      BinaryFunc e;
      e.this_ = std::move(a[0]);
      e.expression = std::move(a[1]);
      return Expression::make<NodeKind::EndsWith>(std::move(e));
    }
    case Rule::BoolAnd:
      if (n < 1) return kept();
      return typed_aggregate(NodeKind::LogicalAnd, std::move(a[0]), "BOOLAND_AGG");
    case Rule::BoolOr:
      if (n < 1) return kept();
      return typed_aggregate(NodeKind::LogicalOr, std::move(a[0]), "BOOLOR_AGG");
    case Rule::Skew:
      if (n < 1) return kept();
      return typed_aggregate(NodeKind::Skewness, std::move(a[0]), "SKEW");
    case Rule::Rand: {
      Rand r;
      if (n >= 1) r.seed = std::move(a[0]);
      return Expression::make<NodeKind::Rand>(std::move(r));
    }
    case Rule::Uuid:
      return Expression::make<NodeKind::Uuid>(Uuid{});
    case Rule::CurrentDate:
      return Expression::make<NodeKind::CurrentDate>();
    case Rule::ArrayConstruct: {
      ArrayConstructor c;
      c.expressions = std::move(a);
      c.bracket_notation = true;
      return Expression::make<NodeKind::ArrayFunc>(std::move(c));
    }
    case Rule::Monthname:
      if (n != 1) return kept();
      return Expression::make<NodeKind::Monthname>(Monthname{.this_ = std::move(a[0]), .abbreviated = str("true")});
    case Rule::Dayname:
      if (n != 1) return kept();
      return Expression::make<NodeKind::Dayname>(Dayname{.this_ = std::move(a[0]), .abbreviated = str("true")});
    case Rule::Search: {
      if (n < 2) return kept();
      Search s;
      s.this_ = std::move(a[0]);
      s.expression = std::move(a[1]);
      for (std::size_t i = 2; i < n; ++i) {
        NamedArgument* named = a[i].get_if<NamedArgument>();
        if (!named || !a[i].is(NodeKind::NamedArgument)) continue;
        UpperName key(named->name.name);
        if (key.view() == "ANALYZER") s.analyzer = std::move(named->value);
        else if (key.view() == "SEARCH_MODE") s.search_mode = std::move(named->value);
      }
      return Expression::make<NodeKind::Search>(std::move(s));
    }
    case Rule::TryToDouble: {
      ToDouble d;
      if (n == 1) {
        d.this_ = std::move(a[0]);
      } else if (const std::string* fmt = n == 2 ? string_literal_value(a[1]) : nullptr) {
        d.format = *fmt;
        d.this_ = std::move(a[0]);
      } else {
        return kept();
      }
      d.safe = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true});
      return Expression::make<NodeKind::ToDouble>(std::move(d));
    }

    // ---- safe arithmetic
    case Rule::Div0:
    case Rule::Div0Null: {
      if (n != 2) return kept();
      Expression x = paren_wrap_arithmetic(std::move(a[0]));
      Expression y = paren_wrap_arithmetic(std::move(a[1]));
      Expression test = rule->rule == Rule::Div0
                            ? bin(NodeKind::And, bin(NodeKind::Eq, y.clone(), num(0)),
                                  unary_op_node(NodeKind::Not, is_null_of(x.clone())))
                            : bin(NodeKind::Or, bin(NodeKind::Eq, y.clone(), num(0)), is_null_of(y.clone()));
      return iff(std::move(test), num(0), bin(NodeKind::Div, std::move(x), std::move(y)));
    }
    case Rule::SafeDivide: {
      if (n != 2) return kept();
      Expression test = bin(NodeKind::Neq, a[1].clone(), num(0));
      return iff(std::move(test), bin(NodeKind::Div, std::move(a[0]), std::move(a[1])), null_literal());
    }
    case Rule::NullIfZero: {
      if (n != 1) return kept();
      Expression test = bin(NodeKind::Eq, a[0].clone(), num(0));
      return iff(std::move(test), null_literal(), std::move(a[0]));
    }
    case Rule::ZeroIfNull: {
      if (n != 1) return kept();
      Expression test = is_null_of(a[0].clone());
      return iff(std::move(test), num(0), std::move(a[0]));
    }

    // ---- dates and times
    case Rule::DateDiff:
      if (n < 1) return kept();
      a[0] = snowflake_date_part_argument(std::move(a[0]));
      for (std::size_t i = 1; i < n; ++i)
        if (const Function* marker = a[i].get_if<Function>(); marker && marker->name == "_ZALVORIN_TO_DATE")
          a[i] = call("TO_DATE", deep_clone_args(marker->args));
      return call("DATEDIFF", std::move(a));
    case Rule::DateAdd:
      if (n < 1) return kept();
      a[0] = snowflake_date_part_argument(std::move(a[0]));
      return call("DATEADD", std::move(a));
    case Rule::DatePart: {
      if (n < 1) return kept();
      bool typed_literal = false;
      if (n >= 2)
        if (const Literal* lit = a[1].get_if<Literal>())
          typed_literal = lit->get_if<Literal::Date>() || lit->get_if<Literal::Time>() ||
                          lit->get_if<Literal::Timestamp>() || lit->get_if<Literal::Datetime>();
      a[0] = typed_literal ? snowflake_date_part_argument(std::move(a[0])) : snowflake_date_part_identifier(std::move(a[0]));
      return call("DATE_PART", std::move(a));
    }
    case Rule::DateTrunc: {
      if (n < 1) return kept();
      const std::string* name = nullptr;
      if (a[0].is(NodeKind::Identifier)) name = &a[0].as<Identifier>().name;
      else if (const Column* c = a[0].get_if<Column>(); c && !c->table) name = &c->name.name;
      else if (a[0].is(NodeKind::Var)) name = &a[0].as<Var>().this_;
      if (name) {
        std::optional<std::string_view> canonical = snowflake_date_part_name(*name);
        a[0] = expr::string_literal_from_string(upper_unicode(canonical ? *canonical : std::string_view(*name)));
      }
      return call("DATE_TRUNC", std::move(a));
    }
    case Rule::LastDay: {
      if (n != 2) return kept();
      const std::string* unit = nullptr;
      if (a[1].is(NodeKind::Identifier)) unit = &a[1].as<Identifier>().name;
      else if (const Column* c = a[1].get_if<Column>()) unit = &c->name.name;
      if (unit && UpperName(*unit).view() == "MONTH") return call("LAST_DAY", args_of(std::move(a[0])));
      return call("LAST_DAY", std::move(a));
    }
    case Rule::Date:
      if (n == 0) return kept();
      format_second(a);
      return call("TO_DATE", std::move(a));
    case Rule::MarkerDate:
      if (n < 2) return kept();
      format_second(a);
      return call("DATE", std::move(a));
    case Rule::ToDate:
      if (n == 1 && is_date_like_literal(a[0])) return cast_node(std::move(a[0]), DataType(DataType::Date{}));
      format_second(a);
      return call("TO_DATE", std::move(a));
    case Rule::TryToDate:
      if (n == 1 && is_date_like_literal(a[0])) return try_cast_node(std::move(a[0]), DataType(DataType::Date{}));
      format_second(a);
      return call("TRY_TO_DATE", std::move(a));
    case Rule::ToTime:
      if (n == 1 && string_literal_value(a[0])) return cast_node(std::move(a[0]), DataType(DataType::Time{}));
      format_second(a);
      return call("TO_TIME", std::move(a));
    case Rule::TryToTime:
      if (n == 1 && string_literal_value(a[0])) return try_cast_node(std::move(a[0]), DataType(DataType::Time{}));
      format_second(a);
      return call("TRY_TO_TIME", std::move(a));
    case Rule::ToTimestamp: {
      auto unix_time = [&](std::optional<int64_t> scale) {
        UnixToTime u;
        u.this_ = std::move(a[0]);
        u.scale = scale;
        return Expression::make<NodeKind::UnixToTime>(std::move(u));
      };
      if (n == 1) {
        if (number_literal_value(a[0]) || a[0].is(NodeKind::Neg)) return unix_time(std::nullopt);
        if (const std::string* t = string_literal_value(a[0])) {
          if (has_datetime_separator(*t)) return cast_node(std::move(a[0]), DataType(DataType::Timestamp{}));
          if (is_numeric_text(*t)) return unix_time(std::nullopt);
        }
      } else if (n == 2) {
        if (is_integer_literal(a[1])) return unix_time(decimal_i64_value(*number_literal_value(a[1])));
        if (const std::string* fmt = string_literal_value(a[1])) {
          StrToTime s;
          s.this_ = std::move(a[0]);
          s.format = snowflake_format_elements(*fmt);
          return Expression::make<NodeKind::StrToTime>(std::move(s));
        }
      }
      return call("TO_TIMESTAMP", std::move(a));
    }
    case Rule::TryToTimestamp:
      if (n == 1)
        if (const std::string* t = string_literal_value(a[0]); t && !is_numeric_text(*t))
          return try_cast_node(std::move(a[0]), DataType(DataType::Timestamp{}));
      format_second(a);
      return call("TRY_TO_TIMESTAMP", std::move(a));
    case Rule::ToTimestampTz:
    case Rule::ToTimestampNtz:
    case Rule::ToTimestampLtz: {
      if (n != 1 || !string_literal_value(a[0])) return kept();
      std::string_view type = rule->rule == Rule::ToTimestampTz    ? "TIMESTAMPTZ"
                              : rule->rule == Rule::ToTimestampNtz ? "TIMESTAMPNTZ"
                                                                   : "TIMESTAMPLTZ";
      return cast_node(std::move(a[0]), custom_type(std::string(type)));
    }
    case Rule::Timestamp:
      if (n == 1) return cast_node(std::move(a[0]), custom_type("TIMESTAMPTZ"));
      if (n == 2)
        return call("CONVERT_TIMEZONE", args_of(std::move(a[1]), cast_node(std::move(a[0]), DataType(DataType::Timestamp{}))));
      return kept();
    case Rule::DateFormat:
      if (n >= 1 && string_literal_value(a[0])) a[0] = cast_node(std::move(a[0]), DataType(DataType::Timestamp{}));
      if (n >= 2)
        if (const std::string* t = string_literal_value(a[1])) a[1] = expr::string_literal_from_string(percent_format_to_elements(*t));
      return call("TO_CHAR", std::move(a));
    case Rule::ToChar: {
      const std::string* fmt = n == 2 ? string_literal_value(a[1]) : nullptr;
      if (!fmt || !is_temporal_expression(a[0])) return kept();
      TimeToStr t;
      t.format = snowflake_format_elements(*fmt);
      t.this_ = std::move(a[0]);
      return Expression::make<NodeKind::TimeToStr>(std::move(t));
    }
    case Rule::Convert: {
      if (n != 2) return kept();
      const Column* c = a[1].get_if<Column>();
      if (!c) return kept();
      UpperName type_name(c->name.name);
      for (const OdbcType& t : kOdbcTypes)
        if (t.name == type_name.view()) return cast_node(std::move(a[0]), odbc_type(t));
      return kept();
    }

    // ---- other argument rewrites
    case Rule::Round: {
      bool named = std::any_of(a.begin(), a.end(), [](const Expression& e) { return e.is(NodeKind::NamedArgument); });
      if (!named) return kept();
      Expression* value = nullptr;
      Expression* scale = nullptr;
      Expression* mode = nullptr;
      for (Expression& e : a) {
        if (!e.is(NodeKind::NamedArgument)) continue;
        NamedArgument& na = e.as<NamedArgument>();
        UpperName key(na.name.name);
        if (key.view() == "EXPR") value = &na.value;
        else if (key.view() == "SCALE") scale = &na.value;
        else if (key.view() == "ROUNDING_MODE") mode = &na.value;
      }
      if (!value) return kept();
      Args out = args_of(std::move(*value));
      if (scale) out.push_back(std::move(*scale));
      if (mode) out.push_back(std::move(*mode));
      return call("ROUND", std::move(out));
    }
    case Rule::Struct: {
      Args out;
      for (Expression& e : a) {
        if (e.is(NodeKind::Alias)) {
          Alias& al = e.as<Alias>();
          out.push_back(expr::string_literal_from_string(std::move(al.alias.name)));
          out.push_back(std::move(al.this_));
        } else {
          out.push_back(std::move(e));
        }
      }
      return call("OBJECT_CONSTRUCT", std::move(out));
    }
    case Rule::GetPath:
      if (n < 2) return kept();
      if (const std::string* t = string_literal_value(a[1])) a[1] = expr::string_literal_from_string(snowflake_path_text(*t));
      return call("GET_PATH", std::move(a));
    default:
      break;
  }
  return kept();
}

// ---- Date-part names ---------------------------------------------------------------------------

namespace {

struct DatePartAlias {
  std::string_view alias;
  std::string_view name;
};
constexpr auto kUnsortedAliases = std::to_array<DatePartAlias>({
    {"Y", "YEAR"}, {"YR", "YEAR"}, {"YY", "YEAR"}, {"YRS", "YEAR"}, {"YYY", "YEAR"}, {"YYYY", "YEAR"}, {"YEARS", "YEAR"},
    {"Q", "QUARTER"}, {"QTR", "QUARTER"}, {"QTRS", "QUARTER"}, {"QUARTERS", "QUARTER"},
    {"MM", "MONTH"}, {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTHS", "MONTH"},
    {"W", "WEEK"}, {"WK", "WEEK"}, {"WY", "WEEK"}, {"WOY", "WEEK"}, {"WEEKOFYEAR", "WEEK"},
    {"WEEK_ISO", "WEEKISO"}, {"WEEKOFYEARISO", "WEEKISO"}, {"WEEKOFYEAR_ISO", "WEEKISO"},
    {"D", "DAY"}, {"DD", "DAY"}, {"DAYS", "DAY"}, {"DAYOFMONTH", "DAY"},
    {"DW", "DAYOFWEEK"}, {"DOW", "DAYOFWEEK"}, {"WEEKDAY", "DAYOFWEEK"}, {"DAY OF WEEK", "DAYOFWEEK"},
    {"DW_ISO", "DAYOFWEEKISO"}, {"DOW_ISO", "DAYOFWEEKISO"}, {"WEEKDAY_ISO", "DAYOFWEEKISO"},
    {"DAYOFWEEK_ISO", "DAYOFWEEKISO"}, {"DY", "DAYOFYEAR"}, {"DOY", "DAYOFYEAR"}, {"DAY OF YEAR", "DAYOFYEAR"},
    {"H", "HOUR"}, {"HH", "HOUR"}, {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOURS", "HOUR"},
    {"MI", "MINUTE"}, {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTES", "MINUTE"},
    {"S", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECONDS", "SECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MILLISEC", "MILLISECOND"}, {"MSECONDS", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"}, {"USECOND", "MICROSECOND"},
    {"MICROSEC", "MICROSECOND"}, {"USECONDS", "MICROSECOND"}, {"MICROSECS", "MICROSECOND"},
    {"MICROSECONDS", "MICROSECOND"},
    {"NS", "NANOSECOND"}, {"NSEC", "NANOSECOND"}, {"NANOSEC", "NANOSECOND"}, {"NSECOND", "NANOSECOND"},
    {"NANOSECS", "NANOSECOND"}, {"NSECONDS", "NANOSECOND"},
    {"EPOCH_SECOND", "EPOCH_SECOND"}, {"EPOCH_SECONDS", "EPOCH_SECOND"},
    {"EPOCH_MILLISECOND", "EPOCH_MILLISECOND"}, {"EPOCH_MILLISECONDS", "EPOCH_MILLISECOND"},
    {"EPOCH_MICROSECOND", "EPOCH_MICROSECOND"}, {"EPOCH_MICROSECONDS", "EPOCH_MICROSECOND"},
    {"EPOCH_NANOSECOND", "EPOCH_NANOSECOND"}, {"EPOCH_NANOSECONDS", "EPOCH_NANOSECOND"},
    {"TZH", "TIMEZONE_HOUR"}, {"TZM", "TIMEZONE_MINUTE"},
    {"DEC", "DECADE"}, {"DECS", "DECADE"}, {"DECADES", "DECADE"},
    {"C", "CENTURY"}, {"CENT", "CENTURY"}, {"CENTS", "CENTURY"}, {"CENTURIES", "CENTURY"},
    {"MIL", "MILLENNIUM"}, {"MILS", "MILLENNIUM"}, {"MILLENIA", "MILLENNIUM"},
});
static_assert(kUnsortedAliases.size() == 94);

constexpr auto kAliases = sorted_by<&DatePartAlias::alias>(kUnsortedAliases);

Expression date_part_word(Expression argument) {
  const std::string* name = nullptr;
  if (argument.is(NodeKind::Identifier)) name = &argument.as<Identifier>().name;
  else if (const Column* c = argument.get_if<Column>(); c && !c->table) name = &c->name.name;
  else if (argument.is(NodeKind::Var)) name = &argument.as<Var>().this_;
  if (!name) return argument;
  std::optional<std::string_view> canonical = snowflake_date_part_name(*name);
  if (!canonical) return argument;
  return identifier_node(*canonical);
}

}  // namespace

std::optional<std::string_view> snowflake_date_part_name(std::string_view alias) {
  UpperName upper(alias);
  const DatePartAlias* found = find_sorted_by<&DatePartAlias::alias>(kAliases, upper.view());
  if (!found) return std::nullopt;
  return found->name;
}

Expression snowflake_date_part_argument(Expression argument) {
  if (const std::string* t = string_literal_value(argument)) return identifier_node(*t);
  return date_part_word(std::move(argument));
}

Expression snowflake_date_part_identifier(Expression argument) { return date_part_word(std::move(argument)); }

// ---- Format strings ------------------------------------------------------------------------------

namespace {

struct FormatElement {
  std::string_view element;
  std::string_view output;
};
// Longest first; the FF forms are handled apart.
constexpr std::array kFormatElements = std::to_array<FormatElement>({
    {"YYYY", "yyyy"}, {"MMMM", "mmmm"}, {"HH24", "hh24"}, {"HH12", "hh12"}, {"MISS", "miss"}, {"MON", "mon"},
    {"TZH", "tzh"}, {"TZM", "tzm"}, {"YY", "yy"}, {"MM", "mm"}, {"DD", "DD"}, {"DY", "dy"}, {"HH", "hh"},
    {"MI", "mi"}, {"SS", "ss"}, {"AM", "pm"}, {"PM", "pm"},
});

bool starts_with_ci(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() && equals_ascii_upper(text.substr(0, upper.size()), upper);
}

}  // namespace

std::string snowflake_format_elements(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      std::size_t end = close == std::string_view::npos ? text.size() : close;
      out.append(text.substr(i + 1, end - i - 1));
      i = close == std::string_view::npos ? text.size() : close + 1;
      continue;
    }
    std::string_view rest = text.substr(i);
    // The FF elements are the longest at their position when a digit follows.
    if (starts_with_ci(rest, "FF")) {
      if (rest.size() > 2 && rest[2] >= '0' && rest[2] <= '9') {
        out += "ff";
        out += rest[2];
        i += 3;
      } else {
        out += "ff9";
        i += 2;
      }
      continue;
    }
    const FormatElement* hit = nullptr;
    for (const FormatElement& e : kFormatElements)
      if (starts_with_ci(rest, e.element) && (!hit || e.element.size() > hit->element.size())) hit = &e;
    if (hit) {
      out += hit->output;
      i += hit->element.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

Expression snowflake_format_literal(Expression node) {
  if (const std::string* t = string_literal_value(node)) return expr::string_literal_from_string(snowflake_format_elements(*t));
  return node;
}

std::string percent_format_to_elements(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char s = text[i + 1];
    std::string_view rep;
    switch (s) {
      case 'Y': rep = "yyyy"; break;
      case 'y': rep = "yy"; break;
      case 'm': rep = "mm"; break;
      case 'M': rep = "mmmm"; break;
      case 'b': rep = "mon"; break;
      case 'd': rep = "DD"; break;
      case 'a': rep = "DY"; break;
      case 'w': rep = "dy"; break;
      case 'H': rep = "hh24"; break;
      case 'i': rep = "mi"; break;
      case 's': case 'S': rep = "ss"; break;
      case 'f': rep = "ff"; break;
      case 'T': rep = "hh24:mi:ss"; break;
      default: break;
    }
    if (rep.empty()) {
      out += '%';
      out += s;
    } else {
      out += rep;
    }
    ++i;
  }
  return out;
}

// ---- Typed lambda parameters -----------------------------------------------------------------------

Expression cast_typed_lambda_parameters(Expression body, const LambdaParameterTypes& types) {
  return stack_guard::run([&]() -> Expression {
    auto cast_if_typed = [&](Expression e, std::string_view name) {
      auto it = types.find(upper_unicode(name));
      if (it == types.end()) return e;
      return cast_node(std::move(e), clone(it->second));
    };
    switch (body.kind()) {
      case NodeKind::Identifier: {
        std::string name = body.as<Identifier>().name;
        return cast_if_typed(std::move(body), name);
      }
      case NodeKind::Column: {
        if (body.as<Column>().table) return std::move(body);
        std::string name = body.as<Column>().name.name;
        return cast_if_typed(std::move(body), name);
      }
      case NodeKind::And: case NodeKind::Or: case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul:
      case NodeKind::Div: case NodeKind::Mod: case NodeKind::Eq: case NodeKind::Neq: case NodeKind::Lt:
      case NodeKind::Lte: case NodeKind::Gt: case NodeKind::Gte: {
        BinaryOp& op = body.as<BinaryOp>();
        op.left = cast_typed_lambda_parameters(std::move(op.left), types);
        op.right = cast_typed_lambda_parameters(std::move(op.right), types);
        return std::move(body);
      }
      case NodeKind::Function:
        for (Expression& arg : body.as<Function>().args) arg = cast_typed_lambda_parameters(std::move(arg), types);
        return std::move(body);
      case NodeKind::Paren: {
        Paren& p = body.as<Paren>();
        p.this_ = cast_typed_lambda_parameters(std::move(p.this_), types);
        return std::move(body);
      }
      default:
        return std::move(body);
    }
  });
}

std::vector<Expression> rewrite_typed_lambdas(std::vector<Expression> args) {
  for (Expression& arg : args) {
    if (!arg.is(NodeKind::Lambda)) continue;
    LambdaExpr& l = arg.as<LambdaExpr>();
    LambdaParameterTypes types;
    for (std::size_t i = 0; i < l.parameters.size() && i < l.parameter_types.size(); ++i)
      if (l.parameter_types[i]) types.insert_or_assign(upper_unicode(l.parameters[i].name), clone(*l.parameter_types[i]));
    if (types.empty()) continue;
    l.body = cast_typed_lambda_parameters(std::move(l.body), types);
    l.parameter_types.clear();
  }
  return args;
}

}  // namespace zsql
