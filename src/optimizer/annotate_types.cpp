// Type annotation of statements: the query structure walked scope by scope, each SELECT and set
// operation with an overlay that learns the typed columns of its CTEs and FROM items in order.
#include "optimizer/annotate_types.hpp"

#include "ast/accessors.hpp"
#include "core/stack_guard.hpp"
#include "optimizer/schema_overlay.hpp"

namespace zsql {
namespace {

using Columns = std::vector<TypedColumn>;

DataType unknown_type() { return DataType::Unknown{}; }

// T when the stored type is ARRAY<T>; UNKNOWN otherwise (also when nothing is stored).
DataType element_of_stored(const Expression& node) {
  if (const DataType* t = expr::inferred_type(node))
    if (const auto* a = t->get_if<DataType::Array>()) return clone(*a->element_type);
  return unknown_type();
}

SchemaColumns as_schema_columns(const Columns& columns) {
  SchemaColumns out;
  out.reserve(columns.size());
  for (const TypedColumn& c : columns) out.emplace_back(c.name, clone(c.type));
  return out;
}

void register_table(SchemaOverlay& overlay, std::string_view name, const Columns& columns) {
  overlay.add_table(name, as_schema_columns(columns));  // an overlay's registration never fails
}

template <class Names, class TextOf>
void rename_columns(Columns& columns, const Names& aliases, TextOf text_of) {
  for (std::size_t i = 0; i < columns.size() && i < aliases.size(); ++i) columns[i].name = text_of(aliases[i]);
}
void rename_columns(Columns& columns, const std::vector<Identifier>& aliases) {
  rename_columns(columns, aliases, [](const Identifier& id) { return id.name; });
}

void store_first_type(Subquery& subquery, const Columns& columns) {
  if (!columns.empty()) subquery.inferred_type = clone(columns.front().type);
}

bool is_unnest_call(const Expression& node) {
  const auto* call = node.get_if<Function>();
  if (!call || call->name.size() != 6) return false;
  constexpr std::string_view kName = "unnest";
  for (std::size_t i = 0; i < 6; ++i) {
    char c = call->name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return false;
  }
  return true;
}

// The column types of an annotated UNNEST: the element type of each array, then BIGINT for the
// ordinality (or offset) column.
std::vector<DataType> unnest_column_types(const UnnestFunc& unnest) {
  std::vector<DataType> types;
  types.push_back(element_of_stored(unnest.this_));
  for (const Expression& e : unnest.expressions) types.push_back(element_of_stored(e));
  if (unnest.with_ordinality || unnest.offset_alias) types.push_back(DataType::BigInt{});
  return types;
}

// The columns of a table function in FROM under the alias `alias` with the column names `names`.
template <class Names, class TextOf>
Columns table_function_columns(const Expression& function, std::string_view alias, const Names& names, TextOf text_of) {
  std::vector<DataType> types;
  const Identifier* offset_alias = nullptr;
  if (function.is(NodeKind::Explode) || function.is(NodeKind::ExplodeOuter)) {
    types.push_back(element_of_stored(function.as<UnaryFunc>().this_));
  } else if (is_unnest_call(function)) {
    for (const Expression& arg : function.as<Function>().args) types.push_back(element_of_stored(arg));
  } else if (const auto* unnest = function.get_if<UnnestFunc>(); unnest && function.is(NodeKind::Unnest)) {
    types = unnest_column_types(*unnest);
    offset_alias = unnest->offset_alias.get();
  }
  Columns columns;
  if (!names.empty()) {
    for (std::size_t i = 0; i < names.size() && i < types.size(); ++i)
      columns.push_back({std::string(text_of(names[i])), std::move(types[i])});
    return columns;
  }
  if (!types.empty()) columns.push_back({std::string(alias), std::move(types.front())});
  if (offset_alias) columns.push_back({offset_alias->name, DataType::BigInt{}});
  return columns;
}

// The dotted name of a table reference as written (absent qualifiers skipped).
std::string dotted_name(const TableRef& table) {
  std::string name;
  for (const Identifier* part : {table.catalog.get(), table.schema.get()})
    if (part) {
      name += part->name;
      name += '.';
    }
  name += table.name.name;
  return name;
}

Columns table_columns_from_schema(const SchemaProvider& schema, std::string_view table) {
  Columns columns;
  auto names = schema.column_names(table);
  if (!names.ok()) return columns;
  for (std::string& name : names.value()) {
    auto type = schema.get_column_type(table, name);
    columns.push_back({std::move(name), type.ok() ? std::move(type).value() : unknown_type()});
  }
  return columns;
}

// The named projections of a SELECT with their types.
Columns select_typed_columns(const std::vector<Expression>& projections) {
  Columns columns;
  for (const Expression& p : projections) {
    switch (p.kind()) {
      case NodeKind::Identifier: columns.push_back({p.as<Identifier>().name, unknown_type()}); break;
      case NodeKind::Column: {
        const auto& column = p.as<Column>();
        columns.push_back({column.name.name, column.inferred_type ? clone(*column.inferred_type) : unknown_type()});
        break;
      }
      case NodeKind::Alias: {
        const auto& alias = p.as<Alias>();
        const DataType* type = alias.inferred_type ? alias.inferred_type.get() : expr::inferred_type(alias.this_);
        columns.push_back({alias.alias.name, type ? clone(*type) : unknown_type()});
        break;
      }
      default: break;
    }
  }
  return columns;
}

class Walker {
 public:
  explicit Walker(std::optional<DialectType> dialect) : dialect_(dialect) {}

