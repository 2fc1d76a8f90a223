#include "optimizer/qualify_columns.hpp"

#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "ast/accessors.hpp"
#include "ast/walk.hpp"
#include "optimizer/qualify_columns_internal.hpp"
#include "rewrite/engine.hpp"
#include "scope/scope.hpp"

namespace zsql {

namespace qualify_detail {

Expression alias_node(Expression inner, std::string_view name) {
  Alias alias;
  alias.this_ = std::move(inner);
  alias.alias = identifier_new(name);
  return Expression::make<NodeKind::Alias>(std::move(alias));
}

}  // namespace qualify_detail

namespace {

using K = NodeKind;
using qualify_detail::alias_node;
using qualify_detail::for_each_column;

// Pushes the column list of each CTE of the SELECT's own WITH into the CTE's SELECT as aliases.
void push_cte_columns(Select& select) {
  if (!select.with.has_value()) return;
  for (Cte& cte : select.with->ctes) {
    if (cte.columns.empty() || !cte.this_.is(K::Select)) continue;
    std::vector<Expression>& projections = cte.this_.payload<K::Select>().expressions;
    for (std::size_t i = 0; i < projections.size() && i < cte.columns.size(); ++i) {
      if (projections[i].is(K::Alias)) projections[i].payload<K::Alias>().alias = clone(cte.columns[i]);
      else projections[i] = alias_node(projections[i].take(), cte.columns[i].name);
    }
  }
}

struct AliasTarget {
  Expression expression;
  int64_t position = 0;
};
using AliasMap = std::unordered_map<std::string, AliasTarget>;

void replace_column_by_mapping(Expression& clause, const AliasMap& map, bool literal_positions) {
  if (map.empty()) return;
  for_each_column(clause, [&](Expression& node, bool, const Select*) {
    const Column& column = node.payload<K::Column>();
    if (column.table.has_value()) return;
    auto it = map.find(column.name.name);
    if (it == map.end()) return;
    if (literal_positions && it->second.expression.is(K::Literal)) {
      node = number_literal_from_i64(it->second.position);
    } else {
      Paren paren;
      paren.this_ = it->second.expression.clone();
      node = Expression::make<K::Paren>(std::move(paren));
    }
  });
}

void substitute_aliases(Select& select) {
  AliasMap map;
  int64_t position = 0;
  for (Expression& projection : select.expressions) {
    ++position;
    replace_column_by_mapping(projection, map, false);
    if (projection.is(K::Alias)) {
      const Alias& alias = projection.payload<K::Alias>();
      map.insert_or_assign(alias.alias.name, AliasTarget{alias.this_.clone(), position});
    }
  }
  if (select.where_clause.has_value()) replace_column_by_mapping(select.where_clause->this_, map, false);
  if (select.group_by.has_value())
    for (Expression& item : select.group_by->expressions) replace_column_by_mapping(item, map, true);
  if (select.having.has_value()) replace_column_by_mapping(select.having->this_, map, false);
  if (select.qualify.has_value()) replace_column_by_mapping(select.qualify->this_, map, false);
  if (select.order_by.has_value())
    for (Ordered& item : select.order_by->expressions) replace_column_by_mapping(item.this_, map, false);
}

using NameSet = std::unordered_set<std::string>;

// The names under which FROM and JOIN items of any SELECT of the statement are known. A qualifier
// that is no source of its own SELECT may name a source of an enclosing one (a correlated
// reference): such a qualifier is not reported as an unknown table.
NameSet statement_source_names(const Expression& tree) {
  NameSet names;
  auto add_item = [&](const Expression& item) {
    const Expression* e = &item;
    while (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
    if (std::optional<std::string> name = from_item_name(*e)) names.insert(std::move(*name));
    else if (e->is(K::Alias)) names.insert(e->payload<K::Alias>().alias.name);
    else if (e->is(K::Unnest) && e->payload<K::Unnest>().alias.has_value()) names.insert(e->payload<K::Unnest>().alias->name);
    else if (e->is(K::Lateral) && e->payload<K::Lateral>().alias.has_value()) names.insert(*e->payload<K::Lateral>().alias);
  };
  DfsIter walk(tree);
  while (const Expression* node = walk.next()) {
    if (!node->is(K::Select)) continue;
    const Select& select = node->payload<K::Select>();
    if (select.from.has_value())
      for (const Expression& item : select.from->expressions) add_item(item);
    for (const Join& join : select.joins) add_item(join.this_);
    for (const LateralView& view : select.lateral_views) {
      if (view.table_alias.has_value()) names.insert(view.table_alias->name);
      else if (!view.column_aliases.empty()) names.insert(view.column_aliases.front().name);
    }
  }
  return names;
}

// Qualifies the columns of one SELECT against its scope.
class ClauseQualifier {
 public:
  ClauseQualifier(Resolver& resolver, bool tolerate, const NameSet& statement_sources)
      : resolver_(resolver), tolerate_(tolerate), statement_sources_(statement_sources) {}

  // `output_aliases`: the projection aliases the clause may refer to (empty for projections).
  std::optional<QualifyError> qualify(Expression& clause, const NameSet& output_aliases) {
    output_aliases_ = &output_aliases;
    for_each_column(clause, [&](Expression& node, bool nested, const Select* select) {
      if (!error_) qualify_column(node.payload<K::Column>(), nested, select);
    });
    return std::move(error_);
  }

 private:
  // Sources of this scope that provide the column, by normalized name.
  std::size_t providers(std::string_view column) {
    const std::string key = resolver_.normalize(column);
    std::size_t count = 0;
    for (const auto& [source, columns] : resolver_.all_source_column_names())
      for (const std::string& c : columns)
        if (resolver_.normalize(c) == key) {
          ++count;
          break;
        }
    return count;
  }

  // Whether a SELECT has a projection alias of this name.
  bool names_output(const Select& select, std::string_view name) const {
    const std::string key = resolver_.normalize(name);
    for (const Expression& p : select.expressions)
      if (p.is(K::Alias) && resolver_.normalize(p.payload<K::Alias>().alias.name) == key) return true;
    return false;
  }

  void qualify_column(Column& column, bool nested, const Select* enclosing) {
    const std::string& name = column.name.name;
    if (name == "*") return;
    // A nested query left this name unqualified as a reference to one of its own outputs.
    if (nested && !column.table.has_value() && enclosing != nullptr && names_output(*enclosing, name)) return;
    if (!column.table.has_value()) {
      std::optional<std::string> table = resolver_.table_for_column(name);
      // A name no source provides but a projection alias carries is that projection (ORDER BY k
      // over ... AS k), not a column of some other table of the schema.
      if (!table && !nested && output_aliases_->contains(resolver_.normalize(name))) return;
      if (!table) table = resolver_.schema_table_for_column(name);
      if (table && table->empty()) return;  // an unnamed derived table: nothing to write before the name
      if (table) {
        column.table = identifier_new(*table);
      } else if (!tolerate_ && !nested) {
        error_ = providers(name) > 1 ? QualifyError::ambiguous_column(name) : QualifyError::unknown_column(name);
        return;
      }
    }
    // Columns of nested queries were checked by their own SELECT, against the sources they see.
    if (!column.table.has_value() || nested) return;
    const std::string& qualifier = column.table->name;
    if (resolver_.scope().sources.contains(qualifier)) {
      ResolverResult columns = resolver_.source_column_names(qualifier);
      if (!columns.ok() || tolerate_ || columns.value().empty()) return;
      const std::string key = resolver_.normalize(name);
      for (const std::string& c : columns.value())
        if (c == "*" || resolver_.normalize(c) == key) return;
      error_ = QualifyError::unknown_column(name);
      return;
    }
    if (statement_sources_.contains(qualifier)) return;
    if (!resolver_.schema().column_names(qualifier).ok()) error_ = QualifyError::unknown_table(qualifier);
  }

  Resolver& resolver_;
  bool tolerate_;
  const NameSet& statement_sources_;
  const NameSet* output_aliases_ = nullptr;
  std::optional<QualifyError> error_;
};

std::optional<QualifyError> qualify_clauses(Select& select, Resolver& resolver, bool tolerate,
                                            const NameSet& statement_sources) {
  ClauseQualifier q(resolver, tolerate, statement_sources);
  std::optional<QualifyError> error;
  const NameSet none;
  NameSet aliases;
  for (const Expression& p : select.expressions)
    if (p.is(K::Alias)) aliases.insert(resolver.normalize(p.payload<K::Alias>().alias.name));
  const NameSet* visible = &none;
  auto run = [&](Expression& clause) {
    if (!error) error = q.qualify(clause, *visible);
  };
  for (Expression& p : select.expressions) run(p);
  visible = &aliases;
  if (select.where_clause.has_value()) run(select.where_clause->this_);
  if (select.group_by.has_value())
    for (Expression& item : select.group_by->expressions) run(item);
  if (select.having.has_value()) run(select.having->this_);
  if (select.qualify.has_value()) run(select.qualify->this_);
  if (select.order_by.has_value())
    for (Ordered& item : select.order_by->expressions) run(item.this_);
  for (Join& join : select.joins) {
    run(join.this_);
    if (join.on.has_value()) run(*join.on);
  }
  return error;
}

void name_outputs(Select& select) {
  std::size_t position = 0;
  for (Expression& p : select.expressions) {
    const std::size_t i = position++;
    switch (p.kind()) {
      case K::Star:
      case K::Alias: break;
      case K::Column: {
        if (p.payload<K::Column>().name.name == "*") break;
        std::string name = p.payload<K::Column>().name.name;
        p = alias_node(p.take(), name);
        break;
      }
      case K::Identifier: {
        std::string name = p.payload<K::Identifier>().name;
        p = alias_node(p.take(), name);
        break;
      }
      default: p = alias_node(p.take(), std::string("_col_").append(std::to_string(i))); break;
    }
  }
}

// The value of a GROUP BY position: a number literal of ASCII digits, optionally after one "+",
// within 64 bits unsigned.
std::optional<uint64_t> group_position(const Expression& item) {
  if (!item.is(K::Literal)) return std::nullopt;
  const auto* number = item.payload<K::Literal>().get_if<Literal::Number>();
  if (number == nullptr) return std::nullopt;
  std::string_view text = number->value;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<QualifyError> replace_group_positions(Select& select) {
  if (!select.group_by.has_value()) return std::nullopt;
  const std::vector<Expression>& projections = select.expressions;
  for (Expression& item : select.group_by->expressions) {
    std::optional<uint64_t> position = group_position(item);
    if (!position) continue;
    if (*position == 0 || *position > projections.size())
      return QualifyError::unknown_output_column(std::to_string(*position));
    const Expression& target = projections[*position - 1];
    item = target.is(K::Alias) ? target.payload<K::Alias>().this_.clone() : target.clone();
  }
  return std::nullopt;
}

class ColumnQualifier {
 public:
  ColumnQualifier(const SchemaProvider& schema, const QualifyOptions& options, bool infer_open_source,
                  NameSet statement_sources)
      : schema_(schema),
        options_(options),
        infer_open_source_(infer_open_source),
        statement_sources_(std::move(statement_sources)) {}

  Result<Expression> operator()(Expression node) {
    if (!error_ && node.is(K::Select)) qualify_select(node);
    return node;
  }

  std::optional<QualifyError>& error() { return error_; }

 private:
  void qualify_select(Expression& node) {
    Select& select = node.payload<K::Select>();
    push_cte_columns(select);
    Scope scope = build_scope(node);
    Resolver resolver(scope, schema_, infer_open_source_);
    UsingMap using_map = qualify_detail::rewrite_using_joins(select, resolver);
    if (options_.substitute_aliases) substitute_aliases(select);
    if ((error_ = qualify_clauses(select, resolver, options_.tolerate_unknown_columns, statement_sources_))) return;
    if (options_.expand_wildcards && (error_ = qualify_detail::expand_stars(select, resolver, using_map))) return;
    name_outputs(select);
    error_ = replace_group_positions(select);
  }

  const SchemaProvider& schema_;
  const QualifyOptions& options_;
  bool infer_open_source_;
  NameSet statement_sources_;
  std::optional<QualifyError> error_;
};

}  // namespace

ValueOr<Expression, QualifyError> qualify_columns(Expression tree, const SchemaProvider& schema,
                                                  const QualifyOptions& options) {
  const bool infer_open_source = options.infer_open_source.value_or(schema.is_empty());
  // The dialect is resolved for the callers' sake; names follow the schema's dialect.
  ColumnQualifier step(schema, options, infer_open_source, statement_source_names(tree));
  Result<Expression> rewritten = transform_bottom_up(std::move(tree), StepRef::infallible(step));
  if (!rewritten.ok()) return QualifyError::cannot_join(to_string(rewritten.error()));
  if (step.error()) return std::move(*step.error());
  return std::move(rewritten).value();
}

CoreError qualify_error_to_core(const QualifyError& error) {
  using Kind = QualifyError::Kind;
  switch (error.kind) {
    case Kind::UnknownColumn:
      return CoreError::column_resolution(ColumnResolutionTarget{.kind = ColumnResolutionTarget::Kind::Name, .name = error.text},
                                          ColumnResolutionReason::NotFound);
    case Kind::AmbiguousColumn:
      return CoreError::column_resolution(ColumnResolutionTarget{.kind = ColumnResolutionTarget::Kind::Name, .name = error.text},
                                          ColumnResolutionReason::Ambiguous);
    default: return CoreError::internal(to_string(error));
  }
}

}  // namespace zsql
