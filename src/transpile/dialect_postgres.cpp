// PostgreSQL's per-node rewrite: typed nodes PostgreSQL spells differently become its calls and
// operators; calls known by other dialects' names are rebuilt.
#include "transpile/dialect_postgres.hpp"

#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

DateTimeField custom_field(std::string_view text) { return DateTimeField(DateTimeField::Custom{.value = std::string(text)}); }

enum class DiffUnit : uint8_t { Year, Quarter, Month, Week, Day, Hour, Minute, Second, Millisecond, Microsecond, Nanosecond };

std::optional<DiffUnit> diff_unit_from_interval(IntervalUnit unit) {
  return static_cast<DiffUnit>(static_cast<uint8_t>(unit));  // the two enumerations share their order
}

std::optional<DiffUnit> diff_unit_from_name(std::string_view upper) {
  static const NameTable<DiffUnit> kUnits{
      {"YEAR", DiffUnit::Year},     {"QUARTER", DiffUnit::Quarter},         {"MONTH", DiffUnit::Month},
      {"WEEK", DiffUnit::Week},     {"DAY", DiffUnit::Day},                 {"HOUR", DiffUnit::Hour},
      {"MINUTE", DiffUnit::Minute}, {"SECOND", DiffUnit::Second},           {"MILLISECOND", DiffUnit::Millisecond},
      {"MICROSECOND", DiffUnit::Microsecond}};
  return kUnits.find(upper);
}

Expression extract_of_age(std::string_view field, const Expression& end, const Expression& start) {
  return extract_field(custom_field(field), age_of_timestamps(end, start));
}

Expression epoch_span(const Expression& end, const Expression& start) {
  return extract_field(custom_field("epoch"), timestamp_difference(end, start));
}

Expression diff_value(DiffUnit unit, const Expression& end, const Expression& start) {
  switch (unit) {
    case DiffUnit::Year:
      return extract_of_age("year", end, start);
    case DiffUnit::Quarter:
      return add(mul(extract_of_age("year", end, start), num(4)), div(extract_of_age("month", end, start), num(3)));
    case DiffUnit::Month:
      return add(mul(extract_of_age("year", end, start), num(12)), extract_of_age("month", end, start));
    case DiffUnit::Week:
      return div(extract_field(custom_field("days"), paren(timestamp_difference(end, start))), num(7));
    case DiffUnit::Day:
      return div(epoch_span(end, start), num(86400));
    case DiffUnit::Hour:
      return div(epoch_span(end, start), num(3600));
    case DiffUnit::Minute:
      return div(epoch_span(end, start), num(60));
    case DiffUnit::Second:
      return epoch_span(end, start);
    case DiffUnit::Millisecond:
      return mul(epoch_span(end, start), num(1000));
    case DiffUnit::Microsecond:
      return mul(epoch_span(end, start), num(1000000));
    case DiffUnit::Nanosecond:
      return mul(epoch_span(end, start), num(1000000000));
  }
  return epoch_span(end, start);
}

Expression date_difference(DiffUnit unit, Expression end, Expression start) {
  return cast_to_bigint(diff_value(unit, end, start));
}

bool is_arrow_json_path(const Expression& path) {
  if (path.is(NodeKind::JSONPath) || is_string_literal(path)) return true;
  const std::string* n = number_value(path);
  return n != nullptr && !(n->size() > 0 && (*n)[0] == '-');
}

Expression coalesce_of(Args args) { return var_arg(NodeKind::Coalesce, std::move(args)); }

// ---- Calls by name --------------------------------------------------------------------------

