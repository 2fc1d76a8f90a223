// The target spellings of calls kept by their name: a row of the table below rewrites one
// named call for some targets (another name, another argument shape, an operator or a whole
// expression). The rows are tried in order; the first whose name, target and argument shape
// hold writes the whole call.
#include <fmt/format.h>

#include <array>
#include <charconv>

#include "generator/dialect_groups.hpp"
#include "generator/functions_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace fn;
using namespace gen_groups;

namespace {

// Which targets a row serves.
enum class Targets : uint8_t {
  Only,       // the dialects of the set
  AllExcept,  // every target dialect but those of the set (never the generic target)
  Every,      // every target, the generic target included
};

// The argument shape a row needs.
enum class Args : uint8_t {
  Any,
  None,
  One,
  Two,
  Three,
  AtLeastOne,
  AtLeastTwo,
  OneArray,          // exactly one, an array literal or constructor
  OneNotSelect,      // exactly one, not a bare query
  FirstNotNamed,     // at least one, the first not a named argument
  TwoSecondInterval, // exactly two, the second an interval
};

enum class Form : uint8_t {
  ArrayConstructCompact,
  ToVariantArray,
  Struct,
  PgBitwiseXor,
  JsonPathQmark,
  Try,
  ToStartOfDay,
  ClickHouseDateTrunc,
  Substr,
  ListDistinct,
  ListAgg,
  ConcatPipes,
  ConcatWsPipes,
  RedshiftDateAdd,
  RedshiftDateDiff,
  UuidString,
  Generator,
  RedshiftDateTrunc,
  TsqlDatePart,
  TsqlDateTrunc,
  ExtractPart,
  PgDateAdd,
  PgDateSub,
  DremioDatePart,
  DremioCurrentDateUtc,
  DremioDateType,
  TrinoDateAdd,
};

struct SpecialForm {
  std::string_view name;
  Targets targets;
  DialectSet dialects;
  Args args;
  Form form;
};

constexpr DialectSet kStructFunctionTargets = {D::BigQuery, D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kPostgresRedshift = {D::PostgreSQL, D::Redshift};

constexpr SpecialForm kSpecialForms[] = {
    {"ARRAY_CONSTRUCT_COMPACT", Targets::Only, {D::DuckDB}, Args::Any, Form::ArrayConstructCompact},
    {"TO_VARIANT", Targets::Only, {D::Snowflake}, Args::OneArray, Form::ToVariantArray},
    {"STRUCT", Targets::AllExcept, kStructFunctionTargets, Args::Any, Form::Struct},
    {"__pg_bitwise_xor__", Targets::Every, {}, Args::Two, Form::PgBitwiseXor},
    {"__ss_json_path_qmark__", Targets::Every, {}, Args::Two, Form::JsonPathQmark},
    {"TRY", Targets::Only, kHiveFamily, Args::One, Form::Try},
    {"TOSTARTOFDAY", Targets::Only, {D::ClickHouse}, Args::One, Form::ToStartOfDay},
    {"DATE_TRUNC", Targets::Only, {D::ClickHouse}, Args::Two, Form::ClickHouseDateTrunc},
    {"SUBSTRING", Targets::Only, kTrinoFamily, Args::Any, Form::Substr},
    {"LIST_DISTINCT", Targets::Only, {D::Snowflake}, Args::One, Form::ListDistinct},
    {"LIST", Targets::Only, {D::Snowflake}, Args::OneNotSelect, Form::ListAgg},
    {"CONCAT", Targets::Only, {D::Redshift}, Args::AtLeastTwo, Form::ConcatPipes},
    {"CONCAT_WS", Targets::Only, {D::Redshift}, Args::AtLeastTwo, Form::ConcatWsPipes},
    {"DATE_ADD", Targets::Only, {D::Redshift}, Args::Three, Form::RedshiftDateAdd},
    {"DATEADD", Targets::Only, {D::Redshift}, Args::Three, Form::RedshiftDateAdd},
    {"DATEDIFF", Targets::Only, {D::Redshift}, Args::Three, Form::RedshiftDateDiff},
    {"DATE_DIFF", Targets::Only, {D::Redshift}, Args::Three, Form::RedshiftDateDiff},
    {"UUID_STRING", Targets::AllExcept, {D::Snowflake}, Args::Any, Form::UuidString},
    {"GENERATOR", Targets::Only, {D::Snowflake}, Args::FirstNotNamed, Form::Generator},
    {"DATE_TRUNC", Targets::Only, {D::Redshift}, Args::Two, Form::RedshiftDateTrunc},
    {"DATE_PART", Targets::Only, kTSQLFamily, Args::Two, Form::TsqlDatePart},
    {"DATEPART", Targets::Only, kTSQLFamily, Args::Two, Form::TsqlDatePart},
    {"DATE_TRUNC", Targets::Only, kTSQLFamily, Args::Two, Form::TsqlDateTrunc},
    {"DATETRUNC", Targets::Only, kTSQLFamily, Args::Two, Form::TsqlDateTrunc},
    {"DATE_PART", Targets::Only, kPostgresRedshift, Args::Two, Form::ExtractPart},
    {"DATEPART", Targets::Only, kPostgresRedshift, Args::Two, Form::ExtractPart},
    {"DATE_ADD", Targets::Only, {D::PostgreSQL}, Args::TwoSecondInterval, Form::PgDateAdd},
    {"DATE_SUB", Targets::Only, {D::PostgreSQL}, Args::TwoSecondInterval, Form::PgDateSub},
    {"DATE_PART", Targets::Only, {D::Dremio}, Args::Two, Form::DremioDatePart},
    {"DATEPART", Targets::Only, {D::Dremio}, Args::Two, Form::DremioDatePart},
    {"CURRENT_DATE_UTC", Targets::Only, {D::Dremio}, Args::None, Form::DremioCurrentDateUtc},
    {"DATETYPE", Targets::Only, {D::Dremio}, Args::Three, Form::DremioDateType},
    {"DATE_ADD", Targets::Only, kTrinoPresto, Args::Three, Form::TrinoDateAdd},
};

// The lengths of the listed names, one bit each: most calls are passed over on their length.
constexpr uint64_t special_name_lengths() {
  uint64_t mask = 0;
  for (const SpecialForm& row : kSpecialForms) {
    if (row.name.size() >= 64) throw "listed names are shorter than 64 bytes";
    mask |= uint64_t{1} << row.name.size();
  }
  return mask;
}
constexpr uint64_t kSpecialNameLengths = special_name_lengths();

bool targets_hold(const SpecialForm& row, DialectType target) {
  switch (row.targets) {
    case Targets::Every:
      return true;
    case Targets::Only:
      return target != kNoDialectType && row.dialects.contains(target);
    case Targets::AllExcept:
      return target != kNoDialectType && target != D::Generic && !row.dialects.contains(target);
  }
  return false;
}

bool args_hold(Args shape, std::span<const Expression> args) {
  switch (shape) {
    case Args::Any: return true;
    case Args::None: return args.empty();
    case Args::One: return args.size() == 1;
    case Args::Two: return args.size() == 2;
    case Args::Three: return args.size() == 3;
    case Args::AtLeastOne: return !args.empty();
    case Args::AtLeastTwo: return args.size() >= 2;
    case Args::OneArray: return args.size() == 1 && (args[0].is(K::Array) || args[0].is(K::ArrayFunc));
    case Args::OneNotSelect: return args.size() == 1 && !args[0].is(K::Select);
    case Args::FirstNotNamed: return !args.empty() && !args[0].is(K::NamedArgument);
    case Args::TwoSecondInterval: return args.size() == 2 && args[1].is(K::Interval);
  }
  return false;
}

// The unit text an argument carries: a string literal, a bare name, a variable, or a string
// literal cast to a character type; only plain words count.
std::optional<std::string_view> date_unit_text(const Expression& e) {
  std::optional<std::string_view> text;
  switch (e.kind()) {
    case K::Literal:
      if (const std::string* s = plain_string_text(e)) text = *s;
      break;
    case K::Identifier:
      text = e.as<Identifier>().name;
      break;
    case K::Column: {
      const Column& c = e.as<Column>();
      if (!c.table) text = c.name.name;
      break;
    }
    case K::Var:
      text = e.as<Var>().this_;
      break;
    case K::Cast: {
      const Cast& c = e.as<Cast>();
      if (!c.format && !c.default_ && Generator::is_string_data_type(*c.to))
        if (const std::string* s = plain_string_text(c.this_)) text = *s;
      break;
    }
    default:
      break;
  }
  if (text && !is_plain_word(*text)) return std::nullopt;
  return text;
}

struct UnitName {
  std::string_view text;
  std::string_view canonical;
};

constexpr UnitName kUnitNames[] = {
    {"d", "DAY"},         {"day", "DAY"},
    {"days", "DAY"},      {"h", "HOUR"},
    {"hh", "HOUR"},       {"hour", "HOUR"},
    {"hours", "HOUR"},    {"m", "MINUTE"},
    {"n", "MINUTE"},      {"mi", "MINUTE"},
    {"minute", "MINUTE"}, {"minutes", "MINUTE"},
    {"s", "SECOND"},      {"ss", "SECOND"},
    {"second", "SECOND"}, {"seconds", "SECOND"},
    {"w", "WEEK"},        {"wk", "WEEK"},
    {"week", "WEEK"},     {"weeks", "WEEK"},
    {"mm", "MONTH"},      {"mon", "MONTH"},
    {"mons", "MONTH"},    {"month", "MONTH"},
    {"months", "MONTH"},  {"q", "QUARTER"},
    {"qq", "QUARTER"},    {"quarter", "QUARTER"},
    {"quarters", "QUARTER"}, {"y", "YEAR"},
    {"yy", "YEAR"},       {"yyyy", "YEAR"},
    {"year", "YEAR"},     {"years", "YEAR"},
    {"ms", "MILLISECOND"}, {"millisecond", "MILLISECOND"},
    {"milliseconds", "MILLISECOND"}, {"us", "MICROSECOND"},
    {"microsecond", "MICROSECOND"}, {"microseconds", "MICROSECOND"},
};

// The canonical unit of a unit text; nothing when the text is to be upper-cased as it is.
std::optional<std::string_view> canonical_date_unit_name(std::string_view text) {
  if (text.size() > 64) return std::nullopt;
  for (const UnitName& u : kUnitNames)
    if (name_is(text, u.text)) return u.canonical;
  return std::nullopt;
}

// `pad` digits at least, a minus sign counting toward the width.
void append_padded(std::string& out, int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  std::size_t at = digits[0] == '-' ? 1 : 0;
  if (digits.size() < width) digits.insert(at, width - digits.size(), '0');
  out.append(digits);
}

// The version-5 UUID of a namespace UUID and a name, computed in DuckDB SQL around the two.
constexpr std::string_view kDuckDbUuidV5Head =
    "(SELECT LOWER(SUBSTRING(h, 1, 8) || '-' || SUBSTRING(h, 9, 4) || '-' || '5' || SUBSTRING(h, 14, 3) || '-' || "
    "FORMAT('{:02x}', CAST('0x' || SUBSTRING(h, 17, 2) AS INT) & 63 | 128) || SUBSTRING(h, 19, 2) || '-' || "
    "SUBSTRING(h, 21, 12)) FROM (SELECT SUBSTRING(SHA1(UNHEX(REPLACE(";
constexpr std::string_view kDuckDbUuidV5Middle = ", '-', '')) || ENCODE(";
constexpr std::string_view kDuckDbUuidV5Tail = ")), 1, 32) AS h))";

}  // namespace

std::optional<Status> Generator::generate_function_special_form(const Function& node) {
  const std::span<const Expression> args = node.args;
  if (node.name.size() >= 64 || !(kSpecialNameLengths & (uint64_t{1} << node.name.size()))) return std::nullopt;
  for (const SpecialForm& row : kSpecialForms) {
    if (!name_is(node.name, row.name) || !targets_hold(row, cfg_->dialect) || !args_hold(row.args, args)) continue;

    auto call = [&](std::string_view keyword, std::span<const Expression> items) -> Status {
      write_keyword(keyword);
      write_raw('(');
      TRY(generate_list(items));
      write_raw(')');
      return ok_status();
    };
    auto arg = [&](std::size_t i) { return generate_expression_guarded(args[i]); };

    switch (row.form) {
      case Form::ArrayConstructCompact: {
        write_raw("LIST_FILTER([");
        TRY(generate_list(args));
        write_raw("], _u -> NOT _u IS NULL)");
        return ok_status();
      }
      case Form::ToVariantArray: {
        const auto& items = args[0].is(K::Array) ? args[0].as<Array>().expressions
                                                 : args[0].as<ArrayConstructor>().expressions;
        write_keyword("TO_VARIANT");
        write_raw('(');
        TRY(call("ARRAY_CONSTRUCT", items));
        write_raw(')');
        return ok_status();
      }
      case Form::Struct:
        return generate_struct_call_form(node);
      case Form::PgBitwiseXor:
        TRY(arg(0));
        write_raw(" # ");
        return arg(1);
      case Form::JsonPathQmark: {
        TRY(arg(0));
        write_raw("::?");
        const std::string* key = plain_string_text(args[1]);
        if (key && is_plain_word(*key)) {
          write_raw(*key);
          return ok_status();
        }
        return arg(1);
      }
      case Form::Try:
        return arg(0);
      case Form::ToStartOfDay:
        write_raw("dateTrunc('DAY', ");
        TRY(arg(0));
        write_raw(')');
        return ok_status();
      case Form::ClickHouseDateTrunc:
        write_raw("dateTrunc(");
        TRY(arg(0));
        write_raw(", ");
        TRY(arg(1));
        write_raw(')');
        return ok_status();
      case Form::Substr:
        return call("SUBSTR", args);
      case Form::ListDistinct:
        write_keyword("ARRAY_DISTINCT");
        write_raw('(');
        TRY(call("ARRAY_COMPACT", args));
        write_raw(')');
        return ok_status();
      case Form::ListAgg:
        return call("ARRAY_AGG", args);
      case Form::ConcatPipes:
        return generate_list(args, " || ");
      case Form::ConcatWsPipes:
        TRY(arg(1));
        for (std::size_t i = 2; i < args.size(); ++i) {
          write_raw(" || ");
          TRY(arg(0));
          write_raw(" || ");
          TRY(arg(i));
        }
        return ok_status();
      case Form::RedshiftDateAdd:
      case Form::RedshiftDateDiff:
        write_keyword(row.form == Form::RedshiftDateAdd ? "DATEADD" : "DATEDIFF");
        write_raw('(');
        TRY(write_date_unit_argument(args[0]));
        write_raw(", ");
        TRY(arg(1));
        write_raw(", ");
        TRY(arg(2));
        write_raw(')');
        return ok_status();
      case Form::UuidString:
        // A namespace and a name ask for the one name-based UUID; the targets' random UUIDs
        // would drop both. Only DuckDB computes it: elsewhere the call stays as written.
        if (args.size() == 2 && !is(D::DuckDB)) {
          TRY(report_unsupported(fmt::format("UUID_STRING with a namespace and a name is not supported by {}",
                                             dialect_type_to_string(cfg_->dialect))));
          write_space();
          return std::nullopt;
        }
        if (target_in(kHiveFamily) || target_in(kTrinoPresto)) {
          write_keyword("CAST");
          write_raw('(');
          write_keyword("UUID");
          write_raw("() ");
          write_keyword("AS");
          write_space();
          write_keyword(target_in(kHiveFamily) ? "STRING" : "VARCHAR");
          write_raw(')');
        } else if (target_in(kPostgresRedshift)) {
          write_keyword("GEN_RANDOM_UUID");
          write_raw("()");
        } else if (is(D::BigQuery)) {
          write_keyword("GENERATE_UUID");
          write_raw("()");
        } else if (is(D::DuckDB) && args.size() == 2) {
          write_raw(kDuckDbUuidV5Head);
          TRY(arg(0));
          write_raw(kDuckDbUuidV5Middle);
          TRY(arg(1));
          write_raw(kDuckDbUuidV5Tail);
        } else {
          write_keyword("UUID");
          write_raw("()");
        }
        return ok_status();
      case Form::Generator: {
        write_keyword("GENERATOR");
        write_raw('(');
        for (std::size_t i = 0; i < args.size(); ++i) {
          if (i) write_raw(", ");
          if (i < 2) {
            write_keyword(i == 0 ? "ROWCOUNT" : "TIMELIMIT");
            write_raw(" => ");
          }
          TRY(arg(i));
        }
        write_raw(')');
        return ok_status();
      }
      case Form::RedshiftDateTrunc:
        write_keyword("DATE_TRUNC");
        write_raw('(');
        if (auto unit = date_unit_text(args[0])) {
          write_raw('\'');
          if (auto canonical = canonical_date_unit_name(*unit)) write_raw(*canonical);
          else output.append(to_ascii_uppercase(*unit));
          write_raw('\'');
        } else {
          TRY(arg(0));
        }
        write_raw(", ");
        TRY(arg(1));
        write_raw(')');
        return ok_status();
      case Form::TsqlDatePart:
        if (auto unit = date_unit_text(args[0])) return write_tsql_date_part(*unit, args[1]);
        return call("DATEPART", args);
      case Form::TsqlDateTrunc:
        if (auto unit = date_unit_text(args[0])) return write_tsql_date_trunc(*unit, args[1]);
        return call("DATETRUNC", args);
      case Form::ExtractPart: {
        write_keyword("EXTRACT");
        write_raw('(');
        const std::string* part = plain_string_text(args[0]);
        if (part && is_plain_word(*part)) output.append(to_ascii_uppercase(*part));
        else TRY(arg(0));
        write_space();
        write_keyword("FROM");
        write_space();
        TRY(arg(1));
        write_raw(')');
        return ok_status();
      }
      case Form::PgDateAdd:
      case Form::PgDateSub:
        TRY(arg(0));
        write_raw(row.form == Form::PgDateAdd ? " + " : " - ");
        return arg(1);
      case Form::DremioDatePart:
        write_keyword("EXTRACT");
        write_raw('(');
        TRY(arg(0));
        write_space();
        write_keyword("FROM");
        write_space();
        TRY(write_date_cast_argument(args[1]));
        write_raw(')');
        return ok_status();
      case Form::DremioCurrentDateUtc:
        write_keyword("CURRENT_DATE_UTC");
        return ok_status();
      case Form::DremioDateType: {
        auto y = integer_literal_value(args[0]);
        auto m = integer_literal_value(args[1]);
        auto d = integer_literal_value(args[2]);
        if (y && m && d) {
          write_keyword("DATE");
          write_raw("('");
          append_padded(output, *y, 4);
          write_raw('-');
          append_padded(output, *m, 2);
          write_raw('-');
          append_padded(output, *d, 2);
          write_raw("')");
          return ok_status();
        }
        write_keyword("CAST");
        write_raw('(');
        write_keyword("CONCAT");
        write_raw('(');
        TRY(arg(0));
        write_raw(", '-', ");
        TRY(arg(1));
        write_raw(", '-', ");
        TRY(arg(2));
        write_raw(')');
        write_space();
        write_keyword("AS");
        write_space();
        write_keyword("DATE");
        write_raw(')');
        return ok_status();
      }
      case Form::TrinoDateAdd:
        write_keyword("DATE_ADD");
        write_raw('(');
        TRY(arg(0));
        write_raw(", ");
        if (is_integer_valued(args[1])) {
          TRY(arg(1));
        } else {
          write_keyword("CAST");
          write_raw('(');
          TRY(arg(1));
          write_space();
          write_keyword("AS");
          write_space();
          write_keyword("BIGINT");
          write_raw(')');
        }
        write_raw(", ");
        TRY(arg(2));
        write_raw(')');
        return ok_status();
    }
  }
  return std::nullopt;
}

Status Generator::write_date_unit_argument(const Expression& e) {
  if (auto unit = date_unit_text(e)) {
    if (auto canonical = canonical_date_unit_name(*unit)) write_keyword(*canonical);
    else write_keyword(to_ascii_uppercase(*unit));
    return ok_status();
  }
  return generate_expression_guarded(e);
}

Status Generator::write_date_cast_argument(const Expression& e) {
  if (e.is(K::Literal)) {
    if (const auto* date = e.as<Literal>().get_if<Literal::Date>()) {
      write_raw("CAST(");
      TRY(write_string_literal(date->value));
      write_raw(" AS DATE)");
      return ok_status();
    }
  }
  return generate_expression_guarded(e);
}

// ---- STRUCT for targets without a STRUCT function ----

namespace {

// The type a typed ROW names for a field value.
std::string_view row_field_type_name(const Expression& value) {
  switch (value.kind()) {
    case K::Literal: {
      using T = Literal::Tag;
      const Literal& l = value.as<Literal>();
      switch (l.tag()) {
        case T::Number:
          return l.get_if<Literal::Number>()->value.find('.') != std::string::npos ? "DOUBLE" : "INTEGER";
        case T::Date:
          return "DATE";
        case T::Timestamp: case T::Datetime:
          return "TIMESTAMP";
        default:
          return "VARCHAR";
      }
    }
    case K::Boolean:
      return "BOOLEAN";
    case K::Function: {
      const std::string& name = value.as<Function>().name;
      if (name_is(name, "NOW") || name_is(name, "CURRENT_TIMESTAMP")) return "TIMESTAMP";
      if (name_is(name, "CURRENT_DATE")) return "DATE";
      if (name_is(name, "STRUCT")) return "ROW";
      return "VARCHAR";
    }
    case K::Array: case K::ArrayFunc:
      return "ARRAY(VARCHAR)";
    case K::Struct: case K::StructFunc:
      return "ROW";
    default:
      return "VARCHAR";
  }
}

}  // namespace

Status Generator::generate_struct_call_form(const Function& node) {
  const std::span<const Expression> args = node.args;
  auto field_name = [](const Expression& a) -> const std::string* {
    return a.is(K::Alias) ? &a.as<Alias>().alias.name : nullptr;
  };
  auto field_value = [](const Expression& a) -> const Expression& {
    return a.is(K::Alias) ? a.as<Alias>().this_ : a;
  };
  auto write_key = [&](std::size_t i) -> Status {
    if (const std::string* name = field_name(args[i])) return write_string_literal(*name);
    char key[24] = {'_'};
    auto [end, ec] = std::to_chars(key + 1, key + sizeof key, i);
    return write_string_literal(std::string_view(key, static_cast<std::size_t>(end - key)));
  };

  if (is(D::Snowflake) || is(D::DuckDB)) {
    const bool braces = is(D::DuckDB);
    if (braces) write_raw('{');
    else {
      write_keyword("OBJECT_CONSTRUCT");
      write_raw('(');
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_key(i));
      write_raw(braces ? ": " : ", ");
      TRY(generate_expression_guarded(field_value(args[i])));
    }
    write_raw(braces ? '}' : ')');
    return ok_status();
  }

  bool all_named = !args.empty();
  for (const Expression& a : args) all_named = all_named && a.is(K::Alias);
  auto write_values = [&]() -> Status {
    write_keyword("ROW");
    write_raw('(');
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(field_value(args[i])));
    }
    write_raw(')');
    return ok_status();
  };

  if (target_in(kTrinoPresto) && all_named) {
    write_keyword("CAST");
    write_raw('(');
    TRY(write_values());
    write_space();
    write_keyword("AS");
    write_space();
    write_keyword("ROW");
    write_raw('(');
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) write_raw(", ");
      const std::string& name = *field_name(args[i]);
      if (is_plain_word(name)) write_raw(name);
      else TRY(write_identifier(identifier_new_quoted(name)));
      write_space();
      write_keyword(row_field_type_name(field_value(args[i])));
    }
    write_raw("))");
    return ok_status();
  }
  return write_values();
}

}  // namespace zsql
