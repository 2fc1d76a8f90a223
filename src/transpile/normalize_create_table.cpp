// CREATE TABLE normalization: table options, partitioning, constraints and column types in the
// form the target dialect writes. Trino-like dialects keep options as key/value texts
// (WITH (format = 'ORC', partitioned_by = ARRAY['d'])), the Hive family as typed properties
// (STORED AS, PARTITIONED BY, TBLPROPERTIES), DuckDB not at all.
#include "dialects/dialect.hpp"
#include "lib/generate_stage.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kTrinoFamily{D::Trino, D::Presto, D::Athena};
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }
std::string quoted_escaped(std::string_view text) { return "'" + replace_all(text, "'", "''") + "'"; }

std::string array_literal(const std::vector<std::string>& quoted_values) {
  std::string out = "ARRAY[";
  for (size_t i = 0; i < quoted_values.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted_values[i];
  }
  return out + "]";
}

std::string_view trim_chars(std::string_view t, std::string_view chars) {
  size_t b = t.find_first_not_of(chars);
  if (b == std::string_view::npos) return {};
  size_t e = t.find_last_not_of(chars);
  return t.substr(b, e - b + 1);
}

constexpr std::string_view kBlanks = " \t\n\r\f\v";

std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (true) {
    size_t comma = text.find(',');
    pieces.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return pieces;
}

Expression tuple_of(std::vector<Expression> elements) {
  Tuple t;
  t.expressions = std::move(elements);
  return Expression::make<NodeKind::Tuple>(std::move(t));
}

Expression partitioned_by(Expression tuple) {
  PartitionedByProperty p;
  p.this_ = std::move(tuple);
  return Expression::make<NodeKind::PartitionedByProperty>(std::move(p));
}

void partition_property_from_text(CreateTable& table, std::string_view text, DialectType write) {
  std::string_view t = trim_chars(text, kBlanks);
  while (t.starts_with("ARRAY")) t.remove_prefix(5);
  while (t.starts_with('[')) t.remove_prefix(1);
  while (t.starts_with('(')) t.remove_prefix(1);
  while (t.ends_with(']')) t.remove_suffix(1);
  while (t.ends_with(')')) t.remove_suffix(1);
  std::vector<std::string> names;
  for (std::string_view piece : split_commas(t)) {
    std::string_view p = trim_chars(trim_chars(trim_chars(piece, kBlanks), "'"), "\"");
    if (!p.empty()) names.emplace_back(p);
  }
  if (names.empty()) return;
  if (write == D::Hive) {
    std::vector<Expression> taken;
    for (const std::string& name : names) {
      auto it = std::find_if(table.columns.begin(), table.columns.end(),
                             [&](const ColumnDef& c) { return iequals(c.name.name, name); });
      if (it == table.columns.end()) continue;
      taken.push_back(Expression::make<NodeKind::ColumnDef>(std::move(*it)));
      table.columns.erase(it);
    }
    if (!taken.empty()) table.properties.push_back(partitioned_by(tuple_of(std::move(taken))));
    return;
  }
  if (in(write, {D::Spark, D::Databricks})) {
    std::vector<Expression> columns;
    for (const std::string& name : names) {
      Expression col = expr::column_from_name(name);
      bool quoted_column = false;
      for (const ColumnDef& c : table.columns)
        if (iequals(c.name.name, name) && c.name.quoted) quoted_column = true;
      col.as<Column>().name.quoted = quoted_column;
      columns.push_back(std::move(col));
    }
    table.properties.push_back(partitioned_by(tuple_of(std::move(columns))));
  }
}

