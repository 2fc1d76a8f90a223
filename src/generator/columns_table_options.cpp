// Row format, loading, block, key, distribution, model, data-deletion, refresh and
// system-versioning table properties.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_row_format_delimited_property(const RowFormatDelimitedProperty& node) {
  write_keyword("ROW FORMAT DELIMITED");
  struct Clause {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const Clause clauses[] = {{"FIELDS TERMINATED BY", &node.fields},
                            {"ESCAPED BY", &node.escaped},
                            {"COLLECTION ITEMS TERMINATED BY", &node.collection_items},
                            {"MAP KEYS TERMINATED BY", &node.map_keys},
                            {"LINES TERMINATED BY", &node.lines},
                            {"NULL DEFINED AS", &node.null},
                            {"", &node.serde}};
  for (const auto& clause : clauses) {
    if (!*clause.value) continue;
    write_space();
    if (!clause.keyword.empty()) {
      write_keyword(clause.keyword);
      write_space();
    }
    TRY(generate_expression_guarded(**clause.value));
  }
  return ok_status();
}

Status Generator::generate_row_format_serde_property(const RowFormatSerdeProperty& node) {
  write_keyword("ROW FORMAT SERDE");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (!node.serde_properties) return ok_status();
  write_space();
  return generate_expression_guarded(*node.serde_properties);
}

Status Generator::generate_isolated_loading_property(const IsolatedLoadingProperty& node) {
  write_keyword("WITH");
  if (node.no) write_keyword(" NO");
  if (node.concurrent) write_keyword(" CONCURRENT");
  write_keyword(" ISOLATED LOADING");
  if (!node.target) return ok_status();
  write_space();
  return generate_expression_guarded(*node.target);
}

Status Generator::generate_data_blocksize_property(const DataBlocksizeProperty& node) {
  write_keyword("DATABLOCKSIZE");
  write_raw('=');
  if (node.size) {
    write_raw(std::to_string(*node.size));
    if (!node.units) return ok_status();
    write_space();
    return generate_expression_guarded(*node.units);
  }
  if (node.minimum) write_keyword("MINIMUM");
  else if (node.maximum) write_keyword("MAXIMUM");
  else if (node.default_) write_keyword("DEFAULT");
  return ok_status();
}

Status Generator::generate_block_compression_property(const BlockCompressionProperty& node) {
  write_keyword("BLOCKCOMPRESSION");
  write_raw('=');
  if (node.autotemp) {
    write_keyword("AUTOTEMP");
    write_raw('(');
    TRY(generate_expression_guarded(*node.autotemp));
    write_raw(')');
  }
  for (const auto* part : {&node.always, &node.default_, &node.manual, &node.never})
    if (*part) TRY(generate_expression_guarded(**part));
  return ok_status();
}

Status Generator::generate_merge_block_ratio_property(const MergeBlockRatioProperty& node) {
  if (node.no) {
    write_keyword("NO MERGEBLOCKRATIO");
    return ok_status();
  }
  if (node.default_) {
    write_keyword("DEFAULT MERGEBLOCKRATIO");
    return ok_status();
  }
  write_keyword("MERGEBLOCKRATIO");
  write_raw('=');
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (node.percent) write_keyword(" PERCENT");
  return ok_status();
}

