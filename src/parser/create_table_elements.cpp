// The element list of CREATE TABLE, table constraints with their options and key parts, the
// constraint items of schema lists, and the small element readers (tags, UNIQUE bodies, tuples).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/display.hpp"
#include "core/stack_guard.hpp"
#include "parser/create_table_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace create_table_support;
using K = NodeKind;

// A key made of bare columns becomes plain columns; any other key keeps its parts.
std::pair<std::vector<Identifier>, std::vector<IndexKeyPart>> key_parts_to_columns(std::vector<IndexKeyPart> parts) {
  std::pair<std::vector<Identifier>, std::vector<IndexKeyPart>> out;
  for (const IndexKeyPart& part : parts) {
    if (!part.expression.is(K::Identifier) || part.prefix_length || part.desc || part.asc) {
      out.second = std::move(parts);
      return out;
    }
  }
  out.first.reserve(parts.size());
  for (IndexKeyPart& part : parts) out.first.push_back(std::move(part.expression.payload<K::Identifier>()));
  return out;
}

namespace {

// MySQL index element: [FULLTEXT | SPATIAL] INDEX | KEY [USING m] [name] [USING m] ( parts ) options.
Result<TableConstraint> parse_mysql_index_element(Parser& p) {
  TableConstraint::Index index;
  if (p.match_word("FULLTEXT")) {
    index.kind = "FULLTEXT";
  } else if (p.match_word("SPATIAL")) {
    index.kind = "SPATIAL";
  }
  if (!p.match_token(TokenType::Index) && p.match_token(TokenType::Key)) index.use_key_keyword = true;
  auto read_method = [&p]() -> std::optional<std::string> {
    if (!p.match_token(TokenType::Using)) return std::nullopt;
    if (p.match_word("BTREE")) return std::string("BTREE");
    if (p.match_word("HASH")) return std::string("HASH");
    return std::nullopt;
  };
  std::optional<std::string> method = read_method();
  if (at_name_token(p)) index.name = plain_identifier(p.advance_text());
  if (!method) method = read_method();
  TRY(p.expect_token(TokenType::LParen));
  TRY_ASSIGN(std::vector<IndexKeyPart> parts, p.parse_index_key_parts());
  TRY(p.expect_token(TokenType::RParen));
  auto [columns, key_parts] = key_parts_to_columns(std::move(parts));
  index.columns = std::move(columns);
  index.key_parts = std::move(key_parts);
  index.modifiers = p.parse_constraint_modifiers();
  if (method) {
    index.modifiers.using_ = std::move(method);
    index.modifiers.using_before_columns = true;
  }
  return TableConstraint(std::move(index));
}

// ClickHouse INDEX name expr [TYPE t] [GRANULARITY n], after INDEX.
Result<TableConstraint> parse_clickhouse_index_element(Parser& p) {
  TableConstraint::Index index;
  TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
  index.name = std::move(name);
  auto expr = stack_guard::run([&p]() { return p.parse_and(); });
  if (!expr.ok()) return p.error_at_current("Expected expression in ClickHouse INDEX definition");
  index.expression = std::move(*expr);
  if (p.match_token(TokenType::Type)) {
    TRY_ASSIGN(std::optional<Expression> braced, p.parse_odbc_function_escape());
    if (braced) {
      index.index_type = std::move(*braced);
    } else if (p.at_end() || p.check(TokenType::Identifier) || p.check(TokenType::Var)) {
      index.index_type = p.parse_name_or_string();
    } else {
      std::string type_name = p.advance_text();
      if (p.match_token(TokenType::LParen)) {
        Function f;
        f.name = std::move(type_name);
        if (!p.check(TokenType::RParen)) {
          do {
            TRY_ASSIGN(Expression arg, p.parse_expression_guarded());
            f.args.push_back(std::move(arg));
          } while (p.match_token(TokenType::Comma));
        }
        TRY(p.expect_token(TokenType::RParen));
        index.index_type = Expression::make<K::Function>(std::move(f));
      } else {
        index.index_type = identifier_node(std::move(type_name));
      }
    }
  }
  if (p.match_word("GRANULARITY")) {
    TRY_ASSIGN(Expression granularity, p.parse_expression_guarded());
    index.granularity = std::move(granularity);
  }
  return TableConstraint(std::move(index));
}

// WITH SETTINGS ( ... ) of a projection index as text.
std::string projection_settings_text(Parser& p) {
  std::string text;
  if (!(p.check(TokenType::With) && p.check_next(TokenType::Settings))) return text;
  p.current += 2;
  text = " WITH SETTINGS";
  if (!p.match_token(TokenType::LParen)) return text;
  text += '(';
  std::size_t depth = 1;
  while (!p.at_end()) {
    const Token t = p.advance_token();
    if (t.token_type == TokenType::LParen) {
      ++depth;
      text += '(';
    } else if (t.token_type == TokenType::RParen) {
      if (depth == 1) break;
      --depth;
      text += ')';
    } else {
      append_token_sql(text, t);
    }
    if (t.token_type == TokenType::Eq || t.token_type == TokenType::Comma) text += ' ';
  }
  text += ')';
  return text;
}

// ClickHouse PROJECTION name (query) | INDEX expr [TYPE t], after the word PROJECTION.
Result<TableConstraint> parse_projection_element(Parser& p) {
  TableConstraint::Projection projection;
  TRY_ASSIGN(projection.name, p.expect_identifier_or_keyword());
  if (p.match_token(TokenType::Index)) {
    TRY_ASSIGN(std::optional<Expression> expr, p.try_parse_bitwise_or());
    if (!expr) return p.error_at_current("Expected expression in ClickHouse PROJECTION INDEX definition");
    std::string type_name;
    if (p.match_token(TokenType::Type) && !p.at_end() && !p.check(TokenType::RParen) && !p.check(TokenType::Comma))
      type_name = p.advance_text();
    std::string sql = "INDEX " + node_short_display(*expr);
    if (!type_name.empty()) sql += " TYPE " + type_name;
    sql += projection_settings_text(p);
    projection.expression = raw_node(std::move(sql));
    return TableConstraint(std::move(projection));
  }
  if (!p.check(TokenType::LParen)) {
    projection.expression = Expression();
    return TableConstraint(std::move(projection));
  }
  p.advance();
  TRY_ASSIGN(projection.expression, p.parse_statement());
  TRY(p.expect_token(TokenType::RParen));
  if (p.check(TokenType::With) && p.check_next(TokenType::Settings)) {
    p.current += 2;
    if (p.match_token(TokenType::LParen)) {
      while (!p.at_end() && !p.check(TokenType::RParen)) {
        if (!at_name_like(p)) break;
        p.advance();
        if (p.match_token(TokenType::Eq)) TRY(p.parse_primary());
        if (!p.match_token(TokenType::Comma)) break;
      }
      TRY(p.expect_token(TokenType::RParen));
    }
  }
  return TableConstraint(std::move(projection));
}

// Whether a KEY token here starts an index element rather than a column named key.
bool key_starts_index(const Parser& p) {
  if (nth_is(p, 1, TokenType::LParen)) return true;
  return nth_is_name(p, 1) && nth_is(p, 2, TokenType::LParen);
}

}  // namespace

