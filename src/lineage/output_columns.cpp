// The output-column list of a query and the output name of one expression.
#include "lineage/lineage.hpp"

namespace zsql {
namespace {
using K = NodeKind;

const Expression& skip_annotated(const Expression& e) {
  const Expression* p = &e;
  while (p->is(K::Annotated)) p = &p->payload<K::Annotated>().this_;
  return *p;
}
}  // namespace

std::string_view set_operator_name(SetOperator op) {
  switch (op) {
    case SetOperator::Union: return "union";
    case SetOperator::Intersect: return "intersect";
    case SetOperator::Except: return "except";
  }
  return "union";
}

std::optional<std::string> output_name(const Expression& expression) {
  const Expression& e = skip_annotated(expression);
  switch (e.kind()) {
    case K::Identifier: return e.payload<K::Identifier>().name;
    case K::Column: return e.payload<K::Column>().name.name;
    case K::Alias: return e.payload<K::Alias>().alias.name;
    case K::Star: return std::string("*");
    default: return std::nullopt;
  }
}

std::vector<OutputColumn> select_output_columns(const Select& select) {
  std::vector<OutputColumn> out;
  uint64_t position = 0;
  bool known = true;
  auto add_column = [&](std::optional<std::string> name, std::size_t index) {
    OutputColumn c;
    c.kind = name ? OutputColumn::Kind::Named : OutputColumn::Kind::Unnamed;
    if (name) c.name = std::move(*name);
    if (known) c.ordinal = position++;
    c.expression_index = index;
    out.push_back(std::move(c));
  };
  auto add_wildcard = [&](const auto& table, std::size_t index) {
    OutputColumn c;
    c.kind = OutputColumn::Kind::Wildcard;
    if (table.has_value()) c.qualifier = table->name;
    if (known) c.ordinal = position;
    c.expression_index = index;
    out.push_back(std::move(c));
    known = false;
  };
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    const Expression& e = skip_annotated(select.expressions[i]);
    if (e.is(K::Star)) {
      add_wildcard(e.payload<K::Star>().table, i);
    } else if (e.is(K::Column) && e.payload<K::Column>().name.name == "*") {
      add_wildcard(e.payload<K::Column>().table, i);
    } else if (e.is(K::Aliases) && !e.payload<K::Aliases>().expressions.empty()) {
      for (const Expression& name : e.payload<K::Aliases>().expressions) add_column(output_name(name), i);
    } else {
      add_column(output_name(e), i);
    }
  }
  return out;
}

Result<OutputColumns> query_output_columns(const Expression& query) {
  const Expression* q = &query;
  while (true) {
    switch (q->kind()) {
      case K::Subquery: q = &q->payload<K::Subquery>().this_; continue;
      case K::Cte: q = &q->payload<K::Cte>().this_; continue;
      case K::Paren: q = &q->payload<K::Paren>().this_; continue;
      case K::Union: q = &q->payload<K::Union>().left; continue;
      case K::Intersect: q = &q->payload<K::Intersect>().left; continue;
      case K::Except: q = &q->payload<K::Except>().left; continue;
      default: break;
    }
    break;
  }
  if (!q->is(K::Select)) return CoreError::invalid_input("output_columns requires a SELECT or set-operation query");
  OutputColumns result;
  result.columns = select_output_columns(q->payload<K::Select>());
  for (const OutputColumn& c : result.columns)
    if (c.kind == OutputColumn::Kind::Wildcard) result.ordinal_complete = false;
  return result;
}

}  // namespace zsql
