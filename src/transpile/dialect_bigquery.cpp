// BigQuery's per-node rewrite: typed nodes become BigQuery's calls, queries, table references,
// casts and table functions take BigQuery's shapes; calls by name are in dialect_bigquery_calls.cpp.
#include "transpile/dialect_bigquery.hpp"

#include "parser/parser.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

// ---- Queries, tables, casts, function definitions -------------------------------------------

// GROUP BY items that repeat an aliased projection name the alias instead (when there is an
// ORDER BY as well).
void group_by_aliases(Select& select) {
  if (!select.group_by.has_value() || !select.order_by.has_value()) return;
  std::vector<std::pair<const Expression*, const Identifier*>> aliases;
  for (const Expression& item : select.expressions)
    if (const Alias* alias = item.get_if<Alias>()) aliases.emplace_back(&alias->this_, &alias->alias);
  if (aliases.empty()) return;
  for (Expression& item : select.group_by->expressions) {
    if (is_number_literal(item)) continue;
    for (const auto& [expression, name] : aliases) {
      if (item == *expression) {
        item = Expression::make<NodeKind::Column>(Column{.name = *name});
        break;
      }
    }
  }
}

void information_schema_table(TableRef& table) {
  if (table.catalog.has_value() || table.alias.has_value() || !table.schema.has_value()) return;
  if (!table.schema->quoted || table.schema->name.find("INFORMATION_SCHEMA") == std::string::npos) return;
  std::string old_name = table.name.name;
  table.name.name = table.schema->name + "." + old_name;
  table.name.quoted = true;
  table.schema.reset();
  table.alias = Identifier{.name = std::move(old_name)};
}

bool is_json_type(const DataType& t) {
  if (t.tag() == DataType::Tag::Json || t.tag() == DataType::Tag::JsonB) return true;
  const auto* c = t.get_if<DataType::Custom>();
  return c != nullptr && (ascii_iequals(c->name, "json") || ascii_iequals(c->name, "jsonb"));
}

