// Fixed, dialect-free SQL texts of parsed data types (used where a reader keeps a type as text), and
// the split of a dollar-quoted string's token text into its tag and body.
#include <string>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

void append_number(std::string& out, uint32_t n) { out += std::to_string(n); }

// "NAME" or "NAME(n)".
void append_with_length(std::string& out, std::string_view name, const std::optional<uint32_t>& n) {
  out += name;
  if (n) {
    out += '(';
    append_number(out, *n);
    out += ')';
  }
}

// "NAME", "NAME(p)" or "NAME(p, s)"; a scale without a precision is not written.
void append_precision_scale(std::string& out, std::string_view name, const std::optional<uint32_t>& precision,
                            const std::optional<uint32_t>& scale) {
  out += name;
  if (!precision) return;
  out += '(';
  append_number(out, *precision);
  if (scale) {
    out += ", ";
    append_number(out, *scale);
  }
  out += ')';
}

void append_oracle_text(std::string& out, const OracleDataType& type) {
  using O = OracleDataType;
  switch (type.tag()) {
    case O::Tag::Number: {
      const auto& n = type.as<O::Number>();
      out += "NUMBER";
      if (n.scale) {
        out += '(';
        if (n.precision) append_number(out, *n.precision);
        else out += '*';
        out += ", ";
        out += std::to_string(*n.scale);
        out += ')';
      } else if (n.precision) {
        out += '(';
        append_number(out, *n.precision);
        out += ')';
      }
      return;
    }
    case O::Tag::BinaryFloat:
      out += "BINARY_FLOAT";
      return;
    case O::Tag::BinaryDouble:
      out += "BINARY_DOUBLE";
      return;
    case O::Tag::Float:
      append_with_length(out, "FLOAT", type.as<O::Float>().precision);
      return;
    case O::Tag::Character: {
      const auto& c = type.as<O::Character>();
      switch (c.kind) {
        case OracleCharacterKind::Char: out += "CHAR"; break;
        case OracleCharacterKind::VarChar: out += "VARCHAR2"; break;
        case OracleCharacterKind::NChar: out += "NCHAR"; break;
        case OracleCharacterKind::NVarChar: out += "NVARCHAR2"; break;
      }
      if (c.length) {
        out += '(';
        append_number(out, *c.length);
        if (c.semantics) out += *c.semantics == OracleLengthSemantics::Byte ? " BYTE" : " CHAR";
        out += ')';
      }
      return;
    }
    case O::Tag::Date:
      out += "DATE";
      return;
    case O::Tag::Timestamp: {
      const auto& t = type.as<O::Timestamp>();
      append_with_length(out, "TIMESTAMP", t.precision);
      if (t.timezone == OracleTimeZoneKind::WithTimeZone) out += " WITH TIME ZONE";
      else if (t.timezone == OracleTimeZoneKind::WithLocalTimeZone) out += " WITH LOCAL TIME ZONE";
      return;
    }
    case O::Tag::IntervalYearToMonth:
      append_with_length(out, "INTERVAL YEAR", type.as<O::IntervalYearToMonth>().year_precision);
      out += " TO MONTH";
      return;
    case O::Tag::IntervalDayToSecond: {
      const auto& i = type.as<O::IntervalDayToSecond>();
      append_with_length(out, "INTERVAL DAY", i.day_precision);
      append_with_length(out, " TO SECOND", i.fractional_seconds_precision);
      return;
    }
    case O::Tag::Clob:
      out += type.as<O::Clob>().national ? "NCLOB" : "CLOB";
      return;
    case O::Tag::Blob:
      out += "BLOB";
      return;
    case O::Tag::Raw:
      append_with_length(out, "RAW", type.as<O::Raw>().length);
      return;
    case O::Tag::Long:
      out += type.as<O::Long>().raw ? "LONG RAW" : "LONG";
      return;
    case O::Tag::RowId:
      out += "ROWID";
      return;
  }
}

// The two text forms differ in a few kinds only.
enum class TextForm : uint8_t { Sql, Plain };

void append_debug(std::string& out, const DataType& type) {
  DebugFormatter f(out);
  write_debug(type, f);
}

