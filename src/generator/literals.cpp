// String literals with the target's escaping, and the literal node kinds.
#include <array>
#include <charconv>

#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using namespace gen_groups;

// How the characters of a string literal are escaped: one row per dialect group, giving the
// replacement of each ASCII character below 0x60 that differs from itself (empty: copied).
enum class EscapeRow : uint8_t { Default, Redshift, MySQL, Hive, Drill, BigQuery, Snowflake, ClickHouse };

struct EscapeTable {
  std::array<std::string_view, 128> ascii{};
  bool clickhouse_hex = false;  // remaining control characters as \xHH (and U+007F..U+009F)
};

constexpr EscapeTable make_table(EscapeRow row) {
  EscapeTable t;
  auto& a = t.ascii;
  switch (row) {
    case EscapeRow::Default:
      a['\''] = "''";
      break;
    case EscapeRow::Redshift:
      a['\''] = "\\'";
      a['\\'] = "\\\\";
      break;
    case EscapeRow::MySQL:
      a['\''] = "''";
      a['\\'] = "\\\\";
      a['\t'] = "\\t";
      a['\n'] = "\\n";
      a['\r'] = "\\r";
      break;
    case EscapeRow::Hive:
      a['\''] = "\\'";
      a['\\'] = "\\\\";
      a[0] = "\\0";
      a['\t'] = "\\t";
      a['\n'] = "\\n";
      a['\r'] = "\\r";
      break;
    case EscapeRow::Drill:
      a['\''] = "''";
      a['\\'] = "\\\\";
      a[0] = "\\0";
      a['\t'] = "\\t";
      a['\n'] = "\\n";
      a['\r'] = "\\r";
      break;
    case EscapeRow::BigQuery:
      a['\''] = "\\'";
      a['\\'] = "\\\\";
      a[0] = "\\0";
      a[7] = "\\a";
      a[8] = "\\b";
      a['\t'] = "\\t";
      a['\n'] = "\\n";
      a[11] = "\\v";
      a[12] = "\\f";
      a['\r'] = "\\r";
      break;
    case EscapeRow::Snowflake:
      a['\''] = "\\'";
      a['\\'] = "\\\\";
      a[0] = "\\x00";
      a[8] = "\\b";
      a['\t'] = "\\t";
      a['\n'] = "\\n";
      a[12] = "\\f";
      a['\r'] = "\\r";
      break;
    case EscapeRow::ClickHouse:
      a['\''] = "''";
      a['\\'] = "\\\\";
      a[0] = "\\0";
      a[7] = "\\a";
      a[8] = "\\b";
      a['\t'] = "\\t";
      a['\n'] = "\\n";
      a[11] = "\\v";
      a[12] = "\\f";
      a['\r'] = "\\r";
      t.clickhouse_hex = true;
      break;
  }
  return t;
}

constexpr std::array<EscapeTable, 8> kEscapeTables = {
    make_table(EscapeRow::Default), make_table(EscapeRow::Redshift), make_table(EscapeRow::MySQL),
    make_table(EscapeRow::Hive),    make_table(EscapeRow::Drill),    make_table(EscapeRow::BigQuery),
    make_table(EscapeRow::Snowflake), make_table(EscapeRow::ClickHouse),
};


EscapeRow escape_row(const Generator& g) {
  auto t = g.target();
  if (!t) return EscapeRow::Default;
  if (in(*t, kMySQLFamily)) return EscapeRow::MySQL;
  if (in(*t, kHiveFamily) || (*t == D::Athena && g.in_ddl_context)) return EscapeRow::Hive;
  switch (*t) {
    case D::Redshift: return EscapeRow::Redshift;
    case D::Drill: return EscapeRow::Drill;
    case D::BigQuery: return EscapeRow::BigQuery;
    case D::Snowflake: return EscapeRow::Snowflake;
    case D::ClickHouse: return EscapeRow::ClickHouse;
    default: return EscapeRow::Default;
  }
}

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr char kHexLower[] = "0123456789abcdef";

// Whether the Trino/Presto timestamp text carries a time zone.
bool timestamp_has_zone(std::string_view v) {
  std::string w(v);
  for (char& c : w)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static constexpr std::string_view kRegions[] = {"africa/", "america/", "antarctica/", "arctic/", "asia/",
                                                  "atlantic/", "australia/", "europe/", "indian/", "pacific/",
                                                  "etc/", "brazil/", "canada/", "chile/", "mexico/", "us/"};
  for (std::string_view r : kRegions)
    if (w.find(r) != std::string::npos) return true;
  static constexpr std::string_view kZones[] = {"utc", "gmt", "cet", "cest", "eet", "eest", "wet", "west", "est",
                                                "edt", "cst", "cdt", "mst", "mdt", "pst", "pdt", "ist", "bst",
                                                "jst", "kst", "hkt", "sgt", "aest", "aedt", "acst", "acdt", "awst"};
  for (std::string_view z : kZones)
    if (w.size() > z.size() && w.ends_with(z) && w[w.size() - z.size() - 1] == ' ') return true;
  std::string_view t = v;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!t.empty() && space(t.front())) t.remove_prefix(1);
  while (!t.empty() && space(t.back())) t.remove_suffix(1);
  std::size_t blank = t.rfind(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view last = t.substr(blank + 1);
  if (last.size() < 2 || (last[0] != '+' && last[0] != '-')) return false;
  for (char c : last.substr(1))
    if (!((c >= '0' && c <= '9') || c == ':')) return false;
  return true;
}

