// CREATE PROCEDURE, CREATE TRIGGER and CREATE TYPE.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

bool match_if_not_exists(Parser& p) {
  if (p.check(TokenType::If) && p.check_next(TokenType::Not)) {
    const Token* third = p.peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      p.advance();
      p.advance();
      p.advance();
      return true;
    }
  }
  return false;
}

// Words after END that close a compound statement rather than a block.
bool is_compound_end_token(const Token& token) {
  if (token.token_type == TokenType::Case || token.token_type == TokenType::For || token.token_type == TokenType::If)
    return true;
  for (std::string_view w : {"IF", "REPEAT", "LOOP", "CASE", "WHILE"})
    if (equals_ascii_ci(token.text(), w)) return true;
  return false;
}

Result<FunctionBody> read_procedure_body(Parser& p) {
  if (p.check(TokenType::String)) return FunctionBody(FunctionBody::StringLiteral(p.advance_text()));
  if (p.check(TokenType::HeredocString)) return FunctionBody(FunctionBody::Block(p.advance_text()));
  if (p.match_token(TokenType::Begin)) {
    std::vector<Expression> statements;
    while (!p.at_end()) {
      if (p.match_token(TokenType::Semicolon)) continue;
      if (p.check(TokenType::End)) break;
      TRY_ASSIGN(Expression statement, p.parse_statement());
      statements.push_back(std::move(statement));
      p.match_token(TokenType::Semicolon);
    }
    TRY(p.expect_token(TokenType::End));
    return FunctionBody(FunctionBody::Statements(std::move(statements)));
  }
  TRY_ASSIGN(Expression statement, p.parse_statement());
  return FunctionBody(FunctionBody::Expression(std::move(statement)));
}

Status read_procedure_with_options(Parser& p, CreateProcedure& proc) {
  do {
    if (p.match_token(TokenType::Execute) || p.match_word("EXECUTE")) {
      TRY(p.expect_token(TokenType::As));
      if (p.check(TokenType::String)) {
        proc.with_options.push_back("EXECUTE AS '" + p.advance_text() + "'");
      } else {
        TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
        proc.with_options.push_back("EXECUTE AS " + upper_ascii(name));
      }
    } else {
      TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
      proc.with_options.push_back(upper_ascii(name));
    }
  } while (p.match_token(TokenType::Comma));
  return ok_status();
}

// MySQL: BEGIN ... END kept as text (the cursor on BEGIN).
Result<FunctionBody> read_raw_block(Parser& p) {
  const std::size_t from = p.current;
  p.advance();  // BEGIN
  int64_t depth = 1;
  while (!p.at_end()) {
    const Token& t = p.peek_token();
    if (t.token_type == TokenType::Begin) {
      ++depth;
    } else if (t.token_type == TokenType::End) {
      const Token* next = p.peek_nth(1);
      if (!(next && is_compound_end_token(*next)) && --depth == 0) break;
    }
    p.advance();
  }
  std::string text = p.tokens_to_text(from, p.current);
  TRY(p.expect_token(TokenType::End));
  if (p.check(TokenType::Identifier) || p.check(TokenType::QuotedIdentifier) || p.check(TokenType::Var)) p.advance();
  return FunctionBody(FunctionBody::RawBlock(text + " END"));
}

}  // namespace

Result<Expression> Parser::parse_create_procedure(bool or_replace, bool or_alter) {
  return stack_guard::run([&]() -> Result<Expression> {
    CreateProcedure proc;
    proc.or_replace = or_replace;
    proc.or_alter = or_alter;
    proc.use_proc_keyword = !at_end() && equals_ascii_ci(current_text(), "proc");
    TRY(expect_token(TokenType::Procedure));
    proc.if_not_exists = match_if_not_exists(*this);
    TRY_ASSIGN(proc.name, parse_table_name());
    if (check(TokenType::Var)) {
      while (check(TokenType::Var)) {
        FunctionParameter param;
        param.name = plain_identifier(advance_text());
        match_token(TokenType::As);
        TRY_ASSIGN(param.data_type, parse_type());
        if (match_token(TokenType::Default) || match_token(TokenType::Eq)) {
          TRY_ASSIGN(Expression value, parse_expression_guarded());
          param.default_ = std::move(value);
        }
        proc.parameters.push_back(std::move(param));
        if (!match_token(TokenType::Comma)) break;
      }
    } else if (match_token(TokenType::LParen)) {
      TRY_ASSIGN(proc.parameters, parse_function_parameters());
      TRY(expect_token(TokenType::RParen));
      proc.has_parens = true;
    }
    while (!at_end()) {
      if (match_token(TokenType::Returns)) {
        TRY_ASSIGN(DataType type, parse_type());
        proc.return_type = std::move(type);
        if (!match_token(TokenType::Null) && check(TokenType::Not) && check_next(TokenType::Null)) {
          advance();
          advance();
        }
      } else if (check(TokenType::Semicolon)) {
        break;
      } else if (match_token(TokenType::Execute) || match_word("EXECUTE")) {
        if (match_token(TokenType::As)) {
          if (match_word("CALLER")) {
            proc.execute_as = "CALLER";
          } else if (match_word("OWNER")) {
            proc.execute_as = "OWNER";
          } else if (match_word("SELF")) {
            proc.execute_as = "SELF";
          }
        }
      } else if (match_token(TokenType::Language)) {
        TRY_ASSIGN(std::string language, expect_identifier_or_keyword_name());
        proc.language = std::move(language);
      } else if (match_word("SECURITY")) {
        if (match_word("DEFINER")) {
          proc.security = SecurityKind::Definer;
        } else if (match_word("INVOKER")) {
          proc.security = SecurityKind::Invoker;
        }
      } else if (match_token(TokenType::As)) {
        TRY_ASSIGN(FunctionBody body, read_procedure_body(*this));
        proc.body = std::move(body);
      } else if (match_token(TokenType::With)) {
        TRY(read_procedure_with_options(*this, proc));
      } else if (check(TokenType::Begin) && dialect_is(DialectType::MySQL)) {
        TRY_ASSIGN(FunctionBody body, read_raw_block(*this));
        proc.body = std::move(body);
        break;
      } else {
        break;
      }
    }
    return Expression::make<NodeKind::CreateProcedure>(std::move(proc));
  });
}

