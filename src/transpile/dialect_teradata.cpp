// Teradata's per-node rewrite: CAST ... FORMAT as string-to-date conversions with strftime
// formats, COUNT_IF as a conditional sum, the NULL-replacement family as COALESCE, a few renames.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

std::string teradata_format_to_strftime(std::string_view format) {
  static constexpr std::pair<std::string_view, std::string_view> kSteps[] = {
      {"YYYY", "%Y"}, {"Y4", "%Y"},   {"YY", "%y"},   {"MMMM", "%B"}, {"MMM", "%b"},   {"MM", "%m"},  {"M4", "%B"},
      {"M3", "%b"},   {"EEEE", "%A"}, {"EEE", "%a"},  {"EE", "%a"},   {"E4", "%A"},    {"E3", "%a"},  {"DDD", "%j"},
      {"DD", "%d"},   {"D3", "%j"},   {"HH24", "%H"}, {"HH", "%H"},   {"SSSSSS", "%f"}, {"SS", "%S"}, {"MI", "%M"}};
  std::string out(format);
  for (const auto& [from, to] : kSteps) out = replace_all(std::move(out), from, to);
  return out;
}

namespace {

enum class Fn : uint8_t { Coalesce, Now, Length, Random, Locate, StrFTime };

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Coalesce}, {"IFNULL", Fn::Coalesce}, {"ISNULL", Fn::Coalesce}, {"NOW", Fn::Now},
      {"GETDATE", Fn::Now}, {"LEN", Fn::Length}, {"LENGTH", Fn::Length}, {"RAND", Fn::Random},
      {"LOCATE", Fn::Locate}, {"CHARINDEX", Fn::Locate}, {"STRFTIME", Fn::StrFTime}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"SIZE", "CARDINALITY", 1, 1}, {"ARRAY_LENGTH", "CARDINALITY", 1, 1}, {"SUBSTR", "SUBSTRING"},
      {"STRPOS", "INSTR", 2}, {"DATE_FORMAT", "TO_CHAR", 2}};
  return kRenames;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Coalesce:
        if (n == 2) return var_arg(NodeKind::Coalesce, std::move(a));
        break;
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Length:
        if (n == 1) return unary(NodeKind::Length, std::move(a[0]));
        break;
      case Fn::Random:
        return Expression::make<NodeKind::Random>();
      case Fn::Locate:
        // INSTR(string, substring [, start]) keeps a start position.
        if (n == 2) return call("INSTR", args_of(std::move(a[1]), std::move(a[0])));
        if (n == 3) return call("INSTR", args_of(std::move(a[1]), std::move(a[0]), std::move(a[2])));
        break;
      case Fn::StrFTime:
        if (n >= 2) return call("TO_CHAR", args_of(std::move(a[1]), std::move(a[0])));
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

}  // namespace

Result<Expression> teradata_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Cast: {
      Cast& c = node.as<Cast>();
      if (!c.format.has_value()) return node;
      const std::string* format = string_value(*c.format);
      if (format == nullptr) return node;
      const DataType::Tag to = c.to->tag();
      if (to == DataType::Tag::Date)
        return Expression::make<NodeKind::StrToDate>(
            StrToDate{.this_ = std::move(c.this_), .format = teradata_format_to_strftime(*format)});
      if (to == DataType::Tag::Timestamp)
        return Expression::make<NodeKind::StrToTime>(
            StrToTime{.this_ = std::move(c.this_), .format = teradata_format_to_strftime(*format)});
      return node;
    }
    case NodeKind::Coalesce:
      node.as<VarArgFunc>().original_name.reset();
      return node;
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::TryCast>(std::move(node.as<Cast>()));
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::Rand: {
      const Rand& r = node.as<Rand>();
      if (r.lower.has_value() || r.upper.has_value()) return node;
      return Expression::make<NodeKind::Random>();
    }
    case NodeKind::Function:
      return transform_function(std::move(node));
    case NodeKind::AggregateFunction:
      return count_if_call_as_sum(std::move(node));
    default:
      return node;
  }
}

// The kinds teradata_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kTeradataTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Cast, NodeKind::Coalesce, NodeKind::CountIf, NodeKind::Function,
    NodeKind::IfNull, NodeKind::Nvl, NodeKind::Rand, NodeKind::SafeCast, NodeKind::TryCast};

}  // namespace zsql
