// Column definitions: the name, the type, the attribute clauses and the inline constraints,
// plus the small column-level node writers (constraint nodes, positions, prefixes).
#include <array>
#include <string_view>

#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using CC = ColumnConstraint;

// Targets that write a column's auto-increment as IDENTITY(seed, step).
constexpr DialectSet kIdentitySeedStep = {D::TSQL, D::Fabric, D::Redshift};
// Targets that write it as the standard GENERATED ... AS IDENTITY with its sequence options.
constexpr DialectSet kGeneratedIdentity = {D::PostgreSQL, D::Databricks};
// Targets that spell it AUTOINCREMENT.
constexpr DialectSet kAutoincrementWord = {D::Snowflake, D::SQLite};
// Targets whose SERIAL pseudo-types become an integer type plus an identity or NOT NULL.
constexpr DialectSet kSerialRewrite = {D::PostgreSQL, D::Materialize};
// Targets that write a computed column without a persistence word as GENERATED ALWAYS AS (...).
constexpr DialectSet kGeneratedAlwaysComputed = {D::Hive, D::Spark, D::Databricks};

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view serial_replacement(const DataType& type) {
  const auto* custom = type.get_if<DataType::Custom>();
  if (!custom) return {};
  if (equals_ascii_nocase(custom->name, "SMALLSERIAL")) return "SMALLINT";
  if (equals_ascii_nocase(custom->name, "BIGSERIAL")) return "BIGINT";
  if (equals_ascii_nocase(custom->name, "SERIAL")) return "INT";
  return {};
}

std::string_view duckdb_unsigned_name(const DataType& type) {
  switch (type.tag()) {
    case DataType::Tag::TinyInt: return "UTINYINT";
    case DataType::Tag::SmallInt: return "USMALLINT";
    case DataType::Tag::Int: return "UINTEGER";
    case DataType::Tag::BigInt: return "UBIGINT";
    default: return {};
  }
}

template <class V>
bool has_constraint(const ColumnDef& column) {
  for (const auto& c : column.constraints)
    if (c.is<V>()) return true;
  return false;
}

template <class V>
const V* first_constraint(const ColumnDef& column) {
  for (const auto& c : column.constraints)
    if (const auto* v = c.get_if<V>()) return v;
  return nullptr;
}

bool is_cast_to_date(const Expression& e) {
  return e.kind() == NodeKind::Cast && e.as<Cast>().to->is<DataType::Date>();
}

Expression cast_to_date(const Expression& value) {
  Cast cast;
  cast.this_ = value.clone();
  cast.to = DataType(DataType::Date{});
  return Expression::make<NodeKind::Cast>(std::move(cast));
}

bool is_year_function(const Expression& e) {
  return e.kind() == NodeKind::Function && equals_ascii_nocase(e.as<Function>().name, "YEAR");
}

// T-SQL computes a YEAR of a computed column over a DATE: the argument is cast when it is not
// one already. Nothing when the expression needs no change.
std::optional<Expression> tsql_year_rewrite(const Expression& e) {
  if (e.kind() == NodeKind::Year) {
    const auto& year = e.as<UnaryFunc>();
    if (is_cast_to_date(year.this_)) return std::nullopt;
    UnaryFunc rewritten;
    rewritten.this_ = cast_to_date(year.this_);
    return Expression(NodeKind::Year, std::move(rewritten));
  }
  if (is_year_function(e)) {
    const auto& call = e.as<Function>();
    if (call.args.size() != 1 || is_cast_to_date(call.args[0])) return std::nullopt;
    Function rewritten;
    rewritten.name = "YEAR";
    rewritten.args.push_back(cast_to_date(call.args[0]));
    return Expression::make<NodeKind::Function>(std::move(rewritten));
  }
  return std::nullopt;
}

}  // namespace

// ---- the column definition ----

