// The postfix tail applied after every primary: the outer-join mark, model attributes, colon JSON
// paths (v:a.b[0]), the :: cast chain or SingleStore's JSON key operators, and Teradata FORMAT.
#include <string>
#include <utility>

#include "parser/parser.hpp"
#include "parser/postfix_internal.hpp"

namespace zsql {

using namespace postfix_detail;

namespace {

// Dialects where `expr:key` is never a JSON path.
constexpr DialectSet kNoColonJsonPaths{DialectType::ClickHouse, DialectType::DuckDB};

// Token kinds accepted as keys and field names of a colon path although they are reserved.
constexpr TokenType kReservedKeywordKinds[] = {
    TokenType::Not,    TokenType::And,        TokenType::Or,         TokenType::Table,    TokenType::Alter,
    TokenType::All,    TokenType::Between,    TokenType::Case,       TokenType::Constraint, TokenType::Create,
    TokenType::Cross,  TokenType::Default,    TokenType::Delete,     TokenType::Distinct, TokenType::Drop,
    TokenType::Else,   TokenType::End,        TokenType::Except,     TokenType::Exists,   TokenType::False,
    TokenType::From,   TokenType::Full,       TokenType::Having,     TokenType::In,       TokenType::Index,
    TokenType::Inner,  TokenType::Insert,     TokenType::Intersect,  TokenType::Into,     TokenType::Is,
    TokenType::Join,   TokenType::Key,        TokenType::Left,       TokenType::Like,     TokenType::Limit,
    TokenType::Null,   TokenType::Offset,     TokenType::On,         TokenType::Outer,    TokenType::References,
    TokenType::Right,  TokenType::Select,     TokenType::Set,        TokenType::Then,     TokenType::True,
    TokenType::Union,  TokenType::Update,     TokenType::Values,     TokenType::View,     TokenType::When,
    TokenType::Where,  TokenType::Unique,     TokenType::As,         TokenType::By,       TokenType::Group,
    TokenType::Order,  TokenType::Check,
};
static_assert(std::size(kReservedKeywordKinds) == 57);

// The SingleStore JSON key operators of the tail.
struct TailJsonOperator {
  TokenType token;
  std::string_view function;
  std::string_view key_prefix;
  bool number_key;
  std::string_view message;
};
constexpr TailJsonOperator kTailJsonOperators[] = {
    {TokenType::DColon, "JSON_EXTRACT_JSON", "", true, "Expected identifier after ::"},
    {TokenType::DColonDollar, "JSON_EXTRACT_STRING", "", false, "Expected identifier after ::$"},
    {TokenType::DColonPercent, "JSON_EXTRACT_DOUBLE", "", false, "Expected identifier after ::%"},
    {TokenType::DColonQMark, "JSON_EXTRACT_JSON", "?", false, "Expected identifier after ::?"},
};

const TailJsonOperator* tail_json_operator(const Parser& p) {
  if (p.at_end()) return nullptr;
  for (const auto& op : kTailJsonOperators)
    if (p.check(op.token)) return &op;
  return nullptr;
}

// Kinds a colon path may start from (a previous path included, so paths continue).
bool starts_colon_path(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Identifier:
    case NodeKind::Column:
    case NodeKind::Function:
    case NodeKind::ParseJson:
    case NodeKind::Parameter:
    case NodeKind::Dot:
    case NodeKind::JSONExtract:
      return true;
    default:
      return false;
  }
}

void append_key(std::string& path, std::string_view key) {
  if (!path.empty()) path += '.';
  path += key;
}

// ["text"] with every double quote written as \".
void append_bracketed_escaped(std::string& path, std::string_view text) {
  path += "[\"";
  for (char c : text) {
    if (c == '"') path += '\\';
    path += c;
  }
  path += "\"]";
}

Expression json_extract(Expression this_, std::string path) {
  JSONExtract j;
  j.this_ = std::move(this_);
  j.expression = string_literal(std::move(path));
  j.variant_extract = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true});
  return Expression::make<NodeKind::JSONExtract>(std::move(j));
}

bool at_path_colon(const Parser& p) { return p.check(TokenType::Colon) && !p.check_next(TokenType::Colon); }

bool at_field_name(const Parser& p) {
  if (p.at_end()) return false;
  return is_name_token(p.peek_token().token_type) || p.current_is_nonreserved_keyword() ||
         p.current_is_reserved_keyword();
}

// After `.` in a path: the field name, appended to `path`.
Status read_path_field(Parser& p, std::string& path) {
  if (!at_field_name(p)) return p.error_at_current("Expected identifier after . in JSON path");
  path += p.current_text();
  p.advance();
  return ok_status();
}

// A dynamic subscript inside a path (x:a[b.c].d): the cursor on the name that starts the index.
Result<Expression> dynamic_subscript(Parser& p, Expression expr, std::string path) {
  TRY_ASSIGN(Expression index, p.parse_expression_guarded());
  TRY(p.expect_token(TokenType::RBracket));
  Expression result = Expression::make<NodeKind::Subscript>(
      Subscript{.this_ = json_extract(std::move(expr), std::move(path)), .index = std::move(index)});
  std::string rest;
  while (p.match_token(TokenType::Dot)) {
    if (!rest.empty()) rest += '.';
    TRY(read_path_field(p, rest));
  }
  if (!rest.empty()) result = json_extract(std::move(result), std::move(rest));
  if (p.match_token(TokenType::LBracket)) {
    TRY_ASSIGN(Expression second, p.parse_expression_guarded());
    TRY(p.expect_token(TokenType::RBracket));
    result = Expression::make<NodeKind::Subscript>(Subscript{.this_ = std::move(result), .index = std::move(second)});
  }
  return result;
}


}  // namespace

