// JSON functions: extraction (with the arrow operators and split paths), JSON path nodes,
// the SQL/JSON constructors and aggregates, JSON_TABLE and OPENJSON, and the type-test, format,
// cast and modification forms.
#include "generator/functions_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace fn;

namespace {

constexpr DialectSet kArrowTargets = {D::PostgreSQL, D::MySQL, D::DuckDB, D::SQLite, D::StarRocks, D::CockroachDB};
constexpr DialectSet kPostgresRedshift = {D::PostgreSQL, D::Redshift};
// Targets where "||" is no string concatenation: a path built from parts uses CONCAT there.
constexpr DialectSet kConcatFunctionTargets = {D::MySQL, D::TSQL, D::Fabric, D::SingleStore,
                                               D::TiDB,  D::Doris, D::StarRocks};

// The keys of a JSON path text: "$." or "$" dropped, keys split at "." and "[", bracket keys
// taken without their quotes, a "[*]" step dropped.
std::vector<std::string> split_json_path(std::string_view path) {
  std::vector<std::string> keys;
  if (path.starts_with("$.")) path.remove_prefix(2);
  else if (path.starts_with("$")) path.remove_prefix(1);
  std::string current;
  auto flush = [&] {
    if (!current.empty()) keys.push_back(std::move(current));
    current.clear();
  };
  std::size_t i = 0;
  while (i < path.size()) {
    const char c = path[i];
    if (c == '.') {
      flush();
      ++i;
    } else if (c == '[') {
      flush();
      ++i;
      std::string key;
      while (i < path.size()) {
        const char b = path[i];
        if (b == '\'' || b == '"') {
          const std::size_t close = path.find(b, i + 1);
          const std::size_t end = close == std::string_view::npos ? path.size() : close;
          key.append(path.substr(i + 1, end - i - 1));
          i = close == std::string_view::npos ? path.size() : close + 1;
        } else if (b == ']') {
          ++i;
          break;
        } else {
          key.push_back(b);
          ++i;
        }
      }
      if (key != "*") keys.push_back(std::move(key));
    } else {
      current.push_back(c);
      ++i;
    }
  }
  flush();
  return keys;
}

// A run of bracket steps "[0]", "[*]", "['k']" or "[\"k\"]" (a quoted key holding no quote of
// its own kind), optionally joined by ".name" steps, and nothing else.
bool well_formed_bracket_steps(std::string_view text, bool allow_names) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '.' && allow_names) {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '.' && text[j] != '[') ++j;
      std::string_view name = text.substr(i + 1, j - i - 1);
      if (name.empty() || !all_alnum_or(name, "_")) return false;
      i = j;
      continue;
    }
    if (text[i] != '[' || i + 1 >= text.size()) return false;
    const char q = text[i + 1];
    std::size_t close;
    if (q == '\'' || q == '"') {
      const std::size_t end = text.find(q, i + 2);
      if (end == std::string_view::npos || end + 1 >= text.size() || text[end + 1] != ']') return false;
      close = end + 1;
    } else {
      close = text.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      std::string_view inner = text.substr(i + 1, close - i - 1);
      if (inner != "*" && (inner.empty() || inner.find_first_not_of("0123456789") != std::string_view::npos)) return false;
    }
    i = close + 1;
  }
  return true;
}

}  // namespace

// ---- extraction ----

