// Table and view properties: the key-value option lists and the property kinds.
#include <string_view>

#include "generator/generator.hpp"

namespace zsql {

// ---- option and property lists ----

Status Generator::generate_option_entry(const Expression& entry) {
  if (entry.kind() != NodeKind::Eq) return generate_expression_guarded(entry);
  const auto& eq = entry.as<BinaryOp>();
  TRY(generate_expression_guarded(eq.left));
  write_raw('=');
  return generate_expression_guarded(eq.right);
}

Status Generator::write_keyword_option_list(std::string_view keyword, std::span<const Expression> entries) {
  write_keyword(keyword);
  write_raw(" (");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) write_raw(", ");
    TRY(generate_option_entry(entries[i]));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_options_list(std::span<const Expression> options) {
  return write_keyword_option_list("OPTIONS", options);
}

Status Generator::generate_properties_list(std::span<const Expression> entries) {
  return write_keyword_option_list("PROPERTIES", entries);
}

Status Generator::generate_tblproperties_list(std::span<const Expression> entries) {
  if (!cfg_->pretty) return write_keyword_option_list("TBLPROPERTIES", entries);
  write_keyword("TBLPROPERTIES");
  write_raw(" (");
  write_newline();
  uint32_t saved = indent_level;
  ++indent_level;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) {
      write_raw(',');
      write_newline();
    }
    write_indent();
    Status st = generate_option_entry(entries[i]);
    if (!st.ok()) {
      indent_level = saved;
      return st;
    }
  }
  indent_level = saved;
  write_newline();
  write_raw(')');
  return ok_status();
}

}  // namespace zsql

namespace zsql {

namespace {

using D = DialectType;

// Property kinds that read "KEYWORD<separator>this<closing>": the table drives one writer.
struct KeywordValueForm {
  NodeKind kind;
  std::string_view keyword;
  std::string_view separator;
  std::string_view closing;
};

template <NodeKind K>
const Expression* this_field(const Expression& e) {
  const auto& value = e.payload<K>().this_;
  if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Expression>) {
    return &value;
  } else {
    return value ? &*value : nullptr;
  }
}

struct KeywordValueEntry {
  KeywordValueForm form;
  const Expression* (*value)(const Expression&);
};

#define ZSQL_KV(K, KW, SEP, CLOSE) KeywordValueEntry{{NodeKind::K, KW, SEP, CLOSE}, &this_field<NodeKind::K>}

const KeywordValueEntry kKeywordValueForms[] = {
    ZSQL_KV(AutoRefreshProperty, "AUTO_REFRESH", "=", ""),
    ZSQL_KV(AlgorithmProperty, "ALGORITHM", "=", ""),
    ZSQL_KV(SetConfigProperty, "SET", " ", ""),
    ZSQL_KV(ToTableProperty, "TO_TABLE", " ", ""),
    ZSQL_KV(BuildProperty, "BUILD", " ", ""),
    ZSQL_KV(OnProperty, "ON", " ", ""),
    ZSQL_KV(InputModelProperty, "INPUT", "(", ")"),
    ZSQL_KV(LanguageProperty, "LANGUAGE", " ", ""),
    ZSQL_KV(SecurityProperty, "SECURITY", " ", ""),
    ZSQL_KV(SqlSecurityProperty, "SQL SECURITY", " ", ""),
    ZSQL_KV(ExecuteAsProperty, "EXECUTE AS", " ", ""),
    ZSQL_KV(DefinerProperty, "DEFINER", " = ", ""),
    ZSQL_KV(OnCluster, "ON CLUSTER", " ", ""),
    ZSQL_KV(MaterializedProperty, "MATERIALIZED", " ", ""),
    ZSQL_KV(RowFormatProperty, "ROW FORMAT", " ", ""),
    ZSQL_KV(LocationProperty, "LOCATION", " ", ""),
    ZSQL_KV(LockProperty, "LOCK", " ", ""),
    ZSQL_KV(BackupProperty, "BACKUP", " ", ""),
    ZSQL_KV(DistStyleProperty, "DISTSTYLE", " ", ""),
    ZSQL_KV(DateFormatColumnConstraint, "FORMAT", " ", ""),
    ZSQL_KV(CharacterSetColumnConstraint, "CHARACTER SET", " ", ""),
    ZSQL_KV(PathColumnConstraint, "PATH", " ", ""),
    ZSQL_KV(AssumeColumnConstraint, "ASSUME", " (", ")"),
    ZSQL_KV(StorageHandlerProperty, "STORED BY", " ", ""),
    ZSQL_KV(UsingTemplateProperty, "USING TEMPLATE", " ", ""),
    ZSQL_KV(WithJournalTableProperty, "WITH JOURNAL TABLE", "=", ""),
    ZSQL_KV(AutoIncrementProperty, "AUTO_INCREMENT", "=", ""),
    ZSQL_KV(SchemaCommentProperty, "COMMENT", " ", ""),
    ZSQL_KV(RemoteWithConnectionModelProperty, "REMOTE WITH CONNECTION", " ", ""),
    ZSQL_KV(WithSchemaBindingProperty, "WITH", " ", ""),
};

#undef ZSQL_KV

const KeywordValueEntry* keyword_value_form(NodeKind kind) {
  for (const auto& entry : kKeywordValueForms)
    if (entry.form.kind == kind) return &entry;
  return nullptr;
}

bool is_plain_number_text(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  return true;
}

}  // namespace

