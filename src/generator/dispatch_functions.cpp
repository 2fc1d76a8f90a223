// Kind dispatch of the functions area. Each kind not built yet fails with a Generate error that
// names it; replace an entry by the call of its writer when the writer exists. The calls of fixed
// shape (a name and the node's fields in order) are one table and one writer.
#include <array>

#include "generator/functions_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// A call written as NAME(fields...): the name and the fields left out (bit i: field i).
struct FixedCall {
  NodeKind kind;
  std::string_view name;
  uint64_t skip;
};

constexpr FixedCall kFixedCalls[] = {
    {K::ArgMax, "ARG_MAX", 0},
    {K::ArgMin, "ARG_MIN", 0},
    {K::ObjectAgg, "OBJECT_AGG", 0},
    {K::AIAgg, "AI_AGG", 0},
    {K::Hll, "HLL", 0},
    {K::Minhash, "MINHASH", 0},
    {K::HashAgg, "HASH_AGG", 0},
    {K::GroupingId, "GROUPING_ID", 0},
    {K::Quantile, "QUANTILE", 0},
    {K::ApproxQuantile, "APPROX_QUANTILE", (1u << 4)},
    {K::ApproxQuantiles, "APPROX_QUANTILES", 0},
    {K::ApproxTopK, "APPROX_TOP_K", 0},
    {K::ApproxTopSum, "APPROX_TOP_SUM", 0},
    {K::ApproxTopKCombine, "APPROX_TOP_K_COMBINE", 0},
    {K::ApproxTopKEstimate, "APPROX_TOP_K_ESTIMATE", 0},
    {K::ApproxTopKAccumulate, "APPROX_TOP_K_ACCUMULATE", 0},
    {K::ApproxPercentileEstimate, "APPROX_PERCENTILE_ESTIMATE", 0},
    {K::ArrayAll, "ARRAY_ALL", 0},
    {K::ArrayAny, "ARRAY_ANY", 0},
    {K::ArraySort, "ARRAY_SORT", 0},
    {K::SortArray, "SORT_ARRAY", (1u << 2)},
    {K::StringToArray, "STRING_TO_ARRAY", 0},
    {K::ArrayFilter, "FILTER", 0},
    {K::ArrayTransform, "TRANSFORM", 0},
    {K::Reduce, "REDUCE", 0},
    {K::ArrayConstructCompact, "ARRAY_CONSTRUCT_COMPACT", 0},
    {K::MapCat, "MAP_CAT", 0},
    {K::MapPick, "MAP_PICK", 0},
    {K::MapDelete, "MAP_DELETE", 0},
    {K::MapInsert, "MAP_INSERT", 0},
    {K::ObjectInsert, "OBJECT_INSERT", 0},
    {K::JSONExtractScalar, "JSON_EXTRACT_SCALAR", (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5)},
    {K::JSONBExtractScalar, "JSONB_EXTRACT_SCALAR", (1u << 2)},
    {K::JSONBExists, "JSONB_EXISTS", 0},
    {K::JSONArrayContains, "JSON_ARRAY_CONTAINS", (1u << 2)},
    {K::JSONExtractArray, "JSON_EXTRACT_ARRAY", 0},
    {K::JSONKeys, "JSON_KEYS", 0},
    {K::JSONKeysAtDepth, "JSON_KEYS", (1u << 2)},
    {K::CheckJson, "CHECK_JSON", 0},
    {K::JSONType, "JSON_TYPE", (1u << 1)},
    {K::ParseJSON, "PARSE_JSON", (1u << 2)},
    {K::JSONStripNulls, "JSON_STRIP_NULLS", (1u << 2) | (1u << 3)},
    {K::JSONSet, "JSON_SET", 0},
    {K::JSONRemove, "JSON_REMOVE", 0},
    {K::JSONArrayAppend, "JSON_ARRAY_APPEND", 0},
    {K::JSONArrayInsert, "JSON_ARRAY_INSERT", 0},
    {K::JSONValueArray, "JSON_VALUE_ARRAY", (1u << 1)},
    {K::JSONBObjectAgg, "JSONB_OBJECT_AGG", 0},
    {K::Corr, "CORR", (1u << 2)},
    {K::CovarPop, "COVAR_POP", 0},
    {K::CovarSamp, "COVAR_SAMP", 0},
    {K::RegrR2, "REGR_R2", 0},
    {K::RegrSxx, "REGR_SXX", 0},
    {K::RegrSxy, "REGR_SXY", 0},
    {K::RegrSyy, "REGR_SYY", 0},
    {K::RegrAvgx, "REGR_AVGX", 0},
    {K::RegrAvgy, "REGR_AVGY", 0},
    {K::RegrValx, "REGR_VALX", 0},
    {K::RegrValy, "REGR_VALY", 0},
    {K::RegrCount, "REGR_COUNT", 0},
    {K::RegrSlope, "REGR_SLOPE", 0},
    {K::RegrIntercept, "REGR_INTERCEPT", 0},
};