Status Generator::generate_json_extract_func(std::string_view name, const JsonExtractFunc& node) {
  if (node.arrow_syntax && target_in(kArrowTargets)) {
    TRY(generate_expression_guarded(node.this_));
    write_raw(name == "JSON_EXTRACT_SCALAR" ? " ->> " : " -> ");
    return generate_expression_guarded(node.path);
  }
  std::string_view written = name;
  if (node.hash_arrow_syntax) {
    if (target_in(kPostgresRedshift)) {
      TRY(generate_expression_guarded(node.this_));
      write_raw(" #>> ");
      return generate_expression_guarded(node.path);
    }
  } else if (is(D::PostgreSQL) && name == "JSON_EXTRACT") {
    written = "JSON_EXTRACT_PATH";
  } else if (target_in(kPostgresRedshift) && (name == "JSON_EXTRACT_SCALAR" || name == "JSON_EXTRACT")) {
    written = "JSON_EXTRACT_PATH_TEXT";
  }

  write_keyword(written);
  write_raw('(');
  const Expression* document = &node.this_;
  if (is(D::Redshift) && document->is(K::Cast) && document->as<Cast>().to->tag() == DataType::Tag::Json)
    document = &document->as<Cast>().this_;
  TRY(generate_expression_guarded(*document));
  const std::string* path_text = plain_string_text(node.path);
  if (written != name && path_text) {
    for (const std::string& key : split_json_path(*path_text)) {
      write_raw(", ");
      TRY(write_string_literal(key));
    }
  } else {
    write_raw(", ");
    TRY(generate_expression_guarded(node.path));
  }
  if (node.wrapper_option) {
    write_space();
    write_keyword(*node.wrapper_option);
  }
  if (node.quotes_option) {
    write_space();
    write_keyword(*node.quotes_option);
    if (node.on_scalar_string) {
      write_space();
      write_keyword("ON SCALAR STRING");
    }
  }
  if (node.on_error) {
    write_space();
    write_keyword(*node.on_error);
  }
  if (node.returning) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_data_type(*node.returning));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_json_path_func(std::string_view name, const JsonPathFunc& node) {
  if (name == "JSON_EXTRACT_PATH" && target_in(kPostgresRedshift)) {
    TRY(generate_expression_guarded(node.this_));
    write_raw(" #> ");
    if (node.paths.size() == 1) return generate_expression_guarded(node.paths[0]);
    write_keyword("ARRAY");
    write_raw('[');
    TRY(generate_list(node.paths));
    write_raw(']');
    return ok_status();
  }
  return write_fixed_call(name, node, 0);
}

