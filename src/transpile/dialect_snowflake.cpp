// The Snowflake per-node transform: node kinds Snowflake spells differently become its calls
// (BITAND, OBJECT_CONSTRUCT, DATE_PART, IFF, FLATTEN, DATEADD, LISTAGG, ...), ORDER BY items get an
// explicit NULL ordering, and calls, aggregates, intervals and data types go to their own rewrites.
#include "transpile/dialect_snowflake.hpp"

#include <array>
#include <charconv>

#include "ast_gen/visit.hpp"
#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

namespace {

using rules::Args;
using rules::args_of;
using rules::call;

// A child passed through the step once more (behind the stack guard: these passes nest as deep as
// the input does).
Result<Expression> again(Expression child) {
  return stack_guard::run([&]() -> Result<Expression> { return snowflake_transform_expr(std::move(child)); });
}

Expression take_second(Expression& node) {
  return visit_payload(node, [](auto& p) -> Expression {
    if constexpr (requires { p.expression; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.expression)>, Expression>) return std::move(p.expression);
    }
    if constexpr (requires { p.right; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.right)>, Expression>) return std::move(p.right);
    }
    return Expression();
  });
}

Expression take_first(Expression& node) {
  return visit_payload(node, [](auto& p) -> Expression {
    if constexpr (requires { p.left; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.left)>, Expression>) return std::move(p.left);
    }
    if constexpr (requires { p.this_; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.this_)>, Expression>) return std::move(p.this_);
    }
    return Expression();
  });
}

// Kinds written as a Snowflake call over their operand (one) or operands (two).
struct KindCall {
  NodeKind kind;
  std::string_view name;
  uint8_t operands;
};
constexpr std::array kKindCalls = std::to_array<KindCall>({
    {NodeKind::BitwiseAnd, "BITAND", 2},        {NodeKind::BitwiseOr, "BITOR", 2},
    {NodeKind::BitwiseXor, "BITXOR", 2},        {NodeKind::BitwiseLeftShift, "BITSHIFTLEFT", 2},
    {NodeKind::BitwiseRightShift, "BITSHIFTRIGHT", 2}, {NodeKind::BitwiseNot, "BITNOT", 1},
    {NodeKind::YearOfWeek, "YEAROFWEEK", 1},    {NodeKind::YearOfWeekIso, "YEAROFWEEKISO", 1},
    {NodeKind::DayOfWeek, "DAYOFWEEK", 1},      {NodeKind::DayOfWeekIso, "DAYOFWEEKISO", 1},
    {NodeKind::DayOfMonth, "DAYOFMONTH", 1},    {NodeKind::DayOfYear, "DAYOFYEAR", 1},
    {NodeKind::WeekOfYear, "WEEK", 1},          {NodeKind::SHA, "SHA1", 1},
    {NodeKind::SHA1Digest, "SHA1_BINARY", 1},   {NodeKind::ByteLength, "OCTET_LENGTH", 1},
    {NodeKind::LowerHex, "TO_CHAR", 1},         {NodeKind::Explode, "FLATTEN", 1},
    {NodeKind::ExplodeOuter, "FLATTEN", 1},     {NodeKind::ToArray, "TO_ARRAY", 1},
    {NodeKind::MD5NumberLower64, "MD5_NUMBER_LOWER64", 1}, {NodeKind::MD5NumberUpper64, "MD5_NUMBER_UPPER64", 1},
    {NodeKind::ApproxDistinct, "APPROX_COUNT_DISTINCT", 1}, {NodeKind::LogicalAnd, "BOOLAND_AGG", 1},
    {NodeKind::LogicalOr, "BOOLOR_AGG", 1},     {NodeKind::Skewness, "SKEW", 1},
    {NodeKind::ArrayConcatAgg, "ARRAY_FLATTEN", 1}, {NodeKind::BitwiseAndAgg, "BITAND_AGG", 1},
    {NodeKind::BitwiseOrAgg, "BITOR_AGG", 1},   {NodeKind::BitwiseXorAgg, "BITXOR_AGG", 1},
    {NodeKind::StartsWith, "STARTSWITH", 2},    {NodeKind::ArrayContains, "ARRAY_CONTAINS", 2},
    {NodeKind::StarMap, "OBJECT_CONSTRUCT", 2}, {NodeKind::CosineDistance, "VECTOR_COSINE_SIMILARITY", 2},
    {NodeKind::DotProduct, "VECTOR_INNER_PRODUCT", 2}, {NodeKind::EuclideanDistance, "VECTOR_L2_DISTANCE", 2},
    {NodeKind::ManhattanDistance, "VECTOR_L1_DISTANCE", 2}, {NodeKind::Booland, "BOOLAND", 2},
    {NodeKind::Boolor, "BOOLOR", 2},            {NodeKind::GetExtract, "GET", 2},
    {NodeKind::ArgMax, "MAX_BY", 2},            {NodeKind::ArgMin, "MIN_BY", 2},
    {NodeKind::StPoint, "ST_MAKEPOINT", 2},     {NodeKind::ArraySort, "ARRAY_SORT", 1},
    {NodeKind::FromTimeZone, "CONVERT_TIMEZONE", 1}, {NodeKind::Unhex, "HEX_DECODE_BINARY", 1},
    {NodeKind::JSONKeys, "OBJECT_KEYS", 1},     {NodeKind::MD5Digest, "MD5_BINARY", 1},
    {NodeKind::SHA2Digest, "SHA2_BINARY", 1},
});