// Stage A: textual options.
void textual_options(CreateTable& table, DialectType write) {
  if (table.with_properties.empty()) return;
  auto pairs = std::move(table.with_properties);
  table.with_properties.clear();
  std::optional<std::string> format;
  std::optional<std::string> partition;
  std::vector<std::pair<std::string, std::string>> kept;
  for (auto& [key, value] : pairs) {
    if (iequals(key, "format"))
      format = std::string(trim_chars(value, "'"));
    else if (iequals(key, "PARTITIONED_BY"))
      partition = value;
    else
      kept.emplace_back(std::move(key), std::move(value));
  }
  auto& out = table.with_properties;
  if (in(write, kTrinoFamily)) {
    if (format) out.emplace_back("format", quoted(*format));
    if (partition) {
      std::string_view trimmed = trim_chars(*partition, kBlanks);
      if (istarts_with(trimmed, "ARRAY")) {
        out.emplace_back("PARTITIONED_BY", *partition);
      } else {
        std::string_view body = trimmed;
        while (body.starts_with('(')) body.remove_prefix(1);
        while (body.ends_with(')')) body.remove_suffix(1);
        std::vector<std::string> values;
        for (std::string_view piece : split_commas(body))
          values.push_back(quoted(trim_chars(trim_chars(trim_chars(piece, kBlanks), "\""), "'")));
        out.emplace_back("PARTITIONED_BY", array_literal(values));
      }
    }
    for (auto& p : kept) out.push_back(std::move(p));
    return;
  }
  if (write == D::DuckDB) return;
  if (in(write, kHiveFamily)) {
    if (format) {
      FileFormatProperty f;
      f.this_ = make_identifier(*format);
      if (write == D::Hive) f.hive_format = make_bool(true);
      table.properties.push_back(Expression::make<NodeKind::FileFormatProperty>(std::move(f)));
    }
    if (partition) partition_property_from_text(table, *partition, write);
    if (!kept.empty()) {
      Properties props;
      for (auto& [key, value] : kept)
        props.expressions.push_back(make_binary(NodeKind::Eq, make_string(key), value_text_to_expression(value)));
      table.properties.push_back(Expression::make<NodeKind::Properties>(std::move(props)));
    }
    return;
  }
  if (format) out.emplace_back("FORMAT", quoted(*format));
  if (partition) out.emplace_back("PARTITIONED_BY", *partition);
  for (auto& p : kept) out.push_back(std::move(p));
}

// Stage B: typed properties.
void typed_properties(CreateTable& table, DialectType write) {
  if (table.properties.empty()) return;
  const bool trino = in(write, kTrinoFamily);
  if (!trino && write != D::DuckDB) {
    for (Expression& p : table.properties) {
      if (!p.is(NodeKind::FileFormatProperty)) continue;
      auto& f = p.as<FileFormatProperty>();
      if (f.this_.has_value())
        if (const std::string* s = string_literal_text(*f.this_)) f.this_ = make_identifier(*s);
    }
    return;
  }
  std::vector<Expression> props = std::move(table.properties);
  table.properties.clear();
  for (Expression& p : props) {
    if (p.is(NodeKind::FileFormatProperty)) {
      auto& f = p.as<FileFormatProperty>();
      if (!trino || !f.this_.has_value()) continue;
      if (const std::string* s = string_literal_text(*f.this_)) {
        table.with_properties.emplace_back("format", quoted_escaped(*s));
      } else if (f.this_->is(NodeKind::Identifier)) {
        table.with_properties.emplace_back("format", quoted_escaped(f.this_->as<Identifier>().name));
      } else {
        table.properties.push_back(std::move(p));
      }
      continue;
    }
    if (p.is(NodeKind::PartitionedByProperty)) {
      if (!trino || !p.as<PartitionedByProperty>().this_.is(NodeKind::Tuple)) continue;
      std::vector<std::string> names;
      for (Expression& e : p.as<PartitionedByProperty>().this_.as<Tuple>().expressions) {
        if (e.is(NodeKind::Identifier))
          names.push_back(quoted_escaped(e.as<Identifier>().name));
        else if (e.is(NodeKind::Column))
          names.push_back(quoted_escaped(e.as<Column>().name.name));
        else if (e.is(NodeKind::ColumnDef)) {
          names.push_back(quoted_escaped(e.as<ColumnDef>().name.name));
          table.columns.push_back(clone(e.as<ColumnDef>()));
        } else if (auto sql = pipeline::generate_plain(dialect_for_type(D::Generic), e); sql.ok()) {
          names.push_back(quoted_escaped(*sql));
        }
      }
      if (!names.empty()) table.with_properties.emplace_back("PARTITIONED_BY", array_literal(names));
      continue;
    }
    if (p.is(NodeKind::Properties)) {
      if (!trino) continue;
      for (const Expression& e : p.as<Properties>().expressions) {
        if (!e.is(NodeKind::Eq)) continue;
        const BinaryOp& eq = e.as<BinaryOp>();
        std::string key;
        if (const std::string* s = string_literal_text(eq.left))
          key = *s;
        else if (eq.left.is(NodeKind::Identifier))
          key = eq.left.as<Identifier>().name;
        else
          continue;
        std::string value;
        if (const std::string* s = string_literal_text(eq.right))
          value = quoted_escaped(*s);
        else if (const std::string* n = number_literal_text(eq.right))
          value = *n;
        else if (eq.right.is(NodeKind::Identifier))
          value = eq.right.as<Identifier>().name;
        else
          continue;
        table.with_properties.emplace_back(std::move(key), std::move(value));
      }
      continue;
    }
    if (trino) table.properties.push_back(std::move(p));
  }
}

