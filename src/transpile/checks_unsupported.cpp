// The unsupported-feature check that runs before generation: rule groups over every node, the
// PostgreSQL-source rules, the APPLY pre-check and the window and ordered-set aggregate checks.
// Every walk keeps an explicit stack: trees of any depth are checked on an ordinary stack.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ast/walk.hpp"
#include "dialects/node_predicates.hpp"
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"
#include "transpile/step.hpp"

namespace zsql {
namespace {

using D = DialectType;
using Messages = std::vector<std::string>;

constexpr DialectSet kUnnestTargets{D::PostgreSQL, D::BigQuery, D::DuckDB, D::Trino, D::Presto, D::Athena};
constexpr DialectSet kExplodeTargets{D::Hive, D::Spark, D::Databricks};

bool is_any_cast(const Expression& node) {
  return in_kinds(node.kind(), {NodeKind::Cast, NodeKind::TryCast, NodeKind::SafeCast});
}
bool is_unquoted_function(const Expression& node) {
  return node.is(NodeKind::Function) && !node.as<Function>().quoted;
}
bool is_unquoted_function_named(const Expression& node, std::string_view name) {
  return is_unquoted_function(node) && ascii_iequals(node.as<Function>().name, name);
}
// Any function named ROW (the row-value tests do not look at quoting).
bool is_row_value(const Expression& node) {
  const Expression& e = unwrap_parens(node);
  if (e.is(NodeKind::Tuple)) return e.as<Tuple>().expressions.size() > 1;
  return e.is(NodeKind::Function) && ascii_iequals(e.as<Function>().name, "ROW") && e.as<Function>().args.size() > 1;
}
bool is_query(const Expression& node) {
  const Expression& e = unwrap_parens(node);
  return e.is(NodeKind::Select) || e.is(NodeKind::Subquery);
}

const With* with_of(const Expression& node) {
  const OptBox<With>* with = nullptr;
  switch (node.kind()) {
    case NodeKind::Select: with = &node.as<Select>().with; break;
    case NodeKind::Union: with = &node.as<Union>().with; break;
    case NodeKind::Intersect: with = &node.as<Intersect>().with; break;
    case NodeKind::Except: with = &node.as<Except>().with; break;
    case NodeKind::Insert: with = &node.as<Insert>().with; break;
    case NodeKind::Update: with = &node.as<Update>().with; break;
    case NodeKind::Delete: with = &node.as<Delete>().with; break;
    case NodeKind::Pivot: with = &node.as<Pivot>().with; break;
    case NodeKind::With: return &node.as<With>();
    default: return nullptr;
  }
  return with->has_value() ? &**with : nullptr;
}

// The window frame of a window definition, a window or a window function.
const WindowFrame* frame_of(const Expression& node) {
  const OptBox<WindowFrame>* frame = nullptr;
  if (node.is(NodeKind::WindowSpec) || node.is(NodeKind::Window)) {
    frame = &node.as<WindowSpec>().frame;
  } else if (node.is(NodeKind::WindowFunction)) {
    frame = &node.as<WindowFunction>().over.frame;
  } else {
    return nullptr;
  }
  return frame->has_value() ? &**frame : nullptr;
}

bool is_unbounded_or_current(const WindowFrameBound& bound) {
  switch (bound.tag()) {
    case WindowFrameBound::Tag::CurrentRow:
    case WindowFrameBound::Tag::UnboundedPreceding:
    case WindowFrameBound::Tag::UnboundedFollowing:
      return true;
    default:
      return false;
  }
}

// A Star with a table qualifier below the node's direct children, outside nested queries.
bool has_qualified_star(const Expression& node) {
  std::vector<const Expression*> stack = children(node);
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (e->is(NodeKind::Star) && e->as<Star>().table.has_value()) return true;
    if (in_kinds(e->kind(), {NodeKind::Select, NodeKind::Union, NodeKind::Intersect, NodeKind::Except,
                             NodeKind::Subquery}))
      continue;
    for (const Expression* c : children(*e)) stack.push_back(c);
  }
  return false;
}

// A VALUES list, looking through parentheses and subqueries.
bool is_values_source(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (e->is(NodeKind::Paren)) {
      e = &e->as<Paren>().this_;
    } else if (e->is(NodeKind::Subquery)) {
      e = &e->as<Subquery>().this_;
    } else {
      break;
    }
  }
  return e->is(NodeKind::Values);
}

bool is_row_value_values_membership(const Expression& node) {
  if (!node.is(NodeKind::In)) return false;
  const In& in = node.as<In>();
  if (!is_row_value(in.this_)) return false;
  if (in.query.has_value()) return is_values_source(*in.query);
  if (in.expressions.size() == 1 && is_values_source(in.expressions.front())) return true;
  return !in.expressions.empty() && is_named(in.expressions.front(), "VALUES") &&
         in.expressions.front().is(NodeKind::Function);
}

bool is_unknown_type(const DataType& type) {
  if (type.get_if<DataType::Unknown>()) return true;
  if (const auto* custom = type.get_if<DataType::Custom>()) return ascii_iequals(custom->name, "UNKNOWN");
  return false;
}

bool is_date_typed(const Expression& node) {
  if (const Literal* l = node.get_if<Literal>()) return l->get_if<Literal::Date>() != nullptr;
  if (in_kinds(node.kind(), {NodeKind::CurrentDate, NodeKind::ToDate, NodeKind::Date, NodeKind::MakeDate,
                             NodeKind::DateStrToDate}))
    return true;
  return is_any_cast(node) && node.as<Cast>().to->get_if<DataType::Date>() != nullptr;
}

