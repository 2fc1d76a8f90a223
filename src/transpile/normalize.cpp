// The cross-dialect normalization: its entry and the per-node step.
//
// normalize_node runs on every node of a statement after its children, in five phases:
//   1. rules keyed on the read dialect;
//   2. the step's own rules for pairs of dialects;
//   3. hand-offs by function name and a few special kinds;
//   4. the kind switch, which chooses a family and an action;
//   5. the PostgreSQL interval stage, for whatever the earlier phases did not take.
// The first rule that applies gives the result, which is returned at once.
#include <algorithm>
#include <limits>

#include "core/stack_guard.hpp"
#include "rewrite/engine.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql {

namespace norm {

namespace {

using D = DialectType;

constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};

// ---- Phase 1: rules keyed on the read dialect ------------------------------------------------

// A struct whose fields are all unnamed or named "_" followed by an unsigned integer.
bool is_positional_struct(const Expression& node) {
  if (!node.is(NodeKind::Struct)) return false;
  for (const auto& [name, value] : node.as<Struct>().fields) {
    if (!name.has_value()) continue;
    std::string_view n = *name;
    if (n.size() < 2 || n[0] != '_') return false;
    n.remove_prefix(1);
    if (n[0] == '+') n.remove_prefix(1);
    if (n.empty() || n.find_first_not_of("0123456789") != std::string_view::npos) return false;
  }
  return true;
}

std::vector<Expression>* array_elements(Expression& node) {
  if (node.is(NodeKind::Array)) return &node.as<Array>().expressions;
  if (node.is(NodeKind::ArrayFunc)) return &node.as<ArrayConstructor>().expressions;
  return nullptr;
}

std::optional<Expression> read_postgres_to_tsql(Expression& node) {
  switch (node.kind()) {
    case NodeKind::Function: {
      Function& f = node.as<Function>();
      if (f.args.size() == 1 && iequals(f.name, "round")) {
        f.args.push_back(make_number(0));
        return std::move(node);
      }
      return std::nullopt;
    }
    case NodeKind::Log: {
      LogFunc& log = node.as<LogFunc>();
      if (log.base.has_value()) return std::move(node);
      std::vector<Expression> args;
      args.push_back(std::move(log.this_));
      return make_function("LOG10", std::move(args));
    }
    case NodeKind::Round: {
      RoundFunc& round = node.as<RoundFunc>();
      if (!round.decimals.has_value()) round.decimals = make_number(0);
      return std::move(node);
    }
    default:
      return std::nullopt;
  }
}

std::optional<Expression> read_bigquery_to_duckdb(Expression& node) {
  if (node.is(NodeKind::Cast)) {
    Cast& cast = node.as<Cast>();
    if (!cast.to->is<DataType::Array>()) return std::nullopt;
    std::vector<Expression>* elements = array_elements(cast.this_);
    if (elements == nullptr) return std::nullopt;
    if (std::none_of(elements->begin(), elements->end(), is_positional_struct)) return std::nullopt;
    for (Expression& element : *elements) {
      if (!element.is(NodeKind::Struct)) continue;
      std::vector<Expression> args;
      for (auto& field : element.as<Struct>().fields) args.push_back(std::move(field.second));
      element = make_function("ROW", std::move(args));
    }
    return std::move(node);
  }
  if (node.is(NodeKind::Select)) {
    Select& select = node.as<Select>();
    if (!select.kind.has_value() || *select.kind != "STRUCT") return std::nullopt;
    Struct fields;
    for (Expression& item : select.expressions) {
      if (item.is(NodeKind::Column)) {
        std::string name = item.as<Column>().name.name;
        fields.fields.emplace_back(std::move(name), std::move(item));
      } else if (item.is(NodeKind::Alias)) {
        Alias& alias = item.as<Alias>();
        fields.fields.emplace_back(std::move(alias.alias.name), std::move(alias.this_));
      } else {
        fields.fields.emplace_back(std::nullopt, std::move(item));
      }
    }
    select.expressions.clear();
    select.expressions.push_back(Expression::make<NodeKind::Struct>(std::move(fields)));
    select.kind.reset();
    return std::move(node);
  }
  return std::nullopt;
}

// A column or identifier name without its leading "@" characters.
std::string_view strip_at(std::string_view name) {
  while (!name.empty() && name[0] == '@') name.remove_prefix(1);
  return name;
}

Expression dollar_brace_parameter(std::string_view name, const Parameter* from) {
  Parameter p;
  p.name = std::string(name);
  p.style = ParameterStyle::DollarBrace;
  if (from != nullptr) {
    p.index = from->index;
    p.quoted = from->quoted;
    p.string_quoted = from->string_quoted;
  }
  return Expression::make<NodeKind::Parameter>(std::move(p));
}

bool is_at_parameter(const Expression& node) {
  if (!node.is(NodeKind::Parameter)) return false;
  const Parameter& p = node.as<Parameter>();
  return p.style == ParameterStyle::At && p.name.has_value();
}

bool is_at_column(const Expression& node) {
  if (!node.is(NodeKind::Column)) return false;
  const Column& c = node.as<Column>();
  return !c.table.has_value() && c.name.name.starts_with('@');
}

std::optional<Expression> read_tsql(Expression& node, DialectType write) {
  if (in(write, kHiveFamily)) {
    if (is_at_column(node)) return dollar_brace_parameter(strip_at(node.as<Column>().name.name), nullptr);
    if (is_at_parameter(node)) {
      const Parameter& p = node.as<Parameter>();
      return dollar_brace_parameter(*p.name, &p);
    }
  }
  if (in(write, {D::Databricks, D::Spark}) && node.is(NodeKind::SetStatement)) {
    bool changed = false;
    for (SetItem& item : node.as<SetStatement>().items) {
      Expression& name = item.name;
      if (name.is(NodeKind::Identifier) && name.as<Identifier>().name.starts_with('@')) {
        name = make_identifier(strip_at(name.as<Identifier>().name));
        changed = true;
      } else if (is_at_parameter(name)) {
        name = make_identifier(*name.as<Parameter>().name);
        changed = true;
      } else if (is_at_column(name)) {
        name = make_identifier(strip_at(name.as<Column>().name.name));
        changed = true;
      }
    }
    if (changed) return std::move(node);
    return std::nullopt;
  }
  if (in(write, kTsqlFamily)) return std::nullopt;
  if (node.is(NodeKind::Table)) {
    TableRef& table = node.payload<NodeKind::Table>();
    if (table.hints.empty()) return std::nullopt;
    table.hints.clear();
    return std::move(node);
  }
  return std::nullopt;
}

std::optional<Expression> phase_read_dialect(Expression& node, const NormalizationContext& c) {
  switch (c.read) {
    case D::PostgreSQL:
    case D::Redshift:
      if (in(c.write, kTsqlFamily)) return read_postgres_to_tsql(node);
      return std::nullopt;
    case D::Generic:
      if (c.write == D::BigQuery && node.is(NodeKind::TimeToStr)) {
        TimeToStr& t = node.as<TimeToStr>();
        t.format = replace_all(replace_all(t.format, "%Y-%m-%d", "%F"), "%H:%M:%S", "%T");
        return std::move(node);
      }
      if (c.write == D::Drill && node.is(NodeKind::ILike)) {
        LikeOp& like = node.as<LikeOp>();
        std::vector<Expression> args;
        args.push_back(std::move(like.left));
        args.push_back(std::move(like.right));
        return make_function("ILIKE", std::move(args));
      }
      return std::nullopt;
    case D::BigQuery:
      if (c.write == D::DuckDB) return read_bigquery_to_duckdb(node);
      return std::nullopt;
    case D::Snowflake:
      if (c.write == D::DuckDB && node.is(NodeKind::CountIf)) {
        AggFunc& agg = node.as<AggFunc>();
        agg.this_ = make_binary(NodeKind::Is, make_paren(std::move(agg.this_)), make_bool(true));
        return std::move(node);
      }
      return std::nullopt;
    case D::DuckDB:
      if (c.write == D::DuckDB && node.is(NodeKind::ArrayAgg)) {
        AggFunc& agg = node.as<AggFunc>();
        if (agg.filter.has_value() && agg.filter->is(NodeKind::IsNull)) {
          IsNull& is_null = agg.filter->as<IsNull>();
          if (is_null.not_ && !is_null.postfix_form) {
            is_null.postfix_form = true;
            return std::move(node);
          }
        }
      }
      if (node.is(NodeKind::IsNull)) {
        IsNull& is_null = node.as<IsNull>();
        if (is_null.not_ && !is_null.postfix_form) {
          is_null.postfix_form = true;
          return std::move(node);
        }
      }
      return std::nullopt;
    case D::Hive:
      if (c.write == D::Hive && node.is(NodeKind::Function)) {
        Function& f = node.as<Function>();
        if (f.args.size() == 1 && iequals(f.name, "STR_TO_DATE")) return make_cast(std::move(f.args[0]), date_type());
      }
      return std::nullopt;
    case D::Trino:
    case D::Presto:
      if (c.write == D::DuckDB && node.is(NodeKind::Function)) {
        const Function& f = node.as<Function>();
        if (f.args.size() == 1 && iequals(f.name, "sha256")) {
          Unhex unhex;
          unhex.this_ = std::move(node);
          return Expression::make<NodeKind::Unhex>(std::move(unhex));
        }
      }
      return std::nullopt;
    case D::TSQL:
    case D::Fabric:
      return read_tsql(node, c.write);
    case D::Teradata:
      if (in(c.write, {D::Databricks, D::Spark}) && node.is(NodeKind::StrToDate)) {
        StrToDate& s = node.as<StrToDate>();
        if (!s.format.has_value()) return std::nullopt;
        s.format = replace_all(*s.format, "%d", "%-d");
        return std::move(node);
      }
      return std::nullopt;
    case D::DataFusion:
      if (c.write == D::DuckDB && node.is(NodeKind::Function)) {
        const Function& f = node.as<Function>();
        if (f.args.empty() && iequals(f.name, "now"))
          return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// ---- Phase 2: the step's own rules for pairs of dialects -------------------------------------

// Splits a dotted table name written as one identifier into its parts.
bool split_dotted_table_name(TableRef& table) {
  if (table.schema.has_value() || table.name.name.find('.') == std::string::npos) return false;
  std::vector<std::string> parts;
  std::string_view rest = table.name.name;
  while (true) {
    size_t dot = rest.find('.');
    parts.emplace_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (parts.size() != 2 && parts.size() != 3) return false;
  bool quoted = table.name.quoted;
  auto ident = [&](std::string& text) {
    Identifier id = identifier_new(text);
    id.quoted = quoted;
    return id;
  };
  if (parts.size() == 3) table.catalog = ident(parts[0]);
  table.schema = ident(parts[parts.size() - 2]);
  Identifier name = ident(parts.back());
  name.trailing_comments = std::move(table.name.trailing_comments);
  table.name = std::move(name);
  return true;
}

std::optional<Expression> rule_bigquery_create_table(Expression& node) {
  CreateTable& create = node.as<CreateTable>();
  bool changed = split_dotted_table_name(create.name);
  if (create.clone_source.has_value()) changed = split_dotted_table_name(*create.clone_source) || changed;
  if (changed) return std::move(node);
  return std::nullopt;
}

std::optional<Expression> rule_unnest_alias_for_bigquery(Expression& node) {
  Alias& alias = node.as<Alias>();
  if (!alias.this_.is(NodeKind::Unnest)) return std::nullopt;
  if (alias.column_aliases.empty()) return std::move(alias.this_);
  alias.alias = std::move(alias.column_aliases.front());
  alias.column_aliases.clear();
  return std::move(node);
}

// arr[OFFSET(i)], arr[ORDINAL(i)], their SAFE forms and bare numbers, from BigQuery.
std::optional<Expression> rule_bigquery_subscript(Expression& node, DialectType write) {
  Subscript& sub = node.as<Subscript>();
  Expression* argument = nullptr;
  bool plus_one = false;
  bool safe = false;
  if (sub.index.is(NodeKind::Function)) {
    Function& f = sub.index.as<Function>();
    if (f.args.size() != 1) return std::nullopt;
    if (iequals(f.name, "offset"))
      plus_one = true;
    else if (iequals(f.name, "SAFE_OFFSET"))
      plus_one = safe = true;
    else if (iequals(f.name, "ordinal"))
      plus_one = false;
    else if (iequals(f.name, "SAFE_ORDINAL"))
      safe = true;
    else
      return std::nullopt;
    argument = &f.args[0];
  } else if (const std::string* text = number_literal_text(sub.index)) {
    if (!read_i64(*text)) return std::nullopt;
    argument = &sub.index;
    plus_one = true;
  } else {
    return std::nullopt;
  }
  Expression index;
  if (plus_one) {
    const std::string* text = number_literal_text(*argument);
    std::optional<int64_t> value = text ? read_i64(*text) : std::nullopt;
    if (value && *value < std::numeric_limits<int64_t>::max())
      index = make_number(*value + 1);
    else
      index = make_binary(NodeKind::Add, std::move(*argument), make_number(1));
  } else {
    index = std::move(*argument);
  }
  if (safe && in(write, {D::Trino, D::Presto, D::Athena})) {
    std::vector<Expression> args;
    args.push_back(std::move(sub.this_));
    args.push_back(std::move(index));
    return make_function("ELEMENT_AT", std::move(args));
  }
  sub.index = std::move(index);
  return std::move(node);
}

Expression bigquery_length_for_duckdb(Expression& node) {
  Expression x = std::move(node.as<UnaryFunc>().this_);
  std::vector<Expression> typeof_args;
  typeof_args.push_back(x.clone());
  std::vector<Expression> octet_args;
  octet_args.push_back(make_cast(x.clone(), DataType(DataType::VarBinary{})));
  UnaryFunc length;
  length.this_ = make_cast(std::move(x), text_type());
  Case node_case;
  node_case.operand = make_function("TYPEOF", std::move(typeof_args));
  node_case.whens.emplace_back(make_string("BLOB"), make_function("OCTET_LENGTH", std::move(octet_args)));
  node_case.else_ = Expression::make<NodeKind::Length>(std::move(length));
  return Expression::make<NodeKind::Case>(std::move(node_case));
}

Expression call2(std::string_view name, Expression a, Expression b) {
  std::vector<Expression> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  return make_function(name, std::move(args));
}

Expression call1(std::string_view name, Expression a) {
  std::vector<Expression> args;
  args.push_back(std::move(a));
  return make_function(name, std::move(args));
}

std::optional<Expression> rule_bigquery_in_unnest(Expression& node, DialectType write) {
  In& in_node = node.as<In>();
  if (!in_node.unnest.has_value()) return std::nullopt;
  if (write == D::BigQuery) {
    if (!in_node.not_) return std::nullopt;
    in_node.not_ = false;
    return make_not(std::move(node));
  }
  Expression array = std::move(*in_node.unnest);
  if (write == D::DuckDB) {
    Expression x = std::move(in_node.this_);
    std::vector<std::pair<Expression, Expression>> whens;
    whens.emplace_back(make_binary(NodeKind::Or, make_is_null(array.clone()),
                                   make_binary(NodeKind::Eq, call1("ARRAY_LENGTH", array.clone()), make_number(0))),
                       make_bool(false));
    whens.emplace_back(call2("ARRAY_CONTAINS", array.clone(), x.clone()), make_bool(true));
    whens.emplace_back(make_binary(NodeKind::Or, make_is_null(std::move(x)),
                                   make_binary(NodeKind::Neq, call1("ARRAY_LENGTH", array.clone()),
                                               call1("LIST_COUNT", array.clone()))),
                       make_null());
    Expression result = make_case(std::move(whens), make_bool(false));
    if (in_node.not_) return make_not(std::move(result));
    return result;
  }
  Select query;
  if (in(write, kHiveFamily)) {
    query.expressions.push_back(call1("EXPLODE", std::move(array)));
  } else {
    UnnestFunc unnest;
    unnest.this_ = std::move(array);
    query.expressions.push_back(Expression::make<NodeKind::Unnest>(std::move(unnest)));
  }
  in_node.unnest.reset();
  in_node.expressions.clear();
  in_node.is_field = false;
  in_node.query = Expression::make<NodeKind::Select>(std::move(query));
  return std::move(node);
}

std::vector<std::string> first_table_names_lowercase(const From& from) {
  std::vector<std::string> names;
  if (!from.expressions.empty() && from.expressions[0].is(NodeKind::Table))
    names.push_back(ascii_lower(from.expressions[0].payload<NodeKind::Table>().name.name));
  return names;
}

std::optional<Expression> rule_bigquery_comma_join(Expression& node, DialectType write) {
  Select& select = node.as<Select>();
  if (!select.from.has_value() || select.from->expressions.size() < 2) return std::nullopt;
  std::vector<std::string> known = first_table_names_lowercase(*select.from);
  auto is_known = [&](std::string_view name) {
    std::string lower = ascii_lower(name);
    return std::find(known.begin(), known.end(), lower) != known.end();
  };
  auto is_path = [&](const Expression& entry) {
    if (!entry.is(NodeKind::Table)) return false;
    const TableRef& t = entry.payload<NodeKind::Table>();
    if (t.schema.has_value()) return is_known(t.schema->name);
    size_t dot = t.name.name.find('.');
    return dot != std::string::npos && is_known(std::string_view(t.name.name).substr(0, dot));
  };
  auto& entries = select.from->expressions;
  if (std::none_of(entries.begin() + 1, entries.end(), is_path)) return std::nullopt;
  std::vector<Expression> kept;
  std::vector<Expression> paths;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && is_path(entries[i]))
      paths.push_back(std::move(entries[i]));
    else
      kept.push_back(std::move(entries[i]));
  }
  entries = std::move(kept);
  for (Expression& path : paths) {
    TableRef& t = path.payload<NodeKind::Table>();
    Join join;
    join.kind = JoinKind::Cross;
    if (t.schema.has_value()) {
      UnnestFunc unnest;
      unnest.this_ = expr::qualified_column(t.schema->name, t.name.name);
      Expression target = Expression::make<NodeKind::Unnest>(std::move(unnest));
      if (t.alias.has_value()) {
        Alias alias;
        alias.this_ = std::move(target);
        if (in(write, {D::Trino, D::Presto, D::Athena})) {
          alias.alias = identifier_new("_t0");
          alias.column_aliases.push_back(std::move(*t.alias));
        } else {
          alias.alias = std::move(*t.alias);
        }
        target = Expression::make<NodeKind::Alias>(std::move(alias));
      }
      join.this_ = std::move(target);
    } else {
      if (write != D::BigQuery) {
        std::string full = t.name.name;
        size_t dot = full.find('.');
        std::string rest = full.substr(dot + 1);
        size_t next = rest.find('.');
        t.schema = identifier_new_quoted(full.substr(0, dot));
        t.name = identifier_new_quoted(next == std::string::npos ? rest : rest.substr(0, next));
      }
      join.this_ = std::move(path);
    }
    select.joins.push_back(std::move(join));
  }
  return std::move(node);
}

// ---- rule 9: TIMESTAMP literals.
Expression timestamp_literal_for(std::string text, DialectType read, DialectType write) {
  switch (write) {
    case D::MySQL:
      if (read == D::BigQuery) return call1("TIMESTAMP", make_string(std::move(text)));
      return make_cast(make_string(std::move(text)), custom_type("DATETIME"));
    case D::BigQuery:
    case D::StarRocks:
      return make_cast(make_string(std::move(text)), custom_type("DATETIME"));
    case D::Snowflake:
      if (in(read, {D::PostgreSQL, D::Snowflake, D::Redshift}))
        return make_cast(make_string(std::move(text)), timestamp_type());
      return make_cast(make_string(std::move(text)), custom_type(read == D::BigQuery ? "TIMESTAMPTZ" : "TIMESTAMPNTZ"));
    case D::DuckDB: {
      bool zoned = read == D::BigQuery || timestamp_text_has_zone(text);
      return make_cast(make_string(std::move(text)), zoned ? custom_type("TIMESTAMPTZ") : timestamp_type());
    }
    case D::Spark:
    case D::Databricks:
      return make_cast(make_string(std::move(text)),
                       read == D::BigQuery ? timestamp_type() : custom_type("TIMESTAMP_NTZ"));
    case D::TSQL:
    case D::Fabric:
      return make_cast(make_string(std::move(text)), custom_type("DATETIME2"));
    case D::ClickHouse:
      return make_cast(make_string(std::move(text)),
                       DataType(DataType::Nullable{.inner = Box<DataType>(custom_type("DateTime"))}));
    default:
      return make_cast(make_string(std::move(text)), timestamp_type());
  }
}

// ---- rule 11: DISTINCT of set operations.
template <class SetOp>
std::optional<Expression> set_operation_distinct(Expression& node, DialectType write) {
  SetOp& op = *node.get_if<SetOp>();
  if (in(write, {D::BigQuery, D::ClickHouse})) {
    if (op.all || op.distinct) return std::nullopt;
    op.distinct = true;
    return std::move(node);
  }
  constexpr DialectSet kImplicitDistinct{D::PostgreSQL, D::MySQL,  D::Snowflake, D::DuckDB,   D::SQLite,    D::Hive,
                                         D::Spark,      D::Trino,  D::Presto,    D::Redshift, D::TSQL,      D::Oracle,
                                         D::Databricks, D::Athena, D::Teradata,  D::Doris,    D::StarRocks, D::Drill};
  if (in(write, kImplicitDistinct) && op.distinct) {
    op.distinct = false;
    return std::move(node);
  }
  return std::nullopt;
}

// ---- rule 15: Nullable(T) casts from ClickHouse.
std::optional<Expression> rule_clickhouse_nullable_cast(Expression& node) {
  Cast& cast = node.as<Cast>();
  const auto* custom = cast.to->get_if<DataType::Custom>();
  if (custom == nullptr) return std::nullopt;
  std::string_view name = custom->name;
  if (name.size() <= 8 || !istarts_with(name, "nullable(") || !name.ends_with(')')) return std::nullopt;
  std::string_view inner = name.substr(9, name.size() - 10);
  std::string upper = ascii_upper(inner);
  DataType mapped;
  if (upper == "INT" || upper == "INT32" || upper == "INTEGER")
    mapped = DataType(DataType::Int{});
  else if (upper == "INT64" || upper == "BIGINT")
    mapped = DataType(DataType::BigInt{});
  else if (upper == "DOUBLE" || upper == "FLOAT64")
    mapped = double_type();
  else if (upper == "STRING")
    mapped = text_type();
  else if (upper == "DATE")
    mapped = date_type();
  else if (upper == "DATETIME" || upper == "DATETIME64")
    mapped = timestamp_type();
  else
    mapped = custom_type(inner);
  cast.to = Box<DataType>(std::move(mapped));
  return std::move(node);
}

// ---- rule 16: ARRAY_CONCAT_AGG outside BigQuery.
Expression array_concat_agg_for(Expression& node, DialectType write) {
  AggFunc& agg = node.as<AggFunc>();
  // The spelling the aggregate was read with names ARRAY_CONCAT_AGG, not the new ARRAY_AGG.
  agg.name.reset();
  if (write == D::Snowflake) {
    return call1("ARRAY_FLATTEN", Expression::make<NodeKind::ArrayAgg>(std::move(agg)));
  }
  if (write == D::DuckDB) {
    agg.filter = make_is_null(agg.this_.clone(), true);
    agg.filter->as<IsNull>().postfix_form = true;
    if (!agg.order_by.empty()) agg.order_by.front().nulls_first = true;
    UnaryFunc flatten;
    flatten.this_ = Expression::make<NodeKind::ArrayAgg>(std::move(agg));
    return Expression::make<NodeKind::ArrayFlatten>(std::move(flatten));
  }
  return call1("ARRAY_CONCAT_AGG", std::move(agg.this_));
}

// ---- rule 4: GENERATE_SERIES as a table for SQLite.
std::optional<Expression> rule_generate_series_table(Expression& node) {
  Alias& alias = node.as<Alias>();
  if (alias.column_aliases.empty() || !is_function_named(alias.this_, "GENERATE_SERIES")) return std::nullopt;
  Alias item;
  item.this_ = make_identifier("value");
  item.alias = std::move(alias.column_aliases.front());
  Select select;
  select.expressions.push_back(Expression::make<NodeKind::Alias>(std::move(item)));
  From from;
  from.expressions.push_back(std::move(alias.this_));
  select.from = std::move(from);
  Subquery sub;
  sub.this_ = Expression::make<NodeKind::Select>(std::move(select));
  sub.alias = std::move(alias.alias);
  return Expression::make<NodeKind::Subquery>(std::move(sub));
}

// ---- rule 6: CROSS JOIN of an exploded array as a LATERAL VIEW.
bool is_lateral_view_source(const Expression& e) { return e.is(NodeKind::Unnest) || is_function_named(e, "explode"); }

std::optional<Expression> rule_lateral_view(Expression& node) {
  Select& select = node.as<Select>();
  auto takes = [](const Join& j) {
    if (j.kind != JoinKind::Cross) return false;
    if (j.this_.is(NodeKind::Alias)) return is_lateral_view_source(j.this_.as<Alias>().this_);
    return is_lateral_view_source(j.this_);
  };
  if (std::none_of(select.joins.begin(), select.joins.end(), takes)) return std::nullopt;
  std::vector<Join> joins = std::move(select.joins);
  select.joins.clear();
  auto explode_of = [](UnnestFunc& unnest) {
    return call1(unnest.with_ordinality ? "POSEXPLODE" : "EXPLODE", std::move(unnest.this_));
  };
  for (Join& join : joins) {
    if (join.kind != JoinKind::Cross) {
      select.joins.push_back(std::move(join));
      continue;
    }
    if (join.this_.is(NodeKind::Alias)) {
      Alias& alias = join.this_.as<Alias>();
      LateralView view;
      if (is_function_named(alias.this_, "explode")) {
        view.this_ = std::move(alias.this_);
      } else if (alias.this_.is(NodeKind::Unnest)) {
        UnnestFunc& unnest = alias.this_.as<UnnestFunc>();
        if (!unnest.expressions.empty()) {
          std::vector<Expression> arrays;
          arrays.push_back(std::move(unnest.this_));
          for (Expression& e : unnest.expressions) arrays.push_back(std::move(e));
          view.this_ = call1("INLINE", make_function("ARRAYS_ZIP", std::move(arrays)));
        } else {
          if (unnest.with_ordinality) view.column_aliases.push_back(identifier_new("pos"));
          view.this_ = explode_of(unnest);
        }
      } else {
        select.joins.push_back(std::move(join));
        continue;
      }
      if (!alias.alias.name.empty()) view.table_alias = std::move(alias.alias);
      for (Identifier& id : alias.column_aliases) view.column_aliases.push_back(std::move(id));
      select.lateral_views.push_back(std::move(view));
      continue;
    }
    if (join.this_.is(NodeKind::Unnest)) {
      UnnestFunc& unnest = join.this_.as<UnnestFunc>();
      LateralView view;
      if (unnest.with_ordinality) view.column_aliases.push_back(identifier_new("pos"));
      view.table_alias = std::move(unnest.alias);
      view.this_ = explode_of(unnest);
      select.lateral_views.push_back(std::move(view));
      continue;
    }
    select.joins.push_back(std::move(join));
  }
  return std::move(node);
}

// ---- rule 8: backslash escapes from BigQuery for PostgreSQL.
std::optional<Expression> rule_backslash_escapes(Expression& node) {
  Literal& lit = node.as<Literal>();
  auto* s = lit.get_if<Literal::String>();
  if (s == nullptr) return std::nullopt;
  const std::string& t = s->value;
  if (t.find("\\n") == std::string::npos && t.find("\\t") == std::string::npos && t.find("\\r") == std::string::npos &&
      t.find("\\\\") == std::string::npos)
    return std::nullopt;
  s->value = replace_all(replace_all(replace_all(replace_all(t, "\\n", "\n"), "\\t", "\t"), "\\r", "\r"), "\\\\", "\\");
  return std::move(node);
}

std::optional<Expression> phase_pairs(Expression& node, const NormalizationContext& c) {
  const NodeKind kind = node.kind();
  // 1. Boolean folding for Snowflake.
  if (c.write == D::Snowflake && (kind == NodeKind::IsTrue || kind == NodeKind::IsFalse)) {
    const IsTrueFalse& t = node.as<IsTrueFalse>();
    if (t.this_.is(NodeKind::Boolean)) {
      bool b = t.this_.as<BooleanLiteral>().value;
      bool value = kind == NodeKind::IsTrue ? (t.not_ ? !b : b) : (t.not_ ? b : !b);
      return make_bool(value);
    }
  }
  // 2. Dotted CREATE TABLE names from BigQuery.
  if (kind == NodeKind::CreateTable && c.read == D::BigQuery && c.write != D::BigQuery) {
    if (auto r = rule_bigquery_create_table(node)) return r;
  }
  // 3. UNNEST aliases towards BigQuery.
  if (kind == NodeKind::Alias && c.read != D::BigQuery && c.write == D::BigQuery) {
    if (auto r = rule_unnest_alias_for_bigquery(node)) return r;
  }
  // 4. GENERATE_SERIES as a table for SQLite.
  if (kind == NodeKind::Alias && c.read == D::DuckDB && c.write == D::SQLite) {
    if (auto r = rule_generate_series_table(node)) return r;
  }
  // 5. BigQuery arrays.
  if (c.read == D::BigQuery) {
    if (kind == NodeKind::Subscript && in(c.write, {D::DuckDB, D::Trino, D::Presto, D::Athena})) {
      if (auto r = rule_bigquery_subscript(node, c.write)) return r;
    }
    if (kind == NodeKind::Length && c.write == D::DuckDB) return bigquery_length_for_duckdb(node);
    if (kind == NodeKind::In) {
      if (auto r = rule_bigquery_in_unnest(node, c.write)) return r;
    }
    if (kind == NodeKind::Select) {
      if (auto r = rule_bigquery_comma_join(node, c.write)) return r;
    }
  }
  // 6. LATERAL VIEW for the Hive family.
  if (kind == NodeKind::Select && in(c.write, kHiveFamily)) {
    if (auto r = rule_lateral_view(node)) return r;
  }
  // 7. Set-returning UNNEST in the projection.
  if (kind == NodeKind::Select && in(c.read, {D::PostgreSQL, D::DuckDB}) &&
      in(c.write, {D::BigQuery, D::Snowflake, D::Trino, D::Presto})) {
    const Select& select = node.as<Select>();
    if (std::any_of(select.expressions.begin(), select.expressions.end(), contains_unnest)) {
      if (auto rewritten = rewrite_unnest_projection(select, c.write))
        return Expression::make<NodeKind::Select>(std::move(*rewritten));
    }
  }
  // 8. Backslash escapes from BigQuery for PostgreSQL.
  if (kind == NodeKind::Literal && c.read == D::BigQuery && c.write == D::PostgreSQL) {
    if (auto r = rule_backslash_escapes(node)) return r;
  }
  // 9. TIMESTAMP literals.
  if (kind == NodeKind::Literal && c.read != c.write) {
    if (auto* ts = node.as<Literal>().get_if<Literal::Timestamp>())
      return timestamp_literal_for(std::move(ts->value), c.read, c.write);
  }
  // 10. DELETE alias with AS.
  if (kind == NodeKind::Delete && in(c.write, {D::PostgreSQL, D::Redshift})) {
    Delete& del = node.as<Delete>();
    if (del.alias.has_value() && !del.alias_explicit_as) {
      del.alias_explicit_as = true;
      return std::move(node);
    }
  }
  // 11. DISTINCT of set operations; 12. ClickHouse spellings.
  if (kind == NodeKind::Union) {
    if (auto r = set_operation_distinct<Union>(node, c.write)) return r;
  } else if (kind == NodeKind::Intersect) {
    if (auto r = set_operation_distinct<Intersect>(node, c.write)) return r;
    if (c.write == D::ClickHouse && node.as<Intersect>().all) {
      node.as<Intersect>().all = false;
      return std::move(node);
    }
  } else if (kind == NodeKind::Except) {
    if (auto r = set_operation_distinct<Except>(node, c.write)) return r;
  }
  if (kind == NodeKind::Function && c.write == D::ClickHouse) {
    Function& f = node.as<Function>();
    if (!f.args.empty() && iequals(f.name, "map") && f.name != "map") {
      f.name = "map";
      return std::move(node);
    }
    if (!f.args.empty() && f.name == "map") return std::move(node);
  }
  // 13. Floating division from generic SQL.
  if (kind == NodeKind::Div && c.read == D::Generic) {
    std::optional<DataType> to;
    if (in(c.write, {D::PostgreSQL, D::Trino, D::Presto, D::Redshift, D::Athena, D::Teradata, D::Materialize,
                     D::RisingWave, D::Drill}))
      to = double_type();
    else if (in(c.write, kTsqlFamily))
      to = float_type(false);
    if (to.has_value()) {
      BinaryOp& div = node.as<BinaryOp>();
      div.left = make_cast(std::move(div.left), std::move(*to));
      div.inferred_type = std::nullopt;
      return std::move(node);
    }
  }
  // 14. Databases as schemas for DuckDB.
  if (c.write == D::DuckDB) {
    if (kind == NodeKind::CreateDatabase) {
      CreateDatabase& db = node.as<CreateDatabase>();
      CreateSchema schema;
      schema.name.push_back(identifier_new(db.name.name));
      schema.if_not_exists = db.if_not_exists;
      return Expression::make<NodeKind::CreateSchema>(std::move(schema));
    }
    if (kind == NodeKind::DropDatabase) {
      DropDatabase& db = node.as<DropDatabase>();
      DropSchema schema;
      schema.name = identifier_new(db.name.name);
      schema.if_exists = db.if_exists;
      return Expression::make<NodeKind::DropSchema>(std::move(schema));
    }
  }
  // 15. Nullable(T) casts from ClickHouse.
  if (kind == NodeKind::Cast && c.read == D::ClickHouse && c.write != D::ClickHouse) {
    if (auto r = rule_clickhouse_nullable_cast(node)) return r;
  }
  // 16. ARRAY_CONCAT_AGG.
  if (kind == NodeKind::ArrayConcatAgg && c.write != D::BigQuery) return array_concat_agg_for(node, c.write);
  return std::nullopt;
}

// ---- Phase 3 and 4 ---------------------------------------------------------------------

bool subquery_of_values_for_tsql(const Expression& node) {
  const Subquery& sub = node.as<Subquery>();
  return sub.this_.is(NodeKind::Values) && !sub.this_.as<Values>().expressions.empty() && sub.alias.has_value() &&
         sub.column_aliases.empty();
}

std::optional<Decision> decide_by_kind(const Expression& node, const NormalizationContext& c) {
  auto family = [](Family f, std::optional<uint8_t> action) -> std::optional<Decision> {
    if (action) return Decision{f, *action};
    return std::nullopt;
  };
  switch (node.kind()) {
    case NodeKind::Cast: {
      if (auto a = types_cast_trigger_early(node, c)) return Decision{Family::Types, *a};
      if (auto a = json_trigger(node, c)) return Decision{Family::Json, *a};
      return family(Family::Types, types_cast_trigger_late(node, c));
    }
    case NodeKind::TryCast:
      return family(Family::Json, json_trigger(node, c));
    case NodeKind::SafeCast:
    case NodeKind::DataType:
    case NodeKind::DateTrunc:
    case NodeKind::TimestampTrunc:
    case NodeKind::Year:
    case NodeKind::Month:
    case NodeKind::Day:
      return family(Family::Types, types_trigger(node, c));
    case NodeKind::BitwiseAndAgg:
    case NodeKind::BitwiseOrAgg:
    case NodeKind::BitwiseXorAgg:
      if (auto a = aggregates_trigger(node, c)) return Decision{Family::Aggregates, *a};
      return family(Family::Types, types_trigger(node, c));
    case NodeKind::WithinGroup:
    case NodeKind::Count:
    case NodeKind::Sum:
    case NodeKind::Avg:
    case NodeKind::Min:
    case NodeKind::Max:
    case NodeKind::CountIf:
    case NodeKind::StddevPop:
    case NodeKind::StddevSamp:
    case NodeKind::VarPop:
    case NodeKind::VarSamp:
    case NodeKind::Mode:
    case NodeKind::Last:
    case NodeKind::ApproxDistinct:
    case NodeKind::GroupConcat:
    case NodeKind::StringAgg:
    case NodeKind::ArrayAgg:
    case NodeKind::Stddev:
    case NodeKind::Variance:
    case NodeKind::Median:
    case NodeKind::First:
    case NodeKind::AnyValue:
    case NodeKind::ApproxCountDistinct:
    case NodeKind::ApproxQuantile:
      return family(Family::Aggregates, aggregates_trigger(node, c));
    case NodeKind::Array:
    case NodeKind::Struct:
    case NodeKind::ArrayFunc:
    case NodeKind::ArrayLength:
    case NodeKind::ArraySize:
    case NodeKind::Cardinality:
    case NodeKind::ArrayContains:
    case NodeKind::ArrayPosition:
    case NodeKind::ArrayReverse:
    case NodeKind::ArrayDistinct:
    case NodeKind::ArrayExcept:
    case NodeKind::ArrayRemove:
    case NodeKind::MapFunc:
    case NodeKind::MapFromArrays:
    case NodeKind::ElementAt:
    case NodeKind::Subscript:
      return family(Family::Collections, collections_trigger(node, c));
    case NodeKind::JsonExtract:
    case NodeKind::JsonExtractScalar:
    case NodeKind::JsonExtractPath:
    case NodeKind::JsonQuery:
    case NodeKind::JsonValue:
    case NodeKind::JsonKeys:
    case NodeKind::ParseJson:
    case NodeKind::ToJson:
      return family(Family::Json, json_trigger(node, c));
    case NodeKind::CurrentTime:
    case NodeKind::CurrentTimestamp:
    case NodeKind::CurrentTimestampLTZ:
    case NodeKind::AtTimeZone:
    case NodeKind::DayOfWeek:
    case NodeKind::WeekOfYear:
    case NodeKind::AddMonths:
    case NodeKind::MonthsBetween:
    case NodeKind::Epoch:
    case NodeKind::EpochMs:
    case NodeKind::Localtime:
    case NodeKind::Localtimestamp:
      return family(Family::Temporal, temporal_trigger(node, c));
    case NodeKind::WindowFunction: {
      if (auto a = operators_window_before_scalar(node, c)) return Decision{Family::Operators, *a};
      if (auto a = scalar_kind_trigger(node, c)) return Decision{Family::Scalar, *a};
      return family(Family::Operators, operators_window_after_scalar(node, c));
    }
    case NodeKind::Div:
    case NodeKind::Concat:
    case NodeKind::Ordered:
    case NodeKind::RegexpLike:
    case NodeKind::RegexpILike:
    case NodeKind::IfFunc:
    case NodeKind::Parameter:
    case NodeKind::SimilarTo:
    case NodeKind::Any:
    case NodeKind::Xor:
    case NodeKind::SafeDivide:
      return family(Family::Operators, operators_trigger(node, c));
    case NodeKind::Literal:
    case NodeKind::Interval:
    case NodeKind::Upper:
    case NodeKind::Lower:
    case NodeKind::Round:
    case NodeKind::Cbrt:
    case NodeKind::Coalesce:
    case NodeKind::Nvl:
    case NodeKind::Nvl2:
    case NodeKind::Decode:
    case NodeKind::DecodeCase:
    case NodeKind::LastDay:
    case NodeKind::JsonArray:
    case NodeKind::JSONArray:
    case NodeKind::JSONArrayAgg:
    case NodeKind::Filter:
    case NodeKind::CombinedParameterizedAgg:
    case NodeKind::ToNumber:
    case NodeKind::CurrentUser:
    case NodeKind::StrPosition:
      return family(Family::Scalar, scalar_kind_trigger(node, c));
    case NodeKind::Column:
    case NodeKind::Table:
    case NodeKind::CreateTable:
    case NodeKind::DropTable:
    case NodeKind::AlterTable:
    case NodeKind::SetStatement:
    case NodeKind::TableSample:
      return family(Family::Statements, statement_kind_trigger(node, c));
    default:
      return std::nullopt;
  }
}

}  // namespace

Result<Expression> dispatch_family(Decision decision, Expression node, const NormalizationContext& context) {
  switch (decision.family) {
    case Family::Aggregates:
      return aggregates_family_entry(decision.action, std::move(node), context);
    case Family::Collections:
      return collections_family_entry(decision.action, std::move(node), context);
    case Family::Json:
      return json_family_entry(decision.action, std::move(node), context);
    case Family::Types:
      return types_family_entry(decision.action, std::move(node), context);
    case Family::Temporal:
      return temporal_family_entry(decision.action, std::move(node), context);
    case Family::Operators:
      return operators_family_entry(decision.action, std::move(node), context);
    case Family::Scalar:
      return scalar_family_entry(decision.action, std::move(node), context);
    case Family::Statements:
      return normalize_statement_node(decision.action, std::move(node), context);
  }
  return node;
}

Result<Expression> aggregates_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_aggregates(std::move(node), action, context);
}
Result<Expression> collections_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_collections(std::move(node), action, context.read, context.write);
}
Result<Expression> json_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_json(std::move(node), action, context.write);
}
Result<Expression> types_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_types(std::move(node), action, context.write, context.read);
}
Result<Expression> temporal_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_temporal(std::move(node), action, context.read, context.write);
}
Result<Expression> operators_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_operators(std::move(node), action, context);
}
Result<Expression> scalar_family_entry(uint8_t action, Expression node, const NormalizationContext& context) {
  return normalize_scalar_functions(action, std::move(node), context);
}

