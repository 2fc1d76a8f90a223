// Subqueries, common table expressions and the WITH clause, VALUES lists, the star projection
// and optimizer hints.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"
#include "generator/query_internal.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

// Targets that write optimizer hints as a hint comment.
constexpr DialectSet kHintComments = {D::PostgreSQL, D::MySQL, D::Hive, D::Spark, D::Oracle, D::Databricks};
using gen_groups::kSparkFamily;
constexpr DialectSet kStarExclude = {D::Snowflake, D::DuckDB};

bool is_block_query(const Expression& e) {
  switch (e.kind()) {
    case K::Select: case K::Union: case K::Intersect: case K::Except: case K::Merge: return true;
    default: return false;
  }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// NAME(, then one word per line, then ")" when the words are wider than the limit.
std::string long_form(std::string_view name, const std::vector<std::string>& args) {
  std::string out(name);
  out += "(\n";
  for (const std::string& a : args) {
    out += "    ";
    out += a;
    out += '\n';
  }
  out += "  )";
  return out;
}

std::size_t joined_width(const std::vector<std::string>& words) {
  std::size_t w = 0;
  for (const std::string& s : words) w += s.size();
  return words.empty() ? 0 : w + words.size() - 1;
}

}  // namespace

// ---- subqueries ----

Status Generator::generate_subquery(const Subquery& node) {
  if (node.lateral) {
    write_keyword("LATERAL");
    write_space();
  }
  bool borrowed = false;
  if (node.this_.is(K::Paren)) {
    const Expression& inner = node.this_.as<Paren>().this_;
    borrowed = is_block_query(inner) && !inner.is(K::Merge);
    borrowed = borrowed || inner.is(K::Subquery);
  }
  const bool block = !borrowed && is_block_query(node.this_);
  const bool pretty_block = block && cfg_->pretty;
  if (!borrowed) {
    write_raw('(');
    if (pretty_block) {
      write_newline();
      ++indent_level;
      write_indent();
    }
  }
  TRY(generate_expression_guarded(node.this_));

  auto modifiers = [&]() -> Status {
    if (node.order_by) {
      write_space();
      write_keyword("ORDER BY");
      write_space();
      for (std::size_t i = 0; i < node.order_by->expressions.size(); ++i) {
        if (i) write_raw(", ");
        TRY(generate_ordered(node.order_by->expressions[i]));
      }
    }
    if (node.limit) {
      write_space();
      write_keyword("LIMIT");
      write_space();
      TRY(generate_expression_guarded(node.limit->this_));
      if (node.limit->percent) {
        write_space();
        write_keyword("PERCENT");
      }
    }
    if (node.offset) {
      write_space();
      write_keyword("OFFSET");
      write_space();
      TRY(generate_expression_guarded(node.offset->this_));
    }
    return ok_status();
  };
  if (node.modifiers_inside) TRY(modifiers());
  if (!borrowed) {
    if (pretty_block) {
      write_newline();
      --indent_level;
      write_indent();
    }
    write_raw(')');
  }
  if (!node.modifiers_inside) {
    TRY(modifiers());
    if (node.distribute_by) {
      write_space();
      write_keyword("DISTRIBUTE BY");
      write_space();
      TRY(generate_list(node.distribute_by->expressions));
    }
    auto ordered_clause = [&](std::string_view keyword, std::span<const Ordered> items) -> Status {
      write_space();
      write_keyword(keyword);
      write_space();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) write_raw(", ");
        TRY(generate_ordered(items[i]));
      }
      return ok_status();
    };
    if (node.sort_by) TRY(ordered_clause("SORT BY", node.sort_by->expressions));
    if (node.cluster_by) TRY(ordered_clause("CLUSTER BY", node.cluster_by->expressions));
  }
  if (node.alias) {
    write_space();
    if (is(D::Oracle)) {
      // no alias keyword
    } else if (is(D::ClickHouse)) {
      if (node.alias_explicit_as) {
        write_raw(node.alias_keyword ? std::string_view(*node.alias_keyword) : std::string_view("AS"));
        write_space();
      }
    } else {
      write_keyword("AS");
      write_space();
    }
    TRY(write_identifier(*node.alias));
    if (!node.column_aliases.empty()) TRY(write_column_alias_list(node.column_aliases));
  }
  for (const std::string& c : node.trailing_comments) {
    write_space();
    write_comment(c);
  }
  return ok_status();
}

