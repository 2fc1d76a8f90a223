// Clauses after a statement-level query, PREPARE and EXECUTE, CACHE TABLE and SUMMARIZE.
#include "core/stack_guard.hpp"
#include "parser/dml_internal.hpp"
#include "parser/parser.hpp"

namespace zsql {

using T = TokenType;
using namespace dml;

namespace {

// Ordered items while a comma follows, up to the first that cannot be read.
Result<std::vector<Ordered>> read_ordered_items(Parser& p) {
  std::vector<Ordered> items;
  for (;;) {
    TRY_ASSIGN(std::optional<Ordered> item, p.parse_ordered_item());
    if (!item) break;
    items.push_back(std::move(*item));
    if (!p.match_token(T::Comma)) break;
  }
  return items;
}

bool has_query_modifiers(const Subquery& sub) {
  return sub.distribute_by || sub.sort_by || sub.cluster_by || sub.order_by || sub.limit || sub.offset;
}

std::string at_prefixed(std::string text) {
  if (!qn::starts_with_at(text)) text.insert(text.begin(), '@');
  return text;
}

}  // namespace

Result<Expression> Parser::parse_query_modifiers(Expression query) {
  std::optional<DistributeBy> distribute_by;
  std::optional<SortBy> sort_by;
  std::optional<ClusterBy> cluster_by;
  std::optional<OrderBy> order_by;
  std::optional<Limit> limit;
  std::optional<Offset> offset;

  if (check(T::Distribute) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(std::vector<Expression> items, parse_expression_list(0));
    distribute_by = DistributeBy{std::move(items)};
  }
  if (check(T::Cluster) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(std::vector<Ordered> items, read_ordered_items(*this));
    cluster_by = ClusterBy{std::move(items)};
  } else if (check(T::Sort) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(std::vector<Ordered> items, read_ordered_items(*this));
    sort_by = SortBy{std::move(items)};
  }
  if (check(T::Order) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
    order_by = std::move(order);
  }
  if (match_token(T::Limit)) {
    TRY_ASSIGN(Expression count, parse_expression_guarded());
    limit = Limit{std::move(count), false, {}};
  }
  if (match_token(T::Offset)) {
    TRY_ASSIGN(Expression start, parse_expression_guarded());
    offset = Offset{std::move(start), std::nullopt};
  }

  if (!distribute_by && !sort_by && !cluster_by && !order_by && !limit && !offset) return query;

  // The clauses go into a Subquery that carries none yet; one that already has clauses of its own
  // keeps them and is wrapped, so that nothing written is lost.
  Expression node;
  if (query.is(NodeKind::Subquery) && !has_query_modifiers(query.as<Subquery>())) {
    node = std::move(query);
  } else {
    Subquery sub;
    sub.this_ = std::move(query);
    node = Expression::make<NodeKind::Subquery>(std::move(sub));
  }
  Subquery& sub = node.as<Subquery>();
  sub.distribute_by = std::move(distribute_by);
  sub.sort_by = std::move(sort_by);
  sub.cluster_by = std::move(cluster_by);
  sub.order_by = std::move(order_by);
  sub.limit = std::move(limit);
  sub.offset = std::move(offset);
  return node;
}

Result<Expression> Parser::parse_prepare() {
  TRY(expect_token(T::Prepare));
  PrepareStatement prepare;
  TRY_ASSIGN(prepare.name, expect_identifier_or_keyword());
  if (match_token(T::LParen) && !match_token(T::RParen)) {
    do {
      TRY_ASSIGN(DataType type, parse_type());
      prepare.parameter_types.push_back(std::move(type));
    } while (match_token(T::Comma) && !check(T::RParen));
    TRY(expect_token(T::RParen));
  }
  TRY(expect_token(T::As));
  TRY_ASSIGN(prepare.statement, parse_statement());
  return Expression::make<NodeKind::Prepare>(std::move(prepare));
}

Result<Expression> Parser::parse_execute() {
  TRY(expect_token(T::Execute));
  ExecuteStatement exec;

  if (dialect_in(kExecReturnStatusDialects) && (check(T::Var) || check(T::Parameter)) && check_next(T::Eq)) {
    exec.return_status = at_prefixed(advance_text());
    advance();  // =
  }

  if (match_token(T::LParen)) {
    // EXEC () runs nothing: an expression that cannot start stands as NULL. One that starts and
    // then fails is an error.
    const std::size_t start = current;
    auto inner = parse_or();
    if (!inner.ok() && current != start) return std::move(inner).error();
    Expression body = inner.ok() ? std::move(*inner) : Expression::make<NodeKind::Null>();
    TRY(expect_token(T::RParen));
    exec.this_ = Expression::make<NodeKind::Paren>(Paren{std::move(body), {}});
  } else {
    TRY_ASSIGN(TableRef name, parse_table_name());
    exec.this_ = expression_from_table_ref(std::move(name));
  }

  if (!has_dialect() || dialect_in(kPreparedExecuteDialects)) {
    if (check(T::LParen)) {
      TRY_ASSIGN(exec.arguments, parse_paren_value_list());
      exec.prepared = true;
      return Expression::make<NodeKind::Execute>(std::move(exec));
    }
    if (at_end() || check(T::Semicolon)) {
      exec.prepared = true;
      return Expression::make<NodeKind::Execute>(std::move(exec));
    }
  }

  while (check(T::Parameter) || check(T::Var)) {
    ExecuteParameter param;
    param.name = at_prefixed(advance_text());
    if (match_token(T::Eq)) {
      TRY_ASSIGN(param.value, parse_primary());
    } else {
      param.value = expression_from_column(Column{.name = ident(param.name)});
      param.positional = true;
    }
    param.output = match_token(T::Output);
    exec.parameters.push_back(std::move(param));
    if (!match_token(T::Comma)) break;
  }

  if (check(T::With)) {
    const std::size_t from = current;
    while (!at_end() && !check(T::Semicolon)) advance();
    exec.suffix = tokens_to_text(from, current);
  }
  return Expression::make<NodeKind::Execute>(std::move(exec));
}

Result<Expression> Parser::parse_cache() {
  TRY(expect_token(T::Cache));
  Cache cache;
  if (check(T::Var) && iequals(current_text(), "LAZY")) {
    advance();
    cache.lazy = true;
  }
  TRY(expect_token(T::Table));
  TRY_ASSIGN(std::string name, expect_identifier_name());
  cache.table = ident(std::move(name));

  if (check(T::Var) && iequals(current_text(), "OPTIONS")) {
    advance();
    TRY(expect_token(T::LParen));
    for (;;) {
      Expression key;
      if (check(T::String)) {
        key = string_literal(advance_text());
      } else if (check(T::NationalString)) {
        key = Expression::make<NodeKind::Literal>(Literal(Literal::NationalString{advance_text()}));
      } else {
        TRY_ASSIGN(std::string key_name, expect_identifier_name());
        key = identifier_node(std::move(key_name));
      }
      match_token(T::Eq);
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      cache.options.emplace_back(std::move(key), std::move(value));
      if (match_token(T::Comma)) continue;
      TRY(expect_token(T::RParen));
      break;
    }
  }

  if (match_token(T::As) || check(T::Select) || check(T::With)) {
    TRY_ASSIGN(Expression query, parse_statement());
    cache.query = std::move(query);
  }
  return Expression::make<NodeKind::Cache>(std::move(cache));
}

Result<Expression> Parser::parse_summarize() {
  Summarize summarize;
  if (match_token(T::Table)) summarize.table = boolean_node(true);
  if (check(T::String)) {
    TRY_ASSIGN(summarize.this_, parse_primary());
  } else if (check(T::Select) || check(T::With)) {
    TRY_ASSIGN(Expression query, parse_select_core());
    TRY_ASSIGN(summarize.this_, parse_set_operations(std::move(query)));
  } else if (std::optional<Expression> name = parse_dotted_name()) {
    summarize.this_ = std::move(*name);
  } else {
    summarize.this_ = identifier_node("");
  }
  return Expression::make<NodeKind::Summarize>(std::move(summarize));
}

}  // namespace zsql