// ---- Grouping-tuple set.

bool is_grouping_construct(const Expression& node) {
  if (in_kinds(node.kind(), {NodeKind::Cube, NodeKind::Rollup, NodeKind::GroupingSets})) return true;
  return is_unquoted_function(node) &&
         ascii_iequals_any(node.as<Function>().name, {"CUBE", "ROLLUP", "GROUPING SETS"});
}
const std::vector<Expression>& grouping_items(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Function:
      return node.as<Function>().args;
    case NodeKind::Rollup:
      return node.as<Rollup>().expressions;
    case NodeKind::GroupingSets:
      return node.as<GroupingSets>().expressions;
    default:
      return node.as<Cube>().expressions;
  }
}

using NodeSet = std::unordered_set<const Expression*>;

NodeSet collect_grouping_set_tuples(const Expression& root) {
  NodeSet tuples;
  DfsIter walk(root);
  while (const Expression* node = walk.next()) {
    if (!node->is(NodeKind::Select)) continue;
    const auto& group_by = node->as<Select>().group_by;
    if (!group_by.has_value()) continue;
    std::vector<const Expression*> pending;
    for (const Expression& item : group_by->expressions)
      if (is_grouping_construct(item)) pending.push_back(&item);
    while (!pending.empty()) {
      const Expression* construct = pending.back();
      pending.pop_back();
      for (const Expression& element : grouping_items(*construct)) {
        const Expression& e = unwrap_parens(element);
        if (is_grouping_construct(e)) {
          pending.push_back(&e);
        } else if (e.is(NodeKind::Tuple)) {
          tuples.insert(&e);
        }
      }
    }
  }
  return tuples;
}

// ---- The PostgreSQL-source rules.

struct KindText {
  NodeKind kind;
  std::string_view text;
};

constexpr std::array<NodeKind, 21> kArrayFunctionKinds{
    NodeKind::ArrayContains,  NodeKind::ArrayPosition, NodeKind::ArrayAppend,  NodeKind::ArrayPrepend,
    NodeKind::ArrayConcat,    NodeKind::ArraySort,     NodeKind::ArrayReverse, NodeKind::ArrayDistinct,
    NodeKind::ArrayFilter,    NodeKind::ArrayTransform, NodeKind::ArrayFlatten, NodeKind::ArrayCompact,
    NodeKind::ArrayIntersect, NodeKind::ArrayUnion,    NodeKind::ArrayExcept,  NodeKind::ArrayRemove,
    NodeKind::ArrayZip,       NodeKind::ArrayAll,      NodeKind::ArrayAny,     NodeKind::ArrayConstructCompact,
    NodeKind::ArraySum};

constexpr KindText kPostgresOnlyKinds[] = {
    {NodeKind::Lpad, "LPAD"},
    {NodeKind::Rpad, "RPAD"},
    {NodeKind::RegexpReplace, "REGEXP_REPLACE"},
    {NodeKind::Initcap, "INITCAP"},
    {NodeKind::ToJson, "TO_JSON"},
    {NodeKind::BitwiseAndAgg, "BIT_AND"},
    {NodeKind::BitwiseOrAgg, "BIT_OR"},
    {NodeKind::BitwiseXorAgg, "BIT_XOR"},
    {NodeKind::ToNumber, "TO_NUMBER"},
    {NodeKind::DecodeCase, "DECODE"},
    {NodeKind::JSONBObjectAgg, "JSONB_OBJECT_AGG"},
    {NodeKind::RegexpInstr, "REGEXP_INSTR"},
    {NodeKind::RegexpSplit, "REGEXP_SPLIT"},
    {NodeKind::RegexpCount, "REGEXP_COUNT"},
    {NodeKind::RegrAvgx, "REGR_AVGX"},
    {NodeKind::RegrAvgy, "REGR_AVGY"},
    {NodeKind::RegrCount, "REGR_COUNT"},
    {NodeKind::RegrIntercept, "REGR_INTERCEPT"},
    {NodeKind::RegrR2, "REGR_R2"},
    {NodeKind::RegrSlope, "REGR_SLOPE"},
    {NodeKind::RegrSxx, "REGR_SXX"},
    {NodeKind::RegrSxy, "REGR_SXY"},
    {NodeKind::RegrSyy, "REGR_SYY"},
    {NodeKind::SplitPart, "SPLIT_PART"},
    {NodeKind::Corr, "CORR"},
    {NodeKind::WidthBucket, "WIDTH_BUCKET"},
    {NodeKind::CovarSamp, "COVAR_SAMP"},
    {NodeKind::CovarPop, "COVAR_POP"},
};

