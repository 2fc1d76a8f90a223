// SingleStore's per-node rewrite: other dialects' functions under SingleStore's names, time-of-day
// fields and day/month names through DATE_FORMAT, collations inside cast types split off, SHOW
// KEYS and SHOW INDEXES as SHOW INDEX.
#include "helper/text.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

// CAST(DATE_FORMAT(CAST(x AS TIME(6)), format) AS INT).
Expression time_field(Expression node, std::string_view format) {
  Expression time = cast(std::move(node), DataType(DataType::Time{.precision = 6u}));
  return cast(call("DATE_FORMAT", args_of(std::move(time), str(format))), DataType(DataType::Int{}));
}

// CAST(x AS CHAR COLLATE c) as CAST(CAST(x AS CHAR) AS CHAR COLLATE c).
Expression split_cast_collation(Expression node) {
  Cast& c = node.as<Cast>();
  const auto* custom = c.to->get_if<DataType::Custom>();
  if (custom == nullptr) return node;
  std::string upper = custom->name;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  std::size_t at = upper.find(" COLLATE ");
  if (at == std::string::npos) return node;
  std::string_view base = trim_unicode_whitespace(std::string_view(custom->name).substr(0, at));
  if (base.empty()) return node;
  DataType base_type(DataType::Custom{.name = std::string(base)});
  if (c.this_.is(NodeKind::Cast) && *c.this_.as<Cast>().to == base_type) return node;
  c.this_ = cast(std::move(c.this_), std::move(base_type));
  return node;
}

enum class Fn : uint8_t {
  CurTime, CharIndex, Coalesce, StrFTime, Hour, Minute, Second, Microsecond, TimeFormat, DayName, MonthName, Weekday,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"CURTIME", Fn::CurTime}, {"CHARINDEX", Fn::CharIndex}, {"COALESCE", Fn::Coalesce},
      {"STRFTIME", Fn::StrFTime}, {"HOUR", Fn::Hour}, {"MINUTE", Fn::Minute}, {"SECOND", Fn::Second},
      {"MICROSECOND", Fn::Microsecond}, {"TIME_FORMAT", Fn::TimeFormat}, {"DAYNAME", Fn::DayName},
      {"MONTHNAME", Fn::MonthName}, {"WEEKDAY", Fn::Weekday}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"NVL", "IFNULL", 2, 2}, {"LEN", "LENGTH", 1, 1}, {"GETDATE", "NOW"}, {"STRPOS", "INSTR", 2},
      {"LISTAGG", "GROUP_CONCAT", 1}, {"STRING_AGG", "GROUP_CONCAT", 1}, {"DATE_BIN", "TIME_BUCKET", 2},
      {"REGEXP_LIKE", "RLIKE", 2}, {"JSON_EXTRACT", "JSON_EXTRACT_JSON", 2},
      {"GET_JSON_OBJECT", "JSON_EXTRACT_STRING", 2, 2}};
  return kRenames;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::CurTime:
        return Expression::make<NodeKind::CurrentTime>(CurrentTime{});
      case Fn::CharIndex:
        if (auto located = charindex_as_instr_or_locate(a)) return std::move(*located);
        break;
      case Fn::Coalesce:
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::StrFTime:
        if (n >= 2) return call("DATE_FORMAT", args_of(std::move(a[1]), std::move(a[0])));
        break;
      case Fn::Hour:
        if (n == 1) return time_field(std::move(a[0]), "%k");
        break;
      case Fn::Minute:
        if (n == 1) return time_field(std::move(a[0]), "%i");
        break;
      case Fn::Second:
        if (n == 1) return time_field(std::move(a[0]), "%s");
        break;
      case Fn::Microsecond:
        if (n == 1) return time_field(std::move(a[0]), "%f");
        break;
      case Fn::TimeFormat:
        if (n == 2)
          return call("DATE_FORMAT", args_of(cast(std::move(a[0]), DataType(DataType::Time{.precision = 6u})), std::move(a[1])));
        break;
      case Fn::DayName:
        if (n == 1) return call("DATE_FORMAT", args_of(std::move(a[0]), str("%W")));
        break;
      case Fn::MonthName:
        if (n == 1) return call("DATE_FORMAT", args_of(std::move(a[0]), str("%M")));
        break;
      case Fn::Weekday:
        if (n == 1)
          return binary(NodeKind::Mod, paren(add(call("DAYOFWEEK", std::move(a)), num(5))), num(7));
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

Expression transform_aggregate(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  if (a.args.empty()) return node;
  if (name_is(a.name, "HLL")) return call("APPROX_COUNT_DISTINCT", std::move(a.args));
  if (name_is(a.name, "VARIANCE")) return call("VAR_SAMP", std::move(a.args));
  if (name_is(a.name, "COUNT_IF")) return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
  return node;
}

}  // namespace

Result<Expression> singlestore_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Cast:
      return split_cast_collation(std::move(node));
    case NodeKind::Collation: {
      CollationExpr& c = node.as<CollationExpr>();
      if (!c.this_.is(NodeKind::Cast)) return node;
      DataType target = clone(*c.this_.as<Cast>().to);
      c.this_ = cast(std::move(c.this_), std::move(target));
      return node;
    }
    case NodeKind::Nvl:
      return Expression::make<NodeKind::IfNull>(std::move(node.as<BinaryFunc>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::TryCast>(std::move(node.as<Cast>()));
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::Hour:
      return time_field(std::move(node.as<UnaryFunc>().this_), "%k");
    case NodeKind::Minute:
      return time_field(std::move(node.as<UnaryFunc>().this_), "%i");
    case NodeKind::Second:
      return time_field(std::move(node.as<UnaryFunc>().this_), "%s");
    case NodeKind::Show: {
      Show& s = node.as<Show>();
      if (s.this_ == "KEYS" || s.this_ == "INDEXES") s.this_ = "INDEX";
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

// The kinds singlestore_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kSinglestoreTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Cast, NodeKind::Collation, NodeKind::CountIf, NodeKind::Function,
    NodeKind::Hour, NodeKind::Minute, NodeKind::Nvl, NodeKind::SafeCast, NodeKind::Second, NodeKind::Show,
    NodeKind::TryCast};

}  // namespace zsql
