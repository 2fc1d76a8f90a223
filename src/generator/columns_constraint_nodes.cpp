// Column-constraint node kinds (the constraints that stand in the tree as nodes of their own),
// index clauses and options, and the partitioning properties.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;

// Targets whose partitioning clause reads PARTITION BY rather than PARTITIONED BY.
constexpr DialectSet kPartitionByWord = {D::ClickHouse, D::Teradata};

}  // namespace

// ---- identity and row-period columns ----

Status Generator::generate_generated_as_identity_column_constraint(const GeneratedAsIdentityColumnConstraint& node) {
  if (is(D::Snowflake)) {
    write_keyword("AUTOINCREMENT");
    if (node.start) {
      write_keyword(" START ");
      TRY(generate_expression_guarded(*node.start));
    }
    if (node.increment) {
      write_keyword(" INCREMENT ");
      TRY(generate_expression_guarded(*node.increment));
    }
    return ok_status();
  }
  write_keyword("GENERATED");
  if (node.this_) {
    const Expression& mode = *node.this_;
    bool by_default = mode.kind() == NodeKind::Boolean && !mode.as<BooleanLiteral>().value;
    if (by_default) {
      write_keyword(" BY DEFAULT");
      if (node.on_null) write_keyword(" ON NULL");
    } else {
      write_keyword(" ALWAYS");
    }
  }
  write_keyword(" AS IDENTITY");
  struct Option {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const Option options[] = {{"START WITH ", &node.start},
                            {"INCREMENT BY ", &node.increment},
                            {"MINVALUE ", &node.minvalue},
                            {"MAXVALUE ", &node.maxvalue}};
  bool any = false;
  for (const auto& option : options) any = any || option.value->has_value();
  if (!any) return ok_status();
  write_raw(" (");
  bool first = true;
  for (const auto& option : options) {
    if (!*option.value) continue;
    if (!first) write_space();
    first = false;
    write_keyword(option.keyword);
    TRY(generate_expression_guarded(**option.value));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_generated_as_row_column_constraint(const GeneratedAsRowColumnConstraint& node) {
  GeneratedAsRow row;
  row.start = node.start.has_value();
  row.hidden = node.hidden.has_value();
  generate_generated_as_row(row);
  return ok_status();
}

// ---- index clauses ----

void Generator::generate_constraint_modifiers(const ConstraintModifiers& modifiers) {
  generate_index_constraint_options(modifiers);
}

Status Generator::generate_index_column_constraint(const IndexColumnConstraint& node) {
  if (node.kind) {
    write_raw(*node.kind);
    write_space();
  }
  write_keyword("INDEX");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (node.index_type) {
    write_space();
    write_keyword("USING");
    write_space();
    TRY(generate_expression_guarded(*node.index_type));
  }
  TRY(write_parenthesised_nonempty(node.expressions));
  return write_blank_separated(node.options);
}

Status Generator::generate_index_constraint_option(const IndexConstraintOption& node) {
  struct Option {
    std::string_view keyword;
    std::string_view separator;
    const std::optional<Expression>* value;
  };
  const Option options[] = {{"KEY_BLOCK_SIZE", " = ", &node.key_block_size},
                            {"USING", " ", &node.using_},
                            {"WITH PARSER", " ", &node.parser},
                            {"COMMENT", " ", &node.comment},
                            {"", "", &node.visible},
                            {"ENGINE_ATTRIBUTE", " = ", &node.engine_attr},
                            {"SECONDARY_ENGINE_ATTRIBUTE", " = ", &node.secondary_engine_attr}};
  for (const auto& option : options) {
    if (!*option.value) continue;
    write_keyword(option.keyword);
    write_raw(option.separator);
    return generate_expression_guarded(**option.value);
  }
  return ok_status();
}

// ---- column-constraint nodes ----

Status Generator::generate_unique_column_constraint(const UniqueColumnConstraint& node) {
  write_keyword("UNIQUE");
  if (node.nulls) write_raw(" NULLS NOT DISTINCT");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (node.index_type) {
    write_raw(" USING ");
    TRY(generate_expression_guarded(*node.index_type));
  }
  if (node.on_conflict) {
    write_space();
    TRY(generate_expression_guarded(*node.on_conflict));
  }
  return write_blank_separated(node.options);
}

Status Generator::generate_check_column_constraint(const CheckColumnConstraint& node) {
  write_keyword("CHECK");
  write_raw(" (");
  TRY(generate_expression_guarded(node.this_));
  write_raw(')');
  if (node.enforced) {
    write_space();
    write_keyword("ENFORCED");
  }
  return ok_status();
}

Status Generator::generate_computed_column_constraint(const ComputedColumnConstraint& node) {
  write_keyword("AS");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.not_null) {
    write_space();
    write_keyword("PERSISTED NOT NULL");
  } else if (node.persisted) {
    write_space();
    write_keyword("PERSISTED");
  }
  return ok_status();
}

Status Generator::write_keyword_optional_value(std::string_view keyword, const std::optional<Expression>& value) {
  write_keyword(keyword);
  if (!value) return ok_status();
  write_space();
  return generate_expression_guarded(*value);
}

Status Generator::generate_watermark_column_constraint(const WatermarkColumnConstraint& node) {
  write_keyword("WATERMARK FOR");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("AS");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_masking_policy_column_constraint(const MaskingPolicyColumnConstraint& node) {
  write_keyword("MASKING POLICY");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.expressions.empty()) return ok_status();
  write_keyword(" USING");
  return write_parenthesised_nonempty(node.expressions);
}

Status Generator::generate_period_for_system_time_constraint(const PeriodForSystemTimeConstraint& node) {
  write_keyword("PERIOD FOR SYSTEM_TIME");
  write_raw(" (");
  TRY(generate_expression_guarded(node.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(node.expression));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_in_out_column_constraint(const InOutColumnConstraint& node) {
  if (node.input_ && node.output) write_keyword("IN OUT");
  else if (node.input_) write_keyword("IN");
  else if (node.output) write_keyword("OUT");
  return ok_status();
}

// ---- partitioning properties ----

Status Generator::generate_partitioned_by_property(const PartitionedByProperty& node) {
  write_keyword(target_in(kPartitionByWord) ? "PARTITION BY" : "PARTITIONED BY");
  write_space();
  if (!(cfg_->pretty && node.this_.kind() == NodeKind::Tuple)) return generate_expression_guarded(node.this_);
  write_raw('(');
  write_newline();
  const uint32_t outer = indent_level;
  indent_level = outer + 1;
  Status st = write_indented_lines(node.this_.as<Tuple>().expressions);
  indent_level = outer;
  TRY(st);
  write_newline();
  write_raw(')');
  return ok_status();
}

Status Generator::generate_partitioned_of_property(const PartitionedOfProperty& node) {
  write_keyword("PARTITION OF");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  if (node.expression.kind() != NodeKind::PartitionBoundSpec) {
    write_keyword("DEFAULT");
    return ok_status();
  }
  write_keyword("FOR VALUES");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_partition_definitions(const Expression& definitions) {
  if (definitions.kind() != NodeKind::Tuple) return generate_expression_guarded(definitions);
  const auto& items = definitions.as<Tuple>().expressions;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) write_raw(", ");
    if (items[i].kind() == NodeKind::Partition) {
      TRY(generate_list(items[i].as<Partition>().expressions));
    } else {
      TRY(generate_expression_guarded(items[i]));
    }
  }
  return ok_status();
}

Status Generator::write_partition_by_list_or_range(std::string_view keyword, const std::optional<Expression>& key,
                                                   const std::optional<Expression>& definitions) {
  write_keyword(keyword);
  if (key) {
    write_raw(" (");
    TRY(generate_list_items(*key));
    write_raw(')');
  }
  if (definitions) {
    write_raw(" (");
    TRY(generate_partition_definitions(*definitions));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_partition_by_range_property_dynamic(const PartitionByRangePropertyDynamic& node) {
  const bool start_end = node.use_start_end;
  auto bound = [&](std::string_view keyword, const std::optional<Expression>& value, bool blank) -> Status {
    if (!value) return ok_status();
    if (blank) write_space();
    write_keyword(keyword);
    write_raw(" (");
    TRY(generate_expression_guarded(*value));
    write_raw(')');
    return ok_status();
  };
  TRY(bound(start_end ? "START" : "FROM", node.start, false));
  TRY(bound(start_end ? "END" : "TO", node.end, true));
  if (!node.every) return ok_status();
  write_space();
  if (!start_end) return generate_partition_step(*node.every);
  write_keyword("EVERY");
  write_raw(" (");
  TRY(generate_partition_step(*node.every));
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
