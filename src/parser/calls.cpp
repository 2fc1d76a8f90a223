// Names and calls: the forms that begin with a name (columns, dotted names, calls, t.*, x -> body),
// call argument lists and single arguments, the ClickHouse bit-function chains and parametric calls,
// the IF forms, NEXT VALUE FOR and CONNECT_BY_ROOT.
#include <array>
#include <string>
#include <utility>

#include "core/stack_guard.hpp"
#include "function_registry/function_registry.hpp"
#include "parser/parser.hpp"
#include "parser/postfix_internal.hpp"

namespace zsql {

using namespace postfix_detail;

namespace {

constexpr DialectSet kNoLambdaArrow{DialectType::PostgreSQL, DialectType::Redshift};
constexpr DialectSet kTsqlFamily{DialectType::TSQL, DialectType::Fabric};

// Longer than the longest name of a function written without parentheses.
constexpr std::size_t kMaxNiladicNameSize = 32;

constexpr std::string_view kBitFunctionNames[] = {"BITAND", "BITOR",  "BITXOR",       "BIT_AND",
                                                  "BIT_OR", "BIT_XOR", "BITSHIFTLEFT", "BITSHIFTRIGHT"};

// Tokens after which a ClickHouse bare alias may stand.
bool is_alias_follower(const Token* t) {
  if (!t) return false;
  switch (t->token_type) {
    case TokenType::RParen:
    case TokenType::Comma:
    case TokenType::For:
    case TokenType::From:
    case TokenType::As:
      return true;
    default:
      return false;
  }
}

// Bit n of entry k: some function written without parentheses has an n-byte name that starts with
// the letter 'A' + k, either case (k < 26), or with another byte (k = 26). Most names (columns) are
// settled by it without being upper-cased and looked up.
using NiladicNameFilter = std::array<uint64_t, 27>;
std::size_t niladic_filter_slot(char first) {
  const char c = ascii_upper_char(first);
  return c >= 'A' && c <= 'Z' ? static_cast<std::size_t>(c - 'A') : 26;
}
const NiladicNameFilter& niladic_name_filter() {
  static const NiladicNameFilter filter = [] {
    NiladicNameFilter f{};
    for (std::string_view name : builtin_function_registry_lists().no_paren_names)
      if (!name.empty() && name.size() <= kMaxNiladicNameSize)
        f[niladic_filter_slot(name.front())] |= uint64_t{1} << name.size();
    return f;
  }();
  return filter;
}
bool may_be_niladic_name(std::string_view text) {
  return !text.empty() && text.size() <= kMaxNiladicNameSize &&
         ((niladic_name_filter()[niladic_filter_slot(text.front())] >> text.size()) & 1);
}

bool at_clickhouse_settings_tail(const Parser& p) {
  if (!p.dialect_is(DialectType::ClickHouse) || !p.check(TokenType::Settings)) return false;
  const Token* name = p.peek_nth(1);
  const Token* eq = p.peek_nth(2);
  return name && (name->token_type == TokenType::Identifier || name->token_type == TokenType::Var) && eq &&
         eq->token_type == TokenType::Eq;
}

// ClickHouse SETTINGS name = value, ... at the end of an argument list: read and dropped.
Status skip_clickhouse_settings(Parser& p) {
  p.advance();  // SETTINGS
  for (;;) {
    if (p.at_end()) break;
    if (!(is_name_token(p.peek_token().token_type) || p.current_is_nonreserved_keyword())) break;
    p.advance();
    if (p.match_token(TokenType::Eq)) {
      TRY(p.parse_primary());
    }
    if (!p.match_token(TokenType::Comma)) break;
  }
  return ok_status();
}

// One open call of a ClickHouse bit-function chain.
struct CallChainFrame {
  std::string name;
  std::vector<Expression> args;
  bool quoted = false;
};

// bitAnd(bitOr(a, b), c): the bit-function calls nested directly in the arguments are read with an
// explicit stack of open calls. The cursor after the outer call's `(`.
Result<Expression> read_bit_function_chain(Parser& p, std::string name, bool quoted) {
  std::vector<CallChainFrame> frames;
  frames.push_back(CallChainFrame{std::move(name), {}, quoted});
  std::optional<Expression> pending;
  auto pop_frame = [&]() -> std::optional<Expression> {
    CallChainFrame f = std::move(frames.back());
    frames.pop_back();
    Expression call = function_node(std::move(f.name), std::move(f.args), f.quoted);
    if (frames.empty()) return call;
    pending = std::move(call);
    return std::nullopt;
  };
  for (;;) {
    if (frames.empty()) return p.error_at_current("Unbalanced function call chain");
    if (pending) {
      frames.back().args.push_back(std::move(*pending));
      pending.reset();
      if (p.match_token(TokenType::Comma)) continue;
      TRY(p.expect_token(TokenType::RParen));
      if (auto done = pop_frame()) return std::move(*done);
      continue;
    }
    if (!p.at_end() && is_name_token(p.peek_token().token_type)) {
      const std::size_t mark = p.current;
      TRY_ASSIGN(Identifier id, p.expect_identifier());
      std::string upper = ascii_upper(id.name);
      std::string_view canonical = function_registry_typed_lookup(upper);
      if (p.check(TokenType::LParen) && Parser::is_bit_function_name(canonical)) {
        p.advance();
        frames.push_back(CallChainFrame{std::move(id.name), {}, id.quoted});
        continue;
      }
      p.current = mark;
    } else if (p.match_token(TokenType::RParen)) {
      if (auto done = pop_frame()) return std::move(*done);
      continue;
    }
    TRY_ASSIGN(Expression arg, p.parse_call_argument());
    pending = std::move(arg);
  }
}

Result<Expression> guarded_expression(Parser& p) { return p.parse_expression_guarded(); }

// ClickHouse EXCEPT / EXCLUDE after a star: a parenthesised list or one name; read and dropped.
Status skip_transformer_except(Parser& p) {
  p.match_word("STRICT");
  if (p.match_token(TokenType::LParen)) {
    if (!p.check(TokenType::RParen)) {
      for (;;) {
        TRY(guarded_expression(p));
        if (!p.match_token(TokenType::Comma)) break;
        if (p.check(TokenType::RParen)) break;
      }
    }
    TRY(p.expect_token(TokenType::RParen));
    return ok_status();
  }
  if (!p.at_end() && (is_name_token(p.peek_token().token_type) || p.current_is_nonreserved_keyword())) {
    TRY(guarded_expression(p));
  }
  return ok_status();
}

Status skip_replace_item(Parser& p) {
  TRY(guarded_expression(p));
  if (p.match_token(TokenType::As)) {
    if (!p.at_end() && (is_name_token(p.peek_token().token_type) || p.current_is_nonreserved_keyword())) p.advance();
  }
  return ok_status();
}

// ClickHouse REPLACE after a star: a parenthesised list of `expr [AS name]` or one item; dropped.
Status skip_transformer_replace(Parser& p) {
  p.match_word("STRICT");
  if (p.match_token(TokenType::LParen)) {
    if (!p.check(TokenType::RParen)) {
      for (;;) {
        TRY(skip_replace_item(p));
        if (!p.match_token(TokenType::Comma)) break;
        if (p.check(TokenType::RParen)) break;
      }
    }
    TRY(p.expect_token(TokenType::RParen));
    return ok_status();
  }
  return skip_replace_item(p);
}

// The text of OBJECT_ID's arguments and the names of IF OBJECT_ID(...) IS NOT NULL DROP TABLE ...;
// nothing when the tokens do not spell the idiom (the cursor is then back after IF).
Maybe<Expression> tsql_drop_if_exists(Parser& p) {
  const std::size_t after_if = p.current;
  if (!p.match_text_sequence({"OBJECT_ID"})) return std::optional<Expression>();
  std::optional<std::string> object_id_args;
  if (p.match_token(TokenType::LParen)) {
    const std::size_t first = p.current;
    TRY(p.parse_expression_list());
    std::size_t end_offset = p.at_end() ? p.peek_token().end : p.peek_token().start;
    object_id_args = raw_token_text(p, first, p.current, end_offset);
    p.match_token(TokenType::RParen);
  }
  if (!p.match_text_sequence({"IS", "NOT", "NULL"})) {
    p.current = after_if;
    return std::optional<Expression>();
  }
  const bool begin = p.match_token(TokenType::Begin);
  if (!(p.check(TokenType::Drop) && p.check_next(TokenType::Table))) {
    p.current = after_if;
    return std::optional<Expression>();
  }
  p.current += 2;
  DropTable drop;
  drop.if_exists = true;
  drop.object_id_args = std::move(object_id_args);
  for (;;) {
    TRY_ASSIGN(TableRef name, p.parse_table_name());
    drop.names.push_back(std::move(name));
    if (!p.match_token(TokenType::Comma)) break;
  }
  if (begin) {
    p.match_token(TokenType::Semicolon);
    p.match_token(TokenType::End);
  }
  return std::optional<Expression>(Expression::make<NodeKind::DropTable>(std::move(drop)));
}

// T-SQL IF (condition) statement, kept as text up to the next semicolon.
Expression tsql_if_statement(Parser& p) {
  p.advance();  // (
  const std::size_t first = p.current;
  std::size_t depth = 1;
  while (!p.at_end()) {
    TokenType t = p.peek_token().token_type;
    if (t == TokenType::LParen) ++depth;
    else if (t == TokenType::RParen && --depth == 0) break;
    p.advance();
  }
  std::string condition;
  std::string statement;
  if (p.at_end()) {
    if (first < p.token_count()) condition = raw_token_text(p, first, p.current, p.token_list.back().end);
  } else {
    condition = raw_token_text(p, first, p.current, p.peek_token().start);
    p.advance();  // )
    const std::size_t stmt_first = p.current;
    while (!p.at_end() && !p.check(TokenType::Semicolon)) p.advance();
    if (p.current > stmt_first) statement = raw_token_text(p, stmt_first, p.current, p.token_list[p.current - 1].end);
  }
  return Expression::make<NodeKind::Command>(Command{.this_ = "IF " + condition + " " + statement});
}

// The name expression of NEXT VALUE FOR: a column, a qualified column, or a chain of dots.
Expression sequence_name(Expression first, std::vector<Identifier> rest) {
  if (rest.empty()) {
    if (first.is(NodeKind::Identifier)) return column_node(std::move(first.as<Identifier>()));
    return first;
  }
  if (rest.size() == 1 && first.is(NodeKind::Identifier))
    return column_node(std::move(rest[0]), std::move(first.as<Identifier>()));
  Expression chain = std::move(first);
  for (Identifier& part : rest) chain = dot_node(std::move(chain), std::move(part));
  return chain;
}

}  // namespace

// ---- shared helpers of the area ----

namespace postfix_detail {

Result<Expression> call_suffixes(Parser& p, Expression call) {
  TRY_ASSIGN(call, p.parse_postfix_operators(std::move(call)));
  return p.parse_function_suffix(std::move(call));
}

Result<Expression> read_apply(Parser& p, Expression item) {
  Expression applied;
  if (p.match_token(TokenType::LParen)) {
    TRY_ASSIGN(applied, p.parse_expression_guarded());
    TRY(p.expect_token(TokenType::RParen));
  } else {
    TRY_ASSIGN(applied, p.parse_expression_guarded());
  }
  return Expression::make<NodeKind::Apply>(Apply{.this_ = std::move(item), .expression = std::move(applied)});
}

Result<Expression> read_column_transformers(Parser& p, Expression item) {
  for (;;) {
    if (p.match_token(TokenType::Apply)) {
      TRY_ASSIGN(item, read_apply(p, std::move(item)));
    } else if (p.match_token(TokenType::Except) || p.match_token(TokenType::Exclude)) {
      TRY(skip_transformer_except(p));
    } else if (p.match_token(TokenType::Replace)) {
      TRY(skip_transformer_replace(p));
    } else {
      return item;
    }
  }
}

std::string raw_token_text(const Parser& p, std::size_t from, std::size_t to, std::size_t end_offset) {
  if (from >= to || from >= p.token_count()) return {};
  if (!p.has_source) return p.tokens_to_text(from, to);
  std::string text = p.source_slice(p.token_list[from].start, end_offset);
  const char* ws = " \t\r\n\f\v";
  std::size_t b = text.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  std::size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

}  // namespace postfix_detail

bool Parser::is_bit_function_name(std::string_view upper_name) {
  for (std::string_view n : kBitFunctionNames)
    if (n == upper_name) return true;
  return false;
}

// ---- names ----

Result<Expression> Parser::parse_name_or_call() {
  // A function written without parentheses (NOW, CURRENT_DATE, ...).
  {
    // Upper-cased in a small buffer: names longer than any niladic name are no such function.
    const Token* next = peek_nth(1);
    const std::string_view text = current_text();
    char buffer[kMaxNiladicNameSize];
    const bool candidate = text.size() <= sizeof buffer &&
                           (!next || (next->token_type != TokenType::LParen && next->token_type != TokenType::Dot)) &&
                           may_be_niladic_name(text);
    std::string_view upper;
    if (candidate) {
      for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = ascii_upper_char(text[i]);
      upper = std::string_view(buffer, text.size());
    }
    if (candidate && function_registry_contains(upper) &&
        !(dialect_is(DialectType::ClickHouse) && upper == "CURRENT_TIMESTAMP")) {
      Function f = function_new("", {});
      f.name = advance_text();
      f.no_parens = true;
      return parse_postfix_operators(Expression::make<NodeKind::Function>(std::move(f)));
    }
  }
  // The most frequent forms: a column `name` or `table.name` written with name tokens, where the
  // token after the name turns it into none of the forms below (a call, a method call, an outer-join
  // mark, a lambda) and a lone name names no pseudocolumn. The payload is filled from the token
  // texts directly, without passing the names through Identifiers first; the trailing comments of
  // the last name token are copied only when it has any.
  if (is_name_token(peek_token().token_type)) {
    const Token& first = peek_token();
    const Token* next = peek_nth(1);
    const TokenType after = next ? next->token_type : TokenType::Eof;
    const bool first_quoted = first.token_type == TokenType::QuotedIdentifier;
    if (after == TokenType::Dot) {
      const Token* field = peek_nth(2);
      const Token* after_field = peek_nth(3);
      if (field && is_name_token(field->token_type) && !(after_field && after_field->token_type == TokenType::LParen)) {
        Expression node = Expression::build<NodeKind::Column>([&](Column& column) {
          set_fresh_text(column.name.name, field->text());
          column.name.quoted = field->token_type == TokenType::QuotedIdentifier;
          column.table = Identifier{.name = std::string(first.text()), .quoted = first_quoted};
        });
        current += 3;
        if (field->comment_block) node.payload<NodeKind::Column>().trailing_comments = previous_trailing_comments();
        return parse_postfix_operators(std::move(node));
      }
    } else if (after != TokenType::LParen && after != TokenType::Arrow &&
               !(!first_quoted && (dialect_is(DialectType::Oracle) || !has_dialect()) &&
                 pseudocolumn_kind_from_name(first.text()))) {
      Expression node = Expression::build<NodeKind::Column>([&](Column& column) {
        set_fresh_text(column.name.name, first.text());
        column.name.quoted = first_quoted;
      });
      advance();
      if (first.comment_block) node.payload<NodeKind::Column>().trailing_comments = previous_trailing_comments();
      return parse_postfix_operators(std::move(node));
    }
  }
  const std::size_t name_index = current;
  TRY_ASSIGN(Identifier name, expect_identifier());

  // A call.
  if (check(TokenType::LParen) && !(dialect_is(DialectType::Teradata) && check_next(TokenType::Format))) {
    advance();
    const std::string upper = ascii_upper(name.name);
    if (dialect_is(DialectType::ClickHouse) && upper.size() >= 7 && upper.compare(0, 7, "OVERLAY") == 0) {
      TRY_ASSIGN(Expression call, parse_overlay_call(name.name, upper, name.quoted));
      return call_suffixes(*this, std::move(call));
    }
    if (dialect_is(DialectType::ClickHouse) && is_bit_function_name(function_registry_typed_lookup(upper))) {
      TRY_ASSIGN(Expression call, read_bit_function_chain(*this, name.name, name.quoted));
      return call_suffixes(*this, std::move(call));
    }
    TRY_ASSIGN(Expression call, parse_typed_function(name.name, upper, name.quoted));
    TRY_ASSIGN(call, parse_parametric_call_suffix(std::move(call)));
    if (dialect_is(DialectType::Snowflake) && upper == "IDENTIFIER" && check(TokenType::LParen)) {
      // IDENTIFIER('f')(args): the first call names the function.
      std::string function_name = has_source ? source_slice(token_list[name_index].start, previous_token().end)
                                             : tokens_to_text(name_index, current);
      advance();
      TRY_ASSIGN(std::vector<Expression> args, parse_suffixed_arguments());
      TRY(expect_token(TokenType::RParen));
      call = function_node(std::move(function_name), std::move(args));
    }
    return call_suffixes(*this, std::move(call));
  }

  // Dotted forms.
  if (match_token(TokenType::Dot)) {
    const TokenType t = at_end() ? TokenType::Eof : peek_token().token_type;
    if (t == TokenType::Star) {
      advance();
      TRY_ASSIGN(Expression star, parse_star_modifiers(std::move(name)));
      if (dialect_is(DialectType::ClickHouse)) return read_column_transformers(*this, std::move(star));
      return star;
    }
    if (t == TokenType::Number) {
      Identifier field = make_identifier(advance_text());
      return parse_postfix_operators(dot_node(column_node(std::move(name)), std::move(field)));
    }
    if (dialect_is(DialectType::ClickHouse)) {
      if (t == TokenType::Caret) {
        advance();
        std::string field = "^";
        if (!at_end() && (check(TokenType::Identifier) || check(TokenType::Var) || current_is_keyword()))
          field += advance_text();
        return parse_postfix_operators(dot_node(column_node(std::move(name)), make_identifier(std::move(field))));
      }
      if (t == TokenType::Dash && check_next(TokenType::Number)) {
        advance();
        std::string field = "-" + advance_text();
        return parse_postfix_operators(dot_node(column_node(std::move(name)), make_identifier(std::move(field))));
      }
    }
    TRY_ASSIGN(Identifier second, expect_identifier_or_keyword());
    Expression result;
    const Token* plus = peek_nth(1);
    const Token* close = peek_nth(2);
    if (check(TokenType::LParen) && plus && plus->token_type == TokenType::Plus && close &&
        close->token_type == TokenType::RParen) {
      current += 3;
      result = column_node(std::move(second), std::move(name), previous_trailing_comments());
      result.as<Column>().join_mark = true;
    } else if (match_token(TokenType::LParen)) {
      std::vector<Expression> args;
      if (!check(TokenType::RParen)) {
        TRY_ASSIGN(args, parse_function_arguments());
      }
      TRY(expect_token(TokenType::RParen));
      result = method_call(column_node(std::move(name)), std::move(second), std::move(args));
    } else {
      result = column_node(std::move(second), std::move(name), previous_trailing_comments());
    }
    return parse_postfix_operators(std::move(result));
  }

  // Oracle pseudocolumns.
  if (!name.quoted && (dialect_is(DialectType::Oracle) || !has_dialect())) {
    if (auto kind = pseudocolumn_kind_from_name(name.name))
      return Expression::make<NodeKind::Pseudocolumn>(Pseudocolumn{.kind = *kind});
  }

  // x -> body
  if (check(TokenType::Arrow) && !dialect_in(kNoLambdaArrow)) {
    const Token* next = peek_nth(1);
    if (!next || next->token_type != TokenType::String) {
      advance();
      TRY_ASSIGN(Expression body, parse_expression_guarded());
      std::vector<Identifier> params;
      params.push_back(std::move(name));
      return lambda_node(std::move(params), std::move(body));
    }
  }

  return parse_postfix_operators(column_node(std::move(name), std::nullopt, previous_trailing_comments()));
}

Result<Expression> Parser::parse_parametric_call_suffix(Expression call) {
  if (!(dialect_is(DialectType::ClickHouse) && check(TokenType::LParen))) return call;
  std::string name;
  std::vector<Expression> params;
  bool quoted = false;
  if (call.is(NodeKind::Function)) {
    auto& f = call.as<Function>();
    name = std::move(f.name);
    params = std::move(f.args);
    quoted = f.quoted;
  } else if (call.is(NodeKind::AggregateFunction)) {
    auto& f = call.as<AggregateFunction>();
    if (f.distinct || f.filter || !f.order_by.empty() || f.limit || f.ignore_nulls) return call;
    name = std::move(f.name);
    params = std::move(f.args);
  } else {
    return call;
  }
  advance();  // (
  match_token(TokenType::Distinct);
  std::vector<Expression> args;
  if (!check(TokenType::RParen)) {
    TRY_ASSIGN(args, parse_function_arguments());
  }
  TRY(expect_token(TokenType::RParen));
  CombinedParameterizedAgg agg;
  agg.this_ = identifier_node(make_identifier(std::move(name), quoted));
  agg.expressions = std::move(args);
  agg.params = std::move(params);
  return Expression::make<NodeKind::CombinedParameterizedAgg>(std::move(agg));
}

Result<Expression> Parser::parse_overlay_call(std::string_view name, std::string_view upper_name, bool quoted) {
  if (match_token(TokenType::RParen)) return function_node(std::string(name), {}, quoted);
  std::vector<Expression> args;
  TRY_ASSIGN(Expression x, parse_expression_guarded());
  args.push_back(std::move(x));
  auto read_more = [&]() -> Status {
    while (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      args.push_back(std::move(e));
    }
    return ok_status();
  };
  if (match_token(TokenType::Placing)) {
    TRY_ASSIGN(Expression y, parse_expression_guarded());
    args.push_back(std::move(y));
    if (match_token(TokenType::From)) {
      TRY_ASSIGN(Expression from, parse_expression_guarded());
      args.push_back(std::move(from));
      if (match_token(TokenType::For)) {
        TRY_ASSIGN(Expression length, parse_expression_guarded());
        args.push_back(std::move(length));
      }
      TRY(expect_token(TokenType::RParen));
      if (upper_name == "OVERLAY") {
        OverlayFunc o;
        o.this_ = std::move(args[0]);
        o.replacement = std::move(args[1]);
        o.from = std::move(args[2]);
        if (args.size() > 3) o.length = std::move(args[3]);
        return Expression::make<NodeKind::Overlay>(std::move(o));
      }
      return function_node(std::string(name), std::move(args), quoted);
    }
    TRY(read_more());
  } else {
    TRY(read_more());
    if (match_token(TokenType::From)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      args.push_back(std::move(e));
      if (match_token(TokenType::For)) {
        TRY_ASSIGN(Expression f, parse_expression_guarded());
        args.push_back(std::move(f));
      }
    }
  }
  TRY(expect_token(TokenType::RParen));
  return function_node(std::string(name), std::move(args), quoted);
}

// ---- arguments ----

Result<std::vector<Expression>> Parser::parse_function_arguments() {
  std::vector<Expression> args;
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  for (;;) {
    if (clickhouse && (check(TokenType::Select) || check(TokenType::With))) {
      TRY_ASSIGN(Expression query, parse_statement());
      args.push_back(std::move(query));
      if (match_token(TokenType::Comma)) continue;
      break;
    }
    if (at_clickhouse_settings_tail(*this)) break;
    TRY_ASSIGN(Expression arg, parse_call_argument());
    args.push_back(std::move(arg));
    if (!check(TokenType::Comma)) break;
    while (match_token(TokenType::Comma)) {
    }
  }
  if (at_clickhouse_settings_tail(*this)) TRY(skip_clickhouse_settings(*this));
  return args;
}

Result<std::vector<Expression>> Parser::parse_suffixed_arguments() {
  std::vector<Expression> args;
  if (check(TokenType::RParen)) return args;
  for (;;) {
    const std::size_t first = current;
    const bool table_or_model = check(TokenType::Table) || (!at_end() && equals_upper(current_text(), "MODEL"));
    std::optional<Expression> arg;
    TRY_ASSIGN(arg, parse_star_column_matcher());
    if (!arg && table_or_model) {
      std::string prefix = ascii_upper(current_text());
      advance();
      if (!at_end() && !check(TokenType::ColonEq) && !check(TokenType::FArrow)) {
        if (std::optional<Expression> name = parse_dotted_name())
          arg = Expression::make<NodeKind::TableArgument>(TableArgument{.prefix = std::move(prefix), .this_ = std::move(*name)});
      }
      if (!arg) current = first;
    }
    if (!arg) {
      TRY_ASSIGN(arg, parse_assignment());
    }
    if (arg) {
      if (dialect_is(DialectType::Oracle) && match_token(TokenType::Default)) {
        TRY(parse_expression_guarded());
        TRY(expect_token(TokenType::On));
        match_word("CONVERSION");
        match_word("ERROR");
        arg = Expression::make<NodeKind::Raw>(Raw{.sql = tokens_to_text(first, current)});
      } else if (match_token(TokenType::As)) {
        const Token& alias_token = peek_token();
        Identifier alias = make_identifier(alias_token.text_to_string(), alias_token.token_type == TokenType::QuotedIdentifier);
        advance();
        arg = alias_node(std::move(*arg), std::move(alias));
      }
      args.push_back(std::move(*arg));
    }
    if (!match_token(TokenType::Comma)) return args;
  }
}

Result<Expression> Parser::parse_call_argument() {
  const std::size_t start = current;
  std::optional<Expression> arg;
  bool named_candidate = true;

  // TABLE t / MODEL m
  if (check(TokenType::Table) || (!at_end() && equals_upper(current_text(), "MODEL"))) {
    const Token* next = peek_nth(1);
    if (next && next->token_type != TokenType::ColonEq && next->token_type != TokenType::FArrow) {
      named_candidate = false;
      std::string prefix = ascii_upper(current_text());
      advance();
      if (std::optional<Expression> name = parse_dotted_name()) {
        arg = Expression::make<NodeKind::TableArgument>(TableArgument{.prefix = std::move(prefix), .this_ = std::move(*name)});
      } else {
        current = start;
      }
    }
  }

  // name => value, name := value, name -> body, name TYPE -> body
  if (!arg && named_candidate && !at_end() && (is_name_token(peek_token().token_type) || current_is_nonreserved_keyword())) {
    const std::string_view name = current_text();
    advance();
    if (dialect_in(kNoLambdaArrow) && equals_upper(name, "VARIADIC")) {
      current = start;
    } else if (current_is_type_name()) {
      TRY_ASSIGN(DataType type, parse_type());
      if (match_token(TokenType::Arrow)) {
        TRY_ASSIGN(Expression body, parse_expression_guarded());
        std::vector<Identifier> params;
        params.push_back(make_identifier(std::string(name)));
        std::vector<std::optional<DataType>> types;
        types.emplace_back(std::move(type));
        arg = lambda_node(std::move(params), std::move(body), std::move(types));
      } else {
        current = start;
      }
    } else if (match_token(TokenType::ColonEq)) {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      arg = Expression::make<NodeKind::NamedArgument>(
          NamedArgument{.name = make_identifier(std::string(name)), .value = std::move(value), .separator = NamedArgSeparator::ColonEq});
    } else if (match_token(TokenType::Arrow)) {
      TRY_ASSIGN(Expression body, parse_expression_guarded());
      std::vector<Identifier> params;
      params.push_back(make_identifier(std::string(name)));
      arg = lambda_node(std::move(params), std::move(body));
    } else if (match_token(TokenType::FArrow)) {
      Expression value;
      if (dialect_is(DialectType::Snowflake) && (check(TokenType::With) || check(TokenType::Select))) {
        TRY_ASSIGN(value, parse_statement());
      } else {
        TRY_ASSIGN(value, parse_expression_guarded());
      }
      arg = Expression::make<NodeKind::NamedArgument>(
          NamedArgument{.name = make_identifier(std::string(name)), .value = std::move(value), .separator = NamedArgSeparator::DArrow});
    } else {
      current = start;
    }
  }

  if (!arg) {
    TRY_ASSIGN(Expression e, parse_expression_guarded());
    arg = std::move(e);
  }
  Expression a = std::move(*arg);

  // ClickHouse: expr AS name before `,` or `)`.
  if (dialect_is(DialectType::ClickHouse) && check(TokenType::As)) {
    const Token* n = peek_nth(1);
    const Token* after = peek_nth(2);
    if (n && n->token_type != TokenType::RParen && n->token_type != TokenType::Comma &&
        (is_name_token(n->token_type) || is_keyword(n->token_type)) && after &&
        (after->token_type == TokenType::Comma || after->token_type == TokenType::RParen)) {
      advance();
      bool quoted = n->token_type == TokenType::QuotedIdentifier;
      a = alias_node(std::move(a), make_identifier(advance_text(), quoted));
    }
  }
  a = parse_clickhouse_bare_alias(std::move(a));
  if (current > 0 && is_literal_like(a)) {
    auto comments = token_list[std::min(current, token_list.size()) - 1].trailing_comments();
    if (!comments.empty()) a = annotated_node(std::move(a), copy_comments(comments));
  }
  return a;
}

Expression Parser::parse_clickhouse_bare_alias(Expression expr) {
  if (!dialect_is(DialectType::ClickHouse)) return expr;
  if ((check(TokenType::Identifier) || check(TokenType::Var)) && is_alias_follower(peek_nth(1)))
    return alias_node(std::move(expr), make_identifier(advance_text()));
  return expr;
}

Expression Parser::parse_clickhouse_argument_alias(Expression expr) {
  if (!dialect_is(DialectType::ClickHouse)) return expr;
  if ((check(TokenType::Identifier) || check(TokenType::Var)) && is_alias_follower(peek_nth(1)))
    return alias_node(std::move(expr), make_identifier(advance_text()));
  if (check(TokenType::As)) {
    const Token* n = peek_nth(1);
    if (n && is_name_token(n->token_type) && is_alias_follower(peek_nth(2))) {
      advance();
      bool quoted = n->token_type == TokenType::QuotedIdentifier;
      return alias_node(std::move(expr), make_identifier(advance_text(), quoted));
    }
  }
  return expr;
}

// ---- IF forms ----

std::optional<Expression> Parser::parse_or_discarding_error() {
  Result<Expression> e = parse_or();
  if (!e.ok()) return std::nullopt;
  return std::move(e).value();
}

MaybeExpr Parser::parse_if_form() {
  if (dialect_in(kTsqlFamily)) {
    if (check(TokenType::LParen)) return std::optional<Expression>(tsql_if_statement(*this));
    TRY_ASSIGN(std::optional<Expression> drop, tsql_drop_if_exists(*this));
    if (drop) return drop;
  }
  Result<Expression> condition = parse_or();
  if (!condition.ok()) return std::optional<Expression>();
  if (!match_token(TokenType::Then)) return std::optional<Expression>(std::move(condition).value());
  Result<Expression> true_value = parse_or();
  if (!true_value.ok()) return error_at_current("Expected expression after THEN");
  IfFunc f;
  f.condition = std::move(condition).value();
  f.true_value = std::move(true_value).value();
  if (match_token(TokenType::Else)) {
    std::optional<Expression> false_value = parse_or_discarding_error();
    if (!false_value) return error_at_current("Expected expression after ELSE");
    f.false_value = std::move(*false_value);
  }
  match_token(TokenType::End);
  return std::optional<Expression>(Expression::make<NodeKind::IfFunc>(std::move(f)));
}

// ---- NEXT VALUE FOR, CONNECT_BY_ROOT ----

MaybeExpr Parser::parse_next_value_for() {
  if (!match_text_sequence({"VALUE", "FOR"})) {
    if (current > 0) --current;
    return std::optional<Expression>();
  }
  std::optional<Expression> first = parse_name_or_string();
  if (!first) return error_at_current("Expected sequence name after NEXT VALUE FOR");
  std::vector<Identifier> rest;
  while (match_token(TokenType::Dot)) {
    if (!at_end() && (is_name_token(peek_token().token_type) || current_is_keyword())) {
      bool quoted = check(TokenType::QuotedIdentifier);
      rest.push_back(make_identifier(advance_text(), quoted));
    } else {
      break;
    }
  }
  NextValueFor n;
  n.this_ = sequence_name(std::move(*first), std::move(rest));
  if (check(TokenType::Over) && check_next(TokenType::LParen)) {
    current += 2;
    TRY_ASSIGN(std::optional<Expression> order, parse_order_by_clause());
    TRY(expect_token(TokenType::RParen));
    n.order = std::move(order);
  }
  return std::optional<Expression>(Expression::make<NodeKind::NextValueFor>(std::move(n)));
}

MaybeExpr Parser::parse_connect_by_root() {
  if (!check(TokenType::Var) || !equals_upper(current_text(), "CONNECT_BY_ROOT")) return std::optional<Expression>();
  advance();
  Expression operand;
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(operand, parse_expression_guarded());
    TRY(expect_token(TokenType::RParen));
  } else {
    TRY_ASSIGN(std::optional<Expression> value, parse_option_value_expression());
    if (value) {
      TRY_ASSIGN(operand, parse_value_suffixes(std::move(*value)));
    } else {
      TRY_ASSIGN(std::optional<Expression> bracket, parse_bracket_expression(std::nullopt));
      if (!bracket) return error_at_current("Expected expression or column after CONNECT_BY_ROOT");
      operand = std::move(*bracket);
    }
  }
  return std::optional<Expression>(Expression::make<NodeKind::ConnectByRoot>(ConnectByRoot{.this_ = std::move(operand)}));
}

}  // namespace zsql
