#pragma once
// The kind writers of the scalar and date/time functions that have a form of their own (the
// calls that only write their fields in order are one table in scalar_dispatch.cpp). Each
// appends its kind's text for the generator's target and returns the first child's error.
#include "ast/accessors.hpp"
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql::scalar {

using D = DialectType;
using K = NodeKind;

// A number literal's text, or nothing for every other node.
inline const std::string* number_literal_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* n = e.as<Literal>().get_if<Literal::Number>();
  return n ? &n->value : nullptr;
}
// A string literal's text, or nothing for every other node.
inline const std::string* string_literal_text(const Expression& e) {
  if (!e.is(K::Literal)) return nullptr;
  const auto* s = e.as<Literal>().get_if<Literal::String>();
  return s ? &s->value : nullptr;
}
// The decimal text of a signed number into the output.
void write_i64(Generator& g, std::int64_t value);

// ---- simple calls, strings, math, conditionals, regular expressions (scalar.cpp) ----
Status generate_elt(Generator& g, const Elt& p);
Status generate_xor(Generator& g, const Xor& p);
Status generate_list(Generator& g, const List& p);
Status generate_to_map(Generator& g, const ToMap& p);
Status generate_columns(Generator& g, const Columns& p);
Status generate_apply(Generator& g, const Apply& p);
Status generate_get_extract(Generator& g, const GetExtract& p);
Status generate_trim(Generator& g, const TrimFunc& p);
Status generate_substring(Generator& g, const SubstringFunc& p);
Status generate_position(Generator& g, const PositionFunc& p);
Status generate_str_position(Generator& g, const StrPosition& p);
Status generate_char_func(Generator& g, const CharFunc& p);
Status generate_normalize(Generator& g, const Normalize& p);
Status generate_overlay(Generator& g, const OverlayFunc& p);
Status generate_translate_characters(Generator& g, const TranslateCharacters& p);
Status generate_log(Generator& g, const LogFunc& p);
Status generate_ceil_floor(Generator& g, std::string_view name, const Expression& value,
                           const std::optional<Expression>& middle, const std::optional<Expression>& to);
Status generate_power(Generator& g, const BinaryFunc& p);
Status generate_mod_func(Generator& g, const BinaryFunc& p);
Status generate_rand(Generator& g, const Rand& p);
Status generate_range_n(Generator& g, const RangeN& p);
Status generate_safe_arithmetic(Generator& g, K kind, const Expression& a, const Expression& b);
Status generate_if_func(Generator& g, const IfFunc& p);
Status generate_nvl(Generator& g, const BinaryFunc& p);
Status generate_regexp_like(Generator& g, const RegexpFunc& p);
Status generate_regexp_i_like(Generator& g, const RegexpILike& p);
Status generate_match_against(Generator& g, const MatchAgainst& p);

// ---- conversions, hashing, ML, geographic, series, XML (scalar_conversions.cpp) ----
Status generate_cast_like(Generator& g, K kind, const Cast& p);
Status generate_convert(Generator& g, const ConvertFunc& p);
Status generate_to_double(Generator& g, const ToDouble& p);
Status generate_to_number(Generator& g, const ToNumber& p);
Status generate_number_to_str(Generator& g, const NumberToStr& p);
Status generate_cast_to_str_type(Generator& g, const CastToStrType& p);
Status generate_convert_to_charset(Generator& g, const ConvertToCharset& p);
Status generate_on_condition(Generator& g, const OnCondition& p);
Status generate_overflow_truncate_behavior(Generator& g, const OverflowTruncateBehavior& p);
Status generate_decode(Generator& g, const DecodeFunc& p);
Status generate_uuid(Generator& g, const Uuid& p);
Status generate_predict(Generator& g, const Predict& p);
Status generate_euclidean_distance(Generator& g, const EuclideanDistance& p);
Status generate_model_attribute(Generator& g, const ModelAttribute& p);
Status generate_generate_series(Generator& g, const GenerateSeries& p);
Status generate_xml_table(Generator& g, const XMLTable& p);
Status generate_xml_element(Generator& g, const XMLElement& p);
Status generate_xml_key_value_option(Generator& g, const XMLKeyValueOption& p);

// ---- current values, arithmetic, truncation, construction, epochs, zones (datetime.cpp) ----
Status generate_current_time(Generator& g, const CurrentTime& p);
Status generate_current_timestamp(Generator& g, const CurrentTimestamp& p);
Status generate_keyword_with_argument(Generator& g, std::string_view keyword, const std::optional<Expression>& argument);
Status generate_utc_timestamp(Generator& g);
Status generate_current_user(Generator& g, const CurrentUser& p);
Status generate_current_schemas(Generator& g, const CurrentSchemas& p);
Status generate_date_diff(Generator& g, const DateDiffFunc& p);
Status generate_timestamp_sub(Generator& g, const TimestampSub& p);
Status generate_make_interval(Generator& g, const MakeInterval& p);
Status generate_extract(Generator& g, const ExtractFunc& p);
Status generate_date_trunc(Generator& g, const DateTruncFunc& p);
Status generate_last_day(Generator& g, const LastDayFunc& p);
Status generate_timestamp_from_parts(Generator& g, const TimestampFromParts& p);
Status generate_date(Generator& g, const UnaryFunc& p);
Status generate_timestamp(Generator& g, const TimestampFunc& p);
Status generate_time_str_to_date(Generator& g, const UnaryFunc& p);
Status generate_ts_or_ds_to_date(Generator& g, const TsOrDsToDate& p);
Status generate_unix_to_time(Generator& g, const UnixToTime& p);
Status generate_time_to_unix(Generator& g, const UnaryFunc& p);
Status generate_unix_timestamp(Generator& g, const UnixTimestampFunc& p);
Status generate_unix_to_str(Generator& g, const UnixToStr& p);
Status generate_str_to_unix(Generator& g, const StrToUnix& p);
Status generate_parse_time(Generator& g, const ParseTime& p);
Status generate_parse_datetime(Generator& g, const ParseDatetime& p);
Status generate_at_time_zone(Generator& g, const AtTimeZone& p);
Status generate_from_time_zone(Generator& g, const FromTimeZone& p);

}  // namespace zsql::scalar