Result<Expression> normalize_node(Expression node, const NormalizationContext& context) {
  // Phase 1: only for the built-in dialects (every DialectType value is one).
  if (auto r = phase_read_dialect(node, context)) return std::move(*r);
  // Phase 2.
  if (auto r = phase_pairs(node, context)) return std::move(*r);
  // Phase 3: names and special kinds.
  switch (node.kind()) {
    case NodeKind::Function: {
      const Function& f = node.as<Function>();
      std::string upper = ascii_upper(f.name);
      if (auto d = function_name_decision(f, upper, context)) return dispatch_family(*d, std::move(node), context);
      return normalize_postgres_interval(std::move(node), context);
    }
    case NodeKind::AggregateFunction: {
      const AggregateFunction& f = node.as<AggregateFunction>();
      std::string upper = ascii_upper(f.name);
      if (auto d = aggregate_function_name_decision(f, upper, context))
        return dispatch_family(*d, std::move(node), context);
      return normalize_postgres_interval(std::move(node), context);
    }
    case NodeKind::Subquery:
      if (in(context.write, kTsqlFamily) && subquery_of_values_for_tsql(node))
        return normalize_statement_node(1, std::move(node), context);
      break;
    case NodeKind::Extract:
      if (context.read == D::PostgreSQL && in(context.write, kTsqlFamily) && is_datepart_extraction(node))
        return temporal_family_entry(0, std::move(node), context);
      break;
    case NodeKind::JSONObject:
    case NodeKind::JSONObjectAgg:
    case NodeKind::JSONArray:
    case NodeKind::JSONArrayAgg:
    case NodeKind::JsonObject:
      if (context.read != context.write && in(context.write, kTsqlFamily) && has_json_returning_type(node))
        return json_family_entry(0, std::move(node), context);
      break;
    default:
      break;
  }
  // Phase 4: the kind switch.
  if (auto d = decide_by_kind(node, context)) return dispatch_family(*d, std::move(node), context);
  // Phase 5.
  return normalize_postgres_interval(std::move(node), context);
}

}  // namespace norm

