// Collection literals and the type constructors shared with the type readers: bracketed array
// literals (nested without recursion), brace structs, subscripts, slices and comprehensions of option
// values, ARRAY<...> / MAP<...> / STRUCT<...> / ROW(...) and the `>` that closes them.
#include <string>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/postfix_internal.hpp"

namespace zsql {

using namespace postfix_detail;

namespace {

Expression array_func(std::vector<Expression> items) {
  return Expression::make<NodeKind::ArrayFunc>(
      ArrayConstructor{.expressions = std::move(items), .bracket_notation = true, .use_list_keyword = false});
}

// An element of a bracket or brace list: a key-value entry, else an expression; nothing when the
// expression cannot be read (its error is dropped: the closing bracket decides).
std::optional<Expression> list_element(Parser& p) {
  if (std::optional<Expression> kv = p.parse_key_value_entry()) return kv;
  Result<Expression> e = p.parse_expression_guarded();
  if (!e.ok()) return std::nullopt;
  return std::move(e).value();
}

bool is_constructor_word(std::string_view upper) {
  return upper == "MAP" || upper == "ROW" || upper == "STRUCT" || upper == "ARRAY";
}

}  // namespace

namespace postfix_detail {

Result<Expression> read_comprehension(Parser& p, Expression element) {
  p.advance();  // FOR
  Comprehension c;
  c.this_ = std::move(element);
  TRY_ASSIGN(c.expression, p.parse_primary());
  if (p.match_token(TokenType::Comma)) {
    TRY_ASSIGN(Expression position, p.parse_primary());
    c.position = std::move(position);
  }
  if (!p.check(TokenType::In)) return p.error_at_current("Expected IN in comprehension");
  p.advance();
  TRY_ASSIGN(Expression iterator, p.parse_expression_guarded());
  c.iterator = std::move(iterator);
  if (p.match_token(TokenType::If)) {
    TRY_ASSIGN(Expression condition, p.parse_expression_guarded());
    c.condition = std::move(condition);
  }
  TRY(p.expect_token(TokenType::RBracket));
  return Expression::make<NodeKind::Comprehension>(std::move(c));
}

}  // namespace postfix_detail

// ---- array literals in primary position ----

Result<Expression> Parser::parse_array_literal() {
  // One element list per `[` not yet closed, innermost last; the bracket the caller consumed is open.
  std::vector<std::vector<Expression>> open(1);
  std::optional<Expression> pending;
  for (;;) {
    bool close = false;
    if (pending) {
      if (dialect_is(DialectType::ClickHouse) && check(TokenType::As) && !check_next(TokenType::RBracket)) {
        advance();
        const bool quoted = check(TokenType::QuotedIdentifier);
        TRY_ASSIGN(std::string name, expect_identifier_name());
        pending = alias_node(std::move(*pending), make_identifier(std::move(name), quoted));
      }
      TRY_ASSIGN(Expression element, parse_postfix_operators(std::move(*pending)));
      pending.reset();
      if (open.empty()) return error_at_current("Unbalanced array literal");
      open.back().push_back(std::move(element));
      if (match_token(TokenType::Comma)) continue;
      TRY(expect_token(TokenType::RBracket));
      close = true;
    } else if (match_token(TokenType::LBracket)) {
      open.emplace_back();
      continue;
    } else if (match_token(TokenType::RBracket)) {
      close = true;
    }
    if (close) {
      if (open.empty()) return error_at_current("Unbalanced array literal");
      Expression array = array_func(std::move(open.back()));
      open.pop_back();
      if (open.empty()) return parse_postfix_operators(std::move(array));
      pending = std::move(array);
      continue;
    }
    TRY_ASSIGN(Expression element, parse_expression_guarded());
    if (open.back().empty() && check(TokenType::For)) {
      TRY_ASSIGN(Expression comprehension, read_comprehension(*this, std::move(element)));
      open.pop_back();
      if (open.empty()) return comprehension;
      pending = std::move(comprehension);
      continue;
    }
    pending = std::move(element);
  }
}

// ---- brackets and braces as values ----

std::optional<Expression> Parser::parse_key_value_entry() {
  const std::size_t mark = current;
  Result<Expression> key = parse_primary();
  if (!key.ok()) {
    current = mark;
    return std::nullopt;
  }
  if (!(check(TokenType::Colon) || (!at_end() && current_text() == "=>"))) {
    current = mark;
    return std::nullopt;
  }
  advance();
  Result<Expression> value = parse_expression_guarded();
  if (!value.ok()) {
    current = mark;
    return std::nullopt;
  }
  Identifier name;
  if (key->is(NodeKind::Identifier)) {
    name = std::move(key->as<Identifier>());
  } else if (key->is(NodeKind::Literal)) {
    if (auto* s = key->as<Literal>().get_if<Literal::String>()) name = make_identifier(std::move(s->value));
  }
  return Expression::make<NodeKind::NamedArgument>(
      NamedArgument{.name = std::move(name), .value = std::move(value).value(), .separator = NamedArgSeparator::DArrow});
}

MaybeExpr Parser::parse_slice_rest(std::optional<Expression> start) {
  if (!match_token(TokenType::Colon)) return std::optional<Expression>();
  Slice slice;
  slice.this_ = std::move(start);
  if (at_end() || check(TokenType::RBracket) || check(TokenType::Colon)) {
    // no end
  } else if (check(TokenType::Dash) && check_next(TokenType::Colon)) {
    advance();
    slice.expression = minus_one();
  } else {
    TRY_ASSIGN(Expression end, parse_unary());
    slice.expression = std::move(end);
  }
  if (match_token(TokenType::Colon) && !check(TokenType::RBracket)) {
    TRY_ASSIGN(Expression step, parse_unary());
    slice.step = std::move(step);
  }
  return std::optional<Expression>(Expression::make<NodeKind::Slice>(std::move(slice)));
}

MaybeExpr Parser::parse_bracket_expression(std::optional<Expression> base) {
  if (match_token(TokenType::LBrace)) {
    Struct s;
    if (!check(TokenType::RBrace)) {
      for (;;) {
        std::optional<Expression> entry = list_element(*this);
        if (!entry) break;
        s.fields.emplace_back(std::nullopt, std::move(*entry));
        if (!match_token(TokenType::Comma)) break;
      }
    }
    TRY(expect_token(TokenType::RBrace));
    return std::optional<Expression>(Expression::make<NodeKind::Struct>(std::move(s)));
  }
  if (!match_token(TokenType::LBracket)) return base;
  if (match_token(TokenType::RBracket)) {
    if (base) return base;
    return std::optional<Expression>(Expression::make<NodeKind::Array>(Array{}));
  }
  Expression first;
  if (match_token(TokenType::DColon)) {
    // [::step]: the two colons come as one token.
    Slice slice;
    if (!check(TokenType::RBracket)) {
      TRY_ASSIGN(Expression step, parse_unary());
      slice.step = std::move(step);
    }
    first = Expression::make<NodeKind::Slice>(std::move(slice));
  } else if (check(TokenType::Colon)) {
    TRY_ASSIGN(std::optional<Expression> slice, parse_slice_rest(std::nullopt));
    first = std::move(*slice);
  } else if (std::optional<Expression> kv = parse_key_value_entry()) {
    first = std::move(*kv);
  } else {
    TRY_ASSIGN(first, parse_expression_guarded());
    if (check(TokenType::Colon)) {
      TRY_ASSIGN(std::optional<Expression> slice, parse_slice_rest(std::move(first)));
      if (!slice) return error_at_current("Failed to parse slice");
      first = std::move(*slice);
    }
  }
  if (check(TokenType::For)) {
    TRY_ASSIGN(Expression comprehension, read_comprehension(*this, std::move(first)));
    return std::optional<Expression>(std::move(comprehension));
  }
  std::vector<Expression> elements;
  elements.push_back(std::move(first));
  while (match_token(TokenType::Comma)) {
    std::optional<Expression> element = list_element(*this);
    if (!element) break;
    elements.push_back(std::move(*element));
  }
  TRY(expect_token(TokenType::RBracket));
  if (!base) return std::optional<Expression>(Expression::make<NodeKind::Array>(Array{.expressions = std::move(elements)}));
  Expression result = std::move(*base);
  for (Expression& e : elements)
    result = Expression::make<NodeKind::Subscript>(Subscript{.this_ = std::move(result), .index = std::move(e)});
  return std::optional<Expression>(std::move(result));
}

// ---- type constructors ----

Result<DataType> Parser::parse_type_constructor(std::string_view upper_name) {
  // Types nest as deep as the input: every level runs behind the stack guard.
  return stack_guard::run([&]() -> Result<DataType> {
    if (upper_name == "MAP" && match_token(TokenType::Lt)) {
      TRY_ASSIGN(DataType key, parse_type());
      TRY(expect_token(TokenType::Comma));
      TRY_ASSIGN(DataType value, parse_type());
      TRY(expect_closing_angle());
      return DataType(DataType::Map{.key_type = std::move(key), .value_type = std::move(value)});
    }
    if ((upper_name == "ROW" || upper_name == "STRUCT") && match_token(TokenType::LParen)) {
      TRY_ASSIGN(std::vector<StructField> fields, parse_struct_fields(StructFieldsClose::Paren));
      TRY(expect_token(TokenType::RParen));
      return DataType(DataType::Struct{.fields = std::move(fields), .nested = true});
    }
    if (upper_name == "STRUCT" && check(TokenType::Neq) && current_text() == "<>") {
      // STRUCT<>: the tokenizer reads the empty brackets as one `<>`.
      advance();
      return DataType(DataType::Struct{.fields = {}, .nested = false});
    }
    if (upper_name == "STRUCT" && match_token(TokenType::Lt)) {
      TRY_ASSIGN(std::vector<StructField> fields, parse_struct_fields(StructFieldsClose::Angle));
      TRY(expect_closing_angle());
      return DataType(DataType::Struct{.fields = std::move(fields), .nested = false});
    }
    if (upper_name == "ARRAY" && match_token(TokenType::Lt)) {
      TRY_ASSIGN(DataType element, parse_type());
      TRY(expect_closing_angle());
      return DataType(DataType::Array{.element_type = std::move(element), .dimension = std::nullopt});
    }
    return DataType(DataType::Custom{std::string(upper_name)});
  });
}

Result<std::vector<StructField>> Parser::parse_struct_fields(StructFieldsClose close) {
  std::vector<StructField> fields;
  const bool paren = close == StructFieldsClose::Paren;
  auto at_close = [&] { return paren ? check(TokenType::RParen) : (check(TokenType::Gt) || check(TokenType::GtGt)); };
  if (at_close()) return fields;
  for (;;) {
    const bool quoted = check(TokenType::QuotedIdentifier);
    TRY_ASSIGN(std::string word, expect_identifier_or_keyword_name());
    const std::string upper = ascii_upper(word);
    StructField field;
    if (is_constructor_word(upper) && (check(TokenType::LParen) || check(TokenType::Lt))) {
      TRY_ASSIGN(field.data_type, parse_type_constructor(upper));
    } else {
      bool names_a_type = at_end() || check(TokenType::Comma) || check_word("OPTIONS") || at_close();
      if (!names_a_type) {
        TokenType t = peek_token().token_type;
        names_a_type = !(is_name_token(t) || t == TokenType::LParen || t == TokenType::Lt || t == TokenType::Colon ||
                         current_is_nonreserved_keyword());
      }
      if (names_a_type) {
        TRY_ASSIGN(field.data_type, data_type_from_name(word));
      } else {
        match_token(TokenType::Colon);
        TRY_ASSIGN(field.data_type, parse_type());
        field.name = quoted ? "\"" + word + "\"" : std::move(word);
      }
    }
    if (match_token(TokenType::Comment)) {
      TRY_ASSIGN(std::string comment, expect_string());
      field.comment = std::move(comment);
    }
    if (match_word("OPTIONS")) {
      TRY_ASSIGN(field.options, parse_paren_assignment_list());
    }
    fields.push_back(std::move(field));
    if (!match_token(TokenType::Comma)) return fields;
  }
}

Result<Token> Parser::expect_closing_angle() {
  if (check(TokenType::Gt)) return advance_token();
  if (check(TokenType::GtGt)) {
    // Split `>>` in two: the first half is returned, the second stays current.
    static constexpr char kGt[] = ">";
    Token& token = token_list[current];
    Token first = token;
    first.token_type = TokenType::Gt;
    first.text_data = kGt;
    first.text_size = 1;
    first.end = first.start + 1;
    token.token_type = TokenType::Gt;
    token.text_data = kGt;
    token.text_size = 1;
    token.start += 1;
    token.column += 1;
    token.comment_block = nullptr;
    return first;
  }
  std::string found = at_end() ? std::string("end of input") : std::string(token_type_name(peek_token().token_type));
  return error_at_current_with_string("Expected Gt, got " + found);
}

}  // namespace zsql
