// CREATE FUNCTION: the head, routine parameter lists, characteristics and bodies.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

DataType custom_type(std::string name) { return DataType(DataType::Custom{.name = std::move(name)}); }

bool var_text_is(const Parser& p, std::string_view word) {
  return p.check(TokenType::Var) && equals_ascii_ci(p.current_text(), word);
}

}  // namespace

bool Parser::current_is_routine_name_token() const {
  if (at_end()) return false;
  const TokenType t = peek_token().token_type;
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var || is_keyword(t);
}

Result<std::vector<FunctionParameter>> Parser::parse_function_parameters() {
  return stack_guard::run([this]() -> Result<std::vector<FunctionParameter>> {
    std::vector<FunctionParameter> parameters;
    if (check(TokenType::RParen)) return parameters;
    do {
      FunctionParameter param;
      bool typed = false;
      if (var_text_is(*this, "OUT")) {
        param.mode = ParameterMode::Out;
        param.mode_text = advance_text();
      } else if (var_text_is(*this, "INOUT")) {
        param.mode = ParameterMode::InOut;
        param.mode_text = advance_text();
      } else if (var_text_is(*this, "VARIADIC")) {
        param.mode = ParameterMode::Variadic;
        param.mode_text = advance_text();
      } else if (check(TokenType::In)) {
        const Token* next = peek_nth(1);
        if (next && next->token_type == TokenType::Var && equals_ascii_ci(next->text(), "OUT")) {
          advance();
          param.mode = ParameterMode::InOut;
          param.mode_text = "IN " + advance_text();
        } else {
          advance();
          param.mode = ParameterMode::In;
          param.mode_text = "IN";
        }
      }
      if (param.mode) {
        // An unnamed parameter: a type directly followed by the end of the parameter.
        const std::size_t after_mode = current;
        Result<DataType> attempt = parse_type();
        if (attempt.ok() && !at_end() &&
            (check(TokenType::Eq) || check(TokenType::Comma) || check(TokenType::RParen) || check(TokenType::Default))) {
          param.data_type = std::move(*attempt);
          typed = true;
        } else {
          current = after_mode;
        }
      }
      if (!typed) {
        Identifier name;
        if (check(TokenType::Input) || check(TokenType::Output)) {
          name = plain_identifier(advance_text());
        } else {
          TRY_ASSIGN(name, expect_identifier());
        }
        if (check(TokenType::RParen) || check(TokenType::Comma) || check(TokenType::Default)) {
          param.data_type = custom_type(name.name);
        } else {
          param.name = std::move(name);
          match_token(TokenType::As);
          TRY_ASSIGN(param.data_type, parse_type());
        }
      }
      if (match_token(TokenType::Eq) || match_token(TokenType::Default)) {
        TRY_ASSIGN(Expression value, parse_expression_guarded());
        param.default_ = std::move(value);
      }
      parameters.push_back(std::move(param));
    } while (match_token(TokenType::Comma));
    return parameters;
  });
}

namespace {

void record(CreateFunction& f, FunctionProperty kind) {
  if (std::find(f.property_order.begin(), f.property_order.end(), kind) == f.property_order.end())
    f.property_order.push_back(kind);
}

// After BEGIN: the tokens up to the matching END as text (END not included).
std::string block_text(Parser& p) {
  std::string text;
  int64_t depth = 1;
  while (!p.at_end()) {
    const Token& t = p.peek_token();
    if (t.token_type == TokenType::End) {
      if (depth == 1) {
        p.advance();
        break;
      }
      --depth;
    } else if (t.token_type == TokenType::Begin) {
      ++depth;
    }
    text += t.text();
    text.push_back(' ');
    p.advance();
  }
  const std::size_t b = text.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string::npos) return {};
  const std::size_t e = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(b, e - b + 1);
}

