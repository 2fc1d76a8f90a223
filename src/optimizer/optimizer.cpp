#include "optimizer/optimizer.hpp"

#include <array>

#include "ast/slots.hpp"
#include "optimizer/annotate_types.hpp"
#include "optimizer/qualify_columns.hpp"

namespace zsql {
namespace {

using K = NodeKind;

constexpr std::array<uint8_t, 14> kDefaultRules{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr std::array<uint8_t, 2> kReducedRules{13, 12};

constexpr uint64_t kMaxDepth = 768;
constexpr uint64_t kMaxConnectives = 10000;
constexpr uint64_t kMaxNodes = 50000;
constexpr uint64_t kQualificationNodeLimit = 20000;
constexpr int kSimplifyPasses = 100;
constexpr int64_t kDistanceLimit = 128;

bool is_default_list(std::span<const uint8_t> rules) {
  return rules.size() == kDefaultRules.size() && std::equal(rules.begin(), rules.end(), kDefaultRules.begin());
}

Expression simplify_to_fixed_point(Expression statement) {
  Expression current = std::move(statement);
  for (int pass = 0; pass < kSimplifyPasses; ++pass) {
    Expression next = simplify_expression(current.clone());
    if (same_debug_text(next, current)) return next;
    current = std::move(next);
  }
  return current;
}

}  // namespace

std::span<const uint8_t> default_optimizer_rules() { return kDefaultRules; }

TreeMeasures measure_tree(const Expression& statement) {
  TreeMeasures m;
  std::vector<OptimizerEntry> stack;
  stack.push_back({&statement, 0, 0});
  while (!stack.empty()) {
    OptimizerEntry e = stack.back();
    stack.pop_back();
    ++m.node_count;
    m.max_depth = std::max<uint64_t>(m.max_depth, e.depth);
    const Expression& node = *e.node;
    if (node.is(K::And) || node.is(K::Or)) {
      ++m.connective_count;
      const BinaryOp& op = node.as<BinaryOp>();
      stack.push_back({&op.right, e.depth + 1, 0});
      stack.push_back({&op.left, e.depth + 1, 0});
    } else if (node.is(K::Paren)) {
      stack.push_back({&node.payload<K::Paren>().this_, e.depth + 1, 0});
    } else {
      // Children are taken in field order: push them reversed.
      const std::size_t before = stack.size();
      visit_children_optimizer(node, stack, e.depth);
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(before), stack.end());
    }
  }
  return m;
}

Expression optimize_pipeline(Expression statement, const OptimizerOptions& options, std::span<const uint8_t> rules) {
  if (rules.empty()) return statement;
  const TreeMeasures m = measure_tree(statement);
  if (is_default_list(rules)) {
    if (m.max_depth >= kMaxDepth) return statement;
    if (m.connective_count >= kMaxConnectives || m.node_count >= kMaxNodes) rules = kReducedRules;
  }
  const bool skip_qualification = m.node_count >= kQualificationNodeLimit;
  for (uint8_t id : rules) {
    switch (id) {
      case 0: {
        if (skip_qualification || !options.schema) break;
        // Qualification works on a copy: a statement it cannot qualify stays as it was.
        QualifyOptions qualify;
        qualify.dialect = options.dialect;
        auto qualified = qualify_columns(statement.clone(), *options.schema, qualify);
        if (qualified.ok()) statement = std::move(qualified).value();
        break;
      }
      case 2: {
        if (skip_qualification) break;
        // The rule works on a copy: a normal form that grows too large keeps the statement.
        if (std::optional<Expression> normal = normalize_conditions(statement.clone(), false, kDistanceLimit))
          statement = std::move(*normal);
        break;
      }
      case 5:
        statement = reorder_joins(std::move(statement));
        break;
      case 6:
        statement = derived_tables_to_ctes(std::move(statement));
        break;
      case 7:
        statement = merge_subqueries(std::move(statement), options.merge_flag);
        break;
      case 8:
        statement = eliminate_joins(std::move(statement));
        break;
      case 10:
        if (options.quote_identifiers) statement = quote_reserved_identifiers(std::move(statement), options.dialect);
        break;
      case 11:
        // Types are stored in the statement itself; its output columns are not needed here.
        annotate_types_walk(statement, options.schema.get(), options.dialect);
        break;
      case 12:
        statement = canonicalize_notation(std::move(statement), options.dialect);
        break;
      case 13:
        statement = simplify_to_fixed_point(std::move(statement));
        break;
      default:
        // 1, 3, 4 and 9 never change the statement.
        break;
    }
  }
  return statement;
}

}  // namespace zsql
