// Scalar function writers with a form of their own: simple calls (XOR chains, LIST, MAP,
// COLUMNS, APPLY, element extraction), string functions, math, conditionals and regular
// expressions. Per-target spellings are data: dialect sets named next to the rule they serve.
#include "generator/scalar_writers.hpp"

namespace zsql::scalar {

namespace {

using namespace gen_groups;

// The child with ", " before it.
Status comma_then(Generator& g, const Expression& e) {
  g.write_raw(", ");
  return g.generate_expression_guarded(e);
}

}  // namespace

// ---- simple calls ----

Status generate_xor(Generator& g, const Xor& p) {
  if (p.this_) {
    TRY(g.generate_expression_guarded(*p.this_));
    if (p.expression) {
      g.write_keyword(" XOR ");
      TRY(g.generate_expression_guarded(*p.expression));
    }
  }
  for (std::size_t i = 0; i < p.expressions.size(); ++i) {
    if (i > 0 || p.this_) g.write_keyword(" XOR ");
    TRY(g.generate_expression_guarded(p.expressions[i]));
  }
  return ok_status();
}

Status generate_list(Generator& g, const List& p) {
  g.write_keyword("LIST");
  const bool query = p.expressions.size() == 1 && p.expressions[0].is(K::Select);
  const bool brackets = !query && g.is(D::Materialize);
  g.write_raw(brackets ? '[' : '(');
  TRY(g.generate_list(p.expressions));
  g.write_raw(brackets ? ']' : ')');
  return ok_status();
}

Status generate_to_map(Generator& g, const ToMap& p) {
  // A query, or an operand that is not a struct of entries, stays an argument of MAP(...), so
  // that nothing the node holds is lost.
  if (!p.this_.is(K::Struct)) {
    g.write_keyword("MAP");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(')');
    return ok_status();
  }
  const bool duckdb = g.is(D::DuckDB);
  g.write_keyword("MAP");
  g.write_raw(duckdb ? " {" : "[");
  const auto& fields = p.this_.as<Struct>().fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) g.write_raw(", ");
    const Expression& value = fields[i].second;
    if (value.is(K::PropertyEQ)) {
      const auto& entry = value.as<BinaryOp>();
      TRY(g.generate_expression_guarded(entry.left));
      g.write_raw(duckdb ? ": " : " => ");
      TRY(g.generate_expression_guarded(entry.right));
    } else {
      TRY(g.generate_expression_guarded(value));
    }
  }
  g.write_raw(duckdb ? '}' : ']');
  return ok_status();
}

Status generate_columns(Generator& g, const Columns& p) {
  if (p.unpack && p.unpack->is(K::Boolean) && p.unpack->as<BooleanLiteral>().value) g.write_raw('*');
  g.write_keyword("COLUMNS");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(')');
  return ok_status();
}

Status generate_apply(Generator& g, const Apply& p) {
  TRY(g.generate_expression_guarded(p.this_));
  g.write_keyword(" APPLY");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.expression));
  g.write_raw(')');
  return ok_status();
}

Status generate_get_extract(Generator& g, const GetExtract& p) {
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw('[');
  TRY(g.generate_expression_guarded(p.expression));
  g.write_raw(']');
  return ok_status();
}

// ---- strings ----

