// The per-node rewrites of Presto, Trino (also Dune) and Athena: one table of calls by name with
// a rule per engine, and the typed-node rules the three share or each has alone.
#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Engine : uint8_t { Presto, Trino, Athena };

// The engines a rule serves, as a bit set.
struct Engines {
  uint8_t bits;
  constexpr bool has(Engine e) const { return (bits >> static_cast<uint8_t>(e)) & 1u; }
};
constexpr Engines kAll{0b111};
constexpr Engines kPrestoTrino{0b011};
constexpr Engines kPrestoOnly{0b001};
constexpr Engines kTrinoAthena{0b110};

Expression array_join_form(Expression value, std::optional<Expression> separator) {
  Args a = args_of(call("ARRAY_AGG", args_of(std::move(value))));
  if (separator.has_value()) a.push_back(std::move(*separator));
  return call("ARRAY_JOIN", std::move(a));
}

// Array-join form over an argument list: the first argument, and the last as separator.
Expression array_join_of_args(Args& a) {
  std::optional<Expression> separator;
  if (a.size() >= 2) separator = std::move(a.back());
  return array_join_form(std::move(a[0]), std::move(separator));
}

Expression current_timestamp() { return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{}); }

Expression to_presto_json_path(Expression path) {
  const std::string* text = string_value(path);
  if (text == nullptr) return path;
  if (!text->empty() && (*text)[0] == '$') return str(*text);
  if (!text->empty() && (*text)[0] == '[') return str("$" + *text);
  return str("$." + *text);
}