constexpr std::string_view kPostgresOnlyNames[] = {
    "ACOSH",          "AGE",         "ASINH",          "ATANH",          "BIT_AND",
    "BIT_OR",         "BIT_XOR",     "BOOLAND_STATEFUNC", "BOOLOR_STATEFUNC", "CORR",
    "COSH",           "COVAR_POP",   "COVAR_SAMP",     "DECODE",         "ENCODE",
    "ERF",            "FACTORIAL",   "FLOAT8_ACCUM",   "FLOAT8_COMBINE", "FLOAT8_REGR_ACCUM",
    "FLOAT8_REGR_COMBINE", "GCD",    "INITCAP",        "JSON_ARRAY_ELEMENTS", "JSON_ARRAY_ELEMENTS_TEXT",
    "JSONB_ARRAY_ELEMENTS", "JSONB_ARRAY_ELEMENTS_TEXT", "JSONB_OBJECT_AGG", "LCM", "LPAD",
    "MIN_SCALE",      "PG_LSN",      "PG_TYPEOF",      "QUOTE_LITERAL",  "REGEXP_COUNT",
    "REGEXP_INSTR",   "REGEXP_REPLACE", "REGEXP_SPLIT", "REGEXP_SPLIT_TO_ARRAY", "REGEXP_SPLIT_TO_TABLE",
    "REGEXP_SUBSTR",  "REGR_AVGX",   "REGR_AVGY",      "REGR_COUNT",     "REGR_INTERCEPT",
    "REGR_R2",        "REGR_SLOPE",  "REGR_SXX",       "REGR_SXY",       "REGR_SYY",
    "ROW_TO_JSON",    "RPAD",        "SCALE",          "SHA224",         "SHA384",
    "SINH",           "SPLIT_PART",  "TANH",           "TO_BIN",         "TO_CHAR",
    "TO_JSON",        "TO_JSONB",    "TO_OCT",         "TRIM_SCALE",     "WIDTH_BUCKET",
};
static_assert(std::size(kPostgresOnlyNames) == 65);

const std::string* call_name(const Expression& node) {
  if (node.is(NodeKind::Function)) return &node.as<Function>().name;
  if (node.is(NodeKind::AggregateFunction)) return &node.as<AggregateFunction>().name;
  return nullptr;
}

void postgres(Messages& m, std::string_view text) { push_unique_message(m, fill_placeholder("PostgreSQL {}", text)); }

// G8: a date minus a column (or the reverse) whose column type is not known here.
void date_subtraction_rule(const Expression& node, Messages& m) {
  if (!node.is(NodeKind::Sub)) return;
  const BinaryOp& op = node.as<BinaryOp>();
  const Expression& l = unwrap_parens(op.left);
  const Expression& r = unwrap_parens(op.right);
  if ((is_date_typed(l) && r.is(NodeKind::Column)) || (l.is(NodeKind::Column) && is_date_typed(r)))
    push_unique_message(m, "PostgreSQL date subtraction with an unresolved column type");
}

// G9: PostgreSQL functions without a counterpart outside the PostgreSQL family.
void postgres_function_rules(const Expression& node, bool tsql_target, Messages& m) {
  if (node.is(NodeKind::Function)) {
    const Function& f = node.as<Function>();
    if (ascii_iequals_any(f.name, {"json_build_object", "jsonb_build_object"}) &&
        (!tsql_target || f.distinct || f.args.size() % 2 == 1))
      push_unique_message(m, "PostgreSQL JSON_BUILD_OBJECT");
  }
  if (is_named(node, "TO_TSVECTOR")) push_unique_message(m, "PostgreSQL TO_TSVECTOR");
}

void row_value_rules(const Expression& node, const NodeSet& grouping_tuples, Messages& m) {
  if (is_unquoted_function_named(node, "ROW") || node.is(NodeKind::Struct) || node.is(NodeKind::StructFunc))
    postgres(m, "row/composite values");
  if (node.is(NodeKind::Tuple) && !grouping_tuples.contains(&node)) postgres(m, "row/composite values");
  if (is_any_cast(node)) {
    const Expression& operand = node.as<Cast>().this_;
    if (operand.is(NodeKind::Star) && operand.as<Star>().table.has_value()) postgres(m, "qualified whole-row casts");
  }
  if (node.is(NodeKind::StructExtract)) postgres(m, "row/composite field access");
}

void array_rules(const Expression& node, Messages& m) {
  NodeKind k = node.kind();
  for (NodeKind a : kArrayFunctionKinds)
    if (a == k) postgres(m, "array functions");
  if (in_kinds(k, {NodeKind::ArrayContainsAll, NodeKind::ArrayContainedBy, NodeKind::ArrayOverlaps}))
    postgres(m, "array operators");
  if (in_kinds(k, {NodeKind::Array, NodeKind::ArrayFunc}) || is_named(node, "ARRAY")) postgres(m, "array literals");
  if (k == NodeKind::Subscript) postgres(m, "array subscripts");
  if (k == NodeKind::ArraySlice) postgres(m, "array slices");
  if ((is_any_cast(node) && node.as<Cast>().to->get_if<DataType::Array>()) ||
      (k == NodeKind::DataType && node.as<DataType>().get_if<DataType::Array>()))
    postgres(m, "array data types");
  if (in_kinds(k, {NodeKind::ArrayLength, NodeKind::ArraySize}) || is_named_any(node, {"ARRAY_LENGTH", "ARRAY_SIZE"}))
    postgres(m, "ARRAY_LENGTH");
  if (k == NodeKind::Cardinality || is_named(node, "CARDINALITY")) postgres(m, "CARDINALITY");
  if (in_kinds(k, {NodeKind::ArrayJoin, NodeKind::ArrayToString}) ||
      is_named_any(node, {"ARRAY_TO_STRING", "ARRAY_JOIN"}))
    postgres(m, "ARRAY_TO_STRING");
  if (k == NodeKind::StringToArray || is_named(node, "STRING_TO_ARRAY")) postgres(m, "STRING_TO_ARRAY");
}

bool unquoted_named_with_args(const Expression& node, std::initializer_list<std::string_view> names, size_t args) {
  if (!is_unquoted_function(node)) return false;
  const Function& f = node.as<Function>();
  return !f.name.empty() && ascii_iequals_any(f.name, names) && f.args.size() == args;
}

