// SQLite's per-node rewrite: typed nodes as SQLite's functions (IIF, RANDOM, MIN/MAX, TRIM),
// date truncation and extraction through STRFTIME, real division, calls by name, and date
// differences through JULIANDAY.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

Expression strftime_call(std::string_view format, Expression node) {
  return call("STRFTIME", args_of(str(format), std::move(node)));
}

DataType integer_type() { return DataType(DataType::Int{.integer_spelling = true}); }
DataType real_type() { return DataType(DataType::Float{.real_spelling = true}); }

bool is_real_cast(const Expression& node) {
  if (!node.is(NodeKind::Cast)) return false;
  const DataType& t = *node.as<Cast>().to;
  if (t.tag() == DataType::Tag::Float || t.tag() == DataType::Tag::Double) return true;
  const auto* c = t.get_if<DataType::Custom>();
  return c != nullptr && (ascii_iequals(c->name, "real") || ascii_iequals(c->name, "double"));
}

Expression date_trunc_to_strftime(DateTruncFunc d) {
  using T = DateTimeField::Tag;
  switch (d.unit.tag()) {
    case T::Year: return strftime_call("%Y-01-01", std::move(d.this_));
    case T::Month: return strftime_call("%Y-%m-01", std::move(d.this_));
    case T::Day: return call("DATE", args_of(std::move(d.this_)));
    case T::Hour: return strftime_call("%Y-%m-%d %H:00:00", std::move(d.this_));
    case T::Minute: return strftime_call("%Y-%m-%d %H:%M:00", std::move(d.this_));
    case T::Second: return strftime_call("%Y-%m-%d %H:%M:%S", std::move(d.this_));
    default: return Expression::make<NodeKind::DateTrunc>(std::move(d));
  }
}

Expression extract_to_strftime(ExtractFunc e) {
  using T = DateTimeField::Tag;
  auto as_int = [&](std::string_view f) { return cast(strftime_call(f, std::move(e.this_)), integer_type()); };
  auto as_real = [&](std::string_view f) { return cast(strftime_call(f, std::move(e.this_)), real_type()); };
  switch (e.field.tag()) {
    case T::Year: return as_int("%Y");
    case T::Month: return as_int("%m");
    case T::Day: return as_int("%d");
    case T::Hour: return as_int("%H");
    case T::Minute: return as_int("%M");
    case T::Second: return as_real("%f");
    case T::DayOfWeek: return as_int("%w");
    case T::DayOfYear: return as_int("%j");
    case T::Epoch: return as_real("%s");
    default: return Expression::make<NodeKind::Extract>(std::move(e));
  }
}

// The text a unit argument names: a string literal, an identifier, an unqualified column or a
// variable.
std::optional<std::string_view> unit_text(const Expression& node) {
  if (const std::string* s = string_value(node)) return std::string_view(*s);
  return bare_word(node);
}

std::optional<DateTimeField> unit_from_expression(const Expression& node) {
  auto text = unit_text(node);
  if (!text || text->empty()) return std::nullopt;
  for (char c : *text)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;  // only ASCII words name units
  using T = DateTimeField::Tag;
  static const NameTable<T> kUnits{
      {"YY", T::Year},      {"YYYY", T::Year},     {"YEAR", T::Year},        {"MM", T::Month},       {"MON", T::Month},
      {"MONTH", T::Month},  {"DD", T::Day},        {"DAY", T::Day},          {"H", T::Hour},         {"HH", T::Hour},
      {"HR", T::Hour},      {"HRS", T::Hour},      {"HOUR", T::Hour},        {"HOURS", T::Hour},     {"MI", T::Minute},
      {"MIN", T::Minute},   {"MINS", T::Minute},   {"MINUTE", T::Minute},    {"MINUTES", T::Minute}, {"S", T::Second},
      {"SS", T::Second},    {"SEC", T::Second},    {"SECS", T::Second},      {"SECOND", T::Second},  {"SECONDS", T::Second},
      {"DW", T::DayOfWeek}, {"DOW", T::DayOfWeek}, {"DAYOFWEEK", T::DayOfWeek}, {"DY", T::DayOfYear}, {"DOY", T::DayOfYear},
      {"DAYOFYEAR", T::DayOfYear}, {"EPOCH", T::Epoch}};
  auto tag = kUnits.find(*text);
  if (!tag) return std::nullopt;
  switch (*tag) {
    case T::Year: return DateTimeField(DateTimeField::Year{});
    case T::Month: return DateTimeField(DateTimeField::Month{});
    case T::Day: return DateTimeField(DateTimeField::Day{});
    case T::Hour: return DateTimeField(DateTimeField::Hour{});
    case T::Minute: return DateTimeField(DateTimeField::Minute{});
    case T::Second: return DateTimeField(DateTimeField::Second{});
    case T::DayOfWeek: return DateTimeField(DateTimeField::DayOfWeek{});
    case T::DayOfYear: return DateTimeField(DateTimeField::DayOfYear{});
    default: return DateTimeField(DateTimeField::Epoch{});
  }
}

