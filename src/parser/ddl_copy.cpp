// COPY: target, file locations (strings, stage paths, names) and parameters.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

// The words of COPY parameters that take no value when another word follows them.
constexpr std::string_view kCopyFlagWords[] = {
    "NOLOAD",      "ESCAPE",       "ROUNDEC",      "COMPUPDATE",    "STATUPDATE",     "FILLRECORD",
    "TRIMBLANKS",  "EMPTYASNULL",  "BLANKSASNULL", "REMOVEQUOTES",  "EXPLICIT_IDS",   "IGNOREHEADER",
    "ACCEPTANYDATE", "ACCEPTINVCHARS", "TRUNCATECOLUMNS", "IGNOREBLANKLINES"};

// Parameter names whose parenthesised list keeps its keys as written.
constexpr std::string_view kCopyKeyListNames[] = {"CREDENTIAL", "FILE_FORMAT", "COPY_OPTIONS", "FORMAT_OPTIONS"};

bool is_copy_flag_word(std::string_view name) {
  const std::string upper = upper_ascii(name);
  for (std::string_view w : kCopyFlagWords)
    if (upper == w) return true;
  return false;
}

bool keeps_written_keys(std::string_view name) {
  for (std::string_view w : kCopyKeyListNames)
    if (name == w) return true;
  return false;
}

Expression plain_column(std::string name) {
  Column c;
  c.name = plain_identifier(std::move(name));
  return expression_from_column(std::move(c));
}

Expression eq_node(Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression::make<NodeKind::Eq>(std::move(op));
}

Expression placeholder_node() { return Expression::make<NodeKind::Placeholder>(Placeholder{}); }

bool word_or_keyword(const Parser& p) { return p.check(TokenType::Var) || p.current_is_keyword(); }

// `(` consumed: primary items separated by commas (the closing `)` is left for the caller).
Result<std::vector<Expression>> primary_items(Parser& p) {
  std::vector<Expression> items;
  if (p.check(TokenType::RParen)) return items;
  do {
    TRY_ASSIGN(Expression e, p.parse_primary());
    items.push_back(std::move(e));
  } while (p.match_token(TokenType::Comma));
  return items;
}

}  // namespace

bool Parser::at_stage_reference() const {
  if (at_end()) return false;
  const Token& t = peek_token();
  return t.token_type == TokenType::DAt || (t.token_type == TokenType::Var && t.text().starts_with("@"));
}

Result<Expression> Parser::parse_file_location() {
  std::string path;
  if (check(TokenType::String)) return expr::string_literal_from_string(advance_text());
  if (check(TokenType::QuotedIdentifier)) {
    Identifier id;
    id.name = advance_text();
    id.quoted = true;
    return identifier_node(std::move(id));
  }
  if (match_token(TokenType::DAt)) {
    path = "@";
    if (match_token(TokenType::Tilde)) {
      path += "~";
    } else if (match_token(TokenType::Mod) || match_token(TokenType::Percent)) {
      path += "%";
    }
    if (check(TokenType::Var) || check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || current_is_keyword())
      path += advance_text();
  } else if (check(TokenType::Var) && current_text().starts_with("@")) {
    path = advance_text();
  } else if (check(TokenType::Var) || current_is_keyword()) {
    return plain_column(advance_text());
  } else {
    return error_at_current("Expected file location");
  }
  auto name_like = [this]() {
    return check(TokenType::Var) || check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || current_is_keyword();
  };
  while (match_token(TokenType::Dot)) {
    path += ".";
    if (name_like()) path += advance_text();
  }
  if (match_token(TokenType::Slash)) {
    path += "/";
    while (!at_end()) {
      if (match_token(TokenType::Slash)) {
        path += "/";
        continue;
      }
      const TokenType t = peek_token().token_type;
      const bool piece = t == TokenType::Dot || t == TokenType::Dash || t == TokenType::Star || t == TokenType::Number ||
                         t == TokenType::Identifier || t == TokenType::Var || t == TokenType::To ||
                         current_is_nonreserved_keyword();
      if (!piece || check_next(TokenType::Eq)) break;
      path += current_text();
      advance();
    }
  }
  return expr::string_literal_from_string(std::move(path));
}