constexpr auto kKindCallIndex = rows_by_kind(kKindCalls);

const KindCall* kind_call(NodeKind kind) {
  int16_t i = kKindCallIndex[static_cast<std::size_t>(kind)];
  return i < 0 ? nullptr : &kKindCalls[static_cast<std::size_t>(i)];
}

constexpr std::array<std::string_view, 11> kUnitNames = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE",
                                                         "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND"};
Expression unit_identifier(IntervalUnit u) { return identifier_node(kUnitNames[static_cast<std::size_t>(u)]); }

void explicit_null_ordering(std::vector<Ordered>& items) {
  for (Ordered& o : items)
    if (!o.nulls_first) o.nulls_first = o.desc;
}

Expression pairs_call(std::string_view name, std::vector<Expression>& keys, std::vector<Expression>& values) {
  Args args;
  std::size_t n = std::min(keys.size(), values.size());
  args.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    args.push_back(std::move(keys[i]));
    args.push_back(std::move(values[i]));
  }
  return call(name, std::move(args));
}

struct FieldName {
  DateTimeField::Tag tag;
  std::string_view name;
};
constexpr std::array kFieldNames = std::to_array<FieldName>({
    {DateTimeField::Tag::Year, "YEAR"}, {DateTimeField::Tag::Month, "MONTH"}, {DateTimeField::Tag::Day, "DAY"},
    {DateTimeField::Tag::Hour, "HOUR"}, {DateTimeField::Tag::Minute, "MINUTE"}, {DateTimeField::Tag::Second, "SECOND"},
    {DateTimeField::Tag::Millisecond, "MILLISECOND"}, {DateTimeField::Tag::Microsecond, "MICROSECOND"},
    {DateTimeField::Tag::DayOfWeek, "DAYOFWEEK"}, {DateTimeField::Tag::DayOfYear, "DAYOFYEAR"},
    {DateTimeField::Tag::Week, "WEEK"}, {DateTimeField::Tag::Quarter, "QUARTER"}, {DateTimeField::Tag::Epoch, "EPOCH"},
    {DateTimeField::Tag::Timezone, "TIMEZONE"}, {DateTimeField::Tag::TimezoneHour, "TIMEZONE_HOUR"},
    {DateTimeField::Tag::TimezoneMinute, "TIMEZONE_MINUTE"}, {DateTimeField::Tag::Date, "DATE"},
    {DateTimeField::Tag::Time, "TIME"},
});

struct CustomField {
  std::string_view text;
  std::string_view name;
};
constexpr std::array kCustomFields = std::to_array<CustomField>({
    {"DOW", "DAYOFWEEK"}, {"DOY", "DAYOFYEAR"}, {"ISODOW", "DAYOFWEEKISO"}, {"DAYOFMONTH", "DAY"},
    {"EPOCH_SECOND", "EPOCH_SECOND"}, {"EPOCH_SECONDS", "EPOCH_SECOND"},
    {"EPOCH_MILLISECOND", "EPOCH_MILLISECOND"}, {"EPOCH_MILLISECONDS", "EPOCH_MILLISECOND"},
    {"EPOCH_MICROSECOND", "EPOCH_MICROSECOND"}, {"EPOCH_MICROSECONDS", "EPOCH_MICROSECOND"},
    {"EPOCH_NANOSECOND", "EPOCH_NANOSECOND"}, {"EPOCH_NANOSECONDS", "EPOCH_NANOSECOND"},
});

