// Kind dispatch of the scalar and date/time function writers, and the one writer of every call
// that only writes its record's fields: NAME(field, field, ...) in declaration order, an absent
// optional field left out with its separator, a list field contributing its elements. Which
// fields such a call leaves out, and how it writes a text field, is a row of `kFieldCalls`.
#include <array>
#include <charconv>
#include <type_traits>

#include "ast_gen/reflect.hpp"
#include "generator/scalar_writers.hpp"

namespace zsql {

namespace {

using namespace scalar;

// How a call writes the text fields of its record.
enum class TextArg : uint8_t {
  Keyword,  // a unit name: keyword case
  Literal,  // a format or method: a string literal of the target
};

struct FieldCall {
  K kind;
  std::string_view name;
  std::array<std::string_view, 3> skipped{};  // fields never written
  TextArg text = TextArg::Keyword;
};

constexpr FieldCall kFieldCalls[] = {
    // Simple calls.
    {K::Elt, "ELT"},
    {K::Getbit, "GETBIT", {"zero_is_msb"}},
    {K::Transform, "TRANSFORM"},
    // Strings.
    {K::Split, "SPLIT"},
    {K::Stuff, "STUFF"},
    {K::Repeat, "REPEAT"},
    {K::Search, "SEARCH"},
    {K::Replace, "REPLACE"},
    {K::ConcatWs, "CONCAT_WS"},
    {K::Translate, "TRANSLATE"},
    {K::SplitPart, "SPLIT_PART"},
    {K::SubstringIndex, "SUBSTRING_INDEX"},
    // Math.
    {K::Round, "ROUND"},
    {K::TruncFunc, "TRUNCATE"},
    {K::WidthBucket, "WIDTH_BUCKET", {"threshold"}},
    {K::RangeBucket, "RANGE_BUCKET"},
    {K::Randn, "RANDN"},
    {K::Randstr, "RANDSTR"},
    {K::Uniform, "UNIFORM"},
    {K::Zipf, "ZIPF"},
    {K::Normal, "NORMAL"},
    {K::FromBase, "FROM_BASE"},
    {K::Float64, "FLOAT64"},
    {K::SafeDivide, "SAFE_DIVIDE"},
    // Conditionals.
    {K::Nvl2, "NVL2"},
    {K::Nullif, "NULLIF"},
    {K::EqualNull, "EQUAL_NULL"},
    {K::DecodeCase, "DECODE"},
    // Regular expressions.
    {K::RegexpCount, "REGEXP_COUNT"},
    {K::RegexpInstr, "REGEXP_INSTR"},
    {K::RegexpSplit, "REGEXP_SPLIT"},
    {K::RegexpExtract, "REGEXP_EXTRACT"},
    {K::RegexpExtractAll, "REGEXP_EXTRACT_ALL", {"parameters", "position", "occurrence"}},
    {K::RegexpReplace, "REGEXP_REPLACE"},
    {K::RegexpFullMatch, "REGEXP_FULL_MATCH", {"options"}},
    // Conversions.
    {K::ToDecfloat, "TO_DECFLOAT", {}, TextArg::Literal},
    {K::TryToDecfloat, "TRY_TO_DECFLOAT", {}, TextArg::Literal},
    {K::ToBoolean, "TO_BOOLEAN", {"safe"}},
    {K::ToBinary, "TO_BINARY", {"safe"}, TextArg::Literal},
    {K::ToChar, "TO_CHAR", {"is_numeric"}, TextArg::Literal},
    // Hashing, encoding, compression, encryption.
    {K::SHA2, "SHA2"},
    {K::SHA2Digest, "SHA2_DIGEST"},
    {K::MD5Digest, "MD5"},
    {K::StandardHash, "STANDARD_HASH"},
    {K::FarmFingerprint, "FARM_FINGERPRINT"},
    {K::Base64Encode, "BASE64_ENCODE"},
    {K::Base64DecodeBinary, "BASE64_DECODE_BINARY"},
    {K::Base64DecodeString, "BASE64_DECODE_STRING"},
    {K::TryBase64DecodeBinary, "TRY_BASE64_DECODE_BINARY"},
    {K::TryBase64DecodeString, "TRY_BASE64_DECODE_STRING"},
    {K::HexEncode, "HEX_ENCODE", {"case"}},
    {K::Unhex, "UNHEX"},
    {K::Encode, "ENCODE"},
    {K::Encrypt, "ENCRYPT"},
    {K::Decrypt, "DECRYPT", {"safe"}},
    {K::EncryptRaw, "ENCRYPT_RAW"},
    {K::DecryptRaw, "DECRYPT_RAW", {"aead", "safe"}},
    {K::Compress, "COMPRESS", {}, TextArg::Literal},
    {K::DecompressBinary, "DECOMPRESS", {}, TextArg::Literal},
    {K::DecompressString, "DECOMPRESS", {}, TextArg::Literal},
    // Machine learning, AI, vectors, similarity.
    {K::MLForecast, "ML.FORECAST"},
    {K::MLTranslate, "ML.TRANSLATE"},
    {K::GenerateEmbedding, "ML.GENERATE_EMBEDDING", {"is_text"}},
    {K::AIClassify, "AI_CLASSIFY"},
    {K::FeaturesAtTime, "FEATURES_AT_TIME"},
    {K::VectorSearch, "VECTOR_SEARCH", {"options"}},
    {K::CosineDistance, "COSINE_DISTANCE"},
    {K::ManhattanDistance, "MANHATTAN_DISTANCE"},
    {K::DotProduct, "DOT_PRODUCT"},
    {K::JarowinklerSimilarity, "JAROWINKLER_SIMILARITY"},
    // Geography, network, URLs, files.
    {K::StPoint, "ST_POINT", {"null"}},
    {K::StDistance, "ST_DISTANCE"},
    {K::ParseIp, "PARSE_IP"},
    {K::SearchIp, "SEARCH_IP"},
    {K::ParseUrl, "PARSE_URL"},
    {K::ReadCSV, "READ_CSV"},
    {K::ReadParquet, "READ_PARQUET"},
    {K::ToFile, "TO_FILE", {"safe"}},
    // XML.
    {K::XMLGet, "XMLGET"},
    {K::CheckXml, "CHECK_XML", {"disable_auto_convert"}},
    // Date and time arithmetic: the unit text in keyword case.
    {K::DatetimeAdd, "DATETIME_ADD"},
    {K::DatetimeSub, "DATETIME_SUB"},
    {K::DatetimeDiff, "DATETIME_DIFF"},
    {K::TimeAdd, "TIME_ADD"},
    {K::TimeSub, "TIME_SUB"},
    {K::TimeDiff, "TIME_DIFF"},
    {K::TimestampAdd, "TIMESTAMP_ADD"},
    {K::TimestampDiff, "TIMESTAMP_DIFF"},
    {K::TsOrDsDiff, "TS_OR_DS_DIFF"},
    {K::TsOrDsAdd, "TS_OR_DS_ADD"},
    {K::DateBin, "DATE_BIN", {"unit", "zone"}},
    // Truncation and calendar.
    {K::DatetimeTrunc, "DATETIME_TRUNC"},
    {K::TimeTrunc, "TIME_TRUNC", {"zone"}},
    {K::TimeSlice, "TIME_SLICE", {"kind"}},
    {K::PreviousDay, "PREVIOUS_DAY"},
    {K::Week, "WEEK"},
    {K::Dayname, "DAYNAME", {"abbreviated"}},
    {K::Monthname, "MONTHNAME", {"abbreviated"}},
    // Construction.
    {K::MakeDate, "MAKE_DATE"},
    {K::MakeTimestamp, "MAKE_TIMESTAMP"},
    {K::DateFromParts, "DATE_FROM_PARTS", {"allow_overflow"}},
    {K::TimeFromParts, "TIME_FROM_PARTS", {"fractions", "precision"}},
    {K::TimestampTzFromParts, "TIMESTAMP_TZ_FROM_PARTS"},
    {K::Time, "TIME", {"original_name"}},
    {K::Datetime, "DATETIME"},
    {K::ToDate, "TO_DATE"},
    {K::ToTimestamp, "TO_TIMESTAMP"},
    {K::TimeStrToTime, "TIME_STR_TO_TIME", {"zone"}},
    {K::TsOrDsToTime, "TS_OR_DS_TO_TIME", {"safe"}, TextArg::Literal},
    // Epochs, zones, series.
    {K::FromUnixtime, "FROM_UNIXTIME"},
    {K::ConvertTimezone, "CONVERT_TIMEZONE", {"options"}},
    {K::GenerateDateArray, "GENERATE_DATE_ARRAY"},
    {K::GenerateTimestampArray, "GENERATE_TIMESTAMP_ARRAY"},
    {K::GapFill, "GAP_FILL", {"origin", "ignore_nulls"}},
};

constexpr FieldCall field_call(K kind) {
  for (const FieldCall& f : kFieldCalls)
    if (f.kind == kind) return f;
  return kFieldCalls[0];  // not reached: every caller names a kind of the table
}

// The fields of R that `call` leaves out, one bit per field index. Every skipped name must
// be a field of the record (checked at compile time).
template <class R>
constexpr uint32_t skipped_fields(const FieldCall& call) {
  uint32_t mask = 0;
  for (const std::string_view& name : call.skipped) {
    if (name.empty()) continue;
    bool found = false;
    for (const FieldInfo& f : RecordMeta<R>::fields)
      if (f.name == name) {
        mask |= uint32_t{1} << f.index;
        found = true;
      }
    if (!found) throw "skipped field is not a field of the record";
  }
  return mask;
}

template <class T>
inline constexpr bool kIgnoredField = false;  // flags, data types and the like: never written

template <K Kind>
Status write_field_call(Generator& g, const Expression& e) {
  using R = payload_type_t<Kind>;
  static constexpr FieldCall call = field_call(Kind);
  static_assert(call.kind == Kind, "kind missing from the field-call table");
  static constexpr uint32_t skipped = skipped_fields<R>(call);
  const R& p = e.payload<Kind>();

  g.write_keyword(call.name);
  g.write_raw('(');
  bool first = true;
  auto separate = [&] {
    if (!first) g.write_raw(", ");
    first = false;
  };
  auto write_text = [&](std::string_view text) {
    separate();
    if constexpr (call.text == TextArg::Literal) (void)g.write_string_literal(text);
    else g.write_keyword(text);
  };
  Status status = ok_status();
  RecordMeta<R>::for_each(p, [&](auto field, const auto& member) {
    if (!status.ok() || (skipped >> decltype(field)::index & 1u)) return;
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<M, Expression>) {
      separate();
      status = g.generate_expression_guarded(member);
    } else if constexpr (std::is_same_v<M, std::optional<Expression>>) {
      if (!member) return;
      separate();
      status = g.generate_expression_guarded(*member);
    } else if constexpr (std::is_same_v<M, std::vector<Expression>>) {
      for (const Expression& item : member) {
        separate();
        status = g.generate_expression_guarded(item);
        if (!status.ok()) return;
      }
    } else if constexpr (std::is_same_v<M, std::string>) {
      write_text(member);
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
      if (member) write_text(*member);
    } else if constexpr (std::is_same_v<M, std::optional<std::int64_t>>) {
      if (!member) return;
      separate();
      write_i64(g, *member);
    }
  });
  TRY(status);
  g.write_raw(')');
  return ok_status();
}

}  // namespace