enum class Fn : uint8_t {
  Nvl, Len, Now, Rand, Uuid, NewId, GenUuid, Sha2, Trim, Instr, CharIndex, Ceiling, DateAdd, DateDiff, TimestampDiff,
  EditDistance, UnixTimestamp, RegexpReplace, CurrentKeyword,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Nvl}, {"IFNULL", Fn::Nvl}, {"ISNULL", Fn::Nvl}, {"LEN", Fn::Len}, {"CHAR_LENGTH", Fn::Len},
      {"CHARACTER_LENGTH", Fn::Len}, {"NOW", Fn::Now}, {"GETDATE", Fn::Now}, {"SYSDATETIME", Fn::Now},
      {"RAND", Fn::Rand}, {"UUID", Fn::Uuid}, {"NEWID", Fn::NewId}, {"GENERATE_UUID", Fn::NewId},
      {"CURRENT_DATE", Fn::CurrentKeyword}, {"CURRENT_TIMESTAMP", Fn::CurrentKeyword},
      {"CURRENT_USER", Fn::CurrentKeyword}, {"SESSION_USER", Fn::CurrentKeyword}, {"UUIDV4", Fn::GenUuid},
      {"GEN_RANDOM_UUID", Fn::GenUuid}, {"UUID_GENERATE_V4", Fn::GenUuid}, {"SHA2", Fn::Sha2},
      {"TRIM", Fn::Trim}, {"INSTR", Fn::Instr}, {"CHARINDEX", Fn::CharIndex}, {"CEILING", Fn::Ceiling},
      {"DATEADD", Fn::DateAdd}, {"DATEDIFF", Fn::DateDiff}, {"TIMESTAMPDIFF", Fn::TimestampDiff},
      {"EDITDISTANCE", Fn::EditDistance}, {"UNIX_TIMESTAMP", Fn::UnixTimestamp},
      {"REGEXP_REPLACE", Fn::RegexpReplace}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"SHA256", "SHA256", 1, 1}, {"SUBSTR", "SUBSTRING"}, {"GROUP_CONCAT", "STRING_AGG", 1},
      {"FROM_UNIXTIME", "TO_TIMESTAMP"}};
  return kRenames;
}

Expression position(Expression substring, Expression string, std::optional<Expression> start) {
  return position_of(std::move(substring), std::move(string), std::move(start));
}

// INSTR(string, substring [, start [, occurrence]]): POSITION keeps the start; an occurrence
// other than the first has no POSITION form, so such a call stays as written.
std::optional<Expression> instr_to_position(Args& a) {
  if (a.size() > 4) return std::nullopt;
  if (a.size() == 4 && !is_number(a[3], "1")) return std::nullopt;
  std::optional<Expression> start;
  if (a.size() >= 3) start = std::move(a[2]);
  return position(std::move(a[1]), std::move(a[0]), std::move(start));
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Nvl:
        if (n != 2) break;
        return coalesce_of(std::move(a));
      case Fn::Len:
        if (n != 1) break;
        return unary(NodeKind::Length, std::move(a[0]));
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Rand:
        return Expression::make<NodeKind::Random>();
      case Fn::Uuid:
        if (n != 0) break;
        return call("GEN_RANDOM_UUID", {});
      case Fn::NewId:
        return call("GEN_RANDOM_UUID", {});
      case Fn::GenUuid:
        if (n != 0) break;
        return Expression::make<NodeKind::Uuid>(Uuid{});
      case Fn::Sha2:
        if (n != 2) break;
        return call("SHA256", args_of(std::move(a[0])));
      case Fn::Trim:
        if (n != 2) break;
        return Expression::make<NodeKind::Trim>(TrimFunc{.this_ = std::move(a[0]),
                                                         .characters = std::move(a[1]),
                                                         .position = TrimPosition::Both,
                                                         .sql_standard_syntax = true});
      case Fn::Instr:
        if (n < 2) break;
        return instr_to_position(a);
      case Fn::CharIndex: {
        if (n < 2) break;
        std::optional<Expression> start;
        if (n > 2) start = std::move(a[n - 1]);
        return position(std::move(a[0]), std::move(a[1]), std::move(start));
      }
      case Fn::Ceiling:
        if (n != 1) break;
        return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
      case Fn::DateAdd:
        if (n != 3) break;
        return add(std::move(a[2]), std::move(a[1]));
      case Fn::DateDiff: {
        if (n == 2) return call("AGE", std::move(a));
        if (n < 3) break;
        std::optional<DiffUnit> unit = DiffUnit::Day;
        if (auto word = bare_word(a[0])) unit = diff_unit_from_name(upper_name(*word));
        if (!unit) return call("AGE", args_of(cast_to_timestamp(std::move(a[2])), cast_to_timestamp(std::move(a[1]))));
        return date_difference(*unit, std::move(a[2]), std::move(a[1]));
      }
      case Fn::TimestampDiff:
        if (n < 3) break;
        return call("AGE", args_of(std::move(a[2]), std::move(a[1])));
      case Fn::EditDistance:
        if (n == 2) return call("LEVENSHTEIN", std::move(a));
        if (n == 3) return call("LEVENSHTEIN_LESS_EQUAL", std::move(a));
        break;
      case Fn::UnixTimestamp:
        if (n == 0) return call("DATE_PART", args_of(str("epoch"), Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{})));
        if (n == 1) return call("DATE_PART", args_of(str("epoch"), std::move(a[0])));
        break;
      case Fn::CurrentKeyword:
        // PostgreSQL writes these without parentheses.
        if (n != 0) break;
        return call_no_parens(upper_name(f.name));
      case Fn::RegexpReplace: {
        if (n != 6 || !is_number(a[4], "0")) break;
        std::string flags;
        if (const std::string* s = string_value(a[5])) flags = *s;
        if (flags.find('g') == std::string::npos) flags.push_back('g');
        a[5] = str(flags);
        return call("REGEXP_REPLACE", std::move(a));
      }
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