std::string date_part_of(const DateTimeField& field) {
  for (const FieldName& f : kFieldNames)
    if (f.tag == field.tag()) return std::string(f.name);
  if (const auto* w = field.get_if<DateTimeField::WeekWithModifier>()) return "WEEK(" + w->value + ")";
  const std::string& text = field.as<DateTimeField::Custom>().value;
  std::string upper = upper_unicode(text);
  for (const CustomField& c : kCustomFields)
    if (c.text == upper) return std::string(c.name);
  return text;
}

Expression literal_cast(Expression node) {
  Literal& lit = node.as<Literal>();
  std::optional<DataType> type;
  std::string* text = nullptr;
  if (auto* d = lit.get_if<Literal::Date>()) {
    type = DataType(DataType::Date{});
    text = &d->value;
  } else if (auto* t = lit.get_if<Literal::Time>()) {
    type = DataType(DataType::Time{});
    text = &t->value;
  } else if (auto* ts = lit.get_if<Literal::Timestamp>()) {
    type = DataType(DataType::Timestamp{});
    text = &ts->value;
  } else if (auto* dt = lit.get_if<Literal::Datetime>()) {
    type = custom_type("DATETIME");
    text = &dt->value;
  }
  if (!type) return node;
  return cast_node(expr::string_literal_from_string(std::move(*text)), std::move(*type));
}

DataType mapped_type(DataType type) {
  Expression mapped = snowflake_rewrite_data_type(std::move(type));
  return std::move(mapped.as<DataType>());
}

Result<Expression> create_table(Expression node) {
  CreateTable& t = node.as<CreateTable>();
  for (ColumnDef& column : t.columns) {
    column.data_type = mapped_type(std::move(*column.data_type));
    if (column.default_) {
      TRY_ASSIGN(*column.default_, again(std::move(*column.default_)));
    }
    for (ColumnConstraint& c : column.constraints)
      if (auto* computed = c.get_if<ColumnConstraint::ComputedColumn>()) {
        TRY_ASSIGN(computed->value.expression, again(std::move(computed->value.expression)));
      }
  }
  if (t.table_modifier && *t.table_modifier == "EXTERNAL" && !t.with_properties.empty()) {
    for (auto& [key, value] : t.with_properties)
      t.properties.push_back(Expression::make<NodeKind::Raw>(Raw{.sql = snowflake_stage_option_text(key, value)}));
    t.with_properties.clear();
  }
  return node;
}

Expression unnest_as_flatten(Expression node) {
  NamedArgument input;
  input.name = identifier_new("INPUT");
  input.value = std::move(node.as<UnnestFunc>().this_);
  input.separator = NamedArgSeparator::DArrow;
  TableFromRows rows;
  rows.this_ = call("FLATTEN", args_of(Expression::make<NodeKind::NamedArgument>(std::move(input))));
  Alias a;
  a.this_ = Expression::make<NodeKind::TableFromRows>(std::move(rows));
  a.alias = identifier_new("_t0");
  for (std::string_view c : {"seq", "key", "path", "index", "value", "this"}) a.column_aliases.push_back(identifier_new(c));
  return Expression::make<NodeKind::Alias>(std::move(a));
}

}  // namespace