constexpr std::size_t kNoCall = 0xFFFF;

constexpr std::array<uint16_t, kKindCount> make_fixed_call_index() {
  std::array<uint16_t, kKindCount> index{};
  for (auto& i : index) i = kNoCall;
  for (std::size_t i = 0; i < std::size(kFixedCalls); ++i) index[static_cast<std::size_t>(kFixedCalls[i].kind)] = i;
  return index;
}
constexpr std::array<uint16_t, kKindCount> kFixedCallIndex = make_fixed_call_index();

constexpr const FixedCall& fixed_call(NodeKind kind) { return kFixedCalls[kFixedCallIndex[static_cast<std::size_t>(kind)]]; }

}  // namespace

template <NodeKind Kind>
Status Generator::generate_fixed_call(const Expression& e) {
  static_assert(kFixedCallIndex[static_cast<std::size_t>(Kind)] != kNoCall, "kind without a fixed call");
  constexpr const FixedCall& call = fixed_call(Kind);
  return write_fixed_call(call.name, e.payload<Kind>(), call.skip);
}

Status Generator::dispatch_functions(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::Function:
      return generate_function(e.as<Function>());
    case K::AggregateFunction:
      return generate_aggregate_function(e.as<AggregateFunction>());
    case K::WindowFunction:
      return generate_window_function(e.as<WindowFunction>());
    case K::Array:
      return generate_array(e.as<Array>());
    case K::Struct:
      return generate_struct(e.as<Struct>());
    case K::Tuple:
      return generate_tuple(e.as<Tuple>());
    case K::Count:
      return generate_count(e.as<CountFunc>());
    case K::GroupConcat:
      return generate_group_concat(e.as<GroupConcatFunc>());
    case K::StringAgg:
      return generate_string_agg(e.as<StringAggFunc>());
    case K::ListAgg:
      return generate_list_agg(e.as<ListAggFunc>());
    case K::SumIf:
      return generate_sum_if(e.as<SumIfFunc>());
    case K::ApproxPercentile:
      return generate_approx_percentile(e.as<ApproxPercentileFunc>());
    case K::NTile:
      return generate_n_tile(e.as<NTileFunc>());
    case K::NthValue:
      return generate_nth_value(e.as<NthValueFunc>());
    case K::ArrayFunc:
      return generate_array_func(e.as<ArrayConstructor>());
    case K::Unnest:
      return generate_unnest(e.as<UnnestFunc>());
    case K::StructFunc:
      return generate_struct_func(e.as<StructConstructor>());
    case K::StructExtract:
      return generate_struct_extract(e.as<StructExtractFunc>());
    case K::NamedStruct:
      return generate_named_struct(e.as<NamedStructFunc>());
    case K::MapFunc:
      return generate_map_func(e.as<MapConstructor>());
    case K::FunctionEmits:
      return generate_function_emits(e.as<FunctionEmits>());
    case K::JsonObject:
      return generate_json_object(e.as<JsonObjectFunc>());
    case K::JsonArrayAgg:
      return generate_json_array_agg(e.as<JsonArrayAggFunc>());
    case K::JsonObjectAgg:
      return generate_json_object_agg(e.as<JsonObjectAggFunc>());
    case K::Booland:
      return generate_booland(e.as<Booland>());
    case K::Boolor:
      return generate_boolor(e.as<Boolor>());
    case K::ParameterizedAgg:
      return generate_parameterized_agg(e.as<ParameterizedAgg>());
    case K::CombinedParameterizedAgg:
      return generate_combined_parameterized_agg(e.as<CombinedParameterizedAgg>());
    case K::Grouping:
      return generate_grouping(e.as<Grouping>());
    case K::ArraySum:
      return generate_array_sum(e.as<ArraySum>());
    case K::JSON:
      return generate_j_s_o_n(e.as<JSON>());
    case K::JSONPath:
      return generate_j_s_o_n_path(e.as<JSONPath>());
    case K::JSONPathSlice:
      return generate_j_s_o_n_path_slice(e.as<JSONPathSlice>());
    case K::Format:
      return generate_format(e.as<Format>());
    case K::JSONObjectAgg:
      return generate_j_s_o_n_object_agg(e.as<JSONObjectAgg>());
    case K::JSONArray:
      return generate_j_s_o_n_array(e.as<JSONArray>());
    case K::JSONArrayAgg:
      return generate_j_s_o_n_array_agg(e.as<JSONArrayAgg>());
    case K::JSONExists:
      return generate_j_s_o_n_exists(e.as<JSONExists>());
    case K::JSONColumnDef:
      return generate_j_s_o_n_column_def(e.as<JSONColumnDef>());
    case K::JSONSchema:
      return generate_j_s_o_n_schema(e.as<JSONSchema>());
    case K::JSONValue:
      return generate_j_s_o_n_value(e.as<JSONValue>());
    case K::JSONTable:
      return generate_j_s_o_n_table(e.as<JSONTable>());
    case K::OpenJSONColumnDef:
      return generate_open_j_s_o_n_column_def(e.as<OpenJSONColumnDef>());
    case K::OpenJSON:
      return generate_open_j_s_o_n(e.as<OpenJSON>());
    case K::JSONCast:
      return generate_j_s_o_n_cast(e.as<JSONCast>());
    case K::JSONExtract:
      return generate_j_s_o_n_extract(e.as<JSONExtract>());
    case K::JSONExtractQuote:
      return generate_j_s_o_n_extract_quote(e.as<JSONExtractQuote>());
    case K::JSONFormat:
      return generate_j_s_o_n_format(e.as<JSONFormat>());
    case K::Map:
      return generate_map(e.as<Map>().keys, e.as<Map>().values);
    case K::VarMap:
      return generate_map(e.as<VarMap>().keys, e.as<VarMap>().values);
    case K::ScopeResolution:
      return generate_scope_resolution(e.as<ScopeResolution>());
    case K::Slice:
      return generate_slice(e.as<Slice>());
    case K::StrToMap:
      return generate_str_to_map(e.as<StrToMap>());
    case K::ArgMax:
      return generate_fixed_call<K::ArgMax>(e);
    case K::ArgMin:
      return generate_fixed_call<K::ArgMin>(e);
    case K::ObjectAgg:
      return generate_fixed_call<K::ObjectAgg>(e);
    case K::AIAgg:
      return generate_fixed_call<K::AIAgg>(e);
    case K::Hll:
      return generate_fixed_call<K::Hll>(e);
    case K::Minhash:
      return generate_fixed_call<K::Minhash>(e);
    case K::HashAgg:
      return generate_fixed_call<K::HashAgg>(e);
    case K::GroupingId:
      return generate_fixed_call<K::GroupingId>(e);
    case K::Quantile:
      return generate_fixed_call<K::Quantile>(e);
    case K::ApproxQuantile:
      return generate_fixed_call<K::ApproxQuantile>(e);
    case K::ApproxQuantiles:
      return generate_fixed_call<K::ApproxQuantiles>(e);
    case K::ApproxTopK:
      return generate_fixed_call<K::ApproxTopK>(e);
    case K::ApproxTopSum:
      return generate_fixed_call<K::ApproxTopSum>(e);
    case K::ApproxTopKCombine:
      return generate_fixed_call<K::ApproxTopKCombine>(e);
    case K::ApproxTopKEstimate:
      return generate_fixed_call<K::ApproxTopKEstimate>(e);
    case K::ApproxTopKAccumulate:
      return generate_fixed_call<K::ApproxTopKAccumulate>(e);
    case K::ApproxPercentileEstimate:
      return generate_fixed_call<K::ApproxPercentileEstimate>(e);
    case K::ArrayAll:
      return generate_fixed_call<K::ArrayAll>(e);
    case K::ArrayAny:
      return generate_fixed_call<K::ArrayAny>(e);
    case K::ArraySort:
      return generate_fixed_call<K::ArraySort>(e);
    case K::SortArray:
      return generate_fixed_call<K::SortArray>(e);
    case K::StringToArray:
      return generate_fixed_call<K::StringToArray>(e);
    case K::ArrayFilter:
      return generate_fixed_call<K::ArrayFilter>(e);
    case K::ArrayTransform:
      return generate_fixed_call<K::ArrayTransform>(e);
    case K::Reduce:
      return generate_fixed_call<K::Reduce>(e);
    case K::ArrayConstructCompact:
      return generate_fixed_call<K::ArrayConstructCompact>(e);
    case K::MapCat:
      return generate_fixed_call<K::MapCat>(e);
    case K::MapPick:
      return generate_fixed_call<K::MapPick>(e);
    case K::MapDelete:
      return generate_fixed_call<K::MapDelete>(e);
    case K::MapInsert:
      return generate_fixed_call<K::MapInsert>(e);
    case K::ObjectInsert:
      return generate_fixed_call<K::ObjectInsert>(e);
    case K::JSONExtractScalar:
      return generate_fixed_call<K::JSONExtractScalar>(e);
    case K::JSONBExtractScalar:
      return generate_fixed_call<K::JSONBExtractScalar>(e);
    case K::JSONBExists:
      return generate_fixed_call<K::JSONBExists>(e);
    case K::JSONArrayContains:
      return generate_fixed_call<K::JSONArrayContains>(e);
    case K::JSONExtractArray:
      return generate_fixed_call<K::JSONExtractArray>(e);
    case K::JSONKeys:
      return generate_fixed_call<K::JSONKeys>(e);
    case K::JSONKeysAtDepth:
      return generate_fixed_call<K::JSONKeysAtDepth>(e);
    case K::CheckJson:
      return generate_fixed_call<K::CheckJson>(e);
    case K::JSONType:
      return generate_fixed_call<K::JSONType>(e);
    case K::ParseJSON:
      return generate_fixed_call<K::ParseJSON>(e);
    case K::JSONStripNulls:
      return generate_fixed_call<K::JSONStripNulls>(e);
    case K::JSONSet:
      return generate_fixed_call<K::JSONSet>(e);
    case K::JSONRemove:
      return generate_fixed_call<K::JSONRemove>(e);
    case K::JSONArrayAppend:
      return generate_fixed_call<K::JSONArrayAppend>(e);
    case K::JSONArrayInsert:
      return generate_fixed_call<K::JSONArrayInsert>(e);
    case K::JSONValueArray:
      return generate_fixed_call<K::JSONValueArray>(e);
    case K::JSONBObjectAgg:
      return generate_fixed_call<K::JSONBObjectAgg>(e);
    case K::Corr:
      return generate_fixed_call<K::Corr>(e);
    case K::CovarPop:
      return generate_fixed_call<K::CovarPop>(e);
    case K::CovarSamp:
      return generate_fixed_call<K::CovarSamp>(e);
    case K::RegrR2:
      return generate_fixed_call<K::RegrR2>(e);
    case K::RegrSxx:
      return generate_fixed_call<K::RegrSxx>(e);
    case K::RegrSxy:
      return generate_fixed_call<K::RegrSxy>(e);
    case K::RegrSyy:
      return generate_fixed_call<K::RegrSyy>(e);
    case K::RegrAvgx:
      return generate_fixed_call<K::RegrAvgx>(e);
    case K::RegrAvgy:
      return generate_fixed_call<K::RegrAvgy>(e);
    case K::RegrValx:
      return generate_fixed_call<K::RegrValx>(e);
    case K::RegrValy:
      return generate_fixed_call<K::RegrValy>(e);
    case K::RegrCount:
      return generate_fixed_call<K::RegrCount>(e);
    case K::RegrSlope:
      return generate_fixed_call<K::RegrSlope>(e);
    case K::RegrIntercept:
      return generate_fixed_call<K::RegrIntercept>(e);

    // JSON path steps written on their own.
    case K::JSONPathRoot:
      write_raw('$');
      return ok_status();
    case K::JSONPathKey:
      write_raw('.');
      return generate_expression_guarded(e.as<JSONPathKey>().this_);
    case K::JSONPathSubscript:
      write_raw('[');
      TRY(generate_expression_guarded(e.as<JSONPathSubscript>().this_));
      write_raw(']');
      return ok_status();
    case K::JSONPathUnion:
      write_raw('[');
      TRY(generate_list(e.as<JSONPathUnion>().expressions));
      write_raw(']');
      return ok_status();
    case K::JSONPathFilter:
      write_raw("?(");
      TRY(generate_expression_guarded(e.as<JSONPathFilter>().this_));
      write_raw(')');
      return ok_status();
    case K::JSONPathScript:
      write_raw('(');
      TRY(generate_expression_guarded(e.as<JSONPathScript>().this_));
      write_raw(')');
      return ok_status();
    case K::JSONPathRecursive: {
      write_raw("..");
      const auto& step = e.as<JSONPathRecursive>().this_;
      return step ? generate_expression_guarded(*step) : ok_status();
    }
    case K::JSONKeyValue:
      TRY(generate_expression_guarded(e.as<JSONKeyValue>().this_));
      write_raw(": ");
      return generate_expression_guarded(e.as<JSONKeyValue>().expression);

    // Scalar, date and time functions.
    case K::ConcatWs: case K::Substring: case K::Trim: case K::Replace: case K::Repeat: case K::Split:
    case K::RegexpLike: case K::RegexpReplace: case K::RegexpExtract: case K::Overlay: case K::Round:
    case K::Floor: case K::Ceil: case K::Power: case K::Log: case K::CurrentTime: case K::CurrentTimestamp:
    case K::AtTimeZone: case K::DateDiff: case K::DateTrunc: case K::Extract: case K::ToDate:
    case K::ToTimestamp: case K::Date: case K::Time: case K::TimeStrToDate: case K::IfFunc: case K::Nvl:
    case K::Nvl2: case K::TryCast: case K::SafeCast: case K::Position: case K::CharFunc: case K::ModFunc:
    case K::Rand: case K::TruncFunc: case K::Decode: case K::LastDay: case K::FromUnixtime:
    case K::UnixTimestamp: case K::MakeDate: case K::MakeTimestamp: case K::TimestampTrunc:
    case K::TimeToUnix: case K::Convert: case K::OnCondition: case K::FromTimeZone: case K::CosineDistance:
    case K::DotProduct: case K::EuclideanDistance: case K::ManhattanDistance: case K::JarowinklerSimilarity:
    case K::FarmFingerprint: case K::Float64: case K::Transform: case K::Translate: case K::Apply:
    case K::ToBoolean: case K::List: case K::ToMap: case K::ToChar: case K::ToNumber: case K::ToDouble:
    case K::ToDecfloat: case K::TryToDecfloat: case K::ToFile: case K::Columns: case K::ConvertToCharset:
    case K::ConvertTimezone: case K::GenerateSeries: case K::AIClassify: case K::StPoint: case K::StDistance:
    case K::CastToStrType: case K::CheckXml: case K::TranslateCharacters: case K::CurrentSchemas:
    case K::CurrentDatetime: case K::Localtime: case K::Localtimestamp: case K::Systimestamp:
    case K::CurrentSchema: case K::CurrentUser: case K::UtcTime: case K::UtcTimestamp: case K::Timestamp:
    case K::DateBin: case K::Datetime: case K::DatetimeAdd: case K::DatetimeSub: case K::DatetimeDiff:
    case K::DatetimeTrunc: case K::Dayname: case K::MakeInterval: case K::PreviousDay: case K::Elt:
    case K::TimestampAdd: case K::TimestampSub: case K::TimestampDiff: case K::TimeSlice: case K::TimeAdd:
    case K::TimeSub: case K::TimeDiff: case K::TimeTrunc: case K::DateFromParts: case K::TimeFromParts:
    case K::DecodeCase: case K::Decrypt: case K::DecryptRaw: case K::Encode: case K::Encrypt:
    case K::EncryptRaw: case K::EqualNull: case K::ToBinary: case K::Base64DecodeBinary:
    case K::Base64DecodeString: case K::Base64Encode: case K::TryBase64DecodeBinary:
    case K::TryBase64DecodeString: case K::GapFill: case K::GenerateDateArray: case K::GenerateTimestampArray:
    case K::GetExtract: case K::Getbit: case K::OverflowTruncateBehavior: case K::HexEncode: case K::Compress:
    case K::DecompressBinary: case K::DecompressString: case K::Xor: case K::Nullif: case K::ParseUrl:
    case K::ParseIp: case K::ParseTime: case K::ParseDatetime: case K::MatchAgainst: case K::MD5Digest:
    case K::Monthname: case K::Normalize: case K::Normal: case K::Predict: case K::MLTranslate:
    case K::FeaturesAtTime: case K::GenerateEmbedding: case K::MLForecast: case K::ModelAttribute:
    case K::VectorSearch: case K::Randn: case K::Randstr: case K::RangeN: case K::RangeBucket:
    case K::ReadCSV: case K::ReadParquet: case K::RegexpExtractAll: case K::RegexpILike:
    case K::RegexpFullMatch: case K::RegexpInstr: case K::RegexpSplit: case K::RegexpCount: case K::SafeAdd:
    case K::SafeDivide: case K::SafeMultiply: case K::SafeSubtract: case K::SHA2: case K::SHA2Digest:
    case K::SplitPart: case K::SubstringIndex: case K::StandardHash: case K::StrPosition: case K::Search:
    case K::SearchIp: case K::StrToDate: case K::StrToTime: case K::StrToUnix: case K::NumberToStr:
    case K::FromBase: case K::Stuff: case K::TimeToStr: case K::TimeStrToTime: case K::TsOrDsAdd:
    case K::TsOrDsDiff: case K::TsOrDsToDate: case K::TsOrDsToTime: case K::Unhex: case K::Uniform:
    case K::UnixToStr: case K::UnixToTime: case K::Uuid: case K::TimestampFromParts:
    case K::TimestampTzFromParts: case K::WidthBucket: case K::Week: case K::XMLElement: case K::XMLGet:
    case K::XMLTable: case K::XMLKeyValueOption: case K::Zipf:
      return dispatch_scalar(e);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
