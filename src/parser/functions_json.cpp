// The SQL/JSON functions: the simple one-argument forms, the extract forms with their wrapper,
// quotes, error and RETURNING clauses, and JSON_ARRAY, JSON_OBJECT, JSON_ARRAYAGG, JSON_OBJECTAGG
// and JSON_TABLE.
#include "core/stack_guard.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

struct JsonForm {
  std::string_view name;
  NodeKind kind;
};

// One argument gives the typed node; more keep the call plain.
constexpr JsonForm kSimpleJsonFunctions[] = {
    {"TO_JSON", K::ToJson},     {"JSON_KEYS", K::JsonKeys},
    {"JSON_TYPE", K::JsonType}, {"PARSE_JSON", K::ParseJson},
    {"JSON_ARRAY_LENGTH", K::JsonArrayLength},
};
// Document and path (default "$") with the SQL/JSON clauses.
constexpr JsonForm kExtractJsonFunctions[] = {
    {"JSON_EXTRACT", K::JsonExtract},
    {"JSON_EXTRACT_SCALAR", K::JsonExtractScalar},
    {"JSON_QUERY", K::JsonQuery},
    {"JSON_VALUE", K::JsonValue},
};

const JsonForm* find_form(std::span<const JsonForm> forms, std::string_view name) {
  for (const JsonForm& f : forms)
    if (f.name == name) return &f;
  return nullptr;
}

// Dialects in which a plain multi-argument extract call may be followed by EMITS (columns).
constexpr DialectSet kEmitsClause{DialectType::Exasol};

}  // namespace

