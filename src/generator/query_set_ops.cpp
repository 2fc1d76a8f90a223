// UNION, INTERSECT and EXCEPT: a left-nested chain of one kind is written by one loop, so a
// chain of any length costs one writer call; only the operands recurse. For T-SQL and
// Fabric an operation with LIMIT, OFFSET or an explicit NULL placement is written as a SELECT
// over a derived table.
#include <vector>

#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"
#include "generator/query_internal.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

using gen_groups::kTSQLFamily;

template <class P>
bool needs_select_wrapper(const P& node) {
  if (node.limit || node.offset) return true;
  if (node.order_by)
    for (const Ordered& o : node.order_by->expressions)
      if (o.nulls_first.has_value()) return true;
  return false;
}

}  // namespace

template <class P>
Status Generator::generate_set_operation_chain(NodeKind kind, const P& node) {
  if (target_in(kTSQLFamily) && needs_select_wrapper(node)) {
    P copy = clone(node);
    OptBox<With> with = std::move(copy.with);
    OptBox<OrderBy> order_by = std::move(copy.order_by);
    std::optional<Expression> limit = std::move(copy.limit);
    std::optional<Expression> offset = std::move(copy.offset);
    copy.with.reset();
    copy.order_by.reset();
    copy.limit.reset();
    copy.offset.reset();
    return write_set_operation_as_subquery(Expression(kind, std::move(copy)), std::move(with), std::move(order_by),
                                           std::move(limit), std::move(offset));
  }

  std::vector<const P*> chain;
  chain.push_back(&node);
  while (chain.back()->left.kind() == kind) chain.push_back(&chain.back()->left.template as<P>());

  const bool pretty = cfg_->pretty;
  auto separator = [&] {
    if (pretty) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
  };
  auto clause_start = [&] {
    if (pretty)
      write_newline();
    else
      write_space();
  };
  auto ordered_list = [&](std::span<const Ordered> items) -> Status {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) write_raw(", ");
      TRY(generate_ordered(items[i]));
    }
    return ok_status();
  };

  if (node.with) {
    TRY(generate_with(*node.with));
    write_space();
  }
  TRY(generate_expression_guarded(chain.back()->left));
  for (std::size_t i = chain.size(); i-- > 0;) {
    const P& m = *chain[i];
    separator();
    if (m.side) {
      write_keyword(*m.side);
      write_space();
    }
    if (m.kind) {
      write_keyword(*m.kind);
      write_space();
    }
    if (kind == K::Union) {
      write_keyword("UNION");
      if (m.all)
        write_keyword(" ALL");
      else if (m.distinct)
        write_keyword(" DISTINCT");
    } else if (kind == K::Intersect) {
      write_keyword("INTERSECT");
      if (m.all) {
        if (!cfg_->set_operation_all) TRY(record_unsupported(std::string_view("INTERSECT ALL is not supported")));
        write_keyword(" ALL");
      } else if (m.distinct) {
        write_keyword(" DISTINCT");
      }
    } else if (is(D::BigQuery)) {
      write_keyword("EXCEPT");
      write_keyword(m.all ? " ALL" : " DISTINCT");
    } else if (is(D::Oracle) && !m.all) {
      write_keyword("MINUS");
    } else if (is(D::ClickHouse)) {
      write_keyword("EXCEPT");
      if (m.all) {
        if (source_unset_or_in(cfg_->source_dialect, {D::ClickHouse})) write_keyword(" ALL");
        if (m.distinct) write_keyword(" DISTINCT");
      } else if (m.distinct) {
        write_keyword(" DISTINCT");
      }
    } else {
      write_keyword("EXCEPT");
      if (m.all) {
        if (!cfg_->set_operation_all) TRY(record_unsupported(std::string_view("EXCEPT ALL is not supported")));
        write_keyword(" ALL");
      } else if (m.distinct) {
        write_keyword(" DISTINCT");
      }
    }
    if (m.corresponding || m.by_name) {
      write_space();
      write_keyword("BY NAME");
    }
    if (!m.on_columns.empty()) {
      write_space();
      write_keyword("ON");
      write_raw(" (");
      TRY(generate_list(m.on_columns));
      write_raw(')');
    }
    separator();
    TRY(generate_expression_guarded(m.right));
    if (m.order_by) {
      clause_start();
      write_keyword("ORDER BY");
      write_space();
      TRY(ordered_list(m.order_by->expressions));
    }
    if (m.limit) {
      clause_start();
      write_keyword("LIMIT");
      write_space();
      TRY(generate_expression_guarded(*m.limit));
    }
    if (m.offset) {
      clause_start();
      write_keyword("OFFSET");
      write_space();
      TRY(generate_expression_guarded(*m.offset));
    }
    if (m.distribute_by) {
      write_space();
      write_keyword("DISTRIBUTE BY");
      write_space();
      TRY(generate_list(m.distribute_by->expressions));
    }
    if (m.sort_by) {
      write_space();
      write_keyword("SORT BY");
      write_space();
      TRY(ordered_list(m.sort_by->expressions));
    }
    if (m.cluster_by) {
      write_space();
      write_keyword("CLUSTER BY");
      write_space();
      TRY(ordered_list(m.cluster_by->expressions));
    }
  }
  return ok_status();
}

template Status Generator::generate_set_operation_chain<Union>(NodeKind, const Union&);
template Status Generator::generate_set_operation_chain<Intersect>(NodeKind, const Intersect&);
template Status Generator::generate_set_operation_chain<Except>(NodeKind, const Except&);

Status Generator::generate_set_operation(const SetOperation& node) {
  if (node.with_) {
    TRY(generate_expression_guarded(*node.with_));
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  write_space();
  if (node.kind) write_keyword(*node.kind);
  write_keyword(node.distinct ? " DISTINCT" : " ALL");
  if (node.by_name) write_keyword(" BY NAME");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::write_set_operation_as_subquery(Expression node, OptBox<With> with, OptBox<OrderBy> order_by,
                                                  std::optional<Expression> limit, std::optional<Expression> offset) {
  Select select;
  select.expressions.push_back(Expression::make<K::Star>(Star{}));
  Subquery sub;
  sub.this_ = std::move(node);
  sub.alias = identifier_new("_l_0");
  sub.alias_explicit_as = true;
  From from;
  from.expressions.push_back(Expression::make<K::Subquery>(std::move(sub)));
  select.from = std::move(from);
  select.with = std::move(with);
  if (order_by) {
    select.order_by = std::move(order_by);
  } else if (offset) {
    // ORDER BY (SELECT NULL): OFFSET needs an ordering in these dialects.
    Select null_select;
    null_select.expressions.push_back(Expression::make<K::Null>());
    Subquery null_sub;
    null_sub.this_ = Expression::make<K::Select>(std::move(null_select));
    Ordered item;
    item.this_ = Expression::make<K::Subquery>(std::move(null_sub));
    OrderBy ob;
    ob.expressions.push_back(std::move(item));
    select.order_by = std::move(ob);
  }
  if (limit) {
    Limit l;
    l.this_ = std::move(*limit);
    select.limit = std::move(l);
  }
  if (offset) {
    Offset o;
    o.this_ = std::move(*offset);
    o.rows = true;
    select.offset = std::move(o);
  }
  return with_stack_check([&] { return generate_select(select); });
}

}  // namespace zsql
