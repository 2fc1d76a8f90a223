// The kind dispatch: every node kind is named exactly once in one switch, so a kind added to
// the model without a place here does not compile (-Werror=switch below).
#include "generator/generator.hpp"

#pragma GCC diagnostic error "-Wswitch"

namespace zsql {

Status Generator::generate_expression(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    // Clause records written only by the statements that hold them, and kinds without a
    // spelling: refused on their own.
    case K::PreWhere: case K::Stream: case K::UsingData: case K::XmlNamespace: case K::Join: case K::With:
    case K::LateralView: case K::Hint: case K::Over: case K::CurrentTimestampLTZ: case K::DateFromUnixDate:
    case K::UnixDate: case K::UnixSeconds: case K::UnixMillis: case K::UnixMicros: case K::UnixToTimeStr:
    case K::DateToDi: case K::DiToDate: case K::TsOrDiToDi: case K::TsOrDsToDatetime:
    case K::TsOrDsToTimestamp: case K::YearOfWeek: case K::YearOfWeekIso: case K::BitwiseCount:
    case K::ArrayUniqueAgg: case K::BoolXorAgg: case K::ByteLength: case K::Hex: case K::LowerHex:
    case K::Unicode: case K::IsNan: case K::IsInf: case K::DayOfWeekIso: case K::TimeStrToUnix:
    case K::SessionUser: case K::SHA: case K::SHA1Digest: case K::ExplodingGenerateSeries: case K::ToArray:
    case K::StarMap: case K::HexStringExpr: case K::AutoIncrementColumnConstraint:
    case K::CommentColumnConstraint: case K::Pad: case K::Int64: case K::StringFunc: case K::JSONObject:
    case K::JSONBExtract: case K::JSONBool: case K::MD5NumberLower64: case K::MD5NumberUpper64: case K::Ntile:
    case K::ReturnStmt:
      return report_unsupported("unsupported expression");

    // Forms written by the dispatch itself.
    case K::Null: case K::CurrentDate: case K::RowNumber: case K::Rank: case K::DenseRank: case K::PercentRank:
    case K::CumeDist: case K::Random: case K::Pi: case K::CreateSynonym: case K::Command: case K::Kill:
    case K::Execute: case K::Raw: case K::Paren: case K::Annotated: case K::DefaultColumnConstraint:
    case K::Var: case K::Variadic: case K::JSONBContains:
      return generate_inline_form(e);

    // Operator and function-name forms: the text is chosen per target, then a shared writer.
    case K::And: case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Neq: case K::Lt:
    case K::Lte: case K::Gt: case K::Gte: case K::ILike: case K::Match: case K::BitwiseAnd: case K::BitwiseOr:
    case K::BitwiseXor: case K::Concat: case K::Adjacent: case K::TsMatch: case K::PropertyEQ:
    case K::ArrayContainsAll: case K::ArrayContainedBy: case K::ArrayOverlaps: case K::JSONBContainsAllTopKeys:
    case K::JSONBContainsAnyTopKeys: case K::JSONBDeleteAtPath: case K::ExtendsLeft: case K::ExtendsRight:
    case K::Not: case K::Neg: case K::BitwiseNot: case K::Upper: case K::Lower: case K::Length: case K::LTrim:
    case K::RTrim: case K::Reverse: case K::Left: case K::Right: case K::Lpad: case K::Rpad: case K::Abs:
    case K::Sqrt: case K::Cbrt: case K::Ln: case K::Exp: case K::Sign: case K::Greatest: case K::Least:
    case K::DateAdd: case K::DateSub: case K::Coalesce: case K::NullIf: case K::IfNull: case K::Sum:
    case K::Avg: case K::Min: case K::Max: case K::ArrayAgg: case K::CountIf: case K::Stddev:
    case K::StddevPop: case K::StddevSamp: case K::Variance: case K::VarPop: case K::VarSamp: case K::Median:
    case K::Mode: case K::First: case K::Last: case K::AnyValue: case K::ApproxDistinct:
    case K::ApproxCountDistinct: case K::Percentile: case K::LogicalAnd: case K::LogicalOr: case K::Skewness:
    case K::ArrayConcatAgg: case K::Lead: case K::Lag: case K::FirstValue: case K::LastValue:
    case K::PercentileCont: case K::PercentileDisc: case K::Contains: case K::StartsWith: case K::EndsWith:
    case K::Initcap: case K::Ascii: case K::Chr: case K::Soundex: case K::Levenshtein: case K::Radians:
    case K::Degrees: case K::Sin: case K::Cos: case K::Tan: case K::Asin: case K::Acos: case K::Atan:
    case K::Atan2: case K::IntDiv: case K::DateFormat: case K::FormatDate: case K::Year: case K::Month:
    case K::Day: case K::Hour: case K::Minute: case K::Second: case K::DayOfWeek: case K::DayOfMonth:
    case K::DayOfYear: case K::WeekOfYear: case K::Quarter: case K::AddMonths: case K::MonthsBetween:
    case K::NextDay: case K::Epoch: case K::EpochMs: case K::ArrayLength: case K::ArraySize:
    case K::Cardinality: case K::ArrayContains: case K::ArrayPosition: case K::ArrayAppend:
    case K::ArrayPrepend: case K::ArrayConcat: case K::ArrayReverse: case K::ArrayDistinct: case K::ArrayJoin:
    case K::ArrayToString: case K::Explode: case K::ExplodeOuter: case K::ArrayFlatten: case K::ArrayCompact:
    case K::ArrayIntersect: case K::ArrayUnion: case K::ArrayExcept: case K::ArrayRemove: case K::ArrayZip:
    case K::Sequence: case K::Generate: case K::MapFromEntries: case K::MapFromArrays: case K::MapKeys:
    case K::MapValues: case K::MapContainsKey: case K::MapConcat: case K::ElementAt: case K::TransformKeys:
    case K::TransformValues: case K::JsonExtract: case K::JsonExtractScalar: case K::JsonExtractPath:
    case K::JsonArray: case K::JsonQuery: case K::JsonValue: case K::JsonArrayLength: case K::JsonKeys:
    case K::JsonType: case K::ParseJson: case K::ToJson: case K::JsonSet: case K::JsonInsert:
    case K::JsonRemove: case K::JsonMergePatch: case K::Typeof: case K::Glob: case K::All:
    case K::BitwiseLeftShift: case K::BitwiseRightShift: case K::BitwiseAndAgg: case K::BitwiseOrAgg:
    case K::BitwiseXorAgg: case K::DateStrToDate: case K::DateToDateStr:
      return generate_operator_form(e);

    // Writers of the core.
    case K::Literal:
      return generate_literal(e.as<Literal>());
    case K::Boolean:
      return generate_boolean(e.as<BooleanLiteral>());
    case K::Identifier:
      return write_identifier(e.as<Identifier>());
    case K::Alias:
      return generate_alias(e.as<Alias>());
    case K::Cast:
      return generate_cast(e.as<Cast>());
    case K::Collation:
      return generate_collation(e.as<CollationExpr>());
    case K::Case:
      return generate_case(e.as<Case>());
    case K::Or:
      return generate_logical_chain(e.as<BinaryOp>(), K::Or);
    case K::Eq:
      return generate_binary_op(e.as<BinaryOp>(), "=");
    case K::Like:
      return generate_like(e.as<LikeOp>(), "LIKE", false);
    case K::In:
      return generate_in(e.as<In>());
    case K::Between:
      return generate_between(e.as<Between>());
    case K::IsNull:
      return generate_is_null(e.as<IsNull>());
    case K::IsTrue:
      return generate_is_true(e.as<IsTrueFalse>());
    case K::IsFalse:
      return generate_is_false(e.as<IsTrueFalse>());
    case K::IsJson:
      return generate_is_json(e.as<IsJson>());
    case K::Is:
      return generate_is(e.as<BinaryOp>());
    case K::Exists:
      return generate_exists(e.as<Exists>());
    case K::MemberOf:
      return generate_member_of(e.as<BinaryOp>());
    case K::DataType:
      return generate_data_type(e.as<DataType>());
    case K::Interval:
      return generate_interval(e.as<Interval>());
    case K::Lambda:
      return generate_lambda(e.as<LambdaExpr>());
    case K::Parameter:
      return generate_parameter(e.as<Parameter>());
    case K::Placeholder:
      return generate_placeholder(e.as<Placeholder>());
    case K::NamedArgument:
      return generate_named_argument(e.as<NamedArgument>());
    case K::TableArgument:
      return generate_table_argument(e.as<TableArgument>());
    case K::SqlComment:
      return generate_sql_comment(e.as<SqlComment>());
    case K::NullSafeEq:
      return generate_null_safe_eq(e.as<BinaryOp>());
    case K::NullSafeNeq:
      return generate_null_safe_neq(e.as<BinaryOp>());
    case K::SimilarTo:
      return generate_similar_to(e.as<SimilarToExpr>());
    case K::Any:
      return generate_quantified(e.as<QuantifiedExpr>(), "ANY");
    case K::Overlaps:
      return generate_overlaps(e.as<OverlapsExpr>());
    case K::Subscript:
      return generate_subscript(e.as<Subscript>());
    case K::Dot:
      return generate_dot(e.as<DotAccess>());
    case K::MethodCall:
      return generate_method_call(e.as<MethodCall>());
    case K::ArraySlice:
      return generate_array_slice(e.as<ArraySlice>());
    case K::DeclareItem:
      return generate_declare_item(e.as<DeclareItem>());
    case K::ByteString:
      return generate_byte_string(e.as<ByteString>());
    case K::UnicodeString:
      return generate_unicode_string(e.as<UnicodeString>());
    case K::Comprehension:
      return generate_comprehension(e.as<Comprehension>());
    case K::Filter:
      return generate_filter(e.as<Filter>());
    case K::SessionParameter:
      return generate_session_parameter(e.as<SessionParameter>());
    case K::DPipe:
      return generate_d_pipe(e.as<DPipe>());
    case K::Operator:
      return generate_operator(e.as<Operator>());
    case K::Aliases:
      return generate_aliases(e.as<Aliases>());
    case K::AtIndex:
      return generate_at_index(e.as<AtIndex>());
    case K::FormatPhrase:
      return generate_format_phrase(e.as<FormatPhrase>());
    case K::TimeUnit:
      return generate_time_unit(e.as<TimeUnit>());
    case K::IntervalOp:
      return generate_interval_op(e.as<IntervalOp>());
    case K::IntervalSpan:
      return generate_interval_span(e.as<IntervalSpan>());
    case K::NextValueFor:
      return generate_next_value_for(e.as<NextValueFor>());

    // Writers of the query area.
    case K::Column: case K::Table: case K::Star: case K::BracedWildcard: case K::Select: case K::Union:
    case K::Intersect: case K::Except: case K::Subquery: case K::PipeOperator: case K::Pivot:
    case K::PivotAlias: case K::Unpivot: case K::Values: case K::From: case K::JoinedTable: case K::Where:
    case K::GroupBy: case K::Having: case K::OrderBy: case K::Limit: case K::Offset: case K::Qualify:
    case K::Cte: case K::DistributeBy: case K::ClusterBy: case K::SortBy: case K::Pseudocolumn:
    case K::Connect: case K::Prior: case K::ConnectByRoot: case K::MatchRecognize: case K::Ordered:
    case K::Window: case K::WithinGroup: case K::RecursiveWithSearch: case K::TableAlias: case K::Changes:
    case K::IntoClause: case K::JoinHint: case K::Fetch: case K::Group: case K::Cube: case K::Rollup:
    case K::GroupingSets: case K::LimitOptions: case K::Lateral: case K::TableFromRows: case K::RowsFrom:
    case K::MatchRecognizeMeasure: case K::WithFill: case K::QueryTransform: case K::QueryOption:
    case K::WithTableHint: case K::IndexTableHint: case K::HistoricalData: case K::SetOperation:
    case K::Version: case K::Lock: case K::TableSample: case K::UnpivotColumns: case K::WindowSpec:
    case K::PivotAny: case K::HavingMax: case K::Anonymous: case K::AnonymousAggFunc: case K::CombinedAggFunc:
      return dispatch_query(e);

    // Writers of the dml area.
    case K::Insert: case K::Update: case K::Delete: case K::Copy: case K::Put: case K::StageReference:
    case K::TryCatch: case K::Use: case K::Cache: case K::Uncache: case K::LoadData: case K::Pragma:
    case K::Grant: case K::Revoke: case K::Comment: case K::SetStatement: case K::Describe: case K::Show:
    case K::Prepare: case K::Refresh: case K::LockingStatement: case K::Attach: case K::Detach:
    case K::Install: case K::Summarize: case K::Declare: case K::Set: case K::Heredoc: case K::SetItem:
    case K::QueryBand: case K::Export: case K::CopyParameter: case K::Credentials: case K::Directory:
    case K::Opclass: case K::ConditionalInsert: case K::MultitableInserts: case K::OnConflict:
    case K::Returning: case K::Introducer: case K::GrantPrivilege: case K::GrantPrincipal: case K::Get:
    case K::Transaction: case K::Commit: case K::Rollback: case K::AlterSession: case K::Analyze:
    case K::AnalyzeStatistics: case K::AnalyzeHistogram: case K::AnalyzeSample: case K::AnalyzeListChainedRows:
    case K::AnalyzeDelete: case K::AnalyzeValidate: case K::ForIn: case K::Merge: case K::When: case K::Whens:
      return dispatch_dml(e);

    // Writers of the ddl area.
    case K::CreateTable: case K::DropTable: case K::Undrop: case K::AlterTable: case K::SplitTable:
    case K::FlashbackTable: case K::CreateIndex: case K::DropIndex: case K::CreateView: case K::DropView:
    case K::AlterView: case K::AlterIndex: case K::Truncate: case K::CreateSchema: case K::DropSchema:
    case K::DropNamespace: case K::CreateDatabase: case K::DropDatabase: case K::CreateFunction:
    case K::DropFunction: case K::CreateProcedure: case K::DropProcedure: case K::CreateSequence:
    case K::DropSequence: case K::AlterSequence: case K::CreateTrigger: case K::DropTrigger:
    case K::CreateType: case K::DropType: case K::CreateTask: case K::SequenceProperties:
    case K::TruncateTable: case K::Clone: case K::UserDefinedFunction: case K::ProjectionDef:
    case K::AddPartition: case K::AttachOption: case K::DropPartition: case K::ReplacePartition:
      return dispatch_ddl(e);

    // Writers of the columns area.
    case K::ColumnPosition: case K::ColumnDef: case K::AlterColumn: case K::AlterSortKey: case K::AlterSet:
    case K::RenameColumn: case K::MergeTreeTTLAction: case K::MergeTreeTTL: case K::IndexConstraintOption:
    case K::ColumnConstraint: case K::PeriodForSystemTimeConstraint: case K::CaseSpecificColumnConstraint:
    case K::CharacterSetColumnConstraint: case K::CheckColumnConstraint: case K::AssumeColumnConstraint:
    case K::CompressColumnConstraint: case K::DateFormatColumnConstraint: case K::EphemeralColumnConstraint:
    case K::WithOperator: case K::GeneratedAsIdentityColumnConstraint: case K::GeneratedAsRowColumnConstraint:
    case K::IndexColumnConstraint: case K::MaskingPolicyColumnConstraint: case K::NotNullColumnConstraint:
    case K::PrimaryKeyColumnConstraint: case K::UniqueColumnConstraint: case K::WatermarkColumnConstraint:
    case K::ComputedColumnConstraint: case K::InOutColumnConstraint: case K::PathColumnConstraint:
    case K::Constraint: case K::ForeignKey: case K::ColumnPrefix: case K::PrimaryKey: case K::Index:
    case K::IndexParameters: case K::PartitionRange: case K::Property: case K::AllowedValuesProperty:
    case K::AlgorithmProperty: case K::AutoIncrementProperty: case K::AutoRefreshProperty:
    case K::BackupProperty: case K::BuildProperty: case K::BlockCompressionProperty:
    case K::CharacterSetProperty: case K::ChecksumProperty: case K::CollateProperty:
    case K::DataBlocksizeProperty: case K::DataDeletionProperty: case K::DefinerProperty:
    case K::DistKeyProperty: case K::DistributedByProperty: case K::DistStyleProperty:
    case K::DuplicateKeyProperty: case K::EngineProperty: case K::ToTableProperty: case K::ExecuteAsProperty:
    case K::ExternalProperty: case K::FallbackProperty: case K::FileFormatProperty:
    case K::CredentialsProperty: case K::FreespaceProperty: case K::InheritsProperty:
    case K::InputModelProperty: case K::OutputModelProperty: case K::IsolatedLoadingProperty:
    case K::JournalProperty: case K::LanguageProperty: case K::EnviromentProperty: case K::ClusteredByProperty:
    case K::DictProperty: case K::DictRange: case K::OnCluster: case K::LikeProperty: case K::LocationProperty:
    case K::LockProperty: case K::LockingProperty: case K::LogProperty: case K::MaterializedProperty:
    case K::MergeBlockRatioProperty: case K::OnProperty: case K::OnCommitProperty:
    case K::PartitionedByProperty: case K::PartitionByProperty: case K::PartitionedByBucket:
    case K::ClusterByColumnsProperty: case K::PartitionByTruncate: case K::PartitionByRangeProperty:
    case K::PartitionByRangePropertyDynamic: case K::PartitionByListProperty: case K::PartitionList:
    case K::Partition: case K::RefreshTriggerProperty: case K::UniqueKeyProperty: case K::RollupProperty:
    case K::PartitionBoundSpec: case K::PartitionedOfProperty: case K::RemoteWithConnectionModelProperty:
    case K::ReturnsProperty: case K::RowFormatProperty: case K::RowFormatDelimitedProperty:
    case K::RowFormatSerdeProperty: case K::SampleProperty: case K::SecurityProperty:
    case K::SchemaCommentProperty: case K::SemanticView: case K::SerdeProperties: case K::SetProperty:
    case K::SharingProperty: case K::SetConfigProperty: case K::SettingsProperty: case K::SortKeyProperty:
    case K::SqlReadWriteProperty: case K::SqlSecurityProperty: case K::StabilityProperty:
    case K::StorageHandlerProperty: case K::TemporaryProperty: case K::Tags: case K::TransformModelProperty:
    case K::TransientProperty: case K::UsingTemplateProperty: case K::ViewAttributeProperty:
    case K::VolatileProperty: case K::WithDataProperty: case K::WithJournalTableProperty:
    case K::WithSchemaBindingProperty: case K::WithSystemVersioningProperty: case K::WithProcedureOptions:
    case K::EncodeProperty: case K::IncludeProperty: case K::Properties: case K::OptionsProperty:
    case K::InputOutputFormat: case K::Reference: case K::Schema: case K::Tag: case K::PseudoType:
    case K::ObjectIdentifier: case K::AnalyzeWith: case K::JSONPathSelector:
      return dispatch_columns(e);

    // Writers of the functions area.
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
      return dispatch_functions(e);
  }
  return CoreError::internal("node kind out of range");
}

}  // namespace zsql