void string_rules(const Expression& node, Messages& m) {
  if (node.is(NodeKind::Substring)) {
    const SubstringFunc& s = node.as<SubstringFunc>();
    if (!s.length.has_value()) {
      postgres(m, static_string_value(s.start) ? "regular-expression SUBSTRING"
                                               : "SUBSTRING without a statically numeric start position");
    }
  }
  bool unbounded_trim = false;
  if (node.is(NodeKind::Trim)) {
    const auto& chars = node.as<TrimFunc>().characters;
    unbounded_trim = chars.has_value() && is_unbounded_text_cast(*chars);
  } else if (unquoted_named_with_args(node, {"LTRIM", "RTRIM"}, 2)) {
    unbounded_trim = is_unbounded_text_cast(node.as<Function>().args[1]);
  }
  if (unbounded_trim) postgres(m, "TRIM character set cast to an unbounded text type");

  const Expression* from = nullptr;
  const Expression* to = nullptr;
  bool translate = false;
  if (node.is(NodeKind::Translate)) {
    translate = true;
    const Translate& t = node.as<Translate>();
    if (t.from_.has_value()) from = &*t.from_;
    if (t.to.has_value()) to = &*t.to;
  } else if (unquoted_named_with_args(node, {"TRANSLATE"}, 3)) {
    translate = true;
    from = &node.as<Function>().args[1];
    to = &node.as<Function>().args[2];
  }
  if (translate) {
    std::optional<std::string> a = from ? static_string_value(*from) : std::nullopt;
    std::optional<std::string> b = to ? static_string_value(*to) : std::nullopt;
    if (!a || !b || utf8_char_count(*a) != utf8_char_count(*b))
      postgres(m, "TRANSLATE with source and replacement lengths that differ or cannot be proven equal");
  }
  if (is_unquoted_function(node) && ascii_iequals(node.as<Function>().name, "LIKE_ESCAPE"))
    postgres(m, "LIKE_ESCAPE helper outside a LIKE predicate");
}

void bytea_rules(const Expression& node, Messages& m) {
  if (!is_any_cast(node)) return;
  const Cast& cast = node.as<Cast>();
  if (!is_bytea_type(*cast.to)) return;
  const Expression* operand = &cast.this_;
  if (operand->is(NodeKind::Paren)) operand = &operand->as<Paren>().this_;
  const Literal* literal = operand->get_if<Literal>();
  if (!literal || !operand->is(NodeKind::Literal)) return;
  const std::string* text = nullptr;
  if (const auto* s = literal->get_if<Literal::String>()) text = &s->value;
  if (const auto* s = literal->get_if<Literal::EscapeString>()) text = &s->value;
  if (!text) return;
  if (text->size() >= 2 && text->compare(0, 2, "\\x") == 0) {
    postgres(m, "bytea hex literals with invalid or unsupported formatting");
  } else if (text->find('\\') != std::string::npos) {
    postgres(m, "bytea escape-format literals");
  }
}

void postgres_only_function_rules(const Expression& node, bool with_unistr, Messages& m) {
  for (const KindText& kt : kPostgresOnlyKinds)
    if (kt.kind == node.kind()) postgres(m, kt.text);
  if (const std::string* name = call_name(node)) {
    for (std::string_view n : kPostgresOnlyNames)
      if (ascii_iequals(*name, n)) postgres(m, n);
    if (with_unistr && ascii_iequals(*name, "UNISTR")) postgres(m, "UNISTR");
  }
}

struct Walk {
  DialectType read;
  DialectType write;
  const NodeSet& grouping_tuples;
  Messages& m;

