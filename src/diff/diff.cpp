#include "diff/diff.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "ast/slots.hpp"
#include "dialects/generator_config.hpp"
#include "generator/generator.hpp"

namespace zsql {
namespace {

using K = NodeKind;

// ---- the indexed trees -------------------------------------------------------------------------

// One tree flattened in pre-order. The entries point into the input tree; the parts of a SELECT
// that are plain records (CTEs, joins, ORDER BY items) are wrapped into nodes of their own, owned
// here, so that they can be matched like any node. Because positions are pre-order, the subtree of
// position p is the range [p, end[p]).
struct DiffTree {
  std::vector<const Expression*> nodes;
  std::vector<std::vector<uint32_t>> children;
  std::vector<uint32_t> end;
  std::vector<uint32_t> leaf_count;  // leaves under each position
  std::deque<Expression> wrappers;

  bool is_leaf(uint32_t p) const { return children[p].empty(); }
  uint32_t size() const { return static_cast<uint32_t>(nodes.size()); }
};

// Appends the children of `node` that the diff looks at, in their order.
void diff_children(const Expression& node, std::vector<const Expression*>& out, std::deque<Expression>& wrappers) {
  auto add = [&](const Expression& e) { out.push_back(&e); };
  auto add_opt = [&](const auto& e) {
    if (e.has_value()) out.push_back(&*e);
  };
  auto add_all = [&](const std::vector<Expression>& list) {
    for (const Expression& e : list) out.push_back(&e);
  };
  auto left_right = [&](const auto& p) {
    add(p.left);
    add(p.right);
  };
  switch (node.kind()) {
    case K::Literal:
    case K::Boolean:
    case K::Null:
    case K::Column:
    case K::Table:
    case K::Star:
    case K::DataType:
    case K::CurrentDate:
    case K::CurrentTime:
    case K::CurrentTimestamp:
      return;
    case K::Select: {
      const Select& s = node.payload<K::Select>();
      if (s.with.has_value())
        for (const Cte& cte : s.with->ctes) add(wrappers.emplace_back(Expression::make<K::Cte>(clone(cte))));
      add_all(s.expressions);
      if (s.from.has_value()) add_all(s.from->expressions);
      for (const Join& join : s.joins) add(wrappers.emplace_back(Expression::make<K::Join>(clone(join))));
      if (s.where_clause.has_value()) add(s.where_clause->this_);
      if (s.group_by.has_value()) add_all(s.group_by->expressions);
      if (s.having.has_value()) add(s.having->this_);
      if (s.order_by.has_value())
        for (const Ordered& item : s.order_by->expressions)
          add(wrappers.emplace_back(Expression::make<K::Ordered>(clone(item))));
      if (s.limit.has_value()) add(s.limit->this_);
      if (s.offset.has_value()) add(s.offset->this_);
      return;
    }
    case K::Union:
      return left_right(node.payload<K::Union>());
    case K::Intersect:
      return left_right(node.payload<K::Intersect>());
    case K::Except:
      return left_right(node.payload<K::Except>());
    case K::And:
    case K::Or:
    case K::Add:
    case K::Sub:
    case K::Mul:
    case K::Div:
    case K::Mod:
    case K::Eq:
    case K::Neq:
    case K::Lt:
    case K::Lte:
    case K::Gt:
    case K::Gte:
    case K::BitwiseAnd:
    case K::BitwiseOr:
    case K::BitwiseXor:
    case K::Concat:
      return left_right(node.as<BinaryOp>());
    case K::Like:
    case K::ILike:
      return left_right(node.as<LikeOp>());
    case K::Subquery:
      return add(node.payload<K::Subquery>().this_);
    case K::Alias:
      return add(node.payload<K::Alias>().this_);
    case K::Cte:
      return add(node.payload<K::Cte>().this_);
    case K::Cast:
      return add(node.payload<K::Cast>().this_);
    case K::Not:
    case K::Neg:
    case K::BitwiseNot:
      return add(node.as<UnaryOp>().this_);
    case K::IsNull:
      return add(node.payload<K::IsNull>().this_);
    case K::Exists:
      return add(node.payload<K::Exists>().this_);
    case K::Ordered:
      return add(node.payload<K::Ordered>().this_);
    case K::Paren:
      return add(node.payload<K::Paren>().this_);
    case K::WindowFunction:
      return add(node.payload<K::WindowFunction>().this_);
    case K::Lambda:
      return add(node.payload<K::Lambda>().body);
    case K::Case: {
      const Case& c = node.payload<K::Case>();
      add_opt(c.operand);
      for (const auto& [condition, result] : c.whens) {
        add(condition);
        add(result);
      }
      add_opt(c.else_);
      return;
    }
    case K::In: {
      const In& in = node.payload<K::In>();
      add(in.this_);
      add_all(in.expressions);
      add_opt(in.query);
      return;
    }
    case K::Between: {
      const Between& b = node.payload<K::Between>();
      add(b.this_);
      add(b.low);
      add(b.high);
      return;
    }
    case K::Function:
      return add_all(node.payload<K::Function>().args);
    case K::AggregateFunction:
      return add_all(node.payload<K::AggregateFunction>().args);
    case K::Join: {
      const Join& j = node.payload<K::Join>();
      add(j.this_);
      add_opt(j.on);
      return;
    }
    case K::Array:
      return add_all(node.payload<K::Array>().expressions);
    case K::Tuple:
      return add_all(node.payload<K::Tuple>().expressions);
    case K::Coalesce:
      return add_all(node.as<VarArgFunc>().expressions);
    case K::Anonymous:
      return add_all(node.payload<K::Anonymous>().expressions);
    default:
      visit_children_list(node, out);
      return;
  }
}

// Flattens `root` in pre-order with an explicit stack (identifiers and what is below them are left
// out), then records where each subtree ends.
void build_diff_tree(const Expression& root, DiffTree& tree) {
  constexpr uint32_t kNoParent = UINT32_MAX;
  std::vector<std::pair<const Expression*, uint32_t>> stack{{&root, kNoParent}};
  std::vector<const Expression*> kids;
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    if (node->is(K::Identifier)) continue;
    const uint32_t p = tree.size();
    tree.nodes.push_back(node);
    tree.children.emplace_back();
    if (parent != kNoParent) tree.children[parent].push_back(p);
    kids.clear();
    diff_children(*node, kids, tree.wrappers);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, p);
  }
  // In pre-order a subtree ends where its last child's subtree ends.
  tree.end.assign(tree.size(), 0);
  tree.leaf_count.assign(tree.size(), 0);
  for (uint32_t p = tree.size(); p-- > 0;) {
    tree.end[p] = tree.children[p].empty() ? p + 1 : tree.end[tree.children[p].back()];
    if (tree.children[p].empty()) {
      tree.leaf_count[p] = 1;
    } else {
      for (uint32_t c : tree.children[p]) tree.leaf_count[p] += tree.leaf_count[c];
    }
  }
}