namespace {

// The kinds normalize_node may change, whatever the dialects: those its five phases look at (the read
// dialect's rules, the pairs' rules, the hand-offs, the kind switch, the interval stage and its late
// rewrites). Any other node comes back as it went in.
using K = NodeKind;
constexpr KindSet kNormalizedKinds{
    K::Add, K::AddMonths, K::AggregateFunction, K::Alias, K::AlterTable, K::Any, K::AnyValue,
    K::ApproxCountDistinct, K::ApproxDistinct, K::ApproxQuantile, K::Array, K::ArrayAgg, K::ArrayConcatAgg,
    K::ArrayContains, K::ArrayDistinct, K::ArrayExcept, K::ArrayFunc, K::ArrayLength, K::ArrayPosition,
    K::ArrayRemove, K::ArrayReverse, K::ArraySize, K::AtTimeZone, K::Avg, K::Between, K::BitwiseAndAgg,
    K::BitwiseOrAgg, K::BitwiseXorAgg, K::Cardinality, K::Cast, K::Cbrt, K::Coalesce, K::Column,
    K::CombinedParameterizedAgg, K::Concat, K::Count, K::CountIf, K::CreateDatabase, K::CreateTable,
    K::CurrentTime, K::CurrentTimestamp, K::CurrentTimestampLTZ, K::CurrentUser, K::DataType, K::DateTrunc,
    K::Day, K::DayOfWeek, K::Decode, K::DecodeCase, K::Delete, K::Div, K::DropDatabase, K::DropTable,
    K::ElementAt, K::Epoch, K::EpochMs, K::Except, K::Extract, K::Filter, K::First, K::Function, K::GroupConcat,
    K::ILike, K::IfFunc, K::In, K::Intersect, K::Interval, K::IsFalse, K::IsNull, K::IsTrue, K::JSONArray,
    K::JSONArrayAgg, K::JSONObject, K::JSONObjectAgg, K::JsonArray, K::JsonExtract, K::JsonExtractPath,
    K::JsonExtractScalar, K::JsonKeys, K::JsonObject, K::JsonQuery, K::JsonValue, K::Last, K::LastDay,
    K::Length, K::Literal, K::Localtime, K::Localtimestamp, K::Log, K::Lower, K::MapFromArrays, K::MapFunc,
    K::Max, K::Median, K::MethodCall, K::Min, K::Mode, K::Month, K::MonthsBetween, K::Nvl, K::Nvl2, K::Ordered,
    K::Parameter, K::ParseJson, K::RegexpILike, K::RegexpLike, K::Round, K::SafeCast, K::SafeDivide, K::Select,
    K::SetStatement, K::SimilarTo, K::Stddev, K::StddevPop, K::StddevSamp, K::StrPosition, K::StrToDate,
    K::StringAgg, K::Struct, K::Sub, K::Subquery, K::Subscript, K::Sum, K::Table, K::TableSample, K::TimeToStr,
    K::TimestampTrunc, K::ToJson, K::ToNumber, K::Transaction, K::Trim, K::TryCast, K::Union, K::Upper,
    K::VarPop, K::VarSamp, K::Variance, K::WeekOfYear, K::WindowFunction, K::WithinGroup, K::Xor, K::Year};

// The literal forms normalize_node may change: TIMESTAMP literals (the pairs' rules), escape strings
// with control characters (the scalar kind rules) and, from BigQuery to PostgreSQL, plain strings
// with backslash escapes. Numbers and the other strings come back as they went in.
using Form = Literal::Tag;
constexpr LiteralForms kNormalizedLiterals{Form::Timestamp, Form::EscapeString};
constexpr LiteralForms kNormalizedLiteralsBigqueryToPostgres{Form::Timestamp, Form::EscapeString, Form::String};

LiteralForms normalized_literals(DialectType read, DialectType write) {
  return read == DialectType::BigQuery && write == DialectType::PostgreSQL ? kNormalizedLiteralsBigqueryToPostgres
                                                                          : kNormalizedLiterals;
}

}  // namespace

Result<Expression> normalize_cross_dialect(Expression statement, DialectType read, DialectType write, bool strict) {
  const NormalizationContext context{.strict = strict, .read = read, .write = write};
  TRY_ASSIGN(Expression passed, norm::normalize_statements_pass(std::move(statement), context));
  auto step = [&context](Expression node) { return norm::normalize_node(std::move(node), context); };
  return transform_bottom_up(std::move(passed), StepRef(step).only(kNormalizedKinds, normalized_literals(read, write)));
}

}  // namespace zsql
