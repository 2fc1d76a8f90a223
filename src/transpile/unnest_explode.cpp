// Generator functions in projection lists: EXPLODE and POSEXPLODE for BigQuery and the Trino
// family as a position series joined with one UNNEST per call, and POSEXPLODE for DuckDB as
// GENERATE_SUBSCRIPTS and UNNEST.
#include <set>

#include "core/stack_guard.hpp"
#include "dialects/dialect.hpp"
#include "generator/generator.hpp"
#include "lib/parse_stage.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

using NameSet = std::set<std::string, std::less<>>;

bool is_posexplode_name(std::string_view name) {
  UpperName upper(name);
  return upper.view() == "POSEXPLODE" || upper.view() == "POSEXPLODE_OUTER";
}

bool is_generator_call(const Expression& node) {
  if (node.is(NodeKind::Explode) || node.is(NodeKind::ExplodeOuter)) return true;
  return node.is(NodeKind::Function) && is_posexplode_name(node.payload<NodeKind::Function>().name);
}

const Expression& without_aliases(const Expression& node) {
  const Expression* e = &node;
  while (e->is(NodeKind::Alias)) e = &e->payload<NodeKind::Alias>().this_;
  return *e;
}

// The array argument of a generator call, when it has one.
const Expression* generator_array(const Expression& call) {
  if (call.is(NodeKind::Explode) || call.is(NodeKind::ExplodeOuter)) return &call.as<UnaryFunc>().this_;
  const std::vector<Expression>& args = call.payload<NodeKind::Function>().args;
  return args.empty() ? nullptr : &args.front();
}

void add_select_name(const Expression& node, NameSet& taken) {
  if (node.is(NodeKind::Identifier)) taken.insert(node.payload<NodeKind::Identifier>().name);
  else if (node.is(NodeKind::Column)) taken.insert(node.payload<NodeKind::Column>().name.name);
  else if (node.is(NodeKind::Alias) && !node.payload<NodeKind::Alias>().alias.name.empty())
    taken.insert(node.payload<NodeKind::Alias>().alias.name);
}

void collect_source_name(const Expression& item, NameSet& taken) {
  switch (item.kind()) {
    case NodeKind::Identifier:
      taken.insert(item.payload<NodeKind::Identifier>().name);
      break;
    case NodeKind::Column:
      taken.insert(item.payload<NodeKind::Column>().name.name);
      break;
    case NodeKind::Table: {
      const TableRef& t = item.payload<NodeKind::Table>();
      taken.insert(t.alias ? t.alias->name : t.name.name);
      break;
    }
    case NodeKind::Subquery:
      if (const auto& a = item.payload<NodeKind::Subquery>().alias) taken.insert(a->name);
      break;
    case NodeKind::Alias:
      if (!item.payload<NodeKind::Alias>().alias.name.empty()) taken.insert(item.payload<NodeKind::Alias>().alias.name);
      break;
    default:
      break;
  }
}

// base, else base_2, base_3, ... (the first not taken); the result is marked taken.
std::string fresh_name(NameSet& taken, std::string_view base) {
  std::string name(base);
  for (uint32_t k = 2; taken.contains(name) && k != 0; ++k) name = std::string(base) + "_" + std::to_string(k);
  taken.insert(name);
  return name;
}

struct GeneratorItem {
  const Expression* array;
  std::optional<std::string> column;
  std::optional<std::string> position;
  bool positional;
};

std::optional<GeneratorItem> classify(const Expression& item) {
  const Expression* call = &item;
  const Alias* aliased = nullptr;
  if (item.is(NodeKind::Alias)) {
    aliased = &item.payload<NodeKind::Alias>();
    call = &aliased->this_;
  }
  if (!is_generator_call(*call)) return std::nullopt;
  const Expression* array = generator_array(*call);
  if (array == nullptr) return std::nullopt;
  GeneratorItem out{array, std::nullopt, std::nullopt, call->is(NodeKind::Function)};
  if (aliased != nullptr) {
    if (out.positional && aliased->column_aliases.size() == 2) {
      out.position = aliased->column_aliases[0].name;
      out.column = aliased->column_aliases[1].name;
    } else if (!aliased->alias.name.empty()) {
      out.column = aliased->alias.name;
    }
  }
  return out;
}

struct CallRecord {
  std::string array;     // A
  std::string column;    // C
  std::string position;  // P
  std::string source;    // U
  bool positional;
};