// ---- the element list -------------------------------------------------------------------------

Result<Parser::TableElements> Parser::parse_table_elements() {
  TableElements out;
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  while (!check(TokenType::RParen)) {
    if (match_token(TokenType::Constraint)) {
      TRY_ASSIGN(Identifier name, expect_identifier_or_nonreserved_keyword());
      TRY_ASSIGN(TableConstraint c, parse_table_constraint(std::move(name)));
      out.constraints.push_back(std::move(c));
    } else if (check(TokenType::PrimaryKey) || check(TokenType::ForeignKey) || check(TokenType::Unique) ||
               check(TokenType::Exclude) ||
               (!clickhouse && check(TokenType::Check) && check_next(TokenType::LParen))) {
      TRY_ASSIGN(TableConstraint c, parse_table_constraint(std::nullopt));
      out.constraints.push_back(std::move(c));
    } else if (match_token(TokenType::Like)) {
      TableConstraint::Like like;
      TRY_ASSIGN(like.source, parse_table_name());
      while (true) {
        LikeOptionAction action;
        if (match_word("INCLUDING")) {
          action = LikeOptionAction::Including;
        } else if (match_word("EXCLUDING")) {
          action = LikeOptionAction::Excluding;
        } else {
          break;
        }
        TRY_ASSIGN(std::string option, expect_identifier_or_keyword_name());
        like.options.emplace_back(action, upper(option));
      }
      out.constraints.emplace_back(std::move(like));
    } else if (!clickhouse && (check(TokenType::Index) || check_word("FULLTEXT") || check_word("SPATIAL") ||
                               (check(TokenType::Key) && key_starts_index(*this)))) {
      TRY_ASSIGN(TableConstraint c, parse_mysql_index_element(*this));
      out.constraints.push_back(std::move(c));
    } else if (clickhouse && match_token(TokenType::Index)) {
      TRY_ASSIGN(TableConstraint c, parse_clickhouse_index_element(*this));
      out.constraints.push_back(std::move(c));
    } else if (check_word("PERIOD") && check_next(TokenType::For) && peek_nth(2) &&
               is_name_type(peek_nth(2)->token_type) && iequals(peek_nth(2)->text(), "SYSTEM_TIME")) {
      current += 3;
      TableConstraint::PeriodForSystemTime period;
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(period.start_col, expect_identifier_or_nonreserved_keyword());
      TRY(expect_token(TokenType::Comma));
      TRY_ASSIGN(period.end_col, expect_identifier_or_nonreserved_keyword());
      TRY(expect_token(TokenType::RParen));
      out.constraints.emplace_back(std::move(period));
    } else if (match_word("INITIALLY")) {
      if (match_word("DEFERRED")) {
        out.constraints.emplace_back(TableConstraint::InitiallyDeferred{.deferred = true});
      } else if (match_word("IMMEDIATE")) {
        out.constraints.emplace_back(TableConstraint::InitiallyDeferred{.deferred = false});
      } else {
        return error_at_current("Expected DEFERRED or IMMEDIATE after INITIALLY");
      }
    } else if (clickhouse && match_word("PROJECTION")) {
      TRY_ASSIGN(TableConstraint c, parse_projection_element(*this));
      out.constraints.push_back(std::move(c));
    } else {
      TRY_ASSIGN(ColumnDef column, parse_column_def());
      out.columns.push_back(std::move(column));
    }
    if (!match_token(TokenType::Comma)) break;
  }
  return out;
}

// ---- table constraints ------------------------------------------------------------------------

