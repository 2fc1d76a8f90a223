// Column definitions: the table column with its attribute loop, the lighter column of a schema list,
// the column constraint reader, and the generated, computed and identity column forms.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/create_table_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace create_table_support;
using K = NodeKind;

namespace {

DataType no_type_placeholder() { return DataType(DataType::Custom{}); }

void add_constraint(ColumnDef& column, ColumnConstraint constraint, ConstraintType type) {
  column.constraints.push_back(std::move(constraint));
  column.constraint_order.push_back(type);
}

// At the current token: ( ... ) skipped by depth counting; the text between the parentheses as
// `tokens_to_text` rebuilds it. The `(` and the closing `)` are required.
Result<std::string> skip_parenthesised_text(Parser& p) {
  TRY(p.expect_token(TokenType::LParen));
  const std::size_t from = p.current;
  std::size_t depth = 1;
  while (!p.at_end()) {
    const TokenType t = p.peek_token().token_type;
    if (t == TokenType::LParen) {
      ++depth;
    } else if (t == TokenType::RParen) {
      if (--depth == 0) break;
    }
    p.advance();
  }
  std::string text = p.tokens_to_text(from, p.current);
  TRY(p.expect_token(TokenType::RParen));
  return text;
}

// Whether EPHEMERAL stands without a value: end of input, `)`, `,`, COMMENT, CODEC or TTL.
bool ephemeral_has_no_value(const Parser& p) {
  return p.at_end() || p.check(TokenType::RParen) || p.check(TokenType::Comma) || p.check(TokenType::Comment) ||
         p.check_word("CODEC") || p.check_word("TTL");
}

// CHECK's condition after the keyword: ( expression ) or, in ClickHouse, an OR-level expression.
// Nothing when neither applies (the CHECK stays consumed).
MaybeExpr read_check_condition(Parser& p) {
  if (p.match_token(TokenType::LParen)) {
    TRY_ASSIGN(Expression condition, p.parse_expression_guarded());
    TRY(p.expect_token(TokenType::RParen));
    return std::optional<Expression>(std::move(condition));
  }
  if (p.dialect_is(DialectType::ClickHouse)) {
    TRY_ASSIGN(Expression condition, stack_guard::run([&p]() { return p.parse_or(); }));
    return std::optional<Expression>(std::move(condition));
  }
  return std::optional<Expression>();
}

}  // namespace

// ---- the table column -----------------------------------------------------------------------

