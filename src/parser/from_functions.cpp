// Table functions in FROM (generic calls, UNNEST, VIEW / MERGE around a query, JSON_TABLE,
// XMLTABLE, OPENJSON, SEMANTIC_VIEW, a call followed by a dotted name), stage references and
// the {name} / ${name} parameters.
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

bool is_word_token(TokenType t) { return t == T::Identifier || t == T::Var; }

}  // namespace

Result<Expression> Parser::parse_table_function(Identifier first) {
  const std::string& a = first.name;
  if ((qn::iequals(a, "VIEW") || qn::iequals(a, "MERGE")) && (check(T::Select) || check(T::With))) {
    TRY_ASSIGN(Expression stmt, parse_statement());
    TRY_ASSIGN(Token close, expect_token(T::RParen));
    std::vector<Expression> args;
    args.push_back(std::move(stmt));
    return qn::function_node(std::move(first.name), std::move(args), qn::texts(close.trailing_comments()));
  }
  if (qn::iequals(a, "XMLTABLE")) {
    TRY_ASSIGN(std::optional<Expression> node, parse_xmltable());
    if (!node) return error_at_current("Failed to parse XMLTABLE");
    TRY(expect_token(T::RParen));
    return std::move(*node);
  }
  if (qn::iequals(a, "OPENJSON")) {
    TRY_ASSIGN(std::optional<Expression> node, parse_openjson());
    if (!node) return error_at_current("Failed to parse OPENJSON");
    return std::move(*node);
  }
  if (qn::iequals(a, "JSON_TABLE")) return parse_json_table();
  if (qn::iequals(a, "SEMANTIC_VIEW")) {
    TRY_ASSIGN(Expression node, parse_semantic_view());
    TRY(expect_token(T::RParen));
    return node;
  }

  std::vector<Expression> args;
  if (!check(T::RParen)) {
    TRY_ASSIGN(args, parse_function_arguments());
  }
  TRY_ASSIGN(Token close, expect_token(T::RParen));
  if (qn::iequals(a, "UNNEST")) return finish_unnest(std::move(args));
  std::string name = std::move(first.name);
  if (check(T::With) && check_next(T::Ordinality)) {
    current += 2;
    name += " WITH ORDINALITY";
  }
  Expression fn = qn::function_node(std::move(name), std::move(args), qn::texts(close.trailing_comments()));
  if (!match_token(T::Dot)) return fn;
  pending_name_dot = false;
  std::vector<Identifier> parts;
  TRY_ASSIGN(Identifier p1, parse_table_name_part());
  parts.push_back(std::move(p1));
  for (int i = 0; i < 2 && match_name_dot(); ++i) {
    TRY_ASSIGN(Identifier p, parse_table_name_part());
    parts.push_back(std::move(p));
  }
  TableRef table;
  table.name = std::move(parts.back());
  if (parts.size() >= 2) table.schema = std::move(parts[parts.size() - 2]);
  if (parts.size() == 3) table.catalog = std::move(parts[0]);
  table.identifier_func = std::move(fn);
  table.trailing_comments = previous_trailing_comments();
  return expression_from_table_ref(std::move(table));
}

Result<Expression> Parser::finish_unnest(std::vector<Expression> args) {
  bool ordinality = false;
  if (check(T::With) && check_next(T::Ordinality)) {
    current += 2;
    ordinality = true;
  } else if (match_text_sequence({"WITH", "OFFSET"})) {
    ordinality = true;
  }
  std::optional<std::string> offset_alias;
  if (ordinality && dialect_is(DialectType::BigQuery)) {
    if (check(T::Identifier) || check(T::Var)) offset_alias = advance_text();
    else if (match_token(T::As)) offset_alias = advance_text();
  }
  if (args.empty()) return error_at_current("Expected expression in UNNEST");
  UnnestFunc unnest;
  unnest.this_ = std::move(args.front());
  for (std::size_t i = 1; i < args.size(); ++i) unnest.expressions.push_back(std::move(args[i]));
  unnest.with_ordinality = ordinality;
  if (offset_alias) unnest.offset_alias = qn::ident(std::move(*offset_alias));
  return Expression::make<NodeKind::Unnest>(std::move(unnest));
}

