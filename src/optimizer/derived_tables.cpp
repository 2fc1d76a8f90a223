// Derived tables to CTEs: the derived tables of a SELECT's FROM and JOIN items move into its WITH
// clause, references take their place, and derived tables whose queries read the same share one
// CTE.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/serialize.hpp"
#include "generator/generator.hpp"
#include "helper/text.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;

struct CteMaker {
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, std::string> names_by_key;
  std::vector<Cte> made;

  void collect_source_names(const Expression& item) {
    if (item.is(K::Table)) {
      const TableRef& t = item.payload<K::Table>();
      taken.insert(t.name.name);
      if (t.alias.has_value()) taken.insert(t.alias->name);
    } else if (item.is(K::Subquery)) {
      const Subquery& s = item.payload<K::Subquery>();
      if (s.alias.has_value()) taken.insert(s.alias->name);
    }
  }

  static std::string query_key(const Expression& query) {
    Result<std::string> text = generate_sql_default(query);
    if (text.ok()) return std::move(*text);
    std::string json;
    if (append_node_json_text(query, json)) return json;
    return debug_text(query);
  }

  static Expression reference(const std::string& name, const std::optional<std::string>& alias) {
    TableRef ref;
    ref.name = identifier_new(name);
    if (alias) ref.alias = identifier_new(*alias);
    return Expression::make<K::Table>(std::move(ref));
  }

  Expression derived_table_to_cte(Expression item) {
    if (!item.is(K::Subquery)) return item;
    Subquery& sub = item.payload<K::Subquery>();
    std::string key = query_key(sub.this_);
    std::optional<std::string> alias;
    if (sub.alias.has_value() && !sub.alias->name.empty()) alias = sub.alias->name;
    if (auto it = names_by_key.find(key); it != names_by_key.end()) return reference(it->second, alias);
    std::string name = unique_name(taken, "_cte");
    taken.insert(name);
    names_by_key.emplace(std::move(key), name);
    Cte cte;
    cte.alias = identifier_new(name);
    cte.this_ = std::move(sub.this_);
    cte.columns = std::move(sub.column_aliases);
    made.push_back(std::move(cte));
    return reference(name, alias);
  }
};

}  // namespace

Expression derived_tables_to_ctes(Expression statement) {
  if (!statement.is(K::Select)) return statement;
  Select& select = statement.payload<K::Select>();
  CteMaker maker;
  if (select.from.has_value())
    for (const Expression& item : select.from->expressions) maker.collect_source_names(item);
  for (const Join& join : select.joins) maker.collect_source_names(join.this_);
  if (select.with.has_value())
    for (const Cte& cte : select.with->ctes) maker.taken.insert(cte.alias.name);
  if (select.from.has_value())
    for (Expression& item : select.from->expressions) item = maker.derived_table_to_cte(std::move(item));
  for (Join& join : select.joins) join.this_ = maker.derived_table_to_cte(std::move(join.this_));
  if (maker.made.empty()) return statement;
  if (!select.with.has_value()) {
    With with;
    with.ctes = std::move(maker.made);
    select.with = std::move(with);
  } else {
    std::vector<Cte>& ctes = select.with->ctes;
    for (Cte& existing : ctes) maker.made.push_back(std::move(existing));
    ctes = std::move(maker.made);
  }
  return statement;
}

}  // namespace zsql
