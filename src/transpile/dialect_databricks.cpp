// Databricks' per-node rewrite: `||` as CONCAT, NVL family as COALESCE, date arithmetic as
// DATE_ADD, list aggregation as ARRAY_JOIN over COLLECT_LIST, casts of typed literals split in
// two, and calls of other dialects under Databricks' names.
#include "helper/text.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

// ARRAY_JOIN(COLLECT_LIST(x) [, separator]): the separator is the last argument; arguments
// between are dropped.
Expression list_aggregation(Args& a) {
  Expression list = call("COLLECT_LIST", args_of(std::move(a[0])));
  if (a.size() == 1) return call("ARRAY_JOIN", args_of(std::move(list)));
  return call("ARRAY_JOIN", args_of(std::move(list), std::move(a.back())));
}

Expression coalesce_of(Args a) { return var_arg(NodeKind::Coalesce, std::move(a)); }

// GET_JSON_OBJECT paths whose single key holds characters outside [A-Za-z0-9_] are written in the
// bracketed form $["key"].
Expression bracket_json_key(Expression path) {
  const std::string* text = string_value(path);
  if (text == nullptr || !text->starts_with("$.")) return path;
  std::string_view key = std::string_view(*text).substr(2);
  if (key.empty() || key.find('.') != std::string_view::npos || key.find('[') != std::string_view::npos) return path;
  bool plain = true;
  for (char c : key) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) {
      plain = false;
      break;
    }
  }
  if (plain) return path;
  std::string out = "$[\"";
  for (char c : key) {
    if (c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out += "\"]";
  return str(out);
}

enum class Fn : uint8_t {
  Nvl, Now, Len, Random, StrPos, CurDate, ListAgg, DateAdd, Uniform, Contains, StrFTime, DateAddUnderscore, DateDiff,
  CharIndex, DateDiffUnderscore, NamedStruct, CurrentDate, RegexpSubstr, GetJsonObject, FromUtcTimestamp,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Nvl}, {"NOW", Fn::Now}, {"LEN", Fn::Len}, {"IFNULL", Fn::Nvl}, {"ISNULL", Fn::Nvl},
      {"RANDOM", Fn::Random}, {"STRPOS", Fn::StrPos}, {"GETDATE", Fn::Now}, {"CURDATE", Fn::CurDate},
      {"LISTAGG", Fn::ListAgg}, {"DATEADD", Fn::DateAdd}, {"UNIFORM", Fn::Uniform},
      {"CONTAINS", Fn::Contains}, {"STRFTIME", Fn::StrFTime}, {"DATE_ADD", Fn::DateAddUnderscore},
      {"DATEDIFF", Fn::DateDiff}, {"CHARINDEX", Fn::CharIndex}, {"DATE_DIFF", Fn::DateDiffUnderscore},
      {"STRING_AGG", Fn::ListAgg}, {"NAMED_STRUCT", Fn::NamedStruct}, {"CURRENT_DATE", Fn::CurrentDate},
      {"GROUP_CONCAT", Fn::ListAgg}, {"REGEXP_SUBSTR", Fn::RegexpSubstr},
      {"GET_JSON_OBJECT", Fn::GetJsonObject}, {"FROM_UTC_TIMESTAMP", Fn::FromUtcTimestamp}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"ROW", "STRUCT"}, {"SUBSTR", "SUBSTRING"}, {"REGEXP", "RLIKE", 2, 2}, {"BIT_GET", "GETBIT"},
      {"POSITION", "LOCATE", 2, 2}, {"ARRAY_AGG", "COLLECT_LIST", 1}, {"CARDINALITY", "SIZE", 1, 1},
      {"ARRAY_LENGTH", "SIZE", 1, 1}, {"GENERATE_SERIES", "SEQUENCE", 1}};
  return kRenames;
}

}  // namespace

