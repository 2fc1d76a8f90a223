// Argument forms that are not plain comma-separated lists: POSITION's operands, STRUCT items,
// XMLELEMENT, date/time field words, TRANSFORM's lambda arguments and row format, value suffixes
// in option positions, UNPIVOT INTO, parenthesised column lists and star modifiers.
#include "ast/accessors.hpp"
#include "core/stack_guard.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// POSITION(a, b [, start]) searches for b in a (instead of for a in b).
constexpr DialectSet kPositionHaystackFirst{DialectType::ClickHouse};
// `* EXCEPT a, b` and `* REPLACE expr AS name` without parentheses.
constexpr DialectSet kUnparenthesizedStarModifiers{DialectType::ClickHouse};
// Field names after a dot may be numbers (tuple elements).
constexpr DialectSet kNumericFields{DialectType::ClickHouse};
// `value (FORMAT '...')` format phrases.
constexpr DialectSet kFormatPhrases{DialectType::Teradata};

bool is_name_token(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

// The dotted text of a name chain: a.b.c for Dot(Dot(a, b), c) whose first part is a name, a
// variable or a column; nothing for any other value.
std::optional<std::string> dotted_name_text(const Expression& value) {
  std::vector<std::string_view> fields;
  const Expression* node = &value;
  while (node->is(K::Dot)) {
    const DotAccess& dot = node->payload<K::Dot>();
    fields.push_back(dot.field.name);
    node = &dot.this_;
  }
  std::string text;
  switch (node->kind()) {
    case K::Identifier:
      text = node->payload<K::Identifier>().name;
      break;
    case K::Var:
      text = node->payload<K::Var>().this_;
      break;
    case K::Column:
      text = expr::plain_column_name(*node);
      break;
    default:
      return std::nullopt;
  }
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    text += '.';
    text += *it;
  }
  return text;
}

struct FieldWord {
  std::string_view word;
  DateTimeField::Tag tag;
};

constexpr FieldWord kDateTimeFieldWords[] = {
    {"YEAR", DateTimeField::Tag::Year},
    {"MONTH", DateTimeField::Tag::Month},
    {"DAY", DateTimeField::Tag::Day},
    {"HOUR", DateTimeField::Tag::Hour},
    {"MINUTE", DateTimeField::Tag::Minute},
    {"SECOND", DateTimeField::Tag::Second},
    {"MILLISECOND", DateTimeField::Tag::Millisecond},
    {"MICROSECOND", DateTimeField::Tag::Microsecond},
    {"DOW", DateTimeField::Tag::DayOfWeek},
    {"DAYOFWEEK", DateTimeField::Tag::DayOfWeek},
    {"DOY", DateTimeField::Tag::DayOfYear},
    {"DAYOFYEAR", DateTimeField::Tag::DayOfYear},
    {"WEEK", DateTimeField::Tag::Week},
    {"QUARTER", DateTimeField::Tag::Quarter},
    {"EPOCH", DateTimeField::Tag::Epoch},
    {"TIMEZONE", DateTimeField::Tag::Timezone},
    {"TIMEZONE_HOUR", DateTimeField::Tag::TimezoneHour},
    {"TIMEZONE_MINUTE", DateTimeField::Tag::TimezoneMinute},
    {"DATE", DateTimeField::Tag::Date},
    {"TIME", DateTimeField::Tag::Time},
};

DateTimeField field_of_tag(DateTimeField::Tag tag) {
  using F = DateTimeField;
  switch (tag) {
    case F::Tag::Year: return F(F::Year{});
    case F::Tag::Month: return F(F::Month{});
    case F::Tag::Day: return F(F::Day{});
    case F::Tag::Hour: return F(F::Hour{});
    case F::Tag::Minute: return F(F::Minute{});
    case F::Tag::Second: return F(F::Second{});
    case F::Tag::Millisecond: return F(F::Millisecond{});
    case F::Tag::Microsecond: return F(F::Microsecond{});
    case F::Tag::DayOfWeek: return F(F::DayOfWeek{});
    case F::Tag::DayOfYear: return F(F::DayOfYear{});
    case F::Tag::Week: return F(F::Week{});
    case F::Tag::Quarter: return F(F::Quarter{});
    case F::Tag::Epoch: return F(F::Epoch{});
    case F::Tag::Timezone: return F(F::Timezone{});
    case F::Tag::TimezoneHour: return F(F::TimezoneHour{});
    case F::Tag::TimezoneMinute: return F(F::TimezoneMinute{});
    case F::Tag::Date: return F(F::Date{});
    case F::Tag::Time: return F(F::Time{});
    default: return F(F::Custom{});
  }
}

}  // namespace

// ---- TRANSFORM arguments and row format --------------------------------------------------------