enum class Agg : uint8_t { VarSamp, VarPop, Stddev, StddevPop, CountIf, LogicalOr, LogicalAnd, GroupConcat };

Expression typed_aggregate(NodeKind kind, AggregateFunction& a) {
  return agg(kind, std::move(a.args[0]), a.distinct, std::move(a.filter));
}

Expression transform_aggregate(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  static const NameTable<Agg> kNames{
      {"VAR", Agg::VarSamp},          {"VARIANCE", Agg::VarSamp},       {"VARP", Agg::VarPop},
      {"STDEV", Agg::Stddev},         {"STDEVP", Agg::StddevPop},       {"COUNT_IF", Agg::CountIf},
      {"LOGICAL_OR", Agg::LogicalOr}, {"LOGICAL_AND", Agg::LogicalAnd}, {"GROUP_CONCAT", Agg::GroupConcat}};
  auto rule = kNames.find(a.name);
  if (!rule || a.args.empty()) return node;
  switch (*rule) {
    case Agg::VarSamp:
      return typed_aggregate(NodeKind::VarSamp, a);
    case Agg::VarPop:
      return typed_aggregate(NodeKind::VarPop, a);
    case Agg::Stddev:
      return typed_aggregate(NodeKind::Stddev, a);
    case Agg::StddevPop:
      return typed_aggregate(NodeKind::StddevPop, a);
    case Agg::CountIf:
      return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
    case Agg::LogicalOr:
      return renamed_aggregate(std::move(a), "BOOL_OR");
    case Agg::LogicalAnd:
      return renamed_aggregate(std::move(a), "BOOL_AND");
    case Agg::GroupConcat:
      return call("STRING_AGG", std::move(a.args));
  }
  return node;
}

// NAME(this [, format]) of a ToDate / ToTimestamp payload.
template <class F>
Expression call_with_format(std::string_view name, F& f) {
  Args a = args_of(std::move(f.this_));
  if (f.format.has_value()) a.push_back(std::move(*f.format));
  return call(name, std::move(a));
}

}  // namespace