Result<Expression> snowflake_transform_expr(Expression node) {
  const NodeKind kind = node.kind();
  switch (kind) {
    // ---- calls whose arguments depend on optional fields
    case NodeKind::StringToArray: {
      StringToArray& s = node.as<StringToArray>();
      Args a = args_of(std::move(s.this_));
      if (s.expression) a.push_back(std::move(*s.expression));
      return call("STRTOK_TO_ARRAY", std::move(a));
    }
    case NodeKind::TimestampAdd:
    case NodeKind::TimestampDiff: {
      Args a;
      std::optional<std::string>* unit = nullptr;
      Expression first, second;
      if (kind == NodeKind::TimestampAdd) {
        TimestampAdd& t = node.as<TimestampAdd>();
        unit = &t.unit;
        first = std::move(t.this_);
        second = std::move(t.expression);
      } else {
        TimestampDiff& t = node.as<TimestampDiff>();
        unit = &t.unit;
        first = std::move(t.this_);
        second = std::move(t.expression);
      }
      if (*unit) a.push_back(identifier_node(**unit));
      a.push_back(std::move(first));
      a.push_back(std::move(second));
      return call(kind == NodeKind::TimestampAdd ? "TIMESTAMPADD" : "TIMESTAMPDIFF", std::move(a));
    }
    case NodeKind::Xor: {
      Xor& x = node.as<Xor>();
      Args a;
      if (x.this_) a.push_back(std::move(*x.this_));
      if (x.expression) a.push_back(std::move(*x.expression));
      return call("BOOLXOR", std::move(a));
    }
    case NodeKind::JSONFormat: {
      JSONFormat& j = node.as<JSONFormat>();
      Args a;
      if (j.this_) a.push_back(std::move(*j.this_));
      return call("TO_JSON", std::move(a));
    }
    case NodeKind::Stuff: {
      Stuff& s = node.as<Stuff>();
      Args a = args_of(std::move(s.this_));
      if (s.start) a.push_back(std::move(*s.start));
      if (s.length) a.push_back(number_literal_from_i64(*s.length));
      a.push_back(std::move(s.expression));
      return call("INSERT", std::move(a));
    }
    case NodeKind::UnixToTime: {
      UnixToTime& u = node.as<UnixToTime>();
      Args a = args_of(std::move(u.this_));
      if (u.scale) a.push_back(number_literal_from_i64(*u.scale));
      return call("TO_TIMESTAMP", std::move(a));
    }
    case NodeKind::StringAgg: {
      StringAggFunc& s = node.as<StringAggFunc>();
      Args a = args_of(std::move(s.this_));
      if (s.separator) a.push_back(std::move(*s.separator));
      return call("LISTAGG", std::move(a));
    }
    case NodeKind::JsonExtractScalar: {
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      return call("JSON_EXTRACT_PATH_TEXT", args_of(std::move(j.this_), std::move(j.path)));
    }
    case NodeKind::ArrayConcat:
      return call("ARRAY_CAT", std::move(node.as<VarArgFunc>().expressions));
    case NodeKind::ArrayIntersect:
      return call("ARRAY_INTERSECTION", std::move(node.as<VarArgFunc>().expressions));

    // ---- literals and casts
    case NodeKind::Literal:
      return literal_cast(std::move(node));
    case NodeKind::Cast: {
      Cast& c = node.as<Cast>();
      TRY_ASSIGN(c.this_, again(std::move(c.this_)));
      if (c.to->tag() == DataType::Tag::Geometry) return call("TO_GEOMETRY", args_of(std::move(c.this_)));
      if (c.to->tag() == DataType::Tag::Geography) return call("TO_GEOGRAPHY", args_of(std::move(c.this_)));
      c.to = mapped_type(std::move(*c.to));
      c.double_colon_syntax = false;
      c.inferred_type.reset();
      return node;
    }
    case NodeKind::TryCast: {
      Cast& c = node.as<Cast>();
      TRY_ASSIGN(c.this_, again(std::move(c.this_)));
      c.double_colon_syntax = false;
      c.inferred_type.reset();
      return node;
    }
    case NodeKind::SafeCast: {
      Cast& c = node.as<Cast>();
      const DataType& to = *c.to;
      const auto* custom = to.get_if<DataType::Custom>();
      if (to.tag() == DataType::Tag::Timestamp || (custom && equals_ascii_upper(custom->name, "TIMESTAMP")))
        c.to = custom_type("TIMESTAMPTZ");
      TRY_ASSIGN(c.this_, again(std::move(c.this_)));
      c.inferred_type.reset();
      return Expression(NodeKind::Cast, std::move(c));
    }

    // ---- conditionals
    case NodeKind::IfNull:
    case NodeKind::Nvl: {
      BinaryFunc& f = node.as<BinaryFunc>();
      VarArgFunc v;
      v.expressions = args_of(std::move(f.this_), std::move(f.expression));
      return Expression::make<NodeKind::Coalesce>(std::move(v));
    }
    case NodeKind::Coalesce:
      node.as<VarArgFunc>().original_name.reset();
      return node;
    case NodeKind::IfFunc: {
      IfFunc& f = node.as<IfFunc>();
      if (!f.false_value) f.false_value = null_literal();
      f.original_name = "IFF";
      f.inferred_type.reset();
      return node;
    }

    // ---- aggregates
    case NodeKind::GroupConcat: {
      GroupConcatFunc& g = node.as<GroupConcatFunc>();
      ListAggFunc l;
      l.this_ = std::move(g.this_);
      l.separator = std::move(g.separator);
      l.order_by = std::move(g.order_by);
      l.distinct = g.distinct;
      l.filter = std::move(g.filter);
      return Expression::make<NodeKind::ListAgg>(std::move(l));
    }
    case NodeKind::VarSamp:
      return Expression(NodeKind::Variance, std::move(node.as<AggFunc>()));
    case NodeKind::Sum: {
      AggFunc& s = node.as<AggFunc>();
      TRY_ASSIGN(s.this_, again(std::move(s.this_)));
      return node;
    }

    // ---- date arithmetic and parts
    case NodeKind::DateAdd:
    case NodeKind::DateSub: {
      DateAddFunc& d = node.as<DateAddFunc>();
      Expression amount = std::move(d.interval);
      if (kind == NodeKind::DateSub)
        amount = binary_node(NodeKind::Mul, std::move(amount), unary_op_node(NodeKind::Neg, number_literal_from_i64(1)));
      return call("DATEADD", args_of(unit_identifier(d.unit), std::move(amount), std::move(d.this_)));
    }
    case NodeKind::DateDiff: {
      DateDiffFunc& d = node.as<DateDiffFunc>();
      return call("DATEDIFF", args_of(unit_identifier(d.unit.value_or(IntervalUnit::Day)), std::move(d.expression),
                                      std::move(d.this_)));
    }
    case NodeKind::Extract: {
      ExtractFunc& e = node.as<ExtractFunc>();
      TRY_ASSIGN(Expression value, again(std::move(e.this_)));
      return call("DATE_PART", args_of(identifier_node(date_part_of(e.field)), std::move(value)));
    }

    // ---- NULL ordering
    case NodeKind::Select:
      if (Select& s = node.as<Select>(); s.order_by) explicit_null_ordering(s.order_by->expressions);
      return node;
    case NodeKind::WindowFunction:
      explicit_null_ordering(node.as<WindowFunction>().over.order_by);
      return node;
    case NodeKind::Window:
      explicit_null_ordering(node.as<WindowSpec>().order_by);
      return node;

    // ---- NOT IN
    case NodeKind::In: {
      In& in = node.as<In>();
      if (!in.not_) return node;
      if (!in.query) {
        in.not_ = false;
        return unary_op_node(NodeKind::Not, std::move(node));
      }
      Subquery sub;
      sub.this_ = std::move(*in.query);
      QuantifiedExpr q;
      q.this_ = std::move(in.this_);
      q.subquery = Expression::make<NodeKind::Subquery>(std::move(sub));
      q.op = QuantifiedOp::Neq;
      return Expression::make<NodeKind::All>(std::move(q));
    }

    // ---- objects, maps, arrays
    case NodeKind::Struct: {
      Args a;
      for (auto& [name, value] : node.as<Struct>().fields) {
        a.push_back(name ? expr::string_literal_from_string(std::move(*name)) : null_literal());
        a.push_back(std::move(value));
      }
      return call("OBJECT_CONSTRUCT", std::move(a));
    }
    case NodeKind::MapFunc: {
      MapConstructor& m = node.as<MapConstructor>();
      return pairs_call("OBJECT_CONSTRUCT", m.keys, m.values);
    }
    case NodeKind::Map: {
      Map& m = node.as<Map>();
      return pairs_call("OBJECT_CONSTRUCT", m.keys, m.values);
    }
    case NodeKind::VarMap: {
      VarMap& m = node.as<VarMap>();
      return pairs_call("OBJECT_CONSTRUCT", m.keys, m.values);
    }
    case NodeKind::JsonObject: {
      Args a;
      for (auto& [k, v] : node.as<JsonObjectFunc>().pairs) {
        a.push_back(std::move(k));
        a.push_back(std::move(v));
      }
      return call("OBJECT_CONSTRUCT_KEEP_NULL", std::move(a));
    }
    case NodeKind::ArrayFunc: {
      ArrayConstructor& a = node.as<ArrayConstructor>();
      if (a.bracket_notation) return node;
      return call("ARRAY_CONSTRUCT", std::move(a.expressions));
    }
    case NodeKind::JSONPathRoot:
      return expr::string_literal("");

    // ---- UNNEST and LATERAL FLATTEN
    case NodeKind::Unnest:
      return unnest_as_flatten(std::move(node));
    case NodeKind::Lateral: {
      Lateral& l = node.as<Lateral>();
      const Function* f = l.this_.get_if<Function>();
      if (!f || !l.column_aliases.empty() || UpperName(f->name).view() != "FLATTEN") return node;
      l.column_aliases = {"SEQ", "KEY", "PATH", "INDEX", "VALUE", "THIS"};
      if (!l.alias) l.alias = "_flattened";
      return node;
    }

    // ---- children passed through the step again
    case NodeKind::NamedArgument: {
      NamedArgument& n = node.as<NamedArgument>();
      TRY_ASSIGN(n.value, again(std::move(n.value)));
      return node;
    }
    case NodeKind::Subscript: {
      Subscript& s = node.as<Subscript>();
      TRY_ASSIGN(s.this_, again(std::move(s.this_)));
      TRY_ASSIGN(s.index, again(std::move(s.index)));
      return node;
    }
    case NodeKind::Paren: {
      Paren& p = node.as<Paren>();
      TRY_ASSIGN(p.this_, again(std::move(p.this_)));
      return node;
    }
    case NodeKind::Table: {
      TableRef& t = node.as<TableRef>();
      if (t.when) {
        TRY_ASSIGN(t.when->expression, again(std::move(t.when->expression)));
      }
      return node;
    }

    // ---- DDL
    case NodeKind::CreateTable:
      return create_table(std::move(node));
    case NodeKind::AlterTable:
      for (AlterTableAction& action : node.as<AlterTable>().actions)
        if (auto* add = action.get_if<AlterTableAction::AddColumn>())
          add->column.data_type = mapped_type(std::move(*add->column.data_type));
      return node;

    // ---- delegated kinds
    case NodeKind::Function:
      return snowflake_transform_function(std::move(node.as<Function>()));
    case NodeKind::AggregateFunction:
      return snowflake_rewrite_aggregate_call(std::move(node.as<AggregateFunction>()));
    case NodeKind::Interval:
      return snowflake_rewrite_interval(std::move(node.as<Interval>()));
    case NodeKind::DataType:
      return snowflake_rewrite_data_type(std::move(node.as<DataType>()));
    default:
      break;
  }
  if (const KindCall* k = kind_call(kind)) {
    if (k->operands == 1) return call(k->name, args_of(take_first(node)));
    Expression first = take_first(node);
    return call(k->name, args_of(std::move(first), take_second(node)));
  }
  return node;
}