Result<Expression> Parser::parse_dotted_table_function(std::string name) {
  std::vector<Expression> args;
  if (!check(T::RParen)) {
    TRY_ASSIGN(args, parse_function_arguments());
  }
  TRY_ASSIGN(Token close, expect_token(T::RParen));
  return qn::function_node(std::move(name), std::move(args), qn::texts(close.trailing_comments()));
}

Result<Expression> Parser::parse_json_table() {
  JSONTable table;
  TRY_ASSIGN(std::optional<Expression> doc, try_parse_bitwise_or());
  table.this_ = doc ? std::move(*doc) : Expression();
  if (match_text_sequence({"FORMAT", "JSON"})) {
    JSONFormat format;
    format.this_ = std::move(table.this_);
    table.this_ = Expression::make<NodeKind::JSONFormat>(std::move(format));
  }
  if (match_token(T::Comma)) {
    TRY_ASSIGN(table.path, parse_string_literal());
  }
  if (match_text_sequence({"ERROR", "ON", "ERROR"})) table.error_handling = qn::var_node("ERROR ON ERROR");
  else if (match_text_sequence({"NULL", "ON", "ERROR"})) table.error_handling = qn::var_node("NULL ON ERROR");
  if (match_text_sequence({"ERROR", "ON", "EMPTY"})) table.empty_handling = qn::var_node("ERROR ON EMPTY");
  else if (match_text_sequence({"NULL", "ON", "EMPTY"})) table.empty_handling = qn::var_node("NULL ON EMPTY");
  TRY_ASSIGN(table.schema, parse_table_function_columns());
  TRY(expect_token(T::RParen));
  return Expression::make<NodeKind::JSONTable>(std::move(table));
}

// ---- XMLTABLE, OPENJSON ----

MaybeExpr Parser::parse_optional_alias(std::optional<Expression> expr) {
  if (!expr) return std::optional<Expression>();
  std::optional<std::string> keyword;
  bool explicit_as = false;
  if (check(T::Alias) || check(T::As)) {
    keyword = qn::written_text(*this, peek_token());
    explicit_as = true;
    advance();
    if (match_token(T::LParen)) {
      std::vector<Identifier> names;
      for (;;) {
        std::optional<Expression> name = parse_name_or_string();
        if (!name) break;
        names.push_back(std::move(name->as<Identifier>()));
        if (!match_token(T::Comma)) break;
      }
      match_token(T::RParen);
      if (!names.empty()) {
        return std::optional<Expression>(
            qn::alias_node(std::move(*expr), qn::ident(""), true, std::move(keyword), std::move(names)));
      }
    }
  }
  std::optional<Expression> name = parse_name_or_string();
  if (!name) return std::optional<Expression>(std::move(*expr));
  return std::optional<Expression>(qn::alias_node(std::move(*expr), std::move(name->as<Identifier>()),
                                                  explicit_as, std::move(keyword)));
}

MaybeExpr Parser::parse_xml_namespaces() {
  std::vector<Expression> entries;
  do {
    if (match_text_sequence({"DEFAULT"})) {
      TRY_ASSIGN(std::optional<Expression> uri, parse_string_literal());
      if (uri) entries.push_back(std::move(*uri));
    } else {
      TRY_ASSIGN(std::optional<Expression> uri, parse_string_literal());
      if (uri) {
        TRY_ASSIGN(std::optional<Expression> entry, parse_optional_alias(std::move(uri)));
        if (entry) entries.push_back(std::move(*entry));
      }
    }
  } while (match_token(T::Comma));
  if (entries.empty()) return std::optional<Expression>();
  return std::optional<Expression>(qn::tuple_node(std::move(entries)));
}