namespace {

// The lower-cased column name is one of `names` (the CREATE TABLE writer's inline-key set).
bool lowered_name_in(const std::unordered_set<std::string>& names, const Identifier& name) {
  if (names.empty()) return false;
  std::string lowered(name.name);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return names.contains(lowered);
}

}  // namespace

Status Generator::generate_column_def(const ColumnDef& column) {
  TRY(write_identifier(column.name));

  const DataType& type = *column.data_type;
  std::string_view serial = target_in(kSerialRewrite) ? serial_replacement(type) : std::string_view{};

  bool has_computed = has_constraint<CC::ComputedColumn>(column);
  bool no_type = column.no_type || type.is<DataType::Unknown>() ||
                 (type.is<DataType::Custom>() && type.as<DataType::Custom>().name.empty() &&
                  (column.constraints.empty() || has_computed)) ||
                 (!cfg_->computed_column_type && has_computed);
  if (!no_type) {
    write_space();
    std::string_view unsigned_name = column.unsigned_ && is(D::DuckDB) ? duckdb_unsigned_name(type) : std::string_view{};
    if (!serial.empty()) {
      write_keyword(serial);
    } else if (!unsigned_name.empty()) {
      write_keyword(unsigned_name);
    } else if (is(D::ClickHouse)) {
      // The column's own NULL / NOT NULL decides; the type writer must not wrap on its own.
      int32_t saved = nullable_wrap_state;
      nullable_wrap_state = -1;
      Status st = generate_data_type(type);
      nullable_wrap_state = saved;
      TRY(st);
    } else {
      TRY(generate_data_type(type));
    }
  }
  if (column.unsigned_ && !is(D::DuckDB)) {
    write_space();
    write_keyword("UNSIGNED");
  }

  TRY(write_column_leading_attributes(column));
  if (!column.constraint_order.empty()) {
    TRY(write_column_constraints_in_order(column));
  } else {
    TRY(write_column_constraints_fixed(column));
  }
  TRY(write_column_trailing_attributes(column));

  if (!column.primary_key && lowered_name_in(ddl_column_names, column.name)) {
    write_space();
    write_keyword("PRIMARY KEY");
    if (is(D::SQLite) && column.auto_increment) {
      write_space();
      TRY(generate_identity_clause(column));
    }
  }

  if (!serial.empty()) {
    write_space();
    write_keyword(is(D::PostgreSQL) ? "GENERATED BY DEFAULT AS IDENTITY NOT NULL" : "NOT NULL");
  }
  return ok_status();
}

Status Generator::write_column_leading_attributes(const ColumnDef& column) {
  if (column.zerofill) {
    write_space();
    write_keyword("ZEROFILL");
  }
  if (column.character_set) {
    write_space();
    write_keyword("CHARACTER SET");
    write_space();
    write_raw(*column.character_set);
  }
  if (column.uppercase) {
    write_space();
    write_keyword("UPPERCASE");
  }
  if (column.casespecific) {
    write_space();
    write_keyword(*column.casespecific ? "CASESPECIFIC" : "NOT CASESPECIFIC");
  }
  if (column.format) {
    write_space();
    write_keyword("FORMAT");
    write_space();
    TRY(write_string_literal(*column.format));
  }
  if (column.title) {
    write_space();
    write_keyword("TITLE");
    write_space();
    TRY(write_string_literal(*column.title));
  }
  if (column.inline_length) {
    write_space();
    write_keyword("INLINE LENGTH");
    write_space();
    write_u64(*column.inline_length);
  }
  if (column.compress) {
    write_space();
    write_keyword("COMPRESS");
    const auto& values = *column.compress;
    if (values.size() == 1 && values[0].kind() == NodeKind::Literal &&
        values[0].as<Literal>().is<Literal::String>()) {
      write_space();
      TRY(generate_expression_guarded(values[0]));
    } else if (!values.empty()) {
      write_raw(" (");
      TRY(generate_list(values));
      write_raw(')');
    }
  }
  return ok_status();
}

