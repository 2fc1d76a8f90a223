// Operator and function-name forms of the dispatch: the text of each kind per target dialect
// (a table), then the shared writer that writes the node with it.
#include <array>

#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using namespace gen_groups;
using K = NodeKind;

// One text of a kind: for the dialects in `only`, or for every other target when `only` is
// empty. The entries of a kind are tried in order; the first that applies wins.
struct FormText {
  K kind;
  DialectSet only;
  std::string_view text;
};

constexpr DialectSet kMinMaxBoolAggs = {D::MySQL, D::SQLite, D::Oracle};

constexpr FormText kFormTexts[] = {
    // Binary operators.
    {K::Add, {}, "+"},
    {K::Sub, {}, "-"},
    {K::Mul, {}, "*"},
    {K::Div, {}, "/"},
    {K::Mod, {D::Teradata}, "MOD"},
    {K::Mod, {}, "%"},
    {K::Neq, {}, "<>"},
    {K::Lt, {}, "<"},
    {K::Lte, {}, "<="},
    {K::Gt, {}, ">"},
    {K::Gte, {}, ">="},
    {K::Match, {}, "MATCH"},
    {K::Glob, {}, "GLOB"},
    {K::Adjacent, {}, "-|-"},
    {K::TsMatch, {}, "@@"},
    {K::PropertyEQ, {}, ":="},
    {K::ArrayContainsAll, {}, "@>"},
    {K::ArrayContainedBy, {}, "<@"},
    {K::ArrayOverlaps, {}, "&&"},
    {K::JSONBContainsAllTopKeys, {}, "?&"},
    {K::JSONBContainsAnyTopKeys, {}, "?|"},
    {K::JSONBDeleteAtPath, {}, "#-"},
    {K::ExtendsLeft, {}, "&<"},
    {K::ExtendsRight, {}, "&>"},
    {K::BitwiseAnd, kTrinoPresto, "BITWISE_AND"},
    {K::BitwiseAnd, {}, "&"},
    {K::BitwiseOr, kTrinoPresto, "BITWISE_OR"},
    {K::BitwiseOr, {}, "|"},
    {K::BitwiseXor, kTrinoPresto, "BITWISE_XOR"},
    {K::BitwiseXor, {D::PostgreSQL}, "#"},
    {K::BitwiseXor, {}, "^"},
    {K::BitwiseLeftShift, kTrinoPresto, "BITWISE_LEFT_SHIFT"},
    {K::BitwiseLeftShift, kSparkFamily, "SHIFTLEFT"},
    {K::BitwiseLeftShift, {}, "<<"},
    {K::BitwiseRightShift, kTrinoPresto, "BITWISE_RIGHT_SHIFT"},
    {K::BitwiseRightShift, kSparkFamily, "SHIFTRIGHT"},
    {K::BitwiseRightShift, {}, ">>"},
    {K::BitwiseNot, kTrinoPresto, "BITWISE_NOT"},
    {K::BitwiseNot, {}, "~"},

    // Unary functions.
    {K::Reverse, {}, "REVERSE"},
    {K::Abs, {}, "ABS"},
    {K::Ln, {}, "LN"},
    {K::Exp, {}, "EXP"},
    {K::Sign, {}, "SIGN"},
    {K::Ascii, {}, "ASCII"},
    {K::Chr, {}, "CHR"},
    {K::Soundex, {}, "SOUNDEX"},
    {K::Radians, {}, "RADIANS"},
    {K::Degrees, {}, "DEGREES"},
    {K::Sin, {}, "SIN"},
    {K::Cos, {}, "COS"},
    {K::Tan, {}, "TAN"},
    {K::Asin, {}, "ASIN"},
    {K::Acos, {}, "ACOS"},
    {K::Atan, {}, "ATAN"},
    {K::Year, {}, "YEAR"},
    {K::Month, {}, "MONTH"},
    {K::Day, {}, "DAY"},
    {K::Hour, {}, "HOUR"},
    {K::Minute, {}, "MINUTE"},
    {K::Second, {}, "SECOND"},
    {K::Quarter, {}, "QUARTER"},
    {K::Epoch, {}, "EPOCH"},
    {K::EpochMs, {}, "EPOCH_MS"},
    {K::ArrayLength, {}, "ARRAY_LENGTH"},
    {K::ArraySize, {}, "ARRAY_SIZE"},
    {K::Cardinality, {}, "CARDINALITY"},
    {K::ArrayReverse, {}, "ARRAY_REVERSE"},
    {K::ArrayDistinct, {}, "ARRAY_DISTINCT"},
    {K::Explode, {}, "EXPLODE"},
    {K::ExplodeOuter, {}, "EXPLODE_OUTER"},
    {K::MapFromEntries, {}, "MAP_FROM_ENTRIES"},
    {K::MapKeys, {}, "MAP_KEYS"},
    {K::MapValues, {}, "MAP_VALUES"},
    {K::JsonArrayLength, {}, "JSON_ARRAY_LENGTH"},
    {K::JsonKeys, {}, "JSON_KEYS"},
    {K::JsonType, {}, "JSON_TYPE"},
    {K::ToJson, {}, "TO_JSON"},
    {K::Typeof, {}, "TYPEOF"},
    {K::DateStrToDate, {}, "DATE_STR_TO_DATE"},
    {K::DateToDateStr, {}, "DATE_TO_DATE_STR"},
    {K::Initcap, {}, "INITCAP"},
    {K::ArrayCompact, {}, "ARRAY_COMPACT"},
    {K::LTrim, {}, "LTRIM"},
    {K::RTrim, {}, "RTRIM"},
    {K::ArrayFlatten, {}, "FLATTEN"},
    {K::DayOfWeek, {D::DuckDB}, "ISODOW"},
    {K::DayOfWeek, kTrinoFamily, "DAY_OF_WEEK"},
    {K::DayOfWeek, {}, "DAYOFWEEK"},
    {K::DayOfMonth, kTrinoFamily, "DAY_OF_MONTH"},
    {K::DayOfMonth, {}, "DAYOFMONTH"},
    {K::DayOfYear, kTrinoFamily, "DAY_OF_YEAR"},
    {K::DayOfYear, {}, "DAYOFYEAR"},
    {K::WeekOfYear, {D::MySQL, D::DuckDB, D::Hive, D::Spark, D::Databricks}, "WEEKOFYEAR"},
    {K::WeekOfYear, {}, "WEEK_OF_YEAR"},
    {K::ParseJson, {D::DuckDB}, "JSON"},
    {K::ParseJson, kTrinoFamily, "JSON_PARSE"},
    {K::ParseJson, {}, "PARSE_JSON"},

    // Unary functions that keep their written name.
    {K::Upper, {}, "UPPER"},
    {K::Lower, {}, "LOWER"},
    {K::Length, kTSQLFamily, "LEN"},
    {K::Length, {}, "LENGTH"},

    // Two-argument functions.
    {K::NullIf, {}, "NULLIF"},
    {K::IfNull, {D::Snowflake}, "COALESCE"},
    {K::IfNull, {}, "IFNULL"},
    {K::Contains, {}, "CONTAINS"},
    {K::StartsWith, kSparkFamily, "STARTSWITH"},
    {K::StartsWith, {}, "STARTS_WITH"},
    {K::EndsWith, {D::Snowflake, D::Spark, D::Databricks}, "ENDSWITH"},
    {K::EndsWith, {D::ClickHouse}, "endsWith"},
    {K::EndsWith, {}, "ENDS_WITH"},
    {K::Levenshtein, {}, "LEVENSHTEIN"},
    {K::AddMonths, {}, "ADD_MONTHS"},
    {K::MonthsBetween, {}, "MONTHS_BETWEEN"},
    {K::NextDay, {}, "NEXT_DAY"},
    {K::ArrayContains, {}, "ARRAY_CONTAINS"},
    {K::ArrayPosition, {}, "ARRAY_POSITION"},
    {K::ArrayAppend, {}, "ARRAY_APPEND"},
    {K::ArrayPrepend, {}, "ARRAY_PREPEND"},
    {K::ArrayUnion, {}, "ARRAY_UNION"},
    {K::ArrayExcept, {}, "ARRAY_EXCEPT"},
    {K::ArrayRemove, {}, "ARRAY_REMOVE"},
    {K::MapFromArrays, {}, "MAP_FROM_ARRAYS"},
    {K::MapContainsKey, {}, "MAP_CONTAINS_KEY"},
    {K::ElementAt, {}, "ELEMENT_AT"},
    {K::JsonMergePatch, {}, "JSON_MERGE_PATCH"},
    {K::Atan2, {}, "ATAN2"},

    // Variadic functions.
    {K::Greatest, {}, "GREATEST"},
    {K::Least, {}, "LEAST"},
    {K::ArrayZip, {}, "ARRAYS_ZIP"},
    {K::MapConcat, {}, "MAP_CONCAT"},
    {K::JsonArray, {}, "JSON_ARRAY"},
    {K::ArrayConcat, {}, "ARRAY_CONCAT"},
    {K::Coalesce, {}, "COALESCE"},
    {K::ArrayIntersect, {}, "ARRAY_INTERSECT"},

    // Aggregates.
    {K::Sum, {}, "SUM"},
    {K::Avg, {}, "AVG"},
    {K::Min, {}, "MIN"},
    {K::Max, {}, "MAX"},
    {K::CountIf, {}, "COUNT_IF"},
    {K::Stddev, {}, "STDDEV"},
    {K::StddevPop, {}, "STDDEV_POP"},
    {K::Variance, {}, "VARIANCE"},
    {K::VarSamp, {}, "VAR_SAMP"},
    {K::Median, {}, "MEDIAN"},
    {K::Mode, {}, "MODE"},
    {K::AnyValue, {}, "ANY_VALUE"},
    {K::ApproxCountDistinct, {}, "APPROX_COUNT_DISTINCT"},
    {K::ArrayConcatAgg, {}, "ARRAY_CONCAT_AGG"},
    {K::BitwiseAndAgg, {}, "BIT_AND"},
    {K::BitwiseOrAgg, {}, "BIT_OR"},
    {K::BitwiseXorAgg, {}, "BIT_XOR"},
    {K::StddevSamp, {D::Snowflake}, "STDDEV"},
    {K::StddevSamp, {}, "STDDEV_SAMP"},
    {K::VarPop, {D::Snowflake}, "VARIANCE_POP"},
    {K::VarPop, {}, "VAR_POP"},
    {K::Skewness, {D::Snowflake}, "SKEW"},
    {K::Skewness, {}, "SKEWNESS"},
    {K::LogicalAnd, kMinMaxBoolAggs, "MIN"},
    {K::LogicalAnd, {D::Snowflake}, "BOOLAND_AGG"},
    {K::LogicalAnd, {}, "BOOL_AND"},
    {K::LogicalOr, kMinMaxBoolAggs, "MAX"},
    {K::LogicalOr, {D::Snowflake}, "BOOLOR_AGG"},
    {K::LogicalOr, {}, "BOOL_OR"},
    {K::ApproxDistinct, {D::BigQuery, D::Hive, D::Spark, D::Databricks}, "APPROX_COUNT_DISTINCT"},
    {K::ApproxDistinct, {}, "APPROX_DISTINCT"},
    {K::ArrayAgg, {}, "ARRAY_AGG"},

    // Other named writers.
    {K::First, {}, "FIRST"},
    {K::Last, {}, "LAST"},
    {K::Percentile, {}, "PERCENTILE"},
    {K::PercentileCont, {}, "PERCENTILE_CONT"},
    {K::PercentileDisc, {}, "PERCENTILE_DISC"},
    {K::Lead, {}, "LEAD"},
    {K::Lag, {}, "LAG"},
    {K::FirstValue, {}, "FIRST_VALUE"},
    {K::LastValue, {}, "LAST_VALUE"},
    {K::ArrayJoin, {}, "ARRAY_JOIN"},
    {K::ArrayToString, {}, "ARRAY_TO_STRING"},
    {K::Sequence, {}, "SEQUENCE"},
    {K::Generate, {}, "GENERATE_SERIES"},
    {K::TransformKeys, {}, "TRANSFORM_KEYS"},
    {K::TransformValues, {}, "TRANSFORM_VALUES"},
    {K::JsonExtract, {}, "JSON_EXTRACT"},
    {K::JsonExtractScalar, {}, "JSON_EXTRACT_SCALAR"},
    {K::JsonQuery, {}, "JSON_QUERY"},
    {K::JsonValue, {}, "JSON_VALUE"},
    {K::JsonExtractPath, {}, "JSON_EXTRACT_PATH"},
    {K::JsonRemove, {}, "JSON_REMOVE"},
    {K::JsonSet, {}, "JSON_SET"},
    {K::JsonInsert, {}, "JSON_INSERT"},
    {K::Left, {}, "LEFT"},
    {K::Right, {}, "RIGHT"},
    {K::Lpad, {}, "LPAD"},
    {K::Rpad, {}, "RPAD"},
    {K::Sqrt, {}, "SQRT"},
    {K::Cbrt, {}, "CBRT"},
    {K::DateAdd, {}, "DATE_ADD"},
    {K::DateSub, {}, "DATE_SUB"},
    {K::DateFormat, {}, "DATE_FORMAT"},
    {K::FormatDate, {}, "FORMAT_DATE"},
};