Result<std::vector<Expression>> Parser::parse_lambda_argument_list() {
  std::vector<Expression> args;
  do {
    const std::size_t start = current;
    std::optional<Expression> lambda;
    if (!at_end() && (is_name_token(peek_token().token_type) || current_is_nonreserved_keyword())) {
      std::string parameter = advance_text();
      std::optional<DataType> type;
      if (!check(TokenType::Arrow) && current_is_type_name()) {
        TRY_ASSIGN(type, parse_type());
      }
      if (match_token(TokenType::Arrow)) {
        LambdaExpr l;
        l.parameters.push_back(Identifier{.name = std::move(parameter)});
        TRY_ASSIGN(l.body, parse_expression_guarded());
        if (type) l.parameter_types.push_back(std::move(type));
        lambda = Expression::make<K::Lambda>(std::move(l));
      } else {
        current = start;
      }
    }
    if (lambda) {
      args.push_back(std::move(*lambda));
    } else {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      args.push_back(std::move(e));
    }
  } while (match_token(TokenType::Comma));
  return args;
}

MaybeExpr Parser::parse_row_format_tail() {
  if (!match_token(TokenType::Format)) return std::optional<Expression>();
  TRY_ASSIGN(Expression body, parse_row_format_body());
  return std::optional<Expression>(std::move(body));
}

// ---- POSITION, STRUCT, XMLELEMENT, date/time fields --------------------------------------------

MaybeExpr Parser::parse_position_operands() {
  auto operand_aliases = [this](Expression e) {
    return parse_clickhouse_alias(wrap_clickhouse_argument_alias(std::move(e)));
  };
  TRY_ASSIGN(std::optional<Expression> first, stack_guard::run([this] { return try_parse_bitwise_or(); }));
  if (!first) return std::optional<Expression>();
  Expression needle = operand_aliases(std::move(*first));

  if (match_token(TokenType::In)) {
    TRY_ASSIGN(std::optional<Expression> haystack, stack_guard::run([this] { return try_parse_bitwise_or(); }));
    if (!haystack) return error_at_current("Expected expression after IN in POSITION");
    StrPosition p;
    p.this_ = operand_aliases(std::move(*haystack));
    p.substr = std::move(needle);
    return std::optional<Expression>(Expression::make<K::StrPosition>(std::move(p)));
  }

  std::vector<Expression> operands;
  operands.push_back(std::move(needle));
  while (match_token(TokenType::Comma)) {
    TRY_ASSIGN(std::optional<Expression> more, stack_guard::run([this] { return try_parse_bitwise_or(); }));
    if (!more) break;
    operands.push_back(operand_aliases(std::move(*more)));
  }
  if (operands.size() > 3) {
    // More operands than the typed node holds: a plain call keeps them all.
    return std::optional<Expression>(make_function_node("POSITION", std::move(operands)));
  }
  StrPosition p;
  const std::size_t n = operands.size();
  if (dialect_in(kPositionHaystackFirst)) {
    p.this_ = std::move(operands[0]);
    if (n >= 2) p.substr = std::move(operands[1]);
  } else {
    p.this_ = n >= 2 ? std::move(operands[1]) : make_string_literal_node("");
    p.substr = std::move(operands[0]);
  }
  if (n >= 3) p.position = std::move(operands[2]);
  return std::optional<Expression>(Expression::make<K::StrPosition>(std::move(p)));
}

Result<std::vector<Expression>> Parser::parse_struct_items() {
  std::vector<Expression> items;
  do {
    TRY_ASSIGN(Expression item, parse_expression_guarded());
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(std::string alias, expect_identifier_or_keyword_name());
      item = make_plain_alias(std::move(item), std::move(alias));
    }
    items.push_back(std::move(item));
  } while (match_token(TokenType::Comma));
  return items;
}

MaybeExpr Parser::parse_xml_element_arguments() {
  XMLElement element;
  std::optional<Expression> name;
  if (match_text_sequence({"EVALNAME"})) {
    TRY_ASSIGN(name, stack_guard::run([this] { return try_parse_bitwise_or(); }));
    element.evalname = make_boolean_node(true);
  } else {
    match_text_sequence({"NAME"});
    name = parse_name_or_string();
  }
  if (match_token(TokenType::Comma)) {
    TRY_ASSIGN(element.expressions, parse_expression_list(0));
  }
  if (!name) {
    // Content without an element name stays a plain call that keeps it.
    if (element.expressions.empty()) return std::optional<Expression>();
    return std::optional<Expression>(make_function_node("XMLELEMENT", std::move(element.expressions)));
  }
  element.this_ = std::move(*name);
  return std::optional<Expression>(Expression::make<K::XMLElement>(std::move(element)));
}

