// Kind dispatch of the columns area. Each kind not built yet fails with a Generate error that
// names it; replace an entry by the call of its writer when the writer exists.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_columns(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::ColumnPosition: return generate_column_position(e.as<ColumnPosition>());
    case K::ColumnDef: return generate_column_def_node(e.as<ColumnDef>());
    case K::ColumnConstraint: return generate_column_constraint(e.as<ColumnConstraint>());
    case K::Constraint: return generate_constraint(e.as<Constraint>());
    case K::ForeignKey: return generate_foreign_key(e.as<ForeignKey>());
    case K::PrimaryKey: return generate_primary_key(e.as<PrimaryKey>());
    case K::Reference: return generate_reference(e.as<Reference>());
    case K::ColumnPrefix: return generate_column_prefix(e.as<ColumnPrefix>());
    case K::SqlReadWriteProperty: return generate_expression_guarded(e.as<SqlReadWriteProperty>().this_);
    case K::StabilityProperty: return generate_expression_guarded(e.as<StabilityProperty>().this_);
    case K::ViewAttributeProperty: return generate_expression_guarded(e.as<ViewAttributeProperty>().this_);
    case K::PseudoType: return generate_expression_guarded(e.as<PseudoType>().this_);
    case K::ObjectIdentifier: return generate_expression_guarded(e.as<ObjectIdentifier>().this_);
    case K::JSONPathSelector: return generate_expression_guarded(e.as<JSONPathSelector>().this_);
    case K::Index: return generate_index(e.as<Index>());
    case K::IndexParameters: return generate_index_parameters(e.as<IndexParameters>());
    case K::UniqueKeyProperty: return generate_unique_key_property(e.as<UniqueKeyProperty>());
    case K::IncludeProperty: return generate_include_property(e.as<IncludeProperty>());
    case K::Tags: return generate_tags(e.as<Tags>());
    case K::Tag: return generate_tag(e.as<Tag>());
    case K::AlterColumn: case K::AlterSortKey: case K::AlterSet:
    case K::RenameColumn: case K::MergeTreeTTLAction: case K::MergeTreeTTL: case K::IndexConstraintOption:
    case K::PeriodForSystemTimeConstraint: case K::CaseSpecificColumnConstraint:
    case K::CharacterSetColumnConstraint: case K::CheckColumnConstraint: case K::AssumeColumnConstraint:
    case K::CompressColumnConstraint: case K::DateFormatColumnConstraint: case K::EphemeralColumnConstraint:
    case K::WithOperator: case K::GeneratedAsIdentityColumnConstraint: case K::GeneratedAsRowColumnConstraint:
    case K::IndexColumnConstraint: case K::MaskingPolicyColumnConstraint: case K::NotNullColumnConstraint:
    case K::PrimaryKeyColumnConstraint: case K::UniqueColumnConstraint: case K::WatermarkColumnConstraint:
    case K::ComputedColumnConstraint: case K::InOutColumnConstraint: case K::PathColumnConstraint:
        case K::PartitionRange: case K::Property: case K::AllowedValuesProperty:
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
    case K::Partition: case K::RefreshTriggerProperty: case K::RollupProperty:
    case K::PartitionBoundSpec: case K::PartitionedOfProperty: case K::RemoteWithConnectionModelProperty:
    case K::ReturnsProperty: case K::RowFormatProperty: case K::RowFormatDelimitedProperty:
    case K::RowFormatSerdeProperty: case K::SampleProperty: case K::SecurityProperty:
    case K::SchemaCommentProperty: case K::SemanticView: case K::SerdeProperties: case K::SetProperty:
    case K::SharingProperty: case K::SetConfigProperty: case K::SettingsProperty: case K::SortKeyProperty:
    case K::SqlSecurityProperty:     case K::StorageHandlerProperty: case K::TemporaryProperty: case K::TransformModelProperty:
    case K::TransientProperty: case K::UsingTemplateProperty:     case K::VolatileProperty: case K::WithDataProperty: case K::WithJournalTableProperty:
    case K::WithSchemaBindingProperty: case K::WithSystemVersioningProperty: case K::WithProcedureOptions:
    case K::EncodeProperty: case K::Properties: case K::OptionsProperty:
    case K::InputOutputFormat: case K::Schema:     case K::AnalyzeWith:       return not_available(e);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
