// The T-SQL rewrite of generic function calls: names of other dialects become T-SQL names or
// equivalent T-SQL constructions. Matching is by the upper-cased name and the argument count; a
// call no rule takes comes back untouched, name as written.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "dialects/node_predicates.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_tsql.hpp"

namespace zsql {

namespace {

using rules::Args;
using rules::args_of;
using rules::call;

// What a name does. Renames carry their new name in the table; the other rules are written out.
enum class Rule : uint8_t {
  Rename,
  Coalesce,
  ToChar,
  Encode,
  Decode,
  DateAdd,
  DateDiff,
  DateAddDays,
  DateTrunc,
  GetDate,
  SysDateTime,
  CurrentDate,
  CurrentTime,
  ToDate,
  ToTimestamp,
  MakeTime,
  Random,
  CurrentUser,
  ParseJson,
  BitLength,
  Btrim,
  Untouched,
  Md5,
  Sha256,
  Sha512,
  ToHex,
  JsonQuery,
  GetPath,
  BoolAndAgg,
  BoolOrAgg,
  StrPos,
};

// Argument counts a rename accepts: exactly `min` when `max` equals it, `min` or more when `max`
// is kAnyCount.
constexpr uint8_t kAnyCount = 0xFF;

struct FunctionRule {
  std::string_view name;
  Rule rule;
  std::string_view new_name = {};
  uint8_t min = 0;
  uint8_t max = kAnyCount;
};

// Sorted by name (checked below) for a binary search.
constexpr std::array kFunctionRules = std::to_array<FunctionRule>({
    {"BIT_LENGTH", Rule::BitLength},
    {"BOOLAND_AGG", Rule::BoolAndAgg},
    {"BOOLOR_AGG", Rule::BoolOrAgg},
    {"BOOL_AND", Rule::BoolAndAgg},
    {"BOOL_OR", Rule::BoolOrAgg},
    {"BTRIM", Rule::Btrim},
    {"CEIL", Rule::Rename, "CEILING", 1, 1},
    {"CEILING", Rule::Rename, "CEILING", 1, 1},
    {"CHARINDEX", Rule::Untouched},
    {"CHR", Rule::Rename, "CHAR", 1, 1},
    {"CLOCK_TIMESTAMP", Rule::SysDateTime},
    {"COALESCE", Rule::Rename, "ISNULL", 2, 2},
    {"CURRENT_DATE", Rule::CurrentDate},
    {"CURRENT_TIME", Rule::CurrentTime},
    {"CURRENT_TIMESTAMP", Rule::GetDate},
    {"DATEADD", Rule::DateAdd},
    {"DATEDIFF", Rule::DateDiff},
    {"DATETRUNC", Rule::DateTrunc},
    {"DATE_ADD", Rule::DateAddDays},
    {"DATE_FORMAT", Rule::Rename, "FORMAT"},
    {"DATE_TRUNC", Rule::DateTrunc},
    {"DECODE", Rule::Decode},
    {"ENCODE", Rule::Encode},
    {"EVERY", Rule::BoolAndAgg},
    {"EXTRACT", Rule::Rename, "DATEPART"},
    {"GET_PATH", Rule::GetPath},
    {"GROUP_CONCAT", Rule::Rename, "STRING_AGG", 1},
    {"INSERT", Rule::Rename, "STUFF"},
    {"JSON_EXTRACT", Rule::Rename, "JSON_VALUE"},
    {"JSON_EXTRACT_SCALAR", Rule::Rename, "JSON_VALUE"},
    {"JSON_QUERY", Rule::JsonQuery},
    {"LENGTH", Rule::Rename, "LEN", 1, 1},
    {"LISTAGG", Rule::Rename, "STRING_AGG", 1},
    {"LN", Rule::Rename, "LOG", 1, 1},
    {"LOCALTIMESTAMP", Rule::GetDate},
    {"LOGICAL_AND", Rule::BoolAndAgg},
    {"LOGICAL_OR", Rule::BoolOrAgg},
    {"MAKE_DATE", Rule::Rename, "DATEFROMPARTS", 3, 3},
    {"MAKE_TIME", Rule::MakeTime},
    {"MD5", Rule::Md5},
    {"NOW", Rule::GetDate},
    {"NVL", Rule::Rename, "ISNULL", 2, 2},
    {"OCTET_LENGTH", Rule::Rename, "DATALENGTH", 1, 1},
    {"PARSE_JSON", Rule::ParseJson},
    {"POSITION", Rule::Rename, "CHARINDEX", 2},
    {"RANDOM", Rule::Random},
    {"REGEXP_LIKE", Rule::Rename, "PATINDEX"},
    {"REPEAT", Rule::Rename, "REPLICATE", 2, 2},
    {"SHA256", Rule::Sha256},
    {"SHA512", Rule::Sha512},
    {"SPLIT", Rule::Rename, "STRING_SPLIT"},
    {"STDDEV", Rule::Rename, "STDEV"},
    {"STDDEV_POP", Rule::Rename, "STDEVP"},
    {"STDDEV_SAMP", Rule::Rename, "STDEV"},
    {"STRING_AGG", Rule::Untouched},
    {"STRPOS", Rule::StrPos},
    {"SUBSTR", Rule::Rename, "SUBSTRING"},
    {"SUSER_NAME", Rule::CurrentUser},
    {"SUSER_SNAME", Rule::CurrentUser},
    {"SYSTEM_USER", Rule::CurrentUser},
    {"TO_CHAR", Rule::ToChar},
    {"TO_DATE", Rule::ToDate},
    {"TO_HEX", Rule::ToHex},
    {"TO_TIMESTAMP", Rule::ToTimestamp},
    {"VARIANCE", Rule::Rename, "VAR"},
    {"VAR_POP", Rule::Rename, "VARP"},
    {"VAR_SAMP", Rule::Rename, "VAR"},
});

static_assert(strictly_sorted_by<&FunctionRule::name>(kFunctionRules),
              "the T-SQL function rules must stay sorted by name");

const FunctionRule* find_rule(std::string_view upper) {
  return find_sorted_by<&FunctionRule::name>(kFunctionRules, upper);
}

bool names_hex(const Expression& e) {
  std::optional<std::string_view> t = string_literal_text(e);
  return t && tsql_local::is_hex_encoding_name(*t);
}

// LOWER(CONVERT(text, CAST(x AS VARBINARY(MAX)), 2)): the hex digits of x in lower case.
Expression hex_text_of(Expression x) {
  Expression bytes = cast_node(std::move(x), custom_type("VARBINARY(MAX)"));
  return unary_func_node(NodeKind::Lower, tsql_convert_style_2(DataType(DataType::Text{}), std::move(bytes)));
}

Expression hashbytes(std::string_view algorithm, Expression x) {
  return call("HASHBYTES", args_of(expr::string_literal(algorithm), std::move(x)));
}

// ---- MAKE_TIME ------------------------------------------------------------------------------

struct SecondsParts {
  int64_t whole;
  int64_t micros;
};

constexpr double kMaxSeconds = 9223372036854.775;

std::optional<SecondsParts> seconds_literal_parts(const Expression& node) {
  const Expression& e = strip_parens(node);
  if (const std::string* text = number_literal_value(e)) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    if (ec != std::errc() || ptr != text->data() + text->size() || !std::isfinite(v)) return std::nullopt;
    if (!(v >= 0) || v > kMaxSeconds) return std::nullopt;
    double scaled = std::round(v * 1000000.0);
    int64_t n = scaled >= 9223372036854775807.0 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(scaled);
    return SecondsParts{n / 1000000, n % 1000000};
  }
  switch (e.kind()) {
    case NodeKind::Cast:
    case NodeKind::TryCast:
    case NodeKind::SafeCast: {
      const Cast& c = e.as<Cast>();
      if (!data_type_is_numeric_kind(*c.to)) return std::nullopt;
      std::optional<SecondsParts> inner = seconds_literal_parts(c.this_);
      if (inner && inner->whole == 0 && inner->micros == 0) return inner;
      DataType::Tag tag = c.to->tag();
      if (tag == DataType::Tag::Float || tag == DataType::Tag::Double) return inner;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

Expression make_time(Args args) {
  Expression s = std::move(args[2]);
  Expression m = std::move(args[1]);
  Expression h = std::move(args[0]);
  if (std::optional<SecondsParts> parts = seconds_literal_parts(s)) {
    bool fraction = parts->micros != 0;
    return call("TIMEFROMPARTS",
                args_of(std::move(h), std::move(m), number_literal_from_i64(parts->whole),
                        number_literal_from_i64(parts->micros), number_literal_from_i64(fraction ? 6 : 0)));
  }
  Expression scaled = binary_node(NodeKind::Mul, std::move(s), number_literal_from_i64(1000000));
  Expression rounded = call("ROUND", args_of(std::move(scaled), number_literal_from_i64(0)));
  Expression u = cast_node(std::move(rounded), DataType(DataType::BigInt{}));
  Expression whole = binary_node(NodeKind::Div, u.clone(), number_literal_from_i64(1000000));
  Expression micros = binary_node(NodeKind::Mod, std::move(u), number_literal_from_i64(1000000));
  return call("TIMEFROMPARTS", args_of(std::move(h), std::move(m), std::move(whole), std::move(micros),
                                       number_literal_from_i64(6)));
}

// The call untouched: the incoming payload with every field as it was.
Result<Expression> untouched(Function f) { return Expression::make<NodeKind::Function>(std::move(f)); }

}  // namespace

Result<Expression> tsql_transform_function(Function f) {
  UpperName upper(f.name);
  const FunctionRule* rule = find_rule(upper.view());
  if (!rule) return untouched(std::move(f));
  Args& a = f.args;
  const std::size_t n = a.size();
  switch (rule->rule) {
    case Rule::Rename:
      if (n < rule->min || (rule->max != kAnyCount && n > rule->max)) return untouched(std::move(f));
      return call(rule->new_name, std::move(a));
    case Rule::Coalesce:
    case Rule::Untouched:
      return untouched(std::move(f));
    case Rule::StrPos:
      // T-SQL's CHARINDEX takes the text searched for first: STRPOS(s, t) is CHARINDEX(t, s).
      if (n < 2) return untouched(std::move(f));
      std::swap(a[0], a[1]);
      return call("CHARINDEX", std::move(a));
    case Rule::ToChar:
      if (n == 2) return tsql_to_char_with_format(std::move(a));
      return call("FORMAT", std::move(a));
    case Rule::Encode:
      if (n != 2) return untouched(std::move(f));
      if (names_hex(a[1])) return hex_text_of(std::move(a[0]));
      return call("ENCODE", std::move(a));
    case Rule::Decode:
      if (n != 2 || !names_hex(a[1])) return untouched(std::move(f));
      return tsql_convert_style_2(custom_type("VARBINARY(MAX)"), std::move(a[0]));
    case Rule::DateAdd:
      return call("DATEADD", unit_arg_to_identifier(std::move(a)));
    case Rule::DateDiff:
      return call("DATEDIFF", unit_arg_to_identifier(std::move(a)));
    case Rule::DateAddDays:
      if (n == 2) return call("DATEADD", args_of(identifier_node("DAY"), std::move(a[1]), std::move(a[0])));
      return call("DATEADD", unit_arg_to_identifier(std::move(a)));
    case Rule::DateTrunc: {
      Args norm = unit_arg_to_identifier(std::move(a));
      if (norm.size() >= 2 && string_literal_value(norm[1]))
        norm[1] = cast_node(std::move(norm[1]), custom_type("DATETIME2"));
      return call("DATETRUNC", std::move(norm));
    }
    case Rule::GetDate:
      return getdate_call();
    case Rule::SysDateTime:
      if (n != 0) return untouched(std::move(f));
      return call("SYSDATETIME", {});
    case Rule::CurrentDate:
      return cast_getdate_as(DataType(DataType::Date{}));
    case Rule::CurrentTime:
      return cast_getdate_as(DataType(DataType::Time{}));
    case Rule::ToDate:
      if (n == 1) return cast_node(std::move(a[0]), DataType(DataType::Date{}));
      if (n == 2) return tsql_to_date_with_format(std::move(a));
      return untouched(std::move(f));
    case Rule::ToTimestamp:
      if (n == 1) {
        UnixToTime u;
        u.this_ = std::move(a[0]);
        u.scale = 0;
        return Expression::make<NodeKind::UnixToTime>(std::move(u));
      }
      if (n == 2) return tsql_to_timestamp_with_format(std::move(a));
      return untouched(std::move(f));
    case Rule::MakeTime:
      if (n != 3) return untouched(std::move(f));
      return make_time(std::move(a));
    case Rule::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case Rule::CurrentUser:
      return Expression::make<NodeKind::CurrentUser>(CurrentUser{});
    case Rule::ParseJson:
      if (n != 1) return untouched(std::move(f));
      return std::move(a[0]);
    case Rule::BitLength:
      if (n != 1) return untouched(std::move(f));
      return binary_node(NodeKind::Mul, call("DATALENGTH", std::move(a)), number_literal_from_i64(8));
    case Rule::Btrim: {
      if (n != 1 && n != 2) return untouched(std::move(f));
      TrimFunc t;
      t.this_ = std::move(a[0]);
      if (n == 2) t.characters = std::move(a[1]);
      t.position = TrimPosition::Both;
      t.sql_standard_syntax = n == 2;
      return Expression::make<NodeKind::Trim>(std::move(t));
    }
    case Rule::Md5: {
      if (n != 1) return untouched(std::move(f));
      Expression converted = tsql_convert_style_2(DataType(DataType::VarChar{.length = 32}),
                                                  hashbytes("MD5", std::move(a[0])));
      return unary_func_node(NodeKind::Lower, std::move(converted));
    }
    case Rule::Sha256:
      if (n != 1) return untouched(std::move(f));
      return hashbytes("SHA2_256", std::move(a[0]));
    case Rule::Sha512:
      if (n != 1) return untouched(std::move(f));
      return hashbytes("SHA2_512", std::move(a[0]));
    case Rule::ToHex: {
      if (n != 1) return untouched(std::move(f));
      Expression trimmed = call("LTRIM", args_of(hex_text_of(std::move(a[0])), expr::string_literal("0")));
      Expression nulled = call("NULLIF", args_of(std::move(trimmed), expr::string_literal("")));
      return call("ISNULL", args_of(std::move(nulled), expr::string_literal("0")));
    }
    case Rule::JsonQuery:
      if (n != 1) return untouched(std::move(f));
      return tsql_json_query_or_value(std::move(a[0]), expr::string_literal("$"));
    case Rule::GetPath:
      if (n != 2) return untouched(std::move(f));
      return tsql_json_query_or_value(std::move(a[0]), tsql_dollar_json_path(std::move(a[1])));
    case Rule::BoolAndAgg:
    case Rule::BoolOrAgg:
      if (n != 1) return untouched(std::move(f));
      return boolean_aggregate_to_bit(std::move(a[0]), std::nullopt, rule->rule == Rule::BoolAndAgg ? "MIN" : "MAX");
  }
  return untouched(std::move(f));
}

}  // namespace zsql