// ---- CTEs ----

Status Generator::generate_cte(const Cte& node) {
  if (is(D::ClickHouse) && !node.alias_first) {
    TRY(generate_expression_guarded(node.this_));
    write_space();
    write_keyword("AS");
    write_space();
    return write_identifier(node.alias);
  }
  auto names = [&](const std::vector<Identifier>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) write_raw(", ");
      write_raw(list[i].name);
    }
  };
  write_raw(node.alias.name);
  if (!is(D::BigQuery) && !node.columns.empty()) {
    write_raw('(');
    names(node.columns);
    write_raw(')');
  }
  if (!node.key_expressions.empty()) {
    write_space();
    write_keyword("USING KEY");
    write_raw(" (");
    names(node.key_expressions);
    write_raw(')');
  }
  write_space();
  write_keyword("AS");
  write_space();
  if (node.materialized.has_value()) {
    write_keyword(*node.materialized ? "MATERIALIZED" : "NOT MATERIALIZED");
    write_space();
  }
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_with(const With& with) {
  for (const std::string& c : with.leading_comments) {
    write_comment(c);
    write_space();
  }
  write_keyword("WITH");
  if (with.recursive && cfg_->recursive_keyword) {
    write_space();
    write_keyword("RECURSIVE");
  }
  write_space();
  for (std::size_t i = 0; i < with.ctes.size(); ++i) {
    const Cte& cte = with.ctes[i];
    if (i) write_raw(", ");
    if (is(D::ClickHouse) && !cte.alias_first) {
      TRY(generate_expression_guarded(cte.this_));
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(cte.alias));
      continue;
    }
    TRY(write_identifier(cte.alias));
    for (const std::string& c : cte.comments) {
      write_space();
      write_comment(c);
    }
    if (!is(D::BigQuery) && !cte.columns.empty()) TRY(write_column_alias_list(cte.columns));
    if (!cte.key_expressions.empty()) {
      write_space();
      write_keyword("USING KEY");
      write_space();
      TRY(write_column_alias_list(cte.key_expressions));
    }
    write_space();
    write_keyword("AS");
    if (cte.materialized.has_value()) {
      write_space();
      write_keyword(*cte.materialized ? "MATERIALIZED" : "NOT MATERIALIZED");
    }
    write_raw(" (");
    if (cfg_->pretty) {
      write_newline();
      ++indent_level;
      write_indent();
    }
    if (target_in(kSparkFamily) && cte.this_.is(K::Values)) {
      write_keyword("SELECT");
      write_raw(" * ");
      write_keyword("FROM");
      write_space();
    }
    TRY(generate_expression_guarded(cte.this_));
    if (cfg_->pretty) {
      write_newline();
      --indent_level;
      write_indent();
    }
    write_raw(')');
  }
  if (with.search) {
    write_space();
    TRY(generate_expression_guarded(*with.search));
  }
  return ok_status();
}

// ---- VALUES and star ----

Status Generator::generate_values(const Values& node) {
  write_keyword("VALUES");
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_raw(',');
    write_raw(" (");
    TRY(generate_list(node.expressions[i].expressions));
    write_raw(')');
  }
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(write_identifier(*node.alias));
    TRY(write_column_alias_list(node.column_aliases));
  }
  return ok_status();
}