MaybeExpr Parser::parse_xmltable() {
  XMLTable table;
  if (match_text_sequence({"XMLNAMESPACES", "("})) {
    TRY_ASSIGN(table.namespaces, parse_xml_namespaces());
    match_text_sequence({")", ","});
  }
  TRY_ASSIGN(std::optional<Expression> pattern, parse_string_literal());
  if (!pattern) return std::optional<Expression>();
  table.this_ = std::move(*pattern);
  if (match_text_sequence({"PASSING"})) {
    match_text_sequence({"BY", "VALUE"});
    std::vector<Expression> args;
    for (;;) {
      if (check(T::RParen)) break;
      if (!at_end()) {
        std::string upper = qn::upper(current_text());
        if (upper == "RETURNING" || upper == "COLUMNS") break;
      }
      TRY_ASSIGN(std::optional<Expression> arg, parse_assignment());
      if (!arg) break;
      args.push_back(std::move(*arg));
      if (!match_token(T::Comma)) break;
    }
    if (!args.empty()) table.passing = qn::tuple_node(std::move(args));
  }
  if (match_text_sequence({"RETURNING", "SEQUENCE", "BY", "REF"})) table.by_ref = qn::boolean_node(true);
  if (match_text_sequence({"COLUMNS"})) {
    for (;;) {
      while (match_token(T::Comma)) continue;  // stray commas are skipped
      if (check(T::RParen)) break;
      TRY_ASSIGN(std::optional<Expression> column, parse_column_options());
      if (!column) break;
      table.columns.push_back(std::move(*column));
      if (!check(T::Comma)) break;
    }
  }
  return std::optional<Expression>(Expression::make<NodeKind::XMLTable>(std::move(table)));
}

MaybeExpr Parser::parse_xml_table_arguments() { return parse_xmltable(); }

MaybeExpr Parser::parse_openjson() {
  OpenJSON node;
  TRY_ASSIGN(node.this_, parse_expression_guarded());
  if (match_token(T::Comma)) {
    TRY_ASSIGN(node.path, parse_string_literal());
  }
  if (match_token(T::RParen)) {
    if (match_token(T::With)) {
      TRY(expect_token(T::LParen));
      for (;;) {
        TRY_ASSIGN(std::optional<Expression> name, parse_option_value());
        if (!name) break;
        OpenJSONColumnDef column;
        column.this_ = std::move(*name);
        TRY_ASSIGN(DataType type, parse_type());
        column.data_type = std::move(type);
        TRY_ASSIGN(column.path, parse_string_literal());
        if (match_token(T::As) && match_word("JSON")) column.as_json = qn::boolean_node(true);
        node.expressions.push_back(Expression::make<NodeKind::OpenJSONColumnDef>(std::move(column)));
        if (!match_token(T::Comma)) break;
      }
      TRY(expect_token(T::RParen));
    }
  }
  return std::optional<Expression>(Expression::make<NodeKind::OpenJSON>(std::move(node)));
}

// ---- SEMANTIC_VIEW ----

Result<Expression> Parser::parse_semantic_view_item() {
  auto expr = parse_or();
  if (!expr.ok()) return error_at_current("Expected expression in SEMANTIC_VIEW clause");
  Expression item = std::move(expr).value();
  if (match_token(T::As)) {
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    item = qn::alias_node(std::move(item), std::move(name));
  }
  return item;
}

Result<std::vector<Expression>> Parser::parse_semantic_view_items() {
  std::vector<Expression> items;
  TRY_ASSIGN(Expression first, parse_semantic_view_item());
  items.push_back(std::move(first));
  while (match_token(T::Comma)) {
    if (check_word("METRICS") || check_word("DIMENSIONS") || check_word("FACTS") || check(T::RParen) ||
        check(T::Where))
      break;
    TRY_ASSIGN(Expression item, parse_semantic_view_item());
    items.push_back(std::move(item));
  }
  return items;
}

Result<Expression> Parser::parse_semantic_view() {
  SemanticView view;
  TRY_ASSIGN(view.this_, parse_primary());
  while (!at_end() && !check(T::RParen)) {
    std::optional<Expression>* slot = nullptr;
    if (check_word("METRICS")) slot = &view.metrics;
    else if (check_word("DIMENSIONS")) slot = &view.dimensions;
    else if (check_word("FACTS")) slot = &view.facts;
    if (slot) {
      advance();
      TRY_ASSIGN(std::vector<Expression> items, parse_semantic_view_items());
      *slot = qn::tuple_node(std::move(items));
      continue;
    }
    if (match_token(T::Where)) {
      TRY_ASSIGN(view.where_, parse_expression_guarded());
    }
    break;
  }
  return Expression::make<NodeKind::SemanticView>(std::move(view));
}

// ---- stage references and parameters ----