Result<TableConstraint> Parser::parse_table_constraint(std::optional<Identifier> name) {
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  const bool named = name.has_value();
  auto clustered_word = [this]() -> std::optional<std::string> {
    if (match_word("CLUSTERED")) return std::string("CLUSTERED");
    if (match_word("NONCLUSTERED")) return std::string("NONCLUSTERED");
    return std::nullopt;
  };

  if (match_token(TokenType::Check)) {
    TableConstraint::Check check_c;
    check_c.name = std::move(name);
    if (match_token(TokenType::LParen)) {
      if (check(TokenType::Select) || check(TokenType::With)) {
        TRY_ASSIGN(check_c.expression, parse_statement());
      } else {
        TRY_ASSIGN(check_c.expression, parse_expression_guarded());
      }
      TRY(expect_token(TokenType::RParen));
    } else if (clickhouse) {
      TRY_ASSIGN(check_c.expression, stack_guard::run([this]() { return parse_or(); }));
    } else {
      TRY(expect_token(TokenType::LParen));
    }
    check_c.modifiers = parse_constraint_modifiers();
    return TableConstraint(std::move(check_c));
  }

  if (match_token(TokenType::Exclude)) {
    TableConstraint::Exclude ex;
    ex.name = std::move(name);
    if (match_token(TokenType::Using)) {
      TRY_ASSIGN(std::string method, expect_identifier_name());
      ex.using_ = std::move(method);
    }
    TRY(expect_token(TokenType::LParen));
    while (true) {
      std::string text;
      std::size_t depth = 0;
      bool first = true;
      while (!at_end()) {
        const TokenType t = peek_token().token_type;
        if (depth == 0 && (t == TokenType::RParen || t == TokenType::With)) break;
        if (t == TokenType::LParen) ++depth;
        if (t == TokenType::RParen) --depth;
        if (!first) text += ' ';
        first = false;
        append_token_sql(text, advance_token());
      }
      auto replace_all = [&text](std::string_view from, std::string_view to) {
        std::size_t pos = 0;
        while ((pos = text.find(from, pos)) != std::string::npos) {
          text.replace(pos, from.size(), to);
          pos += to.size();
        }
      };
      replace_all(" (", "(");
      replace_all(" )", ")");
      replace_all("( ", "(");
      replace_all(" ,", ",");
      TRY(expect_token(TokenType::With));
      std::string op = advance_text();
      ex.elements.push_back(ExcludeElement{.expression = std::move(text), .operator_ = std::move(op)});
      if (!match_token(TokenType::Comma)) break;
    }
    TRY(expect_token(TokenType::RParen));
    if (match_word("INCLUDE")) {
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(ex.include_columns, parse_identifier_list());
      TRY(expect_token(TokenType::RParen));
    }
    if (match_token(TokenType::With)) {
      TRY(expect_token(TokenType::LParen));
      while (true) {
        TRY_ASSIGN(std::string key, expect_identifier_name());
        TRY(expect_token(TokenType::Eq));
        std::string value = advance_text();
        ex.with_params.emplace_back(std::move(key), std::move(value));
        if (!match_token(TokenType::Comma)) break;
      }
      TRY(expect_token(TokenType::RParen));
    }
    if (check(TokenType::Using) && check_next(TokenType::Index)) {
      current += 2;
      if (match_word("TABLESPACE")) {
        TRY_ASSIGN(std::string space, expect_identifier_name());
        ex.using_index_tablespace = std::move(space);
      }
    }
    if (match_token(TokenType::Where)) {
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(Expression where, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      ex.where_clause = std::move(where);
    }
    ex.modifiers = parse_constraint_modifiers();
    return TableConstraint(std::move(ex));
  }

  if (match_token(TokenType::Unique)) {
    std::optional<std::string> clustered = clustered_word();
    const bool index_or_key = match_token(TokenType::Index) || match_token(TokenType::Key);
    const bool nulls_not_distinct = match_text_sequence({"NULLS", "NOT", "DISTINCT"});
    if (!named && at_name_token(*this) && check_next(TokenType::LParen)) {
      TRY_ASSIGN(Identifier inline_name, expect_identifier());
      name = std::move(inline_name);
    }
    if (!check(TokenType::LParen)) {
      TableConstraint::Unique u;
      u.name = std::move(name);
      TRY_ASSIGN(std::string column, expect_identifier_name());
      u.columns.push_back(plain_identifier(std::move(column)));
      u.modifiers = parse_constraint_modifiers();
      u.modifiers.clustered = std::move(clustered);
      u.has_constraint_keyword = named;
      u.nulls_not_distinct = nulls_not_distinct;
      return TableConstraint(std::move(u));
    }
    advance();
    std::vector<Identifier> columns;
    std::vector<IndexKeyPart> key_parts;
    if (index_or_key && dialect_is(DialectType::MySQL)) {
      TRY_ASSIGN(std::vector<IndexKeyPart> parts, parse_index_key_parts());
      auto split = key_parts_to_columns(std::move(parts));
      columns = std::move(split.first);
      key_parts = std::move(split.second);
    } else {
      TRY_ASSIGN(columns, parse_constraint_column_names());
    }
    TRY(expect_token(TokenType::RParen));
    ConstraintModifiers modifiers = parse_constraint_modifiers();
    modifiers.clustered = std::move(clustered);
    if (index_or_key) {
      TableConstraint::Index index;
      index.name = std::move(name);
      index.columns = std::move(columns);
      index.key_parts = std::move(key_parts);
      index.kind = "UNIQUE";
      index.modifiers = std::move(modifiers);
      index.use_key_keyword = true;
      return TableConstraint(std::move(index));
    }
    TableConstraint::Unique u;
    u.name = std::move(name);
    u.columns = std::move(columns);
    u.columns_parenthesized = true;
    u.modifiers = std::move(modifiers);
    u.has_constraint_keyword = named;
    u.nulls_not_distinct = nulls_not_distinct;
    return TableConstraint(std::move(u));
  }

  if (check(TokenType::ForeignKey) && check_next(TokenType::Key)) {
    current += 2;
    TableConstraint::ForeignKey fk;
    fk.name = std::move(name);
    TRY(expect_token(TokenType::LParen));
    TRY_ASSIGN(fk.columns, parse_identifier_list());
    TRY(expect_token(TokenType::RParen));
    if (match_token(TokenType::References)) {
      TRY_ASSIGN(ForeignKeyRef ref, parse_foreign_key_reference());
      fk.references = std::move(ref);
    } else {
      while (check(TokenType::On)) {
        if (check_next(TokenType::Delete)) {
          current += 2;
          TRY_ASSIGN(ReferentialAction action, parse_referential_action());
          fk.on_delete = action;
        } else if (check_next(TokenType::Update)) {
          current += 2;
          TRY_ASSIGN(ReferentialAction action, parse_referential_action());
          fk.on_update = action;
        } else {
          break;
        }
      }
    }
    fk.modifiers = parse_constraint_modifiers();
    return TableConstraint(std::move(fk));
  }

  if (check(TokenType::PrimaryKey) && check_next(TokenType::Key)) {
    current += 2;
    TableConstraint::PrimaryKey pk;
    std::optional<std::string> clustered = clustered_word();
    if (!named && !at_end() && !check(TokenType::LParen) && !clickhouse) {
      if (at_name_token(*this)) {
        TRY_ASSIGN(Identifier inline_name, expect_identifier());
        name = std::move(inline_name);
      } else if (dialect_is(DialectType::MySQL) && check(TokenType::String)) {
        name = plain_identifier(advance_text(), true);
      }
    }
    pk.name = std::move(name);
    if (clickhouse && at_name_like(*this)) {
      TRY_ASSIGN(Identifier column, expect_identifier_or_keyword());
      pk.columns.push_back(std::move(column));
    } else {
      TRY(expect_token(TokenType::LParen));
      if (!check(TokenType::RParen)) {
        if (dialect_is(DialectType::Databricks)) {
          do {
            TRY_ASSIGN(Identifier column, expect_identifier_or_keyword());
            if (match_word("TIMESERIES")) pk.timeseries_columns.push_back(clone(column));
            pk.columns.push_back(std::move(column));
          } while (match_token(TokenType::Comma));
        } else if (clickhouse) {
          do {
            TRY_ASSIGN(Expression e, parse_expression_guarded());
            pk.columns.push_back(plain_identifier(simple_expression_text(e)));
          } while (match_token(TokenType::Comma));
        } else {
          TRY_ASSIGN(pk.columns, parse_constraint_column_names());
        }
      }
      TRY(expect_token(TokenType::RParen));
    }
    if (match_word("INCLUDE")) {
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(pk.include_columns, parse_identifier_list());
      TRY(expect_token(TokenType::RParen));
    }
    pk.modifiers = parse_constraint_modifiers();
    pk.modifiers.clustered = std::move(clustered);
    pk.has_constraint_keyword = named;
    return TableConstraint(std::move(pk));
  }

  if (clickhouse && match_word("ASSUME")) {
    TableConstraint::Assume assume;
    assume.name = std::move(name);
    if (check(TokenType::LParen) && (check_next(TokenType::Select) || check_next(TokenType::With))) {
      advance();
      TRY_ASSIGN(assume.expression, parse_statement());
      TRY(expect_token(TokenType::RParen));
    } else {
      TRY_ASSIGN(assume.expression, parse_expression_guarded());
    }
    if (assume.expression.is(K::Paren)) assume.expression = assume.expression.payload<K::Paren>().this_.take();
    return TableConstraint(std::move(assume));
  }
  if (match_token(TokenType::Default)) {
    TableConstraint::Default d;
    d.name = std::move(name);
    TRY_ASSIGN(d.expression, parse_expression_guarded());
    TRY(expect_token(TokenType::For));
    TRY_ASSIGN(d.column, expect_identifier());
    return TableConstraint(std::move(d));
  }
  return error_at_current("Expected PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, or EXCLUDE");
}

Result<std::vector<Identifier>> Parser::parse_constraint_column_names() {
  std::vector<Identifier> names;
  while (true) {
    const bool was_quoted = check(TokenType::QuotedIdentifier);
    TRY_ASSIGN(std::string name, expect_identifier_or_nonreserved_keyword_name());
    std::vector<std::string> comments;
    for (std::string_view c : previous_token().trailing_comments()) comments.emplace_back(c);
    if (match_token(TokenType::LParen)) {
      if (check(TokenType::Number)) {
        name += '(';
        name += advance_text();
        name += ')';
      }
      TRY(expect_token(TokenType::RParen));
    }
    if (match_token(TokenType::Asc)) {
      name += " ASC";
    } else if (match_token(TokenType::Desc)) {
      name += " DESC";
    }
    Identifier id = plain_identifier(std::move(name), was_quoted);
    id.trailing_comments = std::move(comments);
    names.push_back(std::move(id));
    if (!match_token(TokenType::Comma)) break;
  }
  return names;
}

namespace {

std::optional<MatchType> read_match_type(Parser& p) {
  if (p.match_token(TokenType::Full)) return MatchType::Full;
  if (p.check(TokenType::Identifier) || p.check(TokenType::Var)) {
    std::string word = p.advance_text();
    if (iequals(word, "SIMPLE")) return MatchType::Simple;
    if (iequals(word, "PARTIAL")) return MatchType::Partial;
  }
  return std::nullopt;
}

}  // namespace

Result<ForeignKeyRef> Parser::parse_foreign_key_reference() {
  ForeignKeyRef ref;
  TRY_ASSIGN(ref.table, parse_table_name());
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(ref.columns, parse_identifier_list());
    TRY(expect_token(TokenType::RParen));
  }
  if (match_token(TokenType::Match)) ref.match_type = read_match_type(*this);
  bool any_action = false;
  for (int i = 0; i < 2 && check(TokenType::On); ++i) {
    if (check_next(TokenType::Delete) && !ref.on_delete) {
      current += 2;
      TRY_ASSIGN(ReferentialAction action, parse_referential_action());
      ref.on_delete = action;
    } else if (check_next(TokenType::Update) && !ref.on_update) {
      current += 2;
      TRY_ASSIGN(ReferentialAction action, parse_referential_action());
      ref.on_update = action;
      if (!ref.on_delete) ref.on_update_first = true;
    } else {
      break;
    }
    any_action = true;
  }
  if (!ref.match_type && match_token(TokenType::Match)) {
    ref.match_type = read_match_type(*this);
    ref.match_after_actions = any_action;
  }
  if (match_word("DEFERRABLE")) {
    ref.deferrable = true;
  } else if (check(TokenType::Not) && check_next_word("DEFERRABLE")) {
    current += 2;
    ref.deferrable = false;
  }
  return ref;
}

