#include "optimizer/qualify_tables.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/slots.hpp"
#include "core/stack_guard.hpp"
#include "helper/text.hpp"

namespace zsql {
namespace {

using K = NodeKind;
using D = DialectType;

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using AliasMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

bool is_set_operation(const Expression& node) {
  return node.is(K::Union) || node.is(K::Intersect) || node.is(K::Except);
}

bool is_bare_subquery(const Expression& node) {
  const Subquery* s = node.is(K::Subquery) ? &node.payload<K::Subquery>() : nullptr;
  return s != nullptr && !s->alias.has_value() && s->column_aliases.empty() && !s->alias_keyword.has_value() &&
         !s->order_by.has_value() && !s->limit.has_value() && !s->offset.has_value() && !s->distribute_by.has_value() &&
         !s->sort_by.has_value() && !s->cluster_by.has_value() && !s->alias_explicit_as && !s->lateral &&
         !s->modifiers_inside && s->trailing_comments.empty() && !s->inferred_type.has_value();
}

bool is_plain_star(const Expression& node) {
  if (!node.is(K::Star)) return false;
  const Star& s = node.payload<K::Star>();
  return !s.table.has_value() && !s.except.has_value() && !s.replace.has_value() && !s.rename.has_value() &&
         s.trailing_comments.empty() && !s.span.has_value();
}

Identifier new_identifier(std::string name) {
  Identifier id;
  id.name = std::move(name);
  return id;
}

class TableQualifier {
 public:
  explicit TableQualifier(const QualifyTablesOptions& options)
      : options_(options),
        rule_(identifier_case_rule(options.dialect)),
        prefix_(options.alias_prefix.empty() ? std::string("_") : options.alias_prefix) {}

  Expression qualify_query(Expression node) {
    return stack_guard::run([&]() -> Expression {
      if (node.is(K::Select)) {
        if (options_.normalize_set_operation_subqueries) {
          if (std::optional<Expression> set = unwrap_star_over_set_operation(node)) return qualify_query(std::move(*set));
        }
        qualify_select_tables(node.payload<K::Select>());
        return std::move(node);
      }
      auto operands = [&](auto& op) {
        op.left = qualify_set_operand(std::move(op.left));
        op.right = qualify_set_operand(std::move(op.right));
      };
      if (node.is(K::Union)) operands(node.payload<K::Union>());
      if (node.is(K::Intersect)) operands(node.payload<K::Intersect>());
      if (node.is(K::Except)) operands(node.payload<K::Except>());
      return std::move(node);
    });
  }

 private:
  std::string cased(std::string_view text) const {
    switch (rule_) {
      case IdentifierCaseRule::Uppercase:
        return unicode_upper(text);
      case IdentifierCaseRule::CaseSensitive:
        return std::string(text);
      default:
        return unicode_lower(text);
    }
  }

  std::string next_alias() { return prefix_ + std::to_string(counter_++); }

  void qualify_select_tables(Select& select) {
    NameSet cte_names;
    AliasMap aliases;
    if (select.with.has_value()) {
      for (const Cte& cte : select.with->ctes) cte_names.insert(cte.alias.name);
      for (Cte& cte : select.with->ctes) cte.this_ = qualify_query(std::move(cte.this_));
    }
    if (select.from.has_value())
      for (Expression& source : select.from->expressions) qualify_source(source, cte_names, aliases);
    for (Join& join : select.joins) qualify_source(join.this_, cte_names, aliases);
    if (!options_.canonicalize_table_aliases || aliases.empty()) return;
    for (Expression& e : select.expressions) rename_column_qualifiers(e, aliases);
    if (select.where_clause.has_value()) rename_column_qualifiers(select.where_clause->this_, aliases);
    if (select.group_by.has_value())
      for (Expression& e : select.group_by->expressions) rename_column_qualifiers(e, aliases);
    if (select.having.has_value()) rename_column_qualifiers(select.having->this_, aliases);
    if (select.order_by.has_value())
      for (Ordered& item : select.order_by->expressions) rename_column_qualifiers(item.this_, aliases);
    for (Join& join : select.joins)
      if (join.on.has_value()) rename_column_qualifiers(*join.on, aliases);
  }

  void qualify_source(Expression& source, const NameSet& cte_names, AliasMap& aliases) {
    if (source.is(K::Table)) {
      TableRef& table = source.payload<K::Table>();
      if (!cte_names.contains(table.name.name)) {
        if (options_.db && !table.schema.has_value()) table.schema = new_identifier(cased(*options_.db));
        if (options_.catalog && table.schema.has_value() && !table.catalog.has_value())
          table.catalog = new_identifier(cased(*options_.catalog));
      }
      alias_table(table, aliases);
    } else if (source.is(K::Subquery)) {
      Subquery& sub = source.payload<K::Subquery>();
      sub.this_ = qualify_query(std::move(sub.this_));
      alias_subquery(sub, aliases);
    } else if (source.is(K::Paren)) {
      qualify_source(source.payload<K::Paren>().this_, cte_names, aliases);
    }
  }