Result<Expression> Parser::parse_copy_parameter_value() {
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(std::vector<Expression> items, primary_items(*this));
    TRY(expect_token(TokenType::RParen));
    return tuple_node(std::move(items));
  }
  if (check(TokenType::String)) return expr::string_literal_from_string(advance_text());
  if (check(TokenType::Number)) return Expression::make<NodeKind::Literal>(Literal(Literal::Number(advance_text())));
  if (check(TokenType::QuotedIdentifier)) {
    Column c;
    c.name.name = advance_text();
    c.name.quoted = true;
    return expression_from_column(std::move(c));
  }
  if (check(TokenType::True) || check(TokenType::False)) {
    const bool value = check(TokenType::True);
    advance();
    return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = value});
  }
  if (word_or_keyword(*this)) {
    std::string text = advance_text();
    for (int part = 0; part < 2 && match_token(TokenType::Dot); ++part) {
      TRY_ASSIGN(std::string next, expect_identifier_or_keyword_name());
      text += "." + next;
    }
    return plain_column(std::move(text));
  }
  if (match_token(TokenType::Parameter)) return placeholder_node();
  return error_at_current("Expected value for COPY parameter");
}

Result<CopyParameter> Parser::parse_copy_parameter() {
  CopyParameter param;
  TRY_ASSIGN(param.name, expect_identifier_or_keyword_name());
  if (at_end()) return param;
  if (match_token(TokenType::Eq)) {
    param.eq = true;
    if (!match_token(TokenType::LParen)) {
      TRY_ASSIGN(Expression value, parse_copy_parameter_value());
      param.value = std::move(value);
      return param;
    }
    if (check(TokenType::String) || check(TokenType::Number)) {
      TRY_ASSIGN(param.values, primary_items(*this));
    } else {
      while (!at_end() && !check(TokenType::RParen)) {
        TRY_ASSIGN(std::string key, expect_identifier_or_keyword_name());
        Expression item = plain_column(upper_ascii(key));
        if (match_token(TokenType::Eq)) {
          TRY_ASSIGN(Expression value, parse_copy_parameter_value());
          item = eq_node(std::move(item), std::move(value));
        }
        param.values.push_back(std::move(item));
        match_token(TokenType::Comma);
      }
    }
    TRY(expect_token(TokenType::RParen));
    return param;
  }
  if (match_token(TokenType::LParen)) {
    if (keeps_written_keys(param.name)) {
      while (!at_end() && !check(TokenType::RParen)) {
        Expression key;
        if (check(TokenType::String)) {
          key = expr::string_literal_from_string(advance_text());
        } else if (check(TokenType::Var) || check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) ||
                   current_is_keyword()) {
          key = plain_column(advance_text());
        } else {
          break;
        }
        if (match_token(TokenType::Eq)) {
          TRY_ASSIGN(Expression value, parse_copy_parameter_value());
          key = eq_node(std::move(key), std::move(value));
        }
        param.values.push_back(std::move(key));
        match_token(TokenType::Comma);
      }
    } else {
      TRY_ASSIGN(std::vector<Expression> items, primary_items(*this));
      param.value = tuple_node(std::move(items));
    }
    TRY(expect_token(TokenType::RParen));
    return param;
  }
  const TokenType t = peek_token().token_type;
  if (t == TokenType::String || t == TokenType::Number || t == TokenType::True || t == TokenType::False) {
    TRY_ASSIGN(Expression value, parse_copy_parameter_value());
    param.value = std::move(value);
    return param;
  }
  if (t == TokenType::LBrace) {
    TRY_ASSIGN(Expression value, parse_primary());
    param.value = std::move(value);
    return param;
  }
  if (t == TokenType::RParen || t == TokenType::Comma || t == TokenType::Semicolon) return param;
  if (is_copy_flag_word(param.name)) return param;
  if (word_or_keyword(*this)) {
    TRY_ASSIGN(Expression value, parse_copy_parameter_value());
    param.value = std::move(value);
  }
  return param;
}