// The unsigned 64-bit value of a hexadecimal text (optional leading "+").
std::optional<uint64_t> parse_hex_u64(std::string_view v) {
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return value;
}

constexpr DialectSet kKeepDigitSeparators = {D::PostgreSQL, D::DuckDB, D::Hive, D::Spark, D::ClickHouse, D::Databricks};
constexpr DialectSet kUpperHexString = {D::Spark, D::Databricks, D::Teradata};
constexpr DialectSet kHexNumberPrefixed = {D::BigQuery, D::TSQL, D::ClickHouse, D::Fabric};
constexpr DialectSet kNationalPrefix = {D::MySQL, D::TSQL, D::Oracle};
constexpr DialectSet kDateAsCast = {D::PostgreSQL, D::MySQL,      D::BigQuery, D::Snowflake, D::DuckDB, D::Hive,
                                    D::Spark,      D::Trino,      D::Presto,   D::Redshift,  D::TSQL,   D::Databricks,
                                    D::Athena,     D::SingleStore, D::TiDB,    D::Fabric,    D::Exasol};
constexpr DialectSet kTimestampAsCast = {D::PostgreSQL, D::BigQuery, D::Snowflake, D::DuckDB, D::SQLite, D::Hive,
                                         D::Spark,      D::Athena,   D::Teradata,  D::Drill,  D::Dremio, D::Exasol};
constexpr DialectSet kTimestampAsDatetimeCast = {D::MySQL, D::Doris, D::StarRocks};
constexpr DialectSet kTripleQuotedAsString = {D::PostgreSQL, D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB,
                                              D::SQLite,     D::Hive,  D::Spark,    D::Trino,     D::Presto,
                                              D::Redshift,   D::TSQL,  D::Oracle,   D::ClickHouse, D::Databricks};
constexpr DialectSet kLowerEscapeStringPrefix = {D::PostgreSQL,  D::DuckDB,      D::Materialize,
                                                 D::RisingWave, D::SingleStore, D::CockroachDB};
constexpr DialectSet kBackslashRawStrings = {D::MySQL,      D::BigQuery,   D::Snowflake,   D::Hive,
                                             D::Spark,      D::Redshift,   D::ClickHouse, D::Databricks,
                                             D::SingleStore, D::TiDB,      D::Drill};
constexpr DialectSet kRawQuoteBackslash = {D::BigQuery, D::Snowflake, D::Hive, D::Spark,
                                           D::Redshift, D::Databricks, D::Drill};

}  // namespace

void Generator::write_string_escaped(std::string_view text) {
  const EscapeTable& table = kEscapeTables[static_cast<std::size_t>(escape_row(*this))];
  output.reserve(output.size() + text.size() + 2);
  std::size_t run = 0;  // start of the pending run of unchanged bytes
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    std::string_view rep;
    char hex[4];
    if (b < 0x80) {
      rep = table.ascii[b];
      if (rep.empty() && table.clickhouse_hex && (b < 0x20 || b == 0x7F)) {
        hex[0] = '\\', hex[1] = 'x', hex[2] = kHexUpper[b >> 4], hex[3] = kHexUpper[b & 0xF];
        rep = std::string_view(hex, 4);
      }
    } else if (table.clickhouse_hex && b == 0xC2 && i + 1 < text.size()) {
      auto c = static_cast<unsigned char>(text[i + 1]);
      if (c >= 0x80 && c <= 0x9F) {
        output.append(text.substr(run, i - run));
        hex[0] = '\\', hex[1] = 'x', hex[2] = kHexUpper[c >> 4], hex[3] = kHexUpper[c & 0xF];
        output.append(hex, 4);
        ++i;
        run = i + 1;
        continue;
      }
    }
    if (rep.empty()) continue;
    output.append(text.substr(run, i - run));
    output.append(rep);
    run = i + 1;
  }
  output.append(text.substr(run));
}

Status Generator::write_string_literal(std::string_view text) {
  output.push_back('\'');
  write_string_escaped(text);
  output.push_back('\'');
  return ok_status();
}