constexpr std::size_t kNoText = 0xFFFF;

// For each kind, the index of its first entry in kFormTexts (kNoText: none).
constexpr std::array<uint16_t, kKindCount> make_first_index() {
  std::array<uint16_t, kKindCount> first{};
  for (auto& f : first) f = kNoText;
  for (std::size_t i = std::size(kFormTexts); i-- > 0;) first[static_cast<std::size_t>(kFormTexts[i].kind)] = i;
  return first;
}
constexpr std::array<uint16_t, kKindCount> kFirstText = make_first_index();

// Every kind's entries are contiguous and end with an entry for every other target.
constexpr bool texts_well_formed() {
  for (std::size_t i = 0; i < std::size(kFormTexts); ++i) {
    K kind = kFormTexts[i].kind;
    if (kFirstText[static_cast<std::size_t>(kind)] != i && kFormTexts[i - 1].kind != kind) return false;
    bool last_of_kind = i + 1 == std::size(kFormTexts) || kFormTexts[i + 1].kind != kind;
    if (last_of_kind && kFormTexts[i].only.bits() != 0) return false;
  }
  return true;
}
static_assert(texts_well_formed(), "each kind's texts must be contiguous and end with the default text");

}  // namespace

// The text of an operator or function-name kind for a target (none: the generic target).
std::string_view operator_form_text(NodeKind kind, DialectType target) {
  std::size_t i = kFirstText[static_cast<std::size_t>(kind)];
  if (i == kNoText) return {};
  for (; i < std::size(kFormTexts) && kFormTexts[i].kind == kind; ++i) {
    const FormText& f = kFormTexts[i];
    if (f.only.bits() == 0 || (target != kNoDialectType && f.only.contains(target))) return f.text;
  }
  return {};
}

