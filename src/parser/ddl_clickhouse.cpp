// ClickHouse table, materialized-view and dictionary clauses (ENGINE, ORDER BY, TTL, SOURCE, ...).
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

bool is_word_kind(const Parser& p) {
  return p.check(TokenType::Identifier) || p.check(TokenType::QuotedIdentifier) || p.check(TokenType::Var);
}

// Words that end an unreadable TTL entry.
bool is_ttl_stop_word(std::string_view text) {
  for (std::string_view w : {"delete", "recompress", "to", "where", "group", "set"})
    if (equals_ascii_ci(text, w)) return true;
  return false;
}

Result<std::vector<Expression>> comma_expressions(Parser& p) {
  std::vector<Expression> items;
  do {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    items.push_back(std::move(e));
  } while (p.match_token(TokenType::Comma));
  return items;
}

}  // namespace

MaybeExpr Parser::parse_optional_where() {
  if (!match_token(TokenType::Where)) return std::optional<Expression>();
  TRY_ASSIGN(Expression condition, parse_expression_guarded());
  return std::optional<Expression>(std::move(condition));
}

Result<Expression> Parser::parse_clickhouse_ttl() {
  return stack_guard::run([this]() -> Result<Expression> {
    MergeTreeTTL ttl;
    while (true) {
      const std::size_t start = current;
      Expression entry;
      Result<Expression> e = parse_bitwise_or();
      if (e.ok()) {
        entry = std::move(*e);
      } else {
        current = start;
        int64_t depth = 0;
        while (!at_end()) {
          const Token& t = peek_token();
          if (depth == 0 && (t.token_type == TokenType::Comma || t.token_type == TokenType::RParen || is_ttl_stop_word(t.text())))
            break;
          if (t.token_type == TokenType::LParen) ++depth;
          if (t.token_type == TokenType::RParen) --depth;
          advance();
        }
        if (current == start) break;
        std::string text = tokens_to_text(start, current);
        const std::size_t b = text.find_first_not_of(" \t\r\n\f\v");
        text = b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t\r\n\f\v") - b + 1);
        entry = var_node(std::move(text));
      }
      if (match_text_sequence({"DELETE"})) {
        MergeTreeTTLAction action;
        action.this_ = std::move(entry);
        action.delete_ = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true});
        entry = Expression::make<NodeKind::MergeTreeTTLAction>(std::move(action));
      } else if (match_text_sequence({"RECOMPRESS"})) {
        MergeTreeTTLAction action;
        action.this_ = std::move(entry);
        if (match_word("CODEC")) {
          TRY(expect_token(TokenType::LParen));
          std::vector<Expression> args;
          if (!check(TokenType::RParen)) {
            TRY_ASSIGN(args, comma_expressions(*this));
          }
          TRY(expect_token(TokenType::RParen));
          action.recompress = expr::function_call("CODEC", std::move(args));
        } else {
          const std::size_t before = current;
          Result<Expression> r = parse_bitwise_or();
          if (r.ok()) {
            action.recompress = std::move(*r);
          } else if (current != before) {
            return r.error();
          }
        }
        entry = Expression::make<NodeKind::MergeTreeTTLAction>(std::move(action));
      } else if (match_text_sequence({"TO", "DISK"}) || match_text_sequence({"TO", "VOLUME"})) {
        const bool disk = equals_ascii_ci(previous_text(), "DISK");
        MergeTreeTTLAction action;
        action.this_ = std::move(entry);
        TRY_ASSIGN(std::optional<Expression> target, parse_string_literal());
        (disk ? action.to_disk : action.to_volume) = std::move(target);
        entry = Expression::make<NodeKind::MergeTreeTTLAction>(std::move(action));
      }
      ttl.expressions.push_back(std::move(entry));
      if (!match_token(TokenType::Comma)) break;
    }
    TRY_ASSIGN(ttl.where_, parse_optional_where());
    if (match_token(TokenType::Group)) {
      TRY(expect_token(TokenType::By));
      Group group;
      TRY_ASSIGN(group.expressions, comma_expressions(*this));
      ttl.group = Expression::make<NodeKind::Group>(std::move(group));
      if (match_token(TokenType::Set)) {
        TRY_ASSIGN(std::vector<Expression> items, comma_expressions(*this));
        ttl.aggregates = tuple_node(std::move(items));
      }
    }
    return Expression::make<NodeKind::MergeTreeTTL>(std::move(ttl));
  });
}