Result<ReferentialAction> Parser::parse_referential_action() {
  if (match_token(TokenType::Cascade)) return ReferentialAction::Cascade;
  if (check(TokenType::Set) && check_next(TokenType::Null)) {
    current += 2;
    return ReferentialAction::SetNull;
  }
  if (check(TokenType::Set) && check_next(TokenType::Default)) {
    current += 2;
    return ReferentialAction::SetDefault;
  }
  if (match_token(TokenType::Restrict)) return ReferentialAction::Restrict;
  if (match_token(TokenType::No)) {
    if (check(TokenType::Var) && iequals(current_text(), "ACTION")) advance();
    return ReferentialAction::NoAction;
  }
  return error_at_current("Expected CASCADE, SET NULL, SET DEFAULT, RESTRICT, or NO ACTION");
}

// ---- constraint options and key parts ---------------------------------------------------------

ConstraintModifiers Parser::parse_constraint_modifiers() {
  ConstraintModifiers m;
  while (!at_end()) {
    if (match_token(TokenType::Not)) {
      if (match_word("ENFORCED")) {
        m.enforced = false;
      } else if (match_word("DEFERRABLE")) {
        m.deferrable = false;
      } else if (match_word("VALID")) {
        m.not_valid = true;
      }
      continue;
    }
    if (match_word("ENFORCED")) {
      m.enforced = true;
      continue;
    }
    if (match_word("DEFERRABLE")) {
      m.deferrable = true;
      continue;
    }
    if (match_word("INITIALLY")) {
      if (match_word("DEFERRED")) {
        m.initially_deferred = true;
      } else if (match_word("IMMEDIATE")) {
        m.initially_deferred = false;
      }
      continue;
    }
    if (match_word("NORELY")) {
      m.norely = true;
      continue;
    }
    if (match_word("RELY")) {
      m.rely = true;
      continue;
    }
    if (match_token(TokenType::Comment)) {
      if (check(TokenType::String)) m.comment = advance_text();
      continue;
    }
    if (match_token(TokenType::Using)) {
      if (match_word("BTREE")) {
        m.using_ = "BTREE";
      } else if (match_word("HASH")) {
        m.using_ = "HASH";
      }
      continue;
    }
    if (match_word("VISIBLE")) {
      m.visible = true;
      continue;
    }
    if (match_word("INVISIBLE")) {
      m.visible = false;
      continue;
    }
    if (match_word("ENGINE_ATTRIBUTE")) {
      match_token(TokenType::Eq);
      if (check(TokenType::String)) m.engine_attribute = advance_text();
      continue;
    }
    if (check(TokenType::On)) {
      const std::size_t on_at = current;
      advance();
      if (match_word("CONFLICT")) {
        if (match_token(TokenType::Rollback)) {
          m.on_conflict = "ROLLBACK";
        } else if (match_word("ABORT")) {
          m.on_conflict = "ABORT";
        } else if (match_word("FAIL")) {
          m.on_conflict = "FAIL";
        } else if (match_token(TokenType::Ignore)) {
          m.on_conflict = "IGNORE";
        } else if (match_token(TokenType::Replace)) {
          m.on_conflict = "REPLACE";
        }
        continue;
      }
      if (at_name_token(*this)) {
        const bool q = check(TokenType::QuotedIdentifier);
        m.on_filegroup = plain_identifier(advance_text(), q);
        continue;
      }
      current = on_at;
      break;
    }
    if (check(TokenType::With)) {
      const std::size_t with_at = current;
      advance();
      if (match_word("PARSER")) {
        if (at_name_like(*this)) m.with_parser = advance_text();
        continue;
      }
      if (match_token(TokenType::LParen)) {
        while (!at_end()) {
          if (match_token(TokenType::RParen)) break;
          std::string key = advance_text();
          if (match_token(TokenType::Comma)) continue;
          if (match_token(TokenType::Eq)) {
            if (at_end()) break;
            std::string value = advance_text();
            m.with_options.emplace_back(std::move(key), std::move(value));
            if (match_token(TokenType::Comma)) continue;
          }
          match_token(TokenType::RParen);
          break;
        }
        continue;
      }
      current = with_at;
      break;
    }
    break;
  }
  return m;
}