bool Generator::is_keyword_value_property(NodeKind kind) { return keyword_value_form(kind) != nullptr; }

Status Generator::generate_keyword_value_property(const Expression& e) {
  const KeywordValueEntry* entry = keyword_value_form(e.kind());
  if (!entry) return CoreError::internal("node kind has no keyword-value form");
  write_keyword(entry->form.keyword);
  write_raw(entry->form.separator);
  if (const Expression* value = entry->value(e)) TRY(generate_expression_guarded(*value));
  write_raw(entry->form.closing);
  return ok_status();
}

// ---- generic property, container and schema ----

Status Generator::generate_property(const Property& node) {
  TRY(generate_expression_guarded(node.this_));
  if (!node.value) return ok_status();
  write_raw('=');
  return generate_expression_guarded(*node.value);
}

Status Generator::generate_properties(const Properties& node) { return generate_list(node.expressions); }

Status Generator::generate_schema(const Schema& node) {
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (node.expressions.empty()) return ok_status();
  if (node.this_) write_space();
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_with_operator(const WithOperator& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw(" WITH ");
  write_keyword(node.op);
  return ok_status();
}

Status Generator::generate_sharing_property(const SharingProperty& node) {
  write_keyword("SHARING");
  if (!node.this_) return ok_status();
  write_raw(" = ");
  return generate_expression_guarded(*node.this_);
}

Status Generator::generate_temporary_property(const TemporaryProperty& node) {
  if (node.this_) {
    TRY(generate_expression_guarded(*node.this_));
    write_space();
  }
  write_keyword("TEMPORARY");
  return ok_status();
}

Status Generator::generate_transient_property(const TransientProperty& node) {
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (!(generic_target() || is(D::Snowflake))) return ok_status();
  if (node.this_) write_space();
  write_keyword("TRANSIENT");
  return ok_status();
}

Status Generator::generate_on_commit_property(const OnCommitProperty& node) {
  write_keyword("ON COMMIT");
  write_space();
  write_keyword(node.delete_ ? "DELETE ROWS" : "PRESERVE ROWS");
  return ok_status();
}

Status Generator::generate_inherits_property(const InheritsProperty& node) {
  write_keyword("INHERITS");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_like_property(const LikeProperty& node) {
  write_keyword("LIKE");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  return write_blank_separated(node.expressions);
}

Status Generator::generate_collate_property(const CollateProperty& node) {
  if (node.default_) {
    write_keyword("DEFAULT");
    write_space();
  }
  write_keyword("COLLATE");
  write_raw(is(D::BigQuery) ? ' ' : '=');
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_character_set_property(const CharacterSetProperty& node) {
  if (node.default_) {
    write_keyword("DEFAULT");
    write_space();
  }
  write_keyword("CHARACTER SET");
  write_raw('=');
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_output_model_property(const OutputModelProperty& node) {
  write_keyword("OUTPUT");
  write_raw('(');
  if (!cfg_->pretty) {
    TRY(generate_expression_guarded(node.this_));
    write_raw(')');
    return ok_status();
  }
  ++indent_level;
  write_newline();
  write_indent();
  Status st = generate_expression_guarded(node.this_);
  --indent_level;
  TRY(st);
  write_newline();
  write_raw(')');
  return ok_status();
}

// ---- semantic views ----

Status Generator::generate_semantic_view(const SemanticView& node) {
  write_raw("SEMANTIC_VIEW(");
  const bool pretty = cfg_->pretty;
  uint32_t saved = indent_level;
  if (pretty) {
    write_newline();
    ++indent_level;
    write_indent();
  }
  struct Clause {
    std::string_view keyword;
    const std::optional<Expression>* value;
    bool spread;
  };
  const Clause clauses[] = {{"METRICS", &node.metrics, true},
                            {"DIMENSIONS", &node.dimensions, true},
                            {"FACTS", &node.facts, true},
                            {"WHERE", &node.where_, false}};
  Status st = generate_expression_guarded(node.this_);
  for (const auto& clause : clauses) {
    if (!st.ok()) break;
    if (!*clause.value) continue;
    if (pretty) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
    write_keyword(clause.keyword);
    write_space();
    st = clause.spread ? generate_list_items(**clause.value) : generate_expression_guarded(**clause.value);
  }
  indent_level = saved;
  TRY(st);
  if (pretty) {
    write_newline();
    write_indent();
  }
  write_raw(')');
  return ok_status();
}

// ---- partitions ----

Status Generator::generate_partition(const Partition& node) {
  write_keyword(node.subpartition ? "SUBPARTITION" : "PARTITION");
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_partition_list(const PartitionList& node) {
  write_keyword("PARTITION");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("VALUES IN");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_partition_range(const PartitionRange& node) {
  if (node.expressions.empty() && node.expression) {
    TRY(generate_expression_guarded(node.this_));
    write_space();
    write_keyword("TO");
    write_space();
    return generate_expression_guarded(*node.expression);
  }
  write_keyword("PARTITION");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  if (node.expressions.empty()) return ok_status();
  if (node.expressions.size() == 1) {
    write_keyword("VALUES LESS THAN");
    write_raw(" (");
    TRY(generate_expression_guarded(node.expressions[0]));
    write_raw(')');
    return ok_status();
  }
  write_keyword("VALUES");
  write_raw(" [");
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_raw(", ");
    write_raw('(');
    TRY(generate_list_items(node.expressions[i]));
    write_raw(')');
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_partition_bound_spec(const PartitionBoundSpec& node) {
  if (node.this_ && !node.expression) {
    write_keyword("IN");
    write_raw(" (");
    TRY(generate_list_items(*node.this_));
    write_raw(')');
  } else if (node.this_ && node.expression) {
    write_keyword("WITH");
    write_raw(" (");
    write_keyword("MODULUS");
    write_space();
    TRY(generate_expression_guarded(*node.this_));
    write_raw(", ");
    write_keyword("REMAINDER");
    write_space();
    TRY(generate_expression_guarded(*node.expression));
    write_raw(')');
  } else if (!node.this_ && node.from_expressions && node.to_expressions) {
    write_keyword("FROM");
    write_raw(" (");
    TRY(generate_list_items(*node.from_expressions));
    write_raw(") ");
    write_keyword("TO");
    write_raw(" (");
    TRY(generate_list_items(*node.to_expressions));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_partition_by_property(const PartitionByProperty& node) {
  write_keyword("PARTITION BY");
  write_space();
  return generate_list(node.expressions);
}

Status Generator::generate_partition_by_truncate(const PartitionByTruncate& node) {
  write_keyword("TRUNCATE");
  write_raw('(');
  TRY(generate_expression_guarded(node.expression));
  write_raw(", ");
  TRY(generate_expression_guarded(node.this_));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_partitioned_by_bucket(const PartitionedByBucket& node) {
  write_keyword("BUCKET");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(", ");
  TRY(generate_expression_guarded(node.expression));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_partition_step(const Expression& step) {
  if (step.kind() != NodeKind::Interval) return generate_expression_guarded(step);
  const auto& interval = step.as<Interval>();
  write_keyword("INTERVAL");
  if (interval.this_) {
    write_space();
    const Expression& quantity = *interval.this_;
    const Literal::String* text = quantity.kind() == NodeKind::Literal ? quantity.as<Literal>().get_if<Literal::String>() : nullptr;
    if (text && is_plain_number_text(text->value)) {
      write_raw(text->value);
    } else {
      TRY(generate_expression_guarded(quantity));
    }
  }
  if (interval.unit) {
    write_space();
    TRY(generate_interval_unit_spec(*interval.unit));
  }
  return ok_status();
}

}  // namespace zsql