Result<DateTimeField> Parser::parse_date_time_field() {
  Token token = advance_token();
  std::string_view text = token.text();
  char buffer[16];
  std::optional<std::string_view> upper = ascii_upper_into(text, buffer);
  if (upper) {
    for (const FieldWord& f : kDateTimeFieldWords) {
      if (f.word != *upper) continue;
      if (f.tag == DateTimeField::Tag::Week && match_token(TokenType::LParen)) {
        TRY_ASSIGN(std::string modifier, expect_identifier_or_keyword_name());
        TRY(expect_token(TokenType::RParen));
        return DateTimeField(DateTimeField::WeekWithModifier{.value = std::move(modifier)});
      }
      return field_of_tag(f.tag);
    }
  }
  return DateTimeField(DateTimeField::Custom{.value = std::string(text)});
}

// ---- Values in option positions -----------------------------------------------------------------

Result<Expression> Parser::parse_value_suffixes(Expression value) {
  if (match_token(TokenType::LBracket)) {
    Result<Expression> index = stack_guard::run([this] { return parse_or(); });
    match_token(TokenType::RBracket);
    if (index.ok()) value = Expression::make<K::Subscript>(Subscript{.this_ = std::move(value), .index = std::move(*index)});
  }

  while (match_token(TokenType::Dot)) {
    if (at_end()) break;
    const Token& t = peek_token();
    if (is_name_token(t.token_type) || is_keyword(t.token_type) ||
        (t.token_type == TokenType::Number && dialect_in(kNumericFields))) {
      Identifier field;
      field.name = t.text_to_string();
      field.quoted = t.token_type == TokenType::QuotedIdentifier;
      advance();
      value = Expression::make<K::Dot>(DotAccess{.this_ = std::move(value), .field = std::move(field)});
      continue;
    }
    if (t.token_type == TokenType::Star) {
      advance();
      // The qualifier: a column's name, or the dotted text of a name chain (whose first part may
      // also be a plain name or a variable); nothing for other values.
      std::optional<Identifier> table;
      if (value.is(K::Column)) {
        table = std::move(value.payload<K::Column>().name);
      } else if (std::optional<std::string> text = dotted_name_text(value)) {
        table = Identifier{.name = std::move(*text)};
      }
      TRY_ASSIGN(value, parse_star_modifiers(std::move(table), {}));
    }
    break;
  }

  if (match_token(TokenType::Exclamation)) {
    TRY_ASSIGN(Expression attribute, stack_guard::run([this] { return parse_unary(); }));
    value = Expression::make<K::ModelAttribute>(ModelAttribute{.this_ = std::move(value), .expression = std::move(attribute)});
  }

  if (match_token(TokenType::DColon)) {
    if (match_text_sequence({"SYSUDTLIB", "."})) return value;
    if (!match_text_sequence({"WITH", "TIME", "ZONE"})) match_text_sequence({"WITH", "LOCAL", "TIME", "ZONE"});
  }

  if (dialect_in(kFormatPhrases) && check(TokenType::LParen) && check_next(TokenType::Format)) {
    advance();
    advance();
    TRY_ASSIGN(std::string format, expect_string());
    TRY(expect_token(TokenType::RParen));
    value = Expression::make<K::FormatPhrase>(FormatPhrase{.this_ = std::move(value), .format = std::move(format)});
  }
  return value;
}

MaybeExpr Parser::parse_option_value_expression() {
  TRY_ASSIGN(std::optional<Expression> value, parse_option_value());
  if (value && value->is(K::Identifier)) {
    Column column;
    column.name = std::move(value->payload<K::Identifier>());
    return std::optional<Expression>(Expression::make<K::Column>(std::move(column)));
  }
  return value;
}

MaybeExpr Parser::parse_unpivot_into_clause() {
  const std::size_t start = current;
  if (!match_token(TokenType::Into)) return std::optional<Expression>();
  // A column value: an option value with its suffixes, or a bracketed expression.
  auto column_value = [this]() -> MaybeExpr {
    TRY_ASSIGN(std::optional<Expression> value, parse_option_value_expression());
    if (value) {
      TRY_ASSIGN(Expression continued, parse_value_suffixes(std::move(*value)));
      return std::optional<Expression>(std::move(continued));
    }
    return parse_bracket_expression(std::nullopt);
  };
  std::optional<Expression> name_column;
  if (match_text_sequence({"NAME"})) {
    TRY_ASSIGN(name_column, column_value());
  }
  std::vector<Expression> values;
  if (match_text_sequence({"VALUE"})) {
    do {
      TRY_ASSIGN(std::optional<Expression> v, column_value());
      if (v) values.push_back(std::move(*v));
    } while (match_token(TokenType::Comma));
  }
  if (!name_column && values.empty()) {
    // Nothing of the clause was read: give the words back.
    current = start;
    return std::optional<Expression>();
  }
  UnpivotColumns u;
  u.this_ = name_column ? std::move(*name_column) : make_null_node();
  u.expressions = std::move(values);
  return std::optional<Expression>(Expression::make<K::UnpivotColumns>(std::move(u)));
}