// Stage C: Hive-style partition columns.
void hive_partition_columns(CreateTable& table, DialectType read, DialectType write) {
  if (!in(read, kHiveFamily) || write == D::Hive) return;
  std::vector<std::string> names;
  std::vector<ColumnDef> copies;
  for (const Expression& p : table.properties) {
    if (!p.is(NodeKind::PartitionedByProperty) || !p.as<PartitionedByProperty>().this_.is(NodeKind::Tuple)) continue;
    for (const Expression& e : p.as<PartitionedByProperty>().this_.as<Tuple>().expressions) {
      if (!e.is(NodeKind::ColumnDef)) continue;
      names.push_back(e.as<ColumnDef>().name.name);
      copies.push_back(clone(e.as<ColumnDef>()));
    }
  }
  if (names.empty()) return;
  for (ColumnDef& c : copies) table.columns.push_back(std::move(c));
  std::erase_if(table.properties, [](const Expression& p) { return p.is(NodeKind::PartitionedByProperty); });
  if (in(write, kTrinoFamily)) {
    std::vector<std::string> values;
    for (const std::string& n : names) values.push_back(quoted_escaped(n));
    table.with_properties.emplace_back("PARTITIONED_BY", array_literal(values));
  } else if (in(write, {D::Spark, D::Databricks})) {
    std::vector<Expression> columns;
    for (const std::string& n : names) columns.push_back(expr::column_from_name(n));
    table.properties.insert(table.properties.begin(), partitioned_by(tuple_of(std::move(columns))));
  }
}