Result<Expression> Parser::parse_create_trigger(bool or_replace, bool or_alter, bool constraint, std::size_t statement_start) {
  TRY(expect_token(TokenType::Trigger));
  CreateTrigger trigger;
  trigger.or_replace = or_replace;
  trigger.or_alter = or_alter;
  trigger.constraint = constraint;
  TRY_ASSIGN(trigger.name, expect_identifier());
  if (at_end() || (!constraint && check(TokenType::On))) return parse_raw_command(statement_start);
  if (match_token(TokenType::After)) {
    trigger.timing = TriggerTiming::After;
  } else if (match_token(TokenType::Instead)) {
    TRY(expect_token(TokenType::Of));
    trigger.timing = TriggerTiming::InsteadOf;
  } else if (match_token(TokenType::Before)) {
    trigger.timing = TriggerTiming::Before;
  } else {
    return parse_raw_command(statement_start);
  }
  while (true) {
    if (match_token(TokenType::Delete)) {
      trigger.events.push_back(TriggerEvent(TriggerEvent::Delete{}));
    } else if (match_token(TokenType::Insert)) {
      trigger.events.push_back(TriggerEvent(TriggerEvent::Insert{}));
    } else if (match_token(TokenType::Truncate)) {
      trigger.events.push_back(TriggerEvent(TriggerEvent::Truncate{}));
    } else if (match_token(TokenType::Update)) {
      std::optional<std::vector<Identifier>> columns;
      if (match_token(TokenType::Of)) {
        std::vector<Identifier> names;
        do {
          TRY_ASSIGN(std::string name, expect_identifier_name());
          names.push_back(plain_identifier(std::move(name)));
        } while (match_token(TokenType::Comma));
        columns = std::move(names);
      }
      trigger.events.push_back(TriggerEvent(TriggerEvent::Update(std::move(columns))));
    } else {
      break;
    }
    if (!match_token(TokenType::Or)) break;
  }
  TRY(expect_token(TokenType::On));
  TRY_ASSIGN(trigger.table, parse_table_name());
  if (constraint) {
    if (match_word("DEFERRABLE")) {
      trigger.deferrable = true;
    } else if (check(TokenType::Not) && (check_next(TokenType::Identifier) || check_next(TokenType::Var))) {
      advance();
      advance();
      trigger.deferrable = false;
    }
    if (match_word("INITIALLY")) {
      if (match_word("DEFERRED")) {
        trigger.initially_deferred = true;
      } else if (match_word("IMMEDIATE")) {
        trigger.initially_deferred = false;
      }
    }
  } else if (match_token(TokenType::Referencing)) {
    TriggerReferencing referencing;
    while (check(TokenType::Old) || check(TokenType::New)) {
      const bool old_side = check(TokenType::Old);
      advance();
      bool table = false;
      if (match_token(TokenType::Table)) {
        table = true;
      } else {
        match_token(TokenType::Row);
      }
      match_token(TokenType::As);
      TRY_ASSIGN(std::string name, expect_identifier_name());
      Identifier id = plain_identifier(std::move(name));
      if (old_side) {
        (table ? referencing.old_table : referencing.old_row) = std::move(id);
      } else {
        (table ? referencing.new_table : referencing.new_row) = std::move(id);
      }
    }
    trigger.referencing = std::move(referencing);
  }
  if (match_token(TokenType::For)) {
    match_token(TokenType::Each);
    if (match_token(TokenType::Statement)) {
      trigger.for_each = TriggerForEach::Statement;
    } else {
      match_token(TokenType::Row);
      trigger.for_each = TriggerForEach::Row;
    }
  }
  if (match_token(TokenType::When)) {
    trigger.when_paren = match_token(TokenType::LParen);
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    trigger.when = std::move(condition);
    if (trigger.when_paren) TRY(expect_token(TokenType::RParen));
  }
  if (match_token(TokenType::Begin)) {
    const std::size_t first = current;
    int64_t depth = 1;
    std::size_t last = first;  // the last token consumed (the closing END when there is one)
    while (!at_end()) {
      const Token& t = peek_token();
      last = current;
      advance();
      if (t.token_type == TokenType::Begin) ++depth;
      if (t.token_type == TokenType::End && --depth == 0) break;
    }
    std::string text;
    if (has_source && last > first && last < token_list.size()) {
      text = source_slice(token_list[first].start, token_list[last].start);
      const std::size_t b = text.find_first_not_of(" \t\r\n\f\v");
      text = b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t\r\n\f\v") - b + 1);
    }
    trigger.body = TriggerBody(TriggerBody::Block(std::move(text)));
  } else if (match_token(TokenType::Execute)) {
    match_token(TokenType::Function);
    match_token(TokenType::Procedure);
    TRY_ASSIGN(TableRef function, parse_table_name());
    TRY(expect_token(TokenType::LParen));
    std::vector<Expression> args;
    if (!check(TokenType::RParen)) {
      do {
        TRY_ASSIGN(Expression arg, parse_expression_guarded());
        args.push_back(std::move(arg));
      } while (match_token(TokenType::Comma));
    }
    TRY(expect_token(TokenType::RParen));
    trigger.body = TriggerBody(TriggerBody::Execute{.function = std::move(function), .args = std::move(args)});
  } else {
    return error_at_current("Expected EXECUTE or BEGIN in trigger body");
  }
  return Expression::make<NodeKind::CreateTrigger>(std::move(trigger));
}