// ---- texts and similarity ------------------------------------------------------------------------

// The code points of a UTF-8 text (the generator writes valid UTF-8; a stray byte counts as itself).
void decode_code_points(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (i + n > text.size()) n = 1;
    uint32_t c = n == 1 ? b : (b & (0xFFu >> (n + 1)));
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    out.push_back(c);
    i += n;
  }
}

// A text with its sorted multiset of adjacent code-point pairs, computed once.
struct TextBigrams {
  std::string text;
  std::vector<uint64_t> pairs;  // sorted
};

TextBigrams make_bigrams(std::string text) {
  TextBigrams t{std::move(text), {}};
  if (t.text.size() >= 2) {
    std::vector<uint32_t> cps;
    decode_code_points(t.text, cps);
    if (cps.size() >= 2) {
      t.pairs.reserve(cps.size() - 1);
      for (std::size_t i = 0; i + 1 < cps.size(); ++i) t.pairs.push_back((uint64_t{cps[i]} << 32) | cps[i + 1]);
      std::sort(t.pairs.begin(), t.pairs.end());
    }
  }
  return t;
}

double similarity(const TextBigrams& a, const TextBigrams& b) {
  if (a.text.size() < 2 || b.text.size() < 2) return a.text == b.text ? 1.0 : 0.0;
  const std::size_t total = a.pairs.size() + b.pairs.size();
  if (total == 0) return 1.0;
  // The multiset intersection of two sorted lists: the sum of the smaller counts.
  std::size_t common = 0;
  for (std::size_t i = 0, j = 0; i < a.pairs.size() && j < b.pairs.size();) {
    if (a.pairs[i] < b.pairs[j]) {
      ++i;
    } else if (b.pairs[j] < a.pairs[i]) {
      ++j;
    } else {
      ++common;
      ++i;
      ++j;
    }
  }
  return 2.0 * static_cast<double>(common) / static_cast<double>(total);
}

// The texts of one tree's nodes, each computed on first use.
class TextCache {
 public:
  TextCache(const DiffTree& tree, std::optional<DialectType> dialect)
      : tree_(tree), dialect_(dialect), texts_(tree.size()) {}
  const TextBigrams& at(uint32_t p) {
    if (!texts_[p]) texts_[p] = std::make_unique<TextBigrams>(make_bigrams(diff_node_text(*tree_.nodes[p], dialect_)));
    return *texts_[p];
  }

 private:
  const DiffTree& tree_;
  std::optional<DialectType> dialect_;
  std::vector<std::unique_ptr<TextBigrams>> texts_;
};