Status Generator::generate_star(const Star& node) {
  if (node.table) {
    TRY(write_identifier(*node.table));
    write_raw('.');
  }
  write_raw('*');
  if (node.except && !node.except->empty()) {
    write_space();
    write_keyword(target_in(kStarExclude) ? "EXCLUDE" : "EXCEPT");
    write_raw(" (");
    for (std::size_t i = 0; i < node.except->size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier((*node.except)[i]));
    }
    write_raw(')');
  }
  if (node.replace && !node.replace->empty()) {
    write_space();
    write_keyword("REPLACE");
    write_raw(" (");
    for (std::size_t i = 0; i < node.replace->size(); ++i) {
      const Alias& a = (*node.replace)[i];
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(a.this_));
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(a.alias));
    }
    write_raw(')');
  }
  if (node.rename && !node.rename->empty()) {
    write_space();
    write_keyword("RENAME");
    write_raw(" (");
    for (std::size_t i = 0; i < node.rename->size(); ++i) {
      const auto& [from, to] = (*node.rename)[i];
      if (i) write_raw(", ");
      TRY(write_identifier(from));
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(to));
    }
    write_raw(')');
  }
  for (const std::string& c : node.trailing_comments) {
    write_space();
    write_comment(c);
  }
  return ok_status();
}

// ---- optimizer hints ----

Status Generator::generate_hints(std::span<const HintExpression> hints) {
  if (hints.empty() || !(generic_target() || target_in(kHintComments))) return ok_status();
  const bool pretty = cfg_->pretty;
  const std::size_t width = cfg_->pretty_line_width;
  std::vector<std::string> items;
  for (const HintExpression& hint : hints) {
    if (const auto* id = hint.get_if<HintExpression::Identifier>()) {
      items.push_back(id->value);
    } else if (const auto* fn = hint.get_if<HintExpression::Function>()) {
      std::vector<std::string> args;
      for (const Expression& a : fn->args) {
        TRY_ASSIGN(std::string text, generate_to_text(a));
        args.push_back(std::move(text));
      }
      if (pretty && !args.empty() && joined_width(args) > width) {
        items.push_back(long_form(fn->name, args));
      } else {
        std::string item = fn->name;
        item += '(';
        for (std::size_t i = 0; i < args.size(); ++i) {
          if (i) item += ' ';
          item += args[i];
        }
        item += ')';
        items.push_back(std::move(item));
      }
    } else {
      // A raw hint text: parenthesised items at depth 0 become items of their own.
      std::string_view text = hint.as<HintExpression::Raw>().value;
      const std::size_t first_item = items.size();
      std::string piece;
      int depth = 0;
      std::size_t after = 0;
      bool completed = false;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0 && (c == ' ' || c == '\t' || c == '\n' || c == ',')) continue;
        piece.push_back(c);
        if (c == '(') {
          ++depth;
        } else if (c == ')') {
          --depth;
          if (depth == 0) {
            std::string_view p = trim(piece);
            if (!p.empty()) {
              std::string item(p);
              if (pretty && p.back() == ')') {
                const std::size_t open = p.find('(');
                std::vector<std::string> words;
                for (std::string_view w : split_words(p.substr(open + 1, p.size() - open - 2))) words.emplace_back(w);
                if (!words.empty() && joined_width(words) > width) item = long_form(p.substr(0, open), words);
              }
              items.push_back(std::move(item));
            }
            piece.clear();
            after = i + 1;
            completed = true;
          }
        }
      }
      std::string_view rest = trim(completed ? text.substr(after) : text);
      std::vector<std::string_view> words = split_words(rest);
      bool free_text = false;
      if (words.size() >= 2) {
        for (std::string_view w : words) {
          if (w.find('(') != std::string_view::npos) continue;
          for (char c : w)
            if (!((c >= 'A' && c <= 'Z') || c == '_')) free_text = true;
        }
      }
      if (free_text || items.size() == first_item) {
        items.resize(first_item);
        items.emplace_back(trim(text));
      }
    }
  }
  write_raw(" /*+ ");
  if (pretty && items.size() > 1) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) write_raw("\n  ");
      write_raw(items[i]);
    }
  } else {
    const std::string_view sep = target_in(kSparkFamily) ? ", " : " ";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) write_raw(sep);
      write_raw(items[i]);
    }
  }
  write_raw(" */");
  return ok_status();
}

}  // namespace zsql