// Stage D: constraints and columns.
void constraints_and_columns(CreateTable& table, DialectType read, DialectType write) {
  if (in(write, kTrinoFamily))
    std::erase_if(table.properties, [](const Expression& p) { return p.is(NodeKind::LocationProperty); });
  if (in(write, kHiveFamily)) {
    std::erase_if(table.constraints, [](const TableConstraint& tc) {
      return !tc.is<TableConstraint::PrimaryKey>() && !tc.is<TableConstraint::Like>();
    });
    for (TableConstraint& tc : table.constraints) {
      auto* pk = tc.get_if<TableConstraint::PrimaryKey>();
      if (pk == nullptr) continue;
      for (Identifier& col : pk->columns) {
        if (col.name.ends_with(" ASC"))
          col.name.resize(col.name.size() - 4);
        else if (col.name.ends_with(" DESC"))
          col.name.resize(col.name.size() - 5);
      }
      pk->modifiers.clustered.reset();
      pk->modifiers.with_options.clear();
      pk->modifiers.on_filegroup.reset();
    }
  }
  for (ColumnDef& col : table.columns) {
    DataType& type = *col.data_type;
    if (write == D::Databricks && col.auto_increment && type.is<DataType::Int>()) type = DataType(DataType::BigInt{});
    if (read == D::Databricks && write == D::DuckDB) {
      if (auto* ts = type.get_if<DataType::Timestamp>(); ts != nullptr && !ts->timezone) ts->timezone = true;
    }
    if (in(write, {D::Spark, D::Databricks})) {
      if (auto* i = type.get_if<DataType::Int>()) i->integer_spelling = false;
    }
    if (in(write, {D::Hive, D::Spark}) && col.nullable == true) {
      col.nullable.reset();
      std::erase_if(col.constraints, [](const ColumnConstraint& cc) { return cc.is<ColumnConstraint::Null>(); });
    }
    if (write == D::PostgreSQL && col.auto_increment && !col.constraint_order.empty()) {
      const bool has_not_null = std::find(col.constraint_order.begin(), col.constraint_order.end(),
                                          ConstraintType::NotNull) != col.constraint_order.end();
      if (!has_not_null) {
        std::vector<ConstraintType> order{ConstraintType::AutoIncrement, ConstraintType::NotNull};
        for (ConstraintType t : col.constraint_order)
          if (t != ConstraintType::AutoIncrement) order.push_back(t);
        col.constraint_order = std::move(order);
      }
      col.nullable = false;
    }
    if (write == D::Snowflake && type.is<DataType::Array>()) type = custom_type("ARRAY");
  }
  if (!in(write, {D::TSQL, D::Fabric})) table.on_property = std::nullopt;
}

}  // namespace

void normalize_create_table(CreateTable& table, DialectType read, DialectType write) {
  textual_options(table, write);
  typed_properties(table, write);
  hive_partition_columns(table, read, write);
  constraints_and_columns(table, read, write);
}

// ---- Value texts ----------------------------------------------------------------------------

Expression value_text_to_expression(std::string_view text) {
  std::string_view t = trim_chars(text, kBlanks);
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'')
    return make_string(std::string(t.substr(1, t.size() - 2)));
  {
    std::string_view digits = t;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
      return make_number_text(std::string(t));
  }
  {
    // A floating-point number: digits with an optional point and exponent, or inf/infinity/nan.
    std::string_view body = t;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    bool number = false;
    if (iequals(body, "inf") || iequals(body, "infinity") || iequals(body, "nan")) {
      number = true;
    } else {
      size_t i = 0, int_digits = 0, frac_digits = 0;
      while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++int_digits;
      if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++frac_digits;
      }
      if (int_digits + frac_digits > 0) {
        number = true;
        if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
          ++i;
          if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
          size_t exp_digits = 0;
          while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp_digits;
          if (exp_digits == 0) number = false;
        }
        if (i != body.size()) number = false;
      }
    }
    if (number) return make_number_text(std::string(t));
  }
  // An array text: the word ARRAY directly followed by its bracketed or parenthesised elements.
  // A longer word that only begins with "array" (ARRAY_AGG(x), arrays) is no array text and stays
  // a name.
  if (t.size() >= 5 && istarts_with(t, "array")) {
    std::string_view rest = t.substr(5);
    const bool bracketed = rest.starts_with('[') && rest.ends_with(']');
    const bool parenthesised = rest.starts_with('(') && rest.ends_with(')');
    if (bracketed || parenthesised) {
      std::string_view inner = rest;
      while (inner.starts_with('[')) inner.remove_prefix(1);
      while (inner.starts_with('(')) inner.remove_prefix(1);
      while (inner.ends_with(']')) inner.remove_suffix(1);
      while (inner.ends_with(')')) inner.remove_suffix(1);
      std::vector<Expression> elements;
      for (std::string_view piece : split_commas(inner))
        elements.push_back(make_string(std::string(trim_chars(trim_chars(piece, kBlanks), "'"))));
      return make_function("ARRAY", std::move(elements));
    }
  }
  return make_identifier(t);
}

}  // namespace zsql::norm