namespace {
// Targets whose TRIM names its characters only in the standard FROM form.
constexpr DialectSet kTrimFromForm = {D::Hive, D::Spark, D::ClickHouse, D::Databricks};
// Targets that call it SUBSTR.
constexpr DialectSet kSubstrName = {D::Trino, D::Presto, D::Oracle, D::Athena};
// Targets that take only the comma form of SUBSTRING (SUBSTR is a plain call wherever it is the
// name), and the one that takes only FROM/FOR.
constexpr DialectSet kSubstringCommaOnly = {D::Hive,   D::Spark,  D::TSQL,     D::Databricks, D::Fabric,
                                            D::Trino,  D::Presto, D::Oracle,   D::Athena,     D::BigQuery,
                                            D::Snowflake};
constexpr DialectSet kSubstringFromOnly = {D::PostgreSQL};

enum class StrPositionForm : uint8_t { PositionIn, Locate, Instr, Charindex, ClickHousePosition, Strpos };
struct StrPositionRow {
  DialectSet targets;
  StrPositionForm form;
};
constexpr StrPositionRow kStrPositionForms[] = {
    {{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave}, StrPositionForm::PositionIn},
    {{D::MySQL, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore}, StrPositionForm::Locate},
    {{D::BigQuery, D::SQLite, D::Oracle, D::Teradata}, StrPositionForm::Instr},
    {{D::TSQL, D::Fabric, D::Snowflake}, StrPositionForm::Charindex},
    {{D::ClickHouse}, StrPositionForm::ClickHousePosition},
};
StrPositionForm str_position_form(const Generator& g) {
  for (const StrPositionRow& row : kStrPositionForms)
    if (g.target_in(row.targets)) return row.form;
  return StrPositionForm::Strpos;
}
}  // namespace

Status generate_trim(Generator& g, const TrimFunc& p) {
  const bool one_sided = p.position == TrimPosition::Leading || p.position == TrimPosition::Trailing;
  if (p.position_explicit && !p.characters && one_sided) {
    g.write_keyword(p.position == TrimPosition::Leading ? "LTRIM" : "RTRIM");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(')');
    return ok_status();
  }
  g.write_keyword("TRIM");
  g.write_raw('(');
  // A one-sided trim of named characters keeps its side: the function form would trim both.
  if (p.characters && (p.sql_standard_syntax || g.target_in(kTrimFromForm) || one_sided)) {
    if (p.position_explicit || one_sided) {
      static constexpr std::string_view kWords[] = {"BOTH ", "LEADING ", "TRAILING "};
      g.write_keyword(kWords[static_cast<std::size_t>(p.position)]);
    }
    TRY(g.generate_expression_guarded(*p.characters));
    g.write_keyword(" FROM ");
  } else if (!p.characters && p.sql_standard_syntax && !p.position_explicit) {
    g.write_keyword("FROM ");
  } else {
    TRY(g.generate_expression_guarded(p.this_));
    TRY(g.write_optional_argument(p.characters));
    g.write_raw(')');
    return ok_status();
  }
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(')');
  return ok_status();
}

