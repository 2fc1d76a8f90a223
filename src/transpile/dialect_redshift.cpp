// Redshift's per-node rewrite: TOP becomes LIMIT, typed date and null-handling nodes and calls
// spelled in other dialects get Redshift's names.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Fn : uint8_t {
  Nvl, IfNull, Now, Rand, Instr, StrPos, Locate, RegexpLike, Convert, StrFTime, AddMonths, ConvertTimezone,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Nvl}, {"IFNULL", Fn::IfNull}, {"ISNULL", Fn::IfNull}, {"NOW", Fn::Now},
      {"GETDATE", Fn::Now}, {"RAND", Fn::Rand}, {"INSTR", Fn::Instr}, {"STRPOS", Fn::StrPos},
      {"LOCATE", Fn::Locate}, {"RLIKE", Fn::RegexpLike}, {"REGEXP", Fn::RegexpLike}, {"CONVERT", Fn::Convert},
      {"STRFTIME", Fn::StrFTime}, {"ADD_MONTHS", Fn::AddMonths}, {"CONVERT_TIMEZONE", Fn::ConvertTimezone}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"POSITION", "CHARINDEX", 2, 2}, {"SPLIT", "SPLIT_TO_ARRAY", 1},
      {"STRING_TO_ARRAY", "SPLIT_TO_ARRAY", 1}, {"SUBSTR", "SUBSTRING"}, {"LENGTH", "LEN", 1, 1},
      {"DATE_FORMAT", "TO_CHAR", 2}, {"DATE_ADD", "DATEADD"}, {"DATE_DIFF", "DATEDIFF"},
      {"FROM_BASE", "STRTOL", 2, 2}, {"STRING_AGG", "LISTAGG", 1}, {"GROUP_CONCAT", "LISTAGG", 1},
      {"JSON_EXTRACT", "JSON_EXTRACT_PATH_TEXT", 2}, {"JSON_EXTRACT_SCALAR", "JSON_EXTRACT_PATH_TEXT", 2},
      {"GET_JSON_OBJECT", "JSON_EXTRACT_PATH_TEXT", 2, 2}};
  return kRenames;
}

// The type a CONVERT(<type name>, x) names.
std::optional<DataType> convert_type(const Expression& node) {
  std::string_view name;
  if (const Identifier* id = node.get_if<Identifier>())
    name = id->name;
  else if (const Column* column = node.get_if<Column>())
    name = column->name.name;
  else
    return std::nullopt;
  enum class T : uint8_t { Int, TinyInt, SmallInt, BigInt, Float, Double, Decimal, Char, VarChar, Text, Boolean, Date, Timestamp };
  static const NameTable<T> kTypes{
      {"INT", T::Int},         {"INTEGER", T::Int},     {"TINYINT", T::TinyInt}, {"SMALLINT", T::SmallInt},
      {"BIGINT", T::BigInt},   {"REAL", T::Float},      {"FLOAT", T::Float},     {"DOUBLE", T::Double},
      {"DECIMAL", T::Decimal}, {"NUMERIC", T::Decimal}, {"CHAR", T::Char},       {"VARCHAR", T::VarChar},
      {"TEXT", T::Text},       {"BOOL", T::Boolean},    {"BOOLEAN", T::Boolean}, {"DATE", T::Date},
      {"TIMESTAMP", T::Timestamp}};
  auto t = kTypes.find(name);
  if (!t) return std::nullopt;
  switch (*t) {
    case T::Int: return DataType(DataType::Int{});
    case T::TinyInt: return DataType(DataType::TinyInt{});
    case T::SmallInt: return DataType(DataType::SmallInt{});
    case T::BigInt: return DataType(DataType::BigInt{});
    case T::Float: return DataType(DataType::Float{});
    case T::Double: return DataType(DataType::Double{});
    case T::Decimal: return DataType(DataType::Decimal{});
    case T::Char: return DataType(DataType::Char{});
    case T::VarChar: return DataType(DataType::VarChar{});
    case T::Text: return DataType(DataType::Text{});
    case T::Boolean: return DataType(DataType::Boolean{});
    case T::Date: return DataType(DataType::Date{});
    case T::Timestamp: return DataType(DataType::Timestamp{});
  }
  return std::nullopt;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Nvl:
        if (n < 2) break;
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::IfNull:
        if (n != 2) break;
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::Now:
        return call("GETDATE", {});
      case Fn::Rand:
        return Expression::make<NodeKind::Random>();
      case Fn::Instr:
        // CHARINDEX has no start position or occurrence: such a search stays as written.
        if (n != 2) break;
        return call("CHARINDEX", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::StrPos:
        if (n != 2) break;
        return call("CHARINDEX", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::Locate:
        if (n != 2) break;
        return call("CHARINDEX", args_of(std::move(a[0]), std::move(a[1])));
      case Fn::RegexpLike:
        if (n != 2) break;
        return Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(a[0]), .pattern = std::move(a[1])});
      case Fn::Convert: {
        if (n != 2) break;
        auto type = convert_type(a[0]);
        if (!type) break;
        return cast(std::move(a[1]), std::move(*type));
      }
      case Fn::StrFTime:
        if (n < 2) break;
        return call("TO_CHAR", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::AddMonths:
        if (n != 2) break;
        return call("DATEADD", args_of(identifier("month"), std::move(a[1]), std::move(a[0])));
      case Fn::ConvertTimezone:
        if (n != 2) break;
        return call("CONVERT_TIMEZONE", args_of(str("UTC"), std::move(a[0]), std::move(a[1])));
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

Expression transform_aggregate(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  enum class Agg : uint8_t { ListAgg, CountIf };
  static const NameTable<Agg> kNames{{"GROUP_CONCAT", Agg::ListAgg}, {"STRING_AGG", Agg::ListAgg}, {"COUNT_IF", Agg::CountIf}};
  auto rule = kNames.find(a.name);
  if (!rule || a.args.empty()) return node;
  if (*rule == Agg::ListAgg) return call("LISTAGG", std::move(a.args));
  return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
}

}  // namespace

Result<Expression> redshift_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Select: {
      Select& s = node.as<Select>();
      if (!s.top.has_value() || s.top->percent || s.top->with_ties) return node;
      s.limit = Limit{.this_ = std::move(s.top->this_)};
      s.top.reset();
      return node;
    }
    case NodeKind::Function:
      return transform_function(std::move(node));
    case NodeKind::AggregateFunction:
      return transform_aggregate(std::move(node));
    case NodeKind::DateAdd: {
      DateAddFunc& d = node.as<DateAddFunc>();
      return call("DATEADD", args_of(identifier(interval_unit_name(d.unit)), std::move(d.interval), std::move(d.this_)));
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::TryCast>(std::move(node.as<Cast>()));
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::Rand:
      return Expression::make<NodeKind::Random>();
    case NodeKind::Convert: {
      ConvertFunc& c = node.as<ConvertFunc>();
      return Expression::make<NodeKind::Cast>(Cast{.this_ = std::move(c.this_), .to = std::move(c.to)});
    }
    default:
      return node;
  }
}

// The kinds redshift_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kRedshiftTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Convert, NodeKind::CountIf, NodeKind::DateAdd, NodeKind::Function,
    NodeKind::IfNull, NodeKind::Nvl, NodeKind::Rand, NodeKind::SafeCast, NodeKind::Select};

}  // namespace zsql
