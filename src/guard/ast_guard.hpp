#pragma once
// The tree guards over syntax trees: node count and depth held against the limits.
#include <span>

#include "ast/ast.hpp"
#include "guard/guard.hpp"
#include "rewrite/kind_set.hpp"

namespace zsql {

// Counts the nodes and the greatest depth of `trees` (see guard/ast_walk.hpp for the rules:
// pre-order, children through the guard child visitor, AND/OR chains without comments
// counted at one depth, stop at the first excess of an enabled limit).
guard::AstMeasure ast_size_and_depth(std::span<const Expression> trees, bool check_nodes, uint64_t node_limit,
                                     bool check_depth, uint64_t depth_limit);

// The guard after parsing, over all statements of a text together: a Parse limit error at
// line 0, column 0.
Status parser_ast_guard(std::span<const Expression> statements, const GuardOptions& limits);

// The guard before a dialect transform or a generation: a Generate limit error. When the guard
// walks the whole tree, `kinds` (if given) learns the tree's kinds on the way.
Status ast_guard(const Expression& tree, const GuardOptions& limits, TreeKinds* kinds = nullptr);

}  // namespace zsql