// The PARSE_* function a formatted cast to this type becomes, if any.
std::optional<std::string_view> parse_function_for(const DataType& t) {
  switch (t.tag()) {
    case DataType::Tag::Date:
      return "PARSE_DATE";
    case DataType::Tag::Time:
    case DataType::Tag::Timestamp:
      return "PARSE_TIMESTAMP";
    case DataType::Tag::Custom: {
      const std::string& name = t.get_if<DataType::Custom>()->name;
      if (ascii_iequals(name, "date")) return "PARSE_DATE";
      if (ascii_iequals(name, "datetime")) return "PARSE_DATETIME";
      if (ascii_iequals(name, "time") || ascii_iequals(name, "timestamp")) return "PARSE_TIMESTAMP";
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

Expression transform_cast(Cast c) {
  if (is_json_type(*c.to)) return unary(NodeKind::ParseJson, std::move(c.this_));
  if (c.format.has_value()) {
    if (auto name = parse_function_for(*c.to)) {
      Expression& format = *c.format;
      Args a;
      if (AtTimeZone* at = format.get_if<AtTimeZone>()) {
        a.push_back(bigquery_convert_format_literal(at->this_));
        a.push_back(std::move(c.this_));
        a.push_back(std::move(at->zone));
      } else {
        a.push_back(bigquery_convert_format_literal(format));
        a.push_back(std::move(c.this_));
      }
      return call(*name, std::move(a));
    }
  }
  *c.to = bigquery_data_type(std::move(*c.to));
  c.inferred_type.reset();
  return Expression::make<NodeKind::Cast>(std::move(c));
}

// ARRAY_CONTAINS(array, value) as EXISTS(SELECT 1 FROM UNNEST(array) AS _col WHERE _col = value).
Expression array_contains_exists(BinaryFunc b) {
  Select select;
  select.expressions.push_back(num(1));
  Expression unnest = Expression::make<NodeKind::Unnest>(UnnestFunc{.this_ = std::move(b.this_)});
  From from;
  from.expressions.push_back(
      Expression::make<NodeKind::Alias>(Alias{.this_ = std::move(unnest), .alias = Identifier{.name = "_col"}}));
  select.from = std::move(from);
  select.where_clause =
      Where{.this_ = binary(NodeKind::Eq, expr::column_from_name("_col"), std::move(b.expression))};
  return Expression::make<NodeKind::Exists>(Exists{.this_ = Expression::make<NodeKind::Select>(std::move(select))});
}

std::vector<Expression>* array_elements(Expression& node) {
  if (ArrayConstructor* a = node.get_if<ArrayConstructor>()) return &a->expressions;
  if (node.is(NodeKind::Array)) return &node.payload<NodeKind::Array>().expressions;
  return nullptr;
}

void json_object_parallel_arrays(JsonObjectFunc& j) {
  if (j.pairs.size() != 1) return;
  std::vector<Expression>* keys = array_elements(j.pairs[0].first);
  std::vector<Expression>* values = array_elements(j.pairs[0].second);
  if (keys == nullptr || values == nullptr || keys->size() != values->size()) return;
  std::vector<std::pair<Expression, Expression>> pairs;
  pairs.reserve(keys->size());
  for (std::size_t i = 0; i < keys->size(); ++i) pairs.emplace_back(std::move((*keys)[i]), std::move((*values)[i]));
  j.pairs = std::move(pairs);
}

void table_function(CreateFunction& f) {
  if (f.returns_table_body.has_value()) {
    const std::string& text = *f.returns_table_body;
    std::size_t prefix = text.starts_with("TABLE(") ? 6 : text.starts_with("TABLE (") ? 7 : 0;
    if (prefix != 0 && text.size() > prefix) {
      std::string columns = text.substr(prefix, text.size() - prefix - 1);
      static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
          {" INT,", " INT64,"},     {" INT)", " INT64)"},         {" INTEGER,", " INT64,"}, {" INTEGER)", " INT64)"},
          {" FLOAT,", " FLOAT64,"}, {" FLOAT)", " FLOAT64)"},     {" BOOLEAN,", " BOOL,"},  {" BOOLEAN)", " BOOL)"},
          {" VARCHAR", " STRING"},  {" TEXT", " STRING"}};
      for (const auto& [from, to] : kTypes) columns = replace_all(std::move(columns), from, to);
      if (columns.ends_with(" INT")) columns += "64";
      f.returns_table_body = "TABLE <" + columns + ">";
      f.is_table_function = true;
    }
  }
  if (!f.is_table_function || !f.body.has_value()) return;
  auto* literal = f.body->get_if<FunctionBody::StringLiteral>();
  if (literal == nullptr) return;
  auto parsed = parse_sql_with_defaults(literal->value);
  if (!parsed.ok() || parsed->empty()) return;
  f.body = FunctionBody(FunctionBody::Expression{.value = std::move(parsed->front())});
}

// ---- Typed nodes ---------------------------------------------------------------------------

Expression call_of(std::string_view name, Expression a) { return call(name, args_of(std::move(a))); }
Expression call_of(std::string_view name, Expression a, Expression b) { return call(name, args_of(std::move(a), std::move(b))); }

void push_if(Args& a, std::optional<Expression>& e) {
  if (e.has_value()) a.push_back(std::move(*e));
}

Expression unix_to_time(UnixToTime& u) {
  const int64_t scale = u.scale.value_or(0);
  if (scale == 0) return call_of("TIMESTAMP_SECONDS", std::move(u.this_));
  if (scale == 3) return call_of("TIMESTAMP_MILLIS", std::move(u.this_));
  if (scale == 6) return call_of("TIMESTAMP_MICROS", std::move(u.this_));
  Expression scaled = div(std::move(u.this_), call_of("POWER", num(10), num(scale)));
  return call_of("TIMESTAMP_SECONDS", cast(std::move(scaled), DataType(DataType::Custom{.name = "INT64"})));
}

}  // namespace

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::DateFromUnixDate, "DATE_FROM_UNIX_DATE"},
    {NodeKind::UnixDate, "UNIX_DATE"},
    {NodeKind::TsOrDsToDatetime, "DATETIME"},
    {NodeKind::TsOrDsToTimestamp, "TIMESTAMP"},
    {NodeKind::CountIf, "COUNTIF"},
    {NodeKind::VarPop, "VAR_POP"},
    {NodeKind::ApproxDistinct, "APPROX_COUNT_DISTINCT"},
    {NodeKind::BitwiseAndAgg, "BIT_AND"},
    {NodeKind::BitwiseOrAgg, "BIT_OR"},
    {NodeKind::BitwiseXorAgg, "BIT_XOR"},
    {NodeKind::BitwiseCount, "BIT_COUNT"},
    {NodeKind::ByteLength, "BYTE_LENGTH"},
    {NodeKind::SHA, "SHA1"},
    {NodeKind::SHA1Digest, "SHA1"},
    {NodeKind::HexStringExpr, "FROM_HEX"},
    {NodeKind::FromTimeZone, "DATETIME"},
    {NodeKind::Int64, "INT64"},
    {NodeKind::StringFunc, "STRING"},
    {NodeKind::JSONKeysAtDepth, "JSON_KEYS"},
    {NodeKind::JSONValueArray, "JSON_VALUE_ARRAY"},
    {NodeKind::JSONBool, "BOOL"},
    {NodeKind::MD5Digest, "MD5"},
    {NodeKind::Unhex, "FROM_HEX"},
})};

