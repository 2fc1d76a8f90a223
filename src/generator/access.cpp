// Aliases, lambdas, element and member access, and the small call forms.
#include "core/utf8.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

// Nodes after which Oracle writes an alias without AS.
bool oracle_alias_without_as(const Expression& e) {
  switch (e.kind()) {
    case K::Select: case K::Subquery: case K::JoinedTable: case K::MatchRecognize: case K::Unnest: case K::Paren:
    case K::TableFromRows: case K::JSONTable: case K::XMLTable:
      return true;
    default:
      return false;
  }
}

bool arrow_json_extract(const Expression& e, bool scalar_too) {
  if (!(e.is(K::JsonExtract) || (scalar_too && e.is(K::JsonExtractScalar)))) return false;
  const JsonExtractFunc* f = e.get_if<JsonExtractFunc>();
  return f && f->arrow_syntax;
}

}  // namespace

Status Generator::write_alias_identifier(const Identifier& identifier) {
  const bool quote = identifier.quoted || identifier_is_reserved(identifier.name);
  std::string lowered;
  std::string_view name = identifier.name;
  if (!identifier.quoted && cfg_->lowercase_unquoted_identifiers) {
    lowered = identifier.name;
    for (char& c : lowered)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    name = lowered;
  }
  if (!quote) {
    write_raw(name);
  } else {
    char32_t open = cfg_->identifier_quote_open, close = cfg_->identifier_quote_close;
    if (is(D::ClickHouse) && source_is(D::ClickHouse) && open == U'"' && name.find('"') != std::string_view::npos)
      open = close = U'`';
    append_utf8(output, open);
    if (close < 0x80) {
      char c = static_cast<char>(close);
      for (char ch : name) {
        output.push_back(ch);
        if (ch == c) output.push_back(c);
      }
    } else {
      output.append(name);
    }
    append_utf8(output, close);
  }
  write_trailing_comments(identifier.trailing_comments);
  return ok_status();
}

Status Generator::generate_alias(const Alias& node) {
  if (node.this_.is(K::Column)) {
    const Column& c = node.this_.as<Column>();
    if (c.table) {
      TRY(write_identifier(*c.table));
      write_raw('.');
    }
    TRY(write_identifier(c.name));
  } else {
    TRY(generate_expression_guarded(node.this_));
  }
  const bool comments_before = !node.pre_alias_comments.empty() && !node.trailing_comments.empty();
  if (comments_before) write_trailing_comments(node.pre_alias_comments);
  write_space();
  if (!(is(D::Oracle) && oracle_alias_without_as(node.this_))) {
    if (is(D::ClickHouse) && node.alias_keyword) write_raw(*node.alias_keyword);
    else write_keyword("AS");
    write_space();
  }
  auto column_list = [&]() -> Status {
    write_raw('(');
    for (std::size_t i = 0; i < node.column_aliases.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_alias_identifier(node.column_aliases[i]));
    }
    write_raw(')');
    return ok_status();
  };
  if (is(D::BigQuery) || node.column_aliases.empty()) {
    TRY(write_alias_identifier(node.alias));
  } else if (!node.alias.name.empty()) {
    TRY(write_alias_identifier(node.alias));
    TRY(column_list());
  } else {
    TRY(column_list());
  }
  if (!node.trailing_comments.empty()) write_trailing_comments(node.trailing_comments);
  else write_trailing_comments(node.pre_alias_comments);
  return ok_status();
}

