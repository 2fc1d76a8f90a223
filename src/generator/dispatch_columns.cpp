// Kind dispatch of the columns area: column definitions and constraints, keys, indexes,
// partitioning and the table and view property kinds.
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
    case K::Property: return generate_property(e.as<Property>());
    case K::Properties: return generate_properties(e.as<Properties>());
    case K::Schema: return generate_schema(e.as<Schema>());
    case K::WithOperator: return generate_with_operator(e.as<WithOperator>());
    case K::SharingProperty: return generate_sharing_property(e.as<SharingProperty>());
    case K::TemporaryProperty: return generate_temporary_property(e.as<TemporaryProperty>());
    case K::TransientProperty: return generate_transient_property(e.as<TransientProperty>());
    case K::OnCommitProperty: return generate_on_commit_property(e.as<OnCommitProperty>());
    case K::InheritsProperty: return generate_inherits_property(e.as<InheritsProperty>());
    case K::LikeProperty: return generate_like_property(e.as<LikeProperty>());
    case K::CollateProperty: return generate_collate_property(e.as<CollateProperty>());
    case K::CharacterSetProperty: return generate_character_set_property(e.as<CharacterSetProperty>());
    case K::OutputModelProperty: return generate_output_model_property(e.as<OutputModelProperty>());
    case K::SemanticView: return generate_semantic_view(e.as<SemanticView>());
    case K::Partition: return generate_partition(e.as<Partition>());
    case K::PartitionList: return generate_partition_list(e.as<PartitionList>());
    case K::PartitionRange: return generate_partition_range(e.as<PartitionRange>());
    case K::PartitionBoundSpec: return generate_partition_bound_spec(e.as<PartitionBoundSpec>());
    case K::PartitionByProperty: return generate_partition_by_property(e.as<PartitionByProperty>());
    case K::PartitionByTruncate: return generate_partition_by_truncate(e.as<PartitionByTruncate>());
    case K::PartitionedByBucket: return generate_partitioned_by_bucket(e.as<PartitionedByBucket>());
    // Keyword-value forms, driven by one table.
    case K::AutoRefreshProperty: case K::AlgorithmProperty: case K::SetConfigProperty: case K::ToTableProperty: case K::BuildProperty: case K::OnProperty: case K::InputModelProperty:
    case K::StorageHandlerProperty: case K::UsingTemplateProperty: case K::WithJournalTableProperty: case K::AutoIncrementProperty: case K::SchemaCommentProperty: case K::RemoteWithConnectionModelProperty: case K::WithSchemaBindingProperty:
    case K::DateFormatColumnConstraint: case K::CharacterSetColumnConstraint: case K::PathColumnConstraint: case K::AssumeColumnConstraint:
    case K::LockProperty: case K::BackupProperty: case K::DistStyleProperty:
    case K::RowFormatProperty: case K::LocationProperty:
    case K::LanguageProperty: case K::SecurityProperty: case K::SqlSecurityProperty: case K::ExecuteAsProperty: case K::DefinerProperty: case K::OnCluster: case K::MaterializedProperty:
      return generate_keyword_value_property(e);
    case K::LockingProperty: return generate_locking_property(e.as<LockingProperty>());
    case K::OptionsProperty: return generate_options_property(e.as<OptionsProperty>());
    case K::ReturnsProperty: return generate_returns_property(e.as<ReturnsProperty>());
    case K::EnviromentProperty: return generate_environment_property(e.as<EnviromentProperty>());
    case K::VolatileProperty: return generate_volatile_property(e.as<VolatileProperty>());
    case K::MergeTreeTTLAction: return generate_merge_tree_ttl_action(e.as<MergeTreeTTLAction>());
    case K::MergeTreeTTL: return generate_merge_tree_ttl(e.as<MergeTreeTTL>());
    case K::DictProperty: return generate_dict_property(e.as<DictProperty>());
    case K::DictRange: return generate_dict_range(e.as<DictRange>());
    case K::SettingsProperty: return generate_settings_property(e.as<SettingsProperty>());
    case K::SampleProperty: return generate_sample_property(e.as<SampleProperty>());
    case K::EngineProperty: return generate_engine_property(e.as<EngineProperty>());
    case K::RollupProperty: return generate_rollup_property(e.as<RollupProperty>());
    case K::InputOutputFormat: return generate_input_output_format(e.as<InputOutputFormat>());
    case K::SerdeProperties: return generate_serde_properties(e.as<SerdeProperties>());
    case K::FileFormatProperty: return generate_file_format_property(e.as<FileFormatProperty>());
    case K::CredentialsProperty: return generate_credentials_property(e.as<CredentialsProperty>());
    case K::ClusteredByProperty: return generate_clustered_by_property(e.as<ClusteredByProperty>());
    case K::ExternalProperty: return generate_external_property(e.as<ExternalProperty>());
    case K::JournalProperty: return generate_journal_property(e.as<JournalProperty>());
    case K::FreespaceProperty: return generate_freespace_property(e.as<FreespaceProperty>());
    case K::FallbackProperty: return generate_fallback_property(e.as<FallbackProperty>());
    case K::ChecksumProperty: return generate_checksum_property(e.as<ChecksumProperty>());
    case K::SetProperty: return generate_set_property(e.as<SetProperty>());
    case K::LogProperty: return generate_log_property(e.as<LogProperty>());
    case K::WithDataProperty: return generate_with_data_property(e.as<WithDataProperty>());
    case K::DistKeyProperty: return generate_dist_key_property(e.as<DistKeyProperty>());
    case K::SortKeyProperty: return generate_sort_key_property(e.as<SortKeyProperty>());
    case K::EncodeProperty: return generate_encode_property(e.as<EncodeProperty>());
    case K::AlterColumn: return generate_alter_column(e.as<AlterColumn>());
    case K::AlterSortKey: return generate_alter_sort_key(e.as<AlterSortKey>());
    case K::AlterSet: return generate_alter_set(e.as<AlterSet>());
    case K::RenameColumn: return generate_rename_column(e.as<RenameColumn>());
    case K::WithProcedureOptions: return generate_with_options(e.as<WithProcedureOptions>().expressions);
    case K::AnalyzeWith: return generate_with_options(e.as<AnalyzeWith>().expressions);
    case K::RowFormatDelimitedProperty: return generate_row_format_delimited_property(e.as<RowFormatDelimitedProperty>());
    case K::RowFormatSerdeProperty: return generate_row_format_serde_property(e.as<RowFormatSerdeProperty>());
    case K::IsolatedLoadingProperty: return generate_isolated_loading_property(e.as<IsolatedLoadingProperty>());
    case K::DataBlocksizeProperty: return generate_data_blocksize_property(e.as<DataBlocksizeProperty>());
    case K::BlockCompressionProperty: return generate_block_compression_property(e.as<BlockCompressionProperty>());
    case K::MergeBlockRatioProperty: return generate_merge_block_ratio_property(e.as<MergeBlockRatioProperty>());
    case K::DuplicateKeyProperty: return generate_duplicate_key_property(e.as<DuplicateKeyProperty>());
    case K::AllowedValuesProperty: return generate_allowed_values_property(e.as<AllowedValuesProperty>());
    case K::ClusterByColumnsProperty: return generate_cluster_by_columns_property(e.as<ClusterByColumnsProperty>());
    case K::DistributedByProperty: return generate_distributed_by_property(e.as<DistributedByProperty>());
    case K::TransformModelProperty: return generate_transform_model_property(e.as<TransformModelProperty>());
    case K::DataDeletionProperty: return generate_data_deletion_property(e.as<DataDeletionProperty>());
    case K::WithSystemVersioningProperty: return generate_with_system_versioning_property(e.as<WithSystemVersioningProperty>());
    case K::RefreshTriggerProperty: return generate_refresh_trigger_property(e.as<RefreshTriggerProperty>());
    case K::GeneratedAsIdentityColumnConstraint: return generate_generated_as_identity_column_constraint(e.as<GeneratedAsIdentityColumnConstraint>());
    case K::GeneratedAsRowColumnConstraint: return generate_generated_as_row_column_constraint(e.as<GeneratedAsRowColumnConstraint>());
    case K::IndexColumnConstraint: return generate_index_column_constraint(e.as<IndexColumnConstraint>());
    case K::IndexConstraintOption: return generate_index_constraint_option(e.as<IndexConstraintOption>());
    case K::NotNullColumnConstraint: return (write_keyword(e.as<NotNullColumnConstraint>().allow_null ? "NULL" : "NOT NULL"), ok_status());
    case K::PrimaryKeyColumnConstraint: return (write_keyword("PRIMARY KEY"), ok_status());
    case K::UniqueColumnConstraint: return generate_unique_column_constraint(e.as<UniqueColumnConstraint>());
    case K::CheckColumnConstraint: return generate_check_column_constraint(e.as<CheckColumnConstraint>());
    case K::ComputedColumnConstraint: return generate_computed_column_constraint(e.as<ComputedColumnConstraint>());
    case K::CompressColumnConstraint: return write_keyword_optional_value("COMPRESS", e.as<CompressColumnConstraint>().this_);
    case K::EphemeralColumnConstraint: return write_keyword_optional_value("EPHEMERAL", e.as<EphemeralColumnConstraint>().this_);
    case K::WatermarkColumnConstraint: return generate_watermark_column_constraint(e.as<WatermarkColumnConstraint>());
    case K::CaseSpecificColumnConstraint: return (write_keyword(e.as<CaseSpecificColumnConstraint>().not_ ? "NOT CASESPECIFIC" : "CASESPECIFIC"), ok_status());
    case K::MaskingPolicyColumnConstraint: return generate_masking_policy_column_constraint(e.as<MaskingPolicyColumnConstraint>());
    case K::PeriodForSystemTimeConstraint: return generate_period_for_system_time_constraint(e.as<PeriodForSystemTimeConstraint>());
    case K::InOutColumnConstraint: return generate_in_out_column_constraint(e.as<InOutColumnConstraint>());
    case K::PartitionedByProperty: return generate_partitioned_by_property(e.as<PartitionedByProperty>());
    case K::PartitionedOfProperty: return generate_partitioned_of_property(e.as<PartitionedOfProperty>());
    case K::PartitionByListProperty: return write_partition_by_list_or_range("PARTITION BY LIST", e.as<PartitionByListProperty>().partition_expressions, e.as<PartitionByListProperty>().create_expressions);
    case K::PartitionByRangeProperty: return write_partition_by_list_or_range("PARTITION BY RANGE", e.as<PartitionByRangeProperty>().partition_expressions, e.as<PartitionByRangeProperty>().create_expressions);
    case K::PartitionByRangePropertyDynamic: return generate_partition_by_range_property_dynamic(e.as<PartitionByRangePropertyDynamic>());
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
