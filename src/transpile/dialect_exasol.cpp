// Exasol's per-node rewrite: operators Exasol writes as functions (MOD, BIT_AND, ...), other
// dialects' names, strftime formats as Exasol format elements, and select-list aliases referenced
// in WHERE and HAVING written as LOCAL.<alias>.
#include <unordered_map>

#include "core/stack_guard.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

// strftime directives as format elements; `extended` adds %T, %i and %s, which the generator's
// own converter copies through.
std::string strftime_elements(std::string_view text, bool extended) {
  auto element = [&](char c) -> std::string_view {
    switch (c) {
      case 'A': return "DAY";
      case 'B': return "MONTH";
      case 'G': return "IYYY";
      case 'H': return "HH";
      case 'I': return "H12";
      case 'M': return "MI";
      case 'S': return "SS";
      case 'U': return "UW";
      case 'V': return "IW";
      case 'W': return "UW";
      case 'Y': return "YYYY";
      case 'a': return "DY";
      case 'b': return "MON";
      case 'd': return "DD";
      case 'm': return "MM";
      case 'u': return "ID";
      case 'y': return "YY";
      case 'z': return "Z";
      case 'T': return extended ? "HH:MI:SS" : "";
      case 'i': return extended ? "MI" : "";
      case 's': return extended ? "SS" : "";
      default: return "";
    }
  };
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '%' || i + 1 >= text.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    char d = text[i + 1];
    std::string_view e = element(d);
    if (!e.empty()) {
      out += e;
      i += 2;
      continue;
    }
    // "%" and the next character, whole (a multi-byte character included).
    std::size_t len = 1;
    unsigned char lead = static_cast<unsigned char>(d);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    out.push_back('%');
    out.append(text.substr(i + 1, len));
    i += 1 + len;
  }
  return out;
}

}  // namespace

std::string strftime_to_exasol_format(std::string_view text) { return strftime_elements(text, true); }