// ---- matching ----------------------------------------------------------------------------------

struct Candidate {
  double similarity;
  uint32_t sequence;
  uint32_t source;
  uint32_t target;
};

// Records the candidates best first (greater similarity, then the later one generated), skipping
// any whose source or target is already matched.
void match_candidates(std::vector<Candidate>& candidates, std::vector<uint32_t>& partner_of_source,
                      std::vector<uint32_t>& partner_of_target) {
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.similarity != b.similarity) return a.similarity > b.similarity;
    return a.sequence > b.sequence;
  });
  for (const Candidate& c : candidates) {
    if (partner_of_source[c.source] != UINT32_MAX || partner_of_target[c.target] != UINT32_MAX) continue;
    partner_of_source[c.source] = c.target;
    partner_of_target[c.target] = c.source;
  }
}

// Whether the content of a matched pair differs in the ways the diff reports as an update.
bool content_differs(const Expression& a, const Expression& b, TextCache& source_texts, TextCache& target_texts,
                     uint32_t s, uint32_t t) {
  auto set_op_differs = [](const auto& x, const auto& y) { return x.all != y.all || x.distinct != y.distinct; };
  switch (a.kind()) {
    case K::Literal:
    case K::Boolean:
    case K::Column:
    case K::Table:
    case K::Alias:
    case K::WindowFunction:
    case K::DataType:
    case K::Lambda:
      return source_texts.at(s).text != target_texts.at(t).text;
    case K::Union:
      return set_op_differs(a.payload<K::Union>(), b.payload<K::Union>());
    case K::Intersect:
      return set_op_differs(a.payload<K::Intersect>(), b.payload<K::Intersect>());
    case K::Except:
      return set_op_differs(a.payload<K::Except>(), b.payload<K::Except>());
    case K::Ordered: {
      const Ordered& x = a.payload<K::Ordered>();
      const Ordered& y = b.payload<K::Ordered>();
      return x.desc != y.desc || x.nulls_first != y.nulls_first;
    }
    default:
      return false;
  }
}

}  // namespace

std::string diff_node_text(const Expression& node, std::optional<DialectType> dialect) {
  std::shared_ptr<const GeneratorConfig> config;
  if (dialect) {
    auto settings = std::make_shared<GeneratorConfig>();
    settings->dialect = *dialect;
    config = std::move(settings);
  } else {
    config = std::make_shared<const GeneratorConfig>();
  }
  Generator generator(std::move(config));
  Result<std::string> text = generator.generate(node);
  return text.ok() ? std::move(*text) : std::string();
}

bool same_node_type(const Expression& a, const Expression& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is(K::Join)) return a.payload<K::Join>().kind == b.payload<K::Join>().kind;
  if (a.is(K::Anonymous)) {
    return diff_node_text(a.payload<K::Anonymous>().this_, std::nullopt) ==
           diff_node_text(b.payload<K::Anonymous>().this_, std::nullopt);
  }
  return true;
}

double bigram_similarity(std::string_view a, std::string_view b) {
  return similarity(make_bigrams(std::string(a)), make_bigrams(std::string(b)));
}