DataType postgresql_map_data_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::TinyInt:
      return DataType(DataType::SmallInt{});
    case DataType::Tag::Float:
      if (type.get_if<DataType::Float>()->real_spelling) return DataType(DataType::Custom{.name = "REAL"});
      return DataType(DataType::Custom{.name = "DOUBLE PRECISION"});
    case DataType::Tag::Double:
      return DataType(DataType::Custom{.name = "DOUBLE PRECISION"});
    case DataType::Tag::Blob:
      return DataType(DataType::Custom{.name = "BYTEA"});
    case DataType::Tag::Custom: {
      const std::string& name = type.get_if<DataType::Custom>()->name;
      if (name_is(name, "INT8")) return DataType(DataType::BigInt{});
      if (name_is(name, "INT4")) return DataType(DataType::Int{});
      if (name_is(name, "INT2")) return DataType(DataType::SmallInt{});
      if (name_is(name, "FLOAT8")) return DataType(DataType::Custom{.name = "DOUBLE PRECISION"});
      if (name_is(name, "FLOAT4")) return DataType(DataType::Custom{.name = "REAL"});
      return type;
    }
    default:
      return type;
  }
}

Expression postgres_date_difference(IntervalUnit unit, Expression end, Expression start) {
  return date_difference(*diff_unit_from_interval(unit), std::move(end), std::move(start));
}

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::Variance, "VAR_SAMP"},
    {NodeKind::VarPop, "VAR_POP"},
    {NodeKind::BitwiseAndAgg, "BIT_AND"},
    {NodeKind::BitwiseOrAgg, "BIT_OR"},
    {NodeKind::BitwiseXorAgg, "BIT_XOR"},
    {NodeKind::Unicode, "ASCII"},
})};