MaybeExpr Parser::parse_dictionary_value() {
  if (check(TokenType::Dash) && check_next(TokenType::Number)) {
    advance();
    std::string text = "-";
    text += advance_text();
    return std::optional<Expression>(Expression::make<NodeKind::Literal>(Literal(Literal::Number(std::move(text)))));
  }
  if (std::optional<Expression> name = parse_name_or_string()) return name;
  const std::size_t before = current;
  Result<Expression> primary = parse_primary();
  if (primary.ok()) return std::optional<Expression>(std::move(*primary));
  current = before;
  return parse_variable();
}

MaybeExpr Parser::parse_dictionary_property(std::string_view clause) {
  if (!match_token(TokenType::LParen)) return std::optional<Expression>();
  if (!(is_word_kind(*this) || current_is_keyword())) return error_at_current("Expected dictionary property kind");
  DictProperty property;
  property.this_ = identifier_node(plain_identifier(upper_ascii(clause)));
  property.kind = advance_text();
  if (match_token(TokenType::LParen)) {
    std::vector<Expression> pairs;
    while (!at_end()) {
      std::optional<Expression> key = parse_name_or_string();
      if (!key) {
        if (current_is_keyword() || current_is_nonreserved_keyword()) {
          key = identifier_node(plain_identifier(advance_text()));
        } else if (!check(TokenType::RParen) && !check(TokenType::Comma)) {
          key = identifier_node(plain_identifier(advance_text()));
        }
      }
      std::optional<Expression> value;
      if (key) {
        const Identifier* id = key->get_if<Identifier>();
        if (id && key->is(NodeKind::Identifier) && equals_ascii_ci(id->name, "structure") && check(TokenType::LParen)) {
          std::string text;
          int64_t depth = 0;
          while (!at_end()) {
            const Token& t = peek_token();
            if (t.token_type == TokenType::LParen) {
              ++depth;
              text += "(";
            } else if (t.token_type == TokenType::RParen) {
              --depth;
              text += ")";
            } else {
              if (!text.empty() && !text.ends_with("(")) text.push_back(' ');
              text += t.text();
            }
            advance();
            if (depth == 0) break;
          }
          value = var_node(std::move(text));
        } else {
          const std::size_t before = current;
          Result<Expression> primary = parse_primary();
          if (primary.ok()) {
            value = std::move(*primary);
          } else {
            current = before;
            value = parse_variable();
          }
        }
      }
      if (key && value) {
        std::vector<Expression> pair;
        pair.push_back(std::move(*key));
        pair.push_back(std::move(*value));
        pairs.push_back(tuple_node(std::move(pair)));
      }
      match_token(TokenType::Comma);
      if (match_token(TokenType::RParen)) break;
      if (!key && !value && !at_end()) advance();  // a token that gives neither: step over it so the list ends
    }
    if (!pairs.empty()) property.settings = tuple_node(std::move(pairs));
  }
  TRY(expect_token(TokenType::RParen));
  return std::optional<Expression>(Expression::make<NodeKind::DictProperty>(std::move(property)));
}

Result<Expression> Parser::parse_dictionary_range(std::string_view clause) {
  TRY(expect_token(TokenType::LParen));
  DictRange range;
  range.this_ = var_node(std::string(clause));
  if (!at_end() && equals_ascii_ci(current_text(), "MIN")) {
    advance();
    TRY_ASSIGN(range.min, parse_dictionary_value());
    if (!at_end() && equals_ascii_ci(current_text(), "MAX")) advance();
    TRY_ASSIGN(range.max, parse_dictionary_value());
  } else {
    TRY_ASSIGN(range.max, parse_dictionary_value());
    range.min = number_literal_from_i64(0);
  }
  TRY(expect_token(TokenType::RParen));
  return Expression::make<NodeKind::DictRange>(std::move(range));
}