Result<std::vector<IndexKeyPart>> Parser::parse_index_key_parts() {
  std::vector<IndexKeyPart> parts;
  while (true) {
    IndexKeyPart part;
    if (check(TokenType::LParen)) {
      TRY_ASSIGN(part.expression, parse_expression_guarded());
    } else {
      const bool was_quoted = check(TokenType::QuotedIdentifier);
      TRY_ASSIGN(std::string name, expect_identifier_or_nonreserved_keyword_name());
      Identifier id = plain_identifier(std::move(name), was_quoted);
      for (std::string_view c : previous_token().trailing_comments()) id.trailing_comments.emplace_back(c);
      part.expression = Expression::make<K::Identifier>(std::move(id));
      if (match_token(TokenType::LParen)) {
        if (!check(TokenType::Number))
          return error_at_current("Expected a numeric prefix length or a parenthesized index expression");
        part.prefix_length = advance_text();
        TRY(expect_token(TokenType::RParen));
      }
    }
    if (match_token(TokenType::Asc)) {
      part.asc = true;
    } else if (match_token(TokenType::Desc)) {
      part.desc = true;
    }
    parts.push_back(std::move(part));
    if (!match_token(TokenType::Comma)) break;
  }
  return parts;
}

// ---- small element readers --------------------------------------------------------------------

Result<std::vector<Expression>> Parser::parse_tag_assignments() {
  TRY(expect_token(TokenType::LParen));
  std::vector<Expression> tags;
  while (true) {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    TRY(expect_token(TokenType::Eq));
    TRY_ASSIGN(Expression value, parse_primary());
    tags.push_back(Expression::make<K::Property>(Property{.this_ = identifier_node(std::move(name)), .value = std::move(value)}));
    if (!match_token(TokenType::Comma)) break;
  }
  TRY(expect_token(TokenType::RParen));
  return tags;
}

