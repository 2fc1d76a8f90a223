// MySQL's per-node rewrite: typed nodes become MySQL calls, casts narrow to MySQL's cast types,
// MAKE_INTERVAL arithmetic unrolls into INTERVAL terms, calls of other dialects get MySQL's names.
#include "transpile/dialect_mysql.hpp"

#include "transpile/dialect_shared.hpp"
#include "transpile/normalize_helpers.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

// The count of ASCII digits at the start of a text.
std::size_t count_leading_ascii_digits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

// ---- MAKE_INTERVAL --------------------------------------------------------------------------

std::optional<IntervalUnit> make_interval_unit(std::string_view name) {
  static const NameTable<IntervalUnit> kUnits{
      {"YEAR", IntervalUnit::Year},     {"YEARS", IntervalUnit::Year},     {"MONTH", IntervalUnit::Month},
      {"MONTHS", IntervalUnit::Month},  {"WEEK", IntervalUnit::Week},      {"WEEKS", IntervalUnit::Week},
      {"DAY", IntervalUnit::Day},       {"DAYS", IntervalUnit::Day},       {"HOUR", IntervalUnit::Hour},
      {"HOURS", IntervalUnit::Hour},    {"MIN", IntervalUnit::Minute},     {"MINS", IntervalUnit::Minute},
      {"MINUTE", IntervalUnit::Minute}, {"MINUTES", IntervalUnit::Minute}, {"SEC", IntervalUnit::Second},
      {"SECS", IntervalUnit::Second},   {"SECOND", IntervalUnit::Second},  {"SECONDS", IntervalUnit::Second}};
  // ASCII case only: a name with other characters matches nothing.
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return kUnits.find(name);
}

constexpr IntervalUnit kPositionalUnits[] = {IntervalUnit::Year, IntervalUnit::Month,  IntervalUnit::Week,
                                             IntervalUnit::Day,  IntervalUnit::Hour,   IntervalUnit::Minute,
                                             IntervalUnit::Second};

}  // namespace

Expression mysql_expand_make_interval(NodeKind kind, BinaryOp op) {
  std::vector<std::pair<Expression, IntervalUnit>> parts;
  Expression& right = op.right;
  if (right.is(NodeKind::MakeInterval)) {
    MakeInterval& m = right.as<MakeInterval>();
    std::optional<Expression>* fields[] = {&m.year, &m.month, &m.week, &m.day, &m.hour, &m.minute, &m.second};
    for (std::size_t i = 0; i < 7; ++i)
      if (fields[i]->has_value()) parts.emplace_back(std::move(**fields[i]), kPositionalUnits[i]);
  } else if (right.is(NodeKind::Function) && ascii_iequals(right.as<Function>().name, "MAKE_INTERVAL")) {
    std::size_t positional = 0;
    for (Expression& arg : right.as<Function>().args) {
      if (NamedArgument* named = arg.get_if<NamedArgument>()) {
        if (auto unit = make_interval_unit(named->name.name)) parts.emplace_back(std::move(named->value), *unit);
        continue;
      }
      if (positional < 7) parts.emplace_back(std::move(arg), kPositionalUnits[positional]);
      ++positional;
    }
  }
  if (parts.empty()) {
    // Nothing was moved out of a form that contributes no component.
    return Expression(kind, std::move(op));
  }
  Expression result = std::move(op.left);
  for (auto& [value, unit] : parts) result = binary(kind, std::move(result), interval(std::move(value), unit));
  return result;
}