Result<Expression> bigquery_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    case NodeKind::Table:
      information_schema_table(node.payload<NodeKind::Table>());
      return node;
    case NodeKind::Select:
      group_by_aliases(node.as<Select>());
      return node;
    case NodeKind::Cast:
      return transform_cast(std::move(node.as<Cast>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast: {
      Cast& c = node.as<Cast>();
      *c.to = bigquery_data_type(std::move(*c.to));
      c.inferred_type.reset();
      return Expression::make<NodeKind::SafeCast>(std::move(c));
    }
    case NodeKind::ArrayContains:
      return array_contains_exists(std::move(node.as<BinaryFunc>()));
    case NodeKind::JsonObject:
      json_object_parallel_arrays(node.as<JsonObjectFunc>());
      return node;
    case NodeKind::JSONExtract: {
      JSONExtract& j = node.as<JSONExtract>();
      if (!j.variant_extract.has_value()) return node;
      return call_of("JSON_EXTRACT", std::move(j.this_), to_bigquery_json_path(std::move(j.expression)));
    }
    case NodeKind::CreateFunction:
      table_function(node.payload<NodeKind::CreateFunction>());
      return node;
    case NodeKind::Function:
      return bigquery_transform_function(std::move(node));
    case NodeKind::AggregateFunction:
      return bigquery_transform_aggregate_function(std::move(node));
    case NodeKind::MethodCall:
      return bigquery_transform_method_call(std::move(node));
    case NodeKind::DataType: {
      DataType& type = node.as<DataType>();
      type = bigquery_data_type(std::move(type));
      return node;
    }

    // Typed nodes written as calls.
    case NodeKind::RegexpLike: {
      RegexpFunc& r = node.as<RegexpFunc>();
      return call_of("REGEXP_CONTAINS", std::move(r.this_), std::move(r.pattern));
    }
    case NodeKind::Round: {
      RoundFunc& r = node.as<RoundFunc>();
      Args a = args_of(std::move(r.this_));
      push_if(a, r.decimals);
      return call("ROUND", std::move(a));
    }
    case NodeKind::IfFunc: {
      IfFunc& i = node.payload<NodeKind::IfFunc>();
      Expression otherwise = i.false_value.has_value() ? std::move(*i.false_value) : null_node();
      return call("IF", args_of(std::move(i.condition), std::move(i.true_value), std::move(otherwise)));
    }
    case NodeKind::IntDiv: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call_of("DIV", std::move(b.this_), std::move(b.expression));
    }
    case NodeKind::ArgMax: {
      ArgMax& m = node.payload<NodeKind::ArgMax>();
      return call_of("MAX_BY", std::move(m.this_), std::move(m.expression));
    }
    case NodeKind::ArgMin: {
      auto& m = node.payload<NodeKind::ArgMin>();
      return call_of("MIN_BY", std::move(m.this_), std::move(m.expression));
    }
    case NodeKind::ApproxTopK: {
      ApproxTopK& t = node.payload<NodeKind::ApproxTopK>();
      Args a = args_of(std::move(t.this_));
      push_if(a, t.expression);
      return call("APPROX_TOP_COUNT", std::move(a));
    }
    case NodeKind::GenerateSeries: {
      GenerateSeries& g = node.payload<NodeKind::GenerateSeries>();
      Args a;
      push_if(a, g.start);
      push_if(a, g.end);
      push_if(a, g.step);
      return call("GENERATE_ARRAY", std::move(a));
    }
    case NodeKind::Timestamp: {
      TimestampFunc& t = node.payload<NodeKind::Timestamp>();
      Args a;
      push_if(a, t.this_);
      push_if(a, t.zone);
      return call("TIMESTAMP", std::move(a));
    }
    case NodeKind::TimestampDiff: {
      TimestampDiff& t = node.payload<NodeKind::TimestampDiff>();
      return call_of("TIMESTAMP_DIFF", std::move(t.this_), std::move(t.expression));
    }
    case NodeKind::DateFromParts: {
      DateFromParts& d = node.payload<NodeKind::DateFromParts>();
      Args a;
      push_if(a, d.year);
      push_if(a, d.month);
      push_if(a, d.day);
      return call("DATE", std::move(a));
    }
    case NodeKind::SafeDivide: {
      SafeDivide& s = node.payload<NodeKind::SafeDivide>();
      return call_of("SAFE_DIVIDE", std::move(s.this_), std::move(s.expression));
    }
    case NodeKind::Uuid:
      return call("GENERATE_UUID", {});

    // Reshaped nodes.
    case NodeKind::ILike: return ilike_as_lower_like(std::move(node.as<LikeOp>()));
    case NodeKind::Split: {
      SplitFunc& s = node.as<SplitFunc>();
      const std::string* d = string_value(s.delimiter);
      if (d != nullptr && d->empty()) s.delimiter = str(",");
      return node;
    }
    case NodeKind::ModFunc: {
      BinaryFunc& b = node.as<BinaryFunc>();
      if (b.this_.is(NodeKind::Paren)) b.this_ = std::move(b.this_.payload<NodeKind::Paren>().this_);
      return node;
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl:
      return Expression::make<NodeKind::IfNull>(std::move(node.as<BinaryFunc>()));
    case NodeKind::GroupConcat: {
      GroupConcatFunc& g = node.as<GroupConcatFunc>();
      return Expression::make<NodeKind::StringAgg>(StringAggFunc{.this_ = std::move(g.this_),
                                                                 .separator = std::move(g.separator),
                                                                 .order_by = std::move(g.order_by),
                                                                 .distinct = g.distinct,
                                                                 .filter = std::move(g.filter)});
    }
    case NodeKind::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case NodeKind::Explode:
    case NodeKind::ExplodeOuter:
      return Expression::make<NodeKind::Unnest>(UnnestFunc{.this_ = std::move(node.as<UnaryFunc>().this_)});
    case NodeKind::DateDiff: {
      DateDiffFunc& d = node.as<DateDiffFunc>();
      return call("DATE_DIFF", args_of(std::move(d.this_), std::move(d.expression),
                                       identifier(interval_unit_name(d.unit.value_or(IntervalUnit::Day)))));
    }
    case NodeKind::UnixToTime:
      return unix_to_time(node.payload<NodeKind::UnixToTime>());
    default:
      return node;
  }
}

// The kinds bigquery_transform_expr may change: its cases and its call rows; any other node comes
// back as it went in.
constexpr KindSet kBigqueryTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::ApproxTopK, NodeKind::ArgMax, NodeKind::ArgMin,
    NodeKind::ArrayContains, NodeKind::Cast, NodeKind::CreateFunction, NodeKind::DataType, NodeKind::DateDiff,
    NodeKind::DateFromParts, NodeKind::Explode, NodeKind::ExplodeOuter, NodeKind::Function,
    NodeKind::GenerateSeries, NodeKind::GroupConcat, NodeKind::ILike, NodeKind::IfFunc, NodeKind::IfNull,
    NodeKind::IntDiv, NodeKind::JSONExtract, NodeKind::JsonObject, NodeKind::MethodCall, NodeKind::ModFunc,
    NodeKind::Nvl, NodeKind::Random, NodeKind::RegexpLike, NodeKind::Round, NodeKind::SafeCast,
    NodeKind::SafeDivide, NodeKind::Select, NodeKind::Split, NodeKind::Table, NodeKind::Timestamp,
    NodeKind::TimestampDiff, NodeKind::TryCast, NodeKind::UnixToTime, NodeKind::Uuid} | kKindCalls.kinds();

}  // namespace zsql
