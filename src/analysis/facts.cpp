// Facts read from the statement as parsed: the CTEs of its WITH clause and its star projections.
#include <algorithm>

#include "analysis/analysis.hpp"
#include "analysis/analysis_internal.hpp"
#include "builder/clause_editors.hpp"
#include "dialects/dialect.hpp"
#include "generator/generator.hpp"

namespace zsql {

Result<std::vector<CteFact>> collect_cte_facts(const std::vector<Cte>& ctes, DialectType dialect) {
  const Dialect handle = dialect_for_type(dialect);
  std::vector<CteFact> out;
  out.reserve(ctes.size());
  for (const Cte& cte : ctes) {
    CteFact fact;
    fact.name = cte.alias.name;
    for (const Identifier& column : cte.columns) fact.columns.push_back(column.name);
    TRY_ASSIGN(fact.body_sql, generate_sql(handle, cte.this_));
    fact.output_columns = query_output_names(cte.this_);
    out.push_back(std::move(fact));
  }
  return out;
}

std::vector<StarProjection> collect_star_projections(const std::vector<Expression>& projections, const Scope& scope,
                                                     const std::vector<std::string>& from_names,
                                                     const SchemaMap* schema) {
  std::vector<std::string> candidates = from_names;
  if (candidates.empty()) {
    for (const auto& [name, source] : scope.sources) candidates.push_back(name);
    std::sort(candidates.begin(), candidates.end());
  }
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  std::vector<StarProjection> out;
  for (std::size_t i = 0; i < projections.size(); ++i) {
    const Expression& item = analysis_detail::unwrap_projection(projections[i]);
    if (!analysis_detail::is_star_node(item)) continue;
    StarProjection star;
    star.index = i;
    star.table = analysis_detail::star_qualifier(item);
    for (const std::string& candidate : candidates) {
      auto it = scope.sources.find(candidate);
      if (it == scope.sources.end() || !it->second.node) continue;
      const ScopeSource& source = it->second;
      if (star.table.has_value()) {
        const std::string& q = *star.table;
        bool taken = equals_ignore_ascii_case(q, candidate) ||
                     (source.alias_name.has_value() && equals_ignore_ascii_case(q, *source.alias_name));
        if (!taken)
          if (auto id = table_identity(*source.node)) taken = equals_ignore_ascii_case(q, id->qualified_name);
        if (!taken) continue;
      }
      for (std::string& column : relation_output_columns(*source.node, schema))
        star.expanded_columns.push_back(std::move(column));
    }
    out.push_back(std::move(star));
  }
  return out;
}

}  // namespace zsql