Status Generator::write_column_trailing_attributes(const ColumnDef& column) {
  if (column.codec) {
    write_space();
    write_keyword("CODEC");
    write_raw('(');
    write_raw(*column.codec);
    write_raw(')');
  }
  if (column.visible) {
    write_space();
    write_keyword(*column.visible ? "VISIBLE" : "INVISIBLE");
  }
  if (column.ephemeral) {
    write_space();
    write_keyword("EPHEMERAL");
    if (*column.ephemeral) {
      write_space();
      TRY(generate_expression_guarded(**column.ephemeral));
    }
  }
  struct Clause {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const std::array<Clause, 3> valued = {{{"MATERIALIZED", &column.materialized_expr},
                                         {"ALIAS", &column.alias_expr},
                                         {"TTL", &column.ttl_expr}}};
  for (const auto& clause : valued) {
    if (!*clause.value) continue;
    write_space();
    write_keyword(clause.keyword);
    write_space();
    TRY(generate_expression_guarded(**clause.value));
  }
  if (column.not_for_replication && target_in(gen_groups::kTSQLFamily)) {
    write_space();
    write_keyword("NOT FOR REPLICATION");
  }
  if (!column.options.empty()) {
    write_space();
    TRY(generate_options_list(column.options));
  }
  return ok_status();
}

namespace {

void write_constraint_name(Generator& g, const std::optional<std::string>& name) {
  if (!name) return;
  g.write_space();
  g.write_keyword("CONSTRAINT");
  g.write_space();
  g.write_raw(*name);
}

}  // namespace

Status Generator::write_column_constraints_in_order(const ColumnDef& column) {
  using T = ConstraintType;
  const auto& list = column.constraints;
  // One forward cursor per kind that consumes its entries one after the other.
  std::size_t collate_at = 0, comment_at = 0, references_at = 0, check_at = 0, identity_at = 0;
  auto next = [&list](std::size_t& cursor, CC::Tag tag) -> const CC* {
    while (cursor < list.size()) {
      const CC& c = list[cursor++];
      if (c.tag() == tag) return &c;
    }
    return nullptr;
  };
  for (ConstraintType entry : column.constraint_order) {
    switch (entry) {
      case T::NotNull:
        if (column.nullable == false) {
          write_constraint_name(*this, column.not_null_constraint_name);
          write_space();
          write_keyword("NOT NULL");
        }
        break;
      case T::Null:
        if (column.nullable == true) {
          write_space();
          write_keyword("NULL");
        }
        break;
      case T::PrimaryKey:
        if (column.primary_key && !is(D::Materialize)) {
          write_constraint_name(*this, column.primary_key_constraint_name);
          write_space();
          write_keyword("PRIMARY KEY");
          if (column.primary_key_order) {
            write_space();
            write_keyword(*column.primary_key_order == SortOrder::Asc ? "ASC" : "DESC");
          }
        }
        break;
      case T::Unique:
        if (column.unique) {
          write_constraint_name(*this, column.unique_constraint_name);
          write_space();
          write_keyword("UNIQUE");
          if (column.unique_nulls_not_distinct) {
            write_space();
            write_keyword("NULLS NOT DISTINCT");
          }
        }
        break;
      case T::Default:
        if (column.default_) {
          write_space();
          write_keyword("DEFAULT");
          write_space();
          TRY(generate_expression_guarded(*column.default_));
        }
        break;
      case T::AutoIncrement:
        if (!column.auto_increment || is(D::DuckDB)) break;
        if (is(D::Materialize)) {
          if (column.nullable != false) {
            write_space();
            write_keyword("NOT NULL");
          }
          break;
        }
        if (is(D::SQLite) && !column.primary_key && lowered_name_in(ddl_column_names, column.name)) break;
        write_space();
        TRY(generate_identity_clause(column));
        break;
      case T::AutoRandom:
        if (column.auto_random) {
          write_space();
          TRY(generate_auto_random(*column.auto_random));
        }
        break;
      case T::Collate:
        if (const CC* c = next(collate_at, CC::Tag::Collate)) {
          write_space();
          write_keyword("COLLATE");
          write_space();
          TRY(write_identifier(c->as<CC::Collate>().value));
        }
        break;
      case T::Comment:
        if (const CC* c = next(comment_at, CC::Tag::Comment)) {
          write_space();
          write_keyword("COMMENT");
          write_space();
          TRY(write_string_literal(c->as<CC::Comment>().value));
        }
        break;
      case T::References:
        if (const CC* c = next(references_at, CC::Tag::References)) {
          const auto& ref = c->as<CC::References>().value;
          write_constraint_name(*this, ref.constraint_name);
          write_space();
          TRY(write_column_reference(ref));
        }
        break;
      case T::Check:
        if (const CC* c = next(check_at, CC::Tag::Check)) {
          if (c == &list.front()) write_constraint_name(*this, column.check_constraint_name);
          write_space();
          write_keyword("CHECK");
          write_raw(" (");
          TRY(generate_expression_guarded(c->as<CC::Check>().value));
          write_raw(')');
        }
        break;
      case T::GeneratedAsIdentity:
        if (const CC* c = next(identity_at, CC::Tag::GeneratedAsIdentity)) {
          write_space();
          TRY(write_column_identity_constraint(c->as<CC::GeneratedAsIdentity>().value));
        }
        break;
      case T::Tags:
        if (const auto* c = first_constraint<CC::Tags>(column)) {
          write_space();
          write_keyword("TAG");
          write_raw(" (");
          TRY(generate_list(c->value.expressions));
          write_raw(')');
        }
        break;
      case T::ComputedColumn:
        if (const auto* c = first_constraint<CC::ComputedColumn>(column)) {
          write_space();
          TRY(generate_computed_column(c->value));
        }
        break;
      case T::GeneratedAsRow:
        if (const auto* c = first_constraint<CC::GeneratedAsRow>(column)) {
          write_space();
          generate_generated_as_row(c->value);
        }
        break;
      case T::OnUpdate:
        if (column.on_update) {
          write_space();
          write_keyword("ON UPDATE");
          write_space();
          TRY(generate_expression_guarded(*column.on_update));
        }
        break;
      case T::Path:
        if (const auto* c = first_constraint<CC::Path>(column)) {
          write_space();
          write_keyword("PATH");
          write_space();
          TRY(generate_expression_guarded(c->value));
        }
        break;
      case T::Encode:
        if (column.encoding) {
          write_space();
          write_keyword("ENCODE");
          write_space();
          write_raw(*column.encoding);
        }
        break;
    }
  }
  return ok_status();
}

Status Generator::write_column_constraints_fixed(const ColumnDef& column) {
  if (column.primary_key) {
    write_space();
    write_keyword("PRIMARY KEY");
    if (column.primary_key_order) {
      write_space();
      write_keyword(*column.primary_key_order == SortOrder::Asc ? "ASC" : "DESC");
    }
  }
  if (column.unique) {
    write_space();
    write_keyword("UNIQUE");
    if (column.unique_nulls_not_distinct) {
      write_space();
      write_keyword("NULLS NOT DISTINCT");
    }
  }
  if (column.nullable) {
    write_space();
    write_keyword(*column.nullable ? "NULL" : "NOT NULL");
  }
  if (column.default_) {
    write_space();
    write_keyword("DEFAULT");
    write_space();
    TRY(generate_expression_guarded(*column.default_));
  }
  if (column.auto_increment &&
      !(is(D::SQLite) && !column.primary_key && lowered_name_in(ddl_column_names, column.name))) {
    write_space();
    TRY(generate_identity_clause(column));
  }
  if (column.auto_random) {
    write_space();
    TRY(generate_auto_random(*column.auto_random));
  }
  for (const auto& c : column.constraints) {
    switch (c.tag()) {
      case CC::Tag::NotNull: case CC::Tag::Null: case CC::Tag::Unique: case CC::Tag::PrimaryKey:
      case CC::Tag::Default:
        break;
      case CC::Tag::References:
        write_space();
        TRY(write_column_reference(c.as<CC::References>().value));
        break;
      case CC::Tag::GeneratedAsIdentity:
        write_space();
        TRY(write_column_identity_constraint(c.as<CC::GeneratedAsIdentity>().value));
        break;
      default:
        // The remaining kinds read the same in both orders.
        write_space();
        TRY(generate_column_constraint(c));
        break;
    }
  }
  if (column.encoding) {
    write_space();
    write_keyword("ENCODE");
    write_space();
    write_raw(*column.encoding);
  }
  return ok_status();
}

Status Generator::write_column_reference(const ForeignKeyRef& reference) {
  if (reference.has_foreign_key_keywords) {
    write_keyword("FOREIGN KEY");
    write_space();
  }
  write_keyword("REFERENCES");
  write_space();
  TRY(generate_table_ref(reference.table));
  if (!reference.columns.empty()) {
    write_raw(" (");
    for (std::size_t i = 0; i < reference.columns.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(reference.columns[i]));
    }
    write_raw(')');
  }
  generate_referential_actions(reference);
  return ok_status();
}