Result<ColumnDef> Parser::parse_column_def() {
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  ColumnDef column;
  // The name.
  if (clickhouse) {
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    while (match_token(TokenType::Dot)) {
      TRY_ASSIGN(Identifier part, expect_identifier_or_nonreserved_keyword());
      name.name += '.';
      name.name += part.name;
      name.span.reset();
      name.trailing_comments = std::move(part.trailing_comments);
    }
    column.name = std::move(name);
  } else {
    TRY_ASSIGN(column.name, expect_identifier_or_nonreserved_keyword());
  }

  // The type.
  bool has_type = true;
  if (at_end()) {
    TRY_ASSIGN(DataType type, parse_type());
    column.data_type = std::move(type);
  } else if (check(TokenType::RParen) || check(TokenType::Comma)) {
    has_type = false;
  } else if (check(TokenType::As)) {
    // The AS shortcut: a computed column, nothing else.
    column.data_type = no_type_placeholder();
    advance();
    if (check(TokenType::LParen)) TRY(parse_computed_column(column));
    return column;
  } else if (clickhouse && (check(TokenType::Default) || check(TokenType::Materialized) || check_word("ALIAS") ||
                            check_word("EPHEMERAL"))) {
    has_type = false;
  } else {
    TRY_ASSIGN(DataType type, parse_type());
    column.data_type = std::move(type);
  }
  if (!has_type) {
    column.data_type = no_type_placeholder();
    column.no_type = true;
  }

  // Sign words.
  while (true) {
    if (match_word("UNSIGNED")) {
      column.unsigned_ = true;
    } else if (match_word("ZEROFILL")) {
      column.zerofill = true;
    } else if (!match_word("SIGNED")) {
      break;
    }
  }
  if (match_word("OPTIONS")) {
    TRY_ASSIGN(column.options, parse_paren_assignment_list());
  }

  // The attribute loop: the first test that applies does its work and the loop starts again.
  while (true) {
    if (dialect_is(DialectType::TiDB)) {
      std::vector<std::string> bodies = take_executable_comment_bodies(TiDBCommentContext::Column);
      for (const std::string& body : bodies) {
        if (column.auto_random) return error_at_current("Duplicate AUTO_RANDOM column attribute");
        TRY_ASSIGN(Parser sub, new_tidb_comment_parser(body));
        if (!sub.match_word("AUTO_RANDOM")) return sub.error_at_current("Expected AUTO_RANDOM in executable comment");
        TRY_ASSIGN(TiDBAutoRandom value, sub.parse_auto_random_args(true));
        if (!sub.at_end()) return sub.error_at_current("Unexpected tokens after AUTO_RANDOM");
        column.auto_random = std::move(value);
        column.constraint_order.push_back(ConstraintType::AutoRandom);
      }
      if (!bodies.empty()) continue;
    }
    if (match_token(TokenType::Null)) {
      column.nullable = true;
      column.constraint_order.push_back(ConstraintType::Null);
      continue;
    }
    if (check(TokenType::Not) && check_next(TokenType::Null)) {
      current += 2;
      column.nullable = false;
      column.constraint_order.push_back(ConstraintType::NotNull);
      continue;
    }
    if (match_token(TokenType::Constraint)) {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      if (check(TokenType::PrimaryKey) && check_next(TokenType::Key)) {
        current += 2;
        column.primary_key = true;
        column.primary_key_constraint_name = std::move(name);
        column.constraint_order.push_back(ConstraintType::PrimaryKey);
      } else if (check(TokenType::Not) && check_next(TokenType::Null)) {
        current += 2;
        column.nullable = false;
        column.not_null_constraint_name = std::move(name);
        column.constraint_order.push_back(ConstraintType::NotNull);
      } else if (match_token(TokenType::Unique)) {
        column.unique = true;
        if (match_text_sequence({"NULLS", "NOT", "DISTINCT"})) column.unique_nulls_not_distinct = true;
        column.unique_constraint_name = std::move(name);
        column.constraint_order.push_back(ConstraintType::Unique);
      } else if (match_token(TokenType::Check)) {
        column.check_constraint_name = std::move(name);
        TRY_ASSIGN(std::optional<Expression> condition, read_check_condition(*this));
        // A CHECK without its condition records nothing, so that `constraints` and
        // `constraint_order` stay in step.
        if (condition) add_constraint(column, ColumnConstraint::Check{std::move(*condition)}, ConstraintType::Check);
      } else if (match_token(TokenType::References)) {
        TRY_ASSIGN(ForeignKeyRef ref, parse_foreign_key_reference());
        ref.constraint_name = std::move(name);
        add_constraint(column, ColumnConstraint::References{std::move(ref)}, ConstraintType::References);
      }
      continue;
    }
    if (check(TokenType::PrimaryKey) && check_next(TokenType::Key)) {
      current += 2;
      column.primary_key = true;
      if (match_token(TokenType::Asc)) {
        column.primary_key_order = SortOrder::Asc;
      } else if (match_token(TokenType::Desc)) {
        column.primary_key_order = SortOrder::Desc;
      }
      column.constraint_order.push_back(ConstraintType::PrimaryKey);
      continue;
    }
    if (match_token(TokenType::Unique)) {
      column.unique = true;
      if (match_text_sequence({"NULLS", "NOT", "DISTINCT"})) column.unique_nulls_not_distinct = true;
      column.constraint_order.push_back(ConstraintType::Unique);
      continue;
    }
    if (match_token(TokenType::Check)) {
      TRY_ASSIGN(std::optional<Expression> condition, read_check_condition(*this));
      if (condition) add_constraint(column, ColumnConstraint::Check{std::move(*condition)}, ConstraintType::Check);
      continue;
    }
    if (dialect_is(DialectType::TiDB) && match_word("AUTO_RANDOM")) {
      TRY_ASSIGN(TiDBAutoRandom value, parse_auto_random_args(false));
      column.auto_random = std::move(value);
      column.constraint_order.push_back(ConstraintType::AutoRandom);
      continue;
    }
    if (match_token(TokenType::AutoIncrement) || match_text("IDENTITY")) {
      column.auto_increment = true;
      column.constraint_order.push_back(ConstraintType::AutoIncrement);
      if (match_token(TokenType::LParen)) {
        TRY_ASSIGN(Expression start, parse_primary());
        column.auto_increment_start = std::move(start);
        if (match_token(TokenType::Comma)) {
          TRY_ASSIGN(Expression increment, parse_primary());
          column.auto_increment_increment = std::move(increment);
        }
        TRY(expect_token(TokenType::RParen));
      }
      while (true) {
        if (match_text("START")) {
          TRY_ASSIGN(Expression start, parse_primary());
          column.auto_increment_start = std::move(start);
        } else if (match_text("INCREMENT")) {
          TRY_ASSIGN(Expression increment, parse_primary());
          column.auto_increment_increment = std::move(increment);
        } else if (match_token(TokenType::Order)) {
          column.auto_increment_order = true;
        } else if (match_word("NOORDER")) {
          column.auto_increment_order = false;
        } else {
          break;
        }
      }
      continue;
    }
    if (match_token(TokenType::Collate)) {
      TRY_ASSIGN(Identifier collation, expect_identifier_or_keyword());
      if (check(TokenType::Dot)) {
        std::string joined = std::move(collation.name);
        while (match_token(TokenType::Dot)) {
          TRY_ASSIGN(Identifier part, expect_identifier_or_keyword());
          joined += '.';
          if (part.quoted) {
            joined += '"';
            joined += part.name;
            joined += '"';
          } else {
            joined += part.name;
          }
        }
        collation = plain_identifier(std::move(joined));
      }
      add_constraint(column, ColumnConstraint::Collate{std::move(collation)}, ConstraintType::Collate);
      continue;
    }
    if (match_token(TokenType::Comment)) {
      TRY_ASSIGN(std::string text, expect_string());
      add_constraint(column, ColumnConstraint::Comment{std::move(text)}, ConstraintType::Comment);
      continue;
    }
    if (match_token(TokenType::Default)) {
      std::optional<Expression> value;
      if (clickhouse) {
        TRY_ASSIGN(value, parse_expression_guarded());
      } else {
        TRY_ASSIGN(value, parse_unary());
      }
      column.default_ = std::move(value);
      column.constraint_order.push_back(ConstraintType::Default);
      continue;
    }
    if (match_token(TokenType::References)) {
      TRY_ASSIGN(ForeignKeyRef ref, parse_foreign_key_reference());
      add_constraint(column, ColumnConstraint::References{std::move(ref)}, ConstraintType::References);
      continue;
    }
    if (match_token(TokenType::Generated)) {
      TRY(parse_generated_column(column));
      continue;
    }
    if (check(TokenType::ForeignKey) && check_next(TokenType::Key)) {
      current += 2;
      TRY(expect_token(TokenType::References));
      TRY_ASSIGN(ForeignKeyRef ref, parse_foreign_key_reference());
      ref.has_foreign_key_keywords = true;
      add_constraint(column, ColumnConstraint::References{std::move(ref)}, ConstraintType::References);
      continue;
    }
    if (check(TokenType::On) && check_next(TokenType::Update)) {
      current += 2;
      TRY_ASSIGN(Expression value, parse_unary());
      column.on_update = std::move(value);
      column.constraint_order.push_back(ConstraintType::OnUpdate);
      continue;
    }
    if (match_word("VISIBLE")) {
      column.visible = true;
      continue;
    }
    if (match_word("INVISIBLE")) {
      column.visible = false;
      continue;
    }
    if (match_word("ENCODE")) {
      TRY_ASSIGN(std::string encoding, expect_identifier_or_keyword_name());
      column.encoding = std::move(encoding);
      column.constraint_order.push_back(ConstraintType::Encode);
      continue;
    }
    if (!clickhouse && match_token(TokenType::Format)) {
      TRY_ASSIGN(std::string format, expect_string());
      column.format = std::move(format);
      continue;
    }
    if (match_word("TITLE")) {
      TRY_ASSIGN(std::string title, expect_string());
      column.title = std::move(title);
      continue;
    }
    if (match_word("INLINE")) {
      match_word("LENGTH");
      // The length is unsigned: a negative one is refused rather than wrapped.
      TRY_ASSIGN(uint64_t length, parse_non_negative_count("INLINE LENGTH"));
      column.inline_length = length;
      continue;
    }
    if (match_word("COMPRESS")) {
      if (match_token(TokenType::LParen)) {
        TRY_ASSIGN(std::vector<Expression> values, parse_expression_list());
        TRY(expect_token(TokenType::RParen));
        column.compress = std::move(values);
      } else if (check(TokenType::String)) {
        TRY_ASSIGN(Expression value, parse_primary());
        std::vector<Expression> values;
        values.push_back(std::move(value));
        column.compress = std::move(values);
      } else {
        column.compress = std::vector<Expression>();
      }
      continue;
    }
    if (match_word("CHARACTER")) {
      match_token(TokenType::Set);
      TRY_ASSIGN(std::string charset, expect_identifier_or_keyword_name());
      column.character_set = std::move(charset);
      continue;
    }
    if (match_word("UPPERCASE")) {
      column.uppercase = true;
      continue;
    }
    if (match_word("CASESPECIFIC")) {
      column.casespecific = true;
      continue;
    }
    if (match_text_sequence({"NOT", "FOR", "REPLICATION"})) {
      column.not_for_replication = true;
      continue;
    }
    if (match_token(TokenType::Not)) {
      if (match_word("CASESPECIFIC")) {
        column.casespecific = false;
        continue;
      }
    }
    // TAG ( ... ) or WITH TAG ( ... ); a WITH without TAG stays consumed.
    {
      bool tag = match_text("TAG");
      if (!tag && match_token(TokenType::With)) tag = match_text("TAG");
      if (tag) {
        TRY_ASSIGN(std::vector<Expression> properties, parse_tag_assignments());
        add_constraint(column, ColumnConstraint::Tags{Tags{.expressions = std::move(properties)}}, ConstraintType::Tags);
        continue;
      }
    }
    if (match_token(TokenType::As)) {
      if (check(TokenType::LParen)) TRY(parse_computed_column(column));
      continue;
    }
    if (match_word("CODEC")) {
      TRY_ASSIGN(std::string codec, skip_parenthesised_text(*this));
      column.codec = std::move(codec);
      continue;
    }
    if (match_word("STATISTICS")) {
      TRY(skip_parenthesised_text(*this));
      continue;
    }
    if (match_word("EPHEMERAL")) {
      if (ephemeral_has_no_value(*this)) {
        column.ephemeral = std::optional<Expression>();
      } else {
        TRY_ASSIGN(std::optional<Expression> value, try_parse_bitwise_or());
        column.ephemeral = std::optional<Expression>(value ? std::move(*value) : Expression());
        if (column.no_type && !ephemeral_has_no_value(*this)) {
          TRY_ASSIGN(DataType type, parse_type());
          column.data_type = std::move(type);
          column.no_type = false;
        }
      }
      continue;
    }
    if (check(TokenType::Materialized) && !check_next(TokenType::View)) {
      advance();
      TRY_ASSIGN(Expression value, stack_guard::run([this]() { return parse_or(); }));
      column.materialized_expr = std::move(value);
      continue;
    }
    if (match_word("ALIAS")) {
      TRY_ASSIGN(Expression value, stack_guard::run([this]() { return parse_or(); }));
      column.alias_expr = std::move(value);
      continue;
    }
    if (clickhouse) {
      if (match_word("EXPRESSION")) {
        TRY_ASSIGN(Expression value, stack_guard::run([this]() { return parse_or(); }));
        column.materialized_expr = std::move(value);
        continue;
      }
      if (match_word("HIERARCHICAL") || match_word("IS_OBJECT_ID") || match_word("INJECTIVE") ||
          match_word("BIDIRECTIONAL"))
        continue;
    }
    if (match_word("TTL")) {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      column.ttl_expr = std::move(value);
      continue;
    }
    if (clickhouse && check(TokenType::Settings) && check_next(TokenType::LParen)) {
      advance();
      TRY(skip_parenthesised_text(*this));
      continue;
    }
    if (skip_column_attribute_words()) continue;
    break;
  }
  return column;
}

