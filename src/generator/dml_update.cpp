// UPDATE (extra targets, joins, FROM placed after SET, before SET for Teradata, or turned
// into joins for MySQL and SingleStore) and DELETE (plain, multi-table, BigQuery's form
// without FROM, ON CLUSTER, FORCE INDEX).
#include "generator/dml_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace dml_detail;

namespace {

// Targets whose UPDATE has no FROM: its items become joins ON TRUE after the target.
constexpr DialectSet kUpdateFromAsJoins = {D::MySQL, D::SingleStore};

Join join_on_true(Expression table) {
  Join join;
  join.this_ = std::move(table);
  join.kind = JoinKind::Inner;
  join.on = Expression::make<K::Boolean>(BooleanLiteral{true});
  return join;
}

}  // namespace

Status Generator::generate_update(const Update& node) {
  for (const std::string& c : node.leading_comments) {
    write_comment(c);
    write_space();
  }
  if (node.with) {
    TRY(generate_with(*node.with));
    write_space();
  }
  write_keyword("UPDATE");
  if (node.hint) TRY(generate_hints(node.hint->expressions));
  write_space();
  TRY(generate_table_ref(node.table));

  const bool from_as_joins = node.from_clause && target_in(kUpdateFromAsJoins);
  const bool teradata = is(D::Teradata);
  // The name that qualifies the SET columns in the joined form: the target's alias, else its name.
  const Identifier& target_name = node.table.alias ? *node.table.alias : node.table.name;

  for (const TableRef& extra : node.extra_tables) {
    write_raw(", ");
    TRY(generate_table_ref(extra));
  }
  for (const Join& join : node.table_joins) TRY(generate_join(join));
  if (from_as_joins) {
    for (const Expression& item : node.from_clause->expressions) {
      Join join = join_on_true(item.clone());
      TRY(generate_join(join));
    }
    for (const Join& join : node.from_joins) {
      if (join.on || !join.using_.empty()) {
        TRY(generate_join(join));
      } else {
        Join with_condition = clone(join);
        with_condition.on = Expression::make<K::Boolean>(BooleanLiteral{true});
        TRY(generate_join(with_condition));
      }
    }
  }

  auto write_from = [&]() -> Status {
    if (node.from_clause) {
      write_space();
      write_keyword("FROM");
      write_space();
      TRY(generate_list(node.from_clause->expressions));
    }
    for (const Join& join : node.from_joins) TRY(generate_join(join));
    return ok_status();
  };
  if (teradata) TRY(write_from());

  write_space();
  write_keyword("SET");
  write_space();
  for (std::size_t i = 0; i < node.set.size(); ++i) {
    if (i) write_raw(", ");
    const auto& [column, value] = node.set[i];
    if (from_as_joins && column.name.find('.') == std::string::npos) {
      // The qualifier and the column are written as two names, so that either may be quoted.
      TRY(write_identifier_without_comments(target_name));
      write_raw('.');
    }
    TRY(write_identifier(column));
    write_raw(" = ");
    TRY(generate_expression_guarded(value));
  }
  if (node.output) TRY(generate_output_clause(*node.output));
  if (!from_as_joins && !teradata) TRY(write_from());
  if (node.where_clause) {
    write_space();
    write_keyword("WHERE");
    write_space();
    TRY(generate_expression_guarded(node.where_clause->this_));
  }
  if (!node.returning.empty()) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_list(node.returning));
  }
  if (node.order_by) {
    write_space();
    TRY(generate_order_by(*node.order_by));
  }
  if (node.limit) {
    write_space();
    write_keyword("LIMIT");
    write_space();
    TRY(generate_expression_guarded(*node.limit));
  }
  return ok_status();
}

Status Generator::generate_delete(const Delete& node) {
  if (node.with) {
    TRY(generate_with(*node.with));
    write_space();
  }
  for (const std::string& c : node.leading_comments) {
    write_comment(c);
    write_space();
  }
  write_keyword("DELETE");
  if (node.hint) TRY(generate_hints(node.hint->expressions));
  write_space();

  auto write_tables = [&](std::span<const TableRef> tables) -> Status {
    for (std::size_t i = 0; i < tables.size(); ++i) {
      if (i) write_raw(", ");
      TRY(generate_table_ref(tables[i]));
    }
    return ok_status();
  };
  const bool targets_before_from = !node.tables.empty() && !node.tables_from_using;
  if (!node.tables.empty() && node.tables_from_using) {
    write_keyword("FROM");
    write_space();
    TRY(write_tables(node.tables));
  } else if (targets_before_from) {
    TRY(write_tables(node.tables));
    if (node.output) TRY(generate_output_clause(*node.output));
    write_space();
    write_keyword("FROM");
    write_space();
    TRY(generate_table_ref(node.table));
  } else if (node.no_from && is(D::BigQuery)) {
    TRY(generate_table_ref(node.table));
  } else {
    write_keyword("FROM");
    write_space();
    TRY(generate_table_ref(node.table));
  }
  if (node.on_cluster) {
    write_space();
    write_keyword("ON CLUSTER");
    write_space();
    TRY(generate_expression_guarded(node.on_cluster->this_));
  }
  if (node.force_index) {
    write_space();
    write_keyword("FORCE INDEX");
    write_raw(" (");
    write_raw(*node.force_index);
    write_raw(')');
  }
  if (node.alias) {
    write_space();
    if (node.alias_explicit_as || is(D::BigQuery)) {
      write_keyword("AS");
      write_space();
    }
    TRY(write_identifier(*node.alias));
  }

  auto write_using = [&]() -> Status {
    if (node.using_.empty()) return ok_status();
    write_space();
    write_keyword("USING");
    for (std::size_t i = 0; i < node.using_.size(); ++i) {
      const TableRef& entry = node.using_[i];
      if (i) write_raw(',');
      write_space();
      if (!entry.name.name.empty() || entry.hints.empty()) {
        TRY(generate_table_ref(entry));
        continue;
      }
      // A derived table carried in a table reference: its query stands in the first hint.
      TRY(generate_expression_guarded(entry.hints.front()));
      if (entry.alias) {
        write_space();
        if (entry.alias_explicit_as) {
          write_keyword("AS");
          write_space();
        }
        TRY(write_identifier(*entry.alias));
        if (!entry.column_aliases.empty()) {
          write_raw('(');
          for (std::size_t c = 0; c < entry.column_aliases.size(); ++c) {
            if (c) write_raw(", ");
            TRY(write_identifier(entry.column_aliases[c]));
          }
          write_raw(')');
        }
      }
    }
    return ok_status();
  };
  if (node.tables_from_using) {
    TRY(write_using());
    for (const Join& join : node.joins) TRY(generate_join(join));
  } else {
    for (const Join& join : node.joins) TRY(generate_join(join));
    TRY(write_using());
  }
  if (node.output && !targets_before_from) TRY(generate_output_clause(*node.output));
  if (node.where_clause) {
    write_space();
    write_keyword("WHERE");
    write_space();
    TRY(generate_expression_guarded(node.where_clause->this_));
  }
  if (node.order_by) {
    write_space();
    TRY(generate_order_by(*node.order_by));
  }
  if (node.limit) {
    write_space();
    write_keyword("LIMIT");
    write_space();
    TRY(generate_expression_guarded(*node.limit));
  }
  if (!node.returning.empty()) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_list(node.returning));
  }
  return ok_status();
}

}  // namespace zsql