void append_type_text(std::string& out, const DataType& type, TextForm form) {
  using T = DataType;
  const bool plain = form == TextForm::Plain;
  switch (type.tag()) {
    case T::Tag::Boolean:
      out += "BOOLEAN";
      return;
    case T::Tag::TinyInt:
      append_with_length(out, "TINYINT", type.as<T::TinyInt>().length);
      return;
    case T::Tag::SmallInt:
      append_with_length(out, "SMALLINT", type.as<T::SmallInt>().length);
      return;
    case T::Tag::BigInt:
      append_with_length(out, "BIGINT", type.as<T::BigInt>().length);
      return;
    case T::Tag::Int: {
      const auto& i = type.as<T::Int>();
      append_with_length(out, i.integer_spelling ? "INTEGER" : "INT", i.length);
      return;
    }
    case T::Tag::Float: {
      const auto& f = type.as<T::Float>();
      append_precision_scale(out, "FLOAT", f.precision, f.scale);
      return;
    }
    case T::Tag::Double: {
      const auto& d = type.as<T::Double>();
      append_precision_scale(out, "DOUBLE", d.precision, d.scale);
      return;
    }
    case T::Tag::Decimal: {
      const auto& d = type.as<T::Decimal>();
      append_precision_scale(out, "DECIMAL", d.precision, d.scale);
      return;
    }
    case T::Tag::Oracle:
      append_oracle_text(out, type.as<T::Oracle>().oracle_type);
      return;
    case T::Tag::Char:
      append_with_length(out, "CHAR", type.as<T::Char>().length);
      return;
    case T::Tag::VarChar:
      append_with_length(out, "VARCHAR", type.as<T::VarChar>().length);
      return;
    case T::Tag::String:
      append_with_length(out, "STRING", type.as<T::String>().length);
      return;
    case T::Tag::Text:
      out += "TEXT";
      return;
    case T::Tag::Binary:
      append_with_length(out, "BINARY", type.as<T::Binary>().length);
      return;
    case T::Tag::VarBinary:
      append_with_length(out, "VARBINARY", type.as<T::VarBinary>().length);
      return;
    case T::Tag::Date:
      out += "DATE";
      return;
    case T::Tag::Time:
      append_with_length(out, "TIME", type.as<T::Time>().precision);
      return;
    case T::Tag::Timestamp: {
      const auto& t = type.as<T::Timestamp>();
      append_with_length(out, (t.timezone && !plain) ? "TIMESTAMPTZ" : "TIMESTAMP", t.precision);
      return;
    }
    case T::Tag::Json:
      out += "JSON";
      return;
    case T::Tag::Custom:
      out += type.as<T::Custom>().name;
      return;
    case T::Tag::JsonB:
      if (plain) break;
      out += "JSONB";
      return;
    case T::Tag::Array:
      if (plain) break;
      out += "ARRAY(";
      stack_guard::run([&] { append_type_text(out, *type.as<T::Array>().element_type, form); });
      out += ')';
      return;
    case T::Tag::Nullable:
      if (plain) break;
      out += "Nullable(";
      stack_guard::run([&] { append_type_text(out, *type.as<T::Nullable>().inner, form); });
      out += ')';
      return;
    case T::Tag::Blob:
      if (!plain) break;
      out += "BLOB";
      return;
    case T::Tag::Uuid:
      if (!plain) break;
      out += "UUID";
      return;
    default:
      break;
  }
  append_debug(out, type);
}

}  // namespace

std::string Parser::data_type_to_text(const DataType& type) {
  std::string out;
  append_type_text(out, type, TextForm::Sql);
  return out;
}

std::string Parser::data_type_to_plain_text(const DataType& type) {
  std::string out;
  append_type_text(out, type, TextForm::Plain);
  return out;
}

std::string Parser::oracle_data_type_to_text(const OracleDataType& type) {
  std::string out;
  append_oracle_text(out, type);
  return out;
}

std::pair<std::optional<std::string_view>, std::string_view> Parser::split_at_nul(std::string_view text) {
  std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return {std::nullopt, text};
  return {text.substr(0, nul), text.substr(nul + 1)};
}

}  // namespace zsql