bool Parser::skip_column_attribute_words() {
  if (check(TokenType::Not) && (check_next_word("DEFERRABLE") || check_next_word("CASESPECIFIC"))) {
    current += 2;
    return true;
  }
  if (match_word("DEFERRABLE") || match_word("DEFERRED") || match_word("IMMEDIATE")) return true;
  if (match_word("CHARACTER")) {
    match_token(TokenType::Set);
    if (check(TokenType::Identifier) || check(TokenType::Var)) advance();
    return true;
  }
  return match_word("UPPERCASE") || match_word("CASESPECIFIC");
}

// ---- generated, computed and identity columns -------------------------------------------------

Status Parser::parse_computed_column(ColumnDef& column) {
  TRY(expect_token(TokenType::LParen));
  ComputedColumn computed;
  TRY_ASSIGN(computed.expression, parse_expression_guarded());
  TRY(expect_token(TokenType::RParen));
  if (match_word("STORED")) {
    computed.persistence_kind = "STORED";
    computed.persisted = true;
  } else if (match_word("VIRTUAL")) {
    computed.persistence_kind = "VIRTUAL";
  } else if (match_word("PERSISTED")) {
    computed.persistence_kind = "PERSISTED";
    computed.persisted = true;
    if (!at_end() && !check(TokenType::RParen) && !check(TokenType::Comma) && !check(TokenType::Semicolon) &&
        !check(TokenType::Not)) {
      if (iequals(current_text(), "auto")) {
        advance();
      } else if (current_is_keyword() || check(TokenType::Var) || check(TokenType::Identifier)) {
        TRY_ASSIGN(DataType type, parse_type());
        computed.data_type = std::move(type);
      }
    }
    if (check(TokenType::Not) && check_next(TokenType::Null)) {
      current += 2;
      computed.not_null = true;
    }
  }
  add_constraint(column, ColumnConstraint::ComputedColumn{std::move(computed)}, ConstraintType::ComputedColumn);
  return ok_status();
}