Result<Expression> postgres_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    case NodeKind::Literal: {
      auto* bytes = node.as<Literal>().get_if<Literal::ByteString>();
      if (!bytes) return node;
      Expression text = Expression::make<NodeKind::Literal>(Literal(Literal::EscapeString{.value = std::move(bytes->value)}));
      return cast(std::move(text), DataType(DataType::VarBinary{}));
    }
    case NodeKind::Eq:
    case NodeKind::Neq:
    case NodeKind::Lt:
    case NodeKind::Lte:
    case NodeKind::Gt:
    case NodeKind::Gte:
    case NodeKind::Not:
    case NodeKind::In:
      return paren_arrow_json_operands(std::move(node));
    case NodeKind::Function:
      return transform_function(std::move(node));
    case NodeKind::AggregateFunction:
      return transform_aggregate(std::move(node));
    case NodeKind::Join: {
      Join& j = node.as<Join>();
      if (j.kind != JoinKind::CrossApply && j.kind != JoinKind::OuterApply) return node;
      Join out{.this_ = std::move(j.this_),
               .on = boolean(true),
               .using_ = std::move(j.using_),
               .kind = j.kind,
               .pivots = std::move(j.pivots),
               .comments = std::move(j.comments)};
      return Expression::make<NodeKind::Join>(std::move(out));
    }
    case NodeKind::DataType: {
      DataType& t = node.as<DataType>();
      t = postgresql_map_data_type(std::move(t));
      return node;
    }
    case NodeKind::Trim: {
      TrimFunc& t = node.as<TrimFunc>();
      if (t.characters.has_value() && !t.sql_standard_syntax) t.sql_standard_syntax = true;
      return node;
    }
    case NodeKind::CurrentDate:
      return call_no_parens("CURRENT_DATE");
    case NodeKind::CurrentTimestamp:
      return call_no_parens("CURRENT_TIMESTAMP");
    case NodeKind::CurrentUser:
      // PostgreSQL reads CURRENT_USER as a keyword only: CURRENT_USER() does not parse.
      return call_no_parens("CURRENT_USER");
    case NodeKind::Uuid:
      return call("GEN_RANDOM_UUID", {});
    case NodeKind::DateAdd: {
      DateAddFunc& d = node.as<DateAddFunc>();
      if (is_string_literal(d.interval) || is_number_literal(d.interval))
        return add(std::move(d.this_), interval(std::move(d.interval), d.unit));
      std::string text = "1 ";
      text += interval_unit_name(d.unit);
      return add(std::move(d.this_), mul(interval(str(text)), std::move(d.interval)));
    }
    case NodeKind::DateSub: {
      DateAddFunc& d = node.as<DateAddFunc>();
      return sub(std::move(d.this_), interval(std::move(d.interval), d.unit));
    }
    case NodeKind::DateDiff: {
      DateDiffFunc& d = node.as<DateDiffFunc>();
      return postgres_date_difference(d.unit.value_or(IntervalUnit::Day), std::move(d.this_), std::move(d.expression));
    }
    case NodeKind::ToDate:
      return call_with_format("TO_DATE", node.as<ToDateFunc>());
    case NodeKind::ToTimestamp:
      return call_with_format("TO_TIMESTAMP", node.as<ToTimestampFunc>());
    case NodeKind::Coalesce:
      node.as<VarArgFunc>().original_name.reset();
      return node;
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::GroupConcat: {
      GroupConcatFunc& g = node.as<GroupConcatFunc>();
      Expression sep = g.separator.has_value() ? std::move(*g.separator) : str(",");
      return call("STRING_AGG", args_of(std::move(g.this_), std::move(sep)));
    }
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::LogicalAnd:
    case NodeKind::LogicalOr: {
      AggFunc& a = node.as<AggFunc>();
      AggregateFunction out{.name = node.is(NodeKind::LogicalAnd) ? "BOOL_AND" : "BOOL_OR",
                            .args = args_of(std::move(a.this_)),
                            .distinct = a.distinct,
                            .filter = std::move(a.filter),
                            .order_by = std::move(a.order_by),
                            .limit = std::move(a.limit),
                            .ignore_nulls = a.ignore_nulls,
                            .inferred_type = std::move(a.inferred_type)};
      return Expression::make<NodeKind::AggregateFunction>(std::move(out));
    }
    case NodeKind::Rand:
      return Expression::make<NodeKind::Random>();
    case NodeKind::IntDiv: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call("DIV", args_of(std::move(b.this_), std::move(b.expression)));
    }
    case NodeKind::LastDay: {
      LastDayFunc& l = node.as<LastDayFunc>();
      Expression trunc = call("DATE_TRUNC", args_of(str("month"), l.this_.clone()));
      Expression value = sub(add(std::move(trunc), interval(str("1"), IntervalUnit::Month)), interval(str("1"), IntervalUnit::Day));
      return cast(std::move(value), DataType(DataType::Date{}), true);
    }
    case NodeKind::MakeTimestamp: {
      MakeTimestampFunc& m = node.as<MakeTimestampFunc>();
      return call("MAKE_TIMESTAMP", args_of(std::move(m.year), std::move(m.month), std::move(m.day), std::move(m.hour),
                                            std::move(m.minute), std::move(m.second)));
    }
    case NodeKind::TimestampTrunc: {
      DateTruncFunc& t = node.as<DateTruncFunc>();
      return call("DATE_TRUNC", args_of(str(date_time_field_lower_name(t.unit)), std::move(t.this_)));
    }
    case NodeKind::TimeToUnix:
      return call("DATE_PART", args_of(str("epoch"), std::move(node.as<UnaryFunc>().this_)));
    case NodeKind::ArrayPrepend: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call("ARRAY_PREPEND", args_of(std::move(b.expression), std::move(b.this_)));
    }
    case NodeKind::ArrayConcat:
      return call("ARRAY_CAT", std::move(node.as<VarArgFunc>().expressions));
    case NodeKind::Explode:
    case NodeKind::ExplodeOuter:
      return Expression::make<NodeKind::Unnest>(UnnestFunc{.this_ = std::move(node.as<UnaryFunc>().this_)});
    case NodeKind::ExplodingGenerateSeries: {
      SequenceFunc& s = node.as<SequenceFunc>();
      Args a = args_of(std::move(s.start), std::move(s.stop));
      if (s.step.has_value()) a.push_back(std::move(*s.step));
      return call("GENERATE_SERIES", std::move(a));
    }
    case NodeKind::JsonExtract: {
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      j.arrow_syntax = is_arrow_json_path(j.path);
      return node;
    }
    case NodeKind::JsonExtractScalar: {
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      if (!j.hash_arrow_syntax) j.arrow_syntax = is_arrow_json_path(j.path);
      return node;
    }
    case NodeKind::JsonArrayAgg:
      return call("JSON_AGG", args_of(std::move(node.as<JsonArrayAggFunc>().this_)));
    case NodeKind::JsonObjectAgg: {
      JsonObjectAggFunc& j = node.as<JsonObjectAggFunc>();
      return call("JSON_OBJECT_AGG", args_of(std::move(j.key), std::move(j.value)));
    }
    case NodeKind::TimeFromParts:
      return time_from_parts_call(std::move(node), "MAKE_TIME");
    case NodeKind::Xor: {
      Xor& x = node.as<Xor>();
      if (x.this_.has_value() && x.expression.has_value())
        return binary(NodeKind::Neq, std::move(*x.this_), std::move(*x.expression));
      return boolean(false);
    }
    case NodeKind::JSONExtract: {
      JSONExtract& j = node.as<JSONExtract>();
      if (!j.variant_extract.has_value()) return node;
      if (const std::string* p = string_value(j.expression)) {
        const std::string& s = *p;
        if (s.size() >= 4 && s[0] == '[' && s[1] == '"' && s[s.size() - 2] == '"' && s.back() == ']')
          j.expression = str(std::string_view(s).substr(2, s.size() - 4));
      }
      return call("JSON_EXTRACT_PATH", args_of(std::move(j.this_), std::move(j.expression)));
    }
    case NodeKind::Position: {
      // PostgreSQL's POSITION has no start: a search from a start is written through SUBSTRING.
      PositionFunc& p = node.as<PositionFunc>();
      if (!p.start.has_value()) return node;
      return position(std::move(p.substring), std::move(p.string), std::move(p.start));
    }
    case NodeKind::JSONPathRoot:
      return str("");
    case NodeKind::UnixToTime:
      return call("TO_TIMESTAMP", args_of(std::move(node.as<UnixToTime>().this_)));
    default:
      return node;
  }
}