Status Generator::write_column_identity_constraint(const GeneratedAsIdentity& identity) {
  if (is(D::Redshift)) {
    // IDENTITY(seed, step): a missing seed or step is the engine's own default of 1.
    write_keyword("IDENTITY");
    write_raw('(');
    if (identity.start) TRY(generate_expression_guarded(*identity.start));
    else write_raw('1');
    write_raw(", ");
    if (identity.increment) TRY(generate_expression_guarded(*identity.increment));
    else write_raw('1');
    write_raw(')');
    return ok_status();
  }
  write_keyword("GENERATED");
  write_space();
  if (identity.always) {
    write_keyword("ALWAYS");
  } else {
    write_keyword("BY DEFAULT");
    if (identity.on_null) {
      write_space();
      write_keyword("ON NULL");
    }
  }
  write_space();
  write_keyword("AS IDENTITY");
  if (!identity.start && !identity.increment && !identity.minvalue && !identity.maxvalue && !identity.cycle)
    return ok_status();
  write_raw(" (");
  bool first = true;
  struct Option {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const std::array<Option, 4> options = {{{"START WITH", &identity.start},
                                          {"INCREMENT BY", &identity.increment},
                                          {"MINVALUE", &identity.minvalue},
                                          {"MAXVALUE", &identity.maxvalue}}};
  for (const auto& option : options) {
    if (!*option.value) continue;
    if (!first) write_space();
    first = false;
    write_keyword(option.keyword);
    write_space();
    TRY(generate_expression_guarded(**option.value));
  }
  if (identity.cycle) {
    if (!first) write_space();
    write_keyword(*identity.cycle ? "CYCLE" : "NO CYCLE");
  }
  write_raw(')');
  return ok_status();
}

// ---- identity and auto-increment ----

Status Generator::generate_identity_clause(const ColumnDef& column) {
  const auto& start = column.auto_increment_start;
  const auto& step = column.auto_increment_increment;
  bool databricks_always = is(D::Databricks) && !start && !step;
  if (databricks_always) {
    write_keyword("GENERATED ALWAYS AS IDENTITY");
    return ok_status();
  }
  if (target_in(kGeneratedIdentity)) {
    write_keyword("GENERATED BY DEFAULT AS IDENTITY");
    if (start) {
      write_raw(" (");
      write_keyword("START WITH");
      write_space();
      TRY(generate_expression_guarded(*start));
      if (step) {
        write_space();
        write_keyword("INCREMENT BY");
        write_space();
        TRY(generate_expression_guarded(*step));
      }
      write_raw(')');
    } else if (step) {
      write_raw(" (");
      write_keyword("INCREMENT BY");
      write_space();
      TRY(generate_expression_guarded(*step));
      write_raw(')');
    }
    return ok_status();
  }
  if (target_in(kIdentitySeedStep)) {
    write_keyword("IDENTITY");
    if (start || step) {
      // A missing seed or step is the engine's default of 1, not a value of our own.
      write_raw('(');
      if (start) TRY(generate_expression_guarded(*start));
      else write_raw('1');
      write_raw(", ");
      if (step) TRY(generate_expression_guarded(*step));
      else write_raw('1');
      write_raw(')');
    }
    return ok_status();
  }
  write_keyword(target_in(kAutoincrementWord) ? "AUTOINCREMENT" : "AUTO_INCREMENT");
  return write_auto_increment_options(column);
}

Status Generator::write_auto_increment_options(const ColumnDef& column) {
  if (column.auto_increment_start) {
    write_space();
    write_keyword("START");
    write_space();
    TRY(generate_expression_guarded(*column.auto_increment_start));
  }
  if (column.auto_increment_increment) {
    write_space();
    write_keyword("INCREMENT");
    write_space();
    TRY(generate_expression_guarded(*column.auto_increment_increment));
  }
  if (column.auto_increment_order) {
    write_space();
    write_keyword(*column.auto_increment_order ? "ORDER" : "NOORDER");
  }
  return ok_status();
}

// ---- AUTO_RANDOM ----

void Generator::write_auto_random_bare(const TiDBAutoRandom& attribute) {
  write_keyword("AUTO_RANDOM");
  if (!attribute.shard_bits) return;
  write_raw('(');
  write_u64(*attribute.shard_bits);
  if (attribute.range_bits) {
    write_raw(", ");
    write_u64(*attribute.range_bits);
  }
  write_raw(')');
}

Status Generator::generate_auto_random(const TiDBAutoRandom& attribute) {
  bool commented = false;
  if (is(D::MySQL)) {
    TRY(record_unsupported(std::string_view("MySQL ignores TiDB AUTO_RANDOM executable comments")));
    commented = true;
  } else if (is(D::TiDB)) {
    commented = attribute.executable_comment;
  } else {
    return report_unsupported("AUTO_RANDOM is only supported by the TiDB dialect");
  }
  if (commented) write_raw("/*T![auto_rand] ");
  write_auto_random_bare(attribute);
  if (commented) write_raw(" */");
  return ok_status();
}

// ---- column-level nodes ----

Status Generator::generate_constraint(const Constraint& node) {
  write_keyword("CONSTRAINT");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  return write_blank_separated(node.expressions);
}

Status Generator::generate_column_def_node(const ColumnDef& column) {
  TRY(write_identifier(column.name));
  if (!column.data_type->is<DataType::Unknown>()) {
    write_space();
    TRY(generate_data_type(*column.data_type));
  }
  for (const auto& c : column.constraints) {
    if (const auto* path = c.get_if<CC::Path>()) {
      write_space();
      write_keyword("PATH");
      write_space();
      TRY(generate_expression_guarded(path->value));
    }
  }
  return ok_status();
}

Status Generator::generate_column_position(const ColumnPosition& position) {
  if (position.is<ColumnPosition::First>()) {
    write_keyword("FIRST");
    return ok_status();
  }
  write_keyword("AFTER");
  write_space();
  return write_identifier(position.as<ColumnPosition::After>().value);
}

Status Generator::generate_column_constraint(const ColumnConstraint& constraint) {
  switch (constraint.tag()) {
    case CC::Tag::NotNull: write_keyword("NOT NULL"); return ok_status();
    case CC::Tag::Null: write_keyword("NULL"); return ok_status();
    case CC::Tag::Unique: write_keyword("UNIQUE"); return ok_status();
    case CC::Tag::PrimaryKey: write_keyword("PRIMARY KEY"); return ok_status();
    case CC::Tag::Default:
      write_keyword("DEFAULT");
      write_space();
      return generate_expression_guarded(constraint.as<CC::Default>().value);
    case CC::Tag::Check:
      write_keyword("CHECK");
      write_raw(" (");
      TRY(generate_expression_guarded(constraint.as<CC::Check>().value));
      write_raw(')');
      return ok_status();
    case CC::Tag::References: {
      const auto& ref = constraint.as<CC::References>().value;
      if (ref.has_foreign_key_keywords) {
        write_keyword("FOREIGN KEY");
        write_space();
      }
      write_keyword("REFERENCES");
      write_space();
      TRY(generate_table_ref(ref.table));
      if (!ref.columns.empty()) {
        write_raw(" (");
        for (std::size_t i = 0; i < ref.columns.size(); ++i) {
          if (i) write_raw(", ");
          TRY(write_identifier(ref.columns[i]));
        }
        write_raw(')');
      }
      return ok_status();
    }
    case CC::Tag::GeneratedAsIdentity: {
      const auto& identity = constraint.as<CC::GeneratedAsIdentity>().value;
      write_keyword("GENERATED");
      write_space();
      if (identity.always) {
        write_keyword("ALWAYS");
      } else {
        write_keyword("BY DEFAULT");
        if (identity.on_null) {
          write_space();
          write_keyword("ON NULL");
        }
      }
      write_space();
      write_keyword("AS IDENTITY");
      return ok_status();
    }
    case CC::Tag::Collate:
      write_keyword("COLLATE");
      write_space();
      return write_identifier(constraint.as<CC::Collate>().value);
    case CC::Tag::Comment:
      write_keyword("COMMENT");
      write_space();
      return write_string_literal(constraint.as<CC::Comment>().value);
    case CC::Tag::Tags:
      write_keyword("TAG");
      write_raw(" (");
      TRY(generate_list(constraint.as<CC::Tags>().value.expressions));
      write_raw(')');
      return ok_status();
    case CC::Tag::ComputedColumn: return generate_computed_column(constraint.as<CC::ComputedColumn>().value);
    case CC::Tag::GeneratedAsRow:
      generate_generated_as_row(constraint.as<CC::GeneratedAsRow>().value);
      return ok_status();
    case CC::Tag::Path:
      write_keyword("PATH");
      write_space();
      return generate_expression_guarded(constraint.as<CC::Path>().value);
  }
  return CoreError::internal("unknown column constraint variant");
}

Status Generator::generate_computed_column(const ComputedColumn& column) {
  // The T-SQL YEAR adjustment works on a copy; other targets write the expression itself.
  std::optional<Expression> adjusted;
  if (target_in(gen_groups::kTSQLFamily)) adjusted = tsql_year_rewrite(column.expression);
  const Expression& value = adjusted ? *adjusted : column.expression;

  auto parenthesised = [&]() -> Status {
    write_raw(" (");
    TRY(generate_expression_guarded(value));
    write_raw(')');
    return ok_status();
  };
  const std::string_view kind = column.persistence_kind ? std::string_view(*column.persistence_kind) : std::string_view{};
  if (column.persistence_kind && (kind == "STORED" || kind == "VIRTUAL")) {
    write_keyword("GENERATED ALWAYS AS");
    TRY(parenthesised());
    write_space();
    write_keyword(column.persisted ? "STORED" : "VIRTUAL");
    return ok_status();
  }
  if (column.persistence_kind && kind == "PERSISTED") {
    write_keyword("AS");
    TRY(parenthesised());
    write_space();
    write_keyword("PERSISTED");
    if (column.data_type) {
      write_space();
      TRY(generate_data_type(*column.data_type));
    }
    if (column.not_null) {
      write_space();
      write_keyword("NOT NULL");
    }
    return ok_status();
  }
  if (target_in(kGeneratedAlwaysComputed)) {
    write_keyword("GENERATED ALWAYS AS");
    return parenthesised();
  }
  write_keyword("AS");
  if (target_in(gen_groups::kTSQLFamily) && (value.kind() == NodeKind::Year || is_year_function(value))) {
    write_space();
    return generate_expression_guarded(value);
  }
  return parenthesised();
}

Status Generator::generate_column_prefix(const ColumnPrefix& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw('(');
  TRY(generate_expression_guarded(node.expression));
  write_raw(')');
  return ok_status();
}

void Generator::generate_generated_as_row(const GeneratedAsRow& row) {
  write_keyword("GENERATED ALWAYS AS ROW ");
  write_keyword(row.start ? "START" : "END");
  if (row.hidden) {
    write_space();
    write_keyword("HIDDEN");
  }
}

// ---- keys and references ----

void Generator::write_referential_action(ReferentialAction action) {
  static constexpr std::array<std::string_view, 5> kWords = {"CASCADE", "SET NULL", "SET DEFAULT", "RESTRICT",
                                                              "NO ACTION"};
  write_keyword(kWords[static_cast<std::size_t>(action)]);
}

void Generator::generate_referential_actions(const ForeignKeyRef& reference) {
  static constexpr std::array<std::string_view, 3> kMatch = {"FULL", "PARTIAL", "SIMPLE"};
  auto write_match = [&] {
    if (!reference.match_type) return;
    write_space();
    write_keyword("MATCH");
    write_space();
    write_keyword(kMatch[static_cast<std::size_t>(*reference.match_type)]);
  };
  auto write_action = [&](std::string_view keyword, const std::optional<ReferentialAction>& action) {
    if (!action) return;
    write_space();
    write_keyword(keyword);
    write_space();
    write_referential_action(*action);
  };
  if (!reference.match_after_actions) write_match();
  if (reference.on_update_first) {
    write_action("ON UPDATE", reference.on_update);
    write_action("ON DELETE", reference.on_delete);
  } else {
    write_action("ON DELETE", reference.on_delete);
    write_action("ON UPDATE", reference.on_update);
  }
  if (reference.match_after_actions) write_match();
  if (reference.deferrable) {
    write_space();
    write_keyword(*reference.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  }
}

Status Generator::write_parenthesised_nonempty(std::span<const Expression> items) {
  if (items.empty()) return ok_status();
  write_raw(" (");
  TRY(generate_list(items));
  write_raw(')');
  return ok_status();
}

Status Generator::write_blank_separated(std::span<const Expression> items) {
  for (const auto& item : items) {
    write_space();
    TRY(generate_expression_guarded(item));
  }
  return ok_status();
}

Status Generator::generate_foreign_key(const ForeignKey& node) {
  write_keyword("FOREIGN KEY");
  TRY(write_parenthesised_nonempty(node.expressions));
  if (node.reference) {
    write_space();
    TRY(generate_expression_guarded(*node.reference));
  }
  if (node.delete_) {
    write_space();
    write_keyword("ON DELETE");
    write_space();
    TRY(generate_expression_guarded(*node.delete_));
  }
  if (node.update) {
    write_space();
    write_keyword("ON UPDATE");
    write_space();
    TRY(generate_expression_guarded(*node.update));
  }
  return write_blank_separated(node.options);
}

Status Generator::generate_primary_key(const PrimaryKey& node) {
  write_keyword("PRIMARY KEY");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  TRY(write_parenthesised_nonempty(node.expressions));
  if (node.include) {
    write_space();
    TRY(generate_expression_guarded(*node.include));
  }
  return write_blank_separated(node.options);
}

Status Generator::generate_reference(const Reference& node) {
  write_keyword("REFERENCES");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  TRY(write_parenthesised_nonempty(node.expressions));
  return write_blank_separated(node.options);
}

// ---- list shapes shared with the statement writers ----

Status Generator::generate_list_items(const Expression& expression) {
  if (expression.kind() == NodeKind::Tuple) return generate_list(expression.as<Tuple>().expressions);
  return generate_expression_guarded(expression);
}

Status Generator::generate_space_separated_list(const Expression& expression) {
  if (expression.kind() != NodeKind::Tuple) return generate_expression_guarded(expression);
  return generate_list(expression.as<Tuple>().expressions, " ");
}

}  // namespace zsql