Status Parser::parse_generated_column(ColumnDef& column) {
  bool always = false;
  bool on_null = false;
  if (match_token(TokenType::By)) {
    TRY(expect_token(TokenType::Default));
    if (check(TokenType::On) && check_next(TokenType::Null)) {
      current += 2;
      on_null = true;
    }
  } else {
    TRY(expect_token(TokenType::Always));
    always = true;
  }
  TRY(expect_token(TokenType::As));
  if (match_token(TokenType::LParen)) {
    ComputedColumn computed;
    TRY_ASSIGN(computed.expression, parse_expression_guarded());
    TRY(expect_token(TokenType::RParen));
    if (match_word("STORED")) {
      computed.persisted = true;
      computed.persistence_kind = "STORED";
    } else if (match_word("VIRTUAL")) {
      computed.persistence_kind = "VIRTUAL";
    }
    add_constraint(column, ColumnConstraint::ComputedColumn{std::move(computed)}, ConstraintType::ComputedColumn);
    return ok_status();
  }
  if (match_token(TokenType::Identity)) {
    GeneratedAsIdentity identity;
    identity.always = always;
    identity.on_null = on_null;
    if (match_token(TokenType::LParen)) {
      while (true) {
        if (at_end()) {
          // The options were never closed.
          TRY(expect_token(TokenType::RParen));
        }
        if (match_token(TokenType::Start)) {
          match_token(TokenType::With);
          TRY_ASSIGN(identity.start, parse_unary());
        } else if (match_token(TokenType::Increment)) {
          match_token(TokenType::By);
          TRY_ASSIGN(identity.increment, parse_unary());
        } else if (match_token(TokenType::Minvalue)) {
          TRY_ASSIGN(identity.minvalue, parse_unary());
        } else if (match_token(TokenType::Maxvalue)) {
          TRY_ASSIGN(identity.maxvalue, parse_unary());
        } else if (match_token(TokenType::Cycle)) {
          identity.cycle = true;
        } else if (check(TokenType::No) && check_next(TokenType::Cycle)) {
          current += 2;
          identity.cycle = false;
        } else if (check(TokenType::RParen)) {
          TRY(expect_token(TokenType::RParen));
          break;
        } else {
          advance();
        }
      }
    }
    add_constraint(column, ColumnConstraint::GeneratedAsIdentity{std::move(identity)},
                   ConstraintType::GeneratedAsIdentity);
    return ok_status();
  }
  if (match_token(TokenType::Row)) {
    GeneratedAsRow row;
    if (match_token(TokenType::Start)) {
      row.start = true;
    } else {
      TRY(expect_token(TokenType::End));
    }
    row.hidden = match_word("HIDDEN");
    add_constraint(column, ColumnConstraint::GeneratedAsRow{row}, ConstraintType::GeneratedAsRow);
    return ok_status();
  }
  GeneratedAsIdentity identity;
  identity.always = always;
  identity.on_null = on_null;
  add_constraint(column, ColumnConstraint::GeneratedAsIdentity{std::move(identity)},
                 ConstraintType::GeneratedAsIdentity);
  return ok_status();
}