  void rules(const Expression& node) const {
    bool tsql_target = in(write, kTsqlFamily);
    // G1: Snowflake functions whose semantics ClickHouse does not share.
    if (read == D::Snowflake && write == D::ClickHouse) {
      if (is_named(node, "TO_CHAR")) push_unique_message(m, "Snowflake TO_CHAR overload or dynamic format");
      if (is_named(node, "TRY_TO_DOUBLE") ||
          (node.is(NodeKind::ToDouble) && node.as<ToDouble>().format.has_value() &&
           node.as<ToDouble>().safe.has_value()))
        push_unique_message(m, "Snowflake TRY_TO_DOUBLE with a format model");
      if (is_named_any(node, {"TRY_TO_NUMBER", "TRY_TO_DECIMAL", "TRY_TO_NUMERIC"}) ||
          (node.is(NodeKind::ToNumber) && node.as<ToNumber>().safe.has_value()))
        push_unique_message(m, "Snowflake TRY_TO_NUMBER decimal conversion semantics");
      if (is_named(node, "FLATTEN")) push_unique_message(m, "Snowflake FLATTEN table-function semantics");
    }
    // G2: recursive CTEs.
    if (in(write, {D::Hive, D::Fabric})) {
      const With* with = with_of(node);
      if (with && with->recursive) push_unique_message(m, "recursive CTEs");
    }
    // G3: join and table-reference forms T-SQL has no syntax for.
    if (tsql_target) {
      if (contains_lateral(node)) push_unique_message(m, "LATERAL joins and subqueries");
      bool using_clause = false, natural = false;
      for_each_join_list(node, [&](const Join& j) {
        using_clause = using_clause || !j.using_.empty();
        natural = natural || j.kind == JoinKind::Natural || j.kind == JoinKind::NaturalLeft ||
                  j.kind == JoinKind::NaturalRight || j.kind == JoinKind::NaturalFull;
      });
      if (using_clause) push_unique_message(m, "JOIN USING clauses");
      if (natural) push_unique_message(m, "NATURAL JOIN");
      bool aliased_columns = false;
      if (node.is(NodeKind::Table)) {
        aliased_columns = !node.as<TableRef>().column_aliases.empty();
      } else if (node.is(NodeKind::Alias)) {
        const Alias& a = node.as<Alias>();
        aliased_columns =
            !a.column_aliases.empty() && (a.this_.is(NodeKind::Table) || a.this_.is(NodeKind::JoinedTable));
      }
      if (aliased_columns) push_unique_message(m, "column alias lists on base or joined table references");
      if (is_aggregate_node(node) && has_qualified_star(node))
        push_unique_message(m, "qualified whole-row aggregate arguments");
    }
    // G4.
    if (!in(write, {D::PostgreSQL, D::DuckDB}) && node.is(NodeKind::Select)) {
      const auto& on = node.as<Select>().distinct_on;
      if (on.has_value() && !on->empty()) push_unique_message(m, "DISTINCT ON");
    }
    // G5: set-returning functions.
    if (!in(write, kUnnestTargets) && (node.is(NodeKind::Unnest) || is_named(node, "UNNEST")))
      push_unique_message(m, "UNNEST");
    if (!in(write, kExplodeTargets) && (node.is(NodeKind::Explode) || node.is(NodeKind::ExplodeOuter) ||
                                        is_named_any(node, {"EXPLODE", "EXPLODE_OUTER"})))
      push_unique_message(m, "EXPLODE");
    // G6.
    if (in(write, {D::MySQL, D::SQLite, D::TSQL, D::Oracle, D::Fabric}) &&
        (node.is(NodeKind::ArrayAgg) || is_named(node, "ARRAY_AGG")))
      push_unique_message(m, "ARRAY_AGG");
    // G7: T-SQL query and function forms.
    if (tsql_target) tsql_rules(node);
    // G8 to G10: PostgreSQL sources.
    if (in(read, kPostgresFamily)) {
      if (read == D::PostgreSQL && tsql_target) date_subtraction_rule(node, m);
      if (!in(write, kPostgresFamily)) postgres_function_rules(node, tsql_target, m);
      if (tsql_target) {
        row_value_rules(node, grouping_tuples, m);
        if (is_any_cast(node) && is_unknown_type(*node.as<Cast>().to))
          push_unique_message(m, "PostgreSQL unresolved UNKNOWN casts");
        if (node.is(NodeKind::Collation)) {
          const std::string& c = node.as<CollationExpr>().collation;
          if (ascii_iequals_any(c, {"C", "POSIX"})) {
            push_unique_message(m, "PostgreSQL collation \"" + ascii_upper(c) + "\"");
          }
        }
        array_rules(node, m);
        string_rules(node, m);
        if (read == D::PostgreSQL) bytea_rules(node, m);
        postgres_only_function_rules(node, write == D::TSQL, m);
        if (is_unquoted_function(node)) {
          const Function& f = node.as<Function>();
          if (!f.use_bracket_syntax && f.name.find('.') == std::string::npos && pg_type_name_to_data_type(f.name))
            push_unique_message(m, "PostgreSQL type-name function casts");
        }
      }
    }
  }

  void tsql_rules(const Expression& node) const {
    bool distinct_string_agg = false;
    if (node.is(NodeKind::StringAgg)) {
      distinct_string_agg = node.as<StringAggFunc>().distinct;
    } else if (node.is(NodeKind::Function)) {
      distinct_string_agg = node.as<Function>().distinct && ascii_iequals(node.as<Function>().name, "STRING_AGG");
    } else if (node.is(NodeKind::AggregateFunction)) {
      distinct_string_agg =
          node.as<AggregateFunction>().distinct && ascii_iequals(node.as<AggregateFunction>().name, "STRING_AGG");
    }
    if (distinct_string_agg) push_unique_message(m, "STRING_AGG with DISTINCT");
    if (node.is(NodeKind::NthValue)) push_unique_message(m, "NTH_VALUE");
    if (const WindowFrame* frame = frame_of(node)) {
      if (frame->kind == WindowFrameKind::Groups) push_unique_message(m, "GROUPS window frames");
      if (frame->kind == WindowFrameKind::Range &&
          (!is_unbounded_or_current(frame->start) || (frame->end.has_value() && !is_unbounded_or_current(*frame->end))))
        push_unique_message(m, "value-offset RANGE window frames");
      if (frame->exclude.has_value()) push_unique_message(m, "window frame EXCLUDE clauses");
    }
    if (is_regex_predicate(node)) push_unique_message(m, "regular expression predicates");
    if (node.is(NodeKind::Any)) {
      const Expression& q = unwrap_parens(node.as<QuantifiedExpr>().subquery);
      if (!q.is(NodeKind::Select) && !q.is(NodeKind::Subquery))
        push_unique_message(m, "ANY over non-subquery expressions");
    }
    if (is_row_value_subquery_comparison(node)) push_unique_message(m, "row-value subquery comparisons");
    if (is_row_value_values_membership(node)) push_unique_message(m, "row-value VALUES membership comparisons");
    if (node.is(NodeKind::Select)) {
      const auto& fetch = node.as<Select>().fetch;
      if (fetch.has_value() && fetch->with_ties) push_unique_message(m, "FETCH WITH TIES without TOP");
    }
    if (node.is(NodeKind::Overlaps)) push_unique_message(m, "OVERLAPS");
    if (node.is(NodeKind::DateBin) || is_named(node, "DATE_BIN")) push_unique_message(m, "DATE_BIN");
  }
};

// ---- APPLY joins whose aggregates mix an outer reference with another column.