Expression mysql_transform_cast(Cast c) {
  DataType& to = *c.to;
  const bool timestamp_like =
      to.tag() == DataType::Tag::Timestamp ||
      (to.tag() == DataType::Tag::Custom &&
       (name_is(to.get_if<DataType::Custom>()->name, "TIMESTAMPTZ") || name_is(to.get_if<DataType::Custom>()->name, "TIMESTAMPLTZ")));
  if (timestamp_like) return call("TIMESTAMP", args_of(std::move(c.this_)));
  using T = DataType::Tag;
  switch (to.tag()) {
    case T::Boolean:
    case T::TinyInt:
    case T::SmallInt:
    case T::Int:
    case T::BigInt:
      *c.to = DataType(DataType::Custom{.name = "SIGNED"});
      break;
    case T::Float:
    case T::Double:
    case T::Decimal:
    case T::Char:
    case T::Binary:
    case T::VarBinary:
    case T::Date:
    case T::Time:
    case T::Json:
    case T::Enum:
    case T::Set:
    case T::CharacterSet:
      break;
    case T::VarChar:
      *c.to = DataType(DataType::Char{.length = to.get_if<DataType::VarChar>()->length});
      break;
    case T::Custom: {
      enum class C : uint8_t { Unsigned, Signed, Upper };
      static const NameTable<C> kNames{{"UINT", C::Unsigned},     {"UBIGINT", C::Unsigned},   {"UTINYINT", C::Unsigned},
                                       {"USMALLINT", C::Unsigned}, {"UMEDIUMINT", C::Unsigned}, {"MEDIUMINT", C::Signed},
                                       {"TINYTEXT", C::Upper},    {"LONGTEXT", C::Upper},     {"MEDIUMTEXT", C::Upper},
                                       {"TINYBLOB", C::Upper},    {"LONGBLOB", C::Upper},     {"MEDIUMBLOB", C::Upper}};
      std::string& name = to.get_if<DataType::Custom>()->name;
      if (auto rule = kNames.find(name)) {
        if (*rule == C::Unsigned) *c.to = DataType(DataType::Custom{.name = "UNSIGNED"});
        else if (*rule == C::Signed) *c.to = DataType(DataType::Custom{.name = "SIGNED"});
        else name = upper_name(name);
      }
      break;
    }
    default:
      *c.to = DataType(DataType::Char{});
      break;
  }
  c.inferred_type.reset();
  return Expression::make<NodeKind::Cast>(std::move(c));
}

std::string mysql_normalize_time_format(std::string_view format) {
  return replace_all(replace_all(std::string(format), "%H:%i:%s", "%T"), "%H:%i:%S", "%T");
}

Expression mysql_json_path(Expression path) {
  const std::string* text = string_value(path);
  if (text == nullptr) return path;
  std::string dotted = json_path_brackets_to_dots(*text);
  if (!dotted.empty() && dotted[0] == '$') return str(dotted);
  if (!dotted.empty() && dotted[0] == '[') return str("$" + dotted);
  return str("$." + dotted);
}

namespace {

// ---- Calls by name --------------------------------------------------------------------------

enum class Fn : uint8_t {
  ConvertTimezone, CurrentTimestamp, CurTime, DateFormat, DateTrunc, Uuid, GetPath, Instr, JsonExtractPathText, Mod,
  Nvl, ParseJson, Random, TimeStrToTime,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"CONVERT_TIMEZONE", Fn::ConvertTimezone}, {"CURRENT_TIMESTAMP", Fn::CurrentTimestamp},
      {"CURTIME", Fn::CurTime}, {"DATE_FORMAT", Fn::DateFormat}, {"DATE_TRUNC", Fn::DateTrunc},
      {"GEN_RANDOM_UUID", Fn::Uuid}, {"GENERATE_UUID", Fn::Uuid}, {"GET_PATH", Fn::GetPath},
      {"INSTR", Fn::Instr}, {"ISNULL", Fn::Nvl}, {"JSON_EXTRACT_PATH_TEXT", Fn::JsonExtractPathText}, {"MOD", Fn::Mod},
      {"NVL", Fn::Nvl}, {"PARSE_JSON", Fn::ParseJson}, {"RANDOM", Fn::Random},
      {"TIME_STR_TO_TIME", Fn::TimeStrToTime}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"ARRAY_AGG", "GROUP_CONCAT", 1, 1}, {"CEIL", "CEILING", 1, 1}, {"DATABASE", "SCHEMA"},
      {"DAY", "DAYOFMONTH"}, {"DAY_OF_MONTH", "DAYOFMONTH"}, {"DAY_OF_WEEK", "DAYOFWEEK"},
      {"DAY_OF_YEAR", "DAYOFYEAR"}, {"LCASE", "LOWER"}, {"POSITION", "LOCATE", 2, 2},
      {"REGEXP", "REGEXP_LIKE", 2}, {"STDDEV", "STD"}, {"STDDEV_SAMP", "STDDEV"},
      {"STRING_AGG", "GROUP_CONCAT", 1}, {"STUFF", "INSERT", 4, 4}, {"TIME_FROM_PARTS", "MAKETIME", 3, 3},
      {"TIME_STR_TO_UNIX", "UNIX_TIMESTAMP"}, {"TIMESTAMPADD", "DATE_ADD"}, {"TO_DATE", "STR_TO_DATE", 2, 2},
      {"TO_TIMESTAMP", "STR_TO_DATE", 2, 2}, {"TRUNC", "TRUNCATE"}, {"UCASE", "UPPER"},
      {"WEEK_OF_YEAR", "WEEKOFYEAR"}};
  return kRenames;
}

