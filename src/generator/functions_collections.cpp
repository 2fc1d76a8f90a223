// Collections: array literals and constructors, the typed array functions and variadic calls,
// slices, UNNEST, struct values and field access, tuples and maps.
#include "generator/dialect_groups.hpp"
#include "generator/functions_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace fn;
using namespace gen_groups;

namespace {

// Targets that give the later struct elements of an array the field names of the first.
constexpr DialectSet kStructNamesAcrossArrays = {D::Snowflake, D::DuckDB, D::Hive, D::Spark,
                                                 D::Trino,     D::Presto, D::Databricks};
// Targets that spell an array constructor from brackets ARRAY[...].
constexpr DialectSet kArrayKeywordBrackets = {D::PostgreSQL,  D::Trino,      D::Presto,     D::Redshift,
                                              D::Materialize, D::RisingWave, D::CockroachDB};

bool is_struct_function(const Expression& e) { return e.is(K::Function) && name_is(e.as<Function>().name, "struct"); }

// The field names the first element of an array lends to the others: every field of a struct
// literal named, or a STRUCT call whose arguments are all aliases.
std::vector<std::string_view> struct_field_names(const Expression& first) {
  std::vector<std::string_view> names;
  if (first.is(K::Struct)) {
    for (const auto& [name, value] : first.as<Struct>().fields) {
      if (!name) return {};
      names.push_back(*name);
    }
  } else if (is_struct_function(first)) {
    for (const Expression& a : first.as<Function>().args) {
      if (!a.is(K::Alias)) return {};
      names.push_back(a.as<Alias>().alias.name);
    }
  }
  return names;
}

// A struct field name written through identifier quoting: a name that is no plain identifier
// (a blank, a sign, a leading digit) is quoted.
Identifier field_identifier(std::string_view name) {
  const bool plain = !name.empty() && !is_ascii_digit(name[0]) && all_alnum_or(name, "_");
  return plain ? identifier_new(name) : identifier_new_quoted(name);
}

// Some element after the first takes names from it: the copies are made only then.
bool lends_struct_field_names(std::span<const Expression> items) {
  if (items.size() < 2) return false;
  const std::vector<std::string_view> names = struct_field_names(items[0]);
  if (names.empty()) return false;
  for (const Expression& item : items.subspan(1)) {
    if (item.is(K::Struct)) {
      const auto& fields = item.as<Struct>().fields;
      if (fields.size() != names.size()) continue;
      for (const auto& f : fields)
        if (!f.first) return true;
    } else if (is_struct_function(item)) {
      const auto& args = item.as<Function>().args;
      if (args.size() != names.size()) continue;
      for (const Expression& a : args)
        if (!a.is(K::Alias)) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Expression> Generator::propagate_struct_field_names(std::span<const Expression> items) {
  std::vector<Expression> out;
  out.reserve(items.size());
  const std::vector<std::string_view> names = items.empty() ? std::vector<std::string_view>{} : struct_field_names(items[0]);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Expression& item = items[i];
    if (i == 0 || names.empty()) {
      out.push_back(item.clone());
      continue;
    }
    if (item.is(K::Struct)) {
      const Struct& s = item.as<Struct>();
      bool some_unnamed = false;
      for (const auto& f : s.fields) some_unnamed = some_unnamed || !f.first;
      if (s.fields.size() == names.size() && some_unnamed) {
        Struct named;
        for (std::size_t j = 0; j < s.fields.size(); ++j)
          named.fields.emplace_back(s.fields[j].first ? *s.fields[j].first : std::string(names[j]),
                                    s.fields[j].second.clone());
        out.push_back(Expression::make<K::Struct>(std::move(named)));
        continue;
      }
    } else if (is_struct_function(item)) {
      const Function& f = item.as<Function>();
      bool some_bare = false;
      for (const Expression& a : f.args) some_bare = some_bare || !a.is(K::Alias);
      if (f.args.size() == names.size() && some_bare) {
        Function named;
        named.name = f.name;
        named.distinct = f.distinct;
        named.trailing_comments = f.trailing_comments;
        named.use_bracket_syntax = f.use_bracket_syntax;
        named.no_parens = f.no_parens;
        named.quoted = f.quoted;
        for (std::size_t j = 0; j < f.args.size(); ++j) {
          if (f.args[j].is(K::Alias)) {
            named.args.push_back(f.args[j].clone());
            continue;
          }
          Alias alias;
          alias.this_ = f.args[j].clone();
          alias.alias = identifier_new(names[j]);
          named.args.push_back(Expression::make<K::Alias>(std::move(alias)));
        }
        out.push_back(Expression::make<K::Function>(std::move(named)));
        continue;
      }
    }
    out.push_back(item.clone());
  }
  return out;
}

// ---- arrays ----

Status Generator::generate_array(const Array& node) {
  std::vector<Expression> renamed;
  std::span<const Expression> items = node.expressions;
  if (target_in(kStructNamesAcrossArrays) && lends_struct_field_names(items)) {
    renamed = propagate_struct_field_names(items);
    items = renamed;
  }
  if (!cfg_->bare_array_brackets) write_keyword("ARRAY");
  const bool parens = generic_target();
  write_raw(parens ? '(' : '[');
  TRY(generate_list(items));
  write_raw(parens ? ')' : ']');
  return ok_status();
}

Status Generator::generate_array_func(const ArrayConstructor& node) {
  std::vector<Expression> renamed;
  std::span<const Expression> items = node.expressions;
  if (target_in(kStructNamesAcrossArrays) && lends_struct_field_names(items)) {
    renamed = propagate_struct_field_names(items);
    items = renamed;
  }
  std::string_view keyword;
  bool parens = false;
  if (node.bracket_notation) {
    if (target_in(kArrayKeywordBrackets)) {
      keyword = "ARRAY";
    } else if (target_in(kHiveFamily) || generic_target()) {
      keyword = "ARRAY";
      parens = true;
    }
  } else {
    keyword = node.use_list_keyword ? "LIST" : "ARRAY";
    parens = target_in(kHiveFamily);
    if (is(D::BigQuery))
      for (const Expression& item : items) parens = parens || item.is(K::Select);
  }

  bool over_lines = false;
  if (cfg_->pretty && !items.empty()) {
    TRY_ASSIGN(over_lines, items_exceed_line_width(items));
  }
  if (!keyword.empty()) write_keyword(keyword);
  write_raw(parens ? '(' : '[');
  if (over_lines) TRY(write_item_lines(items));
  else TRY(generate_list(items));
  write_raw(parens ? ')' : ']');
  return ok_status();
}

Status Generator::generate_array_sum(const ArraySum& node) {
  if (!is(D::ClickHouse)) return write_fixed_call("ARRAY_SUM", node, 0);
  write_raw("arraySum(");
  TRY(generate_expression_guarded(node.this_));
  if (node.expression) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.expression));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_array_join(std::string_view name, const ArrayJoinFunc& node) {
  return write_fixed_call(name, node, 0);
}

Status Generator::generate_sequence(std::string_view name, const SequenceFunc& node) {
  return write_fixed_call(name, node, 0);
}

Status Generator::generate_transform_keys(std::string_view name, const TransformFunc& node) {
  return write_fixed_call(name, node, 0);
}

Status Generator::generate_var_arg_function(std::string_view name, const VarArgFunc& node) {
  write_function_name(name);
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_slice(const Slice& node) {
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  write_raw(':');
  if (node.expression) TRY(generate_expression_guarded(*node.expression));
  if (node.step) {
    write_raw(':');
    TRY(generate_expression_guarded(*node.step));
  }
  return ok_status();
}

// ---- UNNEST ----

Status Generator::generate_unnest(const UnnestFunc& node) {
  write_keyword("UNNEST");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  for (const Expression& e : node.expressions) {
    write_raw(", ");
    TRY(generate_expression_guarded(e));
  }
  write_raw(')');
  auto alias = [&](const Identifier& id) -> Status {
    write_space();
    write_keyword("AS");
    write_space();
    return write_identifier(id);
  };
  if (!node.with_ordinality) {
    if (node.alias) TRY(alias(*node.alias));
    return ok_status();
  }
  if (cfg_->unnest_with_ordinality) {
    write_space();
    write_keyword("WITH ORDINALITY");
    if (node.alias) TRY(alias(*node.alias));
    return ok_status();
  }
  // Numbered by an offset column, which takes the alias of its own; with both aliases the row
  // alias moves before WITH OFFSET.
  if (node.offset_alias && node.alias) TRY(alias(*node.alias));
  write_space();
  write_keyword("WITH OFFSET");
  if (node.offset_alias) return alias(*node.offset_alias);
  if (node.alias) return alias(*node.alias);
  write_raw(" AS offset");
  return ok_status();
}

// ---- structs ----

Status Generator::generate_struct(const Struct& node) {
  const bool object = is(D::Snowflake);
  const bool braces = !object && cfg_->struct_literal_braces;
  if (object || braces) {
    if (braces) write_raw('{');
    else {
      write_keyword("OBJECT_CONSTRUCT");
      write_raw('(');
    }
    for (std::size_t i = 0; i < node.fields.size(); ++i) {
      const auto& [name, value] = node.fields[i];
      if (i) write_raw(", ");
      if (name) {
        TRY(write_string_literal(*name));
      } else {
        write_raw("'_");
        write_u64(i);
        write_raw('\'');
      }
      write_raw(braces ? ": " : ", ");
      TRY(generate_expression_guarded(value));
    }
    write_raw(braces ? '}' : ')');
    return ok_status();
  }
  // STRUCT(value AS name, ...): the name follows the value for every target.
  write_keyword("STRUCT");
  write_raw('(');
  for (std::size_t i = 0; i < node.fields.size(); ++i) {
    const auto& [name, value] = node.fields[i];
    if (i) write_raw(", ");
    TRY(generate_expression_guarded(value));
    if (name) {
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(field_identifier(*name)));
    }
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_struct_func(const StructConstructor& node) {
  write_keyword("STRUCT");
  write_raw('(');
  for (std::size_t i = 0; i < node.fields.size(); ++i) {
    const auto& [name, value] = node.fields[i];
    if (i) write_raw(", ");
    TRY(generate_expression_guarded(value));
    if (name) {
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(*name));
    }
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_named_struct(const NamedStructFunc& node) {
  if (target_in(kSparkFamily)) {
    write_keyword("STRUCT");
    write_raw('(');
    for (std::size_t i = 0; i < node.pairs.size(); ++i) {
      const auto& [key, value] = node.pairs[i];
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(value));
      write_space();
      write_keyword("AS");
      write_space();
      if (const std::string* text = plain_string_text(key)) TRY(write_identifier(field_identifier(*text)));
      else TRY(generate_expression_guarded(key));
    }
    write_raw(')');
    return ok_status();
  }
  write_keyword("NAMED_STRUCT");
  write_raw('(');
  for (std::size_t i = 0; i < node.pairs.size(); ++i) {
    if (i) write_raw(", ");
    TRY(generate_expression_guarded(node.pairs[i].first));
    write_raw(", ");
    TRY(generate_expression_guarded(node.pairs[i].second));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_struct_extract(const StructExtractFunc& node) {
  if (is(D::DuckDB)) {
    write_keyword("STRUCT_EXTRACT");
    write_raw('(');
    TRY(generate_expression_guarded(node.this_));
    write_raw(", ");
    TRY(write_string_literal(node.field.name));
    write_raw(')');
    return ok_status();
  }
  TRY(generate_expression_guarded(node.this_));
  write_raw('.');
  return write_identifier(node.field);
}

// ---- tuples ----

Status Generator::generate_tuple(const Tuple& node) {
  const auto& items = node.expressions;
  if (items.size() == 2 && items[1].is(K::TableAlias)) {
    TRY(generate_expression_guarded(items[0]));
    write_space();
    write_keyword("AS");
    write_space();
    return generate_expression_guarded(items[1]);
  }
  if (items.size() > 1 && cfg_->pretty) {
    const std::size_t width = cfg_->pretty_line_width;
    std::size_t sum = 0;
    bool over = false;
    for (const Expression& item : items) {
      TRY_ASSIGN(std::optional<std::size_t> w, measure_expression_width(item, width - sum));
      if (!w) {
        over = true;
        break;
      }
      sum += *w;
    }
    if (over) {
      write_raw("(\n");
      ++indent_level;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) write_raw(",\n");
        write_indent();
        TRY(generate_expression_guarded(items[i]));
      }
      --indent_level;
      write_newline();
      write_indent();
      write_raw(')');
      return ok_status();
    }
  }
  write_raw('(');
  TRY(generate_list(items));
  write_raw(')');
  return ok_status();
}

// ---- maps ----

Status Generator::generate_map(const std::vector<Expression>& keys, const std::vector<Expression>& values) {
  write_keyword("MAP");
  write_raw('(');
  const std::size_t pairs = std::min(keys.size(), values.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    if (i) write_raw(", ");
    TRY(generate_expression_guarded(keys[i]));
    write_raw(", ");
    TRY(generate_expression_guarded(values[i]));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_map_func(const MapConstructor& node) {
  if (node.curly_brace_syntax) {
    if (node.with_map_keyword) {
      write_keyword("MAP");
      write_space();
    }
    write_raw('{');
    const std::size_t pairs = std::min(node.keys.size(), node.values.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(node.keys[i]));
      write_raw(": ");
      TRY(generate_expression_guarded(node.values[i]));
    }
    write_raw('}');
    return ok_status();
  }
  write_keyword("MAP");
  write_raw('(');
  write_keyword("ARRAY");
  write_raw('[');
  TRY(generate_list(node.keys));
  write_raw("], ");
  write_keyword("ARRAY");
  write_raw('[');
  TRY(generate_list(node.values));
  write_raw("])");
  return ok_status();
}

Status Generator::generate_str_to_map(const StrToMap& node) {
  write_keyword("STR_TO_MAP");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  const bool defaults = target_in(kHiveFamily);
  if (node.pair_delim) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.pair_delim));
  } else if (defaults || node.key_value_delim) {
    // A key-value delimiter alone would stand where the pair delimiter is read.
    write_raw(", ','");
  }
  if (node.key_value_delim) {
    write_raw(", ");
    TRY(generate_expression_guarded(*node.key_value_delim));
  } else if (defaults) {
    write_raw(", ':'");
  }
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