namespace scalar {
void write_i64(Generator& g, std::int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  g.output.append(buf, end);
}
}  // namespace scalar

Status Generator::write_optional_argument(const std::optional<Expression>& argument) {
  if (!argument) return ok_status();
  write_raw(", ");
  return generate_expression_guarded(*argument);
}

Status Generator::write_binary_call(std::string_view name, const Expression& first, const Expression& second) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(first));
  write_raw(", ");
  TRY(generate_expression_guarded(second));
  write_raw(')');
  return ok_status();
}

// The writers that the core's function-name forms hand a per-target name.
Status Generator::generate_left_right(std::string_view name, const LeftRightFunc& payload) {
  return write_binary_call(name, payload.this_, payload.length);
}

Status Generator::generate_pad_call(std::string_view name, const PadFunc& payload) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(payload.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(payload.length));
  TRY(write_optional_argument(payload.fill));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_root_call(std::string_view name, const UnaryFunc& payload) {
  return generate_unary_function(name, payload);
}

Status Generator::generate_date_format_call(std::string_view name, const DateFormatFunc& payload) {
  return write_binary_call(name, payload.this_, payload.format);
}

Status Generator::dispatch_scalar(const Expression& e) {
  Generator& g = *this;
  switch (e.kind()) {
#define ZSQL_FIELD_CALL(kind) \
  case K::kind:               \
    return write_field_call<K::kind>(g, e);
    ZSQL_FIELD_CALL(Elt) ZSQL_FIELD_CALL(Getbit) ZSQL_FIELD_CALL(Transform) ZSQL_FIELD_CALL(Split)
    ZSQL_FIELD_CALL(Stuff) ZSQL_FIELD_CALL(Repeat) ZSQL_FIELD_CALL(Search) ZSQL_FIELD_CALL(Replace)
    ZSQL_FIELD_CALL(ConcatWs) ZSQL_FIELD_CALL(Translate) ZSQL_FIELD_CALL(SplitPart) ZSQL_FIELD_CALL(SubstringIndex)
    ZSQL_FIELD_CALL(Round) ZSQL_FIELD_CALL(TruncFunc) ZSQL_FIELD_CALL(WidthBucket) ZSQL_FIELD_CALL(RangeBucket)
    ZSQL_FIELD_CALL(Randn) ZSQL_FIELD_CALL(Randstr) ZSQL_FIELD_CALL(Uniform) ZSQL_FIELD_CALL(Zipf)
    ZSQL_FIELD_CALL(Normal) ZSQL_FIELD_CALL(FromBase) ZSQL_FIELD_CALL(Float64) ZSQL_FIELD_CALL(SafeDivide)
    ZSQL_FIELD_CALL(Nvl2) ZSQL_FIELD_CALL(Nullif) ZSQL_FIELD_CALL(EqualNull) ZSQL_FIELD_CALL(DecodeCase)
    ZSQL_FIELD_CALL(RegexpCount) ZSQL_FIELD_CALL(RegexpInstr) ZSQL_FIELD_CALL(RegexpSplit)
    ZSQL_FIELD_CALL(RegexpExtract) ZSQL_FIELD_CALL(RegexpExtractAll) ZSQL_FIELD_CALL(RegexpReplace)
    ZSQL_FIELD_CALL(RegexpFullMatch) ZSQL_FIELD_CALL(ToDecfloat) ZSQL_FIELD_CALL(TryToDecfloat)
    ZSQL_FIELD_CALL(ToBoolean) ZSQL_FIELD_CALL(ToBinary) ZSQL_FIELD_CALL(ToChar) ZSQL_FIELD_CALL(SHA2)
    ZSQL_FIELD_CALL(SHA2Digest) ZSQL_FIELD_CALL(MD5Digest) ZSQL_FIELD_CALL(StandardHash)
    ZSQL_FIELD_CALL(FarmFingerprint) ZSQL_FIELD_CALL(Base64Encode) ZSQL_FIELD_CALL(Base64DecodeBinary)
    ZSQL_FIELD_CALL(Base64DecodeString) ZSQL_FIELD_CALL(TryBase64DecodeBinary)
    ZSQL_FIELD_CALL(TryBase64DecodeString) ZSQL_FIELD_CALL(HexEncode) ZSQL_FIELD_CALL(Unhex)
    ZSQL_FIELD_CALL(Encode) ZSQL_FIELD_CALL(Encrypt) ZSQL_FIELD_CALL(Decrypt) ZSQL_FIELD_CALL(EncryptRaw)
    ZSQL_FIELD_CALL(DecryptRaw) ZSQL_FIELD_CALL(Compress) ZSQL_FIELD_CALL(DecompressBinary)
    ZSQL_FIELD_CALL(DecompressString) ZSQL_FIELD_CALL(MLForecast) ZSQL_FIELD_CALL(MLTranslate)
    ZSQL_FIELD_CALL(GenerateEmbedding) ZSQL_FIELD_CALL(AIClassify) ZSQL_FIELD_CALL(FeaturesAtTime)
    ZSQL_FIELD_CALL(VectorSearch) ZSQL_FIELD_CALL(CosineDistance) ZSQL_FIELD_CALL(ManhattanDistance)
    ZSQL_FIELD_CALL(DotProduct) ZSQL_FIELD_CALL(JarowinklerSimilarity) ZSQL_FIELD_CALL(StPoint)
    ZSQL_FIELD_CALL(StDistance) ZSQL_FIELD_CALL(ParseIp) ZSQL_FIELD_CALL(SearchIp) ZSQL_FIELD_CALL(ParseUrl)
    ZSQL_FIELD_CALL(ReadCSV) ZSQL_FIELD_CALL(ReadParquet) ZSQL_FIELD_CALL(ToFile) ZSQL_FIELD_CALL(XMLGet)
    ZSQL_FIELD_CALL(CheckXml) ZSQL_FIELD_CALL(DatetimeAdd) ZSQL_FIELD_CALL(DatetimeSub)
    ZSQL_FIELD_CALL(DatetimeDiff) ZSQL_FIELD_CALL(TimeAdd) ZSQL_FIELD_CALL(TimeSub) ZSQL_FIELD_CALL(TimeDiff)
    ZSQL_FIELD_CALL(TimestampAdd) ZSQL_FIELD_CALL(TimestampDiff) ZSQL_FIELD_CALL(TsOrDsDiff)
    ZSQL_FIELD_CALL(TsOrDsAdd) ZSQL_FIELD_CALL(DateBin) ZSQL_FIELD_CALL(DatetimeTrunc) ZSQL_FIELD_CALL(TimeTrunc)
    ZSQL_FIELD_CALL(TimeSlice) ZSQL_FIELD_CALL(PreviousDay) ZSQL_FIELD_CALL(Week) ZSQL_FIELD_CALL(Dayname)
    ZSQL_FIELD_CALL(Monthname) ZSQL_FIELD_CALL(MakeDate) ZSQL_FIELD_CALL(MakeTimestamp)
    ZSQL_FIELD_CALL(DateFromParts) ZSQL_FIELD_CALL(TimeFromParts) ZSQL_FIELD_CALL(TimestampTzFromParts)
    ZSQL_FIELD_CALL(Time) ZSQL_FIELD_CALL(Datetime) ZSQL_FIELD_CALL(ToDate) ZSQL_FIELD_CALL(ToTimestamp)
    ZSQL_FIELD_CALL(TimeStrToTime) ZSQL_FIELD_CALL(TsOrDsToTime) ZSQL_FIELD_CALL(FromUnixtime)
    ZSQL_FIELD_CALL(ConvertTimezone) ZSQL_FIELD_CALL(GenerateDateArray) ZSQL_FIELD_CALL(GenerateTimestampArray)
    ZSQL_FIELD_CALL(GapFill)
#undef ZSQL_FIELD_CALL

    // Simple calls, strings, math, conditionals, regular expressions.
    case K::Xor: return scalar::generate_xor(g, e.as<Xor>());
    case K::List: return scalar::generate_list(g, e.as<List>());
    case K::ToMap: return scalar::generate_to_map(g, e.as<ToMap>());
    case K::Columns: return scalar::generate_columns(g, e.as<Columns>());
    case K::Apply: return scalar::generate_apply(g, e.as<Apply>());
    case K::GetExtract: return scalar::generate_get_extract(g, e.as<GetExtract>());
    case K::Trim: return scalar::generate_trim(g, e.as<TrimFunc>());
    case K::Substring: return scalar::generate_substring(g, e.as<SubstringFunc>());
    case K::Position: return scalar::generate_position(g, e.as<PositionFunc>());
    case K::StrPosition: return scalar::generate_str_position(g, e.as<StrPosition>());
    case K::CharFunc: return scalar::generate_char_func(g, e.as<CharFunc>());
    case K::Normalize: return scalar::generate_normalize(g, e.as<Normalize>());
    case K::Overlay: return scalar::generate_overlay(g, e.as<OverlayFunc>());
    case K::TranslateCharacters: return scalar::generate_translate_characters(g, e.as<TranslateCharacters>());
    case K::Log: return scalar::generate_log(g, e.as<LogFunc>());
    case K::Ceil: {
      const auto& p = e.as<CeilFunc>();
      return scalar::generate_ceil_floor(g, "CEIL", p.this_, p.decimals, p.to);
    }
    case K::Floor: {
      const auto& p = e.as<FloorFunc>();
      return scalar::generate_ceil_floor(g, "FLOOR", p.this_, p.scale, p.to);
    }
    case K::Power: return scalar::generate_power(g, e.as<BinaryFunc>());
    case K::ModFunc: return scalar::generate_mod_func(g, e.as<BinaryFunc>());
    case K::Rand: return scalar::generate_rand(g, e.as<Rand>());
    case K::RangeN: return scalar::generate_range_n(g, e.as<RangeN>());
    case K::SafeAdd: return scalar::generate_safe_arithmetic(g, K::SafeAdd, e.as<SafeAdd>().this_, e.as<SafeAdd>().expression);
    case K::SafeSubtract:
      return scalar::generate_safe_arithmetic(g, K::SafeSubtract, e.as<SafeSubtract>().this_, e.as<SafeSubtract>().expression);
    case K::SafeMultiply:
      return scalar::generate_safe_arithmetic(g, K::SafeMultiply, e.as<SafeMultiply>().this_, e.as<SafeMultiply>().expression);
    case K::IfFunc: return scalar::generate_if_func(g, e.as<IfFunc>());
    case K::Nvl: return scalar::generate_nvl(g, e.as<BinaryFunc>());
    case K::RegexpLike: return scalar::generate_regexp_like(g, e.as<RegexpFunc>());
    case K::RegexpILike: return scalar::generate_regexp_i_like(g, e.as<RegexpILike>());
    case K::MatchAgainst: return scalar::generate_match_against(g, e.as<MatchAgainst>());

    // Conversions, hashing, ML, geography, series, XML.
    case K::TryCast: case K::SafeCast: return scalar::generate_cast_like(g, e.kind(), e.as<Cast>());
    case K::Convert: return scalar::generate_convert(g, e.as<ConvertFunc>());
    case K::ToDouble: return scalar::generate_to_double(g, e.as<ToDouble>());
    case K::ToNumber: return scalar::generate_to_number(g, e.as<ToNumber>());
    case K::NumberToStr: return scalar::generate_number_to_str(g, e.as<NumberToStr>());
    case K::CastToStrType: return scalar::generate_cast_to_str_type(g, e.as<CastToStrType>());
    case K::ConvertToCharset: return scalar::generate_convert_to_charset(g, e.as<ConvertToCharset>());
    case K::OnCondition: return scalar::generate_on_condition(g, e.as<OnCondition>());
    case K::OverflowTruncateBehavior: return scalar::generate_overflow_truncate_behavior(g, e.as<OverflowTruncateBehavior>());
    case K::Decode: return scalar::generate_decode(g, e.as<DecodeFunc>());
    case K::Uuid: return scalar::generate_uuid(g, e.as<Uuid>());
    case K::Predict: return scalar::generate_predict(g, e.as<Predict>());
    case K::EuclideanDistance: return scalar::generate_euclidean_distance(g, e.as<EuclideanDistance>());
    case K::ModelAttribute: return scalar::generate_model_attribute(g, e.as<ModelAttribute>());
    case K::GenerateSeries: return scalar::generate_generate_series(g, e.as<GenerateSeries>());
    case K::XMLTable: return scalar::generate_xml_table(g, e.as<XMLTable>());
    case K::XMLElement: return scalar::generate_xml_element(g, e.as<XMLElement>());
    case K::XMLKeyValueOption: return scalar::generate_xml_key_value_option(g, e.as<XMLKeyValueOption>());

    // Date and time.
    case K::CurrentTime: return scalar::generate_current_time(g, e.as<CurrentTime>());
    case K::CurrentTimestamp: return scalar::generate_current_timestamp(g, e.as<CurrentTimestamp>());
    case K::CurrentDatetime: return scalar::generate_keyword_with_argument(g, "CURRENT_DATETIME", e.as<CurrentDatetime>().this_);
    case K::Localtime: return scalar::generate_keyword_with_argument(g, "LOCALTIME", e.as<Localtime>().this_);
    case K::Localtimestamp: return scalar::generate_keyword_with_argument(g, "LOCALTIMESTAMP", e.as<Localtimestamp>().this_);
    case K::UtcTime: g.write_keyword("UTC_TIME"); return ok_status();
    case K::UtcTimestamp: return scalar::generate_utc_timestamp(g);
    case K::Systimestamp: g.write_keyword("SYSTIMESTAMP"); return ok_status();
    case K::CurrentUser: return scalar::generate_current_user(g, e.as<CurrentUser>());
    case K::CurrentSchema: g.write_keyword("CURRENT_SCHEMA"); return ok_status();
    case K::CurrentSchemas: return scalar::generate_current_schemas(g, e.as<CurrentSchemas>());
    case K::DateDiff: return scalar::generate_date_diff(g, e.as<DateDiffFunc>());
    case K::TimestampSub: return scalar::generate_timestamp_sub(g, e.as<TimestampSub>());
    case K::MakeInterval: return scalar::generate_make_interval(g, e.as<MakeInterval>());
    case K::Extract: return scalar::generate_extract(g, e.as<ExtractFunc>());
    case K::DateTrunc: case K::TimestampTrunc: return scalar::generate_date_trunc(g, e.as<DateTruncFunc>());
    case K::LastDay: return scalar::generate_last_day(g, e.as<LastDayFunc>());
    case K::TimestampFromParts: return scalar::generate_timestamp_from_parts(g, e.as<TimestampFromParts>());
    case K::Date: return scalar::generate_date(g, e.as<UnaryFunc>());
    case K::Timestamp: return scalar::generate_timestamp(g, e.as<TimestampFunc>());
    case K::TimeStrToDate: return scalar::generate_time_str_to_date(g, e.as<UnaryFunc>());
    case K::TsOrDsToDate: return scalar::generate_ts_or_ds_to_date(g, e.as<TsOrDsToDate>());
    case K::UnixToTime: return scalar::generate_unix_to_time(g, e.as<UnixToTime>());
    case K::TimeToUnix: return scalar::generate_time_to_unix(g, e.as<UnaryFunc>());
    case K::UnixTimestamp: return scalar::generate_unix_timestamp(g, e.as<UnixTimestampFunc>());
    case K::UnixToStr: return scalar::generate_unix_to_str(g, e.as<UnixToStr>());
    case K::StrToUnix: return scalar::generate_str_to_unix(g, e.as<StrToUnix>());
    case K::StrToDate: return generate_str_to_date(e.as<StrToDate>());
    case K::StrToTime: return generate_str_to_time(e.as<StrToTime>());
    case K::TimeToStr: return generate_time_to_str(e.as<TimeToStr>());
    case K::ParseTime: return scalar::generate_parse_time(g, e.as<ParseTime>());
    case K::ParseDatetime: return scalar::generate_parse_datetime(g, e.as<ParseDatetime>());
    case K::AtTimeZone: return scalar::generate_at_time_zone(g, e.as<AtTimeZone>());
    case K::FromTimeZone: return scalar::generate_from_time_zone(g, e.as<FromTimeZone>());
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