namespace {

// ---- LOCAL.<alias> references ------------------------------------------------------------------

std::string alias_key(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return key;
}

using AliasMap = std::unordered_map<std::string, std::string>;

std::optional<Expression> local_reference(std::string_view name, const AliasMap& aliases) {
  auto it = aliases.find(alias_key(name));
  if (it == aliases.end()) return std::nullopt;
  return Expression::make<NodeKind::Raw>(Raw{.sql = "LOCAL." + it->second});
}

Status replace_alias_references(Expression& node, const AliasMap& aliases) {
  return stack_guard::run([&]() -> Status {
    switch (node.kind()) {
      case NodeKind::Identifier:
        if (auto raw = local_reference(node.as<Identifier>().name, aliases)) node = std::move(*raw);
        return ok_status();
      case NodeKind::Column: {
        const Column& c = node.as<Column>();
        if (c.table.has_value()) return ok_status();
        if (auto raw = local_reference(c.name.name, aliases)) node = std::move(*raw);
        return ok_status();
      }
      case NodeKind::And:
      case NodeKind::Or:
      case NodeKind::Eq:
      case NodeKind::Neq:
      case NodeKind::Lt:
      case NodeKind::Lte:
      case NodeKind::Gt:
      case NodeKind::Gte: {
        BinaryOp& op = node.as<BinaryOp>();
        TRY(replace_alias_references(op.left, aliases));
        return replace_alias_references(op.right, aliases);
      }
      case NodeKind::Not:
        return replace_alias_references(node.as<UnaryOp>().this_, aliases);
      case NodeKind::Paren:  // parentheses around a condition change nothing of its references
        return replace_alias_references(node.payload<NodeKind::Paren>().this_, aliases);
      case NodeKind::Like:
      case NodeKind::ILike: {
        LikeOp& like = node.as<LikeOp>();
        TRY(replace_alias_references(like.left, aliases));
        TRY(replace_alias_references(like.right, aliases));
        if (like.escape.has_value()) TRY(replace_alias_references(*like.escape, aliases));
        return ok_status();
      }
      default:
        return ok_status();
    }
  });
}

Status exasol_local_alias_rewrite(Select& select) {
  AliasMap aliases;
  for (const Expression& item : select.expressions)
    if (const Alias* alias = item.get_if<Alias>()) aliases[alias_key(alias->alias.name)] = alias->alias.name;
  if (aliases.empty()) return ok_status();
  if (select.where_clause.has_value()) TRY(replace_alias_references(select.where_clause->this_, aliases));
  if (select.having.has_value()) TRY(replace_alias_references(select.having->this_, aliases));
  return ok_status();
}

// ---- Calls by name -------------------------------------------------------------------------

enum class Fn : uint8_t {
  Coalesce, HashSha256, Now, User, CurDate, Locate, ToChar, ToDate, TimeToStr, StrToTime,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Coalesce}, {"IFNULL", Fn::Coalesce}, {"ISNULL", Fn::Coalesce}, {"SHA2", Fn::HashSha256},
      {"SHA256", Fn::HashSha256}, {"NOW", Fn::Now}, {"USER", Fn::User}, {"CURDATE", Fn::CurDate},
      {"LOCATE", Fn::Locate}, {"POSITION", Fn::Locate}, {"CHARINDEX", Fn::Locate}, {"TO_CHAR", Fn::ToChar},
      {"STRFTIME", Fn::ToChar}, {"DATE_FORMAT", Fn::ToChar}, {"TO_DATE", Fn::ToDate},
      {"TIME_TO_STR", Fn::TimeToStr}, {"STR_TO_TIME", Fn::StrToTime}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"ALL", "EVERY"}, {"SHA", "HASH_SHA"}, {"SHA1", "HASH_SHA"}, {"MD5", "HASH_MD5"},
      {"SHA512", "HASH_SHA512"}, {"STRPOS", "INSTR"}, {"DATEADD", "ADD_DAYS"}, {"DATE_ADD", "ADD_DAYS"},
      {"DATESUB", "ADD_DAYS"}, {"DATE_SUB", "ADD_DAYS"}, {"DATEDIFF", "DAYS_BETWEEN"}, {"VAR_POP", "VAR_POP"},
      {"VARIANCE_POP", "VAR_POP"}, {"WEEKOFYEAR", "WEEK"}, {"WEEK_OF_YEAR", "WEEK"},
      {"LEVENSHTEIN", "EDIT_DISTANCE"}, {"LEVENSHTEIN_DISTANCE", "EDIT_DISTANCE"},
      {"REGEXP_EXTRACT", "REGEXP_SUBSTR"}, {"AT_TIME_ZONE", "CONVERT_TZ"}, {"CONVERT_TIMEZONE", "CONVERT_TZ"},
      {"APPROX_DISTINCT", "APPROXIMATE_COUNT_DISTINCT"},
      {"APPROX_COUNT_DISTINCT", "APPROXIMATE_COUNT_DISTINCT"}, {"SYSTIMESTAMP", "SYSTIMESTAMP"}};
  return kRenames;
}

