// Stand-alone column alterations (ALTER COLUMN, ALTER SORTKEY, SET, RENAME COLUMN) and the
// plain WITH option lists.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_alter_column(const AlterColumn& node) {
  write_keyword("ALTER COLUMN");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  auto clause = [&](std::string_view keyword, const Expression& value) -> Status {
    write_space();
    if (!keyword.empty()) {
      write_keyword(keyword);
      write_space();
    }
    return generate_expression_guarded(value);
  };
  if (node.dtype) {
    TRY(clause("SET DATA TYPE", *node.dtype));
    if (node.collate) TRY(clause("COLLATE", *node.collate));
    if (node.using_) TRY(clause("USING", *node.using_));
    return ok_status();
  }
  // Exactly one alteration: the first present in this order.
  struct Choice {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const Choice choices[] = {{"SET DEFAULT", &node.default_}, {"COMMENT", &node.comment}, {"DROP", &node.drop},
                            {"", &node.visible},              {"RENAME TO", &node.rename_to}, {"", &node.allow_null}};
  for (const auto& choice : choices)
    if (*choice.value) return clause(choice.keyword, **choice.value);
  return ok_status();
}

Status Generator::generate_alter_sort_key(const AlterSortKey& node) {
  write_keyword("ALTER");
  if (node.compound) {
    write_space();
    write_keyword("COMPOUND");
  }
  write_space();
  write_keyword("SORTKEY");
  write_space();
  if (node.this_) return generate_expression_guarded(*node.this_);
  if (node.expressions.empty()) return ok_status();
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_alter_set(const AlterSet& node) {
  write_keyword("SET");
  if (node.option) {
    write_space();
    TRY(generate_expression_guarded(*node.option));
  }
  if (!node.expressions.empty()) {
    if (!node.option) {
      for (const auto& e : node.expressions) {
        if (e.kind() != NodeKind::Eq) continue;
        write_space();
        write_keyword("PROPERTIES");
        break;
      }
    }
    write_space();
    TRY(generate_list(node.expressions));
  }
  struct Stage {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const Stage stages[] = {{"STAGE_FILE_FORMAT", &node.file_format}, {"STAGE_COPY_OPTIONS", &node.copy_options}};
  for (const auto& stage : stages) {
    if (!*stage.value) continue;
    write_space();
    write_keyword(stage.keyword);
    write_raw(" = (");
    TRY(generate_space_separated_list(**stage.value));
    write_raw(')');
  }
  if (node.tag) {
    write_space();
    write_keyword("TAG");
    write_space();
    TRY(generate_expression_guarded(*node.tag));
  }
  return ok_status();
}

Status Generator::generate_rename_column(const RenameColumn& node) {
  write_keyword("RENAME COLUMN");
  if (node.exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (!node.to) return ok_status();
  write_space();
  write_keyword("TO");
  write_space();
  return generate_expression_guarded(*node.to);
}

Status Generator::generate_with_options(std::span<const Expression> expressions) {
  write_keyword("WITH");
  write_space();
  return generate_list(expressions);
}

}  // namespace zsql