Status Generator::generate_literal(const Literal& literal) {
  using T = Literal::Tag;
  auto quoted_escaped = [&](std::string_view prefix, std::string_view v) {
    write_raw(prefix);
    write_raw('\'');
    write_string_escaped(v);
    write_raw('\'');
  };
  auto typed = [&](std::string_view keyword, std::string_view v) {
    write_keyword(keyword);
    write_raw(" '");
    write_string_escaped(v);
    write_raw('\'');
  };
  auto cast_form = [&](std::string_view v, std::string_view type) {
    write_raw("CAST('");
    write_string_escaped(v);
    write_raw("' AS ");
    write_raw(type);
    write_raw(')');
  };
  switch (literal.tag()) {
    case T::String:
      return write_string_literal(literal.as<Literal::String>().value);
    case T::Number: {
      std::string_view v = literal.as<Literal::Number>().value;
      if (is(D::MySQL) && v.size() >= 3 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        bool all_hex = true;
        for (char c : v.substr(2))
          all_hex = all_hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!all_hex) {
          Identifier id;
          id.name = std::string(v);
          id.quoted = true;
          return write_identifier(id);
        }
      }
      std::string stripped;
      if (v.find('_') != std::string_view::npos && !target_in(kKeepDigitSeparators)) {
        stripped.reserve(v.size());
        for (char c : v)
          if (c != '_') stripped.push_back(c);
        v = stripped;
      }
      if (v.starts_with('.')) write_raw('0');
      else if (v.starts_with("-.")) {
        write_raw("-0");
        v.remove_prefix(1);
      }
      write_raw(v);
      return ok_status();
    }
    case T::HexString: {
      std::string_view v = literal.as<Literal::HexString>().value;
      if (target_in(kUpperHexString)) quoted_escaped("X", v);
      else if (target_in(kTSQLFamily)) {
        write_raw("0x");
        write_raw(v);
      } else quoted_escaped("x", v);
      return ok_status();
    }
    case T::HexNumber: {
      std::string_view v = literal.as<Literal::HexNumber>().value;
      std::optional<uint64_t> value;
      if (!target_in(kHexNumberPrefixed)) value = parse_hex_u64(v);
      if (value) {
        write_u64(*value);
      } else {
        write_raw("0x");
        write_raw(v);
      }
      return ok_status();
    }
    case T::BitString:
      quoted_escaped("B", literal.as<Literal::BitString>().value);
      return ok_status();
    case T::ByteString: {
      std::string_view v = literal.as<Literal::ByteString>().value;
      write_raw("b'");
      for (std::size_t i = 0; i < v.size(); ++i) {
        auto b = static_cast<unsigned char>(v[i]);
        unsigned code = 0x100;  // no escape
        if (b == '\'') write_raw("\\'");
        else if (b == '\\') write_raw("\\\\");
        else if (b < 0x20 || b == 0x7F) code = b;
        else if (b == 0xC2 && i + 1 < v.size() && static_cast<unsigned char>(v[i + 1]) <= 0x9F &&
                 static_cast<unsigned char>(v[i + 1]) >= 0x80)
          code = static_cast<unsigned char>(v[++i]);
        else write_raw(static_cast<char>(b));
        if (code != 0x100) {
          char hex[4] = {'\\', 'x', kHexLower[code >> 4], kHexLower[code & 0xF]};
          write_raw(std::string_view(hex, 4));
        }
      }
      write_raw('\'');
      return ok_status();
    }
    case T::NationalString:
      quoted_escaped(generic_target() || target_in(kNationalPrefix) ? "N" : "",
                     literal.as<Literal::NationalString>().value);
      return ok_status();
    case T::Date: {
      std::string_view v = literal.as<Literal::Date>().value;
      if (is(D::Oracle)) {
        write_raw("TO_DATE('");
        write_string_escaped(v);
        write_raw("', 'YYYY-MM-DD')");
      } else if (target_in(kDateAsCast)) {
        cast_form(v, "DATE");
      } else {
        typed("DATE", v);
      }
      return ok_status();
    }
    case T::Time: {
      std::string_view v = literal.as<Literal::Time>().value;
      if (is(D::TSQL)) cast_form(v, "TIME");
      else if (is(D::Fabric)) cast_form(v, "TIME(6)");
      else typed("TIME", v);
      return ok_status();
    }
    case T::Timestamp: {
      std::string_view v = literal.as<Literal::Timestamp>().value;
      if (is(D::Redshift)) {
        if (v == "epoch") typed("TIMESTAMP", v);
        else cast_form(v, "TIMESTAMP");
      } else if (target_in(kTimestampAsCast)) {
        cast_form(v, "TIMESTAMP");
      } else if (target_in(kTimestampAsDatetimeCast)) {
        cast_form(v, "DATETIME");
      } else if (is(D::TSQL)) {
        cast_form(v, "DATETIME2");
      } else if (is(D::Oracle)) {
        write_raw("TO_TIMESTAMP('");
        write_string_escaped(v);
        write_raw("', 'YYYY-MM-DD HH24:MI:SS.FF6')");
      } else if (is(D::ClickHouse)) {
        cast_form(v, "Nullable(DateTime)");
      } else if (is(D::Databricks)) {
        cast_form(v, "TIMESTAMP_NTZ");
      } else if (target_in(kTrinoPresto)) {
        cast_form(v, timestamp_has_zone(v) ? "TIMESTAMP WITH TIME ZONE" : "TIMESTAMP");
      } else {
        typed("TIMESTAMP", v);
      }
      return ok_status();
    }
    case T::Datetime: {
      std::string_view v = literal.as<Literal::Datetime>().value;
      if (is(D::BigQuery)) cast_form(v, "DATETIME");
      else if (is(D::DuckDB)) cast_form(v, "TIMESTAMP");
      else typed("DATETIME", v);
      return ok_status();
    }
    case T::TripleQuotedString: {
      const auto& t = literal.as<Literal::TripleQuotedString>();
      if (target_in(kTripleQuotedAsString)) return write_string_literal(t._0);
      // Between three quote characters on each side the text has no escapes, so a text that
      // would end the literal early is written as an ordinary string literal instead.
      char q = static_cast<char>(t._1);
      if (t._1 >= 0x80 || t._1 == 0 || t._0.find(std::string(3, q)) != std::string::npos || t._0.ends_with(q))
        return write_string_literal(t._0);
      output.append(3, q);
      write_raw(t._0);
      output.append(3, q);
      return ok_status();
    }
    case T::EscapeString: {
      std::string_view v = literal.as<Literal::EscapeString>().value;
      if (v.size() >= 2 && (v.starts_with("e:") || v.starts_with("E:"))) v.remove_prefix(2);
      bool mysql = target_in({D::MySQL, D::TiDB});
      write_raw(mysql ? "'" : target_in(kLowerEscapeStringPrefix) ? "e'" : "E'");
      // A backslash escapes the character after it in every one of these forms, so the pair
      // is kept together: only an escaped quote changes (to two quotes, except for MySQL,
      // which reads it as it stands), and a quote that no backslash escapes is doubled.
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
          if (v[i + 1] == '\'' && !mysql) write_raw("''");
          else write_raw(v.substr(i, 2));
          ++i;
        } else if (v[i] == '\'') {
          write_raw("''");
        } else {
          write_raw(v[i]);
        }
      }
      write_raw('\'');
      return ok_status();
    }
    case T::DollarString: {
      std::string_view v = literal.as<Literal::DollarString>().value;
      std::size_t nul = v.find('\0');
      if (nul != std::string_view::npos) v.remove_prefix(nul + 1);
      bool snowflake = is(D::Snowflake);
      // A dollar-quoted body has no escapes: where the target's ordinary strings read
      // backslash escapes, each backslash is doubled so that it stays a backslash.
      bool double_backslash = escape_row(*this) != EscapeRow::Default;
      write_raw('\'');
      for (char c : v) {
        if (c == '\'') write_raw(snowflake ? "\\'" : "''");
        else if (c == '\\' && double_backslash) write_raw("\\\\");
        else write_raw(c);
      }
      write_raw('\'');
      return ok_status();
    }
    case T::RawString: {
      std::string_view v = literal.as<Literal::RawString>().value;
      write_raw('\'');
      if (target_in(kBackslashRawStrings)) {
        bool quote_backslash = target_in(kRawQuoteBackslash);
        static constexpr char kLetters[] = "abtnvfr";
        for (char c : v) {
          if (c >= 7 && c <= 13) {
            write_raw('\\');
            write_raw(kLetters[c - 7]);
          } else if (c == '\\') {
            write_raw("\\\\");
          } else if (c == '\'') {
            write_raw(quote_backslash ? "\\'" : "''");
          } else {
            write_raw(c);
          }
        }
      } else {
        for (char c : v) {
          if (c == '\'') write_raw("''");
          else write_raw(c);
        }
      }
      write_raw('\'');
      return ok_status();
    }
  }
  return ok_status();
}

Status Generator::generate_boolean(const BooleanLiteral& literal) {
  if (target_in({D::TSQL, D::Oracle})) write_raw(literal.value ? "1" : "0");
  else write_keyword(literal.value ? "TRUE" : "FALSE");
  return ok_status();
}

Status Generator::generate_byte_string(const ByteString& node) { return generate_expression_guarded(node.this_); }

Status Generator::generate_unicode_string(const UnicodeString& node) {
  write_raw("U&");
  TRY(generate_expression_guarded(node.this_));
  if (node.escape) {
    write_space();
    write_keyword("UESCAPE");
    write_space();
    TRY(generate_expression_guarded(*node.escape));
  }
  return ok_status();
}

}  // namespace zsql