std::vector<DiffEdit> diff_trees(const Expression& source, const Expression& target, const DiffOptions& options,
                                 bool changes_only) {
  DiffTree S, T;
  build_diff_tree(source, S);
  build_diff_tree(target, T);
  TextCache source_texts(S, options.dialect), target_texts(T, options.dialect);
  std::vector<uint32_t> partner_of_source(S.size(), UINT32_MAX), partner_of_target(T.size(), UINT32_MAX);

  // Leaves: every same-type pair whose texts are similar enough.
  std::vector<uint32_t> source_leaves, target_leaves;
  for (uint32_t p = 0; p < S.size(); ++p)
    if (S.is_leaf(p)) source_leaves.push_back(p);
  for (uint32_t p = 0; p < T.size(); ++p)
    if (T.is_leaf(p)) target_leaves.push_back(p);
  std::vector<Candidate> candidates;
  uint32_t sequence = 0;
  for (uint32_t s : source_leaves) {
    for (uint32_t t : target_leaves) {
      if (!same_node_type(*S.nodes[s], *T.nodes[t])) continue;
      const double sim = similarity(source_texts.at(s), target_texts.at(t));
      if (sim >= options.leaf_threshold) candidates.push_back({sim, sequence++, s, t});
    }
  }
  match_candidates(candidates, partner_of_source, partner_of_target);

  // Inner nodes, highest positions first: the share of matched leaves in common, and the texts.
  // The leaves under a node are the leaves of its position range; the partners of the matched
  // leaves under a source node, sorted, let each target range be counted by two binary searches.
  candidates.clear();
  sequence = 0;
  std::vector<uint32_t> partners;
  for (uint32_t s = S.size(); s-- > 0;) {
    if (S.is_leaf(s)) continue;
    partners.clear();
    const uint32_t source_leaf_count = S.leaf_count[s];
    for (uint32_t q = s; q < S.end[s]; ++q)
      if (S.is_leaf(q) && partner_of_source[q] != UINT32_MAX) partners.push_back(partner_of_source[q]);
    std::sort(partners.begin(), partners.end());
    for (uint32_t t = T.size(); t-- > 0;) {
      if (T.is_leaf(t) || !same_node_type(*S.nodes[s], *T.nodes[t])) continue;
      const uint32_t target_leaf_count = T.leaf_count[t];
      const uint32_t most = std::max(source_leaf_count, target_leaf_count);
      if (most == 0) continue;
      const auto common = static_cast<uint32_t>(std::lower_bound(partners.begin(), partners.end(), T.end[t]) -
                                                std::lower_bound(partners.begin(), partners.end(), t));
      const double ratio = static_cast<double>(common) / static_cast<double>(most);
      const double ratio_threshold = std::min(source_leaf_count, target_leaf_count) < 5 ? 0.4 : options.leaf_threshold;
      bool candidate = ratio >= 0.8;
      if (!candidate && ratio >= ratio_threshold)
        candidate = similarity(source_texts.at(s), target_texts.at(t)) >= options.text_threshold;
      if (candidate) candidates.push_back({ratio, sequence++, s, t});
    }
  }
  match_candidates(candidates, partner_of_source, partner_of_target);

  // Moves: in every matched pair with children on both sides, the matched children that fall
  // outside a longest common subsequence of the two child orders.
  std::vector<bool> moved(S.size(), false);
  std::vector<uint32_t> src_seq, tgt_seq, table, kept;
  for (uint32_t s = 0; s < S.size(); ++s) {
    const uint32_t t = partner_of_source[s];
    if (t == UINT32_MAX || S.is_leaf(s) || T.is_leaf(t)) continue;
    src_seq.clear();
    tgt_seq.clear();
    for (uint32_t c : S.children[s])
      if (partner_of_source[c] != UINT32_MAX) src_seq.push_back(partner_of_source[c]);
    for (uint32_t c : T.children[t])
      if (partner_of_target[c] != UINT32_MAX) tgt_seq.push_back(c);
    const std::size_t n = src_seq.size(), m = tgt_seq.size();
    table.assign((n + 1) * (m + 1), 0);
    auto L = [&](std::size_t i, std::size_t j) -> uint32_t& { return table[i * (m + 1) + j]; };
    for (std::size_t i = 1; i <= n; ++i)
      for (std::size_t j = 1; j <= m; ++j)
        L(i, j) = src_seq[i - 1] == tgt_seq[j - 1] ? L(i - 1, j - 1) + 1 : std::max(L(i - 1, j), L(i, j - 1));
    kept.clear();
    for (std::size_t i = n, j = m; i > 0 && j > 0;) {
      if (src_seq[i - 1] == tgt_seq[j - 1]) {
        kept.push_back(src_seq[i - 1]);
        --i;
        --j;
      } else if (L(i - 1, j) > L(i, j - 1)) {
        --i;
      } else {
        --j;
      }
    }
    std::sort(kept.begin(), kept.end());
    for (uint32_t c : S.children[s]) {
      const uint32_t partner = partner_of_source[c];
      if (partner != UINT32_MAX && !std::binary_search(kept.begin(), kept.end(), partner)) moved[c] = true;
    }
  }

  std::vector<DiffEdit> edits;
  for (uint32_t s = 0; s < S.size(); ++s)
    if (partner_of_source[s] == UINT32_MAX) edits.push_back({DiffEditKind::Remove, S.nodes[s]->clone(), std::nullopt});
  for (uint32_t t = 0; t < T.size(); ++t)
    if (partner_of_target[t] == UINT32_MAX) edits.push_back({DiffEditKind::Insert, T.nodes[t]->clone(), std::nullopt});
  for (uint32_t s = 0; s < S.size(); ++s) {
    const uint32_t t = partner_of_source[s];
    if (t == UINT32_MAX) continue;
    DiffEditKind kind;
    if (content_differs(*S.nodes[s], *T.nodes[t], source_texts, target_texts, s, t)) {
      kind = DiffEditKind::Update;
    } else if (moved[s]) {
      kind = DiffEditKind::Move;
    } else if (changes_only) {
      continue;
    } else {
      kind = DiffEditKind::Keep;
    }
    edits.push_back({kind, S.nodes[s]->clone(), T.nodes[t]->clone()});
  }
  return edits;
}

}  // namespace zsql
