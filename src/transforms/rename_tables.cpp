#include "transforms/rename_tables.hpp"

#include "rewrite/engine.hpp"

namespace zsql {

namespace {
const std::string* mapped(const TableMapping& mapping, std::string_view name) {
  auto it = mapping.find(name);
  return it == mapping.end() ? nullptr : &it->second;
}
}  // namespace

Result<Expression> rename_table_references(const TableMapping& mapping, const RenameTablesOptions& options,
                                           Expression node) {
  if (mapping.empty()) return node;
  if (Column* column = node.get_if<Column>()) {
    if (column->table.has_value()) {
      if (const std::string* to = mapped(mapping, column->table->name)) column->table->name = *to;
    }
    return node;
  }
  if (node.is(NodeKind::Table)) {
    TableRef& table = node.payload<NodeKind::Table>();
    const std::string* to = mapped(mapping, table.name.name);
    if (to == nullptr) return node;
    table.name.name = *to;
    if (options.alias_renamed_tables && !(options.preserve_existing_aliases && table.alias.has_value())) {
      table.alias = Identifier{.name = *to};
      table.alias_explicit_as = true;
    }
  }
  return node;
}

Result<Expression> rename_tables_in_tree(Expression tree, const TableMapping& mapping,
                                         const RenameTablesOptions& options) {
  auto step = [&](Expression node) { return rename_table_references(mapping, options, std::move(node)); };
  // The step never fails and keeps every node's kind: the tolerant fields need no copies.
  return transform_bottom_up(std::move(tree), StepRef::infallible(step));
}

}  // namespace zsql