std::optional<uint32_t> u32_text(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<uint32_t>(v);
}

Expression time_str_to_time(Args& a) {
  if (a.size() >= 2) return call("TIMESTAMP", args_of(std::move(a[0])));
  std::string type = "DATETIME";
  if (const std::string* s = string_value(a[0])) {
    std::size_t dot = s->find('.');
    if (dot != std::string::npos) {
      std::size_t digits = count_leading_ascii_digits(std::string_view(*s).substr(dot + 1));
      if (digits >= 1) type = digits <= 3 ? "DATETIME(3)" : "DATETIME(6)";
    }
  }
  return cast(std::move(a[0]), DataType(DataType::Custom{.name = std::move(type)}));
}

}  // namespace

Expression mysql_transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::ConvertTimezone:
        if (n != 3) break;
        return call("CONVERT_TZ", args_of(std::move(a[2]), std::move(a[0]), std::move(a[1])));
      case Fn::CurrentTimestamp: {
        CurrentTimestamp ts;
        if (n >= 1)
          if (const std::string* v = number_value(a[0])) ts.precision = u32_text(*v);
        return Expression::make<NodeKind::CurrentTimestamp>(std::move(ts));
      }
      case Fn::CurTime:
        return Expression::make<NodeKind::CurrentTime>(CurrentTime{});
      case Fn::DateFormat: {
        if (n < 2) break;
        if (const std::string* s = string_value(a[1])) {
          std::string normalized = mysql_normalize_time_format(*s);
          if (normalized != *s) a[1] = str(normalized);
        }
        break;  // the same call, its other parts kept
      }
      case Fn::DateTrunc: {
        // DATE_TRUNC('unit', x): only a literal unit in front says what to truncate to.
        if (n != 2) break;
        const std::string* unit = string_value(a[0]);
        if (unit == nullptr) break;
        return norm::mysql_date_trunc(norm::ascii_upper(*unit), std::move(a[1]));
      }
      case Fn::Uuid:
        return call("UUID", {});
      case Fn::GetPath:
        if (n != 2) break;
        return Expression::make<NodeKind::JsonExtract>(
            JsonExtractFunc{.this_ = std::move(a[0]), .path = mysql_json_path(std::move(a[1]))});
      case Fn::Instr:
        if (n != 2) break;
        return call("LOCATE", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::JsonExtractPathText:
        if (n < 2) break;
        return call("JSON_UNQUOTE", args_of(call("JSON_EXTRACT", std::move(a))));
      case Fn::Mod:
        if (n != 2) break;
        return binary(NodeKind::Mod, std::move(a[0]), std::move(a[1]));
      case Fn::Nvl:
        if (n != 2) break;
        return binary_func(NodeKind::IfNull, std::move(a[0]), std::move(a[1]));
      case Fn::ParseJson:
        if (n != 1) break;
        return std::move(a[0]);
      case Fn::Random:
        return Expression::make<NodeKind::Rand>(Rand{});
      case Fn::TimeStrToTime:
        if (n < 1) break;
        return time_str_to_time(a);
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

namespace {

// SHOW INDEX / COLUMNS FROM db.t is written SHOW ... FROM t FROM db.
void split_show_target(Show& show) {
  if (show.this_ == "SLAVE STATUS") {
    show.this_ = "REPLICA STATUS";
    return;
  }
  if (show.this_ != "INDEX" && show.this_ != "COLUMNS") return;
  if (show.db.has_value() || !show.target.has_value() || !show.target->is(NodeKind::Table)) return;
  TableRef& table = show.target->payload<NodeKind::Table>();
  OptBox<Identifier>* qualifier = table.schema.has_value() ? &table.schema : table.catalog.has_value() ? &table.catalog : nullptr;
  if (qualifier == nullptr) return;
  Expression db = Expression::make<NodeKind::Identifier>(std::move(**qualifier));
  Expression target = Expression::make<NodeKind::Identifier>(std::move(table.name));
  show.db = std::move(db);
  show.target = std::move(target);
}

bool keeps_time_zone(const Expression& node) {
  if (node.is(NodeKind::CurrentDate) || node.is(NodeKind::CurrentTimestamp)) return true;
  const Function* f = node.get_if<Function>();
  return f != nullptr && f->no_parens && (name_is(f->name, "CURRENT_TIMESTAMP") || name_is(f->name, "CURRENT_DATE"));
}

}  // namespace

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::ArrayAgg, "GROUP_CONCAT"},
    {NodeKind::LogicalAnd, "MIN"},
    {NodeKind::LogicalOr, "MAX"},
    {NodeKind::BitwiseAndAgg, "BIT_AND"},
    {NodeKind::BitwiseOrAgg, "BIT_OR"},
    {NodeKind::BitwiseXorAgg, "BIT_XOR"},
    {NodeKind::BitwiseCount, "BIT_COUNT"},
    {NodeKind::DayOfWeek, "DAYOFWEEK"},
    {NodeKind::DayOfMonth, "DAYOFMONTH"},
    {NodeKind::DayOfYear, "DAYOFYEAR"},
    {NodeKind::WeekOfYear, "WEEKOFYEAR"},
    {NodeKind::TimeStrToUnix, "UNIX_TIMESTAMP"},
})};