MaybeExpr Parser::parse_schema_constraint_item() {
  if (!match_token(TokenType::Constraint)) return parse_schema_constraint();
  std::optional<Expression> name = parse_name_or_string();
  if (!name) return std::optional<Expression>();
  TRY_ASSIGN(std::vector<Expression> parts, parse_schema_constraint_parts());
  return std::optional<Expression>(
      Expression::make<K::Constraint>(Constraint{.this_ = std::move(*name), .expressions = std::move(parts)}));
}

Result<Expression> Parser::parse_unique_key_body() {
  // A schema list after UNIQUE may hold another UNIQUE constraint: the depth follows the input.
  return stack_guard::run([this]() -> Result<Expression> { return parse_unique_key_body_unguarded(); });
}

Result<Expression> Parser::parse_unique_key_body_unguarded() {
  match_any_text({"KEY", "INDEX"});
  UniqueColumnConstraint u;
  if (match_text_sequence({"NULLS", "NOT", "DISTINCT"})) u.nulls = boolean_node(true);
  std::optional<Expression> name = parse_name_or_string();
  TRY_ASSIGN(std::optional<Expression> schema, parse_paren_schema(std::move(name)));
  u.this_ = std::move(schema);
  if (match_token(TokenType::Using)) {
    std::string type = at_end() ? std::string(previous_text()) : advance_text();
    u.index_type = var_node(std::move(type));
  }
  return Expression::make<K::UniqueColumnConstraint>(std::move(u));
}

Status Parser::reject_references_without_table() {
  if (!match_text("REFERENCES")) return ok_status();
  if (!match_text_sequence({"ROWS", "FROM"}) && !match_text("*")) match_text_sequence({"NOT", "INDEXED"});
  return error_at_current("Expected table name after REFERENCES");
}

Result<bool> Parser::parse_on_off(std::string_view name) {
  std::string value;
  if (check(TokenType::String)) {
    value = advance_text();
  } else {
    TRY_ASSIGN(value, expect_identifier_or_keyword_name());
  }
  if (iequals(value, "ON")) return true;
  if (iequals(value, "OFF")) return false;
  return error_at_current_with_string(std::string(name) + " must be ON or OFF");
}

MaybeExpr Parser::parse_optional_paren_tuple() {
  if (!match_token(TokenType::LParen)) return std::optional<Expression>();
  TRY_ASSIGN(std::vector<Expression> items, parse_expression_list());
  match_token(TokenType::RParen);
  if (items.empty()) return std::optional<Expression>();
  return std::optional<Expression>(tuple_node(std::move(items)));
}

// ---- schema constraints -----------------------------------------------------------------------

namespace {

// The options after a key of a schema list, one `Var` each.
std::vector<Expression> parse_key_constraint_options(Parser& p) {
  std::vector<Expression> options;
  while (!p.at_end()) {
    if (p.match_token(TokenType::On)) {
      if (p.at_end()) break;
      std::string event = p.advance_text();
      std::string_view action;
      if (p.match_text_sequence({"NO", "ACTION"})) {
        action = "NO ACTION";
      } else if (p.match_text("CASCADE")) {
        action = "CASCADE";
      } else if (p.match_text("RESTRICT")) {
        action = "RESTRICT";
      } else if (p.check(TokenType::Set) && p.check_next(TokenType::Null)) {
        p.current += 2;
        action = "SET NULL";
      } else if (p.check(TokenType::Set) && p.check_next(TokenType::Default)) {
        p.current += 2;
        action = "SET DEFAULT";
      } else {
        break;
      }
      std::string text = "ON ";
      text += event;
      text += ' ';
      text += action;
      options.push_back(var_node(std::move(text)));
    } else if (p.match_text_sequence({"NOT", "ENFORCED"})) {
      options.push_back(var_node("NOT ENFORCED"));
    } else if (p.match_text("DEFERRABLE")) {
      options.push_back(var_node("DEFERRABLE"));
    } else if (p.match_text_sequence({"INITIALLY", "DEFERRED"})) {
      options.push_back(var_node("INITIALLY DEFERRED"));
    } else if (p.match_text("NORELY")) {
      options.push_back(var_node("NORELY"));
    } else if (p.match_text("RELY")) {
      options.push_back(var_node("RELY"));
    } else {
      break;
    }
  }
  return options;
}

Result<Expression> parse_primary_key_item(Parser& p) {
  if (!p.dialect_is(DialectType::ClickHouse) && !(at_name_like(p) && p.check_next(TokenType::LParen))) {
    TRY_ASSIGN(std::optional<Expression> value, p.parse_option_value());
    if (value) return std::move(*value);
  }
  return p.parse_expression_guarded();
}

}  // namespace

// After PRIMARY KEY in a schema list (and in ClickHouse dictionaries, with the list required).
Result<Expression> Parser::parse_primary_key_spec(bool list_optional, bool list_required) {
  Parser& p = *this;
  bool desc = false;
  if (!p.match_token(TokenType::Asc)) desc = p.match_token(TokenType::Desc);
  std::optional<Expression> name;
  if ((p.check(TokenType::Identifier) || p.check(TokenType::Var)) && p.check_next(TokenType::LParen))
    name = p.parse_name_or_string();
  if (p.check(TokenType::LParen) || list_required) {
    PrimaryKey pk;
    pk.this_ = std::move(name);
    if (p.match_token(TokenType::LParen)) {
      do {
        TRY_ASSIGN(Expression item, parse_primary_key_item(p));
        pk.expressions.push_back(std::move(item));
      } while (p.match_token(TokenType::Comma));
      TRY(p.expect_token(TokenType::RParen));
    } else if (!list_optional) {
      return p.error_at_current("Expected '(' for PRIMARY KEY column list");
    }
    if (p.match_word("INCLUDE")) {
      pk.include = Expression::make<K::IndexParameters>(IndexParameters{});
    } else {
      p.match_text_sequence({"USING", "INDEX", "TABLESPACE"});
    }
    pk.options = parse_key_constraint_options(p);
    return Expression::make<K::PrimaryKey>(std::move(pk));
  }
  PrimaryKeyColumnConstraint c;
  if (desc) c.desc = boolean_node(true);
  c.options = parse_key_constraint_options(p);
  return Expression::make<K::PrimaryKeyColumnConstraint>(std::move(c));
}