// A name that can stand in the SQL text as it is: a letter or "_", then letters, digits and "_".
// Any other name (quoted, with blanks, with punctuation) would be read as SQL of its own.
bool is_plain_name(std::string_view name) noexcept {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name.front())) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::string given_or_fresh(NameSet& taken, const std::optional<std::string>& given, std::string_view base) {
  if (!given) return fresh_name(taken, base);
  taken.erase(*given);
  return fresh_name(taken, *given);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// UNNEST(x) WITH ORDINALITY AS u(v, p) joined for BigQuery: UNNEST(x) AS v WITH OFFSET AS p.
void ordinality_to_offset(Expression& node) {
  if (!node.is(NodeKind::Select)) return;
  Select& s = node.payload<NodeKind::Select>();
  auto visit = [](Expression& item) {
    if (item.is(NodeKind::Select)) {
      stack_guard::run([&] { ordinality_to_offset(item); });
      return;
    }
    if (!item.is(NodeKind::Alias)) return;
    Alias& a = item.payload<NodeKind::Alias>();
    if (!a.this_.is(NodeKind::Unnest) || a.column_aliases.size() < 2) return;
    UnnestFunc& u = a.this_.payload<NodeKind::Unnest>();
    if (!u.with_ordinality) return;
    u.alias = std::move(a.column_aliases[0]);
    u.offset_alias = std::move(a.column_aliases[1]);
    item = std::move(a.this_);
  };
  if (std::vector<Expression>* items = from_items(s))
    for (Expression& item : *items) visit(item);
  for (Join& j : s.joins) visit(j.this_);
}

}  // namespace

Result<Expression> explode_to_position_unnest(Expression statement, DialectType dialect) {
  if (!statement.is(NodeKind::Select)) return statement;
  const bool bigquery = dialect == DialectType::BigQuery;
  if (!bigquery && !in(dialect, {DialectType::Trino, DialectType::Presto, DialectType::Athena})) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  bool any = false;
  for (const Expression& item : s.expressions) any = any || is_generator_call(without_aliases(item));
  if (!any) return statement;

  NameSet select_names;
  for (const Expression& item : s.expressions) add_select_name(item, select_names);
  for (const Expression& item : s.expressions) {
    const Expression& call = without_aliases(item);
    if (!is_generator_call(call)) continue;
    if (const Expression* array = generator_array(call)) add_select_name(*array, select_names);
  }
  NameSet source_names;
  if (const std::vector<Expression>* items = from_items(s))
    for (const Expression& item : *items) collect_source_name(item, source_names);
  for (const Join& j : s.joins) collect_source_name(j.this_, source_names);
  const std::string x = fresh_name(select_names, "pos");
  const std::string y = fresh_name(source_names, "_u");

  const Dialect handle = dialect_for_type(dialect);
  auto print = [&](const Expression& node) -> std::optional<std::string> {
    auto text = generate_sql(handle, node);
    if (!text.ok()) return std::nullopt;
    return std::move(*text);
  };
  auto pick = [&](const std::string& source, const std::string& name, const std::string& as) {
    return bigquery ? "IF(" + x + " = " + source + ", " + name + ", NULL) AS " + as
                    : "IF(" + y + "." + x + " = " + source + ", " + name + ") AS " + as;
  };

  std::vector<std::string> projections;
  std::vector<CallRecord> records;
  for (const Expression& item : s.expressions) {
    std::optional<GeneratorItem> gen = classify(item);
    if (!gen) {
      projections.push_back(print(item).value_or("*"));
      continue;
    }
    if ((gen->column && !is_plain_name(*gen->column)) || (gen->position && !is_plain_name(*gen->position)))
      return statement;
    CallRecord r;
    r.array = print(*gen->array).value_or("NULL");
    r.source = fresh_name(source_names, "_u");
    r.column = given_or_fresh(select_names, gen->column, "col");
    r.position = given_or_fresh(select_names, gen->position, "pos");
    r.positional = gen->positional;
    const std::string position_ref = bigquery ? r.position : r.source + "." + r.position;
    const std::string column_ref = bigquery ? r.column : r.source + "." + r.column;
    projections.push_back(pick(position_ref, column_ref, r.column));
    if (r.positional) projections.push_back(pick(position_ref, position_ref, r.position));
    records.push_back(std::move(r));
  }
  if (records.empty()) return statement;

  std::vector<std::string> from_texts;
  if (const std::vector<Expression>* items = from_items(s))
    for (const Expression& item : *items) from_texts.push_back(print(item).value_or(""));

  std::vector<std::string> sizes;
  std::vector<std::string> joins;
  std::vector<std::string> conditions;
  for (const CallRecord& r : records) {
    std::string size = (bigquery ? "ARRAY_LENGTH(" : "CARDINALITY(") + r.array + ")";
    joins.push_back("CROSS JOIN UNNEST(" + r.array + ") WITH ORDINALITY AS " + r.source + "(" + r.column + ", " +
                    r.position + ")");
    if (bigquery) {
      conditions.push_back(x + " = " + r.position + " OR (" + x + " > (" + size + " - 1) AND " + r.position + " = (" +
                           size + " - 1))");
    } else {
      std::string series_ref = y + "." + x;
      std::string position_ref = r.source + "." + r.position;
      conditions.push_back(series_ref + " = " + position_ref + " OR (" + series_ref + " > " + size + " AND " +
                           position_ref + " = " + size + ")");
    }
    sizes.push_back(std::move(size));
  }
  std::string greatest = "GREATEST(" + joined(sizes, ", ") + ")";
  std::string series = bigquery ? "UNNEST(GENERATE_ARRAY(0, " + greatest + " - 1)) AS " + x
                                : "UNNEST(SEQUENCE(1, " + greatest + ")) AS " + y + "(" + x + ")";
  std::string where;
  if (conditions.size() == 1) {
    where = conditions.front();
  } else {
    for (std::string& c : conditions) c = "(" + c + ")";
    where = joined(conditions, " AND ");
  }
  std::string from = from_texts.empty()
                         ? "FROM " + series + " " + joined(joins, " ")
                         : "FROM " + joined(from_texts, ", ") + " CROSS JOIN " + series + " " + joined(joins, " ");
  std::string text = "SELECT " + joined(projections, ", ") + " " + from + " WHERE " + where;

  auto parsed = parse_sql_text(dialect_for_type(DialectType::Generic), text, GuardOptions::standard());
  if (!parsed.ok() || parsed->empty() || !parsed->front().is(NodeKind::Select)) return statement;
  Expression rebuilt = std::move(parsed->front());
  Select& r = rebuilt.payload<NodeKind::Select>();

  // The generated query holds the projections, the FROM items, the series and the UNNEST joins;
  // the query's own joins, WHERE condition and other clauses stay with it.
  s.expressions = std::move(r.expressions);
  s.from = std::move(r.from);
  for (Join& j : r.joins) s.joins.push_back(std::move(j));
  if (r.where_clause) and_into_where(s.where_clause, std::move(r.where_clause->this_));
  if (bigquery) ordinality_to_offset(statement);
  return statement;
}