// Whether a three-argument DATEDIFF names its unit first: a bare unit word leads and the last
// argument names no unit.
bool names_unit_first(const Args& a) {
  static const NameTable<bool> kUnitWords{
      {"YEAR", true}, {"YEARS", true}, {"QUARTER", true}, {"MONTH", true}, {"MONTHS", true}, {"WEEK", true},
      {"WEEKS", true}, {"DAY", true}, {"DAYS", true}, {"HOUR", true}, {"HOURS", true}, {"MINUTE", true},
      {"MINUTES", true}, {"SECOND", true}, {"SECONDS", true}, {"YY", true}, {"YYYY", true}, {"MM", true},
      {"DD", true}, {"HH", true}, {"MI", true}, {"SS", true}, {"WK", true}, {"QQ", true}};
  auto first = bare_word(a[0]);
  if (!first || !kUnitWords.find(*first)) return false;
  if (is_string_literal(a[2])) return false;
  auto last = bare_word(a[2]);
  return !last || !kUnitWords.find(*last);
}

// CAST((JULIANDAY(end) - JULIANDAY(start)) [* or / factor] AS INTEGER).
Expression julian_difference(Expression end, Expression start, const Expression& unit) {
  std::string text = "day";
  if (auto t = unit_text(unit)) text = lower_name(*t);
  Expression d = paren(sub(call("JULIANDAY", args_of(std::move(end))), call("JULIANDAY", args_of(std::move(start)))));
  if (text == "hour") d = mul(std::move(d), num_text("24.0"));
  else if (text == "minute") d = mul(std::move(d), num_text("1440.0"));
  else if (text == "second") d = mul(std::move(d), num_text("86400.0"));
  else if (text == "year") d = div(std::move(d), num_text("365.0"));
  else if (text == "month") d = div(std::move(d), num_text("30.0"));
  return cast(std::move(d), integer_type());
}

Expression instr_from(Expression string, Expression substring, Expression start) {
  return search_from("INSTR", "SUBSTR", std::move(string), std::move(substring), std::move(start));
}