MaybeExpr Parser::parse_schema_constraint() {
  auto some = [](Expression e) { return MaybeExpr(std::optional<Expression>(std::move(e))); };
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  if (match_text_sequence({"PRIMARY", "KEY"})) {
    if (clickhouse && !check(TokenType::LParen)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      return some(raw_node("PRIMARY KEY " + node_short_display(e)));
    }
    TRY_ASSIGN(Expression pk, parse_primary_key_spec(false, false));
    return some(std::move(pk));
  }
  if (match_text("UNIQUE")) {
    TRY_ASSIGN(Expression u, parse_unique_key_body());
    return some(std::move(u));
  }
  if (match_text_sequence({"FOREIGN", "KEY"})) {
    if (match_text_sequence({"NO", "ACTION"})) return some(Expression::make<K::ForeignKey>(ForeignKey{}));
    return std::optional<Expression>();
  }
  if (check_text("CHECK")) {
    advance();
    if (match_token(TokenType::LParen)) {
      const std::size_t at = current;
      auto condition = stack_guard::run([this]() { return parse_or(); });
      if (condition.ok()) {
        match_token(TokenType::RParen);
        return some(Expression::make<K::CheckColumnConstraint>(CheckColumnConstraint{.this_ = std::move(*condition)}));
      }
      // A failed condition is no error here: the search goes on where the reader stopped.
      if (current < at) current = at;
    }
  }
  if (match_text_sequence({"NOT", "NULL"})) return some(Expression::make<K::NotNullColumnConstraint>({}));
  if (match_text("NULL"))
    return some(Expression::make<K::NotNullColumnConstraint>(NotNullColumnConstraint{.allow_null = boolean_node(true)}));
  if (match_token(TokenType::Default)) {
    TRY_ASSIGN(std::optional<Expression> value, try_parse_bitwise_or());
    if (value) {
      DefaultColumnConstraint d;
      d.this_ = std::move(*value);
      if (match_token(TokenType::For)) {
        TRY_ASSIGN(Identifier column, expect_identifier());
        d.for_column = std::move(column);
      }
      return some(Expression::make<K::DefaultColumnConstraint>(std::move(d)));
    }
  }
  if (check_text("REFERENCES")) {
    // A reference needs a table name after the keyword; without one the guard reports it.
    const std::size_t at = current;
    advance();
    // ROWS FROM, `*` and NOT INDEXED are clauses of other readers, not table names.
    const bool has_table = !check_text_sequence({"ROWS", "FROM"}) && !check_text("*") &&
                           !check_text_sequence({"NOT", "INDEXED"}) && parse_dotted_name().has_value();
    current = at;
    if (!has_table) {
      TRY(reject_references_without_table());
    }
    TRY_ASSIGN(std::optional<Expression> reference, parse_column_constraint());
    return reference;
  }
  if (clickhouse && match_token(TokenType::Index)) {
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    auto expr = stack_guard::run([this]() { return parse_and(); });
    if (!expr.ok()) return error_at_current("Expected expression in ClickHouse INDEX definition");
    std::optional<Expression> type;
    if (match_token(TokenType::Type)) {
      TRY_ASSIGN(type, parse_odbc_function_escape());
      if (!type && !at_end()) {
        std::string type_name = advance_text();
        if (match_token(TokenType::LParen)) {
          Function f;
          f.name = std::move(type_name);
          if (!check(TokenType::RParen)) {
            do {
              TRY_ASSIGN(Expression arg, parse_expression_guarded());
              f.args.push_back(std::move(arg));
            } while (match_token(TokenType::Comma));
          }
          TRY(expect_token(TokenType::RParen));
          type = Expression::make<K::Function>(std::move(f));
        } else {
          type = identifier_node(std::move(type_name));
        }
      }
    }
    if (match_word("GRANULARITY")) TRY(parse_expression_guarded());
    std::string sql = "INDEX " + to_display(name) + " ";
    if (type) sql += node_short_display(*expr) + " TYPE " + node_short_display(*type) + " ";
    while (!sql.empty() && sql.back() == ' ') sql.pop_back();
    return some(raw_node(std::move(sql)));
  }
  if (clickhouse && match_word("PROJECTION")) {
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    std::string sql = "PROJECTION " + to_display(name);
    if (match_token(TokenType::Index)) {
      TRY_ASSIGN(std::optional<Expression> expr, try_parse_bitwise_or());
      if (!expr) return error_at_current("Expected expression in ClickHouse PROJECTION INDEX definition");
      sql += " INDEX " + node_short_display(*expr);
      if (check(TokenType::Type) && current + 1 < token_count()) {
        advance();
        sql += " TYPE ";
        sql += advance_text();
      }
    } else if (match_token(TokenType::LParen)) {
      const std::size_t from = current;
      std::size_t depth = 1;
      while (!at_end()) {
        if (check(TokenType::LParen)) ++depth;
        if (check(TokenType::RParen) && --depth == 0) break;
        advance();
      }
      sql += " (" + tokens_to_text(from, current) + ")";
      TRY(expect_token(TokenType::RParen));
    }
    return some(raw_node(std::move(sql)));
  }
  return std::optional<Expression>();
}

Result<std::vector<Expression>> Parser::parse_schema_constraint_parts() {
  std::vector<Expression> parts;
  while (true) {
    TRY_ASSIGN(std::optional<Expression> part, parse_schema_constraint());
    if (!part) break;
    parts.push_back(std::move(*part));
  }
  return parts;
}