void collect_source_names(const Expression& item, std::unordered_set<std::string>& names) {
  std::vector<const Expression*> stack{&item};
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    switch (e->kind()) {
      case NodeKind::Table: {
        const TableRef& t = e->as<TableRef>();
        names.insert(ascii_lower(t.alias.has_value() ? t.alias->name : t.name.name));
        break;
      }
      case NodeKind::Subquery:
        if (e->as<Subquery>().alias.has_value()) names.insert(ascii_lower(e->as<Subquery>().alias->name));
        break;
      case NodeKind::Pivot:
        if (e->as<Pivot>().alias.has_value()) {
          names.insert(ascii_lower(e->as<Pivot>().alias->name));
        } else {
          stack.push_back(&e->as<Pivot>().this_);
        }
        break;
      case NodeKind::Unpivot:
        if (e->as<Unpivot>().alias.has_value()) {
          names.insert(ascii_lower(e->as<Unpivot>().alias->name));
        } else {
          stack.push_back(&e->as<Unpivot>().this_);
        }
        break;
      case NodeKind::Alias: names.insert(ascii_lower(e->as<Alias>().alias.name)); break;
      case NodeKind::Paren: stack.push_back(&e->as<Paren>().this_); break;
      case NodeKind::JoinedTable: {
        const JoinedTable& j = e->as<JoinedTable>();
        if (j.alias.has_value()) {
          names.insert(ascii_lower(j.alias->name));
        } else {
          stack.push_back(&j.left);
          for (const Join& join : j.joins) stack.push_back(&join.this_);
        }
        break;
      }
      default: break;
    }
  }
}

bool is_query_kind(const Expression& e) {
  return in_kinds(e.kind(),
                  {NodeKind::Select, NodeKind::Union, NodeKind::Intersect, NodeKind::Except, NodeKind::Subquery});
}

std::vector<const Column*> collect_column_refs(const Expression& expr) {
  std::vector<const Column*> columns;
  std::vector<const Expression*> stack{&expr};
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (is_query_kind(*e)) continue;
    if (e->is(NodeKind::Column)) columns.push_back(&e->as<Column>());
    auto kids = children(*e);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return columns;
}

bool same_reference(const Column& a, const Column& b) {
  if (!ascii_iequals(a.name.name, b.name.name)) return false;
  if (a.table.has_value() != b.table.has_value()) return false;
  return !a.table.has_value() || ascii_iequals(a.table->name, b.table->name);
}

bool aggregate_mixes_outer_reference(const Expression& expr, const std::unordered_set<std::string>& local) {
  std::vector<const Expression*> stack{&expr};
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (is_aggregate_node(*e)) {
      auto columns = collect_column_refs(*e);
      const Column* outer = nullptr;
      for (const Column* c : columns) {
        if ((c->table.has_value() && !local.contains(ascii_lower(c->table->name))) ||
            (!c->table.has_value() && local.empty())) {
          outer = c;
          break;
        }
      }
      if (outer) {
        for (const Column* c : columns)
          if (!same_reference(*outer, *c)) return true;
      }
    } else if (is_query_kind(*e)) {
      continue;
    }
    auto kids = children(*e);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return false;
}

bool select_mixes_outer_reference(const Select& select) {
  std::unordered_set<std::string> local;
  if (select.from.has_value())
    for (const Expression& item : select.from->expressions) collect_source_names(item, local);
  for (const Join& join : select.joins) collect_source_names(join.this_, local);
  auto test = [&](const Expression& e) { return aggregate_mixes_outer_reference(e, local); };
  for (const Expression& e : select.expressions)
    if (test(e)) return true;
  if (select.prewhere.has_value() && test(*select.prewhere)) return true;
  if (select.where_clause.has_value() && test(select.where_clause->this_)) return true;
  if (select.group_by.has_value())
    for (const Expression& e : select.group_by->expressions)
      if (test(e)) return true;
  if (select.having.has_value() && test(select.having->this_)) return true;
  if (select.qualify.has_value() && test(select.qualify->this_)) return true;
  if (select.order_by.has_value())
    for (const Ordered& o : select.order_by->expressions)
      if (test(o.this_)) return true;
  return false;
}

bool apply_join_has_mixed_outer_aggregate(const std::vector<Join>& joins) {
  for (const Join& join : joins) {
    if (join.kind != JoinKind::CrossApply && join.kind != JoinKind::OuterApply) continue;
    DfsIter walk(join.this_);
    while (const Expression* node = walk.next()) {
      if (node->is(NodeKind::Select) && select_mixes_outer_reference(node->as<Select>())) return true;
    }
  }
  return false;
}

bool apply_aggregate_precheck(const Expression& root) {
  DfsIter walk(root);
  while (const Expression* node = walk.next()) {
    switch (node->kind()) {
      case NodeKind::Select:
        if (apply_join_has_mixed_outer_aggregate(node->as<Select>().joins)) return true;
        break;
      case NodeKind::Update:
        if (apply_join_has_mixed_outer_aggregate(node->as<Update>().table_joins) ||
            apply_join_has_mixed_outer_aggregate(node->as<Update>().from_joins))
          return true;
        break;
      case NodeKind::Delete:
        if (apply_join_has_mixed_outer_aggregate(node->as<Delete>().joins)) return true;
        break;
      case NodeKind::JoinedTable:
        if (apply_join_has_mixed_outer_aggregate(node->as<JoinedTable>().joins)) return true;
        break;
      default: break;
    }
  }
  return false;
}

// ---- Ordered-set aggregates and window ORDER BY requirements for T-SQL and Fabric.

