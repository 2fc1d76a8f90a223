// Date and time functions with a unit operand, the null-handling functions, collection and XML
// calls and the script transform TRANSFORM (...) USING.
#include "core/stack_guard.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// EXTRACT(...) may be the regular-expression function written like any call.
constexpr DialectSet kExtractFunctionForm{DialectType::ClickHouse};
// DATE_PART's part is normalised from its abbreviations.
constexpr DialectSet kTsqlDateParts{DialectType::TSQL, DialectType::Fabric};
// Date functions whose unit argument, written as a name, becomes a `Var`; DATEDIFF with three
// arguments has its typed form.
constexpr DialectSet kSnowflakeUnits{DialectType::Snowflake};
// COALESCE and IFNULL keep the name as written.
constexpr DialectSet kKeepsCoalesceName{DialectType::ClickHouse};

constexpr std::string_view kFromPartsNames[] = {"DATE_FROM_PARTS",         "TIME_FROM_PARTS",
                                                "TIMESTAMP_FROM_PARTS",    "TIMESTAMP_TZ_FROM_PARTS",
                                                "TIMESTAMP_NTZ_FROM_PARTS", "TIMESTAMP_LTZ_FROM_PARTS"};

bool is_from_parts(std::string_view canonical) {
  for (std::string_view n : kFromPartsNames)
    if (n == canonical) return true;
  return false;
}

}  // namespace

