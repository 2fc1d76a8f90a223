// String, numeric and conversion functions with argument syntax of their own: keyword-separated
// operands (TRIM ... FROM, SUBSTRING ... FROM ... FOR, OVERLAY ... PLACING, MATCH ... AGAINST,
// CONVERT ... USING), dialect-dependent argument order (LOG, TRIM) and optional units (CEIL, FLOOR).
#include "core/stack_guard.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// One-argument LOG is the natural logarithm.
constexpr DialectSet kLogOneArgumentNatural{DialectType::MySQL,      DialectType::BigQuery, DialectType::Hive,
                                            DialectType::Spark,      DialectType::TSQL,     DialectType::ClickHouse,
                                            DialectType::Databricks, DialectType::Drill,    DialectType::Dremio};
// Two-argument LOG takes the value first and the base second.
constexpr DialectSet kLogValueFirst{DialectType::BigQuery, DialectType::TSQL, DialectType::Tableau,
                                    DialectType::Fabric};
// TRIM(a, b) takes the characters first and the string second.
constexpr DialectSet kTrimCharactersFirst{DialectType::Spark};
// CONVERT(type, value [, style]) with the type first.
constexpr DialectSet kConvertTypeFirst{DialectType::TSQL, DialectType::Fabric};
// MATCH(TABLE name) is no full-text form.
constexpr DialectSet kNoMatchTable{DialectType::ClickHouse};
// TO_NUMBER(x, precision [, scale]) when the second argument is a number.
constexpr DialectSet kToNumberPrecision{DialectType::Snowflake};

bool is_number_literal(const Expression& e) {
  const Literal* lit = e.get_if<Literal>();
  return lit && lit->get_if<Literal::Number>() != nullptr;
}

}  // namespace