bool is_hypothetical_set_function_name(std::string_view name) {
  return ascii_iequals_any(name, {"RANK", "DENSE_RANK", "CUME_DIST", "PERCENT_RANK"});
}
bool is_hypothetical_set(const Expression& f) {
  if (in_kinds(f.kind(), {NodeKind::Rank, NodeKind::DenseRank, NodeKind::PercentRank, NodeKind::CumeDist}))
    return true;
  const std::string* name = call_name(f);
  return name && is_hypothetical_set_function_name(*name);
}
bool is_percentile_ordered_set(const Expression& f) {
  return f.is(NodeKind::PercentileCont) || f.is(NodeKind::PercentileDisc) ||
         is_named_any(f, {"PERCENTILE_CONT", "PERCENTILE_DISC"});
}

void check_ordered_set_aggregates(const Expression& root, Messages& m) {
  std::vector<const Expression*> stack{&root};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    const Expression* f = nullptr;
    const Over* over = nullptr;
    if (node->is(NodeKind::WindowFunction) && node->as<WindowFunction>().this_.is(NodeKind::WithinGroup)) {
      f = &node->as<WindowFunction>().this_.as<WithinGroup>().this_;
      over = &node->as<WindowFunction>().over;
    } else if (node->is(NodeKind::WithinGroup)) {
      f = &node->as<WithinGroup>().this_;
    }
    if (f) {
      if (is_hypothetical_set(*f)) {
        push_unique_message(m, "RANK/DENSE_RANK/CUME_DIST/PERCENT_RANK hypothetical-set aggregates");
        continue;
      }
      if (is_mode_aggregate(*f)) {
        push_unique_message(m, "MODE ordered-set aggregates");
        continue;
      }
      if (is_percentile_ordered_set(*f)) {
        if (over == nullptr) {
          push_unique_message(m, "PERCENTILE_CONT/PERCENTILE_DISC ordered-set aggregates without OVER");
        } else if (!over->order_by.empty() || over->frame.has_value()) {
          push_unique_message(m, "PERCENTILE_CONT/PERCENTILE_DISC window ORDER BY or frame clauses");
        }
        continue;
      }
    }
    auto kids = children(*node);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

using WindowMap = std::map<std::string, const Over*, std::less<>>;

std::pair<bool, bool> window_order_and_frame(const Over& spec, const WindowMap& map) {
  bool order = !spec.order_by.empty();
  bool frame = spec.frame.has_value();
  std::vector<std::string> resolving;
  const Over* at = &spec;
  // Follow the chain of window references; a name met twice ends it.
  while (at->window_name.has_value()) {
    std::string key = ascii_lower(at->window_name->name);
    bool seen = false;
    for (const std::string& r : resolving) seen = seen || r == key;
    auto it = map.find(key);
    if (seen || it == map.end()) break;
    resolving.push_back(std::move(key));
    at = it->second;
    order = order || !at->order_by.empty();
    frame = frame || at->frame.has_value();
  }
  return {order, frame};
}

void check_window_order_requirements(const Expression& root, Messages& m) {
  std::vector<std::unique_ptr<WindowMap>> maps;
  maps.push_back(std::make_unique<WindowMap>());
  std::vector<std::pair<const Expression*, const WindowMap*>> stack{{&root, maps.front().get()}};
  while (!stack.empty()) {
    auto [node, map] = stack.back();
    stack.pop_back();
    if (node->is(NodeKind::WindowFunction)) {
      const WindowFunction& w = node->as<WindowFunction>();
      auto [order, frame] = window_order_and_frame(w.over, *map);
      if (!order) {
        if (frame) push_unique_message(m, "window frames without ORDER BY");
        if (w.this_.is(NodeKind::FirstValue) || (w.this_.is(NodeKind::Function) && is_named(w.this_, "FIRST_VALUE")))
          push_unique_message(m, "FIRST_VALUE without ORDER BY");
        if (w.this_.is(NodeKind::LastValue) || (w.this_.is(NodeKind::Function) && is_named(w.this_, "LAST_VALUE")))
          push_unique_message(m, "LAST_VALUE without ORDER BY");
      }
    } else if (node->is(NodeKind::Select)) {
      auto scoped = std::make_unique<WindowMap>();
      const auto& windows = node->as<Select>().windows;
      if (windows.has_value())
        for (const NamedWindow& nw : *windows) (*scoped)[ascii_lower(nw.name.name)] = &nw.spec;
      map = scoped.get();
      maps.push_back(std::move(scoped));
    }
    auto kids = children(*node);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, map);
  }
}

}  // namespace

// ---- Shared predicates.

const Expression& unwrap_parens(const Expression& node) {
  const Expression* e = &node;
  while (e->is(NodeKind::Paren)) e = &e->as<Paren>().this_;
  return *e;
}

bool is_aggregate_node(const Expression& node) {
  static const KindSet set = kind_set(
      {"aggregate_function", "count", "sum", "avg", "min", "max", "group_concat", "string_agg", "list_agg",
       "array_agg", "count_if", "sum_if", "stddev", "stddev_pop", "stddev_samp", "variance", "var_pop", "var_samp",
       "median", "mode", "first", "last", "any_value", "approx_distinct", "approx_count_distinct",
       "approx_percentile", "percentile", "logical_and", "logical_or", "skewness", "bitwise_count",
       "array_concat_agg", "array_unique_agg", "bool_xor_agg", "json_array_agg", "json_object_agg",
       "bitwise_and_agg", "bitwise_or_agg", "bitwise_xor_agg", "parameterized_agg", "arg_max", "arg_min",
       "approx_top_k", "approx_top_k_accumulate", "approx_top_k_combine", "approx_top_k_estimate", "approx_top_sum",
       "approx_quantiles", "anonymous_agg_func", "combined_agg_func", "combined_parameterized_agg", "hash_agg",
       "a_i_agg", "object_agg"});
  return set.contains(node.kind());
}

