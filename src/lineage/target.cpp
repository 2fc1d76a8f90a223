// The sources of a SELECT under their names, and the choice of the output a lineage target means.
#include <algorithm>

#include "helper/text.hpp"
#include "lineage/lineage.hpp"

namespace zsql {
namespace {
using K = NodeKind;

const Expression& unwrap_parens(const Expression& node) {
  const Expression* e = &node;
  while (e->is(K::Paren)) e = &e->payload<K::Paren>().this_;
  return *e;
}

const Expression& skip_annotated(const Expression& e) {
  const Expression* p = &e;
  while (p->is(K::Annotated)) p = &p->payload<K::Annotated>().this_;
  return *p;
}

SourceDescriptor from_identifier(const Identifier& id) {
  return SourceDescriptor{.reference_name = id.name,
                          .normalised_name = id.quoted ? id.name : unicode_lower(id.name),
                          .dotted_name = id.name,
                          .quoted = id.quoted};
}

bool is_semi_or_anti(JoinKind kind) {
  switch (kind) {
    case JoinKind::Semi:
    case JoinKind::Anti:
    case JoinKind::LeftSemi:
    case JoinKind::LeftAnti:
    case JoinKind::RightSemi:
    case JoinKind::RightAnti: return true;
    default: return false;
  }
}

// A star among the outputs: its qualifier (null when unqualified), or false when it is no star.
bool star_qualifier(const Expression& output, const Identifier** qualifier) {
  const Expression& e = skip_annotated(output);
  if (e.is(K::Star)) {
    const auto& t = e.payload<K::Star>().table;
    *qualifier = t.has_value() ? &*t : nullptr;
    return true;
  }
  if (e.is(K::Column) && e.payload<K::Column>().name.name == "*") {
    const auto& t = e.payload<K::Column>().table;
    *qualifier = t.has_value() ? &*t : nullptr;
    return true;
  }
  return false;
}

// The one source a name passes through by a star, when there is exactly one.
std::optional<Expression> trace_through_star(std::string_view name, const Select& select) {
  std::vector<SourceDescriptor> sources = select_sources(select);
  if (sources.empty()) return std::nullopt;
  std::vector<std::string> candidates;
  auto add = [&](const std::string& c) {
    if (std::find(candidates.begin(), candidates.end(), c) == candidates.end()) candidates.push_back(c);
  };
  for (const Expression& output : select.expressions) {
    const Identifier* q = nullptr;
    if (!star_qualifier(output, &q)) continue;
    if (q == nullptr) {
      if (sources.size() > 1) return std::nullopt;
      if (!sources.front().quoted) add(sources.front().reference_name);
      continue;
    }
    const SourceDescriptor* match = nullptr;
    std::size_t matches = 0;
    const std::string lowered = unicode_lower(q->name);
    for (const SourceDescriptor& s : sources) {
      bool hit = q->quoted ? (s.normalised_name == q->name || s.reference_name == q->name)
                           : (s.normalised_name == lowered || equals_ignore_ascii_case(s.reference_name, q->name));
      if (hit) {
        ++matches;
        match = &s;
      }
    }
    if (matches > 1) return std::nullopt;
    if (matches == 1) add(match->reference_name);
  }
  if (candidates.size() != 1) return std::nullopt;
  return wildcard_source_column(name, candidates.front());
}

}  // namespace

std::string normalise_for_dialect(std::string_view name, std::optional<DialectType> dialect) {
  return dialect == DialectType::Snowflake ? unicode_upper(name) : unicode_lower(name);
}

std::optional<SourceDescriptor> describe_source_item(const Expression& item) {
  const Expression& node = unwrap_parens(item);
  switch (node.kind()) {
    case K::Table: {
      const TableRef& t = node.payload<K::Table>();
      return SourceDescriptor{.reference_name = t.alias.has_value() ? t.alias->name : t.name.name,
                              .normalised_name = t.name.quoted ? t.name.name : unicode_lower(t.name.name),
                              .dotted_name = qualified_table_name(t),
                              .quoted = t.name.quoted};
    }
    case K::Subquery: {
      const Subquery& s = node.payload<K::Subquery>();
      if (!s.alias.has_value()) return std::nullopt;
      return SourceDescriptor{.reference_name = s.alias->name,
                              .normalised_name = unicode_lower(s.alias->name),
                              .dotted_name = s.alias->name,
                              .quoted = s.alias->quoted};
    }
    case K::Pivot:
    case K::Unpivot: {
      const Expression& inner = node.is(K::Pivot) ? node.payload<K::Pivot>().this_ : node.payload<K::Unpivot>().this_;
      const auto& alias = node.is(K::Pivot) ? node.payload<K::Pivot>().alias : node.payload<K::Unpivot>().alias;
      std::optional<std::string_view> given;
      if (alias.has_value()) given = alias->name;
      std::string n = source_name(inner, given);
      return SourceDescriptor{.reference_name = n, .normalised_name = unicode_lower(n), .dotted_name = n, .quoted = false};
    }
    case K::Alias: {
      const Alias& a = node.payload<K::Alias>();
      const Expression& target = unwrap_parens(a.this_);
      bool named = a.this_.is(K::Unnest) || target.is(K::Select) || target.is(K::Union) ||
                   target.is(K::Intersect) || target.is(K::Except) || target.is(K::Subquery);
      if (!named) return std::nullopt;
      return from_identifier(a.alias);
    }
    case K::LateralView: {
      const LateralView& v = node.payload<K::LateralView>();
      if (v.table_alias.has_value()) return from_identifier(*v.table_alias);
      if (!v.column_aliases.empty()) return from_identifier(v.column_aliases.front());
      return std::nullopt;
    }
    case K::Unnest: {
      const UnnestFunc& u = node.payload<K::Unnest>();
      if (!u.alias.has_value()) return std::nullopt;
      return from_identifier(*u.alias);
    }
    case K::Lateral: {
      const Lateral& l = node.payload<K::Lateral>();
      if (!l.alias.has_value()) return std::nullopt;
      return SourceDescriptor{.reference_name = *l.alias,
                              .normalised_name = unicode_lower(*l.alias),
                              .dotted_name = *l.alias,
                              .quoted = false};
    }
    default: return std::nullopt;
  }
}

std::optional<std::string> source_reference_name(const Expression& item) {
  auto d = describe_source_item(item);
  if (!d) return std::nullopt;
  return std::move(d->reference_name);
}

std::vector<SourceDescriptor> select_sources(const Select& select) {
  std::vector<SourceDescriptor> out;
  auto add = [&](const Expression& item) {
    if (auto d = describe_source_item(item)) out.push_back(std::move(*d));
  };
  if (select.from.has_value())
    for (const Expression& item : select.from->expressions) add(item);
  for (const Join& join : select.joins)
    if (!is_semi_or_anti(join.kind)) add(join.this_);
  for (const LateralView& view : select.lateral_views) {
    const auto& alias = view.table_alias;
    if (alias.has_value()) out.push_back(from_identifier(*alias));
    else if (!view.column_aliases.empty()) out.push_back(from_identifier(view.column_aliases.front()));
  }
  return out;
}

Expression wildcard_source_column(std::string_view column, std::string_view source) {
  auto ident = [](std::string_view text) {
    return Identifier{.name = std::string(text), .quoted = false, .trailing_comments = {}, .span = std::nullopt};
  };
  return Expression::make<K::Column>(Column{.name = ident(column),
                                           .table = ident(source),
                                           .join_mark = false,
                                           .trailing_comments = {},
                                           .span = std::nullopt,
                                           .inferred_type = std::nullopt});
}

Result<Expression> choose_output_expression(const ColumnTarget& target, const Select& select,
                                            std::optional<DialectType> dialect) {
  std::vector<OutputColumn> columns = select_output_columns(select);
  if (target.kind == ColumnTarget::Kind::Ordinal) {
    for (const OutputColumn& c : columns) {
      if (c.kind == OutputColumn::Kind::Wildcard) {
        if (c.ordinal.has_value() && target.ordinal < *c.ordinal) continue;
        return CoreError::column_resolution(target, ResolutionReason::Indeterminate);
      }
      if (c.ordinal == target.ordinal) return select.expressions[c.expression_index].clone();
    }
    return CoreError::column_resolution(target, ResolutionReason::NotFound);
  }
  const std::string wanted = normalise_for_dialect(target.name, dialect);
  std::vector<std::size_t> found;
  bool any_wildcard = false;
  for (const OutputColumn& c : columns) {
    if (c.kind == OutputColumn::Kind::Wildcard) {
      any_wildcard = true;
      if (wanted == "*") found.push_back(c.expression_index);
    } else if (c.kind == OutputColumn::Kind::Named && normalise_for_dialect(c.name, dialect) == wanted) {
      found.push_back(c.expression_index);
    }
  }
  if (found.size() == 1) return select.expressions[found.front()].clone();
  if (found.size() > 1) return CoreError::column_resolution(target, ResolutionReason::Ambiguous);
  if (auto traced = trace_through_star(target.name, select)) return std::move(*traced);
  return CoreError::column_resolution(target,
                                      any_wildcard ? ResolutionReason::Indeterminate : ResolutionReason::NotFound);
}

}  // namespace zsql