Status Generator::generate_j_s_o_n_extract(const JSONExtract& node) {
  if (!node.variant_extract) {
    write_keyword("JSON_EXTRACT");
    write_raw('(');
    TRY(generate_expression_guarded(node.this_));
    write_raw(", ");
    TRY(generate_expression_guarded(node.expression));
    for (const Expression& e : node.expressions) {
      write_raw(", ");
      TRY(generate_expression_guarded(e));
    }
    write_raw(')');
    return ok_status();
  }
  if (!is(D::Databricks)) {
    write_keyword("GET_PATH");
    write_raw('(');
    TRY(generate_expression_guarded(node.this_));
    write_raw(", ");
    TRY(generate_expression_guarded(node.expression));
    write_raw(')');
    return ok_status();
  }

  // Databricks: document:path.
  TRY(generate_expression_guarded(node.this_));
  write_raw(':');
  const std::string* text = plain_string_text(node.expression);
  if (!text) return generate_expression_guarded(node.expression);
  const std::string_view path = *text;
  if (path.size() >= 2 && path[0] == '[' && (path[1] == '"' || path[1] == '\'') && well_formed_bracket_steps(path, true)) {
    write_raw(path);
    return ok_status();
  }
  // A key that is no plain identifier, in brackets and quotes that it does not hold itself.
  auto write_quoted_key = [&](std::string_view key) -> Status {
    if (key.find('"') == std::string_view::npos) {
      write_raw("[\"");
      write_raw(key);
      write_raw("\"]");
    } else if (key.find('\'') == std::string_view::npos) {
      write_raw("['");
      write_raw(key);
      write_raw("']");
    } else {
      TRY(report_unsupported("a JSON path key holding both quote characters"));
      write_raw("[\"");
      for (char c : key)
        if (c != '"') output.push_back(c);
      write_raw("\"]");
    }
    return ok_status();
  };
  auto write_key = [&](std::string_view key) -> Status {
    if (is_plain_identifier(key)) {
      write_raw(key);
      return ok_status();
    }
    return write_quoted_key(key);
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string_view piece = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (start) write_raw('.');
    const std::size_t bracket = piece.find('[');
    if (bracket == std::string_view::npos) {
      TRY(write_key(piece));
    } else if (well_formed_bracket_steps(piece.substr(bracket), false)) {
      if (bracket > 0) TRY(write_key(piece.substr(0, bracket)));
      write_raw(piece.substr(bracket));
    } else {
      TRY(write_quoted_key(piece));
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return ok_status();
}

Status Generator::generate_j_s_o_n_extract_quote(const JSONExtractQuote& node) {
  if (node.option) {
    TRY(generate_expression_guarded(*node.option));
    write_space();
  }
  write_keyword("QUOTES");
  if (node.scalar) write_keyword(" SCALAR_ONLY");
  return ok_status();
}

// ---- JSON paths ----

Status Generator::generate_j_s_o_n_path(const JSONPath& node) {
  // The path text, with the steps that have no spelling in it (a key or an index taken from an
  // expression) kept as the expressions between the text parts.
  std::string text;
  std::vector<std::pair<std::string, const Expression*>> parts;
  for (const Expression& step : node.expressions) {
    switch (step.kind()) {
      case K::JSONPathRoot:
        text.push_back('$');
        continue;
      case K::JSONPathKey: {
        const Expression& key = step.as<JSONPathKey>().this_;
        text.push_back('.');
        if (const std::string* k = plain_string_text(key)) {
          if (all_alnum_or(*k, "_")) {
            text.append(*k);
          } else {
            // A quote or backslash inside the key is escaped so that it cannot end the key.
            text.push_back('"');
            for (char c : *k) {
              if (c == '"' || c == '\\') text.push_back('\\');
              text.push_back(c);
            }
            text.push_back('"');
          }
        } else {
          parts.emplace_back(std::move(text), &key);
          text.clear();
        }
        continue;
      }
      case K::JSONPathSubscript: {
        const Expression& index = step.as<JSONPathSubscript>().this_;
        text.push_back('[');
        if (const std::string* n = number_text(index)) {
          text.append(*n);
        } else {
          parts.emplace_back(std::move(text), &index);
          text.clear();
        }
        text.push_back(']');
        continue;
      }
      default: {
        TRY_ASSIGN(std::string step_text, generate_to_text(step));
        text.append(step_text);
        continue;
      }
    }
  }
  if (parts.empty()) return write_string_literal(text);

  const bool concat_function = target_in(kConcatFunctionTargets);
  if (concat_function) {
    write_keyword("CONCAT");
    write_raw('(');
  }
  const std::string_view separator = concat_function ? std::string_view(", ") : std::string_view(" || ");
  bool first = true;
  auto separate = [&] {
    if (!first) write_raw(separator);
    first = false;
  };
  for (const auto& [before, value] : parts) {
    if (!before.empty()) {
      separate();
      TRY(write_string_literal(before));
    }
    separate();
    TRY(generate_expression_guarded(*value));
  }
  if (!text.empty()) {
    separate();
    TRY(write_string_literal(text));
  }
  if (concat_function) write_raw(')');
  return ok_status();
}

Status Generator::generate_j_s_o_n_path_slice(const JSONPathSlice& node) {
  write_raw('[');
  if (node.start) TRY(generate_expression_guarded(*node.start));
  write_raw(':');
  if (node.end) TRY(generate_expression_guarded(*node.end));
  if (node.step) {
    write_raw(':');
    TRY(generate_expression_guarded(*node.step));
  }
  write_raw(']');
  return ok_status();
}

// ---- constructors ----

void Generator::write_json_null_handling(JsonNullHandling handling) {
  write_space();
  write_keyword(handling == JsonNullHandling::AbsentOnNull ? "ABSENT ON NULL" : "NULL ON NULL");
}

Status Generator::generate_json_object(const JsonObjectFunc& node) {
  write_keyword("JSON_OBJECT");
  write_raw('(');
  if (node.star) {
    write_raw('*');
  } else {
    const bool comma = cfg_->json_key_value_separator == "," || target_in({D::MySQL, D::BigQuery, D::SQLite});
    for (std::size_t i = 0; i < node.pairs.size(); ++i) {
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(node.pairs[i].first));
      write_raw(comma ? ", " : ": ");
      TRY(generate_expression_guarded(node.pairs[i].second));
    }
  }
  if (node.null_handling) write_json_null_handling(*node.null_handling);
  if (node.with_unique_keys) {
    write_space();
    write_keyword("WITH UNIQUE KEYS");
  }
  if (node.returning_type) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_data_type(*node.returning_type));
    if (node.format_json) {
      write_space();
      write_keyword("FORMAT JSON");
    }
    if (node.encoding) {
      write_space();
      write_keyword("ENCODING");
      write_space();
      write_raw(*node.encoding);
    }
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_j_s_o_n_array(const JSONArray& node) {
  write_keyword("JSON_ARRAY");
  write_raw('(');
  TRY(generate_list(node.expressions));
  if (node.null_handling) {
    write_space();
    TRY(generate_expression_guarded(*node.null_handling));
  }
  if (node.return_type) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_expression_guarded(*node.return_type));
  }
  if (node.strict) {
    write_space();
    write_keyword("STRICT");
  }
  write_raw(')');
  return ok_status();
}

