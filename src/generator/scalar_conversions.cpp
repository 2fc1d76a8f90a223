// Scalar function writers with a form of their own: casts and conversions, DECODE and UUID,
// model prediction and distances, number and time series, and the XML functions.
#include <cctype>

#include "generator/scalar_writers.hpp"

namespace zsql::scalar {

namespace {

// Targets where TRY_CAST is a plain CAST (a failing cast there is already NULL, or they have
// no TRY_CAST at all).
constexpr DialectSet kTryCastAsCast = {D::PostgreSQL, D::MySQL,      D::SQLite, D::Hive,     D::Redshift,
                                       D::Oracle,     D::ClickHouse, D::Doris,  D::StarRocks};
// Targets whose UUID generator has a name of its own.
struct UuidName {
  DialectSet targets;
  std::string_view name;
};
constexpr UuidName kUuidNames[] = {
    {{D::PostgreSQL, D::Redshift}, "GEN_RANDOM_UUID"},
    {{D::BigQuery}, "GENERATE_UUID"},
    {{D::Snowflake}, "UUID_STRING"},
};
// Targets whose SEQUENCE is the series generator, and those of them that step in whole days.
constexpr DialectSet kSequenceName = {D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena};
constexpr DialectSet kWeekStepAsDays = gen_groups::kTrinoFamily;

Status write_cast_body(Generator& g, const Cast& p, bool with_format) {
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_keyword(" AS ");
  TRY(g.generate_data_type(*p.to));
  if (with_format && p.format) {
    g.write_keyword(" FORMAT ");
    TRY(g.generate_expression_guarded(*p.format));
  }
  g.write_raw(')');
  return ok_status();
}

// A plain decimal number: ASCII digits with at most one decimal point, and a digit.
bool is_plain_decimal(std::string_view text) {
  bool digit = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The count of a step of whole weeks (INTERVAL '2' WEEK, INTERVAL 2 WEEK, INTERVAL '2 week').
std::optional<std::string_view> week_step_count(const Expression& step) {
  if (!step.is(K::Interval)) return std::nullopt;
  const auto& interval = step.as<Interval>();
  if (!interval.this_ || !interval.this_->is(K::Literal)) return std::nullopt;
  const Literal& value = interval.this_->as<Literal>();
  const auto* text = value.get_if<Literal::String>();
  const auto* number = value.get_if<Literal::Number>();
  if (interval.unit) {
    const auto* simple = interval.unit->get_if<IntervalUnitSpec::Simple>();
    if (!simple || simple->unit != IntervalUnit::Week) return std::nullopt;
    if (text) return std::string_view(text->value);
    if (number) return std::string_view(number->value);
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  std::string_view s = text->value;
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  std::size_t gap = 0;
  while (gap < s.size() && !is_space(s[gap])) ++gap;
  std::size_t unit_at = gap;
  while (unit_at < s.size() && is_space(s[unit_at])) ++unit_at;
  if (gap == 0 || unit_at == gap || unit_at >= s.size()) return std::nullopt;
  std::string_view unit = s.substr(unit_at);
  if (unit.size() != 4) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(unit[i])) != "week"[i]) return std::nullopt;
  return s.substr(0, gap);
}

Expression days_for_weeks(std::string_view count) {
  Interval days;
  days.this_ = expr::string_literal("7");
  days.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{IntervalUnit::Day, false});
  BinaryOp product;
  product.left = Expression::make<K::Literal>(Literal(Literal::Number{std::string(count)}));
  product.right = Expression::make<K::Interval>(std::move(days));
  Paren paren;
  paren.this_ = Expression::make<K::Mul>(std::move(product));
  return Expression::make<K::Paren>(std::move(paren));
}

// One item of XMLNAMESPACES: a prefixed namespace as written, any other as the default one.
Status write_xml_namespace(Generator& g, const Expression& item) {
  if (!item.is(K::Alias)) g.write_keyword("DEFAULT ");
  return g.generate_expression_guarded(item);
}

// A new line at `level`.
void new_line(Generator& g, uint32_t level) {
  g.write_newline();
  const uint32_t saved = g.indent_level;
  g.indent_level = level;
  g.write_indent();
  g.indent_level = saved;
}

}  // namespace

// ---- casts and conversions ----

Status generate_cast_like(Generator& g, K kind, const Cast& p) {
  if (kind == K::SafeCast) {
    g.write_keyword("SAFE_CAST");
    return write_cast_body(g, p, true);
  }
  if (g.is(D::SingleStore)) {
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(" !:> ");
    return g.generate_data_type(*p.to);
  }
  if (g.is(D::Teradata)) {
    g.write_keyword("TRYCAST");
    return write_cast_body(g, p, false);
  }
  g.write_keyword(g.target_in(kTryCastAsCast) ? "CAST" : "TRY_CAST");
  return write_cast_body(g, p, true);
}