Result<Expression> mysql_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    case NodeKind::Cast:
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return mysql_transform_cast(std::move(node.as<Cast>()));
    case NodeKind::Add:
    case NodeKind::Sub: {
      const Expression& right = node.as<BinaryOp>().right;
      const bool make_interval = right.is(NodeKind::MakeInterval) ||
                                 (right.is(NodeKind::Function) && ascii_iequals(right.as<Function>().name, "MAKE_INTERVAL"));
      if (!make_interval) return node;
      return mysql_expand_make_interval(node.kind(), std::move(node.as<BinaryOp>()));
    }
    case NodeKind::Eq:
    case NodeKind::Neq:
    case NodeKind::Lt:
    case NodeKind::Lte:
    case NodeKind::Gt:
    case NodeKind::Gte:
      return paren_arrow_json_operands(std::move(node));
    case NodeKind::ILike: return ilike_as_lower_like(std::move(node.as<LikeOp>()));
    case NodeKind::ArrayOverlaps:
      return Expression::make<NodeKind::And>(std::move(node.as<BinaryOp>()));
    case NodeKind::Not:
    case NodeKind::In:
      return paren_arrow_json_operands(std::move(node));
    case NodeKind::MemberOf: {
      BinaryOp& op = node.as<BinaryOp>();
      const bool scalar = op.right.is(NodeKind::JsonExtractScalar);
      if (!(op.right.is(NodeKind::JsonExtract) || scalar) || !op.right.as<JsonExtractFunc>().arrow_syntax) return node;
      JsonExtractFunc& j = op.right.as<JsonExtractFunc>();
      Expression extract = call("JSON_EXTRACT", args_of(std::move(j.this_), std::move(j.path)));
      op.right = scalar ? call("JSON_UNQUOTE", args_of(std::move(extract))) : std::move(extract);
      return node;
    }
    case NodeKind::Function:
      return mysql_transform_function(std::move(node));
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty() || !(name_is(a.name, "ARRAY_AGG") || name_is(a.name, "STRING_AGG"))) return node;
      return call("GROUP_CONCAT", std::move(a.args));
    }
    case NodeKind::DataType: {
      DataType& t = node.as<DataType>();
      if (auto* ts = t.get_if<DataType::Timestamp>()) {
        ts->timezone = false;
      } else if (auto* custom = t.get_if<DataType::Custom>()) {
        if (name_is(custom->name, "TIMESTAMPTZ") || name_is(custom->name, "TIMESTAMPLTZ"))
          t = DataType(DataType::Timestamp{});
      }
      return node;
    }
    case NodeKind::Substring:
      node.as<SubstringFunc>().from_for_syntax = false;
      return node;
    case NodeKind::AtTimeZone: {
      AtTimeZone& at = node.as<AtTimeZone>();
      if (keeps_time_zone(at.this_)) return node;
      return std::move(at.this_);
    }
    case NodeKind::DateDiff: {
      DateDiffFunc& d = node.as<DateDiffFunc>();
      return call("DATEDIFF", args_of(std::move(d.this_), std::move(d.expression)));
    }
    case NodeKind::Nvl:
      return Expression::make<NodeKind::IfNull>(std::move(node.as<BinaryFunc>()));
    case NodeKind::StringAgg: {
      StringAggFunc& s = node.as<StringAggFunc>();
      Args a = args_of(std::move(s.this_));
      if (s.separator.has_value()) a.push_back(std::move(*s.separator));
      return call("GROUP_CONCAT", std::move(a));
    }
    case NodeKind::ModFunc: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return binary(NodeKind::Mod, std::move(b.this_), std::move(b.expression));
    }
    case NodeKind::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case NodeKind::SessionUser:
      return call("SESSION_USER", {});
    case NodeKind::Unnest:
      return call("JSON_TABLE", args_of(std::move(node.as<UnnestFunc>().this_)));
    case NodeKind::NullSafeNeq: {
      BinaryOp& op = node.as<BinaryOp>();
      Expression eq = binary(NodeKind::NullSafeEq, std::move(op.left), std::move(op.right));
      return Expression::make<NodeKind::Not>(UnaryOp{.this_ = std::move(eq)});
    }
    case NodeKind::Show:
      split_show_target(node.as<Show>());
      return node;
    case NodeKind::TimestampDiff: {
      TimestampDiff& t = node.as<TimestampDiff>();
      return call("TIMESTAMPDIFF", args_of(std::move(t.this_), std::move(t.expression)));
    }
    case NodeKind::TimeFromParts:
      return time_from_parts_call(std::move(node), "MAKETIME");
    case NodeKind::JSONExtract: {
      JSONExtract& j = node.as<JSONExtract>();
      if (!j.variant_extract.has_value()) return node;
      return call("JSON_EXTRACT", args_of(std::move(j.this_), mysql_json_path(std::move(j.expression))));
    }
    case NodeKind::StrPosition: {
      StrPosition& s = node.as<StrPosition>();
      // LOCATE finds the first occurrence only: a search for a later one stays as it is.
      if (s.occurrence.has_value() && !is_number(*s.occurrence, "1")) return node;
      Args a;
      if (s.substr.has_value()) a.push_back(std::move(*s.substr));
      a.push_back(std::move(s.this_));
      if (s.position.has_value()) a.push_back(std::move(*s.position));
      return call("LOCATE", std::move(a));
    }
    case NodeKind::Stuff: {
      Stuff& s = node.as<Stuff>();
      Args a = args_of(std::move(s.this_));
      if (s.start.has_value()) a.push_back(std::move(*s.start));
      if (s.length.has_value()) a.push_back(num(*s.length));
      a.push_back(std::move(s.expression));
      return call("INSERT", std::move(a));
    }
    default:
      return node;
  }
}

// The kinds mysql_transform_expr may change: its cases and its call rows; any other node
// comes back as it went in.
constexpr KindSet kMysqlTransformKinds = KindSet{
    NodeKind::Add, NodeKind::AggregateFunction, NodeKind::ArrayOverlaps, NodeKind::AtTimeZone, NodeKind::Cast,
    NodeKind::DataType, NodeKind::DateDiff, NodeKind::Eq, NodeKind::Function, NodeKind::Gt, NodeKind::Gte,
    NodeKind::ILike, NodeKind::In, NodeKind::JSONExtract, NodeKind::Lt, NodeKind::Lte, NodeKind::MemberOf,
    NodeKind::ModFunc, NodeKind::Neq, NodeKind::Not, NodeKind::NullSafeNeq, NodeKind::Nvl, NodeKind::Random,
    NodeKind::SafeCast, NodeKind::SessionUser, NodeKind::Show, NodeKind::StrPosition, NodeKind::StringAgg,
    NodeKind::Stuff, NodeKind::Sub, NodeKind::Substring, NodeKind::TimeFromParts, NodeKind::TimestampDiff,
    NodeKind::TryCast, NodeKind::Unnest} | kKindCalls.kinds();

}  // namespace zsql