bool Parser::current_is_reserved_keyword() const {
  if (at_end()) return false;
  const TokenType t = peek_token().token_type;
  for (TokenType r : kReservedKeywordKinds)
    if (r == t) return true;
  return false;
}

Result<Expression> Parser::parse_colon_json_path(Expression expr) {
  if (dialect_in(kNoColonJsonPaths)) return expr;
  if (!starts_colon_path(expr) || !at_path_colon(*this)) return expr;
  std::string path;
  while (at_path_colon(*this)) {
    // A key after the colon.
    advance();
    if (at_end()) {
      --current;
      break;
    }
    const TokenType t = peek_token().token_type;
    if (t == TokenType::Identifier || t == TokenType::Var || current_is_nonreserved_keyword() ||
        current_is_reserved_keyword()) {
      append_key(path, current_text());
      advance();
    } else if (t == TokenType::QuotedIdentifier) {
      std::string_view text = current_text();
      if (dialect_is(DialectType::Snowflake)) {
        if (text.find(' ') == std::string_view::npos && text.find('\'') == std::string_view::npos) {
          append_key(path, text);
        } else {
          path += "[\"";
          path += text;
          path += "\"]";
        }
      } else {
        append_bracketed_escaped(path, text);
      }
      advance();
    } else if (t != TokenType::LBracket) {
      --current;  // the colon is not part of a path
      break;
    }
    // Segments: .name and [...].
    while (check(TokenType::Dot) || check(TokenType::LBracket)) {
      if (match_token(TokenType::Dot)) {
        path += '.';
        TRY(read_path_field(*this, path));
        continue;
      }
      advance();  // [
      const TokenType inner = at_end() ? TokenType::Eof : peek_token().token_type;
      if (inner == TokenType::Star) {
        advance();
        TRY(expect_token(TokenType::RBracket));
        path += "[*]";
      } else if (inner == TokenType::Number) {
        std::string_view text = current_text();
        advance();
        TRY(expect_token(TokenType::RBracket));
        path += '[';
        path += text;
        path += ']';
      } else if (inner == TokenType::String) {
        std::string_view text = current_text();
        advance();
        TRY(expect_token(TokenType::RBracket));
        bool needs_brackets = dialect_is(DialectType::Databricks) ||
                              text.find_first_of(" \"'") != std::string_view::npos;
        if (needs_brackets) append_bracketed_escaped(path, text);
        else append_key(path, text);
      } else if (inner == TokenType::QuotedIdentifier) {
        std::string_view text = current_text();
        advance();
        TRY(expect_token(TokenType::RBracket));
        append_bracketed_escaped(path, text);
      } else if ((inner == TokenType::Identifier || inner == TokenType::Var) && check_next(TokenType::Dot)) {
        TRY_ASSIGN(expr, dynamic_subscript(*this, std::move(expr), std::move(path)));
        path.clear();
        break;
      } else if (inner == TokenType::Identifier || inner == TokenType::Var) {
        std::string_view text = current_text();
        advance();
        TRY(expect_token(TokenType::RBracket));
        path += '[';
        path += text;
        path += ']';
      } else {
        TRY(expect_token(TokenType::RBracket));
        path += "[]";
      }
    }
  }
  if (!path.empty()) return json_extract(std::move(expr), std::move(path));
  return expr;
}

Result<Expression> Parser::continue_postfix_tail(Expression expr) {
  // Oracle outer-join mark.
  if (check(TokenType::LParen) && check_next(TokenType::Plus)) {
    const Token* close = peek_nth(2);
    if (close && close->token_type == TokenType::RParen) {
      current += 3;
      if (expr.is(NodeKind::Column)) expr.as<Column>().join_mark = true;
    }
  }
  // Model attributes: m!a!b.
  while (match_token(TokenType::Exclamation)) {
    TRY_ASSIGN(Expression attribute, parse_primary());
    expr = Expression::make<NodeKind::ModelAttribute>(
        ModelAttribute{.this_ = std::move(expr), .expression = std::move(attribute)});
  }
  TRY_ASSIGN(expr, parse_colon_json_path(std::move(expr)));
  if (dialect_is(DialectType::SingleStore)) {
    while (const TailJsonOperator* op = tail_json_operator(*this)) {
      advance();
      const TokenType t = at_end() ? TokenType::Eof : peek_token().token_type;
      bool ok = t == TokenType::Identifier || t == TokenType::Var || (op->number_key && t == TokenType::Number);
      if (!ok) return error_at_current(op->message);
      std::string key(op->key_prefix);
      key += current_text();
      advance();
      std::vector<Expression> args;
      args.push_back(std::move(expr));
      args.push_back(string_literal(std::move(key)));
      expr = function_node(std::string(op->function), std::move(args));
    }
  } else {
    while (match_token(TokenType::DColon)) {
      TRY_ASSIGN(DataType to, parse_cast_data_type());
      Cast c;
      c.this_ = std::move(expr);
      c.to = std::move(to);
      c.double_colon_syntax = true;
      expr = Expression::make<NodeKind::Cast>(std::move(c));
    }
  }
  if (dialect_is(DialectType::Teradata) && check(TokenType::LParen) && check_next(TokenType::Format)) {
    current += 2;
    TRY_ASSIGN(std::string format, expect_string());
    TRY(expect_token(TokenType::RParen));
    expr = Expression::make<NodeKind::FormatPhrase>(FormatPhrase{.this_ = std::move(expr), .format = std::move(format)});
  }
  return expr;
}

}  // namespace zsql
