// Data-transfer statements: LOAD DATA, EXPORT DATA, PUT with its stage location, and CREATE STAGE
// kept as rebuilt text.
#include "parser/dml_internal.hpp"
#include "parser/parser.hpp"

namespace zsql {

using T = TokenType;
using namespace dml;

namespace {

// The text of the STRING token at the cursor (consumed), else the error `message`.
Result<std::string> expect_string_token(Parser& p, std::string_view message) {
  if (!p.check(T::String)) return p.error_at_current(message);
  return p.advance_text();
}

bool is_keyword_token(const Token& t) { return is_keyword(t.token_type); }

// One part of a stage name: a word, a keyword, or a quoted name written back in double quotes.
void append_stage_name_part(Parser& p, std::string& out) {
  if (p.at_end()) return;
  const Token& t = p.peek_token();
  if (t.token_type == T::QuotedIdentifier) {
    out += '"';
    out += t.text();
    out += '"';
  } else if (t.token_type == T::Var || t.token_type == T::Identifier || is_keyword_token(t)) {
    out += t.text();
  } else {
    return;
  }
  p.advance();
}

void append_stage_dotted_parts(Parser& p, std::string& out) {
  while (p.match_token(T::Dot)) {
    out += '.';
    append_stage_name_part(p, out);
  }
}

bool is_path_token(const Token& t) {
  switch (t.token_type) {
    case T::Var:
    case T::Identifier:
    case T::QuotedIdentifier:
    case T::Number:
    case T::Dash:
      return true;
    default:
      return is_keyword_token(t);
  }
}

// /segment/segment...: a token followed by `=` is an option name and ends the location.
void append_stage_path(Parser& p, std::string& out) {
  while (p.match_token(T::Slash)) {
    out += '/';
    while (!p.at_end() && is_path_token(p.peek_token()) && !p.check_next(T::Eq)) {
      out += p.peek_token().text();
      p.advance();
    }
  }
}

// A STRING token written back in single quotes, inner quotes doubled.
void append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

void append_stage_token(std::string& out, const Token& t) {
  if (t.token_type == T::String) append_quoted(out, t.text());
  else out += t.text();
}

bool no_space_after(TokenType t) { return t == T::LParen || t == T::Eq || t == T::Dot; }
bool no_space_before(TokenType t) {
  return t == T::LParen || t == T::RParen || t == T::Dot || t == T::Eq || t == T::Comma;
}

}  // namespace

Result<Expression> Parser::parse_load_data() {
  TRY(expect_token(T::Load));
  const Token data = advance_token();
  if (!iequals(data.text(), "DATA")) return error_at_current("Expected DATA after LOAD");
  LoadData load;
  load.local = match_token(T::Local);
  TRY(expect_token(T::Inpath));
  TRY_ASSIGN(load.inpath, expect_string_token(*this, "Expected string literal after INPATH"));
  load.overwrite = match_token(T::Overwrite);
  TRY(expect_token(T::Into));
  TRY(expect_token(T::Table));
  TRY_ASSIGN(TableRef table, parse_table_name());
  load.table = expression_from_table_ref(std::move(table));
  if (match_token(T::Partition)) {
    TRY(expect_token(T::LParen));
    do {
      TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
      TRY(expect_token(T::Eq));
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      load.partition.emplace_back(ident(std::move(name)), std::move(value));
    } while (match_token(T::Comma));
    TRY(expect_token(T::RParen));
  }
  if (match_token(T::InputFormat)) {
    TRY_ASSIGN(load.input_format, expect_string_token(*this, "Expected string literal after INPUTFORMAT"));
  }
  if (match_token(T::Serde)) {
    TRY_ASSIGN(load.serde, expect_string_token(*this, "Expected string literal after SERDE"));
  }
  return Expression::make<NodeKind::LoadData>(std::move(load));
}

Result<Expression> Parser::parse_export_data() {
  advance();
  if (!match_word("DATA")) return error_at_current("Expected DATA after EXPORT");
  Export out;
  if (match_text_sequence({"WITH", "CONNECTION"})) {
    TRY_ASSIGN(std::string name, expect_identifier_name());
    for (int part = 1; part < 3 && match_token(T::Dot); ++part) {
      TRY_ASSIGN(std::string next, expect_identifier_name());
      name += '.';
      name += next;
    }
    out.connection = identifier_node(std::move(name));
  }
  if (match_word("OPTIONS")) {
    TRY_ASSIGN(out.options, parse_paren_assignment_list());
  }
  TRY(expect_token(T::As));
  TRY_ASSIGN(out.this_, parse_statement());
  return Expression::make<NodeKind::Export>(std::move(out));
}

Result<Expression> Parser::parse_put() {
  TRY(expect_token(T::Put));
  PutStmt put;
  if (check(T::String)) {
    put.source = advance_text();
    put.source_quoted = true;
  } else {
    while (!at_end()) {
      const Token& t = peek_token();
      const TokenType type = t.token_type;
      if ((type == T::Var && qn::starts_with_at(t.text())) || type == T::DAt || type == T::Parameter ||
          type == T::String || type == T::DollarString || type == T::Semicolon)
        break;
      // Tokens written apart stay apart: the file name is kept as written.
      if (!put.source.empty() && t.start > previous_token().end) put.source += ' ';
      put.source += t.text();
      advance();
    }
  }

  if (at_end()) return error_at_current("Expected stage reference starting with @");
  const Token& t = peek_token();
  if (t.token_type == T::Parameter) {
    advance();
    put.target = Expression::make<NodeKind::Placeholder>(Placeholder{std::nullopt});
  } else if (t.token_type == T::String || t.token_type == T::DollarString) {
    put.target = string_literal(advance_text());
  } else if (t.token_type == T::Var && qn::starts_with_at(t.text())) {
    std::string location = advance_text();
    append_stage_dotted_parts(*this, location);
    append_stage_path(*this, location);
    put.target = string_literal(std::move(location));
  } else if (t.token_type == T::DAt) {
    advance();
    std::string location = "@";
    if (match_token(T::Tilde)) {
      location += '~';
    } else {
      if (match_token(T::Mod) || match_token(T::Percent)) location += '%';
      append_stage_name_part(*this, location);
      append_stage_dotted_parts(*this, location);
    }
    append_stage_path(*this, location);
    put.target = string_literal(std::move(location));
  } else {
    return error_at_current("Expected stage reference starting with @");
  }

  while (check(T::Var) || check(T::Overwrite) || current_is_keyword()) {
    CopyParameter param;
    param.name = advance_text();
    param.eq = true;
    if (match_token(T::Eq)) {
      TRY_ASSIGN(Expression value, parse_primary());
      param.value = std::move(value);
    }
    put.params.push_back(std::move(param));
  }
  return Expression::make<NodeKind::Put>(std::move(put));
}

Result<Expression> Parser::parse_create_stage_raw(bool or_replace, bool temporary) {
  advance();  // STAGE
  const std::size_t begin = current;
  std::size_t end = begin;
  while (end < token_list.size() && token_list[end].token_type != T::Semicolon) ++end;
  current = end;

  std::string body;
  std::optional<TokenType> last;
  auto write_spacing = [&](TokenType next) {
    if (last && !no_space_after(*last) && !no_space_before(next)) body += ' ';
  };
  for (std::size_t i = begin; i < end;) {
    const Token& t = token_list[i];
    const bool file_format = (t.token_type == T::Identifier || t.token_type == T::Var) &&
                             iequals(t.text(), "FILE_FORMAT") && i + 1 < end &&
                             token_list[i + 1].token_type == T::Eq &&
                             (i + 2 >= end || token_list[i + 2].token_type != T::LParen);
    if (!file_format) {
      write_spacing(t.token_type);
      append_stage_token(body, t);
      last = t.token_type;
      ++i;
      continue;
    }
    if (!body.empty() && last != T::LParen) body += ' ';
    body += "FILE_FORMAT=(FORMAT_NAME=";
    i += 2;
    if (i < end) {
      const Token& value = token_list[i];
      if (value.token_type == T::String) {
        append_quoted(body, value.text());
        ++i;
      } else if (value.token_type == T::Identifier || value.token_type == T::Var) {
        body += value.text();
        ++i;
        // One more dotted part; the lookahead stays inside the statement.
        if (i < end && token_list[i].token_type == T::Dot) {
          body += '.';
          ++i;
          if (i < end) {
            body += token_list[i].text();
            ++i;
          }
        }
      }
    }
    body += ')';
    last = T::RParen;
  }

  std::string sql = "CREATE";
  if (or_replace) sql += " OR REPLACE";
  if (temporary) sql += " TEMPORARY";
  sql += " STAGE ";
  sql += body;
  return Expression::make<NodeKind::Raw>(Raw{std::move(sql)});
}

}  // namespace zsql