// The kinds postgres_transform_expr may change: its cases and its call rows; any other node comes
// back as it went in.
constexpr KindSet kPostgresTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::ArrayConcat, NodeKind::ArrayPrepend, NodeKind::Coalesce,
    NodeKind::CountIf, NodeKind::CurrentDate, NodeKind::CurrentTimestamp, NodeKind::CurrentUser,
    NodeKind::DataType, NodeKind::DateAdd, NodeKind::DateDiff, NodeKind::DateSub, NodeKind::Eq,
    NodeKind::Explode, NodeKind::ExplodeOuter, NodeKind::ExplodingGenerateSeries, NodeKind::Function,
    NodeKind::GroupConcat, NodeKind::Gt, NodeKind::Gte, NodeKind::IfNull, NodeKind::In, NodeKind::IntDiv,
    NodeKind::JSONExtract, NodeKind::JSONPathRoot, NodeKind::Join, NodeKind::JsonArrayAgg,
    NodeKind::JsonExtract, NodeKind::JsonExtractScalar, NodeKind::JsonObjectAgg, NodeKind::LastDay,
    NodeKind::Literal, NodeKind::LogicalAnd, NodeKind::LogicalOr, NodeKind::Lt, NodeKind::Lte,
    NodeKind::MakeTimestamp, NodeKind::Neq, NodeKind::Not, NodeKind::Nvl, NodeKind::Position, NodeKind::Rand,
    NodeKind::SafeCast, NodeKind::TimeFromParts, NodeKind::TimeToUnix, NodeKind::TimestampTrunc,
    NodeKind::ToDate, NodeKind::ToTimestamp, NodeKind::Trim, NodeKind::TryCast, NodeKind::UnixToTime,
    NodeKind::Uuid, NodeKind::Xor} | kKindCalls.kinds();
// Of the literals, byte strings alone become something else.
constexpr LiteralForms kPostgresTransformLiterals{Literal::Tag::ByteString};

}  // namespace zsql
