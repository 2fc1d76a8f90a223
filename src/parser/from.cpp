// FROM items: the FROM list, table references (ONLY, ROWS FROM, a leading UNPIVOT), the table
// factor with its named-table forms, and the parenthesised and LATERAL factors.
#include <string>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

bool touches(const Token& previous, const Token& next) { return next.start == previous.end; }

bool is_word_token(TokenType t) { return t == T::Identifier || t == T::Var; }
bool is_name_token(TokenType t) { return t == T::Identifier || t == T::QuotedIdentifier || t == T::Var; }

// Token kinds after which a trailing comma ends the FROM list.
bool ends_from_list_after_comma(TokenType t) {
  switch (t) {
    case T::RParen: case T::Semicolon: case T::Cluster: case T::Distribute: case T::Except: case T::GroupBy:
    case T::Having: case T::Intersect: case T::Limit: case T::Offset: case T::Order: case T::Pivot:
    case T::Qualify: case T::Union: case T::Where: case T::Window:
      return true;
    default:
      return false;
  }
}

Expression table_node(Identifier name, std::optional<Identifier> schema = std::nullopt,
                      std::optional<Identifier> catalog = std::nullopt, std::vector<std::string> trailing = {}) {
  return Expression::build<NodeKind::Table>([&](TableRef& table) {
    table.name = std::move(name);
    table.schema = std::move(schema);
    table.catalog = std::move(catalog);
    table.trailing_comments = std::move(trailing);
  });
}

}  // namespace

// ---- FROM list ----

Result<std::vector<Expression>> Parser::parse_from_list() {
  std::vector<Expression> items;
  for (;;) {
    std::vector<std::string> comments;
    if (!at_end()) comments = qn::texts(peek_token().comments());
    TRY_ASSIGN(Expression item, parse_table_reference());
    if (!comments.empty()) {
      if (item.is(NodeKind::Table)) {
        auto& trailing = item.as<TableRef>().trailing_comments;
        for (std::string& c : comments) trailing.push_back(std::move(c));
      } else if (item.is(NodeKind::Pivot) && item.as<Pivot>().this_.is(NodeKind::Table)) {
        item.as<Pivot>().this_.as<TableRef>().leading_comments = std::move(comments);
      }
    }
    items.push_back(std::move(item));
    if (!match_token(T::Comma)) break;
    if (at_end()) break;
    if (!dialect_is(DialectType::Redshift) && check(T::Unpivot)) break;
    if (ends_from_list_after_comma(peek_token().token_type)) break;
  }
  return items;
}

// ---- table references ----

Result<Expression> Parser::parse_table_reference() {
  return stack_guard::run([&]() -> Result<Expression> {
    bool only = match_token(T::Only);
    if (match_text_sequence({"ROWS", "FROM"})) return parse_rows_from();
    if (match_token(T::Unpivot)) {
      Pivot pivot;
      TRY_ASSIGN(pivot.this_, parse_primary());
      pivot.unpivot = true;
      if (match_token(T::As)) {
        TRY_ASSIGN(std::string alias, expect_identifier_or_keyword_name());
        if (match_text_sequence({"AT"})) {
          TRY_ASSIGN(std::string second, expect_identifier_or_keyword_name());
          alias += " AT ";
          alias += second;
        }
        pivot.alias = qn::ident(std::move(alias));
      }
      return Expression::make<NodeKind::Pivot>(std::move(pivot));
    }
    Expression item;
    if (dialect_in({DialectType::DuckDB, DialectType::ClickHouse}) && check(T::LParen) &&
        (check_next(T::From) || check_next(T::Select) || check_next(T::With))) {
      TRY(expect_token(T::LParen));
      TRY_ASSIGN(Expression stmt, parse_statement());
      TRY_ASSIGN(Token close, expect_token(T::RParen));
      Subquery sub;
      sub.this_ = std::move(stmt);
      sub.trailing_comments = qn::texts(close.trailing_comments());
      item = Expression::make<NodeKind::Subquery>(std::move(sub));
    } else {
      TRY_ASSIGN(item, parse_table_factor());
    }
    return parse_table_suffixes(std::move(item), only);
  });
}