Status Parser::parse_clickhouse_engine_clauses(std::vector<Expression>& properties) {
  return stack_guard::run([&]() -> Status {
    while (true) {
      if (match_word("ENGINE")) {
        match_token(TokenType::Eq);
        if (at_end()) return error_at_current("Expected engine name after ENGINE");
        const bool quoted = check(TokenType::QuotedIdentifier);
        Identifier name;
        name.name = advance_text();
        name.quoted = quoted;
        Expression engine;
        if (match_token(TokenType::LParen)) {
          std::vector<Expression> args;
          if (!check(TokenType::RParen)) {
            TRY_ASSIGN(args, parse_expression_list());
          }
          TRY(expect_token(TokenType::RParen));
          engine = Expression::make<NodeKind::Anonymous>(Anonymous{.this_ = identifier_node(std::move(name)), .expressions = std::move(args)});
        } else {
          engine = identifier_node(std::move(name));
        }
        properties.push_back(Expression::make<NodeKind::EngineProperty>(EngineProperty{.this_ = std::move(engine)}));
      } else if (match_token(TokenType::PrimaryKey)) {
        match_token(TokenType::Key);
        if (check(TokenType::LParen)) {
          TRY_ASSIGN(Expression key, parse_primary_key_spec(false, true));
          properties.push_back(std::move(key));
        } else {
          PrimaryKey key;
          Result<Expression> first = parse_and();
          if (!first.ok()) return error_at_current("Expected expression after PRIMARY KEY");
          key.expressions.push_back(std::move(*first));
          while (match_token(TokenType::Comma)) {
            TRY_ASSIGN(std::optional<Expression> item, parse_option_value());
            if (!item) break;
            key.expressions.push_back(std::move(*item));
          }
          properties.push_back(Expression::make<NodeKind::PrimaryKey>(std::move(key)));
        }
      } else if (match_token(TokenType::Settings)) {
        TRY_ASSIGN(std::vector<Expression> items, comma_expressions(*this));
        properties.push_back(Expression::make<NodeKind::SettingsProperty>(SettingsProperty{.expressions = std::move(items)}));
      } else if (match_token(TokenType::Sample)) {
        match_token(TokenType::By);
        TRY_ASSIGN(Expression e, parse_expression_guarded());
        properties.push_back(Expression::make<NodeKind::SampleProperty>(SampleProperty{.this_ = std::move(e)}));
      } else if (match_token(TokenType::Order)) {
        TRY(expect_token(TokenType::By));
        if (dialect_is(DialectType::ClickHouse) && match_token(TokenType::LParen)) {
          std::vector<Expression> items;
          if (!check(TokenType::RParen)) {
            do {
              TRY_ASSIGN(std::optional<Ordered> ordered, parse_ordered_items());
              if (ordered) {
                items.push_back(Expression::make<NodeKind::Ordered>(std::move(*ordered)));
              } else {
                TRY_ASSIGN(Expression e, parse_expression_guarded());
                items.push_back(std::move(e));
              }
            } while (match_token(TokenType::Comma));
          }
          TRY(expect_token(TokenType::RParen));
          Expression inner;
          if (items.size() == 1) {
            inner = Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(items.front()), .trailing_comments = {}});
          } else {
            inner = tuple_node(std::move(items));
          }
          OrderBy order;
          order.expressions.push_back(Ordered{.this_ = std::move(inner)});
          properties.push_back(Expression::make<NodeKind::OrderBy>(std::move(order)));
        } else {
          TRY_ASSIGN(Expression order, parse_order_by_list());
          properties.push_back(std::move(order));
        }
      } else if (match_token(TokenType::Comment)) {
        Expression comment;
        if (check(TokenType::String)) {
          comment = expr::string_literal_from_string(advance_text());
        } else {
          TRY_ASSIGN(comment, parse_expression_guarded());
        }
        properties.push_back(Expression::make<NodeKind::SchemaCommentProperty>(SchemaCommentProperty{.this_ = std::move(comment)}));
      } else if (match_token(TokenType::Partition)) {
        TRY(expect_token(TokenType::By));
        if (check(TokenType::Order) && check_next(TokenType::By)) return error_at_current("Expected expression after PARTITION BY");
        TRY_ASSIGN(std::optional<Expression> e, parse_assignment());
        if (!e) return error_at_current("Expected expression after PARTITION BY");
        properties.push_back(Expression::make<NodeKind::PartitionedByProperty>(PartitionedByProperty{.this_ = std::move(*e)}));
      } else if (match_text_sequence({"SQL", "SECURITY"})) {
        TRY_ASSIGN(Identifier who, expect_identifier_or_nonreserved_keyword());
        properties.push_back(Expression::make<NodeKind::SqlSecurityProperty>(SqlSecurityProperty{.this_ = identifier_node(std::move(who))}));
      } else if (match_word("TTL")) {
        TRY_ASSIGN(Expression ttl, parse_clickhouse_ttl());
        properties.push_back(std::move(ttl));
      } else if (match_word("SOURCE") || match_word("LAYOUT")) {
        const std::string clause = upper_ascii(previous_text());
        TRY_ASSIGN(std::optional<Expression> property, parse_dictionary_property(clause));
        if (property) properties.push_back(std::move(*property));
      } else if (match_word("LIFETIME")) {
        TRY_ASSIGN(Expression range, parse_dictionary_range("LIFETIME"));
        properties.push_back(std::move(range));
      } else if (match_word("RANGE") || match_token(TokenType::Range)) {
        TRY_ASSIGN(Expression range, parse_dictionary_range("RANGE"));
        properties.push_back(std::move(range));
      } else {
        return ok_status();
      }
    }
  });
}

}  // namespace zsql