Result<FunctionBody> read_return_body(Parser& p) {
  if (p.check(TokenType::Select) || p.check(TokenType::With)) {
    TRY_ASSIGN(Expression query, p.parse_statement());
    return FunctionBody(FunctionBody::Return(std::move(query)));
  }
  TRY_ASSIGN(Expression e, p.parse_expression_guarded());
  return FunctionBody(FunctionBody::Return(std::move(e)));
}

Result<FunctionBody> read_body_after_as(Parser& p, CreateFunction& f) {
  if (p.match_word("RETURN")) return read_return_body(p);
  if (p.check(TokenType::String)) return FunctionBody(FunctionBody::StringLiteral(p.advance_text()));
  if (p.check(TokenType::DollarString)) {
    std::string text = p.advance_text();
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos) return FunctionBody(FunctionBody::DollarQuoted{.content = std::move(text), .tag = std::nullopt});
    return FunctionBody(FunctionBody::DollarQuoted{.content = text.substr(nul + 1), .tag = text.substr(0, nul)});
  }
  if (p.match_token(TokenType::Table)) {
    if (!f.return_type) f.return_type = custom_type("TABLE");
    TRY_ASSIGN(Expression query, p.parse_statement());
    return FunctionBody(FunctionBody::Return(std::move(query)));
  }
  if (p.match_token(TokenType::Begin)) return FunctionBody(FunctionBody::Block(block_text(p)));
  if (p.check(TokenType::Select) || p.check(TokenType::With)) {
    TRY_ASSIGN(Expression query, p.parse_statement());
    return FunctionBody(FunctionBody::Expression(std::move(query)));
  }
  TRY_ASSIGN(Expression e, p.parse_expression_guarded());
  return FunctionBody(FunctionBody::Expression(std::move(e)));
}

Status read_set_option(Parser& p, CreateFunction& f) {
  p.advance();  // SET
  TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
  if (p.check(TokenType::Eq) || p.check(TokenType::To)) {
    const bool use_to = p.check(TokenType::To);
    p.advance();
    std::string value;
    if (p.check(TokenType::String)) {
      value = "'" + p.advance_text() + "'";
    } else {
      TRY_ASSIGN(value, p.expect_identifier_or_keyword_name());
    }
    f.set_options.push_back(FunctionSetOption{
        .name = std::move(name), .value = FunctionSetValue(FunctionSetValue::Value{.value = std::move(value), .use_to = use_to})});
    return ok_status();
  }
  if (p.match_token(TokenType::From)) {
    if (!p.match_token(TokenType::Current)) return p.error_at_current("Expected CURRENT after FROM in SET option");
    f.set_options.push_back(FunctionSetOption{.name = std::move(name), .value = FunctionSetValue(FunctionSetValue::FromCurrent{})});
    return ok_status();
  }
  return p.error_at_current("Expected = or TO after SET key");
}

void match_on_null_input(Parser& p) {
  p.match_token(TokenType::On);
  p.match_token(TokenType::Null);
  p.match_token(TokenType::Input);
}

void read_security_word(Parser& p, CreateFunction& f) {
  if (p.match_word("DEFINER")) {
    f.security = SecurityKind::Definer;
  } else if (p.match_word("INVOKER")) {
    f.security = SecurityKind::Invoker;
  }
  record(f, FunctionProperty::Security);
}

// Entries of the characteristics loop from DETERMINISTIC on (entry 6 onwards); false when none applies.
Result<bool> read_characteristic_from_determinism(Parser& p, CreateFunction& f);