std::string presto_convert_to_char_format(std::string_view format) {
  static constexpr std::pair<std::string_view, std::string_view> kTokens[] = {
      {"yyyy", "%Y"}, {"yy", "%y"}, {"hh24", "%H"}, {"hh", "%H"}, {"mi", "%i"}, {"mm", "%m"}, {"dd", "%d"}, {"ss", "%s"}};
  std::string out;
  out.reserve(format.size() + 8);
  std::size_t i = 0;
  while (i < format.size()) {
    bool matched = false;
    for (const auto& [token, directive] : kTokens) {
      if (format.substr(i, token.size()) == token) {
        out += directive;
        i += token.size();
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back(format[i++]);  // bytes of other characters pass through in order
  }
  return out;
}

enum class Fn : uint8_t {
  ArrayContains, ArrayLength, CharIndex, CollectList, CollectSet, DatePart, GetJsonObject, GetPath, Now, GroupConcat,
  Coalesce, Instr, Len, Levenshtein, ListAgg, Locate, ParseJson, Rand, RegexpLike, RegexpReplace, RegexpSubstr,
  Replace, Size, StrFTime, Substr, ToChar, ToDate, ToTimestamp,
};

struct FnRule {
  Fn fn;
  Engines engines;
};

const NameTable<FnRule>& function_names() {
  static const NameTable<FnRule> kNames{
      {"ARRAY_CONTAINS", {Fn::ArrayContains, kPrestoTrino}},
      {"ARRAY_LENGTH", {Fn::ArrayLength, kAll}},
      {"CHARINDEX", {Fn::CharIndex, kAll}},
      {"COLLECT_LIST", {Fn::CollectList, kAll}},
      {"COLLECT_SET", {Fn::CollectSet, kPrestoTrino}},
      {"DATE_PART", {Fn::DatePart, kPrestoOnly}},
      {"GET_JSON_OBJECT", {Fn::GetJsonObject, kAll}},
      {"GET_PATH", {Fn::GetPath, kPrestoOnly}},
      {"GETDATE", {Fn::Now, kAll}},
      {"GROUP_CONCAT", {Fn::GroupConcat, kAll}},
      {"IFNULL", {Fn::Coalesce, kAll}},
      {"INSTR", {Fn::Instr, kAll}},
      {"ISNULL", {Fn::Coalesce, kAll}},
      {"LEN", {Fn::Len, kAll}},
      {"LEVENSHTEIN", {Fn::Levenshtein, kPrestoTrino}},
      {"LISTAGG", {Fn::ListAgg, kPrestoOnly}},
      {"LOCATE", {Fn::Locate, kAll}},
      {"NOW", {Fn::Now, kAll}},
      {"NVL", {Fn::Coalesce, kAll}},
      {"PARSE_JSON", {Fn::ParseJson, kPrestoOnly}},
      {"RAND", {Fn::Rand, kAll}},
      {"REGEXP", {Fn::RegexpLike, kPrestoTrino}},
      {"REGEXP_REPLACE", {Fn::RegexpReplace, kPrestoOnly}},
      {"REGEXP_SUBSTR", {Fn::RegexpSubstr, kPrestoOnly}},
      {"REPLACE", {Fn::Replace, kPrestoOnly}},
      {"RLIKE", {Fn::RegexpLike, kPrestoTrino}},
      {"SIZE", {Fn::Size, kAll}},
      {"STRFTIME", {Fn::StrFTime, kAll}},
      {"STRING_AGG", {Fn::GroupConcat, kAll}},
      {"SUBSTR", {Fn::Substr, kTrinoAthena}},
      {"TO_CHAR", {Fn::ToChar, kAll}},
      {"TO_DATE", {Fn::ToDate, kAll}},
      {"TO_TIMESTAMP", {Fn::ToTimestamp, kAll}},
  };
  return kNames;
}

Expression transform_function(Expression node, Engine engine) {
  Function& f = node.as<Function>();
  auto rule = function_names().find(f.name);
  if (!rule || !rule->engines.has(engine)) return node;
  Args& a = f.args;
  const std::size_t n = a.size();
  const bool presto = engine == Engine::Presto;
  switch (rule->fn) {
    case Fn::ArrayContains:
      if (n != 2) break;
      return call("CONTAINS", std::move(a));
    case Fn::ArrayLength:
    case Fn::Size:
      if (n != 1) break;
      return call("CARDINALITY", std::move(a));
    case Fn::CharIndex:
    case Fn::Locate:
      // STRPOS has no start position: a search from a later start stays as written.
      if (n != 2) break;
      return call("STRPOS", args_of(std::move(a[1]), std::move(a[0])));
    case Fn::CollectList:
      if (n < 1) break;
      return call("ARRAY_AGG", std::move(a));
    case Fn::CollectSet:
      if (n < 1) break;
      return call("ARRAY_DISTINCT", args_of(call("ARRAY_AGG", std::move(a))));
    case Fn::DatePart: {
      if (n != 2) break;
      const Expression& part = a[0];
      std::string_view text;
      if (const Var* v = part.get_if<Var>()) text = v->this_;
      else if (const Column* c = part.get_if<Column>()) text = c->name.name;
      else if (const Identifier* id = part.get_if<Identifier>()) text = id->name;
      else break;
      std::string upper = upper_name(text);
      if (upper == "EPOCH_SECOND" || upper == "EPOCH_SECONDS")
        return call("TO_UNIXTIME", args_of(cast_to_timestamp(std::move(a[1]))));
      if (upper == "EPOCH_MILLISECOND" || upper == "EPOCH_MILLISECONDS")
        return mul(call("TO_UNIXTIME", args_of(cast_to_timestamp(std::move(a[1])))), num(1000));
      break;
    }
    case Fn::GetJsonObject:
      if (n != 2) break;
      return call("JSON_EXTRACT_SCALAR", std::move(a));
    case Fn::GetPath:
      if (n != 2) break;
      return Expression::make<NodeKind::JsonExtract>(
          JsonExtractFunc{.this_ = std::move(a[0]), .path = to_presto_json_path(std::move(a[1]))});
    case Fn::Now:
      return current_timestamp();
    case Fn::GroupConcat:
      if (n < 1) break;
      if (presto) return array_join_of_args(a);
      return call("LISTAGG", std::move(a));
    case Fn::ListAgg:
      if (n < 1) break;
      return array_join_of_args(a);
    case Fn::Coalesce:
      if (n != 2) break;
      return var_arg(NodeKind::Coalesce, std::move(a));
    case Fn::Instr:
      // INSTR(s, x [, start [, occurrence]]): STRPOS(s, x [, instance]) has no start, so only a
      // search from position 1 maps.
      if (n == 2) return call("STRPOS", std::move(a));
      if (n == 4 && is_number(a[2], "1")) return call("STRPOS", args_of(std::move(a[0]), std::move(a[1]), std::move(a[3])));
      break;
    case Fn::Len:
      if (n != 1) break;
      return unary(NodeKind::Length, std::move(a[0]));
    case Fn::Levenshtein:
      if (n < 1) break;
      return call("LEVENSHTEIN_DISTANCE", std::move(a));
    case Fn::ParseJson:
      return call("JSON_PARSE", std::move(a));
    case Fn::Rand:
      return call("RANDOM", {});
    case Fn::RegexpLike:
      if (n != 2) break;
      return call("REGEXP_LIKE", std::move(a));
    case Fn::RegexpReplace:
    case Fn::Replace:
      if (n != 2) break;
      return call(rule->fn == Fn::Replace ? "REPLACE" : "REGEXP_REPLACE", args_of(std::move(a[0]), std::move(a[1]), str("")));
    case Fn::RegexpSubstr: {
      if (n < 2) break;
      Args out = args_of(std::move(a[0]), std::move(a[1]));
      if (n >= 6) out.push_back(std::move(a[5]));
      return call("REGEXP_EXTRACT", std::move(out));
    }
    case Fn::StrFTime:
      if (n < 2) break;
      return call("DATE_FORMAT", args_of(std::move(a[1]), std::move(a[0])));
    case Fn::Substr:
      return call("SUBSTRING", std::move(a));
    case Fn::ToChar:
      if (n < 2) break;
      if (presto)
        if (const std::string* format = string_value(a[1])) a[1] = str(presto_convert_to_char_format(*format));
      return call("DATE_FORMAT", std::move(a));
    case Fn::ToDate:
    case Fn::ToTimestamp:
      if (n == 1)
        return cast(std::move(a[0]), rule->fn == Fn::ToDate ? DataType(DataType::Date{}) : DataType(DataType::Timestamp{}));
      if (n >= 2) return call("DATE_PARSE", std::move(a));
      break;
  }
  return node;
}

Expression transform_aggregate(Expression node, Engine engine) {
  AggregateFunction& a = node.as<AggregateFunction>();
  enum class Agg : uint8_t { AnyValue, CountIf, GroupConcat, ListAgg, VarPop, VarSamp };
  static const NameTable<Agg> kNames{{"ANY_VALUE", Agg::AnyValue},     {"COUNT_IF", Agg::CountIf},
                                     {"GROUP_CONCAT", Agg::GroupConcat}, {"STRING_AGG", Agg::GroupConcat},
                                     {"LISTAGG", Agg::ListAgg},         {"VAR", Agg::VarPop},
                                     {"VARIANCE", Agg::VarSamp}};
  auto rule = kNames.find(a.name);
  if (!rule || a.args.empty()) return node;
  const bool presto = engine == Engine::Presto;
  switch (*rule) {
    case Agg::AnyValue:
      return call("ARBITRARY", std::move(a.args));
    case Agg::CountIf:
      return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
    case Agg::GroupConcat:
      if (presto) return array_join_of_args(a.args);
      return call("LISTAGG", std::move(a.args));
    case Agg::ListAgg:
      if (!presto) break;
      return array_join_of_args(a.args);
    case Agg::VarPop:
    case Agg::VarSamp:
      if (engine == Engine::Athena) break;
      return Expression::make<NodeKind::AggregateFunction>(AggregateFunction{
          .name = *rule == Agg::VarPop ? "VAR_POP" : "VAR_SAMP", .args = std::move(a.args), .distinct = a.distinct, .filter = std::move(a.filter)});
  }
  return node;
}

// ---- Presto: table qualifiers in a DELETE's WHERE ----------------------------------------------

// Table qualifiers removed from the columns of a condition, walking from the top through the
// kinds a DELETE condition is made of; depth follows the input, hence the stack guard.
Status strip_in_place(Expression& node);

Status strip_column_qualifiers(Expression& node) {
  return stack_guard::run([&]() -> Status {
    switch (node.kind()) {
      case NodeKind::Column: {
        Column& c = node.as<Column>();
        if (!c.table.has_value()) return ok_status();
        c.table.reset();
        c.span.reset();
        c.inferred_type.reset();
        return ok_status();
      }
      case NodeKind::Dot: {
        Identifier field = std::move(node.as<DotAccess>().field);
        node = Expression::make<NodeKind::Column>(Column{.name = std::move(field)});
        return ok_status();
      }
      case NodeKind::Select: {
        Select& s = node.as<Select>();
        for (Expression& e : s.expressions) TRY(strip_in_place(e));
        if (s.where_clause.has_value()) TRY(strip_in_place(s.where_clause->this_));
        return ok_status();
      }
      case NodeKind::Subquery:
        TRY(strip_in_place(node.payload<NodeKind::Subquery>().this_));
        return ok_status();
      case NodeKind::Alias:
        TRY(strip_in_place(node.as<Alias>().this_));
        return ok_status();
      case NodeKind::Not:
        TRY(strip_in_place(node.as<UnaryOp>().this_));
        return ok_status();
      case NodeKind::IsNull:
        TRY(strip_in_place(node.payload<NodeKind::IsNull>().this_));
        return ok_status();
      case NodeKind::Paren:
        TRY(strip_in_place(node.payload<NodeKind::Paren>().this_));
        return ok_status();
      case NodeKind::And:
      case NodeKind::Or:
      case NodeKind::Eq:
      case NodeKind::Neq:
      case NodeKind::Lt:
      case NodeKind::Lte:
      case NodeKind::Gt:
      case NodeKind::Gte: {
        BinaryOp& op = node.as<BinaryOp>();
        TRY(strip_in_place(op.left));
        TRY(strip_in_place(op.right));
        return ok_status();
      }
      case NodeKind::In: {
        In& in = node.as<In>();
        TRY(strip_in_place(in.this_));
        for (Expression& e : in.expressions) TRY(strip_in_place(e));
        if (in.query.has_value()) TRY(strip_in_place(*in.query));
        return ok_status();
      }
      case NodeKind::Function:
        for (Expression& e : node.as<Function>().args) TRY(strip_in_place(e));
        return ok_status();
      default:
        return ok_status();
    }
  });
}

Status strip_in_place(Expression& node) { return strip_column_qualifiers(node); }

// ---- Trino: INTERVAL '5 days' ------------------------------------------------------------------

std::optional<std::pair<std::string, IntervalUnit>> split_interval_text(std::string_view text) {
  std::string_view trimmed = trim_unicode_whitespace(text);
  // Exactly two pieces separated by white space.
  std::size_t split = std::string_view::npos;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == ' ' || trimmed[i] == '\t' || trimmed[i] == '\n' || trimmed[i] == '\r' || trimmed[i] == '\f' ||
        trimmed[i] == '\v') {
      split = i;
      break;
    }
  }
  if (split == std::string_view::npos) return std::nullopt;
  std::string_view value = trimmed.substr(0, split);
  std::string_view unit = trim_unicode_whitespace(trimmed.substr(split));
  for (char c : unit)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return std::nullopt;
  if (value.empty() || unit.empty()) return std::nullopt;
  static const NameTable<IntervalUnit> kUnits{
      {"YEAR", IntervalUnit::Year},     {"YEARS", IntervalUnit::Year},     {"MONTH", IntervalUnit::Month},
      {"MONTHS", IntervalUnit::Month},  {"DAY", IntervalUnit::Day},        {"DAYS", IntervalUnit::Day},
      {"HOUR", IntervalUnit::Hour},     {"HOURS", IntervalUnit::Hour},     {"MINUTE", IntervalUnit::Minute},
      {"MINUTES", IntervalUnit::Minute}, {"SECOND", IntervalUnit::Second}, {"SECONDS", IntervalUnit::Second},
      {"MILLISECOND", IntervalUnit::Millisecond}, {"MILLISECONDS", IntervalUnit::Millisecond},
      {"MICROSECOND", IntervalUnit::Microsecond}, {"MICROSECONDS", IntervalUnit::Microsecond}};
  auto found = kUnits.find(unit);
  if (!found) return std::nullopt;
  return std::make_pair(std::string(value), *found);
}

