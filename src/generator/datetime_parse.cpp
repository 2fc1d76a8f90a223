// Date parsing and formatting with a format text: per target a function, an argument order and
// the notation the format is translated into (one row each in the tables below).
#include "generator/scalar_writers.hpp"

namespace zsql {

namespace {

using D = DialectType;
using namespace gen_groups;

// How the stored strftime format becomes the text of the format literal.
enum class Translation : uint8_t {
  Same,                // as stored
  Template,            // PostgreSQL template
  TemplateIfStrftime,  // PostgreSQL template when the format is strftime, else as stored
  Localized,           // PostgreSQL template with localized names
  PatternTwoDigit,     // "yyyy-MM-dd" pattern, two-letter fields
  PatternOneDigit,     // strftime: one-letter pattern; TO_CHAR-style: its pattern
  DrillPattern,        // strftime: two-letter pattern; TO_CHAR-style: its pattern; T quoted
  Snowflake,           // Snowflake format
  SnowflakeIfStrftime, // Snowflake format when the format is strftime, else as stored
  Exasol,
  TsqlPattern,
  Teradata,
  Strftime,            // strftime as stored, a TO_CHAR-style format translated into it
  MySQLStrftime,       // Strftime, then %e, %c and %T for the forms MySQL and Trino spell so
  BigQueryStrftime,    // Strftime, then %F and %T
};

enum class Shape : uint8_t {
  ValueFirst,       // NAME(x, F)
  FormatFirst,      // NAME(F, x)
  CastStrptime,     // CAST(STRPTIME(x, F) AS DATE)
  CastDateFormat,   // CAST(x AS DATE FORMAT F)
  TsqlConvert,      // CONVERT with a style number, or CAST
  HiveTimestamp,    // CAST(x AS TIMESTAMP), or through UNIX_TIMESTAMP for other formats
  FormatCulture,    // FORMAT(x, F[, culture])
};

struct FormatCall {
  DialectSet targets;  // empty: every other target
  std::string_view name;
  Shape shape;
  Translation translation;
};

constexpr FormatCall kStrToDate[] = {
    {{D::PostgreSQL, D::Redshift}, "TO_DATE", Shape::ValueFirst, Translation::Template},
    {{D::BigQuery}, "PARSE_DATE", Shape::FormatFirst, Translation::Same},
    {{D::DuckDB}, "STRPTIME", Shape::CastStrptime, Translation::Same},
    {kHiveFamily, "TO_DATE", Shape::ValueFirst, Translation::PatternTwoDigit},
    {kTSQLFamily, "DATE", Shape::TsqlConvert, Translation::Same},
    {{D::Teradata}, "", Shape::CastDateFormat, Translation::Teradata},
    {{}, "STR_TO_DATE", Shape::ValueFirst, Translation::Same},
};

constexpr FormatCall kStrToTime[] = {
    {{D::PostgreSQL, D::Redshift, D::Materialize, D::Oracle}, "TO_TIMESTAMP", Shape::ValueFirst,
     Translation::TemplateIfStrftime},
    {{D::MySQL}, "STR_TO_DATE", Shape::ValueFirst, Translation::MySQLStrftime},
    {kTrinoFamily, "DATE_PARSE", Shape::ValueFirst, Translation::MySQLStrftime},
    {{D::BigQuery}, "PARSE_TIMESTAMP", Shape::FormatFirst, Translation::BigQueryStrftime},
    {{D::DuckDB}, "STRPTIME", Shape::ValueFirst, Translation::Strftime},
    {{D::Snowflake}, "TO_TIMESTAMP", Shape::ValueFirst, Translation::Same},
    {kSparkFamily, "TO_TIMESTAMP", Shape::ValueFirst, Translation::PatternOneDigit},
    {{D::Hive}, "", Shape::HiveTimestamp, Translation::PatternOneDigit},
    {{D::Drill}, "TO_TIMESTAMP", Shape::ValueFirst, Translation::DrillPattern},
    {{D::Exasol}, "TO_DATE", Shape::ValueFirst, Translation::Exasol},
    {kTSQLFamily, "DATETIME2", Shape::TsqlConvert, Translation::Same},
    {{}, "STR_TO_TIME", Shape::ValueFirst, Translation::Same},
};

constexpr FormatCall kTimeToStr[] = {
    {{D::PostgreSQL, D::Redshift, D::Materialize, D::Oracle}, "TO_CHAR", Shape::ValueFirst, Translation::Localized},
    {{D::Snowflake}, "TO_CHAR", Shape::ValueFirst, Translation::SnowflakeIfStrftime},
    {{D::BigQuery}, "FORMAT_DATE", Shape::FormatFirst, Translation::Same},
    {{D::DuckDB}, "STRFTIME", Shape::ValueFirst, Translation::Same},
    {kHiveFamily, "DATE_FORMAT", Shape::ValueFirst, Translation::PatternTwoDigit},
    {{D::Trino, D::Presto, D::Athena, D::Doris, D::StarRocks}, "DATE_FORMAT", Shape::ValueFirst, Translation::Same},
    {kTSQLFamily, "FORMAT", Shape::FormatCulture, Translation::TsqlPattern},
    // The name is written exactly so, whatever the keyword case.
    {{D::ClickHouse}, "formatDateTime", Shape::ValueFirst, Translation::Strftime},
    {{D::Drill}, "TO_CHAR", Shape::ValueFirst, Translation::PatternTwoDigit},
    {{D::Exasol}, "TO_CHAR", Shape::ValueFirst, Translation::Exasol},
    {{}, "TIME_TO_STR", Shape::ValueFirst, Translation::Same},
};

template <std::size_t N>
const FormatCall& form_for(const Generator& g, const FormatCall (&table)[N]) {
  for (const FormatCall& row : table)
    if (row.targets.bits() == 0 || g.target_in(row.targets)) return row;
  return table[N - 1];
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

std::string translate(std::string_view format, Translation translation) {
  const bool strftime = format.find('%') != std::string_view::npos;
  switch (translation) {
    case Translation::Same: return std::string(format);
    case Translation::Template: return Generator::strftime_to_template(format);
    case Translation::TemplateIfStrftime:
      return strftime ? Generator::strftime_to_template(format) : std::string(format);
    case Translation::Localized: return Generator::strftime_to_localized_template(format);
    case Translation::PatternTwoDigit: return Generator::strftime_to_pattern(format, true);
    case Translation::PatternOneDigit:
      return strftime ? Generator::strftime_to_pattern(format, false) : Generator::to_char_format_to_pattern(format);
    case Translation::DrillPattern: {
      std::string text =
          strftime ? Generator::strftime_to_pattern(format, true) : Generator::to_char_format_to_pattern(format);
      replace_all(text, "T", "'T'");
      return text;
    }
    case Translation::Snowflake: return Generator::strftime_to_snowflake_format(format);
    case Translation::SnowflakeIfStrftime:
      return strftime ? Generator::strftime_to_snowflake_format(format) : std::string(format);
    case Translation::Exasol: return Generator::strftime_to_exasol_format(format);
    case Translation::TsqlPattern: return Generator::strftime_to_tsql_pattern(format);
    case Translation::Teradata: return Generator::strftime_to_teradata_format(format);
    case Translation::Strftime:
    case Translation::MySQLStrftime:
    case Translation::BigQueryStrftime: {
      std::string text = strftime ? std::string(format) : Generator::to_char_format_to_strftime(format);
      if (translation == Translation::MySQLStrftime) {
        replace_all(text, "%-d", "%e");
        replace_all(text, "%-m", "%c");
        replace_all(text, "%H:%M:%S", "%T");
      } else if (translation == Translation::BigQueryStrftime) {
        replace_all(text, "%Y-%m-%d", "%F");
        replace_all(text, "%H:%M:%S", "%T");
      }
      return text;
    }
  }
  return std::string(format);
}

bool is_keyword_name(std::string_view name) { return name != "formatDateTime"; }

// NAME(x[, F]) or NAME([F, ]x), the shapes that are plain calls.
Status write_format_call(Generator& g, const FormatCall& form, const Expression& value,
                         std::optional<std::string_view> format, const std::optional<Expression>* culture = nullptr) {
  if (is_keyword_name(form.name)) g.write_keyword(form.name);
  else g.write_raw(form.name);
  g.write_raw('(');
  if (form.shape == Shape::FormatFirst && format) {
    TRY(g.write_string_literal(translate(*format, form.translation)));
    g.write_raw(", ");
  }
  TRY(g.generate_expression_guarded(value));
  if (form.shape != Shape::FormatFirst && format) {
    g.write_raw(", ");
    TRY(g.write_string_literal(translate(*format, form.translation)));
  }
  if (form.shape == Shape::FormatCulture && culture) TRY(g.write_optional_argument(*culture));
  g.write_raw(')');
  return ok_status();
}

bool is_hive_default_pattern(std::string_view pattern, std::string_view format) {
  for (std::string_view p : {"yyyy-M-d", "yyyy-MM-dd", "yyyy-M-d H:m:s", "yyyy-MM-dd HH:mm:ss"})
    if (pattern == p) return true;
  return format == "yyyy-MM-dd" || format == "yyyy-MM-dd HH:mm:ss";
}

}  // namespace

Status Generator::generate_str_to_date(const StrToDate& p) {
  const FormatCall& form = form_for(*this, kStrToDate);
  switch (form.shape) {
    case Shape::TsqlConvert:
      return generate_tsql_convert(p.this_, p.format, form.name);
    case Shape::CastStrptime:
      write_keyword("CAST");
      write_raw('(');
      TRY(write_format_call(*this, form, p.this_, p.format));
      write_keyword(" AS DATE");
      write_raw(')');
      return ok_status();
    case Shape::CastDateFormat:
      write_keyword("CAST");
      write_raw('(');
      TRY(generate_expression_guarded(p.this_));
      write_keyword(" AS DATE");
      if (p.format) {
        write_keyword(" FORMAT ");
        TRY(write_string_literal(translate(*p.format, form.translation)));
      }
      write_raw(')');
      return ok_status();
    default:
      return write_format_call(*this, form, p.this_, p.format);
  }
}

Status Generator::generate_str_to_time(const StrToTime& p) {
  const FormatCall& form = form_for(*this, kStrToTime);
  switch (form.shape) {
    case Shape::TsqlConvert:
      return generate_tsql_convert(p.this_, p.format, form.name);
    case Shape::HiveTimestamp: {
      const std::string pattern = translate(p.format, form.translation);
      write_keyword("CAST");
      write_raw('(');
      if (is_hive_default_pattern(pattern, p.format)) {
        TRY(generate_expression_guarded(p.this_));
      } else {
        write_keyword("FROM_UNIXTIME");
        write_raw('(');
        write_keyword("UNIX_TIMESTAMP");
        write_raw('(');
        TRY(generate_expression_guarded(p.this_));
        write_raw(", ");
        TRY(write_string_literal(pattern));
        write_raw("))");
      }
      write_raw(' ');
      write_keyword("AS TIMESTAMP");
      write_raw(')');
      return ok_status();
    }
    default:
      return write_format_call(*this, form, p.this_, p.format);
  }
}

Status Generator::generate_time_to_str(const TimeToStr& p) {
  return write_format_call(*this, form_for(*this, kTimeToStr), p.this_, p.format, &p.culture);
}

}  // namespace zsql
