#include "builder/clause_editors.hpp"

#include <string>
#include <type_traits>

#include "ast/accessors.hpp"

namespace zsql {
namespace {

using K = NodeKind;

Status not_supported(std::string_view operation, const Expression& node) {
  std::string text(operation);
  text += " is not supported for ";
  text += kind_name(node.kind());
  return CoreError::invalid_input(std::move(text));
}

// Calls `f` with the payload of a Union, Intersect or Except node (one layout); false for any
// other kind.
template <class F>
bool with_set_operation(Expression& node, F&& f) {
  switch (node.kind()) {
    case K::Union:
      f(node.payload<K::Union>());
      return true;
    case K::Intersect:
      f(node.payload<K::Intersect>());
      return true;
    case K::Except:
      f(node.payload<K::Except>());
      return true;
    default:
      return false;
  }
}

template <class T>
void append_all(std::vector<T>& to, std::vector<T>&& items) {
  if (to.empty()) {
    to = std::move(items);
    return;
  }
  to.reserve(to.size() + items.size());
  for (T& item : items) to.push_back(std::move(item));
}

// The list clauses: append to the existing clause (created empty when absent), or replace the
// whole clause, its comments included.
template <class Clause, class Field, class Item>
void set_list_clause(Field& field, std::vector<Item>&& items, bool append) {
  if (!append || !field.has_value()) field = Clause{};
  append_all(field->expressions, std::move(items));
}

}  // namespace

bool is_query_kind(const Expression& node) noexcept {
  return node.is(K::Select) || node.is(K::Union) || node.is(K::Intersect) || node.is(K::Except);
}

Status apply_select(Expression& node, std::vector<Expression> expressions, bool append) {
  Select* select = node.get_if<Select>();
  if (select == nullptr) return not_supported("select", node);
  if (!append) select->expressions.clear();
  append_all(select->expressions, std::move(expressions));
  return ok_status();
}

Status apply_from(Expression& node, std::optional<std::vector<Expression>> sources) {
  std::optional<From> from;
  if (sources) from = From{.expressions = std::move(*sources)};
  if (Select* select = node.get_if<Select>()) {
    select->from = std::move(from);
  } else if (Update* update = node.get_if<Update>()) {
    update->from_clause = std::move(from);
  } else {
    return not_supported("from", node);
  }
  return ok_status();
}

Status apply_where(Expression& node, Expression condition, bool append) {
  std::optional<Where>* where = nullptr;
  if (Select* select = node.get_if<Select>()) {
    where = &select->where_clause;
  } else if (Update* update = node.get_if<Update>()) {
    where = &update->where_clause;
  } else if (Delete* del = node.get_if<Delete>()) {
    where = &del->where_clause;
  } else {
    return not_supported("where", node);
  }
  if (append && where->has_value()) {
    (*where)->this_ = expr::and_node(std::move((*where)->this_), std::move(condition));
  } else {
    *where = Where{.this_ = std::move(condition)};
  }
  return ok_status();
}

Status apply_group_by(Expression& node, std::vector<Expression> expressions, bool append) {
  Select* select = node.get_if<Select>();
  if (select == nullptr) return not_supported("group_by", node);
  set_list_clause<GroupBy>(select->group_by, std::move(expressions), append);
  return ok_status();
}

Status apply_order_by(Expression& node, std::vector<Ordered> items, bool append) {
  if (Select* select = node.get_if<Select>()) {
    set_list_clause<OrderBy>(select->order_by, std::move(items), append);
    return ok_status();
  }
  if (with_set_operation(node, [&](auto& op) { set_list_clause<OrderBy>(op.order_by, std::move(items), append); }))
    return ok_status();
  return not_supported("order_by", node);
}

Status apply_sort_by(Expression& node, std::vector<Ordered> items, bool append) {
  Select* select = node.get_if<Select>();
  if (select == nullptr) return not_supported("sort_by", node);
  set_list_clause<SortBy>(select->sort_by, std::move(items), append);
  return ok_status();
}

Status apply_limit(Expression& node, Expression limit) {
  if (Select* select = node.get_if<Select>()) {
    select->limit = Limit{.this_ = std::move(limit)};
    return ok_status();
  }
  if (with_set_operation(node, [&](auto& op) { op.limit = std::move(limit); })) return ok_status();
  return not_supported("limit", node);
}

Status apply_offset(Expression& node, Expression offset) {
  if (Select* select = node.get_if<Select>()) {
    select->offset = Offset{.this_ = std::move(offset)};
    return ok_status();
  }
  if (with_set_operation(node, [&](auto& op) { op.offset = std::move(offset); })) return ok_status();
  return not_supported("offset", node);
}

Status apply_insert_query(Expression& node, Expression query) {
  if (!is_query_kind(query)) return CoreError::invalid_input("insert query requires a query expression");
  Insert* insert = node.get_if<Insert>();
  if (insert == nullptr) return not_supported("query", node);
  insert->query = std::move(query);
  insert->values.clear();
  return ok_status();
}

Status apply_values(Expression& node, std::vector<std::vector<Expression>> rows, bool append) {
  Insert* insert = node.get_if<Insert>();
  if (insert == nullptr) return not_supported("values", node);
  if (!append) insert->values.clear();
  append_all(insert->values, std::move(rows));
  insert->query.reset();
  return ok_status();
}

Status apply_columns(Expression& node, std::vector<Identifier> columns) {
  Insert* insert = node.get_if<Insert>();
  if (insert == nullptr) return not_supported("columns", node);
  insert->columns = std::move(columns);
  return ok_status();
}

Status apply_set(Expression& node, std::vector<std::pair<Identifier, Expression>> assignments) {
  Update* update = node.get_if<Update>();
  if (update == nullptr) return not_supported("set", node);
  append_all(update->set, std::move(assignments));
  return ok_status();
}

Status add_lateral_view(Expression& node, Expression this_, std::optional<Identifier> table_alias,
                        std::vector<Identifier> column_aliases, bool outer) {
  Select* select = node.get_if<Select>();
  if (select == nullptr) return not_supported("lateral_view", node);
  LateralView view;
  view.this_ = std::move(this_);
  if (table_alias) view.table_alias = std::move(*table_alias);
  view.column_aliases = std::move(column_aliases);
  view.outer = outer;
  select->lateral_views.push_back(std::move(view));
  return ok_status();
}

Status add_merge_when(Expression& node, bool matched, std::optional<Expression> condition, Expression action) {
  Merge* merge = node.get_if<Merge>();
  if (merge == nullptr) return not_supported("when", node);
  Expression when = Expression::make<K::When>(
      When{.matched = Expression::make<K::Boolean>(BooleanLiteral{.value = matched}),
           .source = std::nullopt,
           .condition = std::move(condition),
           .then = std::move(action)});
  if (merge->whens.has_value() && merge->whens->is(K::Whens)) {
    merge->whens->payload<K::Whens>().expressions.push_back(std::move(when));
  } else {
    std::vector<Expression> whens;
    whens.push_back(std::move(when));
    merge->whens = Expression::make<K::Whens>(Whens{.expressions = std::move(whens)});
  }
  return ok_status();
}

Result<Expression> combine_set_operation(SetOperationKind kind, Expression left, Expression right, bool distinct) {
  if (!is_query_kind(left) || !is_query_kind(right))
    return CoreError::invalid_input("set operations require query expressions");
  auto build = [&]<class P>(P payload) {
    payload.left = std::move(left);
    payload.right = std::move(right);
    payload.all = !distinct;
    return payload;
  };
  switch (kind) {
    case SetOperationKind::Union:
      return Expression::make<K::Union>(build(Union{}));
    case SetOperationKind::Intersect:
      return Expression::make<K::Intersect>(build(Intersect{}));
    case SetOperationKind::Except:
      return Expression::make<K::Except>(build(Except{}));
  }
  return CoreError::internal("unknown set operation kind");
}

Expression set_query_limit(Expression node, std::int64_t limit) {
  (void)apply_limit(node, number_literal_from_i64(limit));
  return node;
}

Expression set_query_offset(Expression node, std::int64_t offset) {
  (void)apply_offset(node, number_literal_from_i64(offset));
  return node;
}

Expression set_query_limit(Expression node, std::uint64_t limit) {
  (void)apply_limit(node, Expression::make<K::Literal>(Literal(Literal::Number{.value = std::to_string(limit)})));
  return node;
}

Expression set_query_offset(Expression node, std::uint64_t offset) {
  (void)apply_offset(node, Expression::make<K::Literal>(Literal(Literal::Number{.value = std::to_string(offset)})));
  return node;
}

Expression set_query_order_by(Expression node, std::vector<Expression> items) {
  std::vector<Ordered> ordered;
  ordered.reserve(items.size());
  for (Expression& item : items) {
    if (item.is(K::Ordered)) {
      ordered.push_back(std::move(item.payload<K::Ordered>()));
    } else {
      Ordered o;
      o.this_ = std::move(item);
      ordered.push_back(std::move(o));
    }
  }
  (void)apply_order_by(node, std::move(ordered), false);
  return node;
}

std::vector<std::string> query_output_names(const Expression& node) {
  const Expression* current = &node;
  while (true) {
    if (const Subquery* sub = current->get_if<Subquery>(); sub && current->is(K::Subquery)) {
      current = &sub->this_;
    } else if (current->is(K::Union)) {
      current = &current->payload<K::Union>().left;
    } else if (current->is(K::Intersect)) {
      current = &current->payload<K::Intersect>().left;
    } else if (current->is(K::Except)) {
      current = &current->payload<K::Except>().left;
    } else {
      break;
    }
  }
  std::vector<std::string> names;
  const Select* select = current->get_if<Select>();
  if (select == nullptr) return names;
  for (const Expression& item : select->expressions) {
    switch (item.kind()) {
      case K::Identifier:
        names.push_back(item.payload<K::Identifier>().name);
        break;
      case K::Column:
        names.push_back(item.payload<K::Column>().name.name);
        break;
      case K::Alias:
        names.push_back(item.payload<K::Alias>().alias.name);
        break;
      case K::Star:
        names.emplace_back("*");
        break;
      case K::Aliases:
        for (const Expression& e : item.payload<K::Aliases>().expressions) {
          if (e.is(K::Identifier)) {
            names.push_back(e.payload<K::Identifier>().name);
            break;
          }
        }
        break;
      default:
        break;
    }
  }
  return names;
}

}  // namespace zsql