Result<Expression> Parser::parse_rows_from() {
  TRY(expect_token(T::LParen));
  RowsFrom rows;
  do {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    TRY(expect_token(T::LParen));
    std::vector<Expression> args;
    if (!check(T::RParen)) {
      TRY_ASSIGN(args, parse_function_arguments());
    }
    TRY(expect_token(T::RParen));
    Expression fn = qn::function_node(std::move(name), std::move(args));
    if (match_token(T::As)) {
      TRY_ASSIGN(Expression alias, parse_table_alias_with_columns());
      std::vector<Expression> pair;
      pair.push_back(std::move(fn));
      pair.push_back(std::move(alias));
      fn = qn::tuple_node(std::move(pair));
    }
    rows.expressions.push_back(std::move(fn));
  } while (match_token(T::Comma));
  TRY(expect_token(T::RParen));
  if (check(T::With) && check_next(T::Ordinality)) {
    current += 2;
    rows.ordinality = true;
  }
  if (match_token(T::As)) {
    TRY_ASSIGN(rows.alias, parse_table_alias_with_columns());
  }
  return Expression::make<NodeKind::RowsFrom>(std::move(rows));
}

Result<Expression> Parser::parse_table_alias_with_columns() {
  TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
  TableAlias alias;
  alias.this_ = qn::identifier_node(std::move(name));
  if (match_token(T::LParen)) {
    while (!check(T::RParen)) {
      ColumnDef def;
      TRY_ASSIGN(def.name, expect_identifier_or_keyword());
      TRY_ASSIGN(DataType type, parse_type());
      def.data_type = std::move(type);
      alias.columns.push_back(Expression::make<NodeKind::ColumnDef>(std::move(def)));
      if (!match_token(T::Comma)) break;
    }
    TRY(expect_token(T::RParen));
  }
  return Expression::make<NodeKind::TableAlias>(std::move(alias));
}

// ---- the table factor ----

bool Parser::current_is_name_keyword() const {
  if (at_end()) return false;
  switch (peek_token().token_type) {
    case T::All: case T::Full: case T::If: case T::Left: case T::Next: case T::Only: case T::Outer: case T::Right:
      return true;
    default:
      return current_is_nonreserved_keyword();
  }
}

bool Parser::is_dashed_name_continuation() const {
  if (!check(T::Dash)) return false;
  const Token* next = peek_nth(1);
  if (!next) return false;
  const Token& dash = peek_token();
  if (!(next->start == dash.end || next->start == dash.end + 1)) return false;
  return next->token_type == T::Number || is_word_token(next->token_type) || is_keyword(next->token_type);
}

bool Parser::is_glued_number_name() const {
  if (!dialect_is(DialectType::MySQL) || !check(T::Number)) return false;
  const Token* next = peek_nth(1);
  return next && touches(peek_token(), *next) && is_word_token(next->token_type);
}

Result<Identifier> Parser::parse_table_name_part() {
  if ((dialect_is(DialectType::MySQL) || dialect_is(DialectType::BigQuery)) && check(T::Number)) {
    bool any_type = dialect_is(DialectType::BigQuery);
    std::string name = advance_text();
    while (!at_end() && touches(previous_token(), peek_token()) &&
           (any_type || is_word_token(peek_token().token_type))) {
      name += current_text();
      advance();
    }
    return qn::ident(std::move(name), true);
  }
  TRY_ASSIGN(Identifier id, expect_identifier_or_keyword());
  if (dialect_is(DialectType::BigQuery) && !id.quoted && is_dashed_name_continuation()) {
    std::string name = std::move(id.name);
    // Appends the current token; the tokenizer reads "1." of my-project-1.dataset as one number,
    // whose dot separates this part from the next: the part ends there.
    auto append_piece = [&]() -> bool {
      std::string_view text = current_text();
      bool dotted = peek_token().token_type == T::Number && text.size() > 1 && text.back() == '.';
      name.append(dotted ? text.substr(0, text.size() - 1) : text);
      advance();
      if (dotted) pending_name_dot = true;
      return !dotted;
    };
    while (is_dashed_name_continuation()) {
      advance();
      name += '-';
      if (!append_piece()) return qn::ident(std::move(name));
      while (!at_end() && touches(previous_token(), peek_token())) {
        TokenType t = peek_token().token_type;
        if (t == T::LParen || t == T::RParen || t == T::Dot || t == T::Dash) break;
        if (!append_piece()) return qn::ident(std::move(name));
      }
    }
    return qn::ident(std::move(name));
  }
  return id;
}