namespace {

// A CREDENTIALS parameter as credential pairs; none when it carries a non-string literal.
std::optional<Credentials> credentials_of(const CopyParameter& param) {
  Credentials out;
  if (param.value && param.value->is(NodeKind::Literal)) {
    const Literal::String* s = param.value->as<Literal>().get_if<Literal::String>();
    if (!s) return std::nullopt;
    out.credentials.emplace_back(std::string(), s->value);
    return out;
  }
  for (const Expression& item : param.values) {
    if (!item.is(NodeKind::Eq)) continue;
    const BinaryOp& op = item.as<BinaryOp>();
    if (!op.left.is(NodeKind::Column) || !op.right.is(NodeKind::Literal)) continue;
    const Literal::String* s = op.right.as<Literal>().get_if<Literal::String>();
    out.credentials.emplace_back(op.left.as<Column>().name.name, s ? s->value : std::string());
  }
  return out;
}

bool starts_file_list(const Parser& p) {
  return p.check(TokenType::String) || p.at_stage_reference() || p.check(TokenType::LParen) || p.check(TokenType::Parameter);
}

}  // namespace

Result<Expression> Parser::parse_copy() {
  return stack_guard::run([this]() -> Result<Expression> {
    TRY(expect_token(TokenType::Copy));
    CopyStmt copy;
    copy.is_into = match_token(TokenType::Into);
    if (check(TokenType::String) || check(TokenType::DAt) || at_stage_reference()) {
      TRY_ASSIGN(copy.this_, parse_file_location());
    } else if (check(TokenType::LParen)) {
      TRY_ASSIGN(copy.this_, parse_primary());
    } else {
      TRY_ASSIGN(TableRef table, parse_table_name());
      const Token* after = peek_nth(1);
      if (check(TokenType::LParen) && !(after && after->token_type == TokenType::Select)) {
        advance();
        std::vector<Expression> columns;
        do {
          TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
          columns.push_back(plain_column(std::move(name)));
        } while (match_token(TokenType::Comma));
        TRY(expect_token(TokenType::RParen));
        copy.this_ = Expression::make<NodeKind::Schema>(
            Schema{.this_ = table_node(std::move(table)), .expressions = std::move(columns)});
      } else {
        copy.this_ = table_node(std::move(table));
      }
    }
    bool read_files = true;
    if (match_token(TokenType::From)) {
      copy.kind = true;
    } else if (!match_token(TokenType::To)) {
      read_files = starts_file_list(*this);
    }
    if (read_files) {
      if (check(TokenType::LParen) && check_next(TokenType::Select)) {
        TRY_ASSIGN(Expression query, parse_primary());
        copy.files.push_back(std::move(query));
      } else if (match_token(TokenType::Parameter)) {
        copy.files.push_back(placeholder_node());
      }
      while (!at_end() && !check(TokenType::Semicolon)) {
        if (!copy.files.empty()) {
          if (!check(TokenType::Comma)) break;
          advance();
          if (at_end()) break;
        }
        const bool stage = at_stage_reference();
        if ((check(TokenType::Var) || current_is_keyword()) && !stage && check_next(TokenType::Eq)) break;
        if (check(TokenType::With)) break;
        const bool element = check(TokenType::String) || stage || check(TokenType::Var) || current_is_keyword() ||
                             check(TokenType::Parameter) || check(TokenType::QuotedIdentifier) ||
                             (check(TokenType::Identifier) && check_next(TokenType::Dot));
        if (!element) break;
        if ((check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || check(TokenType::Var)) && !stage &&
            check_next(TokenType::Dot)) {
          TRY_ASSIGN(TableRef t, parse_table_name());
          copy.files.push_back(table_node(std::move(t)));
        } else if (match_token(TokenType::Parameter)) {
          copy.files.push_back(placeholder_node());
        } else {
          TRY_ASSIGN(Expression location, parse_file_location());
          copy.files.push_back(std::move(location));
        }
      }
    }
    while (!at_end() && !check(TokenType::Semicolon)) {
      const bool with = match_token(TokenType::With);
      if (match_token(TokenType::LParen)) {
        copy.with_wrapped = with;
        while (!at_end() && !check(TokenType::RParen)) {
          TRY_ASSIGN(CopyParameter param, parse_copy_parameter());
          copy.params.push_back(std::move(param));
          match_token(TokenType::Comma);
        }
        TRY(expect_token(TokenType::RParen));
        break;
      }
      if (!(check(TokenType::Var) || current_is_keyword())) break;
      TRY_ASSIGN(CopyParameter param, parse_copy_parameter());
      if (equals_ascii_ci(param.name, "CREDENTIALS")) {
        if (std::optional<Credentials> c = credentials_of(param)) copy.credentials = std::move(*c);
      } else {
        copy.params.push_back(std::move(param));
      }
    }
    return Expression::make<NodeKind::Copy>(std::move(copy));
  });
}

}  // namespace zsql