  void alias_table(TableRef& table, AliasMap& aliases) {
    if (options_.canonicalize_table_aliases) {
      std::string generated = next_alias();
      const std::string& old = table.alias.has_value() ? table.alias->name : table.name.name;
      aliases.insert_or_assign(old, generated);
      table.alias = new_identifier(cased(generated));
    } else if (!table.alias.has_value() && options_.alias_unaliased_tables) {
      table.alias = new_identifier(cased(table.name.name));
      table.alias_explicit_as = true;
    }
  }

  void alias_subquery(Subquery& sub, AliasMap& aliases) {
    if (options_.canonicalize_table_aliases) {
      std::string generated = next_alias();
      if (sub.alias.has_value()) aliases.insert_or_assign(sub.alias->name, generated);
      sub.alias = new_identifier(cased(generated));
      sub.alias_explicit_as = true;
    } else if (!sub.alias.has_value() && options_.alias_unaliased_subqueries) {
      sub.alias = new_identifier(cased(next_alias()));
      sub.alias_explicit_as = true;
    }
  }

  Expression qualify_set_operand(Expression operand) {
    if (is_bare_subquery(operand) && !is_set_operation(operand.payload<K::Subquery>().this_)) {
      Subquery& sub = operand.payload<K::Subquery>();
      sub.this_ = qualify_query(std::move(sub.this_));
      AliasMap discarded;
      alias_subquery(sub, discarded);
      Select select;
      select.expressions.push_back(Expression::make<K::Star>(Star{}));
      select.from = From{};
      select.from->expressions.push_back(std::move(operand));
      return Expression::make<K::Select>(std::move(select));
    }
    return qualify_query(std::move(operand));
  }

  // Renames the qualifiers of the columns of one clause. Nested queries keep their own names.
  static void rename_column_qualifiers(Expression& root, const AliasMap& aliases) {
    std::vector<Expression*> stack{&root};
    std::vector<const Expression*> children;
    while (!stack.empty()) {
      Expression* node = stack.back();
      stack.pop_back();
      if (node->is(K::Column)) {
        Column& column = node->payload<K::Column>();
        if (column.table.has_value()) {
          auto it = aliases.find(column.table->name);
          if (it != aliases.end()) {
            column.table->name = it->second;
            column.table->span.reset();
          }
        }
        continue;
      }
      if (node->is(K::Select) || node->is(K::Subquery) || is_set_operation(*node)) continue;
      children.clear();
      visit_children_list(*node, children);
      // The tree belongs to the call: its children may be changed through the visit's view.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(const_cast<Expression*>(*it));
    }
  }

  std::optional<Expression> unwrap_star_over_set_operation(const Expression& node) const {
    const Select& s = node.payload<K::Select>();
    if (s.expressions.size() != 1 || !is_plain_star(s.expressions.front()) || !s.from.has_value() ||
        s.from->expressions.size() != 1)
      return std::nullopt;
    Select only;
    only.expressions.push_back(s.expressions.front().clone());
    only.from = From{};
    only.from->expressions.push_back(s.from->expressions.front().clone());
    if (!(only == s)) return std::nullopt;
    const Expression& source = s.from->expressions.front();
    auto from_subquery = [](const Expression& e) -> std::optional<Expression> {
      if (is_bare_subquery(e) && is_set_operation(e.payload<K::Subquery>().this_))
        return e.payload<K::Subquery>().this_.clone();
      return std::nullopt;
    };
    if (auto set = from_subquery(source)) return set;
    if (source.is(K::Paren)) {
      const Expression& inner = source.payload<K::Paren>().this_;
      if (auto set = from_subquery(inner)) return set;
      if (is_set_operation(inner)) return inner.clone();
    }
    if (is_set_operation(source)) return source.clone();
    return std::nullopt;
  }

  const QualifyTablesOptions& options_;
  IdentifierCaseRule rule_;
  std::string prefix_;
  uint64_t counter_ = 0;
};

}  // namespace

IdentifierCaseRule identifier_case_rule(std::optional<DialectType> dialect) {
  if (!dialect) return IdentifierCaseRule::Lowercase;
  switch (*dialect) {
    case D::Snowflake:
    case D::Oracle:
    case D::Exasol:
      return IdentifierCaseRule::Uppercase;
    case D::MySQL:
    case D::ClickHouse:
      return IdentifierCaseRule::CaseSensitive;
    case D::BigQuery:
    case D::DuckDB:
    case D::SQLite:
    case D::Hive:
    case D::Spark:
    case D::Trino:
    case D::Presto:
    case D::Redshift:
    case D::Databricks:
      return IdentifierCaseRule::CaseInsensitive;
    default:
      return IdentifierCaseRule::Lowercase;
  }
}

Expression qualify_statement_tables(Expression statement, const QualifyTablesOptions& options) {
  return TableQualifier(options).qualify_query(std::move(statement));
}

}  // namespace zsql