// Entries from SET on (entry 12 onwards).
Result<bool> read_characteristic_from_set(Parser& p, CreateFunction& f) {
  if (p.check(TokenType::Set)) {
    TRY(read_set_option(p, f));
    record(f, FunctionProperty::Set);
    return true;
  }
  if (p.match_token(TokenType::As)) {
    record(f, FunctionProperty::As);
    TRY_ASSIGN(FunctionBody body, read_body_after_as(p, f));
    f.body = std::move(body);
    return true;
  }
  if (p.match_word("RETURN")) {
    TRY_ASSIGN(FunctionBody body, read_return_body(p));
    f.body = std::move(body);
    return true;
  }
  if (p.match_token(TokenType::Using)) {
    while (p.match_word("JAR") || p.match_word("FILE") || p.match_word("ARCHIVE")) {
      std::string kind(p.previous_text());
      TRY_ASSIGN(std::string uri, p.expect_string());
      f.using_resources.push_back(FunctionUsingResource{.kind = std::move(kind), .uri = std::move(uri)});
      p.match_token(TokenType::Comma);
    }
    record(f, FunctionProperty::Using);
    return true;
  }
  if (p.match_word("EXTERNAL")) {
    p.match_word("NAME");
    std::string name;
    if (p.check(TokenType::String)) {
      name = p.advance_text();
      const std::size_t b = name.find_first_not_of('\'');
      name = b == std::string::npos ? std::string() : name.substr(b, name.find_last_not_of('\'') - b + 1);
    } else {
      TRY_ASSIGN(name, p.expect_identifier_name());
    }
    f.body = FunctionBody(FunctionBody::External(std::move(name)));
    return true;
  }
  if (p.match_word("OPTIONS")) {
    TRY_ASSIGN(std::vector<Expression> items, p.parse_paren_assignment_list());
    for (Expression& e : items) f.options.push_back(std::move(e));
    record(f, FunctionProperty::Options);
    return true;
  }
  if (p.match_word("ENVIRONMENT")) {
    TRY_ASSIGN(std::vector<Expression> items, p.parse_paren_assignment_list());
    for (Expression& e : items) f.environment.push_back(std::move(e));
    record(f, FunctionProperty::Environment);
    return true;
  }
  if (p.match_word("HANDLER")) {
    f.handler_uses_eq = p.match_token(TokenType::Eq);
    if (p.check(TokenType::String)) f.handler = p.advance_text();
    record(f, FunctionProperty::Handler);
    return true;
  }
  if (p.match_word("RUNTIME_VERSION")) {
    p.match_token(TokenType::Eq);
    if (p.check(TokenType::String) || p.check(TokenType::Number) || p.current_is_routine_name_token())
      f.runtime_version = p.advance_text();
    record(f, FunctionProperty::RuntimeVersion);
    return true;
  }
  if (p.match_word("PACKAGES")) {
    p.match_token(TokenType::Eq);
    std::vector<std::string> packages;
    if (p.match_token(TokenType::LParen)) {
      while (!p.at_end()) {
        const TokenType t = p.peek_token().token_type;
        const bool item = t == TokenType::String || t == TokenType::Number || t == TokenType::Identifier ||
                          t == TokenType::Var || (is_keyword(t) && t != TokenType::RParen);
        if (!item) break;
        packages.push_back(p.advance_text());
        if (!p.match_token(TokenType::Comma)) break;
      }
      TRY(p.expect_token(TokenType::RParen));
    }
    f.packages = std::move(packages);
    record(f, FunctionProperty::Packages);
    return true;
  }
  if (p.match_text_sequence({"PARAMETER", "STYLE"})) {
    TRY_ASSIGN(std::string style, p.expect_identifier_or_keyword_name());
    f.parameter_style = std::move(style);
    record(f, FunctionProperty::ParameterStyle);
    return true;
  }
  if (p.check_word("SQL")) {
    const Token* next = p.peek_nth(1);
    if (next && equals_ascii_ci(next->text(), "security")) {
      p.advance();
      p.advance();
      read_security_word(p, f);
      return true;
    }
  }
  if (p.check(TokenType::Select) || p.check(TokenType::With)) {
    TRY_ASSIGN(Expression query, p.parse_statement());
    f.body = FunctionBody(FunctionBody::Expression(std::move(query)));
    record(f, FunctionProperty::As);
    return true;
  }
  return false;
}