CoreError Parser::table_factor_error() const {
  std::string message = "Expected table name or subquery, got ";
  message += token_type_name(peek_token().token_type);
  return error_at_current(message);
}

Result<Expression> Parser::parse_table_factor() {
  if (at_end()) {
    if (!token_list.empty() && current_is_nonreserved_keyword()) return parse_named_table_branch();
    return table_factor_error();
  }
  const Token& tok = peek_token();
  switch (tok.token_type) {
    case T::Values:
      if (check_next(T::LParen)) return parse_values(false);
      if (dialect_is(DialectType::ClickHouse)) {
        std::vector<std::string> trailing = qn::texts(tok.trailing_comments());
        Identifier name = qn::ident(tok.text_to_string());
        advance();
        return table_node(std::move(name), std::nullopt, std::nullopt, std::move(trailing));
      }
      break;
    case T::DAt:
      return parse_stage_reference();
    case T::String:
      if (qn::starts_with_at(tok.text())) return parse_stage_reference();
      break;
    case T::Var:
      if (qn::starts_with_at(tok.text())) return parse_stage_reference();
      return parse_named_table_branch();
    case T::Identifier:
    case T::QuotedIdentifier:
      return parse_named_table_branch();
    case T::LParen:
      return parse_parenthesized_factor();
    case T::Lateral:
      return parse_lateral_factor();
    default:
      break;
  }
  // Any other token.
  if (current_is_name_keyword()) return parse_named_table_branch();
  if (tok.token_type == T::Number) {
    if (dialect_is(DialectType::BigQuery)) return parse_named_table();
    if (dialect_is(DialectType::MySQL)) {
      if (is_glued_number_name()) return parse_named_table();
      return table_factor_error();
    }
  }
  if ((tok.token_type == T::Pivot || tok.token_type == T::Unpivot) && !check_next(T::LParen))
    return parse_named_table_branch();
  if (dialect_is(DialectType::ClickHouse)) {
    if (tok.token_type == T::Union || tok.token_type == T::Except || tok.token_type == T::Intersect) {
      if (check_next(T::LParen) || check_next(T::All) || check_next(T::Distinct) || check_next(T::Select))
        return table_factor_error();
      return parse_named_table();
    }
    if (tok.token_type == T::LBrace) return parse_named_table();
  }
  if (tok.token_type == T::String || tok.token_type == T::DollarString) {
    Token string = advance_token();
    return table_node(qn::ident(string.text_to_string(), true), std::nullopt, std::nullopt,
                      qn::texts(string.trailing_comments()));
  }
  if (tok.token_type == T::LBrace) return parse_brace_parameter();
  if (tok.token_type == T::Dollar && check_next(T::LBrace)) return parse_dollar_brace_parameter();
  return table_factor_error();
}

Result<Expression> Parser::parse_named_table_branch() {
  if (dialect_is(DialectType::DuckDB) && check_next(T::Colon)) {
    const Token* after = peek_nth(2);
    if (!after || after->token_type != T::Colon) return parse_prefix_alias_item();
  }
  return parse_named_table();
}

Result<Expression> Parser::parse_prefix_alias_item() {
  TRY_ASSIGN(Identifier alias, parse_table_name_part());
  TRY_ASSIGN(Token colon, expect_token(T::Colon));
  std::vector<std::string> colon_comments = qn::texts(colon.trailing_comments());
  TRY_ASSIGN(Expression item, parse_table_reference());
  if (item.is(NodeKind::Table)) {
    TableRef& table = item.as<TableRef>();
    table.alias = std::move(alias);
    table.alias_explicit_as = true;
    for (std::string& c : table.trailing_comments) colon_comments.push_back(std::move(c));
    table.trailing_comments = std::move(colon_comments);
    return item;
  }
  if (item.is(NodeKind::Subquery)) {
    item.as<Subquery>().alias = std::move(alias);
    return item;
  }
  Alias a;
  a.this_ = std::move(item);
  a.alias = std::move(alias);
  a.pre_alias_comments = std::move(colon_comments);
  return Expression::make<NodeKind::Alias>(std::move(a));
}