Parser::NamedFunctionOutcome Parser::parse_string_special_function(std::string_view name, std::string_view upper_name,
                                                                   std::string_view canonical) {
  using Out = std::optional<Expression>;
  // An argument with the ClickHouse alias step.
  auto aliased = [this]() -> Result<Expression> {
    TRY_ASSIGN(Expression e, parse_expression_guarded());
    return parse_clickhouse_alias(std::move(e));
  };
  auto two = [](Expression a, Expression b) {
    std::vector<Expression> v;
    v.reserve(2);
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
  };
  auto one = [](Expression a) {
    std::vector<Expression> v;
    v.push_back(std::move(a));
    return v;
  };

  if (canonical == "LOG") {
    TRY_ASSIGN(Expression a, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression b, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      LogFunc f;
      if (dialect_in(kLogValueFirst)) {
        f.this_ = std::move(a);
        f.base = std::move(b);
      } else {
        f.this_ = std::move(b);
        f.base = std::move(a);
      }
      return Out(Expression::make<K::Log>(std::move(f)));
    }
    TRY(expect_token(TokenType::RParen));
    if (dialect_in(kLogOneArgumentNatural)) return Out(make_unary_node(K::Ln, std::move(a)));
    return Out(Expression::make<K::Log>(LogFunc{.this_ = std::move(a)}));
  }

  if (canonical == "CEIL") {
    CeilFunc f;
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::To)) {
      if (std::optional<Expression> unit = parse_variable()) {
        TRY(expect_token(TokenType::RParen));
        f.to = std::move(*unit);
        return Out(Expression::make<K::Ceil>(std::move(f)));
      }
    }
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.decimals, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Ceil>(std::move(f)));
  }

  if (canonical == "FLOOR") {
    FloorFunc f;
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::To)) f.to = parse_variable();
    if (!f.to && match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.scale, parse_expression_guarded());
    }
    if (check(TokenType::Comma)) {
      // More arguments than the typed form holds: a plain call with every argument written.
      std::vector<Expression> args = one(std::move(f.this_));
      if (f.to) args.push_back(std::move(*f.to));
      if (f.scale) args.push_back(std::move(*f.scale));
      while (match_token(TokenType::Comma)) {
        TRY_ASSIGN(Expression more, parse_expression_guarded());
        args.push_back(std::move(more));
      }
      TRY(expect_token(TokenType::RParen));
      return Out(make_function_node(name, std::move(args)));
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Floor>(std::move(f)));
  }

  if (canonical == "PI") {
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Pi>());
  }

  if (canonical == "RAND") {
    Rand r;
    if (!match_token(TokenType::RParen)) {
      TRY_ASSIGN(r.seed, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
    }
    return Out(Expression::make<K::Rand>(std::move(r)));
  }

  if (canonical == "RANDOM") {
    if (match_token(TokenType::RParen)) return Out(Expression::make<K::Random>());
    TRY_ASSIGN(Expression a, parse_expression_guarded());
    Rand r;
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(r.upper, parse_expression_guarded());
      r.lower = std::move(a);
    } else {
      r.seed = std::move(a);
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Rand>(std::move(r)));
  }

  if (canonical == "TRIM") {
    TrimFunc t;
    t.position = TrimPosition::Both;
    std::optional<TrimPosition> position;
    if (match_token(TokenType::Leading)) position = TrimPosition::Leading;
    else if (match_token(TokenType::Trailing)) position = TrimPosition::Trailing;
    else if (match_token(TokenType::Both)) position = TrimPosition::Both;

    if (position) {
      t.position = *position;
      t.position_explicit = true;
      t.sql_standard_syntax = true;
      if (match_token(TokenType::From)) {
        TRY_ASSIGN(t.this_, parse_expression_guarded());
        TRY(expect_token(TokenType::RParen));
        return Out(Expression::make<K::Trim>(std::move(t)));
      }
      TRY_ASSIGN(Expression chars, stack_guard::run([this] { return parse_bitwise_or(); }));
      chars = parse_clickhouse_alias(std::move(chars));
      if (match_token(TokenType::From)) {
        TRY_ASSIGN(Expression str, stack_guard::run([this] { return parse_bitwise_or(); }));
        t.this_ = parse_clickhouse_alias(std::move(str));
        t.characters = std::move(chars);
      } else {
        t.this_ = std::move(chars);
      }
      TRY(expect_token(TokenType::RParen));
      return Out(Expression::make<K::Trim>(std::move(t)));
    }
    if (match_token(TokenType::From)) {
      TRY_ASSIGN(t.this_, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      t.sql_standard_syntax = true;
      return Out(Expression::make<K::Trim>(std::move(t)));
    }
    TRY_ASSIGN(Expression a, aliased());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression b, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      if (dialect_in(kTrimCharactersFirst)) std::swap(a, b);
      t.this_ = std::move(a);
      t.characters = std::move(b);
      return Out(Expression::make<K::Trim>(std::move(t)));
    }
    if (match_token(TokenType::From)) {
      TRY_ASSIGN(Expression b, aliased());
      TRY(expect_token(TokenType::RParen));
      t.this_ = std::move(b);
      t.characters = std::move(a);
      t.sql_standard_syntax = true;
      return Out(Expression::make<K::Trim>(std::move(t)));
    }
    TRY(expect_token(TokenType::RParen));
    t.this_ = std::move(a);
    return Out(Expression::make<K::Trim>(std::move(t)));
  }

  if (canonical == "SUBSTRING") {
    SubstringFunc s;
    TRY_ASSIGN(s.this_, aliased());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(s.start, aliased());
      if (match_token(TokenType::Comma)) {
        TRY_ASSIGN(s.length, aliased());
      }
    } else if (match_token(TokenType::For)) {
      s.from_for_syntax = true;
      TRY_ASSIGN(s.length, aliased());
      if (match_token(TokenType::From)) {
        TRY_ASSIGN(s.start, aliased());
      } else {
        s.start = make_number_literal_node("1");
      }
    } else if (match_token(TokenType::From)) {
      s.from_for_syntax = true;
      TRY_ASSIGN(s.start, aliased());
      if (match_token(TokenType::For)) {
        TRY_ASSIGN(s.length, aliased());
      }
    } else {
      TRY(expect_token(TokenType::RParen));
      return Out(make_function_node(name, one(std::move(s.this_))));
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Substring>(std::move(s)));
  }

  if (canonical == "OVERLAY") {
    TRY_ASSIGN(Expression a, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression b, parse_expression_guarded());
      if (!match_token(TokenType::Comma)) {
        TRY(expect_token(TokenType::RParen));
        return Out(make_function_node(name, two(std::move(a), std::move(b))));
      }
      OverlayFunc o;
      o.this_ = std::move(a);
      o.replacement = std::move(b);
      TRY_ASSIGN(o.from, parse_expression_guarded());
      if (match_token(TokenType::Comma)) {
        TRY_ASSIGN(o.length, parse_expression_guarded());
      }
      TRY(expect_token(TokenType::RParen));
      return Out(Expression::make<K::Overlay>(std::move(o)));
    }
    if (match_token(TokenType::Placing)) {
      OverlayFunc o;
      o.this_ = std::move(a);
      TRY_ASSIGN(o.replacement, parse_expression_guarded());
      TRY(expect_token(TokenType::From));
      TRY_ASSIGN(o.from, parse_expression_guarded());
      if (match_token(TokenType::For)) {
        TRY_ASSIGN(o.length, parse_expression_guarded());
      }
      TRY(expect_token(TokenType::RParen));
      return Out(Expression::make<K::Overlay>(std::move(o)));
    }
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node(name, one(std::move(a))));
  }

  if (canonical == "POSITION") {
    TRY_ASSIGN(std::optional<Expression> node, parse_position_operands());
    if (!node) return error_at_current("Expected expression in POSITION");
    TRY(expect_token(TokenType::RParen));
    if (node->is(K::Function)) node->payload<K::Function>().name = std::string(name);
    return Out(std::move(*node));
  }

  if (canonical == "STRPOS" || canonical == "INSTR") {
    StrPosition p;
    TRY_ASSIGN(p.this_, parse_expression_guarded());
    TRY(expect_token(TokenType::Comma));
    TRY_ASSIGN(p.substr, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression third, parse_expression_guarded());
      if (canonical == "STRPOS") p.occurrence = std::move(third);
      else p.position = std::move(third);
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::StrPosition>(std::move(p)));
  }

  if (canonical == "LOCATE") {
    if (match_token(TokenType::RParen)) return Out(make_function_node(name, {}));
    TRY_ASSIGN(Expression a, parse_expression_guarded());
    if (match_token(TokenType::RParen)) return Out(make_function_node(name, one(std::move(a))));
    TRY(expect_token(TokenType::Comma));
    StrPosition p;
    p.substr = std::move(a);
    TRY_ASSIGN(p.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(p.position, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::StrPosition>(std::move(p)));
  }

  if (canonical == "INITCAP") {
    TRY_ASSIGN(Expression a, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression b, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      return Out(make_function_node("INITCAP", two(std::move(a), std::move(b))));
    }
    TRY(expect_token(TokenType::RParen));
    return Out(make_unary_node(K::Initcap, std::move(a)));
  }

  if (canonical == "NORMALIZE") {
    Normalize n;
    TRY_ASSIGN(n.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(n.form, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Normalize>(std::move(n)));
  }

  if (canonical == "CHR" || canonical == "CHAR") {
    TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
    std::optional<std::string> charset;
    if (match_token(TokenType::Using)) {
      TRY_ASSIGN(Identifier cs, expect_identifier_or_keyword());
      charset = charset_name_text(cs);
    }
    TRY(expect_token(TokenType::RParen));
    if (!charset) return Out(make_function_node(name, std::move(args)));
    CharFunc c;
    c.args = std::move(args);
    c.charset = std::move(charset);
    if (canonical == "CHR") c.name = "CHR";
    return Out(Expression::make<K::CharFunc>(std::move(c)));
  }

  if (canonical == "MATCH") {
    std::vector<Expression> args;
    if (!dialect_in(kNoMatchTable) && match_token(TokenType::Table)) {
      TRY_ASSIGN(std::string table, expect_identifier_or_keyword_name());
      args.push_back(make_var_node("TABLE " + table));
    } else {
      TRY_ASSIGN(args, parse_expression_list(0));
    }
    TRY(expect_token(TokenType::RParen));
    if (!check_text("AGAINST")) return Out(make_function_node("MATCH", std::move(args)));
    advance();
    TRY(expect_token(TokenType::LParen));
    MatchAgainst m;
    TRY_ASSIGN(m.this_, stack_guard::run([this] { return parse_primary(); }));
    m.expressions = std::move(args);
    if (match_text_sequence({"IN", "NATURAL", "LANGUAGE", "MODE"})) {
      m.modifier = make_var_node(match_text_sequence({"WITH", "QUERY", "EXPANSION"})
                                     ? "IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION"
                                     : "IN NATURAL LANGUAGE MODE");
    } else if (match_text_sequence({"IN", "BOOLEAN", "MODE"})) {
      m.modifier = make_var_node("IN BOOLEAN MODE");
    } else if (match_text_sequence({"WITH", "QUERY", "EXPANSION"})) {
      m.modifier = make_var_node("WITH QUERY EXPANSION");
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::MatchAgainst>(std::move(m)));
  }

  if (canonical == "CONVERT") {
    const std::string_view fixed = upper_name == "TRY_CONVERT" ? std::string_view("TRY_CONVERT") : "CONVERT";
    if (dialect_in(kConvertTypeFirst)) {
      const std::size_t start = current;
      char buffer[16];
      auto first_word = ascii_upper_into(current_text(), buffer);
      auto type = parse_type();
      if (type.ok() && check(TokenType::Comma)) {
        advance();
        DataType dt = std::move(*type);
        if (first_word && (*first_word == "NCHAR" || *first_word == "NVARCHAR")) {
          std::optional<uint32_t> length;
          bool character = false;
          if (auto* c = dt.get_if<DataType::Char>()) character = true, length = c->length;
          if (auto* v = dt.get_if<DataType::VarChar>()) character = true, length = v->length;
          if (character) {
            std::string custom(*first_word);
            if (length) custom += "(" + std::to_string(*length) + ")";
            dt = DataType(DataType::Custom{.name = std::move(custom)});
          }
        }
        std::vector<Expression> args;
        args.push_back(Expression::make<K::DataType>(std::move(dt)));
        TRY_ASSIGN(Expression value, parse_expression_guarded());
        args.push_back(std::move(value));
        if (match_token(TokenType::Comma)) {
          TRY_ASSIGN(Expression style, parse_expression_guarded());
          args.push_back(std::move(style));
        }
        TRY(expect_token(TokenType::RParen));
        return Out(make_function_node(fixed, std::move(args)));
      }
      current = start;
    }
    TRY_ASSIGN(Expression a, parse_expression_guarded());
    if (check(TokenType::Comma)) {
      std::vector<Expression> args = one(std::move(a));
      while (match_token(TokenType::Comma)) {
        TRY_ASSIGN(Expression more, parse_expression_guarded());
        args.push_back(std::move(more));
      }
      TRY(expect_token(TokenType::RParen));
      return Out(make_function_node(fixed, std::move(args)));
    }
    if (match_token(TokenType::Using)) {
      TRY_ASSIGN(Identifier cs, expect_identifier_or_keyword());
      TRY(expect_token(TokenType::RParen));
      Cast cast;
      cast.this_ = std::move(a);
      cast.to = DataType(DataType::CharacterSet{.name = charset_name_text(cs)});
      return Out(Expression::make<K::Cast>(std::move(cast)));
    }
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node(fixed, one(std::move(a))));
  }

  if (canonical == "TO_NUMBER" || canonical == "TRY_TO_NUMBER") {
    TRY_ASSIGN(std::vector<Expression> args, parse_plain_call_arguments());
    TRY(expect_token(TokenType::RParen));
    if (args.size() > 4) return Out(make_function_node(name, std::move(args)));  // keeps every argument
    ToNumber n;
    n.this_ = args.empty() ? make_null_node() : std::move(args[0]);
    if (dialect_in(kToNumberPrecision) && (args.size() == 2 || args.size() == 3) && is_number_literal(args[1])) {
      n.precision = std::move(args[1]);
      if (args.size() == 3) n.scale = std::move(args[2]);
    } else {
      if (args.size() >= 2) n.format = std::move(args[1]);
      if (args.size() >= 3) n.precision = std::move(args[2]);
      if (args.size() >= 4) n.scale = std::move(args[3]);
    }
    if (canonical == "TRY_TO_NUMBER") n.safe = make_boolean_node(true);
    return Out(Expression::make<K::ToNumber>(std::move(n)));
  }

  return Out();
}

}  // namespace zsql