Status Generator::generate_duplicate_key_property(const DuplicateKeyProperty& node) {
  write_keyword("DUPLICATE KEY");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_allowed_values_property(const AllowedValuesProperty& node) {
  write_keyword("ALLOWED_VALUES");
  write_space();
  return generate_list(node.expressions);
}

Status Generator::generate_cluster_by_columns_property(const ClusterByColumnsProperty& node) {
  write_keyword("CLUSTER BY");
  write_space();
  for (std::size_t i = 0; i < node.columns.size(); ++i) {
    if (i) write_raw(", ");
    TRY(write_identifier(node.columns[i]));
  }
  return ok_status();
}

Status Generator::generate_distributed_by_property(const DistributedByProperty& node) {
  write_keyword("DISTRIBUTED BY");
  write_space();
  write_raw(node.kind);
  TRY(write_parenthesised_nonempty(node.expressions));
  if (node.buckets) {
    write_space();
    write_keyword("BUCKETS");
    write_space();
    TRY(generate_expression_guarded(*node.buckets));
  }
  if (!node.order) return ok_status();
  write_space();
  return generate_expression_guarded(*node.order);
}

Status Generator::generate_transform_model_property(const TransformModelProperty& node) {
  write_keyword("TRANSFORM");
  write_raw('(');
  if (cfg_->pretty && !node.expressions.empty()) {
    const uint32_t outer = indent_level;
    indent_level = outer + 1;
    Status st = ok_status();
    for (std::size_t i = 0; i < node.expressions.size() && st.ok(); ++i) {
      if (i) write_raw(',');
      write_newline();
      write_indent();
      st = generate_expression_guarded(node.expressions[i]);
    }
    indent_level = outer;
    TRY(st);
    write_newline();
  } else {
    TRY(generate_list(node.expressions));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_data_deletion_property(const DataDeletionProperty& node) {
  write_keyword("DATA_DELETION");
  write_raw('=');
  bool on = node.on.kind() == NodeKind::Boolean && node.on.as<BooleanLiteral>().value;
  if (!on) {
    write_keyword("OFF");
    return ok_status();
  }
  write_keyword("ON");
  if (!node.filter_column && !node.retention_period) return ok_status();
  write_raw('(');
  if (node.filter_column) {
    write_keyword("FILTER_COLUMN");
    write_raw('=');
    TRY(generate_expression_guarded(*node.filter_column));
    if (node.retention_period) write_raw(", ");
  }
  if (node.retention_period) {
    write_keyword("RETENTION_PERIOD");
    write_raw('=');
    TRY(generate_expression_guarded(*node.retention_period));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_refresh_trigger_property(const RefreshTriggerProperty& node) {
  write_keyword("REFRESH");
  write_space();
  write_keyword(node.method);
  if (node.kind) {
    write_space();
    write_keyword("ON");
    write_space();
    write_keyword(*node.kind);
  }
  if (node.every) {
    write_space();
    write_keyword("EVERY");
    write_space();
    TRY(generate_expression_guarded(*node.every));
    if (node.unit) {
      write_space();
      write_keyword(*node.unit);
    }
  }
  if (node.starts) {
    write_space();
    write_keyword("STARTS");
    write_space();
    TRY(generate_expression_guarded(*node.starts));
  }
  return ok_status();
}

Status Generator::generate_with_system_versioning_property(const WithSystemVersioningProperty& node) {
  // The option values are written with the default settings, whatever the target.
  struct Option {
    std::string_view name;
    const std::optional<Expression>* value;
  };
  const Option options[] = {{"HISTORY_TABLE=", &node.this_},
                            {"DATA_CONSISTENCY_CHECK=", &node.data_consistency},
                            {"HISTORY_RETENTION_PERIOD=", &node.retention_period}};
  std::vector<std::string> entries;
  for (const auto& option : options) {
    if (!*option.value) continue;
    Result<std::string> text = generate_sql_default(**option.value);
    if (!text.ok()) return text.error();
    std::string entry(option.name);
    entry += *text;
    entries.push_back(std::move(entry));
  }
  if (node.with_) write_raw("WITH(");
  write_keyword("SYSTEM_VERSIONING");
  write_raw('=');
  if (!entries.empty()) {
    write_keyword("ON");
    write_raw('(');
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i) write_raw(", ");
      write_raw(entries[i]);
    }
    write_raw(')');
  } else {
    write_keyword(node.on ? "ON" : "OFF");
  }
  if (node.with_) write_raw(')');
  return ok_status();
}

}  // namespace zsql