// TIME_TO_STR / STR_TO_TIME with a format: the value, then the format converted (a string),
// kept (an expression) or dropped (another literal).
Args value_and_format(Args& a) {
  Args out = args_of(std::move(a[0]));
  if (const std::string* format = string_value(a[1])) out.push_back(str(strftime_elements(*format, false)));
  else if (!a[1].is(NodeKind::Literal)) out.push_back(std::move(a[1]));
  return out;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Coalesce:
        if (n != 2) break;
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::HashSha256: return call("HASH_SHA256", args_of(n == 0 ? null_node() : std::move(a[0])));
      case Fn::Now: return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::User:
        if (n != 0) break;
        return Expression::make<NodeKind::CurrentUser>(CurrentUser{});
      case Fn::CurDate: return Expression::make<NodeKind::CurrentDate>();
      case Fn::Locate:
        // LOCATE, POSITION and CHARINDEX take the substring first; INSTR takes the string first.
        if (n < 2 || n > 3) break;
        std::swap(a[0], a[1]);
        return call("INSTR", std::move(a));
      case Fn::ToChar: {
        if (n >= 2) {
          if (const std::string* format = string_value(a[1])) a[1] = str(strftime_to_exasol_format(*format));
          if (is_string_literal(a[0]) && (ascii_iequals(f.name, "STRFTIME") || ascii_iequals(f.name, "DATE_FORMAT")))
            a[0] = cast_to_timestamp(std::move(a[0]));
        }
        return call("TO_CHAR", std::move(a));
      }
      case Fn::ToDate:
        if (n < 2) break;
        if (const std::string* format = string_value(a[1])) a[1] = str(upper_name(*format));
        return call("TO_DATE", std::move(a));
      case Fn::TimeToStr:
        if (n < 2) return call("TO_CHAR", std::move(a));
        return call("TO_CHAR", value_and_format(a));
      case Fn::StrToTime:
        if (n < 2) return call("TO_DATE", std::move(a));
        return call("TO_DATE", value_and_format(a));
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

Expression transform_aggregate(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  static const NameTable<std::string_view> kNames{{"ALL", "EVERY"},
                                                  {"EVERY", "EVERY"},
                                                  {"STRING_AGG", "LISTAGG"},
                                                  {"GROUP_CONCAT", "LISTAGG"},
                                                  {"APPROX_DISTINCT", "APPROXIMATE_COUNT_DISTINCT"},
                                                  {"APPROX_COUNT_DISTINCT", "APPROXIMATE_COUNT_DISTINCT"}};
  if (auto name = kNames.find(a.name)) return call(*name, std::move(a.args));
  return node;
}

Expression binary_call(std::string_view name, Expression& node) {
  BinaryOp& op = node.as<BinaryOp>();
  return call(name, args_of(std::move(op.left), std::move(op.right)));
}

}  // namespace

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::WeekOfYear, "WEEK"},
})};

Result<Expression> exasol_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    case NodeKind::Column: {
      const Column& c = node.as<Column>();
      if (c.table.has_value() || !ascii_iequals(c.name.name, "user")) return node;
      return Expression::make<NodeKind::CurrentUser>(CurrentUser{});
    }
    case NodeKind::Select:
      TRY(exasol_local_alias_rewrite(node.as<Select>()));
      return node;
    case NodeKind::Mod: return binary_call("MOD", node);
    case NodeKind::BitwiseAnd: return binary_call("BIT_AND", node);
    case NodeKind::BitwiseOr: return binary_call("BIT_OR", node);
    case NodeKind::BitwiseXor: return binary_call("BIT_XOR", node);
    case NodeKind::BitwiseNot: return call("BIT_NOT", args_of(std::move(node.as<UnaryOp>().this_)));
    case NodeKind::BitwiseLeftShift: return binary_call("BIT_LSHIFT", node);
    case NodeKind::BitwiseRightShift: return binary_call("BIT_RSHIFT", node);
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::GroupConcat: {
      GroupConcatFunc& g = node.as<GroupConcatFunc>();
      return Expression::make<NodeKind::ListAgg>(ListAggFunc{.this_ = std::move(g.this_),
                                                             .separator = std::move(g.separator),
                                                             .order_by = std::move(g.order_by),
                                                             .distinct = g.distinct,
                                                             .filter = std::move(g.filter)});
    }
    case NodeKind::Systimestamp: return call("SYSTIMESTAMP", {});
    case NodeKind::Function: return transform_function(std::move(node));
    case NodeKind::AggregateFunction: return transform_aggregate(std::move(node));
    default: return node;
  }
}

// The kinds exasol_transform_expr may change: its cases and its call rows; any other node
// comes back as it went in.
constexpr KindSet kExasolTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::BitwiseAnd, NodeKind::BitwiseLeftShift, NodeKind::BitwiseNot,
    NodeKind::BitwiseOr, NodeKind::BitwiseRightShift, NodeKind::BitwiseXor, NodeKind::Column,
    NodeKind::Function, NodeKind::GroupConcat, NodeKind::IfNull, NodeKind::Mod, NodeKind::Nvl,
    NodeKind::Select, NodeKind::Systimestamp} | kKindCalls.kinds();

}  // namespace zsql
