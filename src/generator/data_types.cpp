// Data type spelling per target dialect.
#include "core/stack_guard.hpp"
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using namespace gen_groups;
using T = DataType;

constexpr DialectSet kBlobBinaries = {D::DuckDB, D::SQLite, D::Oracle};
constexpr DialectSet kNoFloatPrecision = {D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks};
constexpr DialectSet kBitAsBoolean = {D::BigQuery, D::Snowflake, D::Hive,       D::Spark,      D::Trino,
                                      D::Presto,   D::Redshift,  D::ClickHouse, D::Databricks, D::Dremio};
// Struct types written STRUCT<name: type, ...> whatever `nested` says.
constexpr DialectSet kAngleStructs = {D::Hive, D::Spark, D::Databricks};

bool custom_named_datetime(const DataType& t) {
  const auto* c = t.get_if<T::Custom>();
  if (!c || c->name.size() != 8) return false;
  return to_ascii_uppercase(c->name) == "DATETIME";
}

}  // namespace

void Generator::write_nullable_wrapped(std::string_view name) {
  if (nullable_wrap_state < 0) {
    write_raw(name);
    return;
  }
  write_raw("Nullable(");
  write_raw(name);
  write_raw(')');
}

bool Generator::is_string_data_type(const DataType& type) {
  switch (type.tag()) {
    case T::Tag::Char: case T::Tag::VarChar: case T::Tag::String: case T::Tag::Text: case T::Tag::TextWithLength:
      return true;
    case T::Tag::Custom: {
      std::string upper = to_ascii_uppercase(type.as<T::Custom>().name);
      return upper == "VARCHAR" || upper == "NVARCHAR" || upper == "VARCHAR(MAX)" || upper == "NVARCHAR(MAX)";
    }
    default:
      return false;
  }
}

Status Generator::generate_data_type(const DataType& type) {
  return with_stack_check([&]() -> Status { return write_data_type(type); });
}