enum class Fn : uint8_t {
  Nvl, If, BoolOr, BoolAnd, Now, Len, Like, Glob, Rand, Trunc, Position, CharIndex, Concat, Ceiling, Coalesce,
  StrFTime, DateDiff, DateTrunc, DatePart,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Nvl}, {"ISNULL", Fn::Nvl}, {"IF", Fn::If}, {"NOW", Fn::Now}, {"GETDATE", Fn::Now},
      {"LEN", Fn::Len}, {"LIKE", Fn::Like}, {"GLOB", Fn::Glob}, {"RAND", Fn::Rand}, {"BOOL_OR", Fn::BoolOr},
      {"BOOL_AND", Fn::BoolAnd}, {"TRUNC", Fn::Trunc}, {"POSITION", Fn::Position},
      {"CHARINDEX", Fn::CharIndex}, {"LOCATE", Fn::CharIndex}, {"CONCAT", Fn::Concat},
      {"CEILING", Fn::Ceiling}, {"COALESCE", Fn::Coalesce}, {"STRFTIME", Fn::StrFTime},
      {"DATEDIFF", Fn::DateDiff}, {"DATE_DIFF", Fn::DateDiff}, {"DATE_TRUNC", Fn::DateTrunc},
      {"DATE_PART", Fn::DatePart}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"CHR", "CHAR", 1, 1}, {"LEAST", "MIN", 1}, {"GREATEST", "MAX", 1}, {"STRPOS", "INSTR", 2, 2},
      {"SUBSTRING", "SUBSTRING"}, {"LISTAGG", "GROUP_CONCAT", 1}, {"STRING_AGG", "GROUP_CONCAT", 1},
      {"JSON_AGG", "JSON_GROUP_ARRAY", 1, 1}, {"JSONB_AGG", "JSON_GROUP_ARRAY", 1, 1},
      {"JSON_OBJECT_AGG", "JSON_GROUP_OBJECT", 2, 2}, {"JSON_BUILD_ARRAY", "JSON_ARRAY"},
      {"JSON_BUILD_OBJECT", "JSON_OBJECT"}, {"LEVENSHTEIN", "EDITDIST3", 1}};
  return kRenames;
}