Result<bool> read_characteristic_from_determinism(Parser& p, CreateFunction& f) {
  if (p.match_word("DETERMINISTIC") || p.match_word("IMMUTABLE")) {
    f.deterministic = true;
    record(f, FunctionProperty::Determinism);
    return true;
  }
  if (p.match_word("STABLE") || p.match_word("VOLATILE")) {
    f.deterministic = false;
    record(f, FunctionProperty::Determinism);
    return true;
  }
  if (p.match_word("STRICT")) {
    f.strict = true;
    f.returns_null_on_null_input = true;
    record(f, FunctionProperty::NullInput);
    return true;
  }
  if (p.match_word("CALLED")) {
    match_on_null_input(p);
    f.returns_null_on_null_input = false;
    record(f, FunctionProperty::NullInput);
    return true;
  }
  if (p.match_word("SECURITY")) {
    read_security_word(p, f);
    return true;
  }
  if (p.match_word("CONTAINS")) {
    p.match_word("SQL");
    f.sql_data_access = SqlDataAccess::ContainsSql;
    record(f, FunctionProperty::SqlDataAccess);
    return true;
  }
  if (p.match_word("READS") || p.match_word("MODIFIES")) {
    const bool reads = equals_ascii_ci(p.previous_text(), "READS");
    p.match_word("SQL");
    p.match_word("DATA");
    f.sql_data_access = reads ? SqlDataAccess::ReadsSqlData : SqlDataAccess::ModifiesSqlData;
    record(f, FunctionProperty::SqlDataAccess);
    return true;
  }
  if (p.match_token(TokenType::No)) {
    if (p.match_word("SQL")) {
      f.sql_data_access = SqlDataAccess::NoSql;
      record(f, FunctionProperty::SqlDataAccess);
      return true;
    }
    // NO without SQL: the pass goes on with the next token.
  }
  return read_characteristic_from_set(p, f);
}

}  // namespace

Status Parser::parse_function_characteristics(CreateFunction& function) {
  return stack_guard::run([&]() -> Status {
    CreateFunction& f = function;
    while (!at_end()) {
      if (check(TokenType::Returns)) {
        if (check_next(TokenType::Null)) {
          advance();
          advance();
          match_on_null_input(*this);
          f.returns_null_on_null_input = true;
          record(f, FunctionProperty::NullInput);
        } else {
          advance();
          TRY_ASSIGN(DataType type, parse_type());
          f.return_type = std::move(type);
        }
        continue;
      }
      if (check(TokenType::Semicolon)) break;
      if (match_token(TokenType::Not)) {
        if (match_word("DETERMINISTIC")) {
          f.deterministic = false;
          record(f, FunctionProperty::Determinism);
          continue;
        }
        TRY_ASSIGN(bool read, read_characteristic_from_determinism(*this, f));
        if (!read) break;
        continue;
      }
      if (match_token(TokenType::Language)) {
        TRY_ASSIGN(std::string language, expect_identifier_or_keyword_name());
        f.language = std::move(language);
        record(f, FunctionProperty::Language);
        continue;
      }
      TRY_ASSIGN(bool read, read_characteristic_from_determinism(*this, f));
      if (!read) break;
    }
    return ok_status();
  });
}

namespace {

// The columns of RETURNS TABLE ( ... ) / TABLE < ... > rendered as "name TYPE".
Result<std::vector<std::string>> read_returned_columns(Parser& p) {
  std::vector<std::string> columns;
  do {
    TRY_ASSIGN(std::string name, p.expect_identifier_name());
    TRY_ASSIGN(DataType type, p.parse_type());
    columns.push_back(name + " " + Parser::data_type_to_text(type));
  } while (p.match_token(TokenType::Comma));
  return columns;
}

std::string join_texts(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    out += items[i];
  }
  return out;
}