// ---- ROW FORMAT and SERDEPROPERTIES -----------------------------------------------------------

namespace {

// After `(`: key [= value], ... up to and including `)`.
Result<std::vector<Expression>> parse_property_items(Parser& p) {
  std::vector<Expression> items;
  while (true) {
    if (p.check(TokenType::RParen)) {
      p.advance();
      return items;
    }
    TRY_ASSIGN(Expression key, p.parse_primary());
    if (p.match_token(TokenType::Eq)) {
      TRY_ASSIGN(Expression value, p.parse_primary());
      BinaryOp eq;
      eq.left = std::move(key);
      eq.right = std::move(value);
      items.push_back(Expression::make<K::Eq>(std::move(eq)));
    } else {
      items.push_back(std::move(key));
    }
    if (!p.match_token(TokenType::Comma)) {
      TRY(p.expect_token(TokenType::RParen));
      return items;
    }
  }
}

}  // namespace

Result<std::vector<Expression>> parse_key_value_property_items(Parser& p) { return parse_property_items(p); }

MaybeExpr Parser::parse_serde_properties(bool no_with) {
  const std::size_t start = current;
  const bool with = !no_with && match_text("WITH");
  if (!check(TokenType::SerdeProperties)) {
    current = start;
    return std::optional<Expression>();
  }
  advance();
  SerdeProperties serde;
  if (with) serde.with_ = boolean_node(true);
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(serde.expressions, parse_property_items(*this));
  }
  return std::optional<Expression>(Expression::make<K::SerdeProperties>(std::move(serde)));
}

Result<Expression> Parser::parse_row_format() {
  if (match_text("SERDE")) {
    RowFormatSerdeProperty serde;
    TRY_ASSIGN(std::optional<Expression> cls, parse_string_literal());
    serde.this_ = cls ? std::move(*cls) : Expression();
    TRY_ASSIGN(serde.serde_properties, parse_serde_properties(false));
    return Expression::make<K::RowFormatSerdeProperty>(std::move(serde));
  }
  match_text("DELIMITED");
  RowFormatDelimitedProperty d;
  if (match_text_sequence({"FIELDS", "TERMINATED", "BY"})) {
    TRY_ASSIGN(d.fields, parse_string_literal());
    if (match_text_sequence({"ESCAPED", "BY"})) {
      TRY_ASSIGN(d.escaped, parse_string_literal());
    }
  }
  if (match_text_sequence({"COLLECTION", "ITEMS", "TERMINATED", "BY"})) {
    TRY_ASSIGN(d.collection_items, parse_string_literal());
  }
  if (match_text_sequence({"MAP", "KEYS", "TERMINATED", "BY"})) {
    TRY_ASSIGN(d.map_keys, parse_string_literal());
  }
  if (match_text_sequence({"LINES", "TERMINATED", "BY"})) {
    TRY_ASSIGN(d.lines, parse_string_literal());
  }
  if (match_text_sequence({"NULL", "DEFINED", "AS"})) {
    TRY_ASSIGN(d.null, parse_string_literal());
  }
  TRY_ASSIGN(d.serde, parse_serde_properties(false));
  return Expression::make<K::RowFormatDelimitedProperty>(std::move(d));
}

}  // namespace zsql

namespace zsql {

using namespace create_table_support;

// ---- table-function column lists and value lists ------------------------------------------------

MaybeExpr Parser::parse_table_function_columns() {
  if (!match_text("COLUMNS")) return std::optional<Expression>();
  return stack_guard::run([this]() -> MaybeExpr {
    JSONSchema schema;
    if (!check(TokenType::LParen)) {
      TRY_ASSIGN(std::optional<Expression> entry, parse_table_function_column());
      if (entry) schema.expressions.push_back(std::move(*entry));
      return std::optional<Expression>(Expression::make<NodeKind::JSONSchema>(std::move(schema)));
    }
    advance();
    if (!check(TokenType::RParen)) {
      while (true) {
        TRY_ASSIGN(std::optional<Expression> entry, parse_table_function_column());
        if (entry) schema.expressions.push_back(std::move(*entry));
        if (!match_token(TokenType::Comma)) break;
      }
    }
    TRY(expect_token(TokenType::RParen));
    return std::optional<Expression>(Expression::make<NodeKind::JSONSchema>(std::move(schema)));
  });
}

MaybeExpr Parser::parse_table_function_column() {
  JSONColumnDef column;
  if (match_text("NESTED")) {
    match_text("PATH");
    TRY_ASSIGN(column.path, parse_string_literal());
    TRY_ASSIGN(column.nested_schema, parse_table_function_columns());
    return std::optional<Expression>(Expression::make<NodeKind::JSONColumnDef>(std::move(column)));
  }
  std::optional<Expression> name = parse_name_or_string();
  if (!name) return std::optional<Expression>();
  column.this_ = std::move(name);
  if (match_text_sequence({"FOR", "ORDINALITY"})) {
    column.ordinality = boolean_node(true);
  } else if (std::optional<DataType> type = parse_optional_column_type()) {
    column.kind = data_type_to_text(*type);
  }
  column.format_json = match_text_sequence({"FORMAT", "JSON"});
  if (match_text("PATH")) {
    TRY_ASSIGN(column.path, parse_string_literal());
  }
  return std::optional<Expression>(Expression::make<NodeKind::JSONColumnDef>(std::move(column)));
}

Result<std::vector<Expression>> Parser::parse_paren_value_list() {
  TRY(expect_token(TokenType::LParen));
  std::vector<Expression> values;
  if (match_token(TokenType::RParen)) return values;
  do {
    if (match_token(TokenType::Maxvalue)) {
      values.push_back(var_node("MAXVALUE"));
    } else {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      values.push_back(std::move(value));
    }
  } while (match_token(TokenType::Comma));
  TRY(expect_token(TokenType::RParen));
  return values;
}

}  // namespace zsql