// The kinds snowflake_transform_expr may change: its cases and its call rows; any other node comes
// back as it went in.
constexpr KindSet kSnowflakeTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::AlterTable, NodeKind::ArrayConcat, NodeKind::ArrayFunc,
    NodeKind::ArrayIntersect, NodeKind::Cast, NodeKind::Coalesce, NodeKind::CreateTable, NodeKind::DataType,
    NodeKind::DateAdd, NodeKind::DateDiff, NodeKind::DateSub, NodeKind::Extract, NodeKind::Function,
    NodeKind::GroupConcat, NodeKind::IfFunc, NodeKind::IfNull, NodeKind::In, NodeKind::Interval,
    NodeKind::JSONFormat, NodeKind::JSONPathRoot, NodeKind::JsonExtractScalar, NodeKind::JsonObject,
    NodeKind::Lateral, NodeKind::Literal, NodeKind::Map, NodeKind::MapFunc, NodeKind::NamedArgument,
    NodeKind::Nvl, NodeKind::Paren, NodeKind::SafeCast, NodeKind::Select, NodeKind::StringAgg,
    NodeKind::StringToArray, NodeKind::Struct, NodeKind::Stuff, NodeKind::Subscript, NodeKind::Sum,
    NodeKind::Table, NodeKind::TimestampAdd, NodeKind::TimestampDiff, NodeKind::TryCast, NodeKind::UnixToTime,
    NodeKind::Unnest, NodeKind::VarMap, NodeKind::VarSamp, NodeKind::Window, NodeKind::WindowFunction,
    NodeKind::Xor} | kinds_of_rows(kKindCalls);