std::optional<DataType> Parser::parse_optional_column_type() {
  if (at_end()) return std::nullopt;
  if (!check(TokenType::Identifier) && !check(TokenType::Var) && !current_is_keyword()) return std::nullopt;
  if (check_word("PATH")) return std::nullopt;
  if (dialect_is(DialectType::ClickHouse) &&
      (check_word("ALIAS") || check_word("EPHEMERAL") || check(TokenType::Materialized)))
    return std::nullopt;
  const std::size_t start = current;
  auto type = parse_type();
  if (!type.ok()) {
    current = start;
    return std::nullopt;
  }
  return std::move(*type);
}

// ---- the column of a schema list ------------------------------------------------------------

MaybeExpr Parser::parse_column_options() {
  TRY_ASSIGN(std::optional<Expression> value, parse_option_value());
  if (!value) return std::optional<Expression>();
  ColumnDef column;
  if (Identifier* id = value->get_if<Identifier>(); id && value->is(K::Identifier)) {
    column.name = std::move(*id);
  } else if (value->is(K::Column)) {
    Column& c = value->payload<K::Column>();
    column.name = std::move(c.name);
    if (!c.trailing_comments.empty()) column.name.trailing_comments = std::move(c.trailing_comments);
  } else if (value->is(K::Var)) {
    column.name = plain_identifier(std::move(value->payload<K::Var>().this_));
  } else {
    return std::optional<Expression>();
  }
  value.reset();

  // FOR ORDINALITY is never a type (the type reader would take FOR as a type name).
  std::optional<DataType> type;
  if (!check_text_sequence({"FOR", "ORDINALITY"})) type = parse_optional_column_type();
  column.data_type = type ? std::move(*type) : DataType(DataType::Unknown{});
  if (match_text_sequence({"FOR", "ORDINALITY"}))
    return std::optional<Expression>(Expression::make<K::ColumnDef>(std::move(column)));

  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  while (true) {
    TRY_ASSIGN(std::optional<Expression> node, parse_column_constraint());
    if (node) {
      switch (node->kind()) {
        case K::CheckColumnConstraint:
          column.constraints.emplace_back(
              ColumnConstraint::Check{node->payload<K::CheckColumnConstraint>().this_.clone()});
          break;
        case K::AutoIncrementColumnConstraint:
          column.auto_increment = true;
          break;
        case K::NotNullColumnConstraint:
          column.nullable = false;
          column.constraints.emplace_back(ColumnConstraint::NotNull{});
          column.constraint_order.push_back(ConstraintType::NotNull);
          break;
        case K::PrimaryKeyColumnConstraint:
          column.primary_key = true;
          column.constraints.emplace_back(ColumnConstraint::PrimaryKey{});
          break;
        case K::UniqueColumnConstraint:
          column.unique = true;
          column.constraints.emplace_back(ColumnConstraint::Unique{});
          break;
        case K::DefaultColumnConstraint: {
          const Expression& v = node->payload<K::DefaultColumnConstraint>().this_;
          column.default_ = v.clone();
          column.constraints.emplace_back(ColumnConstraint::Default{v.clone()});
          break;
        }
        case K::PathColumnConstraint:
          column.constraints.emplace_back(
              ColumnConstraint::Path{node->payload<K::PathColumnConstraint>().this_.clone()});
          column.constraint_order.push_back(ConstraintType::Path);
          break;
        default:
          break;
      }
      continue;
    }
    if (!clickhouse) break;
    if (match_word("ALIAS")) {
      TRY_ASSIGN(Expression e, stack_guard::run([this]() { return parse_or(); }));
      column.alias_expr = std::move(e);
      continue;
    }
    if (check(TokenType::Materialized) && !check_next(TokenType::View)) {
      advance();
      TRY_ASSIGN(Expression e, stack_guard::run([this]() { return parse_or(); }));
      column.materialized_expr = std::move(e);
      continue;
    }
    if (match_word("EPHEMERAL")) {
      if (ephemeral_has_no_value(*this)) {
        column.ephemeral = std::optional<Expression>();
      } else {
        TRY_ASSIGN(std::optional<Expression> e, try_parse_bitwise_or());
        column.ephemeral = std::optional<Expression>(e ? std::move(*e) : Expression());
      }
      continue;
    }
    if (match_word("CODEC")) {
      TRY_ASSIGN(std::string codec, skip_parenthesised_text(*this));
      column.codec = std::move(codec);
      continue;
    }
    if (match_word("TTL")) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      column.ttl_expr = std::move(e);
      continue;
    }
    break;
  }
  return std::optional<Expression>(Expression::make<K::ColumnDef>(std::move(column)));
}