Result<Expression> Parser::parse_create_type() {
  TRY(expect_token(TokenType::Type));
  CreateType type;
  type.if_not_exists = match_if_not_exists(*this);
  TRY_ASSIGN(type.name, parse_table_name());
  if (!match_token(TokenType::As)) {
    type.definition = TypeDefinition(TypeDefinition::Base{.input = "", .output = "", .internallength = std::nullopt});
    return Expression::make<NodeKind::CreateType>(std::move(type));
  }
  if (match_token(TokenType::LParen)) {
    std::vector<TypeAttribute> attributes;
    do {
      TypeAttribute attribute;
      TRY_ASSIGN(std::string name, expect_identifier_name());
      attribute.name = plain_identifier(std::move(name));
      TRY_ASSIGN(attribute.data_type, parse_type());
      if (match_token(TokenType::Collate)) {
        TRY_ASSIGN(std::string collation, expect_identifier_name());
        attribute.collate = plain_identifier(std::move(collation));
      }
      attributes.push_back(std::move(attribute));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
    type.definition = TypeDefinition(TypeDefinition::Composite(std::move(attributes)));
  } else if (match_token(TokenType::Range)) {
    TRY(expect_token(TokenType::LParen));
    match_word("SUBTYPE");
    match_token(TokenType::Eq);
    const std::size_t from = current;
    TRY_ASSIGN(DataType subtype, parse_type());
    if (subtype.get_if<DataType::Custom>()) subtype = DataType(DataType::Custom{.name = tokens_to_text(from, current)});
    TypeDefinition::Range range{.subtype = std::move(subtype), .subtype_diff = std::nullopt, .canonical = std::nullopt};
    while (match_token(TokenType::Comma)) {
      if (match_word("SUBTYPE_DIFF")) {
        match_token(TokenType::Eq);
        TRY_ASSIGN(std::string name, expect_identifier_name());
        range.subtype_diff = std::move(name);
      } else if (match_word("CANONICAL")) {
        match_token(TokenType::Eq);
        TRY_ASSIGN(std::string name, expect_identifier_name());
        range.canonical = std::move(name);
      }
    }
    TRY(expect_token(TokenType::RParen));
    type.definition = TypeDefinition(std::move(range));
  } else if (match_token(TokenType::Enum)) {
    TRY(expect_token(TokenType::LParen));
    std::vector<std::string> labels;
    if (!check(TokenType::RParen)) {
      do {
        TRY_ASSIGN(Token label, expect_token(TokenType::String));
        std::string text = label.text_to_string();
        const std::size_t b = text.find_first_not_of('\'');
        labels.push_back(b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of('\'') - b + 1));
      } while (match_token(TokenType::Comma));
    }
    TRY(expect_token(TokenType::RParen));
    type.definition = TypeDefinition(TypeDefinition::Enum(std::move(labels)));
  } else {
    return error_at_current("Expected ENUM, composite type definition, or RANGE after AS");
  }
  return Expression::make<NodeKind::CreateType>(std::move(type));
}

}  // namespace zsql
