#pragma once
// Tree diff: the edits (remove, insert, move, update, keep) that turn a source syntax tree into a
// target one. Leaves are matched by the bigram similarity of their SQL texts, inner nodes by the
// share of matched leaves they have in common; a longest common subsequence over the children of
// each matched pair tells moved nodes from nodes that kept their place.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

struct DiffOptions {
  // Least bigram similarity of the texts of two inner nodes for the text test.
  double text_threshold = 0.6;
  // Least bigram similarity of two leaf texts, and the common-leaf ratio inner nodes need when
  // both have at least five leaves.
  double leaf_threshold = 0.6;
  // The dialect nodes are printed with for comparison; none means the default settings.
  std::optional<DialectType> dialect;
};

enum class DiffEditKind : uint8_t { Insert, Remove, Move, Update, Keep };

struct DiffEdit {
  DiffEditKind kind;
  // The removed source node, the inserted target node, or the source node of a matched pair.
  Expression first;
  // The target node of a matched pair (move, update, keep).
  std::optional<Expression> second;
};

// The edits, in this order: removes (ascending source position), inserts (ascending target
// position), then one edit per matched pair by ascending source position (keeps left out when
// `changes_only`). The trees are only read; every node of an edit is a deep copy. Never fails.
std::vector<DiffEdit> diff_trees(const Expression& source, const Expression& target, const DiffOptions& options,
                                 bool changes_only);

// Dice coefficient of the multisets of adjacent code-point pairs of two texts; texts shorter than
// two bytes are similar (1.0) only when equal.
double bigram_similarity(std::string_view a, std::string_view b);

// The node generated as SQL (default settings, or default settings with `dialect`); the empty
// text when generation fails.
std::string diff_node_text(const Expression& node, std::optional<DialectType> dialect);

// Whether two nodes may be matched: same kind, and for joins the same join kind, for anonymous
// calls the same function name text.
bool same_node_type(const Expression& a, const Expression& b);

}  // namespace zsql