// ---- aggregates ----

Status Generator::generate_json_object_agg(const JsonObjectAggFunc& node) {
  write_keyword("JSON_OBJECTAGG");
  write_raw('(');
  TRY(generate_expression_guarded(node.key));
  write_raw(": ");
  TRY(generate_expression_guarded(node.value));
  if (node.null_handling) write_json_null_handling(*node.null_handling);
  write_raw(')');
  return write_filter_clause(node.filter);
}

Status Generator::generate_json_array_agg(const JsonArrayAggFunc& node) {
  write_keyword("JSON_ARRAYAGG");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.order_by) {
    write_space();
    write_keyword("ORDER BY");
    write_space();
    TRY(write_ordered_items(*node.order_by));
  }
  if (node.null_handling) write_json_null_handling(*node.null_handling);
  write_raw(')');
  return write_filter_clause(node.filter);
}

Status Generator::generate_j_s_o_n_object_agg(const JSONObjectAgg& node) {
  write_keyword("JSON_OBJECTAGG");
  write_raw('(');
  TRY(generate_list(node.expressions));
  if (node.null_handling) {
    write_space();
    TRY(generate_expression_guarded(*node.null_handling));
  }
  if (node.unique_keys) {
    write_space();
    if (node.unique_keys->is(K::Boolean))
      write_keyword(node.unique_keys->as<BooleanLiteral>().value ? "WITH UNIQUE KEYS" : "WITHOUT UNIQUE KEYS");
  }
  if (node.return_type) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_expression_guarded(*node.return_type));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_j_s_o_n_array_agg(const JSONArrayAgg& node) {
  write_keyword("JSON_ARRAYAGG");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.order) {
    write_space();
    if (node.order->is(K::OrderBy)) {
      write_keyword("ORDER BY");
      write_space();
      TRY(write_ordered_items(node.order->as<OrderBy>().expressions));
    } else {
      TRY(generate_expression_guarded(*node.order));
    }
  }
  if (node.null_handling) {
    write_space();
    TRY(generate_expression_guarded(*node.null_handling));
  }
  if (node.return_type) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_expression_guarded(*node.return_type));
  }
  if (node.strict) {
    write_space();
    write_keyword("STRICT");
  }
  write_raw(')');
  return ok_status();
}

// ---- JSON_TABLE, OPENJSON and the query functions ----

Status Generator::generate_j_s_o_n_table(const JSONTable& node) {
  write_keyword("JSON_TABLE");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.path) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.path));
  }
  for (const auto* part : {&node.error_handling, &node.empty_handling, &node.schema}) {
    if (!*part) continue;
    write_space();
    TRY(generate_expression_guarded(**part));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_j_s_o_n_schema(const JSONSchema& node) {
  write_keyword("COLUMNS");
  write_raw('(');
  if (!cfg_->pretty || node.expressions.empty()) {
    TRY(generate_list(node.expressions));
    write_raw(')');
    return ok_status();
  }
  std::vector<std::string> columns;
  columns.reserve(node.expressions.size());
  std::size_t sum = 0;
  for (const Expression& column : node.expressions) {
    TRY_ASSIGN(std::string text, generate_to_text(column));
    sum += text.size();
    columns.push_back(std::move(text));
  }
  if (sum > cfg_->pretty_line_width) {
    write_newline();
    ++indent_level;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) write_raw(",\n");
      write_indent();
      write_raw(columns[i]);
    }
    write_newline();
    --indent_level;
    write_indent();
  } else {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) write_raw(", ");
      write_raw(columns[i]);
    }
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_j_s_o_n_column_def(const JSONColumnDef& node) {
  if (node.nested_schema) {
    write_keyword("NESTED");
    if (node.path) {
      write_space();
      write_keyword("PATH");
      write_space();
      TRY(generate_expression_guarded(*node.path));
    }
    write_space();
    return generate_expression_guarded(*node.nested_schema);
  }
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (node.kind) {
    write_space();
    write_raw(*node.kind);
  }
  if (node.format_json) {
    write_space();
    write_keyword("FORMAT JSON");
  }
  if (node.path) {
    write_space();
    write_keyword("PATH");
    write_space();
    TRY(generate_expression_guarded(*node.path));
  }
  if (node.ordinality) {
    write_space();
    write_keyword("FOR ORDINALITY");
  }
  return ok_status();
}