// Of the literals, the typed date and time forms alone become casts (literal_cast).
constexpr LiteralForms kSnowflakeTransformLiterals{Literal::Tag::Date, Literal::Tag::Time, Literal::Tag::Timestamp,
                                                   Literal::Tag::Datetime};

// ---- Intervals ----------------------------------------------------------------------------------

namespace {

struct IntervalWord {
  std::string_view word;
  std::string_view unit;
};
constexpr std::array kIntervalWords = std::to_array<IntervalWord>({
    {"D", "DAY"}, {"DAY", "DAY"}, {"DAYS", "DAY"}, {"H", "HOUR"}, {"HOUR", "HOUR"}, {"HOURS", "HOUR"},
    {"M", "MINUTE"}, {"MINUTE", "MINUTE"}, {"MINUTES", "MINUTE"}, {"S", "SECOND"}, {"SECOND", "SECOND"},
    {"SECONDS", "SECOND"}, {"W", "WEEK"}, {"WEEK", "WEEK"}, {"WEEKS", "WEEK"}, {"Y", "YEAR"}, {"YEAR", "YEAR"},
    {"YEARS", "YEAR"}, {"Q", "QUARTER"}, {"QUARTER", "QUARTER"}, {"QUARTERS", "QUARTER"}, {"MONTH", "MONTH"},
    {"MONTHS", "MONTH"}, {"MS", "MILLISECOND"}, {"MILLISECOND", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"MICROSECOND", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"},
    {"NS", "NANOSECOND"}, {"NANOSECOND", "NANOSECOND"}, {"NANOSECONDS", "NANOSECOND"},
});

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

Expression snowflake_rewrite_interval(Interval interval) {
  auto unchanged = [&] { return Expression::make<NodeKind::Interval>(std::move(interval)); };
  const std::string* text = interval.this_ ? string_literal_value(*interval.this_) : nullptr;
  if (!text) return unchanged();
  std::string_view t = trim_unicode_whitespace(*text);
  if (t.empty()) return unchanged();
  std::size_t i = 0;
  if (t[i] == '-') ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  }
  std::string_view number = t.substr(0, i);
  if (number.empty() || number == "-") return unchanged();
  std::string_view rest = trim_unicode_whitespace(t.substr(i));
  if (rest.empty()) return unchanged();
  for (char c : rest)
    if (!is_ascii_letter(c)) return unchanged();
  UpperName word(rest);
  for (const IntervalWord& w : kIntervalWords)
    if (w.word == word.view()) {
      std::string out(number);
      out += ' ';
      out += w.unit;
      Interval result;
      result.this_ = expr::string_literal_from_string(std::move(out));
      return Expression::make<NodeKind::Interval>(std::move(result));
    }
  return unchanged();
}

// ---- Data types ----------------------------------------------------------------------------------

namespace {

enum class SfType : uint8_t { VarChar, Number, Int, Double, Object, TimestampTz, TimestampNtz, TimestampLtz };
struct SfTypeName {
  std::string_view name;
  SfType type;
};
constexpr std::array kSnowflakeTypeNames = std::to_array<SfTypeName>({
    {"NCHAR", SfType::VarChar}, {"STRING", SfType::VarChar}, {"NVARCHAR", SfType::VarChar},
    {"SQL_VARCHAR", SfType::VarChar}, {"CHAR VARYING", SfType::VarChar}, {"NATIONAL CHAR", SfType::VarChar},
    {"NCHAR VARYING", SfType::VarChar}, {"CHARACTER VARYING", SfType::VarChar},
    {"NATIONAL CHARACTER VARYING", SfType::VarChar}, {"NUMBER", SfType::Number}, {"BYTEINT", SfType::Int},
    {"BIGDECIMAL", SfType::Double}, {"SQL_DOUBLE", SfType::Double}, {"NESTED", SfType::Object},
    {"TIMESTAMP_TZ", SfType::TimestampTz}, {"TIMESTAMP_NTZ", SfType::TimestampNtz},
    {"TIMESTAMP_LTZ", SfType::TimestampLtz},
});

DataType snowflake_type(SfType t) {
  switch (t) {
    case SfType::VarChar: return DataType(DataType::VarChar{});
    case SfType::Number: return DataType(DataType::Decimal{.precision = 38, .scale = 0});
    case SfType::Int: return DataType(DataType::Int{});
    case SfType::Double: return DataType(DataType::Double{});
    case SfType::Object: return custom_type("OBJECT");
    case SfType::TimestampTz: return custom_type("TIMESTAMPTZ");
    case SfType::TimestampNtz: return custom_type("TIMESTAMPNTZ");
    case SfType::TimestampLtz: return custom_type("TIMESTAMPLTZ");
  }
  return DataType(DataType::Unknown{});
}

std::optional<uint32_t> u32_piece(std::string_view s) {
  s = trim_unicode_whitespace(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint32_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

Expression snowflake_rewrite_data_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::Float:
      return data_type_node(DataType(DataType::Double{}));
    case DataType::Tag::Decimal: {
      const auto& d = type.as<DataType::Decimal>();
      if (!d.precision && !d.scale) return data_type_node(DataType(DataType::Decimal{.precision = 38, .scale = 0}));
      break;
    }
    case DataType::Tag::Text:
      return data_type_node(DataType(DataType::VarChar{}));
    case DataType::Tag::Struct:
      return custom_type_node("OBJECT");
    case DataType::Tag::Custom: {
      const std::string& name = type.as<DataType::Custom>().name;
      std::string upper = upper_unicode(name);
      for (const SfTypeName& n : kSnowflakeTypeNames)
        if (n.name == upper) return data_type_node(snowflake_type(n.type));
      // NUMBER(p[, s]) kept as a custom name: read its arguments.
      if (name.size() > 7 && name.starts_with("NUMBER(")) {
        std::string_view inner = std::string_view(name).substr(7, name.size() - 8);
        std::size_t comma = inner.find(',');
        DataType::Decimal d;
        d.precision = u32_piece(inner.substr(0, comma));
        if (comma != std::string_view::npos) {
          std::string_view second = inner.substr(comma + 1);
          d.scale = u32_piece(second.substr(0, second.find(',')));
        }
        return data_type_node(DataType(d));
      }
      break;
    }
    default:
      break;
  }
  return data_type_node(std::move(type));
}

// ---- Aggregates ------------------------------------------------------------------------------------

Expression snowflake_rewrite_aggregate_call(AggregateFunction agg) {
  UpperName upper(agg.name);
  std::string_view name = upper.view();
  auto unchanged = [&] { return Expression::make<NodeKind::AggregateFunction>(std::move(agg)); };
  if (name == "APPROX_TOP_K") {
    if (agg.args.size() != 1) return unchanged();
    AggregateFunction out;
    out.name = "APPROX_TOP_K";
    out.args = args_of(std::move(agg.args[0]), number_literal_from_i64(1));
    out.distinct = agg.distinct;
    out.filter = std::move(agg.filter);
    return Expression::make<NodeKind::AggregateFunction>(std::move(out));
  }
  if (agg.args.empty()) return unchanged();
  auto typed = [&](NodeKind kind, std::string_view typed_name) {
    AggFunc a;
    a.this_ = std::move(agg.args[0]);
    a.distinct = agg.distinct;
    a.filter = std::move(agg.filter);
    a.name = std::string(typed_name);
    return Expression(kind, std::move(a));
  };
  auto is = [&](std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
      if (n == name) return true;
    return false;
  };
  if (is({"SKEW", "SKEWNESS"})) return typed(NodeKind::Skewness, "SKEW");
  if (is({"BOOL_AND", "LOGICAL_AND", "BOOLAND_AGG"})) return typed(NodeKind::LogicalAnd, "BOOLAND_AGG");
  if (is({"BOOL_OR", "LOGICAL_OR", "BOOLOR_AGG"})) return typed(NodeKind::LogicalOr, "BOOLOR_AGG");
  if (name == "BIT_AND") return call("BITAND_AGG", std::move(agg.args));
  if (name == "BIT_OR") return call("BITOR_AGG", std::move(agg.args));
  if (name == "BIT_XOR") return call("BITXOR_AGG", std::move(agg.args));
  if (is({"STRING_AGG", "GROUP_CONCAT"})) return call("LISTAGG", std::move(agg.args));
  if (name == "APPROX_DISTINCT") return call("APPROX_COUNT_DISTINCT", std::move(agg.args));
  return unchanged();
}

// ---- Stage options ---------------------------------------------------------------------------------

namespace {

std::string lower_unicode_text(std::string_view text) {
  // Lower-casing serves the comparisons with ASCII words only: non-ASCII texts never match them.
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string normalize_option_boolean(std::string_view value) {
  std::string lower = lower_unicode_text(value);
  if (lower == "false") return "FALSE";
  if (lower == "true") return "TRUE";
  return std::string(value);
}

std::string snowflake_stage_option_text(std::string_view key, std::string_view value) {
  std::string lower = lower_unicode_text(key);
  if (lower == "location") return "LOCATION=" + std::string(value);
  if (lower != "file_format") return std::string(key) + "=" + std::string(value);
  std::string out = "FILE_FORMAT=";
  if (value.empty()) return out;
  if (value.front() != '(') return out + std::string(value);
  // The value without its first and last characters (a lone "(" has nothing inside).
  std::string_view inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view();
  inner = trim_unicode_whitespace(inner);
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < inner.size();) {
    while (i < inner.size() && is_white(inner[i])) ++i;
    std::size_t start = i;
    while (i < inner.size() && !is_white(inner[i])) ++i;
    if (i > start) words.push_back(inner.substr(start, i - start));
  }
  std::vector<std::string> items;
  for (std::size_t i = 0; i < words.size();) {
    if (i + 2 < words.size() && words[i + 1] == "=") {
      items.push_back(std::string(words[i]) + "=" + normalize_option_boolean(words[i + 2]));
      i += 3;
    } else if (std::size_t eq = words[i].find('='); eq != std::string_view::npos) {
      items.push_back(std::string(words[i].substr(0, eq)) + "=" + normalize_option_boolean(words[i].substr(eq + 1)));
      i += 1;
    } else {
      items.emplace_back(words[i]);
      i += 1;
    }
  }
  out += '(';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ' ';
    out += items[i];
  }
  out += ')';
  return out;
}

}  // namespace zsql