bool Parser::match_name_dot() {
  if (pending_name_dot) {
    pending_name_dot = false;
    return true;
  }
  return match_token(T::Dot);
}

Result<Expression> Parser::parse_named_table() {
  pending_name_dot = false;
  // The most frequent form: one name token that no `(` or `.` follows (outside BigQuery, whose
  // names may continue with glued dashes or a star). The payload is filled from the token directly.
  if (!at_end() && is_name_token(peek_token().token_type) && !dialect_is(DialectType::BigQuery)) {
    const Token* next = peek_nth(1);
    if (!next || (next->token_type != T::LParen && next->token_type != T::Dot)) {
      const Token& tok = peek_token();
      advance();
      Expression table = Expression::build<NodeKind::Table>([&](TableRef& t) {
        set_fresh_text(t.name.name, tok.text());
        t.name.quoted = tok.token_type == T::QuotedIdentifier;
      });
      if (tok.comment_block) table.payload<NodeKind::Table>().trailing_comments = previous_trailing_comments();
      return table;
    }
  }
  TRY_ASSIGN(Identifier a, parse_table_name_part());
  const bool bigquery = dialect_is(DialectType::BigQuery);
  // The BigQuery wildcard suffix glued to the last part (events_*).
  auto glue_star = [&](Identifier& last) {
    if (bigquery && check(T::Star) && current > 0 && touches(previous_token(), peek_token())) {
      advance();
      last.name += '*';
    }
  };
  auto finish = [&](Identifier name, std::optional<Identifier> schema, std::optional<Identifier> catalog,
                    bool after_star) {
    if (!after_star) glue_star(name);
    return table_node(std::move(name), std::move(schema), std::move(catalog), previous_trailing_comments());
  };
  if (check(T::LParen)) {
    advance();
    return parse_table_function(std::move(a));
  }
  if (!match_name_dot()) return finish(std::move(a), std::nullopt, std::nullopt, false);
  if (match_token(T::Dot)) {
    TRY_ASSIGN(Identifier b, parse_table_name_part());
    return finish(std::move(b), qn::ident(""), std::move(a), false);
  }
  if (bigquery && match_token(T::Star)) return finish(qn::ident("*"), std::move(a), std::nullopt, true);
  TRY_ASSIGN(Identifier b, parse_table_name_part());
  if (check(T::LParen)) {
    advance();
    std::string name = a.name + "." + b.name;
    return parse_dotted_table_function(std::move(name));
  }
  if (!match_name_dot()) return finish(std::move(b), std::move(a), std::nullopt, false);
  if (bigquery && match_token(T::Star)) return finish(qn::ident("*"), std::move(b), std::move(a), true);
  TRY_ASSIGN(Identifier c, parse_table_name_part());
  if (check(T::LParen)) {
    advance();
    std::string name = a.name + "." + b.name + "." + c.name;
    return parse_dotted_table_function(std::move(name));
  }
  if (!match_name_dot()) return finish(std::move(c), std::move(b), std::move(a), false);
  TRY_ASSIGN(Identifier d, parse_table_name_part());
  Identifier catalog = qn::ident(a.name + "." + b.name);
  return finish(std::move(d), std::move(c), std::move(catalog), false);
}

// ---- parenthesised and LATERAL factors ----

Result<Expression> Parser::parse_parenthesized_factor() {
  advance();  // (
  if (!at_end()) {
    const Token& tok = peek_token();
    TokenType t = tok.token_type;
    if (t == T::Var && qn::iequals(tok.text(), "explain")) return parse_parenthesized_query();
    switch (t) {
      case T::Describe: case T::From: case T::Merge: case T::Pivot: case T::Select: case T::Unpivot: case T::With:
        return parse_parenthesized_query();
      case T::Values: {
        TRY_ASSIGN(Expression query, parse_values(true));
        TRY_ASSIGN(Token close, expect_token(T::RParen));
        Subquery sub;
        if (query.is(NodeKind::Values)) {
          Values& v = query.as<Values>();
          sub.alias = std::move(v.alias);
          v.alias.reset();
          sub.column_aliases = std::move(v.column_aliases);
          v.column_aliases.clear();
        }
        sub.this_ = std::move(query);
        sub.trailing_comments = qn::texts(close.trailing_comments());
        return Expression::make<NodeKind::Subquery>(std::move(sub));
      }
      default:
        break;
    }
    if (t == T::Var && qn::iequals(tok.text(), "summarize")) return parse_parenthesized_query();
    if (is_name_token(t)) return parse_join_group();
    if (t == T::LParen) return parse_double_parenthesized();
  }
  if (current_is_name_keyword()) return parse_join_group();
  TRY_ASSIGN(Expression stmt, parse_statement());
  TRY_ASSIGN(Token close, expect_token(T::RParen));
  Subquery sub;
  sub.this_ = std::move(stmt);
  sub.trailing_comments = qn::texts(close.trailing_comments());
  return Expression::make<NodeKind::Subquery>(std::move(sub));
}

