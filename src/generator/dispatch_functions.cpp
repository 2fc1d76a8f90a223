// Kind dispatch of the functions area. Each kind not built yet fails with a Generate error that
// names it; replace an entry by the call of its writer when the writer exists.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_functions(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::Function: case K::AggregateFunction: case K::WindowFunction: case K::Array: case K::Struct:
    case K::Tuple: case K::ConcatWs: case K::Substring: case K::Trim: case K::Replace: case K::Repeat:
    case K::Split: case K::RegexpLike: case K::RegexpReplace: case K::RegexpExtract: case K::Overlay:
    case K::Round: case K::Floor: case K::Ceil: case K::Power: case K::Log: case K::CurrentTime:
    case K::CurrentTimestamp: case K::AtTimeZone: case K::DateDiff: case K::DateTrunc: case K::Extract:
    case K::ToDate: case K::ToTimestamp: case K::Date: case K::Time: case K::TimeStrToDate: case K::IfFunc:
    case K::Nvl: case K::Nvl2: case K::TryCast: case K::SafeCast: case K::Count: case K::GroupConcat:
    case K::StringAgg: case K::ListAgg: case K::SumIf: case K::ApproxPercentile: case K::NTile:
    case K::NthValue: case K::Position: case K::CharFunc: case K::ModFunc: case K::Rand: case K::TruncFunc:
    case K::Decode: case K::LastDay: case K::FromUnixtime: case K::UnixTimestamp: case K::MakeDate:
    case K::MakeTimestamp: case K::TimestampTrunc: case K::TimeToUnix: case K::ArrayFunc: case K::ArraySort:
    case K::Unnest: case K::ArrayFilter: case K::ArrayTransform: case K::StructFunc: case K::StructExtract:
    case K::NamedStruct: case K::MapFunc: case K::FunctionEmits: case K::JsonObject: case K::JsonArrayAgg:
    case K::JsonObjectAgg: case K::Convert: case K::OnCondition: case K::FromTimeZone: case K::CosineDistance:
    case K::DotProduct: case K::EuclideanDistance: case K::ManhattanDistance: case K::JarowinklerSimilarity:
    case K::Booland: case K::Boolor: case K::ParameterizedAgg: case K::ArgMax: case K::ArgMin:
    case K::ApproxTopK: case K::ApproxTopKAccumulate: case K::ApproxTopKCombine: case K::ApproxTopKEstimate:
    case K::ApproxTopSum: case K::ApproxQuantiles: case K::Minhash: case K::FarmFingerprint: case K::Float64:
    case K::Transform: case K::Translate: case K::Grouping: case K::GroupingId:
    case K::CombinedParameterizedAgg: case K::HashAgg: case K::Hll: case K::Apply: case K::ToBoolean:
    case K::List: case K::ToMap: case K::ToChar: case K::ToNumber: case K::ToDouble: case K::ToDecfloat:
    case K::TryToDecfloat: case K::ToFile: case K::Columns: case K::ConvertToCharset: case K::ConvertTimezone:
    case K::GenerateSeries: case K::AIAgg: case K::AIClassify: case K::ArrayAll: case K::ArrayAny:
    case K::ArrayConstructCompact: case K::StPoint: case K::StDistance: case K::StringToArray:
    case K::ArraySum: case K::ObjectAgg: case K::CastToStrType: case K::CheckJson: case K::CheckXml:
    case K::TranslateCharacters: case K::CurrentSchemas: case K::CurrentDatetime: case K::Localtime:
    case K::Localtimestamp: case K::Systimestamp: case K::CurrentSchema: case K::CurrentUser: case K::UtcTime:
    case K::UtcTimestamp: case K::Timestamp: case K::DateBin: case K::Datetime: case K::DatetimeAdd:
    case K::DatetimeSub: case K::DatetimeDiff: case K::DatetimeTrunc: case K::Dayname: case K::MakeInterval:
    case K::PreviousDay: case K::Elt: case K::TimestampAdd: case K::TimestampSub: case K::TimestampDiff:
    case K::TimeSlice: case K::TimeAdd: case K::TimeSub: case K::TimeDiff: case K::TimeTrunc:
    case K::DateFromParts: case K::TimeFromParts: case K::DecodeCase: case K::Decrypt: case K::DecryptRaw:
    case K::Encode: case K::Encrypt: case K::EncryptRaw: case K::EqualNull: case K::ToBinary:
    case K::Base64DecodeBinary: case K::Base64DecodeString: case K::Base64Encode:
    case K::TryBase64DecodeBinary: case K::TryBase64DecodeString: case K::GapFill: case K::GenerateDateArray:
    case K::GenerateTimestampArray: case K::GetExtract: case K::Getbit: case K::OverflowTruncateBehavior:
    case K::HexEncode: case K::Compress: case K::DecompressBinary: case K::DecompressString: case K::Xor:
    case K::Nullif: case K::JSON: case K::JSONPath: case K::JSONPathFilter: case K::JSONPathKey:
    case K::JSONPathRecursive: case K::JSONPathScript: case K::JSONPathSlice: case K::JSONPathSubscript:
    case K::JSONPathUnion: case K::Format: case K::JSONKeys: case K::JSONKeyValue: case K::JSONKeysAtDepth:
    case K::JSONObjectAgg: case K::JSONBObjectAgg: case K::JSONArray: case K::JSONArrayAgg: case K::JSONExists:
    case K::JSONColumnDef: case K::JSONSchema: case K::JSONSet: case K::JSONStripNulls: case K::JSONValue:
    case K::JSONValueArray: case K::JSONRemove: case K::JSONTable: case K::JSONType: case K::ObjectInsert:
    case K::OpenJSONColumnDef: case K::OpenJSON: case K::JSONBExists: case K::JSONCast: case K::JSONExtract:
    case K::JSONExtractQuote: case K::JSONExtractArray: case K::JSONExtractScalar: case K::JSONBExtractScalar:
    case K::JSONFormat: case K::JSONPathRoot: case K::JSONArrayAppend: case K::JSONArrayContains:
    case K::JSONArrayInsert: case K::ParseJSON: case K::ParseUrl: case K::ParseIp: case K::ParseTime:
    case K::ParseDatetime: case K::Map: case K::MapCat: case K::MapDelete: case K::MapInsert: case K::MapPick:
    case K::ScopeResolution: case K::Slice: case K::VarMap: case K::MatchAgainst: case K::MD5Digest:
    case K::Monthname: case K::Normalize: case K::Normal: case K::Predict: case K::MLTranslate:
    case K::FeaturesAtTime: case K::GenerateEmbedding: case K::MLForecast: case K::ModelAttribute:
    case K::VectorSearch: case K::Quantile: case K::ApproxQuantile: case K::ApproxPercentileEstimate:
    case K::Randn: case K::Randstr: case K::RangeN: case K::RangeBucket: case K::ReadCSV: case K::ReadParquet:
    case K::Reduce: case K::RegexpExtractAll: case K::RegexpILike: case K::RegexpFullMatch:
    case K::RegexpInstr: case K::RegexpSplit: case K::RegexpCount: case K::RegrValx: case K::RegrValy:
    case K::RegrAvgy: case K::RegrAvgx: case K::RegrCount: case K::RegrIntercept: case K::RegrR2:
    case K::RegrSxx: case K::RegrSxy: case K::RegrSyy: case K::RegrSlope: case K::SafeAdd: case K::SafeDivide:
    case K::SafeMultiply: case K::SafeSubtract: case K::SHA2: case K::SHA2Digest: case K::SortArray:
    case K::SplitPart: case K::SubstringIndex: case K::StandardHash: case K::StrPosition: case K::Search:
    case K::SearchIp: case K::StrToDate: case K::StrToTime: case K::StrToUnix: case K::StrToMap:
    case K::NumberToStr: case K::FromBase: case K::Stuff: case K::TimeToStr: case K::TimeStrToTime:
    case K::TsOrDsAdd: case K::TsOrDsDiff: case K::TsOrDsToDate: case K::TsOrDsToTime: case K::Unhex:
    case K::Uniform: case K::UnixToStr: case K::UnixToTime: case K::Uuid: case K::TimestampFromParts:
    case K::TimestampTzFromParts: case K::Corr: case K::WidthBucket: case K::CovarSamp: case K::CovarPop:
    case K::Week: case K::XMLElement: case K::XMLGet: case K::XMLTable: case K::XMLKeyValueOption:
    case K::Zipf:
      return not_available(e);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