Status Generator::write_data_type(const DataType& type) {
  auto length = [&](std::optional<uint32_t> n) {
    if (!n) return;
    write_raw('(');
    write_u64(*n);
    write_raw(')');
  };
  auto precision_scale = [&](std::optional<uint32_t> p, std::optional<uint32_t> s) {
    if (!p) return;
    write_raw('(');
    write_u64(*p);
    if (s) {
      write_raw(", ");
      write_u64(*s);
    }
    write_raw(')');
  };
  auto spatial_suffix = [&](const std::optional<std::string>& subtype, std::optional<uint32_t> srid) {
    if (subtype) {
      write_raw('(');
      write_keyword(*subtype);
      if (srid) {
        write_raw(", ");
        write_u64(*srid);
      }
      write_raw(')');
    } else if (srid) {
      length(srid);
    }
  };

  switch (type.tag()) {
    case T::Tag::Boolean:
      if (is(D::TSQL)) write_keyword("BIT");
      else if (is(D::Oracle)) write_keyword("NUMBER(1)");
      else if (is(D::ClickHouse)) write_raw("Bool");
      else write_keyword("BOOLEAN");
      return ok_status();

    case T::Tag::TinyInt: {
      auto n = type.as<T::TinyInt>().length;
      if (is(D::ClickHouse)) return write_nullable_wrapped("Int8"), ok_status();
      if (is(D::Dremio)) return write_keyword("INT"), ok_status();
      if (target_in({D::PostgreSQL, D::Redshift, D::Oracle, D::Exasol})) write_keyword("SMALLINT");
      else if (is(D::Teradata)) write_keyword("BYTEINT");
      else write_keyword("TINYINT");
      length(n);
      return ok_status();
    }
    case T::Tag::SmallInt: {
      if (is(D::BigQuery)) write_keyword("INT64");
      else if (target_in({D::SQLite, D::Drill})) write_keyword("INTEGER");
      else if (is(D::Dremio)) write_keyword("INT");
      else if (is(D::ClickHouse)) write_nullable_wrapped("Int16");
      else {
        write_keyword("SMALLINT");
        length(type.as<T::SmallInt>().length);
      }
      return ok_status();
    }
    case T::Tag::Int: {
      if (is(D::BigQuery)) write_keyword("INT64");
      else if (is(D::ClickHouse)) write_nullable_wrapped("Int32");
      else {
        write_keyword(target_in({D::SQLite, D::Trino, D::Presto, D::Redshift, D::TSQL, D::Fabric}) ? "INTEGER" : "INT");
        length(type.as<T::Int>().length);
      }
      return ok_status();
    }
    case T::Tag::BigInt: {
      if (is(D::Oracle)) write_keyword("INT");
      else if (is(D::ClickHouse)) write_nullable_wrapped("Int64");
      else {
        write_keyword("BIGINT");
        length(type.as<T::BigInt>().length);
      }
      return ok_status();
    }
    case T::Tag::Float: {
      const auto& f = type.as<T::Float>();
      if (is(D::ClickHouse)) {
        write_nullable_wrapped("Float32");
      } else if (!f.real_spelling) {
        write_keyword(is(D::PostgreSQL) ? "REAL" : is(D::BigQuery) ? "FLOAT64" : "FLOAT");
      } else {
        write_keyword(is(D::BigQuery)                                                          ? "FLOAT64"
                      : target_in({D::MySQL, D::Snowflake, D::Hive, D::Spark, D::Databricks}) ? "FLOAT"
                                                                                               : "REAL");
      }
      if (!target_in(kNoFloatPrecision)) precision_scale(f.precision, f.scale);
      return ok_status();
    }
    case T::Tag::Double: {
      const auto& d = type.as<T::Double>();
      if (target_in({D::PostgreSQL, D::Redshift, D::Oracle, D::Teradata, D::Materialize}))
        write_keyword("DOUBLE PRECISION");
      else if (is(D::BigQuery)) write_keyword("FLOAT64");
      else if (is(D::SQLite)) write_keyword("REAL");
      else if (target_in(kTSQLFamily)) write_keyword("FLOAT");
      else if (is(D::ClickHouse)) write_nullable_wrapped("Float64");
      else write_keyword("DOUBLE");
      precision_scale(d.precision, d.scale);
      return ok_status();
    }
    case T::Tag::Decimal: {
      const auto& d = type.as<T::Decimal>();
      if (is(D::BigQuery)) write_keyword("NUMERIC");
      else if (is(D::Oracle)) write_keyword("NUMBER");
      else if (is(D::ClickHouse)) write_raw("Decimal");
      else write_keyword("DECIMAL");
      precision_scale(d.precision, d.scale);
      return ok_status();
    }
    case T::Tag::Oracle:
      return generate_oracle_data_type(type.as<T::Oracle>().oracle_type);

    case T::Tag::Char: {
      auto n = type.as<T::Char>().length;
      if (is(D::Hive) || (target_in(kSparkFamily) && !n)) write_keyword("STRING");
      else if (target_in({D::DuckDB, D::SQLite})) write_keyword("TEXT");
      else {
        write_keyword(is(D::Dremio) ? "VARCHAR" : "CHAR");
        length(n);
      }
      return ok_status();
    }
    case T::Tag::VarChar: {
      const auto& v = type.as<T::VarChar>();
      if (!v.length && target_in({D::MySQL, D::Hive, D::Spark, D::Databricks})) {
        write_keyword(is(D::MySQL) ? "TEXT" : "STRING");
      } else if (target_in({D::DuckDB, D::SQLite})) {
        write_keyword("TEXT");
        length(v.length);
      } else if (is(D::Oracle)) {
        write_keyword("VARCHAR2");
        length(v.length);
      } else {
        write_keyword("VARCHAR");
        if (v.length) {
          write_raw(v.parenthesized_length ? "((" : "(");
          write_u64(*v.length);
          write_raw(v.parenthesized_length ? "))" : ")");
        }
      }
      return ok_status();
    }
    case T::Tag::String: {
      auto n = type.as<T::String>().length;
      if (target_in({D::PostgreSQL, D::MySQL})) {
        write_keyword(n ? "VARCHAR" : "TEXT");
      } else if (target_in({D::DuckDB, D::Materialize})) {
        write_keyword("TEXT");
      } else if (target_in({D::Trino, D::Presto, D::Drill, D::Dremio})) {
        write_keyword("VARCHAR");
      } else if (target_in({D::Redshift, D::TSQL, D::Fabric})) {
        write_keyword(n ? "VARCHAR" : "VARCHAR(MAX)");
      } else if (is(D::Oracle)) {
        write_keyword("CLOB");
        return ok_status();
      } else if (is(D::ClickHouse)) {
        write_raw("String");
      } else {
        write_keyword("STRING");
      }
      length(n);
      return ok_status();
    }
    case T::Tag::Text:
      if (target_in({D::BigQuery, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks})) write_keyword("STRING");
      else if (target_in({D::Snowflake, D::Trino, D::Presto, D::Athena, D::Drill, D::Dremio})) write_keyword("VARCHAR");
      else if (target_in({D::Redshift, D::TSQL, D::Fabric})) write_keyword("VARCHAR(MAX)");
      else if (is(D::Oracle)) write_keyword("CLOB");
      else if (is(D::ClickHouse)) write_nullable_wrapped("String");
      else if (is(D::Exasol)) write_keyword("LONG VARCHAR");
      else write_keyword("TEXT");
      return ok_status();
    case T::Tag::TextWithLength: {
      uint32_t n = type.as<T::TextWithLength>().length;
      if (is(D::ClickHouse)) return write_nullable_wrapped("String"), ok_status();
      if (target_in({D::BigQuery, D::Doris, D::StarRocks})) write_raw("STRING");
      else if (target_in({D::Snowflake, D::Hive, D::Spark, D::Trino, D::Presto, D::Redshift, D::TSQL, D::Databricks,
                          D::Athena, D::Fabric, D::Drill, D::Dremio}))
        write_raw("VARCHAR");
      else if (is(D::Oracle)) write_raw("CLOB");
      else write_raw("TEXT");
      length(n);
      return ok_status();
    }
    case T::Tag::Binary: {
      auto n = type.as<T::Binary>().length;
      if (is(D::ClickHouse)) {
        bool wrap = nullable_wrap_state >= 0;
        write_raw(wrap ? "Nullable(BINARY" : "BINARY");
        length(n);
        if (wrap) write_raw(')');
        return ok_status();
      }
      if (target_in(kPostgresFamily)) write_keyword("BYTEA");
      else if (target_in(kBlobBinaries)) write_keyword("BLOB");
      else if (target_in({D::Trino, D::Presto, D::Athena, D::Drill, D::Dremio})) write_keyword("VARBINARY");
      else if (is(D::Redshift)) write_keyword("VARBYTE");
      else write_keyword("BINARY");
      length(n);
      return ok_status();
    }
    case T::Tag::VarBinary: {
      auto n = type.as<T::VarBinary>().length;
      if (is(D::ClickHouse)) return write_nullable_wrapped("String"), ok_status();
      if (is(D::Exasol)) return write_keyword("VARCHAR"), ok_status();
      if (target_in(kPostgresFamily)) write_keyword("BYTEA");
      else if (target_in(kBlobBinaries)) write_keyword("BLOB");
      else if (target_in(kHiveFamily)) write_keyword("BINARY");
      else if (is(D::Redshift)) write_keyword("VARBYTE");
      else if (is(D::BigQuery)) write_keyword("BYTES");
      // Without a length T-SQL's VARBINARY holds one byte, and MySQL's needs one: a binary
      // string of any length is VARBINARY(MAX) and BLOB there.
      else if (!n && target_in({D::TSQL, D::Fabric})) write_keyword("VARBINARY(MAX)");
      else if (!n && target_in({D::MySQL, D::TiDB, D::SingleStore})) write_keyword("BLOB");
      else write_keyword("VARBINARY");
      length(n);
      return ok_status();
    }
    case T::Tag::Blob:
      if (is(D::PostgreSQL)) write_keyword("BYTEA");
      else if (is(D::BigQuery)) write_keyword("BYTES");
      else if (target_in({D::TSQL, D::Fabric})) write_keyword("VARBINARY(MAX)");
      else if (target_in({D::DuckDB, D::Trino, D::Presto, D::Athena})) write_keyword("VARBINARY");
      else if (target_in(kHiveFamily)) write_keyword("BINARY");
      else if (is(D::Redshift)) write_keyword("VARBYTE");
      else if (is(D::ClickHouse)) write_raw("Nullable(String)");
      else if (is(D::Exasol)) write_keyword("VARCHAR");
      else write_keyword("BLOB");
      return ok_status();
    case T::Tag::Bit:
      if (target_in(kBitAsBoolean)) {
        write_keyword("BOOLEAN");
      } else {
        write_keyword("BIT");
        length(type.as<T::Bit>().length);
      }
      return ok_status();
    case T::Tag::VarBit:
      write_keyword("VARBIT");
      length(type.as<T::VarBit>().length);
      return ok_status();

    case T::Tag::Date:
      write_keyword("DATE");
      return ok_status();
    case T::Tag::Time: {
      const auto& t = type.as<T::Time>();
      if (!t.timezone) {
        if (target_in(kHiveFamily)) {
          write_keyword("TIMESTAMP");
        } else {
          write_keyword("TIME");
          length(t.precision);
        }
      } else if (is(D::PostgreSQL)) {
        write_keyword("TIMETZ");
        length(t.precision);
      } else if (is(D::DuckDB)) {
        write_keyword("TIMETZ");
      } else {
        write_keyword("TIME");
        length(t.precision);
        write_keyword(" WITH TIME ZONE");
      }
      return ok_status();
    }
    case T::Tag::Timestamp: {
      const auto& t = type.as<T::Timestamp>();
      if (is(D::MySQL)) {
        write_keyword("TIMESTAMP");
        length(t.precision);
      } else if (is(D::BigQuery)) {
        write_keyword(t.timezone ? "TIMESTAMP" : "DATETIME");
      } else if (is(D::Snowflake)) {
        write_keyword(t.timezone ? "TIMESTAMPTZ" : "TIMESTAMP");
        length(t.precision);
      } else if (is(D::DuckDB)) {
        if (t.timezone) {
          write_keyword("TIMESTAMPTZ");
        } else {
          write_keyword("TIMESTAMP");
          length(t.precision);
        }
      } else if (is(D::TSQL)) {
        write_keyword(t.timezone ? "DATETIMEOFFSET" : "DATETIME2");
        length(t.precision);
      } else if (is(D::ClickHouse)) {
        write_raw("DateTime");
        length(t.precision);
      } else if (target_in({D::Doris, D::StarRocks})) {
        write_keyword("DATETIME");
        length(t.precision);
      } else if (cfg_->timestamp_tz_spelled_out) {
        write_keyword("TIMESTAMP");
        length(t.precision);
        if (t.timezone) {
          write_space();
          write_keyword("WITH TIME ZONE");
        }
      } else {
        write_keyword(t.timezone ? "TIMESTAMPTZ" : "TIMESTAMP");
        length(t.precision);
      }
      return ok_status();
    }
    case T::Tag::Interval: {
      const auto& i = type.as<T::Interval>();
      write_keyword("INTERVAL");
      if (i.unit) {
        write_space();
        write_keyword(*i.unit);
      }
      if (i.to) {
        write_space();
        write_keyword("TO");
        write_space();
        write_keyword(*i.to);
      }
      return ok_status();
    }

    case T::Tag::Json:
      write_keyword(is(D::Snowflake) ? "VARIANT" : is(D::TSQL) ? "NVARCHAR(MAX)" : "JSON");
      return ok_status();
    case T::Tag::JsonB:
      write_keyword(target_in({D::PostgreSQL, D::Doris}) ? "JSONB"
                    : is(D::Snowflake)                    ? "VARIANT"
                    : is(D::TSQL)                         ? "NVARCHAR(MAX)"
                                                          : "JSON");
      return ok_status();
    case T::Tag::Uuid:
      write_keyword(is(D::MySQL)                                      ? "CHAR(36)"
                    : target_in({D::BigQuery, D::Spark, D::Databricks}) ? "STRING"
                    : is(D::TSQL)                                      ? "UNIQUEIDENTIFIER"
                    : is(D::Oracle)                                    ? "RAW(16)"
                                                                       : "UUID");
      return ok_status();

    case T::Tag::Array: {
      const auto& a = type.as<T::Array>();
      if (target_in({D::PostgreSQL, D::DuckDB, D::Redshift})) {
        TRY(generate_data_type(*a.element_type));
        if (a.dimension) {
          write_raw('[');
          write_u64(*a.dimension);
          write_raw(']');
        } else {
          write_raw("[]");
        }
      } else if (target_in({D::MySQL, D::Oracle})) {
        write_keyword("JSON");
      } else if (target_in({D::Snowflake, D::Trino, D::Presto})) {
        write_keyword("ARRAY(");
        TRY(generate_data_type(*a.element_type));
        write_raw(')');
      } else if (is(D::TSQL)) {
        write_keyword("NVARCHAR(MAX)");
      } else if (is(D::ClickHouse)) {
        write_raw("Array(");
        TRY(generate_data_type(*a.element_type));
        write_raw(')');
      } else {
        write_keyword("ARRAY<");
        TRY(generate_data_type(*a.element_type));
        write_raw('>');
      }
      return ok_status();
    }
    case T::Tag::List:
      TRY(generate_data_type(*type.as<T::List>().element_type));
      write_keyword(" LIST");
      return ok_status();
    case T::Tag::Struct:
      return write_struct_type(type.as<T::Struct>());
    case T::Tag::Map: {
      const auto& m = type.as<T::Map>();
      if (is(D::ClickHouse)) {
        write_raw("Map(");
        nullable_wrap_state = -1;
        TRY(generate_data_type(*m.key_type));
        nullable_wrap_state = 0;
        write_raw(", ");
        TRY(generate_data_type(*m.value_type));
        write_raw(')');
        return ok_status();
      }
      std::string_view open = "MAP<", middle = ", ", close = ">";
      if (target_in({D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena, D::RisingWave})) open = "MAP(", close = ")";
      else if (is(D::Materialize)) open = "MAP[", middle = " => ", close = "]";
      write_keyword(open);
      TRY(generate_data_type(*m.key_type));
      write_raw(middle);
      TRY(generate_data_type(*m.value_type));
      write_raw(close);
      return ok_status();
    }
    case T::Tag::Enum: {
      const auto& e = type.as<T::Enum>();
      if (is(D::ClickHouse)) write_raw("Enum(");
      else write_keyword("ENUM(");
      for (std::size_t i = 0; i < e.values.size(); ++i) {
        if (i) write_raw(", ");
        TRY(write_string_literal(e.values[i]));
        if (i < e.assignments.size() && e.assignments[i]) {
          write_raw(" = ");
          write_raw(*e.assignments[i]);
        }
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Set: {
      const auto& s = type.as<T::Set>();
      write_keyword("SET(");
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        if (i) write_raw(", ");
        TRY(write_string_literal(s.values[i]));
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Union: {
      const auto& u = type.as<T::Union>();
      write_keyword("UNION(");
      for (std::size_t i = 0; i < u.fields.size(); ++i) {
        if (i) write_raw(", ");
        if (!u.fields[i].first.empty()) {
          write_raw(u.fields[i].first);
          write_space();
        }
        TRY(generate_data_type(u.fields[i].second));
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Vector: {
      const auto& v = type.as<T::Vector>();
      write_keyword("VECTOR(");
      if (is(D::SingleStore)) {
        if (v.dimension) write_u64(*v.dimension);
        if (v.element_type) {
          std::string_view code;
          switch (v.element_type->tag()) {
            case T::Tag::TinyInt: code = "I8"; break;
            case T::Tag::SmallInt: code = "I16"; break;
            case T::Tag::Int: code = "I32"; break;
            case T::Tag::BigInt: code = "I64"; break;
            case T::Tag::Float: code = "F32"; break;
            case T::Tag::Double: code = "F64"; break;
            default: break;
          }
          if (!code.empty()) {
            if (v.dimension) write_raw(", ");
            write_raw(code);
          }
        }
      } else if (v.element_type) {
        TRY(generate_data_type(*v.element_type));
        if (v.dimension) {
          write_raw(", ");
          write_u64(*v.dimension);
        }
      } else if (v.dimension) {
        write_u64(*v.dimension);
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Object: {
      const auto& o = type.as<T::Object>();
      write_keyword("OBJECT(");
      for (std::size_t i = 0; i < o.fields.size(); ++i) {
        if (i) write_raw(", ");
        write_raw(std::get<0>(o.fields[i]));
        write_space();
        TRY(generate_data_type(std::get<1>(o.fields[i])));
        if (std::get<2>(o.fields[i])) write_keyword(" NOT NULL");
      }
      write_raw(')');
      if (o.modifier) {
        write_space();
        write_raw(*o.modifier);
      }
      return ok_status();
    }
    case T::Tag::Nullable: {
      const DataType& inner = *type.as<T::Nullable>().inner;
      if (is(D::ClickHouse)) {
        write_raw("Nullable(");
        int32_t saved = nullable_wrap_state;
        nullable_wrap_state = -1;
        Status s = generate_data_type(inner);
        nullable_wrap_state = saved;
        TRY(std::move(s));
        write_raw(')');
        return ok_status();
      }
      if (custom_named_datetime(inner)) return generate_data_type(DataType(T::Timestamp{}));
      return generate_data_type(inner);
    }
    case T::Tag::Custom:
      translate_custom_type_name(type.as<T::Custom>().name);
      return ok_status();
    case T::Tag::Geometry: {
      const auto& g = type.as<T::Geometry>();
      if (is(D::MySQL)) {
        if (g.subtype) {
          write_keyword(*g.subtype);
          if (g.srid) {
            write_raw(" SRID ");
            write_u64(*g.srid);
          }
        } else {
          write_keyword("GEOMETRY");
        }
      } else if (is(D::BigQuery)) {
        write_keyword("GEOGRAPHY");
      } else {
        write_keyword(is(D::Teradata) ? "ST_GEOMETRY" : "GEOMETRY");
        spatial_suffix(g.subtype, g.srid);
      }
      return ok_status();
    }
    case T::Tag::Geography: {
      const auto& g = type.as<T::Geography>();
      if (is(D::MySQL)) {
        write_keyword(g.subtype ? std::string_view(*g.subtype) : std::string_view("GEOMETRY"));
        write_raw(" SRID ");
        write_u64(g.srid ? *g.srid : 4326);
      } else if (target_in({D::BigQuery, D::Snowflake})) {
        write_keyword("GEOGRAPHY");
      } else {
        write_keyword("GEOGRAPHY");
        spatial_suffix(g.subtype, g.srid);
      }
      return ok_status();
    }
    case T::Tag::CharacterSet:
      write_keyword("CHAR CHARACTER SET ");
      write_raw(type.as<T::CharacterSet>().name);
      return ok_status();
    case T::Tag::Unknown:
      write_raw("UNKNOWN");
      return ok_status();
  }
  return ok_status();
}

Status Generator::write_struct_type(const DataType::Struct& s) {
  auto name_then = [&](std::string_view name, std::string_view separator) {
    if (name.empty()) return;
    write_raw(name);
    write_raw(separator);
  };
  std::string_view open;
  if (is(D::Snowflake)) open = "OBJECT(";
  else if (is(D::DuckDB)) open = "STRUCT(";
  else if (target_in(kTrinoPresto)) open = "ROW(";
  else if (is(D::SingleStore)) open = "RECORD(";
  if (!open.empty() || is(D::ClickHouse) || (s.nested && !target_in(kAngleStructs))) {
    if (is(D::ClickHouse)) write_raw("Tuple(");
    else write_keyword(open.empty() ? "STRUCT(" : open);
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      if (i) write_raw(", ");
      name_then(s.fields[i].name, " ");
      TRY(generate_data_type(*s.fields[i].data_type));
    }
    write_raw(')');
    return ok_status();
  }
  write_keyword("STRUCT<");
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    const StructField& f = s.fields[i];
    if (i) write_raw(", ");
    name_then(f.name, cfg_->struct_field_separator);
    TRY(generate_data_type(*f.data_type));
    if (f.comment) {
      write_raw(" COMMENT ");
      TRY(write_string_literal(*f.comment));
    }
    if (!f.options.empty()) {
      write_space();
      TRY(generate_options_list(f.options));
    }
  }
  write_raw('>');
  return ok_status();
}

}  // namespace zsql