Expression current_timestamp() { return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{}); }

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Nvl:
        if (n != 2) break;
        return binary_func(NodeKind::IfNull, std::move(a[0]), std::move(a[1]));
      case Fn::If:
        // IF(condition, then [, else]), as other dialects write it, is SQLite's IIF.
        if (n != 2 && n != 3) break;
        return call("IIF", std::move(a));
      case Fn::BoolOr:
      case Fn::BoolAnd:
        // SQLite has no boolean aggregates: any true is the maximum, all true the minimum.
        if (n != 1) break;
        return agg(rule == Fn::BoolOr ? NodeKind::Max : NodeKind::Min, std::move(a[0]));
      case Fn::Now:
        return current_timestamp();
      case Fn::Len:
        if (n != 1) break;
        return unary(NodeKind::Length, std::move(a[0]));
      case Fn::Like:
        // like(pattern, string [, escape]) is `string LIKE pattern [ESCAPE escape]`.
        if (n != 2 && n != 3) break;
        return Expression::make<NodeKind::Like>(LikeOp{
            .left = std::move(a[1]), .right = std::move(a[0]), .escape = n == 3 ? std::optional<Expression>(std::move(a[2])) : std::nullopt});
      case Fn::Glob:
        if (n != 2) break;
        return binary(NodeKind::Glob, std::move(a[1]), std::move(a[0]));
      case Fn::Rand:
        return call("RANDOM", {});
      case Fn::Trunc:
        if (n < 2) break;
        return call("TRUNC", args_of(std::move(a[0])));
      case Fn::Position:
        if (n != 2) break;
        return call("INSTR", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::CharIndex:
        // CHARINDEX and LOCATE take the substring first, then the string and a start.
        if (n == 2) return call("INSTR", args_of(std::move(a[1]), std::move(a[0])));
        if (n == 3) return instr_from(std::move(a[1]), std::move(a[0]), std::move(a[2]));
        break;
      case Fn::Concat: {
        if (n < 2) break;
        Expression chain = std::move(a[0]);
        for (std::size_t i = 1; i < n; ++i)
          chain = Expression::make<NodeKind::DPipe>(DPipe{.this_ = std::move(chain), .expression = std::move(a[i])});
        return chain;
      }
      case Fn::Ceiling:
        if (n != 1) break;
        return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
      case Fn::Coalesce:
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::StrFTime:
        if (n != 1) break;
        return call("STRFTIME", args_of(std::move(a[0]), current_timestamp()));
      case Fn::DateDiff:
        if (n != 3) break;
        // DATEDIFF(unit, start, end), as T-SQL and Snowflake write it, names its unit first.
        if (names_unit_first(a)) return julian_difference(std::move(a[2]), std::move(a[1]), a[0]);
        return julian_difference(std::move(a[0]), std::move(a[1]), a[2]);
      case Fn::DateTrunc: {
        if (n != 2) break;
        auto unit = unit_from_expression(a[0]);
        if (!unit) return call("DATE_TRUNC", std::move(a));
        return date_trunc_to_strftime(DateTruncFunc{.this_ = std::move(a[1]), .unit = std::move(*unit)});
      }
      case Fn::DatePart: {
        if (n != 2) break;
        auto unit = unit_from_expression(a[0]);
        if (!unit) return call("DATE_PART", std::move(a));
        return extract_to_strftime(ExtractFunc{.this_ = std::move(a[1]), .field = std::move(*unit)});
      }
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

Expression transform_aggregate(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  enum class Agg : uint8_t { GroupConcat, JsonGroupArray, JsonGroupObject, CountIf, AnyValue };
  static const NameTable<Agg> kNames{{"LISTAGG", Agg::GroupConcat},        {"STRING_AGG", Agg::GroupConcat},
                                     {"ARRAY_AGG", Agg::GroupConcat},      {"JSON_AGG", Agg::JsonGroupArray},
                                     {"JSONB_AGG", Agg::JsonGroupArray},   {"JSON_OBJECT_AGG", Agg::JsonGroupObject},
                                     {"COUNT_IF", Agg::CountIf},           {"ANY_VALUE", Agg::AnyValue}};
  auto rule = kNames.find(a.name);
  const std::size_t n = a.args.size();
  if (rule) {
    switch (*rule) {
      case Agg::GroupConcat:
        if (n >= 1) return call("GROUP_CONCAT", std::move(a.args));
        break;
      case Agg::JsonGroupArray:
        if (n == 1) return call("JSON_GROUP_ARRAY", std::move(a.args));
        break;
      case Agg::JsonGroupObject:
        if (n == 2) return call("JSON_GROUP_OBJECT", std::move(a.args));
        break;
      case Agg::CountIf:
        if (n >= 1) return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
        break;
      case Agg::AnyValue:
        if (n >= 1) return agg(NodeKind::Max, std::move(a.args[0]), a.distinct, std::move(a.filter));
        break;
    }
  }
  return node;
}

// LISTAGG / STRING_AGG nodes as SQLite's GROUP_CONCAT (value, separator, order, DISTINCT, FILTER).
template <class P>
Expression group_concat_from(P& p) {
  return Expression::make<NodeKind::GroupConcat>(GroupConcatFunc{.this_ = std::move(p.this_),
                                                                 .separator = std::move(p.separator),
                                                                 .order_by = std::move(p.order_by),
                                                                 .distinct = p.distinct,
                                                                 .filter = std::move(p.filter)});
}

Expression group_concat_of(Expression& node) {
  if (node.is(NodeKind::ListAgg)) return group_concat_from(node.as<ListAggFunc>());
  return group_concat_from(node.as<StringAggFunc>());
}

}  // namespace