  Columns walk(Expression& start, const SchemaProvider* schema) {
    return stack_guard::run([&]() -> Columns {
      Expression* node = &start;
      while (node->is(NodeKind::Cte)) node = &node->as<Cte>().this_;
      while (node->is(NodeKind::Paren)) node = &node->as<Paren>().this_;
      switch (node->kind()) {
        case NodeKind::Select: return walk_select(node->as<Select>(), schema);
        case NodeKind::Union: return walk_set_operation(node->as<Union>(), schema);
        case NodeKind::Intersect: return walk_set_operation(node->as<Intersect>(), schema);
        case NodeKind::Except: return walk_set_operation(node->as<Except>(), schema);
        case NodeKind::Subquery: {
          Subquery& subquery = node->as<Subquery>();
          Columns columns = walk(subquery.this_, schema);
          store_first_type(subquery, columns);
          return columns;
        }
        default: annotate_expression(TypeContext(schema, dialect_), *node); return {};
      }
    });
  }

 private:
  Columns walk_select(Select& select, const SchemaProvider* schema) {
    SchemaOverlay overlay(schema, dialect_);
    if (select.with) register_ctes(*select.with, overlay);
    if (select.from)
      for (Expression& item : select.from->expressions) register_from_item(item, overlay);
    for (Join& join : select.joins) register_from_item(join.this_, overlay);
    const TypeContext context(&overlay, dialect_);
    for (Expression& projection : select.expressions) annotate_expression(context, projection);
    return select_typed_columns(select.expressions);
  }

  template <class SetOperation>
  Columns walk_set_operation(SetOperation& operation, const SchemaProvider* schema) {
    SchemaOverlay overlay(schema, dialect_);
    if (operation.with) register_ctes(*operation.with, overlay);
    Columns columns = walk(operation.left, &overlay);
    walk(operation.right, &overlay);
    return columns;
  }

  void register_ctes(With& with, SchemaOverlay& overlay) {
    for (Cte& cte : with.ctes) {
      Columns columns = walk(cte.this_, &overlay);
      rename_columns(columns, cte.columns);
      register_table(overlay, cte.alias.name, columns);
    }
  }

  void register_from_item(Expression& start, SchemaOverlay& overlay) {
    Expression* item = &start;
    while (item->is(NodeKind::Paren)) item = &item->as<Paren>().this_;
    const TypeContext context(&overlay, dialect_);
    auto identifier_text = [](const Identifier& id) -> std::string_view { return id.name; };
    auto plain_text = [](const std::string& text) -> std::string_view { return text; };
    switch (item->kind()) {
      case NodeKind::Subquery: {
        Subquery& subquery = item->as<Subquery>();
        Columns columns = walk(subquery.this_, &overlay);
        rename_columns(columns, subquery.column_aliases);
        store_first_type(subquery, columns);
        if (subquery.alias) register_table(overlay, subquery.alias->name, columns);
        return;
      }
      case NodeKind::Alias: {
        Alias& alias = item->as<Alias>();
        if (alias.this_.is(NodeKind::Subquery)) {
          Columns columns = walk(alias.this_.as<Subquery>().this_, &overlay);
          rename_columns(columns, alias.column_aliases);
          register_table(overlay, alias.alias.name, columns);
          return;
        }
        annotate_expression(context, alias.this_);
        Columns columns = table_function_columns(alias.this_, alias.alias.name, alias.column_aliases, identifier_text);
        if (!columns.empty()) register_table(overlay, alias.alias.name, columns);
        return;
      }
      case NodeKind::Table: {
        const TableRef& table = item->as<TableRef>();
        Columns columns = table_columns_from_schema(overlay, dotted_name(table));
        rename_columns(columns, table.column_aliases);
        register_table(overlay, table.alias ? table.alias->name : table.name.name, columns);
        return;
      }
      case NodeKind::Unnest: {
        annotate_expression(context, *item);
        const UnnestFunc& unnest = item->as<UnnestFunc>();
        if (!unnest.alias) return;
        std::vector<DataType> types = unnest_column_types(unnest);
        Columns columns;
        if (!types.empty()) columns.push_back({unnest.alias->name, std::move(types.front())});
        register_table(overlay, unnest.alias->name, columns);
        return;
      }
      case NodeKind::Lateral: {
        Lateral& lateral = item->as<Lateral>();
        annotate_expression(context, lateral.this_);
        if (!lateral.alias) return;
        Columns columns = table_function_columns(lateral.this_, *lateral.alias, lateral.column_aliases, plain_text);
        if (!columns.empty()) register_table(overlay, *lateral.alias, columns);
        return;
      }
      default: annotate_expression(context, *item); return;
    }
  }

  std::optional<DialectType> dialect_;
};

}  // namespace

std::vector<TypedColumn> annotate_types_walk(Expression& node, const SchemaProvider* schema,
                                             std::optional<DialectType> dialect) {
  return Walker(dialect).walk(node, schema);
}

}  // namespace zsql