Status Generator::generate_operator_form(const Expression& e) {
  const K kind = e.kind();
  const std::string_view text = operator_form_text(kind, cfg_->dialect);

  // NAME(left, right) for the operators that some targets spell as functions.
  auto binary_function = [&](const BinaryOp& op) -> Status {
    write_keyword(text);
    write_raw('(');
    TRY(generate_expression_guarded(op.left));
    write_raw(", ");
    TRY(generate_expression_guarded(op.right));
    write_raw(')');
    return ok_status();
  };
  auto is_word = [](std::string_view t) { return !t.empty() && ((t[0] >= 'A' && t[0] <= 'Z') || t[0] == '_'); };

  switch (kind) {
    case K::And:
      return generate_logical_chain(e.as<BinaryOp>(), K::And);
    case K::Concat:
      if (is(D::MySQL)) return generate_concat_function(e.as<BinaryOp>());
      return generate_binary_op(e.as<BinaryOp>(), concat_operator_text());
    case K::BitwiseAnd: case K::BitwiseOr: case K::BitwiseXor: case K::BitwiseLeftShift: case K::BitwiseRightShift:
      // The function spellings are the texts made of letters.
      if (is_word(text)) return binary_function(e.as<BinaryOp>());
      return generate_binary_op(e.as<BinaryOp>(), text);
    case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Neq: case K::Lt: case K::Lte:
    case K::Gt: case K::Gte: case K::Match: case K::Glob: case K::Adjacent: case K::TsMatch: case K::PropertyEQ:
    case K::ArrayContainsAll: case K::ArrayContainedBy: case K::ArrayOverlaps: case K::JSONBContainsAllTopKeys:
    case K::JSONBContainsAnyTopKeys: case K::JSONBDeleteAtPath: case K::ExtendsLeft: case K::ExtendsRight:
      return generate_binary_op(e.as<BinaryOp>(), text);

    case K::ILike:
      return generate_like(e.as<LikeOp>(), "ILIKE", false);
    case K::Not: {
      const Expression& operand = e.as<UnaryOp>().this_;
      if (operand.is(K::Like)) return generate_like(operand.as<LikeOp>(), "LIKE", true);
      if (operand.is(K::ILike)) return generate_like(operand.as<LikeOp>(), "ILIKE", true);
      return generate_unary_op(operand, "NOT");
    }
    case K::Neg:
      return generate_unary_op(e.as<UnaryOp>().this_, "-");
    case K::BitwiseNot:
      if (is_word(text)) {
        write_keyword(text);
        write_raw('(');
        TRY(generate_expression_guarded(e.as<UnaryOp>().this_));
        write_raw(')');
        return ok_status();
      }
      return generate_unary_op(e.as<UnaryOp>().this_, text);
    case K::All:
      return generate_quantified(e.as<QuantifiedExpr>(), "ALL");

    case K::IntDiv: {
      const auto& f = e.as<BinaryFunc>();
      if (is(D::DuckDB)) {
        TRY(generate_expression_guarded(f.this_));
        write_raw(" // ");
        return generate_expression_guarded(f.expression);
      }
      if (target_in(kHiveFamily)) {
        TRY(generate_expression_guarded(f.this_));
        write_space();
        write_keyword("DIV");
        write_space();
        return generate_expression_guarded(f.expression);
      }
      if (is(D::ClickHouse)) write_raw("intDiv(");
      else {
        write_keyword("DIV");
        write_raw('(');
      }
      TRY(generate_expression_guarded(f.this_));
      write_raw(", ");
      TRY(generate_expression_guarded(f.expression));
      write_raw(')');
      return ok_status();
    }
    case K::Initcap:
      if (target_in(kTrinoFamily)) {
        write_keyword("REGEXP_REPLACE");
        write_raw('(');
        TRY(generate_expression_guarded(e.as<UnaryFunc>().this_));
        write_raw(", '(\\w)(\\w*)', x -> UPPER(x[1]) || LOWER(x[2]))");
        return ok_status();
      }
      return generate_unary_function(text, e.as<UnaryFunc>());
    case K::ArrayCompact:
      if (is(D::DuckDB)) {
        write_raw("LIST_FILTER(");
        TRY(generate_expression_guarded(e.as<UnaryFunc>().this_));
        write_raw(", _u -> NOT _u IS NULL)");
        return ok_status();
      }
      return generate_unary_function(text, e.as<UnaryFunc>());
    case K::ParseJson: {
      const auto& f = e.as<UnaryFunc>();
      if (target_in({D::PostgreSQL, D::Redshift})) {
        write_keyword("CAST");
        write_raw('(');
        TRY(generate_expression_guarded(f.this_));
        write_keyword(" AS ");
        write_keyword("JSON");
        write_raw(')');
        return ok_status();
      }
      if (target_in({D::MySQL, D::Spark, D::TSQL, D::SingleStore, D::TiDB})) return generate_expression_guarded(f.this_);
      return generate_unary_function(text, f);
    }
    case K::ApproxDistinct:
      if (is(D::Redshift)) {
        write_keyword("APPROXIMATE COUNT");
        write_raw('(');
        write_keyword("DISTINCT");
        write_space();
        TRY(generate_expression_guarded(e.as<AggFunc>().this_));
        write_raw(')');
        return ok_status();
      }
      return generate_agg_func(text, e.as<AggFunc>());

    case K::Reverse: case K::Abs: case K::Ln: case K::Exp: case K::Sign: case K::Ascii: case K::Chr:
    case K::Soundex: case K::Radians: case K::Degrees: case K::Sin: case K::Cos: case K::Tan: case K::Asin:
    case K::Acos: case K::Atan: case K::Year: case K::Month: case K::Day: case K::Hour: case K::Minute:
    case K::Second: case K::Quarter: case K::Epoch: case K::EpochMs: case K::ArrayLength: case K::ArraySize:
    case K::Cardinality: case K::ArrayReverse: case K::ArrayDistinct: case K::Explode: case K::ExplodeOuter:
    case K::MapFromEntries: case K::MapKeys: case K::MapValues: case K::JsonArrayLength: case K::JsonKeys:
    case K::JsonType: case K::ToJson: case K::Typeof: case K::DateStrToDate: case K::DateToDateStr:
    case K::LTrim: case K::RTrim: case K::ArrayFlatten: case K::DayOfWeek: case K::DayOfMonth:
    case K::DayOfYear: case K::WeekOfYear:
      return generate_unary_function(text, e.as<UnaryFunc>());
    case K::Upper: case K::Lower: case K::Length:
      return generate_named_unary_function(text, e.as<UnaryFunc>());

    case K::Atan2: {
      const auto& f = e.as<BinaryFunc>();
      return generate_two_argument_call(f.original_name ? std::string_view(*f.original_name) : text, f);
    }
    case K::NullIf: case K::IfNull: case K::Contains: case K::StartsWith: case K::EndsWith: case K::Levenshtein:
    case K::AddMonths: case K::MonthsBetween: case K::NextDay: case K::ArrayContains: case K::ArrayPosition:
    case K::ArrayAppend: case K::ArrayPrepend: case K::ArrayUnion: case K::ArrayExcept: case K::ArrayRemove:
    case K::MapFromArrays: case K::MapContainsKey: case K::ElementAt: case K::JsonMergePatch:
      return generate_two_argument_call(text, e.as<BinaryFunc>());

    case K::Coalesce: case K::ArrayIntersect: {
      const auto& f = e.as<VarArgFunc>();
      return generate_var_arg_function(f.original_name ? std::string_view(*f.original_name) : text, f);
    }
    case K::Greatest: case K::Least: case K::ArrayZip: case K::MapConcat: case K::JsonArray: case K::ArrayConcat:
      return generate_var_arg_function(text, e.as<VarArgFunc>());

    case K::ArrayAgg: {
      const auto& f = e.as<AggFunc>();
      if (f.name) return generate_agg_func(to_ascii_uppercase(*f.name), f);
      return generate_agg_func(text, f);
    }
    case K::Sum: case K::Avg: case K::Min: case K::Max: case K::CountIf: case K::Stddev: case K::StddevPop:
    case K::StddevSamp: case K::Variance: case K::VarPop: case K::VarSamp: case K::Median: case K::Mode:
    case K::AnyValue: case K::ApproxCountDistinct: case K::Skewness: case K::ArrayConcatAgg:
    case K::BitwiseAndAgg: case K::BitwiseOrAgg: case K::BitwiseXorAgg: case K::LogicalAnd: case K::LogicalOr:
      return generate_agg_func(text, e.as<AggFunc>());

    case K::First: case K::Last:
      return generate_first_last(text, e.as<AggFunc>());
    case K::Percentile: case K::PercentileCont: case K::PercentileDisc:
      return generate_percentile(text, e.as<PercentileFunc>());
    case K::Lead: case K::Lag:
      return generate_lead_lag(text, e.as<LeadLagFunc>());
    case K::FirstValue: case K::LastValue:
      return generate_first_last_value(text, e.as<ValueFunc>());
    case K::ArrayJoin: case K::ArrayToString:
      return generate_array_join(text, e.as<ArrayJoinFunc>());
    case K::Sequence: case K::Generate:
      return generate_sequence(text, e.as<SequenceFunc>());
    case K::TransformKeys: case K::TransformValues:
      return generate_transform_keys(text, e.as<TransformFunc>());
    case K::JsonExtract: case K::JsonExtractScalar: case K::JsonQuery: case K::JsonValue:
      return generate_json_extract_func(text, e.as<JsonExtractFunc>());
    case K::JsonExtractPath: case K::JsonRemove:
      return generate_json_path_func(text, e.as<JsonPathFunc>());
    case K::JsonSet: case K::JsonInsert:
      return generate_json_modify_func(text, e.as<JsonModifyFunc>());
    case K::Left: case K::Right:
      return generate_left_right(text, e.as<LeftRightFunc>());
    case K::Lpad: case K::Rpad:
      return generate_pad_call(text, e.as<PadFunc>());
    case K::Sqrt: case K::Cbrt:
      return generate_root_call(text, e.as<UnaryFunc>());
    case K::DateAdd: case K::DateSub:
      return generate_date_add_sub(text, e.as<DateAddFunc>());
    case K::DateFormat: case K::FormatDate:
      return generate_date_format_call(text, e.as<DateFormatFunc>());
    default:
      return CoreError::internal("node kind routed to the wrong operator writer");
  }
}

}  // namespace zsql