Result<Expression> Parser::parse_parenthesized_query() {
  Expression inner;
  if (dialect_is(DialectType::ClickHouse) && check(T::Var) && qn::iequals(current_text(), "explain")) {
    inner = take_raw_text_until_close();
  } else {
    TRY_ASSIGN(inner, parse_statement());
  }
  TRY_ASSIGN(Token close, expect_token(T::RParen));
  std::vector<std::string> comments = qn::texts(close.trailing_comments());
  Subquery sub;
  if (check(T::Union) || check(T::Except) || check(T::Intersect)) {
    Subquery left;
    left.this_ = std::move(inner);
    TRY_ASSIGN(sub.this_, parse_set_operations(Expression::make<NodeKind::Subquery>(std::move(left))));
  } else {
    sub.this_ = std::move(inner);
  }
  sub.trailing_comments = std::move(comments);
  return Expression::make<NodeKind::Subquery>(std::move(sub));
}

Result<Expression> Parser::parse_join_group() {
  TRY_ASSIGN(Expression item, parse_table_reference());
  TRY_ASSIGN(std::vector<Join> joins, parse_joins());
  TRY_ASSIGN(std::vector<LateralView> views, parse_lateral_views());
  TRY(expect_token(T::RParen));
  if (joins.empty() && views.empty()) {
    Paren paren;
    paren.this_ = std::move(item);
    return Expression::make<NodeKind::Paren>(std::move(paren));
  }
  JoinedTable joined;
  joined.left = std::move(item);
  joined.joins = std::move(joins);
  joined.lateral_views = std::move(views);
  return Expression::make<NodeKind::JoinedTable>(std::move(joined));
}

Result<Expression> Parser::parse_double_parenthesized() {
  TRY_ASSIGN(Expression item, parse_table_reference());
  std::optional<std::string> alias;
  if (check(T::Identifier) || check(T::QuotedIdentifier) || check(T::Var)) {
    TRY_ASSIGN(alias, expect_identifier_name());
  } else if (match_token(T::As)) {
    TRY_ASSIGN(alias, expect_identifier_name());
  }
  if (alias) {
    if (item.is(NodeKind::Subquery)) item.as<Subquery>().alias = qn::ident(std::move(*alias));
    else item = qn::alias_node(std::move(item), qn::ident(std::move(*alias)));
  }
  if (dialect_is(DialectType::ClickHouse) && check(T::Comma)) {
    std::vector<Expression> items;
    items.push_back(std::move(item));
    while (match_token(T::Comma)) {
      if (check(T::RParen)) break;
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      items.push_back(std::move(e));
    }
    TRY(expect_token(T::RParen));
    return qn::tuple_node(std::move(items));
  }
  if (check(T::Union) || check(T::Except) || check(T::Intersect)) {
    TRY_ASSIGN(item, parse_set_operations(std::move(item)));
  } else if (check(T::Cross) || check(T::Full) || check(T::Inner) || check(T::Join) || check(T::Left) ||
             check(T::Outer) || check(T::Right)) {
    TRY_ASSIGN(std::vector<Join> joins, parse_joins());
    TRY_ASSIGN(std::vector<LateralView> views, parse_lateral_views());
    JoinedTable joined;
    joined.left = std::move(item);
    joined.joins = std::move(joins);
    joined.lateral_views = std::move(views);
    item = Expression::make<NodeKind::JoinedTable>(std::move(joined));
  }
  std::optional<OrderBy> order;
  std::optional<Expression> limit;
  std::optional<Expression> offset;
  auto read_limit_offset = [&]() -> Status {
    if (match_token(T::Limit)) {
      TRY_ASSIGN(limit, parse_expression_guarded());
    }
    if (match_token(T::Offset)) {
      TRY_ASSIGN(offset, parse_expression_guarded());
    }
    return ok_status();
  };
  if (check(T::Limit) || check(T::Offset)) {
    TRY(read_limit_offset());
  } else if (check(T::Order)) {
    TRY(expect_token(T::Order));
    TRY(expect_token(T::By));
    TRY_ASSIGN(OrderBy o, parse_order_by_list(false));
    order = std::move(o);
    TRY(read_limit_offset());
  }
  if (order || limit || offset) {
    Subquery sub;
    sub.this_ = std::move(item);
    sub.order_by = std::move(order);
    if (limit) sub.limit = Limit{std::move(*limit), false, {}};
    if (offset) sub.offset = Offset{std::move(*offset), std::nullopt};
    sub.modifiers_inside = true;
    item = Expression::make<NodeKind::Subquery>(std::move(sub));
  }
  TRY(expect_token(T::RParen));
  if (item.is(NodeKind::Subquery)) {
    const Subquery& sub = item.as<Subquery>();
    if (sub.order_by || sub.limit || sub.offset || qn::is_set_operation(sub.this_)) return item;
  }
  Paren paren;
  paren.this_ = std::move(item);
  return Expression::make<NodeKind::Paren>(std::move(paren));
}