// ---- POSEXPLODE for DuckDB

namespace {

const Expression* posexplode_array(const Expression& node) {
  const Expression& call = node.is(NodeKind::Alias) ? node.payload<NodeKind::Alias>().this_ : node;
  if (!is_call_named(call, "posexplode")) return nullptr;
  const std::vector<Expression>& args = call.payload<NodeKind::Function>().args;
  return args.size() == 1 ? &args.front() : nullptr;
}

// GENERATE_SUBSCRIPTS(x, 1) - 1 AS position, UNNEST(x) AS value
void append_position_pair(std::vector<Expression>& out, const Expression& array, std::string_view position,
                          std::string_view value) {
  std::vector<Expression> args;
  args.push_back(array.clone());
  args.push_back(number("1"));
  out.push_back(alias(binary(NodeKind::Sub, call("GENERATE_SUBSCRIPTS", std::move(args)), number("1")), ident(position)));
  UnnestFunc unnest;
  unnest.this_ = array.clone();
  out.push_back(alias(Expression::make<NodeKind::Unnest>(std::move(unnest)), ident(value)));
}

}  // namespace

Result<Expression> posexplode_to_generate_subscripts(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  bool in_projection = false;
  for (const Expression& item : s.expressions) in_projection = in_projection || posexplode_array(item) != nullptr;
  if (in_projection) {
    std::vector<Expression> out;
    out.reserve(s.expressions.size() + 1);
    for (Expression& item : s.expressions) {
      const Expression* array = posexplode_array(item);
      if (array == nullptr) {
        out.push_back(std::move(item));
        continue;
      }
      std::string position = "pos";
      std::string value = "col";
      if (item.is(NodeKind::Alias)) {
        const Alias& a = item.payload<NodeKind::Alias>();
        if (a.column_aliases.size() == 2) {
          position = a.column_aliases[0].name;
          value = a.column_aliases[1].name;
        } else if (!a.alias.name.empty()) {
          value = a.alias.name;
        }
      }
      append_position_pair(out, *array, position, value);
    }
    s.expressions = std::move(out);
  }
  if (std::vector<Expression>* items = from_items(s)) {
    for (Expression& item : *items) {
      const Expression* array = posexplode_array(item);
      if (array == nullptr) continue;
      std::string position = "pos";
      std::string value = "col";
      if (item.is(NodeKind::Alias) && item.payload<NodeKind::Alias>().column_aliases.size() == 2) {
        position = item.payload<NodeKind::Alias>().column_aliases[0].name;
        value = item.payload<NodeKind::Alias>().column_aliases[1].name;
      }
      std::vector<Expression> projection;
      append_position_pair(projection, *array, position, value);
      item = subquery(bare_select(std::move(projection)));
    }
  }
  return statement;
}

}  // namespace zsql
