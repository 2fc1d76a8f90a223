#pragma once
// Renaming of table references: the step behind `rename_tables`, run over a tree by the
// bottom-up rewrite. Tables whose own name is a key of the mapping get the new name, and so do
// column qualifiers that use such a name; optionally the renamed tables get the new name as alias.
#include <string>
#include <string_view>
#include <unordered_map>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

struct RenameTablesOptions {
  bool alias_renamed_tables = false;
  bool preserve_existing_aliases = true;
};

// Old table name to new name, compared byte for byte. Looked up by view, without a copy.
struct TableNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using TableMapping = std::unordered_map<std::string, std::string, TableNameHash, std::equal_to<>>;

// The step for one node. Never fails.
Result<Expression> rename_table_references(const TableMapping& mapping, const RenameTablesOptions& options,
                                           Expression node);

// Runs the step over a whole tree.
Result<Expression> rename_tables_in_tree(Expression tree, const TableMapping& mapping,
                                         const RenameTablesOptions& options);

}  // namespace zsql