Result<Expression> Parser::parse_lateral_factor() {
  advance();  // LATERAL
  if (match_token(T::LParen)) {
    Expression inner;
    if (check(T::From) || check(T::Select) || check(T::With)) {
      TRY_ASSIGN(inner, parse_statement());
    } else {
      TRY_ASSIGN(inner, parse_table_reference());
    }
    TRY(expect_token(T::RParen));
    Subquery sub;
    sub.this_ = std::move(inner);
    sub.lateral = true;
    return Expression::make<NodeKind::Subquery>(std::move(sub));
  }
  TRY_ASSIGN(Identifier fname, expect_identifier_or_keyword());
  TRY(expect_token(T::LParen));
  std::vector<Expression> args;
  if (!check(T::RParen)) {
    TRY_ASSIGN(args, parse_function_arguments());
  }
  TRY(expect_token(T::RParen));
  const bool is_unnest = qn::iequals(fname.name, "unnest");
  if (is_unnest && args.empty()) return error_at_current("Expected expression in UNNEST");
  bool ordinality = false;
  std::optional<std::string> offset_alias;
  if (check(T::With)) {
    const Token* next = peek_nth(1);
    if (next && next->token_type == T::Ordinality) {
      current += 2;
      ordinality = true;
    } else if (next && (next->token_type == T::Offset ||
                        (is_word_token(next->token_type) && qn::iequals(next->text(), "OFFSET")))) {
      current += 2;
      ordinality = true;
      if (dialect_is(DialectType::BigQuery)) {
        if (check(T::Identifier) || check(T::Var)) offset_alias = advance_text();
        else if (match_token(T::As)) offset_alias = advance_text();
      }
    }
  }
  Lateral lateral;
  if (is_unnest) {
    UnnestFunc unnest;
    unnest.this_ = std::move(args.front());
    for (std::size_t i = 1; i < args.size(); ++i) unnest.expressions.push_back(std::move(args[i]));
    unnest.with_ordinality = ordinality;
    if (offset_alias) unnest.offset_alias = qn::ident(std::move(*offset_alias));
    lateral.this_ = Expression::make<NodeKind::Unnest>(std::move(unnest));
  } else {
    lateral.this_ = qn::function_node(std::move(fname.name), std::move(args));
  }
  if (ordinality) lateral.ordinality = qn::boolean_node(true);
  bool has_alias = false;
  if (check(T::Identifier) || check(T::Var)) {
    has_alias = true;
  } else if (match_token(T::As)) {
    has_alias = true;
  }
  if (has_alias) {
    TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
    lateral.alias_quoted = alias.quoted;
    lateral.alias = std::move(alias.name);
    if (match_token(T::LParen)) {
      do {
        TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
        lateral.column_aliases.push_back(std::move(name));
      } while (match_token(T::Comma));
      TRY(expect_token(T::RParen));
    }
  }
  return Expression::make<NodeKind::Lateral>(std::move(lateral));
}

}  // namespace zsql