Parser::NamedFunctionOutcome Parser::parse_date_special_function(std::string_view name, std::string_view upper_name,
                                                                 std::string_view canonical, bool quoted) {
  (void)upper_name;
  using Out = std::optional<Expression>;
  auto aliased = [this]() -> Result<Expression> {
    TRY_ASSIGN(Expression e, parse_expression_guarded());
    return parse_clickhouse_alias(std::move(e));
  };
  // A list that may be empty.
  auto optional_list = [this]() -> Result<std::vector<Expression>> {
    if (check(TokenType::RParen)) return std::vector<Expression>{};
    return parse_expression_list(0);
  };

  if (canonical == "EXTRACT") {
    if (dialect_in(kExtractFunctionForm)) {
      const Token& t = peek_token();
      const Token* next = peek_nth(1);
      bool head = !at_end() && (t.token_type == TokenType::Identifier || t.token_type == TokenType::Var ||
                                is_keyword(t.token_type) || t.token_type == TokenType::Number ||
                                t.token_type == TokenType::String);
      bool follow = next && (next->token_type == TokenType::LParen || next->token_type == TokenType::LBracket ||
                             next->token_type == TokenType::Comma || next->token_type == TokenType::Var ||
                             next->token_type == TokenType::Identifier);
      if (head && follow) {
        TRY_ASSIGN(std::vector<Expression> args, parse_function_arguments());
        TRY(expect_token(TokenType::RParen));
        return Out(make_function_node(name, std::move(args)));
      }
    }
    if (check(TokenType::String)) {
      TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
      TRY(expect_token(TokenType::RParen));
      return Out(make_function_node(name, std::move(args)));
    }
    TRY_ASSIGN(DateTimeField field, parse_date_time_field());
    if (!match_token(TokenType::From) && !match_token(TokenType::Comma))
      return error_at_current("Expected FROM or comma after EXTRACT field");
    TRY_ASSIGN(Expression value, aliased());
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::Extract>(ExtractFunc{.this_ = std::move(value), .field = std::move(field)}));
  }

  if (canonical == "DATE_PART") {
    TRY_ASSIGN(Expression part, parse_expression_guarded());
    if (dialect_in(kTsqlDateParts)) part = normalize_tsql_date_part(std::move(part));
    if (!match_token(TokenType::From) && !match_token(TokenType::Comma))
      return error_at_current("Expected FROM or comma in DATE_PART");
    TRY_ASSIGN(Expression value, parse_expression_guarded());
    TRY(expect_token(TokenType::RParen));
    if (dialect_in(kSnowflakeUnits) && has_date_part_name(part)) part = date_part_name_to_var(std::move(part));
    std::vector<Expression> args;
    args.push_back(std::move(part));
    args.push_back(std::move(value));
    normalize_date_unit_argument(*this, "DATE_PART", args);
    return Out(make_function_node("DATE_PART", std::move(args)));
  }

  if (canonical == "DATEADD") {
    std::vector<Expression> args;
    TRY_ASSIGN(Expression a, aliased());
    args.push_back(std::move(a));
    TRY(expect_token(TokenType::Comma));
    TRY_ASSIGN(Expression b, aliased());
    args.push_back(std::move(b));
    if (!match_token(TokenType::Comma)) {
      TRY(expect_token(TokenType::RParen));
      return Out(make_function_node(name, std::move(args)));
    }
    TRY_ASSIGN(Expression c, aliased());
    args.push_back(std::move(c));
    TRY(expect_token(TokenType::RParen));
    if (dialect_in(kSnowflakeUnits) && snowflake_unit_from_name(args[0]))
      args[0] = date_part_name_to_var(args[0].take());
    normalize_date_unit_argument(*this, name, args);
    return Out(make_function_node(name, std::move(args)));
  }

  if (canonical == "DATEDIFF") {
    std::vector<Expression> args;
    TRY_ASSIGN(Expression a, aliased());
    args.push_back(std::move(a));
    TRY(expect_token(TokenType::Comma));
    do {
      TRY_ASSIGN(Expression more, aliased());
      args.push_back(std::move(more));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
    if (dialect_in(kSnowflakeUnits) && args.size() == 3) {
      if (auto unit = snowflake_unit_from_argument(args)) {
        DateDiffFunc d;
        d.this_ = std::move(args[2]);
        d.expression = std::move(args[1]);
        d.unit = *unit;
        return Out(Expression::make<K::DateDiff>(std::move(d)));
      }
    }
    normalize_date_unit_argument(*this, name, args);
    return Out(make_function_node(name, std::move(args)));
  }

  if (canonical == "LAST_DAY") {
    LastDayFunc f;
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.unit, parse_date_time_field());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::LastDay>(std::move(f)));
  }

  if (is_from_parts(canonical)) {
    TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node(name, std::move(args)));
  }

  if (canonical == "COALESCE") {
    TRY_ASSIGN(std::vector<Expression> args, optional_list());
    TRY(expect_token(TokenType::RParen));
    VarArgFunc f;
    f.expressions = std::move(args);
    if (dialect_in(kKeepsCoalesceName)) f.original_name = std::string(name);
    return Out(Expression::make<K::Coalesce>(std::move(f)));
  }

  if (canonical == "NVL") {
    TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
    TRY(expect_token(TokenType::RParen));
    if (args.size() == 2) {
      BinaryFunc f;
      f.this_ = std::move(args[0]);
      f.expression = std::move(args[1]);
      f.original_name = "NVL";
      return Out(Expression::make<K::Nvl>(std::move(f)));
    }
    const std::string_view call_name = args.size() < 2 ? name : std::string_view("COALESCE");
    return Out(make_function_node(call_name, std::move(args)));
  }

  if (canonical == "NVL2") {
    TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
    TRY(expect_token(TokenType::RParen));
    // Exactly three arguments fit the typed node; any other count keeps the call plain, with every
    // argument written.
    if (args.size() != 3) return Out(make_function_node(name, std::move(args)));
    Nvl2Func f;
    f.this_ = std::move(args[0]);
    f.true_value = std::move(args[1]);
    f.false_value = std::move(args[2]);
    return Out(Expression::make<K::Nvl2>(std::move(f)));
  }

  if (canonical == "IFNULL") {
    TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
    TRY(expect_token(TokenType::RParen));
    if (args.size() < 2) return Out(make_function_node(name, std::move(args)));
    VarArgFunc f;
    f.expressions = std::move(args);
    f.original_name = dialect_in(kKeepsCoalesceName) ? std::string(name) : std::string("IFNULL");
    return Out(Expression::make<K::Coalesce>(std::move(f)));
  }

  if (canonical == "ARRAY_INTERSECT") {
    VarArgFunc f;
    do {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      f.expressions.push_back(std::move(e));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
    f.original_name = std::string(name);
    return Out(Expression::make<K::ArrayIntersect>(std::move(f)));
  }

  if (canonical == "STRUCT") {
    std::vector<Expression> items;
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(items, parse_struct_items());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node(name, std::move(items)));
  }

  if (canonical == "FLATTEN") {
    TRY_ASSIGN(std::vector<Expression> args, parse_function_arguments());
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node(name, std::move(args)));
  }

  if (canonical == "CURRENT_SCHEMAS") {
    CurrentSchemas c;
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(c.this_, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::CurrentSchemas>(std::move(c)));
  }

  if (canonical == "RANGE_N") {
    RangeN r;
    TRY_ASSIGN(r.this_, stack_guard::run([this] { return parse_bitwise_or(); }));
    TRY(expect_token(TokenType::Between));
    while (!check(TokenType::RParen) && !check(TokenType::Each)) {
      TRY_ASSIGN(Expression range, parse_expression_guarded());
      r.expressions.push_back(std::move(range));
      if (!match_token(TokenType::Comma)) break;
    }
    if (match_token(TokenType::Each)) {
      TRY_ASSIGN(r.each, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    return Out(Expression::make<K::RangeN>(std::move(r)));
  }

  if (canonical == "XMLTABLE") {
    TRY_ASSIGN(std::optional<Expression> table, parse_xmltable());
    if (!table) return error_at_current("Failed to parse XMLTABLE");
    TRY(expect_token(TokenType::RParen));
    return Out(std::move(*table));
  }

  if (canonical == "XMLELEMENT") {
    TRY_ASSIGN(std::optional<Expression> element, parse_xml_element_arguments());
    TRY(expect_token(TokenType::RParen));
    if (!element) return Out(make_function_node(name, {}));
    if (element->is(K::Function)) element->payload<K::Function>().name = std::string(name);
    return Out(std::move(*element));
  }

  if (canonical == "XMLATTRIBUTES") {
    std::vector<Expression> items;
    if (!check(TokenType::RParen)) {
      do {
        TRY_ASSIGN(Expression item, parse_expression_guarded());
        if (match_token(TokenType::As)) {
          TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
          Alias a;
          a.this_ = std::move(item);
          a.alias = std::move(alias);
          item = Expression::make<K::Alias>(std::move(a));
        }
        items.push_back(std::move(item));
      } while (match_token(TokenType::Comma));
    }
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node("XMLATTRIBUTES", std::move(items)));
  }

  if (canonical == "XMLCOMMENT") {
    TRY_ASSIGN(std::vector<Expression> args, optional_list());
    TRY(expect_token(TokenType::RParen));
    return Out(make_function_node("XMLCOMMENT", std::move(args)));
  }

  if (canonical == "TRANSFORM") {
    QueryTransform q;
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(q.expressions, parse_lambda_argument_list());
    }
    TRY(expect_token(TokenType::RParen));
    if (check(TokenType::Row) && check_next(TokenType::Format)) {
      advance();
      TRY_ASSIGN(q.row_format_before, parse_row_format_tail());
    }
    if (match_text_sequence({"RECORDWRITER"})) {
      TRY_ASSIGN(q.record_writer, parse_expression_guarded());
    }
    if (!check(TokenType::Using)) {
      // A row format or record writer needs the USING clause; without one the call is a plain
      // TRANSFORM(...).
      if (q.row_format_before || q.record_writer) {
        TRY(expect_token(TokenType::Using));
      }
      Function f;
      f.name = std::string(name);
      f.args = std::move(q.expressions);
      f.quoted = quoted;
      return Out(Expression::make<K::Function>(std::move(f)));
    }
    advance();
    TRY_ASSIGN(q.command_script, parse_expression_guarded());
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(q.schema, parse_paren_schema(std::nullopt));
    }
    if (check(TokenType::Row) && check_next(TokenType::Format)) {
      advance();
      TRY_ASSIGN(q.row_format_after, parse_row_format_tail());
    }
    if (match_text_sequence({"RECORDREADER"})) {
      TRY_ASSIGN(q.record_reader, parse_expression_guarded());
    }
    return Out(Expression::make<K::QueryTransform>(std::move(q)));
  }

  return Out();
}

}  // namespace zsql