Result<Expression> sqlite_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Literal: {
      auto* date = node.as<Literal>().get_if<Literal::Date>();
      if (date == nullptr) return node;
      return str(date->value);
    }
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::Div: {
      BinaryOp& op = node.as<BinaryOp>();
      if (const std::string* v = number_value(op.right); v != nullptr && v->find('.') != std::string::npos) return node;
      if (is_real_cast(op.left) || is_real_cast(op.right)) return node;
      op.left = cast(std::move(op.left), real_type());
      return node;
    }
    case NodeKind::ILike: return ilike_as_lower_like(std::move(node.as<LikeOp>()));
    case NodeKind::Least:
      return call("MIN", std::move(node.as<VarArgFunc>().expressions));
    case NodeKind::Greatest:
      return call("MAX", std::move(node.as<VarArgFunc>().expressions));
    case NodeKind::Substring:
      node.as<SubstringFunc>().from_for_syntax = false;
      return node;
    case NodeKind::Trim: {
      TrimFunc& t = node.as<TrimFunc>();
      std::string_view name = t.position == TrimPosition::Leading ? "LTRIM" : t.position == TrimPosition::Trailing ? "RTRIM" : "TRIM";
      Args a = args_of(std::move(t.this_));
      if (t.characters.has_value()) a.push_back(std::move(*t.characters));
      return call(name, std::move(a));
    }
    case NodeKind::Nvl:
    case NodeKind::IfNull: {
      // Written IFNULL whatever the source called it (SQLite has no NVL or ISNULL function).
      BinaryFunc& b = node.as<BinaryFunc>();
      b.original_name.reset();
      return Expression::make<NodeKind::IfNull>(std::move(b));
    }
    case NodeKind::ListAgg:
    case NodeKind::StringAgg:
      return group_concat_of(node);
    case NodeKind::AnyValue: {
      AggFunc& a = node.as<AggFunc>();
      return agg(NodeKind::Max, std::move(a.this_), a.distinct, std::move(a.filter));
    }
    case NodeKind::IntDiv: {
      // Integer division: the quotient truncated toward zero.
      BinaryFunc& b = node.as<BinaryFunc>();
      return cast(div(std::move(b.this_), std::move(b.expression)), integer_type());
    }
    case NodeKind::StrPosition: {
      StrPosition& p = node.payload<NodeKind::StrPosition>();
      if (!p.substr.has_value() || (p.occurrence.has_value() && !is_number(*p.occurrence, "1"))) return node;
      if (!p.position.has_value()) return call("INSTR", args_of(std::move(p.this_), std::move(*p.substr)));
      return instr_from(std::move(p.this_), std::move(*p.substr), std::move(*p.position));
    }
    case NodeKind::DateTrunc:
      return date_trunc_to_strftime(std::move(node.as<DateTruncFunc>()));
    case NodeKind::Extract:
      return extract_to_strftime(std::move(node.as<ExtractFunc>()));
    case NodeKind::IfFunc: {
      IfFunc& i = node.payload<NodeKind::IfFunc>();
      Args a = args_of(std::move(i.condition), std::move(i.true_value));
      if (i.false_value.has_value()) a.push_back(std::move(*i.false_value));
      return call("IIF", std::move(a));
    }
    case NodeKind::CountIf: {
      AggFunc& a = node.as<AggFunc>();
      return agg(NodeKind::Sum, call("IIF", args_of(std::move(a.this_), num(1), num(0))), a.distinct, std::move(a.filter));
    }
    case NodeKind::Random:
    case NodeKind::Rand:
      return call("RANDOM", {});
    case NodeKind::CreateTable: {
      TableRef& name = node.payload<NodeKind::CreateTable>().name;
      if (name.schema.has_value() && !name.catalog.has_value() && is_public_schema_name(*name.schema)) name.schema.reset();
      return node;
    }
    case NodeKind::Pragma: {
      Pragma& p = node.payload<NodeKind::Pragma>();
      if (p.value.has_value() || p.args.size() == 1) p.use_assignment_syntax = true;
      return node;
    }
    case NodeKind::Function:
      return transform_function(std::move(node));
    case NodeKind::AggregateFunction:
      return transform_aggregate(std::move(node));
    default:
      return node;
  }
}

// The kinds sqlite_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kSqliteTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::AnyValue, NodeKind::CountIf, NodeKind::CreateTable,
    NodeKind::DateTrunc, NodeKind::Div, NodeKind::Extract, NodeKind::Function, NodeKind::Greatest,
    NodeKind::ILike, NodeKind::IfFunc, NodeKind::IfNull, NodeKind::IntDiv, NodeKind::Least, NodeKind::ListAgg,
    NodeKind::Literal, NodeKind::Nvl, NodeKind::Pragma, NodeKind::Rand, NodeKind::Random, NodeKind::SafeCast,
    NodeKind::StrPosition, NodeKind::StringAgg, NodeKind::Substring, NodeKind::Trim, NodeKind::TryCast};
// Of the literals, DATE literals alone become strings.
constexpr LiteralForms kSqliteTransformLiterals{Literal::Tag::Date};

}  // namespace zsql