// ---- the column constraint reader ------------------------------------------------------------

MaybeExpr Parser::parse_column_constraint() {
  std::optional<Expression> name;
  if (match_token(TokenType::Constraint)) {
    std::optional<Expression> read = parse_name_or_string();
    if (read && read->is(K::Identifier)) name = std::move(read);
  }
  auto some = [](Expression e) { return MaybeExpr(std::optional<Expression>(std::move(e))); };
  if (match_text_sequence({"NOT", "NULL"})) return some(Expression::make<K::NotNullColumnConstraint>({}));
  if (match_text_sequence({"NOT", "FOR", "REPLICATION"}))
    return some(Expression::make<K::Property>(Property{.this_ = identifier_node("NOT FOR REPLICATION")}));
  if (match_text("NULL"))
    return some(Expression::make<K::NotNullColumnConstraint>(NotNullColumnConstraint{.allow_null = boolean_node(true)}));
  if (match_text_sequence({"PRIMARY", "KEY"})) return some(Expression::make<K::PrimaryKeyColumnConstraint>({}));
  if (match_text("UNIQUE")) {
    if (!match_text("KEY")) match_text("INDEX");
    UniqueColumnConstraint u;
    if (match_text_sequence({"NULLS", "NOT", "DISTINCT"})) u.nulls = boolean_node(true);
    return some(Expression::make<K::UniqueColumnConstraint>(std::move(u)));
  }
  if (match_text("DEFAULT")) {
    TRY_ASSIGN(std::optional<Expression> value, parse_select_or_expression());
    if (!value) return std::optional<Expression>();
    return some(Expression::make<K::DefaultColumnConstraint>(DefaultColumnConstraint{.this_ = std::move(*value)}));
  }
  if (match_text("CHECK")) {
    if (!match_token(TokenType::LParen)) return std::optional<Expression>();
    TRY_ASSIGN(std::optional<Expression> condition, parse_select_or_expression());
    match_token(TokenType::RParen);
    if (!condition) return std::optional<Expression>();
    return some(Expression::make<K::CheckColumnConstraint>(CheckColumnConstraint{.this_ = std::move(*condition)}));
  }
  if (match_text("REFERENCES")) {
    ForeignKey fk;
    fk.reference = parse_dotted_name();
    if (match_token(TokenType::LParen)) {
      while (!at_end()) {
        if (std::optional<Expression> item = parse_name_or_string()) fk.expressions.push_back(std::move(*item));
        if (match_token(TokenType::Comma)) continue;
        match_token(TokenType::RParen);
        break;
      }
    }
    return some(Expression::make<K::ForeignKey>(std::move(fk)));
  }
  if (match_any_text({"AUTO_INCREMENT", "AUTOINCREMENT", "IDENTITY"})) {
    std::optional<Expression> start;
    std::optional<Expression> increment;
    if (match_token(TokenType::LParen)) {
      TRY_ASSIGN(start, try_parse_bitwise_or());
      if (match_token(TokenType::Comma)) {
        TRY_ASSIGN(increment, try_parse_bitwise_or());
      }
      TRY(expect_token(TokenType::RParen));
    } else if (match_text("START")) {
      TRY_ASSIGN(start, try_parse_bitwise_or());
      if (match_text("INCREMENT")) {
        TRY_ASSIGN(increment, try_parse_bitwise_or());
      }
    }
    if (!start && !increment) return some(Expression::make<K::AutoIncrementColumnConstraint>());
    GeneratedAsIdentityColumnConstraint g;
    g.this_ = boolean_node(false);
    g.start = std::move(start);
    g.increment = std::move(increment);
    return some(Expression::make<K::GeneratedAsIdentityColumnConstraint>(std::move(g)));
  }
  if (match_text("COMMENT")) {
    TRY_ASSIGN(std::optional<Expression> text, parse_string_literal());
    if (!text) return std::optional<Expression>();
    return some(Expression::make<K::CommentColumnConstraint>());
  }
  if (match_text("COLLATE")) {
    std::optional<Expression> collation = parse_name_or_string();
    if (!collation) return std::optional<Expression>();
    return some(Expression::make<K::CollateProperty>(CollateProperty{.this_ = std::move(*collation)}));
  }
  if (dialect_is(DialectType::ClickHouse)) {
    if (check_text("HIERARCHICAL") || check_text("IS_OBJECT_ID") || check_text("INJECTIVE")) {
      return some(Expression::make<K::Property>(Property{.this_ = identifier_node(advance_text())}));
    }
    if (match_text("EXPRESSION")) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      return some(Expression::make<K::DefaultColumnConstraint>(DefaultColumnConstraint{.this_ = std::move(e)}));
    }
  }
  if (match_text("GENERATED")) {
    if (!match_text("ALWAYS")) match_text_sequence({"BY", "DEFAULT"});
    const bool on_null = match_text_sequence({"ON", "NULL"});
    if (!match_text_sequence({"AS", "IDENTITY"})) return std::optional<Expression>();
    GeneratedAsIdentityColumnConstraint g;
    if (on_null) g.on_null = boolean_node(true);
    return some(Expression::make<K::GeneratedAsIdentityColumnConstraint>(std::move(g)));
  }
  if (match_text("PATH")) {
    TRY_ASSIGN(std::optional<Expression> path, parse_string_literal());
    if (!path) return std::optional<Expression>();
    return some(Expression::make<K::PathColumnConstraint>(PathColumnConstraint{.this_ = std::move(*path)}));
  }
  if (name) return name;
  return std::optional<Expression>();
}

}  // namespace zsql