Status Generator::generate_open_j_s_o_n(const OpenJSON& node) {
  write_keyword("OPENJSON");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.path) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.path));
  }
  write_raw(')');
  if (node.expressions.empty()) return ok_status();
  write_space();
  write_keyword("WITH");
  write_raw(" (");
  if (!cfg_->pretty) {
    TRY(generate_list(node.expressions));
    write_raw(')');
    return ok_status();
  }
  write_newline();
  indent_level += 2;
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_raw(",\n");
    write_indent();
    TRY(generate_expression_guarded(node.expressions[i]));
  }
  write_newline();
  indent_level -= 2;
  write_raw(')');
  return ok_status();
}

Status Generator::generate_open_j_s_o_n_column_def(const OpenJSONColumnDef& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  if (node.data_type) TRY(generate_data_type(*node.data_type));
  else write_raw(node.kind);
  if (node.path) {
    write_space();
    TRY(generate_expression_guarded(*node.path));
  }
  if (node.as_json) write_keyword(" AS JSON");
  return ok_status();
}

Status Generator::generate_j_s_o_n_value(const JSONValue& node) {
  write_keyword("JSON_VALUE");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.path) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.path));
  }
  if (node.returning) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_expression_guarded(*node.returning));
  }
  if (node.on_condition) {
    write_space();
    TRY(generate_expression_guarded(*node.on_condition));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_j_s_o_n_exists(const JSONExists& node) {
  write_keyword("JSON_EXISTS");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.path) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.path));
  }
  if (node.passing) {
    write_space();
    write_keyword("PASSING");
    write_space();
    TRY(generate_expression_guarded(*node.passing));
  }
  if (node.on_condition) {
    write_space();
    TRY(generate_expression_guarded(*node.on_condition));
  }
  write_raw(')');
  return ok_status();
}

// ---- type test, format, cast, modification ----

Status Generator::generate_j_s_o_n(const JSON& node) {
  write_keyword("JSON");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (node.with_ && node.with_->is(K::Boolean)) write_keyword(node.with_->as<BooleanLiteral>().value ? " WITH" : " WITHOUT");
  if (node.unique) write_keyword(" UNIQUE KEYS");
  return ok_status();
}

Status Generator::generate_j_s_o_n_format(const JSONFormat& node) {
  if (node.this_) {
    TRY(generate_expression_guarded(*node.this_));
    write_space();
  }
  write_keyword("FORMAT JSON");
  return ok_status();
}

Status Generator::generate_j_s_o_n_cast(const JSONCast& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw(".:");
  using T = DataType::Tag;
  const T tag = node.to->tag();
  if (tag != T::Array && tag != T::Struct && tag != T::Map) return generate_data_type(*node.to);
  // The composite type in double quotes: written aside, then placed.
  std::string saved = std::move(output);
  output.clear();
  Status typed = generate_data_type(*node.to);
  std::string type_text = std::move(output);
  output = std::move(saved);
  TRY(std::move(typed));
  write_raw('"');
  write_raw(type_text);
  write_raw('"');
  return ok_status();
}

Status Generator::generate_json_modify_func(std::string_view name, const JsonModifyFunc& node) {
  write_keyword(name);
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  for (const auto& [path, value] : node.path_values) {
    write_raw(", ");
    TRY(generate_expression_guarded(path));
    write_raw(", ");
    TRY(generate_expression_guarded(value));
  }
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