Result<Expression> Parser::parse_json_function(std::string_view name, std::string_view upper_name,
                                               std::string_view canonical) {
  // An element read at the bitwise level: `Null` when none can start here; FORMAT JSON wraps it.
  auto element = [this]() -> Result<Expression> {
    TRY_ASSIGN(std::optional<Expression> e, stack_guard::run([this] { return try_parse_bitwise_or(); }));
    Expression value = e ? std::move(*e) : make_null_node();
    if (match_text_sequence({"FORMAT", "JSON"})) {
      JSONFormat f;
      f.this_ = std::move(value);
      value = Expression::make<K::JSONFormat>(std::move(f));
    }
    return value;
  };
  auto null_on_null_clause = [this]() -> std::optional<Expression> {
    if (match_text_sequence({"NULL", "ON", "NULL"})) return make_var_node("NULL ON NULL");
    if (match_text_sequence({"ABSENT", "ON", "NULL"})) return make_var_node("ABSENT ON NULL");
    return std::nullopt;
  };
  auto returning_type_node = [this]() -> Maybe<Expression> {
    if (!match_token(TokenType::Returning)) return std::optional<Expression>();
    TRY_ASSIGN(DataType type, parse_type());
    return std::optional<Expression>(Expression::make<K::DataType>(std::move(type)));
  };

  if (const JsonForm* simple = find_form(kSimpleJsonFunctions, canonical)) {
    TRY_ASSIGN(Expression first, parse_expression_guarded());
    first = wrap_clickhouse_argument_alias(std::move(first));
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(std::vector<Expression> rest, parse_function_arguments());
      std::vector<Expression> args;
      args.reserve(rest.size() + 1);
      args.push_back(std::move(first));
      for (Expression& e : rest) args.push_back(std::move(e));
      TRY(expect_token(TokenType::RParen));
      return make_function_node(name, std::move(args));
    }
    TRY(expect_token(TokenType::RParen));
    return make_unary_node(simple->kind, std::move(first));
  }

  if (find_form(kExtractJsonFunctions, canonical)) {
    const JsonForm* form = find_form(kExtractJsonFunctions, upper_name);
    if (!form) return CoreError::internal("JSON function name already matched in caller");
    JsonExtractFunc f;
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.path, parse_expression_guarded());
    } else {
      f.path = make_string_literal_node("$");
    }
    if (check(TokenType::Comma)) {
      std::vector<Expression> args;
      args.push_back(std::move(f.this_));
      args.push_back(std::move(f.path));
      while (match_token(TokenType::Comma)) {
        TRY_ASSIGN(Expression more, parse_expression_guarded());
        args.push_back(std::move(more));
      }
      TRY(expect_token(TokenType::RParen));
      Expression call = make_function_node(name, std::move(args));
      if (dialect_in(kEmitsClause) && check_word("EMITS") && check_next(TokenType::LParen)) {
        advance();
        TRY_ASSIGN(std::optional<Expression> emits, parse_paren_schema(std::nullopt));
        if (emits && emits->is(K::Schema))
          return Expression::make<K::FunctionEmits>(FunctionEmits{.this_ = std::move(call), .emits = std::move(*emits)});
      }
      return call;
    }
    // The clauses in any order; a later clause of a group replaces an earlier one.
    while (!check(TokenType::RParen)) {
      if (match_text_sequence({"WITH", "UNCONDITIONAL", "ARRAY", "WRAPPER"})) f.wrapper_option = "WITH UNCONDITIONAL ARRAY WRAPPER";
      else if (match_text_sequence({"WITH", "CONDITIONAL", "ARRAY", "WRAPPER"})) f.wrapper_option = "WITH CONDITIONAL ARRAY WRAPPER";
      else if (match_text_sequence({"WITH", "UNCONDITIONAL", "WRAPPER"})) f.wrapper_option = "WITH UNCONDITIONAL WRAPPER";
      else if (match_text_sequence({"WITH", "CONDITIONAL", "WRAPPER"})) f.wrapper_option = "WITH CONDITIONAL WRAPPER";
      else if (match_text_sequence({"WITH", "ARRAY", "WRAPPER"})) f.wrapper_option = "WITH ARRAY WRAPPER";
      else if (match_text_sequence({"WITH", "WRAPPER"})) f.wrapper_option = "WITH WRAPPER";
      else if (match_text_sequence({"WITHOUT", "CONDITIONAL", "ARRAY", "WRAPPER"})) f.wrapper_option = "WITHOUT CONDITIONAL ARRAY WRAPPER";
      else if (match_text_sequence({"WITHOUT", "CONDITIONAL", "WRAPPER"})) f.wrapper_option = "WITHOUT CONDITIONAL WRAPPER";
      else if (match_text_sequence({"WITHOUT", "ARRAY", "WRAPPER"})) f.wrapper_option = "WITHOUT ARRAY WRAPPER";
      else if (match_text_sequence({"WITHOUT", "WRAPPER"})) f.wrapper_option = "WITHOUT WRAPPER";
      else if (match_text_sequence({"KEEP", "QUOTES"})) f.quotes_option = "KEEP QUOTES";
      else if (match_text_sequence({"OMIT", "QUOTES", "ON", "SCALAR", "STRING"})) {
        f.quotes_option = "OMIT QUOTES";
        f.on_scalar_string = true;
      } else if (match_text_sequence({"OMIT", "QUOTES"})) f.quotes_option = "OMIT QUOTES";
      else if (match_text_sequence({"NULL", "ON", "ERROR"})) f.on_error = "NULL ON ERROR";
      else if (match_text_sequence({"ERROR", "ON", "ERROR"})) f.on_error = "ERROR ON ERROR";
      else if (match_text_sequence({"EMPTY", "ON", "ERROR"})) f.on_error = "EMPTY ON ERROR";
      else if (match_token(TokenType::Returning)) {
        TRY_ASSIGN(DataType type, parse_type());
        f.returning = std::move(type);
      } else {
        break;
      }
    }
    TRY(expect_token(TokenType::RParen));
    return Expression(form->kind, std::move(f));
  }

  if (canonical == "JSON_ARRAY") {
    JSONArray a;
    if (!check(TokenType::RParen)) {
      do {
        TRY_ASSIGN(Expression e, element());
        a.expressions.push_back(std::move(e));
      } while (match_token(TokenType::Comma));
    }
    a.null_handling = null_on_null_clause();
    TRY_ASSIGN(a.return_type, returning_type_node());
    if (match_word("STRICT")) a.strict = make_boolean_node(true);
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::JSONArray>(std::move(a));
  }

  if (canonical == "JSON_OBJECT") {
    JsonObjectFunc o;
    if (check(TokenType::RParen)) {
    } else if (check(TokenType::Star) && check_next(TokenType::RParen)) {
      advance();
      o.star = true;
    } else {
      while (true) {
        const bool key_form = match_token(TokenType::Key);
        TRY_ASSIGN(std::optional<Expression> key, parse_string_literal());
        if (!key) {
          TRY_ASSIGN(key, stack_guard::run([this] { return parse_primary(); }));
        }
        bool format_json_allowed;
        if (match_token(TokenType::Colon) || match_word("VALUE") || (key_form && match_token(TokenType::Is))) {
          format_json_allowed = true;
        } else if (match_token(TokenType::Comma)) {
          format_json_allowed = false;
        } else {
          return error_at_current("Expected value expression in JSON_OBJECT");
        }
        TRY_ASSIGN(std::optional<Expression> value, stack_guard::run([this] { return try_parse_bitwise_or(); }));
        if (!value) return error_at_current("Expected value expression in JSON_OBJECT");
        if (format_json_allowed && match_text_sequence({"FORMAT", "JSON"})) {
          JSONFormat f;
          f.this_ = std::move(*value);
          value = Expression::make<K::JSONFormat>(std::move(f));
        }
        o.pairs.emplace_back(std::move(*key), std::move(*value));
        if (!match_token(TokenType::Comma)) break;
      }
    }
    if (match_token(TokenType::Null)) {
      match_token(TokenType::On);
      match_token(TokenType::Null);
      o.null_handling = JsonNullHandling::NullOnNull;
    } else if (match_word("ABSENT")) {
      match_token(TokenType::On);
      match_token(TokenType::Null);
      o.null_handling = JsonNullHandling::AbsentOnNull;
    }
    if (match_token(TokenType::With)) {
      match_token(TokenType::Unique);
      match_word("KEYS");
      o.with_unique_keys = true;
    }
    if (match_token(TokenType::Returning)) {
      TRY_ASSIGN(DataType type, parse_type());
      o.returning_type = std::move(type);
      if (match_token(TokenType::Format)) {
        if (!match_token(TokenType::Json)) match_word("JSON");
        o.format_json = true;
      }
      if (match_word("ENCODING")) {
        TRY_ASSIGN(std::string encoding, expect_identifier_or_keyword_name());
        o.encoding = std::move(encoding);
      }
    }
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::JsonObject>(std::move(o));
  }

  if (canonical == "JSON_ARRAYAGG") {
    JSONArrayAgg a;
    TRY_ASSIGN(a.this_, element());
    if (match_token(TokenType::Order)) {
      match_token(TokenType::By);
      OrderBy order;
      while (true) {
        TRY_ASSIGN(std::optional<Ordered> item, parse_ordered_item());
        if (!item) break;
        order.expressions.push_back(std::move(*item));
        if (!match_token(TokenType::Comma)) break;
      }
      if (!order.expressions.empty()) a.order = Expression::make<K::OrderBy>(std::move(order));
    }
    a.null_handling = null_on_null_clause();
    TRY_ASSIGN(a.return_type, returning_type_node());
    if (match_word("STRICT")) a.strict = make_boolean_node(true);
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::JSONArrayAgg>(std::move(a));
  }

  if (canonical == "JSON_OBJECTAGG") {
    JSONObjectAgg a;
    match_token(TokenType::Key);
    std::optional<Expression> key;
    TRY_ASSIGN(std::optional<Expression> option, parse_option_value_expression());
    if (option) {
      TRY_ASSIGN(key, parse_value_suffixes(std::move(*option)));
    } else {
      TRY_ASSIGN(key, parse_bracket_expression(std::nullopt));
    }
    if (!match_token(TokenType::Comma) && !match_token(TokenType::Colon)) match_word("VALUE");
    TRY_ASSIGN(Expression value, element());
    a.null_handling = null_on_null_clause();
    if (match_text_sequence({"WITH", "UNIQUE"})) {
      a.unique_keys = make_boolean_node(true);
      match_word("KEYS");
    } else if (match_text_sequence({"WITHOUT", "UNIQUE"})) {
      a.unique_keys = make_boolean_node(false);
      match_word("KEYS");
    }
    TRY_ASSIGN(a.return_type, returning_type_node());
    TRY(expect_token(TokenType::RParen));
    JSONKeyValue pair;
    pair.this_ = key ? std::move(*key) : make_null_node();
    pair.expression = std::move(value);
    a.expressions.push_back(Expression::make<K::JSONKeyValue>(std::move(pair)));
    return Expression::make<K::JSONObjectAgg>(std::move(a));
  }

  if (canonical == "JSON_TABLE") {
    JSONTable t;
    TRY_ASSIGN(t.this_, element());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(t.path, parse_string_literal());
    }
    if (match_text_sequence({"ERROR", "ON", "ERROR"})) t.error_handling = make_var_node("ERROR ON ERROR");
    else if (match_text_sequence({"NULL", "ON", "ERROR"})) t.error_handling = make_var_node("NULL ON ERROR");
    if (match_text_sequence({"ERROR", "ON", "EMPTY"})) t.empty_handling = make_var_node("ERROR ON EMPTY");
    else if (match_text_sequence({"NULL", "ON", "EMPTY"})) t.empty_handling = make_var_node("NULL ON EMPTY");
    if (check_text("COLUMNS")) {
      TRY_ASSIGN(t.schema, parse_table_function_columns());
    }
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::JSONTable>(std::move(t));
  }

  return CoreError::internal("phase-6 json parser called with non-json family name '" + std::string(canonical) + "'");
}

}  // namespace zsql