// After `(` of a table variable's column list: the tokens up to the matching `)` (not consumed).
std::string table_variable_columns_text(Parser& p) {
  std::string text;
  int64_t depth = 1;
  bool first = true;
  TokenType previous = TokenType::LParen;
  while (!p.at_end()) {
    const Token& t = p.peek_token();
    if (t.token_type == TokenType::LParen) ++depth;
    if (t.token_type == TokenType::RParen && --depth == 0) break;
    const bool glued = first || t.token_type == TokenType::LParen || t.token_type == TokenType::RParen ||
                       t.token_type == TokenType::Comma || previous == TokenType::LParen;
    if (!glued) text.push_back(' ');
    text += t.text();
    previous = t.token_type;
    first = false;
    p.advance();
  }
  return text;
}

}  // namespace

Result<Expression> Parser::parse_create_function(bool or_replace, bool or_alter, bool temporary, bool table_function) {
  TRY(expect_token(TokenType::Function));
  CreateFunction f;
  f.or_replace = or_replace;
  f.or_alter = or_alter;
  f.temporary = temporary;
  f.is_table_function = table_function;
  if (check(TokenType::If) && check_next(TokenType::Not)) {
    const Token* third = peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      advance();
      advance();
      advance();
      f.if_not_exists = true;
    }
  }
  TRY_ASSIGN(f.name, parse_table_name());
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(f.parameters, parse_function_parameters());
    TRY(expect_token(TokenType::RParen));
    f.has_parens = true;
  }
  if (match_token(TokenType::Language)) {
    TRY_ASSIGN(std::string language, expect_identifier_or_keyword_name());
    f.language = std::move(language);
    f.language_first = true;
  }
  if (match_token(TokenType::Returns)) {
    if (check(TokenType::Table) && check_next(TokenType::LParen)) {
      advance();
      advance();
      TRY_ASSIGN(std::vector<std::string> columns, read_returned_columns(*this));
      TRY(expect_token(TokenType::RParen));
      f.returns_table_body = "TABLE (" + join_texts(columns, ", ") + ")";
    } else if (check(TokenType::Table) && check_next(TokenType::Lt)) {
      advance();
      advance();
      TRY_ASSIGN(std::vector<std::string> columns, read_returned_columns(*this));
      if (!match_token(TokenType::Gt)) return error_at_current("Expected > after TABLE column definitions");
      f.returns_table_body = "TABLE <" + join_texts(columns, ", ") + ">";
    } else if (match_token(TokenType::Table)) {
      f.return_type = custom_type("TABLE");
    } else if (check(TokenType::Var) && current_text().starts_with("@")) {
      std::string variable = advance_text();
      if (match_token(TokenType::Table)) {
        f.return_type = custom_type("TABLE");
        if (match_token(TokenType::LParen)) {
          std::string columns = table_variable_columns_text(*this);
          f.returns_table_body = variable + " TABLE (" + columns + ")";
          TRY(expect_token(TokenType::RParen));
        } else {
          f.returns_table_body = variable + " TABLE";
        }
      } else {
        TRY_ASSIGN(DataType type, parse_type());
        f.return_type = std::move(type);
      }
    } else if (check(TokenType::Identifier) || check(TokenType::Var)) {
      const Token* next = peek_nth(1);
      const bool bare = !dialect_is(DialectType::MySQL) &&
                        (next == nullptr || (next->token_type != TokenType::LParen && next->token_type != TokenType::LBracket));
      if (bare) {
        f.return_type = custom_type(advance_text());
      } else {
        TRY_ASSIGN(DataType type, parse_type());
        f.return_type = std::move(type);
      }
    } else {
      TRY_ASSIGN(DataType type, parse_type());
      f.return_type = std::move(type);
    }
  }
  TRY(parse_function_characteristics(f));
  return Expression::make<NodeKind::CreateFunction>(std::move(f));
}

}  // namespace zsql