Expression databricks_transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Nvl:
        if (n != 2) break;
        return coalesce_of(std::move(a));
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Len:
        if (n != 1) break;
        return unary(NodeKind::Length, std::move(a[0]));
      case Fn::Random:
        return Expression::make<NodeKind::Rand>(Rand{});
      case Fn::StrPos:
        if (n != 2) break;
        return call("LOCATE", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::CurDate:
        return Expression::make<NodeKind::CurrentDate>();
      case Fn::ListAgg:
        if (n < 1) break;
        return list_aggregation(a);
      case Fn::DateAdd: {
        if (n == 2) return call("DATE_ADD", std::move(a));
        Args units = unit_arg_to_identifier(std::move(a));
        const Identifier* unit = units.empty() ? nullptr : units[0].get_if<Identifier>();
        const bool week = unit != nullptr && ascii_iequals(unit->name, "week");
        return call(week ? "DATEADD" : "DATE_ADD", std::move(units));
      }
      case Fn::Uniform: {
        if (n != 3) break;
        Expression generator = std::move(a[2]);
        a.pop_back();
        if (Rand* rand = generator.get_if<Rand>()) {
          if (rand->seed.has_value()) a.push_back(std::move(*rand->seed));
        } else {
          a.push_back(std::move(generator));
        }
        return call("UNIFORM", std::move(a));
      }
      case Fn::Contains:
        if (n != 2 || (a[0].is(NodeKind::Lower) && a[1].is(NodeKind::Lower))) break;
        return call("ARRAY_CONTAINS", std::move(a));
      case Fn::StrFTime:
        if (n < 2) break;
        return call("DATE_FORMAT", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::DateAddUnderscore:
        if (n == 2) {
          if (is_number_literal(a[1]) || a[1].is(NodeKind::Neg)) return call("DATE_ADD", std::move(a));
          // An INTERVAL operand is no day count: DATEADD(DAY, INTERVAL ..., d) would misread it.
          if (a[1].is(NodeKind::Interval)) break;
          return call("DATEADD", args_of(identifier("DAY"), std::move(a[1]), std::move(a[0])));
        }
        return call("DATE_ADD", unit_arg_to_identifier(std::move(a)));
      case Fn::DateDiff:
        if (n == 2) return call("DATEDIFF", args_of(identifier("DAY"), std::move(a[1]), std::move(a[0])));
        return call("DATEDIFF", unit_arg_to_identifier(std::move(a)));
      case Fn::CharIndex:
        // LOCATE(substring, string, start) keeps a start position; further arguments have no
        // LOCATE form and keep the call as written.
        if (n < 2 || n > 3) break;
        return call("LOCATE", std::move(a));
      case Fn::DateDiffUnderscore:
        return call("DATEDIFF", unit_arg_to_identifier(std::move(a)));
      case Fn::NamedStruct: {
        if (n % 2 != 0) break;
        for (std::size_t i = 0; i < n; i += 2)
          if (!is_string_literal(a[i])) return call("NAMED_STRUCT", std::move(a));
        Args fields;
        for (std::size_t i = 0; i < n; i += 2)
          fields.push_back(Expression::make<NodeKind::Alias>(
              Alias{.this_ = std::move(a[i + 1]), .alias = Identifier{.name = *string_value(a[i])}}));
        return call("STRUCT", std::move(fields));
      }
      case Fn::CurrentDate:
        if (n != 0) break;
        return Expression::make<NodeKind::CurrentDate>();
      case Fn::RegexpSubstr:
        // Only the plain form (position and occurrence 1 when given) has a REGEXP_EXTRACT equivalent.
        if (n < 2 || n > 4) break;
        if (n >= 3 && !is_number(a[2], "1")) break;
        if (n == 4 && !is_number(a[3], "1")) break;
        a.resize(2);
        return call("REGEXP_EXTRACT", std::move(a));
      case Fn::GetJsonObject:
        if (n != 2) break;
        return call("GET_JSON_OBJECT", args_of(std::move(a[0]), bracket_json_key(std::move(a[1]))));
      case Fn::FromUtcTimestamp: {
        if (n < 2) break;
        const Cast* c = a[0].get_if<Cast>();
        const bool already = a[0].is(NodeKind::Cast) && c->to->tag() == DataType::Tag::Timestamp;
        if (!already) a[0] = cast(std::move(a[0]), DataType(DataType::Timestamp{}));
        return call("FROM_UTC_TIMESTAMP", std::move(a));
      }
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

namespace {

// CAST(<typed literal> AS T) as CAST(CAST('<text>' AS T) AS <literal type>).
Expression split_literal_cast(Cast& c) {
  Literal& literal = c.this_.as<Literal>();
  std::string text;
  DataType own;
  if (auto* d = literal.get_if<Literal::Date>()) {
    text = std::move(d->value);
    own = DataType(DataType::Date{});
  } else if (auto* t = literal.get_if<Literal::Time>()) {
    text = std::move(t->value);
    own = DataType(DataType::Time{});
  } else {
    text = std::move(literal.get_if<Literal::Timestamp>()->value);
    own = DataType(DataType::Timestamp{});
  }
  Expression inner = cast(str(text), std::move(*c.to));
  return Expression::make<NodeKind::Cast>(
      Cast{.this_ = std::move(inner), .to = std::move(own), .trailing_comments = std::move(c.trailing_comments)});
}

bool is_typed_time_literal(const Expression& node) {
  const Literal* lit = node.get_if<Literal>();
  if (lit == nullptr) return false;
  return lit->tag() == Literal::Tag::Date || lit->tag() == Literal::Tag::Time || lit->tag() == Literal::Tag::Timestamp;
}

}  // namespace

Result<Expression> databricks_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Cast: {
      Cast& c = node.as<Cast>();
      if (!is_typed_time_literal(c.this_)) return node;
      return split_literal_cast(c);
    }
    case NodeKind::Concat: {
      BinaryOp& op = node.as<BinaryOp>();
      return call("CONCAT", args_of(std::move(op.left), std::move(op.right)));
    }
    case NodeKind::Function:
      return databricks_transform_function(std::move(node));
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty()) return node;
      if (name_is(a.name, "LISTAGG") || name_is(a.name, "STRING_AGG") || name_is(a.name, "GROUP_CONCAT"))
        return list_aggregation(a.args);
      if (name_is(a.name, "ARRAY_AGG")) return call("COLLECT_LIST", std::move(a.args));
      if (name_is(a.name, "APPROX_DISTINCT"))
        return Expression::make<NodeKind::AggregateFunction>(AggregateFunction{
            .name = "APPROX_COUNT_DISTINCT", .args = std::move(a.args), .distinct = a.distinct, .filter = std::move(a.filter)});
      return node;
    }
    case NodeKind::DateAdd: {
      DateAddFunc& d = node.as<DateAddFunc>();
      if (d.unit == IntervalUnit::Day) return call("DATE_ADD", args_of(std::move(d.this_), std::move(d.interval)));
      return call("DATE_ADD", args_of(identifier(interval_unit_name(d.unit)), std::move(d.interval), std::move(d.this_)));
    }
    case NodeKind::DateSub: {
      DateAddFunc& d = node.as<DateAddFunc>();
      Expression count = std::move(d.interval);
      if (const std::string* s = string_value(count); s != nullptr && decimal_i64_value(*s).has_value())
        count = num_text(*s);
      Expression negated = Expression::make<NodeKind::Neg>(UnaryOp{.this_ = std::move(count)});
      return call("DATE_ADD", args_of(std::move(d.this_), std::move(negated)));
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::TryCast>(std::move(node.as<Cast>()));
    case NodeKind::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case NodeKind::Unnest:
      return unary(NodeKind::Explode, std::move(node.as<UnnestFunc>().this_));
    default:
      return node;
  }
}

// The kinds databricks_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kDatabricksTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Cast, NodeKind::Concat, NodeKind::DateAdd, NodeKind::DateSub,
    NodeKind::Function, NodeKind::IfNull, NodeKind::Nvl, NodeKind::Random, NodeKind::SafeCast,
    NodeKind::Unnest};

}  // namespace zsql