Status Generator::generate_aliases(const Aliases& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("AS");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_filter(const Filter& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("FILTER");
  write_raw('(');
  write_keyword("WHERE");
  write_space();
  TRY(generate_expression_guarded(node.expression));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_lambda(const LambdaExpr& node) {
  auto parameters = [&](std::span<const Identifier> ids) -> Status {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(ids[i]));
    }
    return ok_status();
  };
  if (node.colon) {
    write_keyword("LAMBDA");
    write_space();
    TRY(parameters(node.parameters));
    write_raw(" : ");
  } else if (node.parameters.size() == 1) {
    TRY(write_identifier(node.parameters[0]));
    write_raw(" -> ");
  } else {
    write_raw('(');
    TRY(parameters(node.parameters));
    write_raw(") -> ");
  }
  if (is(D::ClickHouse) && node.body.is(K::Lambda)) {
    const LambdaExpr& inner = node.body.as<LambdaExpr>();
    if (inner.colon) return generate_expression_guarded(node.body);
    write_raw('(');
    TRY(parameters(inner.parameters));
    write_raw(") -> ");
    return generate_expression_guarded(inner.body);
  }
  return generate_expression_guarded(node.body);
}

Status Generator::generate_subscript(const Subscript& node) {
  const bool wrap = arrow_json_extract(node.this_, false);
  if (wrap) write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (wrap) write_raw(')');
  write_raw('[');
  TRY(generate_expression_guarded(node.index));
  write_raw(']');
  return ok_status();
}

Status Generator::generate_array_slice(const ArraySlice& node) {
  const bool wrap = arrow_json_extract(node.this_, true);
  if (wrap) write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (wrap) write_raw(')');
  write_raw('[');
  if (node.start) TRY(generate_expression_guarded(*node.start));
  write_raw(':');
  if (node.end) TRY(generate_expression_guarded(*node.end));
  write_raw(']');
  return ok_status();
}

Status Generator::generate_dot(const DotAccess& node) {
  TRY(generate_expression_guarded(node.this_));
  const bool colon =
      is(D::Snowflake) && (node.this_.is(K::Cast) || node.this_.is(K::TryCast) || node.this_.is(K::SafeCast));
  write_raw(colon ? ':' : '.');
  return write_identifier(node.field);
}

Status Generator::generate_at_index(const AtIndex& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("AT");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_method_call(const MethodCall& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw('.');
  if (node.method.quoted) {
    // The closing quote inside the name is doubled so that the name cannot end early.
    append_utf8(output, cfg_->method_quote_char);
    char32_t close = cfg_->identifier_quote_close;
    if (close < 0x80) {
      for (char ch : node.method.name) {
        output.push_back(ch);
        if (ch == static_cast<char>(close)) output.push_back(ch);
      }
    } else {
      output.append(node.method.name);
    }
    append_utf8(output, close);
  } else {
    write_raw(node.method.name);
  }
  write_raw('(');
  TRY(generate_list(node.args));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_comprehension(const Comprehension& node) {
  write_raw('[');
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("FOR");
  write_space();
  TRY(generate_expression_guarded(node.expression));
  if (node.position) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.position));
  }
  if (node.iterator) {
    write_space();
    write_keyword("IN");
    write_space();
    TRY(generate_expression_guarded(*node.iterator));
  }
  if (node.condition) {
    write_space();
    write_keyword("IF");
    write_space();
    TRY(generate_expression_guarded(*node.condition));
  }
  write_raw(']');
  return ok_status();
}

Status Generator::generate_format_phrase(const FormatPhrase& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw(" (");
  write_keyword("FORMAT");
  write_space();
  // A quote inside the format text is doubled so that it cannot end the text early.
  write_quoted_doubling(node.format, '\'');
  write_raw(')');
  return ok_status();
}

Status Generator::generate_named_argument(const NamedArgument& node) {
  TRY(write_identifier(node.name));
  switch (node.separator) {
    case NamedArgSeparator::DArrow: write_raw(" => "); break;
    case NamedArgSeparator::ColonEq: write_raw(" := "); break;
    case NamedArgSeparator::Eq: write_raw(" = "); break;
  }
  return generate_expression_guarded(node.value);
}

Status Generator::generate_next_value_for(const NextValueFor& node) {
  write_keyword("NEXT VALUE FOR");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.order) {
    write_space();
    write_keyword("OVER");
    write_raw(" (");
    TRY(generate_expression_guarded(*node.order));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_table_argument(const TableArgument& node) {
  write_keyword(node.prefix);
  write_space();
  return generate_expression_guarded(node.this_);
}

}  // namespace zsql