Status generate_substring(Generator& g, const SubstringFunc& p) {
  g.write_keyword(g.target_in(kSubstrName) ? "SUBSTR" : "SUBSTRING");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  const bool from_form =
      !g.target_in(kSubstringCommaOnly) && (g.target_in(kSubstringFromOnly) || p.from_for_syntax);
  if (from_form) {
    g.write_keyword(" FROM ");
    TRY(g.generate_expression_guarded(p.start));
    if (p.length) {
      g.write_space();
      g.write_keyword("FOR");
      g.write_space();
      TRY(g.generate_expression_guarded(*p.length));
    }
  } else {
    TRY(comma_then(g, p.start));
    TRY(g.write_optional_argument(p.length));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_position(Generator& g, const PositionFunc& p) {
  g.write_keyword("POSITION");
  g.write_raw('(');
  if (g.is(D::ClickHouse)) {
    TRY(g.generate_expression_guarded(p.string));
    TRY(comma_then(g, p.substring));
  } else {
    TRY(g.generate_expression_guarded(p.substring));
    g.write_keyword(" IN ");
    TRY(g.generate_expression_guarded(p.string));
  }
  TRY(g.write_optional_argument(p.start));
  g.write_raw(')');
  return ok_status();
}

namespace {
// POSITION ... IN has no start argument: the search runs on the text from the start on, and
// a match is counted from the start of the whole text again (0 stays "not found").
Status position_in_from(Generator& g, const StrPosition& p) {
  auto search = [&]() -> Status {
    g.write_keyword("POSITION");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(*p.substr));
    g.write_raw(" IN ");
    g.write_keyword("SUBSTRING");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    g.write_keyword(" FROM ");
    TRY(g.generate_expression_guarded(*p.position));
    g.write_raw("))");
    return ok_status();
  };
  g.write_keyword("CASE WHEN ");
  TRY(search());
  g.write_raw(" = 0 ");
  g.write_keyword("THEN");
  g.write_raw(" 0 ");
  g.write_keyword("ELSE ");
  TRY(search());
  g.write_raw(" + ");
  const bool wrap = !p.position->is(K::Literal) && !p.position->is(K::Identifier) && !p.position->is(K::Column);
  if (wrap) g.write_raw('(');
  TRY(g.generate_expression_guarded(*p.position));
  if (wrap) g.write_raw(')');
  g.write_raw(" - 1 ");
  g.write_keyword("END");
  return ok_status();
}
}  // namespace

Status generate_str_position(Generator& g, const StrPosition& p) {
  switch (str_position_form(g)) {
    case StrPositionForm::PositionIn:
      if (p.substr && p.position) return position_in_from(g, p);
      g.write_keyword("POSITION");
      g.write_raw('(');
      if (p.substr) {
        TRY(g.generate_expression_guarded(*p.substr));
        g.write_raw(" IN ");
      }
      TRY(g.generate_expression_guarded(p.this_));
      break;
    case StrPositionForm::Locate:
    case StrPositionForm::Charindex:
      g.write_keyword(str_position_form(g) == StrPositionForm::Locate ? "LOCATE" : "CHARINDEX");
      g.write_raw('(');
      if (p.substr) {
        TRY(g.generate_expression_guarded(*p.substr));
        g.write_raw(", ");
      }
      TRY(g.generate_expression_guarded(p.this_));
      TRY(g.write_optional_argument(p.position));
      break;
    case StrPositionForm::Instr:
      g.write_keyword("INSTR");
      g.write_raw('(');
      TRY(g.generate_expression_guarded(p.this_));
      TRY(g.write_optional_argument(p.substr));
      if (p.position) TRY(g.write_optional_argument(p.position));
      else if (p.occurrence) g.write_raw(", 1");  // the occurrence stays the fourth argument
      TRY(g.write_optional_argument(p.occurrence));
      break;
    case StrPositionForm::ClickHousePosition:
    case StrPositionForm::Strpos:
      g.write_keyword(str_position_form(g) == StrPositionForm::Strpos ? "STRPOS" : "POSITION");
      g.write_raw('(');
      TRY(g.generate_expression_guarded(p.this_));
      TRY(g.write_optional_argument(p.substr));
      TRY(g.write_optional_argument(p.position));
      TRY(g.write_optional_argument(p.occurrence));
      break;
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_char_func(Generator& g, const CharFunc& p) {
  g.write_keyword(p.name ? std::string_view(*p.name) : "CHAR");
  g.write_raw('(');
  TRY(g.generate_list(p.args));
  if (p.charset) {
    g.write_keyword(" USING ");
    g.write_raw(*p.charset);
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_normalize(Generator& g, const Normalize& p) {
  g.write_keyword(p.is_casefold ? "NORMALIZE_AND_CASEFOLD" : "NORMALIZE");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  TRY(g.write_optional_argument(p.form));
  g.write_raw(')');
  return ok_status();
}

Status generate_overlay(Generator& g, const OverlayFunc& p) {
  g.write_keyword("OVERLAY");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_keyword(" PLACING ");
  TRY(g.generate_expression_guarded(p.replacement));
  g.write_keyword(" FROM ");
  TRY(g.generate_expression_guarded(p.from));
  if (p.length) {
    g.write_keyword(" FOR ");
    TRY(g.generate_expression_guarded(*p.length));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_translate_characters(Generator& g, const TranslateCharacters& p) {
  g.write_keyword("TRANSLATE");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_keyword(" USING ");
  TRY(g.generate_expression_guarded(p.expression));
  if (p.with_error) g.write_keyword(" WITH ERROR");
  g.write_raw(')');
  return ok_status();
}

// ---- math ----

namespace {
// Targets with LOG2 and LOG10 for the literal bases 2 and 10.
constexpr DialectSet kLogBaseNames = {D::Trino, D::Presto, D::ClickHouse, D::Athena};
// Targets whose two-argument LOG takes the value first.
constexpr DialectSet kLogValueFirst = {D::BigQuery, D::TSQL, D::Tableau, D::Fabric};
// Targets that write the remainder as the % operator.
constexpr DialectSet kModOperator = {D::PostgreSQL, D::MySQL, D::Snowflake, D::DuckDB,     D::Hive,   D::Spark,
                                     D::Trino,      D::Presto, D::TSQL,     D::Databricks, D::Athena, D::Fabric};
// Targets whose random function is RANDOM.
constexpr DialectSet kRandomName = {D::Snowflake, D::DuckDB};
// Targets that spell the overflow-safe operations TRY_.
constexpr DialectSet kTryArithmetic = kSparkFamily;
}  // namespace

Status generate_log(Generator& g, const LogFunc& p) {
  auto write_name = [&](std::string_view name) { g.write_raw(g.normalize_function_name_case(name)); };
  if (!p.base) {
    write_name("LOG");
  } else if (const std::string* base = number_literal_text(*p.base);
             base && g.target_in(kLogBaseNames) && (*base == "10" || *base == "2")) {
    write_name(*base == "10" ? "LOG10" : "LOG2");
  } else {
    write_name("LOG");
    g.write_raw('(');
    const bool value_first = g.target_in(kLogValueFirst);
    TRY(g.generate_expression_guarded(value_first ? p.this_ : *p.base));
    TRY(comma_then(g, value_first ? *p.base : p.this_));
    g.write_raw(')');
    return ok_status();
  }
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(')');
  return ok_status();
}

Status generate_ceil_floor(Generator& g, std::string_view name, const Expression& value,
                           const std::optional<Expression>& middle, const std::optional<Expression>& to) {
  g.write_keyword(name);
  g.write_raw('(');
  TRY(g.generate_expression_guarded(value));
  if (to) {
    g.write_keyword(" TO ");
    TRY(g.generate_expression_guarded(*to));
  } else {
    TRY(g.write_optional_argument(middle));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_power(Generator& g, const BinaryFunc& p) {
  if (g.is(D::Teradata)) {
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(" ** ");
    return g.generate_expression_guarded(p.expression);
  }
  return g.write_binary_call("POWER", p.this_, p.expression);
}

Status generate_mod_func(Generator& g, const BinaryFunc& p) {
  if (!g.target_in(kModOperator)) return g.write_binary_call("MOD", p.this_, p.expression);
  auto operand = [&](const Expression& e) -> Status {
    switch (e.kind()) {
      case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::ModFunc:
        g.write_raw('(');
        TRY(g.generate_expression_guarded(e));
        g.write_raw(')');
        return ok_status();
      default:
        return g.generate_expression_guarded(e);
    }
  };
  TRY(operand(p.this_));
  g.write_raw(" % ");
  return operand(p.expression);
}

Status generate_rand(Generator& g, const Rand& p) {
  if (p.lower || p.upper) {
    // A bound without the lower one moves up, as any absent argument leaves no gap.
    g.write_keyword("RANDOM");
    g.write_raw('(');
    if (p.lower) TRY(g.generate_expression_guarded(*p.lower));
    if (p.upper) {
      if (p.lower) g.write_raw(", ");
      TRY(g.generate_expression_guarded(*p.upper));
    }
    g.write_raw(')');
    return ok_status();
  }
  g.write_keyword(g.target_in(kRandomName) ? "RANDOM" : "RAND");
  g.write_raw('(');
  if (p.seed && !g.is(D::DuckDB)) TRY(g.generate_expression_guarded(*p.seed));
  g.write_raw(')');
  return ok_status();
}

Status generate_range_n(Generator& g, const RangeN& p) {
  g.write_keyword("RANGE_N");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_keyword(" BETWEEN ");
  TRY(g.generate_list(p.expressions));
  if (p.each) {
    g.write_keyword(" EACH ");
    TRY(g.generate_expression_guarded(*p.each));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_safe_arithmetic(Generator& g, K kind, const Expression& a, const Expression& b) {
  const bool try_names = g.target_in(kTryArithmetic);
  std::string_view name;
  switch (kind) {
    case K::SafeAdd: name = try_names ? "TRY_ADD" : "SAFE_ADD"; break;
    case K::SafeSubtract: name = try_names ? "TRY_SUBTRACT" : "SAFE_SUBTRACT"; break;
    default: name = try_names ? "TRY_MULTIPLY" : "SAFE_MULTIPLY"; break;
  }
  return g.write_binary_call(name, a, b);
}

// ---- conditionals ----

namespace {
enum class IfForm : uint8_t { Case, Exasol, Iff, Iif, ClickHouse, Drill, If };
struct IfRow {
  DialectSet targets;
  IfForm form;
};
constexpr IfRow kIfForms[] = {
    {{D::Exasol}, IfForm::Exasol},       {{D::Snowflake}, IfForm::Iff}, {{D::SQLite, D::TSQL}, IfForm::Iif},
    {{D::ClickHouse}, IfForm::ClickHouse}, {{D::Drill}, IfForm::Drill},
    // No IF function in these: the keyword form is the one they run.
    {{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::Oracle, D::Teradata}, IfForm::Case},
};

struct NvlRow {
  DialectSet targets;
  std::string_view name;
};
constexpr NvlRow kNvlNames[] = {
    {{D::PostgreSQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino, D::Presto, D::ClickHouse,
      D::Databricks, D::Athena},
     "COALESCE"},
    {{D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB}, "IFNULL"},
};
}  // namespace

Status generate_if_func(Generator& g, const IfFunc& p) {
  IfForm form = IfForm::If;
  if (g.generic_target()) form = IfForm::Case;
  for (const IfRow& row : kIfForms)
    if (g.target_in(row.targets)) form = row.form;

  if (form == IfForm::Case || form == IfForm::Exasol) {
    const bool exasol = form == IfForm::Exasol;
    g.write_keyword(exasol ? "IF " : "CASE WHEN ");
    TRY(g.generate_expression_guarded(p.condition));
    g.write_keyword(" THEN ");
    TRY(g.generate_expression_guarded(p.true_value));
    if (p.false_value) {
      g.write_keyword(" ELSE ");
      TRY(g.generate_expression_guarded(*p.false_value));
    }
    g.write_keyword(exasol ? " ENDIF" : " END");
    return ok_status();
  }
  switch (form) {
    case IfForm::Iff: g.write_raw("IFF"); break;
    case IfForm::Iif: g.write_raw("IIF"); break;
    case IfForm::ClickHouse: g.write_raw(p.original_name ? std::string_view(*p.original_name) : "IF"); break;
    case IfForm::Drill: g.write_raw("`IF`"); break;
    default: g.write_raw("IF"); break;
  }
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.condition));
  TRY(comma_then(g, p.true_value));
  TRY(g.write_optional_argument(p.false_value));
  g.write_raw(')');
  return ok_status();
}

Status generate_nvl(Generator& g, const BinaryFunc& p) {
  std::string_view name = "NVL";
  for (const NvlRow& row : kNvlNames)
    if (g.target_in(row.targets)) name = row.name;
  if (p.original_name) name = *p.original_name;
  return g.write_binary_call(name, p.this_, p.expression);
}

// ---- regular expressions and full-text search ----

namespace {
constexpr DialectSet kRlikeOperator = {D::Hive, D::Spark, D::Databricks, D::SingleStore};
constexpr DialectSet kCaseInsensitiveMatchOperator = {D::PostgreSQL, D::Redshift};
constexpr DialectSet kTextSearchOperator = {D::PostgreSQL, D::Redshift};

Status infix(Generator& g, const Expression& left, std::string_view op, bool keyword, const Expression& right) {
  TRY(g.generate_expression_guarded(left));
  if (keyword) g.write_keyword(op);
  else g.write_raw(op);
  return g.generate_expression_guarded(right);
}

Status call3(Generator& g, std::string_view name, const Expression& a, const Expression& b,
             const std::optional<Expression>& c) {
  g.write_keyword(name);
  g.write_raw('(');
  TRY(g.generate_expression_guarded(a));
  TRY(comma_then(g, b));
  TRY(g.write_optional_argument(c));
  g.write_raw(')');
  return ok_status();
}
}  // namespace

Status generate_regexp_like(Generator& g, const RegexpFunc& p) {
  if (g.is(D::StarRocks)) return call3(g, "REGEXP", p.this_, p.pattern, p.flags);
  if (!p.flags) {
    if (g.is(D::PostgreSQL)) return infix(g, p.this_, " ~ ", false, p.pattern);
    if (g.is(D::ClickHouse)) {
      g.write_raw("match(");
      TRY(g.generate_expression_guarded(p.this_));
      TRY(comma_then(g, p.pattern));
      g.write_raw(')');
      return ok_status();
    }
    if (g.is(D::Exasol)) return infix(g, p.this_, " REGEXP_LIKE ", true, p.pattern);
    if (g.target_in(kRlikeOperator)) return infix(g, p.this_, " RLIKE ", true, p.pattern);
  }
  return call3(g, "REGEXP_LIKE", p.this_, p.pattern, p.flags);
}

Status generate_regexp_i_like(Generator& g, const RegexpILike& p) {
  if (g.is(D::Snowflake)) {
    g.write_keyword("REGEXP_LIKE");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    TRY(comma_then(g, p.expression));
    if (p.flag) TRY(comma_then(g, *p.flag));
    else g.write_raw(", 'i'");
    g.write_raw(')');
    return ok_status();
  }
  // The operator forms have no place for a flag: with one, the call keeps it.
  if (p.flag) return call3(g, "REGEXP_ILIKE", p.this_, p.expression, p.flag);
  if (g.target_in(kCaseInsensitiveMatchOperator)) return infix(g, p.this_, " ~* ", false, p.expression);
  if (!g.is(D::ClickHouse)) return infix(g, p.this_, " REGEXP_ILIKE ", true, p.expression);

  // ClickHouse: match() with the inline case-insensitivity marker in front of the pattern.
  g.write_raw("match(");
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(", ");
  if (const std::string* pattern = string_literal_text(p.expression)) {
    std::string marked;
    marked.reserve(pattern->size() + 4);
    marked.append("(?i)").append(*pattern);
    Expression literal = expr::string_literal_from_string(std::move(marked));
    TRY(g.generate_expression_guarded(literal));
    g.write_raw(')');
    return ok_status();
  }
  g.write_raw("concat('(?i)', ");
  TRY(g.generate_expression_guarded(p.expression));
  g.write_raw("))");
  return ok_status();
}

Status generate_match_against(Generator& g, const MatchAgainst& p) {
  if (g.target_in(kTextSearchOperator)) {
    if (p.expressions.empty()) return ok_status();
    const bool several = p.expressions.size() > 1;
    if (several) g.write_raw('(');
    for (std::size_t i = 0; i < p.expressions.size(); ++i) {
      if (i > 0) g.write_keyword(" OR ");
      TRY(g.generate_expression_guarded(p.expressions[i]));
      g.write_raw(" @@ ");
      TRY(g.generate_expression_guarded(p.this_));
    }
    if (several) g.write_raw(')');
    return ok_status();
  }
  g.write_keyword("MATCH");
  g.write_raw('(');
  TRY(g.generate_list(p.expressions));
  g.write_raw(") ");
  g.write_keyword("AGAINST");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (p.modifier) {
    g.write_space();
    TRY(g.generate_expression_guarded(*p.modifier));
  }
  g.write_raw(')');
  return ok_status();
}

}  // namespace zsql::scalar