std::optional<std::string> static_string_value(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (const Literal* l = e->get_if<Literal>(); l && e->is(NodeKind::Literal)) {
      switch (l->tag()) {
        case Literal::Tag::String: return l->get_if<Literal::String>()->value;
        case Literal::Tag::NationalString: return l->get_if<Literal::NationalString>()->value;
        case Literal::Tag::TripleQuotedString: return l->get_if<Literal::TripleQuotedString>()->_0;
        case Literal::Tag::EscapeString: return l->get_if<Literal::EscapeString>()->value;
        case Literal::Tag::DollarString: return l->get_if<Literal::DollarString>()->value;
        case Literal::Tag::RawString: return l->get_if<Literal::RawString>()->value;
        default: return std::nullopt;
      }
    }
    if (e->is(NodeKind::Alias)) {
      e = &e->as<Alias>().this_;
    } else if (e->is(NodeKind::Paren)) {
      e = &e->as<Paren>().this_;
    } else if (is_any_cast(*e) && data_type_is_text_kind(*e->as<Cast>().to)) {
      e = &e->as<Cast>().this_;
    } else {
      return std::nullopt;
    }
  }
}

bool is_unbounded_text_cast(const Expression& node) {
  const Expression& e = unwrap_parens(node);
  if (!is_any_cast(e)) return false;
  const DataType& to = *e.as<Cast>().to;
  if (to.get_if<DataType::Text>()) return true;
  if (const auto* v = to.get_if<DataType::VarChar>()) return !v->length.has_value();
  if (const auto* s = to.get_if<DataType::String>()) return !s->length.has_value();
  if (const auto* c = to.get_if<DataType::Custom>()) return ascii_upper(c->name).find("(MAX)") != std::string::npos;
  return false;
}

bool is_bytea_type(const DataType& type) {
  if (const auto* v = type.get_if<DataType::VarBinary>()) return !v->length.has_value();
  if (const auto* c = type.get_if<DataType::Custom>()) {
    std::string_view name = c->name;
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.front() == '\n' ||
                             name.front() == '\r'))
      name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\n' || name.back() == '\r'))
      name.remove_suffix(1);
    return ascii_iequals(name, "bytea");
  }
  return false;
}

std::optional<DataType> pg_type_name_to_data_type(std::string_view name) {
  std::string upper = ascii_upper(name);
  if (upper == "DEC" || upper == "NUMERIC" || upper == "DECIMAL") return DataType(DataType::Decimal{});
  if (upper == "INT" || upper == "INT4") return DataType(DataType::Int{});
  if (upper == "INTEGER") return DataType(DataType::Int{.length = std::nullopt, .integer_spelling = true});
  if (upper == "INT2" || upper == "SMALLINT") return DataType(DataType::SmallInt{});
  if (upper == "INT8" || upper == "BIGINT") return DataType(DataType::BigInt{});
  if (upper == "REAL" || upper == "FLOAT4")
    return DataType(DataType::Float{.precision = std::nullopt, .scale = std::nullopt, .real_spelling = true});
  if (upper == "FLOAT8") return DataType(DataType::Double{});
  if (upper == "BOOL" || upper == "BOOLEAN") return DataType(DataType::Boolean{});
  if (upper == "TEXT") return DataType(DataType::Text{});
  if (upper == "UUID") return DataType(DataType::Uuid{});
  if (upper == "VARCHAR") return DataType(DataType::VarChar{});
  return std::nullopt;
}

bool is_row_value_subquery_comparison(const Expression& node) {
  if (node.is(NodeKind::Eq) || node.is(NodeKind::Neq)) {
    const BinaryOp& op = node.as<BinaryOp>();
    return (is_row_value(op.left) && is_query(op.right)) || (is_row_value(op.right) && is_query(op.left));
  }
  if (node.is(NodeKind::In)) {
    const In& in = node.as<In>();
    if (in.query.has_value()) {
      if (!is_query(*in.query)) return false;
    } else if (in.expressions.size() != 1 || !is_query(in.expressions.front())) {
      return false;
    }
    return is_row_value(in.this_);
  }
  return false;
}

size_t utf8_char_count(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c < 0x80 || c > 0xBF) ? 1 : 0;
  return n;
}

Status detect_unsupported_features(const Expression& statement, DialectType read, DialectType write,
                                   const TranspileOptions& options) {
  if (options.unsupported_level < UnsupportedLevel::Raise) return ok_status();
  Messages messages;
  bool postgres_to_tsql = in(read, kPostgresFamily) && in(write, kTsqlFamily);
  if (postgres_to_tsql && apply_aggregate_precheck(statement))
    push_unique_message(messages, "APPLY aggregate expressions that combine an outer reference with another column reference");
  NodeSet grouping_tuples;
  if (postgres_to_tsql) grouping_tuples = collect_grouping_set_tuples(statement);

  bool immediate = options.unsupported_level == UnsupportedLevel::Immediate;
  Walk rules{read, write, grouping_tuples, messages};
  DfsIter walk(statement);
  while (const Expression* node = walk.next()) {
    rules.rules(*node);
    if (immediate && !messages.empty()) break;
  }
  if (in(write, kTsqlFamily)) {
    check_ordered_set_aggregates(statement, messages);
    check_window_order_requirements(statement, messages);
  }
  if (messages.empty()) return ok_status();
  return messages_to_unsupported_error(messages, write, options);
}

}  // namespace zsql