Status generate_convert(Generator& g, const ConvertFunc& p) {
  if (g.is(D::Redshift)) {
    g.write_keyword("CAST");
    g.write_raw('(');
    TRY(g.generate_expression_guarded(p.this_));
    g.write_keyword(" AS ");
    TRY(g.generate_data_type(*p.to));
    g.write_raw(')');
    return ok_status();
  }
  g.write_keyword("CONVERT");
  g.write_raw('(');
  TRY(g.generate_data_type(*p.to));
  g.write_raw(", ");
  TRY(g.generate_expression_guarded(p.this_));
  TRY(g.write_optional_argument(p.style));
  g.write_raw(')');
  return ok_status();
}

Status generate_to_double(Generator& g, const ToDouble& p) {
  if (p.safe && !p.format) {
    if (g.is(D::ClickHouse)) {
      g.write_raw("toFloat64OrNull(");
      TRY(g.generate_expression_guarded(p.this_));
      g.write_raw(')');
      return ok_status();
    }
    if (g.is(D::DuckDB)) {
      g.write_keyword("TRY_CAST");
      g.write_raw('(');
      TRY(g.generate_expression_guarded(p.this_));
      g.write_raw(' ');
      g.write_keyword("AS DOUBLE");
      g.write_raw(')');
      return ok_status();
    }
  }
  g.write_keyword(p.safe ? "TRY_TO_DOUBLE" : "TO_DOUBLE");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (p.format) {
    g.write_raw(", ");
    TRY(g.write_string_literal(*p.format));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_to_number(Generator& g, const ToNumber& p) {
  g.write_keyword(p.safe ? "TRY_TO_NUMBER" : "TO_NUMBER");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (g.is(D::Snowflake) && !p.format && !p.nlsparam && p.precision) {
    // The default precision and scale (38, 0) are left out.
    const std::string* precision = number_literal_text(*p.precision);
    const std::string* scale = p.scale ? number_literal_text(*p.scale) : nullptr;
    if (precision && *precision == "38" && (!p.scale || (scale && *scale == "0"))) {
      g.write_raw(')');
      return ok_status();
    }
  }
  TRY(g.write_optional_argument(p.format));
  TRY(g.write_optional_argument(p.nlsparam));
  TRY(g.write_optional_argument(p.precision));
  TRY(g.write_optional_argument(p.scale));
  g.write_raw(')');
  return ok_status();
}

Status generate_number_to_str(Generator& g, const NumberToStr& p) {
  g.write_keyword("FORMAT");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(", ");
  TRY(g.write_string_literal(p.format));
  TRY(g.write_optional_argument(p.culture));
  g.write_raw(')');
  return ok_status();
}

Status generate_cast_to_str_type(Generator& g, const CastToStrType& p) {
  g.write_keyword("CAST");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (p.to) {
    if (g.is(D::ClickHouse)) g.write_raw(", ");
    else g.write_keyword(" AS ");
    TRY(g.generate_expression_guarded(*p.to));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_convert_to_charset(Generator& g, const ConvertToCharset& p) {
  g.write_keyword("CONVERT");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  if (p.dest) {
    g.write_keyword(" USING ");
    TRY(g.generate_expression_guarded(*p.dest));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_on_condition(Generator& g, const OnCondition& p) {
  struct Clause {
    const std::optional<Expression>* value;
    std::string_view keyword;
  };
  const Clause clauses[] = {{&p.empty, " ON EMPTY"}, {&p.error, " ON ERROR"}, {&p.null, " ON NULL"}};
  bool first = true;
  for (const Clause& c : clauses) {
    if (!*c.value) continue;
    if (!first) g.write_space();
    first = false;
    TRY(g.generate_expression_guarded(**c.value));
    g.write_keyword(c.keyword);
  }
  return ok_status();
}

Status generate_overflow_truncate_behavior(Generator& g, const OverflowTruncateBehavior& p) {
  g.write_keyword("TRUNCATE");
  if (p.this_) {
    g.write_space();
    TRY(g.generate_expression_guarded(*p.this_));
  }
  g.write_keyword(p.with_count ? " WITH COUNT" : " WITHOUT COUNT");
  return ok_status();
}

// ---- hashing, encoding, UUID ----

Status generate_decode(Generator& g, const DecodeFunc& p) {
  g.write_keyword("DECODE");
  g.write_raw('(');
  TRY(g.generate_expression_guarded(p.this_));
  for (const auto& [search, result] : p.search_results) {
    g.write_raw(", ");
    TRY(g.generate_expression_guarded(search));
    g.write_raw(", ");
    TRY(g.generate_expression_guarded(result));
  }
  TRY(g.write_optional_argument(p.default_));
  g.write_raw(')');
  return ok_status();
}

Status generate_uuid(Generator& g, const Uuid& p) {
  std::string_view name = p.name ? std::string_view(*p.name) : "UUID";
  for (const UuidName& row : kUuidNames)
    if (g.target_in(row.targets)) name = row.name;
  g.write_keyword(name);
  g.write_raw('(');
  if (p.this_) TRY(g.generate_expression_guarded(*p.this_));
  g.write_raw(')');
  return ok_status();
}

// ---- machine learning and distances ----

Status generate_predict(Generator& g, const Predict& p) {
  g.write_keyword("ML.PREDICT");
  g.write_raw('(');
  g.write_keyword("MODEL ");
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw(", ");
  TRY(g.generate_expression_guarded(p.expression));
  TRY(g.write_optional_argument(p.params_struct));
  g.write_raw(')');
  return ok_status();
}

Status generate_euclidean_distance(Generator& g, const EuclideanDistance& p) {
  if (g.target_in({D::PostgreSQL, D::Redshift})) {
    TRY(g.generate_expression_guarded(p.this_));
    g.write_raw(" <-> ");
    return g.generate_expression_guarded(p.expression);
  }
  return g.write_binary_call("EUCLIDEAN_DISTANCE", p.this_, p.expression);
}

Status generate_model_attribute(Generator& g, const ModelAttribute& p) {
  TRY(g.generate_expression_guarded(p.this_));
  g.write_raw('!');
  return g.generate_expression_guarded(p.expression);
}

// ---- series ----

Status generate_generate_series(Generator& g, const GenerateSeries& p) {
  g.write_keyword(g.target_in(kSequenceName) ? "SEQUENCE" : "GENERATE_SERIES");
  g.write_raw('(');
  bool first = true;
  auto argument = [&](const Expression& e) -> Status {
    if (!first) g.write_raw(", ");
    first = false;
    return g.generate_expression_guarded(e);
  };
  if (p.start) TRY(argument(*p.start));
  if (p.end) TRY(argument(*p.end));
  if (p.step) {
    std::optional<std::string_view> weeks;
    if (g.target_in(kWeekStepAsDays)) weeks = week_step_count(*p.step);
    // The count goes into a number literal only when it reads as one.
    if (weeks && is_plain_decimal(*weeks)) {
      Expression step = days_for_weeks(*weeks);
      TRY(argument(step));
    } else {
      TRY(argument(*p.step));
    }
  }
  g.write_raw(')');
  return ok_status();
}

// ---- XML ----

Status generate_xml_table(Generator& g, const XMLTable& p) {
  const bool pretty = g.settings().pretty;
  const uint32_t level = g.indent_level;
  g.write_keyword("XMLTABLE");
  g.write_raw('(');
  if (pretty) {
    g.indent_level = level + 1;
    new_line(g, level + 1);
  }
  // The level is restored on every path out.
  struct Restore {
    Generator& g;
    uint32_t level;
    ~Restore() { g.indent_level = level; }
  } restore{g, level};

  if (p.namespaces) {
    g.write_keyword("XMLNAMESPACES");
    g.write_raw('(');
    if (p.namespaces->is(K::Tuple)) {
      const auto& items = p.namespaces->as<Tuple>().expressions;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) g.write_raw(", ");
        TRY(write_xml_namespace(g, items[i]));
      }
    } else {
      TRY(write_xml_namespace(g, *p.namespaces));
    }
    g.write_raw("), ");
  }
  TRY(g.generate_expression_guarded(p.this_));

  // A list of items: on one line after the keyword, or one per line one level deeper.
  auto items = [&](std::span<const Expression> list) -> Status {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (pretty) {
        if (i > 0) g.write_raw(',');
        new_line(g, level + 2);
      } else if (i > 0) {
        g.write_raw(", ");
      }
      TRY(g.generate_expression_guarded(list[i]));
    }
    return ok_status();
  };
  auto clause = [&](std::string_view keyword) {
    if (pretty) new_line(g, level + 1);
    else g.write_space();
    g.write_keyword(keyword);
    if (!pretty) g.write_space();
  };
  if (p.passing) {
    clause("PASSING");
    if (p.passing->is(K::Tuple)) TRY(items(p.passing->as<Tuple>().expressions));
    else TRY(items(std::span<const Expression>(&*p.passing, 1)));
  }
  if (p.by_ref) {
    if (pretty) new_line(g, level + 1);
    else g.write_space();
    g.write_keyword("RETURNING SEQUENCE BY REF");
  }
  if (!p.columns.empty()) {
    clause("COLUMNS");
    TRY(items(p.columns));
  }
  if (pretty) new_line(g, level);
  g.write_raw(')');
  return ok_status();
}

Status generate_xml_element(Generator& g, const XMLElement& p) {
  g.write_keyword("XMLELEMENT");
  g.write_raw('(');
  g.write_keyword(p.evalname ? "EVALNAME " : "NAME ");
  TRY(g.generate_expression_guarded(p.this_));
  for (const Expression& e : p.expressions) {
    g.write_raw(", ");
    TRY(g.generate_expression_guarded(e));
  }
  g.write_raw(')');
  return ok_status();
}

Status generate_xml_key_value_option(Generator& g, const XMLKeyValueOption& p) {
  TRY(g.generate_expression_guarded(p.this_));
  if (p.expression) {
    g.write_raw('(');
    TRY(g.generate_expression_guarded(*p.expression));
    g.write_raw(')');
  }
  return ok_status();
}

}  // namespace zsql::scalar