MaybeExpr Parser::parse_paren_schema(std::optional<Expression> name) {
  if (!check(TokenType::LParen) || check_next(TokenType::Select) || check_next(TokenType::With)) return name;
  advance();
  Schema schema;
  schema.this_ = std::move(name);
  if (!check(TokenType::RParen)) {
    while (true) {
      TRY_ASSIGN(std::optional<Expression> element, parse_table_constraint_element());
      if (!element) {
        TRY_ASSIGN(element, parse_column_options());
      }
      if (!element) break;
      schema.expressions.push_back(std::move(*element));
      if (!match_token(TokenType::Comma)) break;
    }
  }
  TRY(expect_token(TokenType::RParen));
  return std::optional<Expression>(Expression::make<K::Schema>(std::move(schema)));
}

// ---- Star modifiers -----------------------------------------------------------------------------

Result<Expression> Parser::parse_star_modifiers(std::optional<Identifier> table,
                                                std::vector<std::string> trailing_comments) {
  Star star;
  star.table = std::move(table);
  star.trailing_comments = std::move(trailing_comments);

  // A name of an exclusion list: a string's text, a keyword that may stand as a name, or a name.
  auto exclusion_name = [this]() -> Result<std::string> {
    if (check(TokenType::String) || current_is_nonreserved_keyword()) return advance_text();
    return expect_identifier_name();
  };

  if (check(TokenType::Exclude) || check(TokenType::Except)) {
    advance();
    match_word("STRICT");
    std::vector<Identifier> names;
    if (match_token(TokenType::LParen)) {
      do {
        TRY_ASSIGN(std::string name, exclusion_name());
        if (match_token(TokenType::Dot)) {
          std::string part;
          if (current_is_nonreserved_keyword()) {
            part = advance_text();
          } else {
            TRY_ASSIGN(part, expect_identifier_name());
          }
          name += '.';
          name += part;
        }
        names.push_back(Identifier{.name = std::move(name)});
      } while (match_token(TokenType::Comma));
      TRY(expect_token(TokenType::RParen));
    } else {
      TRY_ASSIGN(std::string name, exclusion_name());
      names.push_back(Identifier{.name = std::move(name)});
      while (dialect_in(kUnparenthesizedStarModifiers) && check(TokenType::Comma) && peek_nth(1) &&
             (peek_nth(1)->token_type == TokenType::String || is_name_token(peek_nth(1)->token_type))) {
        advance();
        TRY_ASSIGN(std::string more, exclusion_name());
        names.push_back(Identifier{.name = std::move(more)});
      }
    }
    star.except = std::move(names);
  }

  if (match_token(TokenType::Replace)) {
    match_word("STRICT");
    auto replacement = [this]() -> Result<Alias> {
      Alias a;
      TRY_ASSIGN(a.this_, parse_expression_guarded());
      TRY(expect_token(TokenType::As));
      TRY_ASSIGN(a.alias.name, expect_identifier_or_keyword_name());
      return a;
    };
    std::vector<Alias> items;
    if (match_token(TokenType::LParen)) {
      do {
        TRY_ASSIGN(Alias item, replacement());
        items.push_back(std::move(item));
      } while (match_token(TokenType::Comma));
      TRY(expect_token(TokenType::RParen));
    } else if (dialect_in(kUnparenthesizedStarModifiers)) {
      TRY_ASSIGN(Alias item, replacement());
      items.push_back(std::move(item));
    } else {
      return error_at_current("Expected LParen after REPLACE");
    }
    star.replace = std::move(items);
  }

  if (match_token(TokenType::Rename)) {
    auto pair = [this]() -> Result<std::pair<Identifier, Identifier>> {
      TRY_ASSIGN(std::string old_name, expect_identifier_name());
      TRY(expect_token(TokenType::As));
      TRY_ASSIGN(std::string new_name, expect_identifier_name());
      return std::make_pair(Identifier{.name = std::move(old_name)}, Identifier{.name = std::move(new_name)});
    };
    std::vector<std::pair<Identifier, Identifier>> pairs;
    if (match_token(TokenType::LParen)) {
      do {
        TRY_ASSIGN(auto p, pair());
        pairs.push_back(std::move(p));
      } while (match_token(TokenType::Comma));
      TRY(expect_token(TokenType::RParen));
    } else {
      TRY_ASSIGN(auto p, pair());
      pairs.push_back(std::move(p));
    }
    star.rename = std::move(pairs);
  }

  return Expression::make<K::Star>(std::move(star));
}

}  // namespace zsql