bool is_float_cast(const Expression& node) {
  if (!node.is(NodeKind::Cast)) return false;
  DataType::Tag t = node.as<Cast>().to->tag();
  return t == DataType::Tag::Float || t == DataType::Tag::Double;
}

template <class P>
Expression string_agg_as_array_join(P& payload) {
  return array_join_form(std::move(payload.this_), std::move(payload.separator));
}

Result<Expression> transform(Expression node, Engine engine) {
  const bool presto = engine == Engine::Presto;
  switch (node.kind()) {
    case NodeKind::Function:
      return transform_function(std::move(node), engine);
    case NodeKind::AggregateFunction:
      return transform_aggregate(std::move(node), engine);
    case NodeKind::Delete: {
      if (!presto) return node;
      Delete& d = node.payload<NodeKind::Delete>();
      if (!d.alias.has_value()) return node;
      d.alias.reset();
      d.alias_explicit_as = false;
      if (d.where_clause.has_value()) TRY(strip_in_place(d.where_clause->this_));
      return node;
    }
    case NodeKind::Div: {
      if (!presto) return node;
      BinaryOp& op = node.as<BinaryOp>();
      if (!is_float_cast(op.left)) op.left = cast(std::move(op.left), DataType(DataType::Double{}));
      return node;
    }
    case NodeKind::IntDiv: {
      if (!presto) return node;
      BinaryFunc& b = node.as<BinaryFunc>();
      Expression quotient = div(cast(std::move(b.this_), DataType(DataType::Double{})), std::move(b.expression));
      return cast(std::move(quotient), DataType(DataType::Int{.integer_spelling = true}));
    }
    case NodeKind::ILike:
      return ilike_as_lower_like(std::move(node.as<LikeOp>()));
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::Coalesce:
      if (!presto) node.as<VarArgFunc>().original_name.reset();
      return node;
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::TryCast>(std::move(node.as<Cast>()));
    case NodeKind::GroupConcat:
      if (!presto) return node;
      return string_agg_as_array_join(node.as<GroupConcatFunc>());
    case NodeKind::StringAgg:
      if (!presto) return node;
      return string_agg_as_array_join(node.as<StringAggFunc>());
    case NodeKind::ListAgg: {
      ListAggFunc& l = node.as<ListAggFunc>();
      if (presto) return string_agg_as_array_join(l);
      if (engine == Engine::Trino && !l.separator.has_value()) l.separator = str(",");
      return node;
    }
    case NodeKind::CountIf: {
      if (engine != Engine::Athena) return node;
      return count_if_node_as_sum(std::move(node));
    }
    case NodeKind::Explode:
    case NodeKind::ExplodeOuter:
      return Expression::make<NodeKind::Unnest>(UnnestFunc{.this_ = std::move(node.as<UnaryFunc>().this_)});
    case NodeKind::JSONExtract: {
      if (!presto) return node;
      JSONExtract& j = node.as<JSONExtract>();
      if (!j.variant_extract.has_value()) return node;
      return Expression::make<NodeKind::JsonExtract>(
          JsonExtractFunc{.this_ = std::move(j.this_), .path = to_presto_json_path(std::move(j.expression))});
    }
    case NodeKind::Interval: {
      if (engine != Engine::Trino) return node;
      Interval& i = node.as<Interval>();
      if (i.unit.has_value() || !i.this_.has_value()) return node;
      const std::string* text = string_value(*i.this_);
      if (text == nullptr) return node;
      auto split = split_interval_text(*text);
      if (!split) return node;
      i.this_ = str(split->first);
      i.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = split->second});
      return node;
    }
    case NodeKind::Trim: {
      if (engine != Engine::Trino) return node;
      TrimFunc& t = node.as<TrimFunc>();
      if (t.characters.has_value()) t.sql_standard_syntax = true;
      return node;
    }
    default:
      return node;
  }
}

}  // namespace

// The kinds the per-node transform of the three engines may change: the cases of its switch.
constexpr KindSet kPrestoTransformKinds{
    NodeKind::Function,    NodeKind::AggregateFunction, NodeKind::Delete,    NodeKind::Div,          NodeKind::IntDiv,
    NodeKind::ILike,       NodeKind::IfNull,            NodeKind::Nvl,       NodeKind::Coalesce,     NodeKind::TryCast,
    NodeKind::SafeCast,    NodeKind::GroupConcat,       NodeKind::StringAgg, NodeKind::ListAgg,      NodeKind::CountIf,
    NodeKind::Explode,     NodeKind::ExplodeOuter,      NodeKind::JSONExtract, NodeKind::Interval,   NodeKind::Trim};

Result<Expression> presto_transform_expr(Expression node) { return transform(std::move(node), Engine::Presto); }
Result<Expression> trino_transform_expr(Expression node) { return transform(std::move(node), Engine::Trino); }
Result<Expression> athena_transform_expr(Expression node) { return transform(std::move(node), Engine::Athena); }

}  // namespace zsql