Result<Expression> Parser::parse_stage_reference() {
  StageReference stage;
  bool read_path = true;
  const Token& first = peek_token();
  if (first.token_type == T::String) {
    std::string text = first.text_to_string();
    advance();
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
      stage.name = std::move(text);
    } else {
      stage.name = text.substr(0, slash);
      stage.path = text.substr(slash);
    }
    stage.quoted = true;
    read_path = false;
  } else if (first.token_type == T::Var) {
    stage.name = advance_text();
    while (match_token(T::Dot)) {
      stage.name += '.';
      if (check(T::Identifier) || check(T::Var)) {
        stage.name += current_text();
        advance();
      } else if (match_token(T::Percent)) {
        stage.name += '%';
        if (check(T::Identifier) || check(T::Var)) {
          stage.name += current_text();
          advance();
        }
      } else {
        break;
      }
    }
  } else {
    TRY(expect_token(T::DAt));
    stage.name.assign(1, '@');
    if (match_token(T::Tilde)) {
      stage.name += '~';
    } else if (match_token(T::Percent)) {
      stage.name += '%';
      while (check(T::Identifier) || check(T::Var)) {
        stage.name += current_text();
        advance();
        if (!match_token(T::Dot)) break;
        stage.name += '.';
      }
    } else {
      for (;;) {
        if (check(T::Identifier) || check(T::Var)) {
          stage.name += current_text();
          advance();
        } else if (check(T::QuotedIdentifier)) {
          stage.name += '"';
          stage.name += current_text();
          stage.name += '"';
          advance();
        } else if (match_token(T::Percent)) {
          stage.name += '%';
          if (check(T::Identifier) || check(T::Var)) {
            stage.name += current_text();
            advance();
          }
        } else if (!at_end() && current_is_nonreserved_keyword()) {
          stage.name += current_text();
          advance();
        } else {
          break;
        }
        if (!match_token(T::Dot)) break;
        stage.name += '.';
      }
    }
  }
  if (read_path && match_token(T::Slash)) {
    std::string path = "/";
    for (;;) {
      if (at_end()) break;
      TokenType t = peek_token().token_type;
      if (t == T::Dot || t == T::Dash || t == T::Star || t == T::Number || is_word_token(t) || t == T::To ||
          current_is_nonreserved_keyword()) {
        path += current_text();
        advance();
      } else if (t == T::Slash) {
        path += '/';
        advance();
      } else {
        break;
      }
    }
    stage.path = std::move(path);
  }
  if (match_token(T::LParen)) {
    for (;;) {
      if (check_word("FILE_FORMAT")) {
        advance();
        TRY(expect_token(T::FArrow));
        TRY_ASSIGN(stage.file_format, parse_primary());
      } else if (check_word("PATTERN") || check(T::Pattern)) {
        advance();
        TRY(expect_token(T::FArrow));
        TRY_ASSIGN(Expression pattern, parse_primary());
        if (const Literal* lit = pattern.get_if<Literal>(); lit && lit->tag() == Literal::Tag::String)
          stage.pattern = lit->as<Literal::String>().value;
      } else {
        break;
      }
      if (!match_token(T::Comma)) break;
    }
    TRY(expect_token(T::RParen));
  }
  return Expression::make<NodeKind::StageReference>(std::move(stage));
}

namespace {

bool parameter_name_here(const Parser& p) {
  if (p.at_end()) return false;
  TokenType t = p.peek_token().token_type;
  return t == T::Identifier || t == T::QuotedIdentifier || t == T::Var || p.current_is_nonreserved_keyword();
}

}  // namespace

Result<Expression> Parser::parse_brace_parameter() {
  advance();  // {
  if (!parameter_name_here(*this)) return error_at_current("Expected identifier after {");
  Parameter param;
  param.name = advance_text();
  param.style = ParameterStyle::Brace;
  TRY(expect_token(T::RBrace));
  return Expression::make<NodeKind::Parameter>(std::move(param));
}

Result<Expression> Parser::parse_dollar_brace_parameter() {
  current += 2;  // $ {
  if (!parameter_name_here(*this)) return error_at_current("Expected identifier after ${");
  Parameter param;
  param.name = advance_text();
  param.style = ParameterStyle::DollarBrace;
  if (match_token(T::Colon)) {
    if (!parameter_name_here(*this)) return error_at_current("Expected identifier after : in ${...}");
    param.expression = advance_text();
  }
  TRY(expect_token(T::RBrace));
  return Expression::make<NodeKind::Parameter>(std::move(param));
}

}  // namespace zsql
