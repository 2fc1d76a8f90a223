#pragma once
// Helpers shared by the per-dialect node rewrites (transpile/dialect_*.cpp).
//
// Two groups:
//   - rules several dialects apply (the DuckDB and T-SQL rewrites may call them too): parentheses
//     around arrow JSON extractions, dotted JSON path keys, the unit argument of date functions,
//     day intervals, date-part names, struct field names;
//   - small node builders and the name matcher every dialect rewrite uses (namespace
//     zsql::rules). A builder takes its nodes by value and never fails.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/ast.hpp"
#include "core/flat_string_map.hpp"
#include "transpile/build_nodes_core.hpp"

namespace zsql {

// An arrow-syntax JsonExtract / JsonExtractScalar (`->`, `->>`) inside a Paren; anything else as it
// came. Applied to operands of comparisons, NOT and IN.
Expression paren_arrow_json_extract(Expression node);

// The same for the operands of a node: both sides of a binary operator, the operand of NOT, the
// subject of IN.
Expression paren_arrow_json_operands(Expression node);

// The operand a payload holds in its `this` / `expression` field, moved out; an empty node for a
// payload without such a field.
Expression take_this(Expression& node);
Expression take_expression(Expression& node);
// A plain call of one argument.
Expression call_of_operand(std::string_view name, Expression operand);

// Node kinds a dialect writes as a call over their one operand (the `this` field of a UnaryFunc
// or AggFunc payload), a row per kind.
struct KindToCall {
  NodeKind kind;
  std::string_view name;
};

template <std::size_t N>
class KindToCalls {
 public:
  constexpr explicit KindToCalls(const std::array<KindToCall, N>& rows) : rows_(rows), index_(rows_by_kind(rows)) {}
  // The node as the call of its kind's row over its operand; nothing for a kind without a row.
  std::optional<Expression> apply(Expression& node) const {
    const int16_t row = index_[static_cast<std::size_t>(node.kind())];
    if (row < 0) return std::nullopt;
    return call_of_operand(rows_[static_cast<std::size_t>(row)].name, take_this(node));
  }
  // The kinds that have a row.
  constexpr KindSet kinds() const { return kinds_of_rows(rows_); }

 private:
  std::array<KindToCall, N> rows_;
  std::array<int16_t, kKindCount> index_;
};

// The JSON path text with every bracketed double-quoted key step (`["k"]`) written as a dotted
// quoted key (`."k"`); numeric subscripts and single-quoted keys are kept.
std::string json_path_brackets_to_dots(std::string_view path);

// The first argument of a date function as a bare upper-case unit word: a Var, an unqualified
// Column or an Identifier becomes an upper-cased Identifier; anything else stays.
std::vector<Expression> unit_arg_to_identifier(std::vector<Expression> args);

// INTERVAL <node> DAY.
Expression interval_days(Expression node);

// The date/time unit a function argument names ('year', YEAR, dow, ...): a string literal, an
// identifier, an unqualified column or a variable; an unknown text becomes a Custom field holding
// the upper-cased text. Nothing for any other node.
std::optional<DateTimeField> date_time_field_from_expr(const Expression& node);

// Struct constructor arguments with names: an unqualified column is named after itself, a star or
// an alias stays, anything else is named col<position>, counting from `first`.
std::vector<Expression> struct_fields_named(std::vector<Expression> fields, std::int64_t first);

namespace rules {

// ---- Name matching --------------------------------------------------------------------------

// The full Unicode upper-case form of a text (ASCII fast path).
std::string upper_name(std::string_view text);

// The full Unicode lower-case form of a text (ASCII fast path).
std::string lower_name(std::string_view text);

// ASCII case-insensitive equality.
bool ascii_iequals(std::string_view a, std::string_view b);
// Every occurrence of `from` replaced by `to`, left to right, without overlap.
std::string replace_all(std::string text, std::string_view from, std::string_view to);

// Whether the text's full upper-case form equals `upper` (an ASCII upper-case text).
bool name_is(std::string_view text, std::string_view upper);

// A table from upper-case rule names to rule ids, built once. `find` matches the full Unicode
// upper-case form of a name; ASCII names up to 63 bytes are matched without allocating.
template <class Id>
class NameTable {
 public:
  NameTable(std::initializer_list<std::pair<std::string_view, Id>> entries) {
    map_.reserve(entries.size());
    for (const auto& [name, id] : entries) map_.try_emplace(name, id);
  }
  NameTable() = default;
  // Adds a row (the name must be upper-case and outlive the table); a name already there keeps
  // its first row.
  void add(std::string_view name, Id id) { map_.try_emplace(name, id); }
  std::optional<Id> find(std::string_view name) const {
    char buffer[64];
    if (name.size() < sizeof buffer) {
      bool ascii = true;
      for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
          ascii = false;
          break;
        }
        buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
      }
      if (ascii) return lookup(std::string_view(buffer, name.size()));
    }
    std::string upper = upper_name(name);
    return lookup(upper);
  }

 private:
  std::optional<Id> lookup(std::string_view key) const {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }
  FlatStringMap<Id> map_;
};

// ---- Calls renamed by table -----------------------------------------------------------------

// Argument counts without an upper bound.
inline constexpr std::uint8_t kAnyCount = 0xFF;

// A call by name that another dialect writes under another name: `from` (upper-case) becomes `to`
// when it has at least `min` and at most `max` arguments (kAnyCount: no upper bound).
struct CallRename {
  std::string_view from;
  std::string_view to;
  std::uint8_t min = 0;
  std::uint8_t max = kAnyCount;
};

// A dialect's renames of calls by name, matched like NameTable.
class CallRenames {
 public:
  CallRenames(std::initializer_list<CallRename> rows) {
    for (const CallRename& row : rows) table_.add(row.from, row);
  }
  // The call under its new name (same arguments, every other field default), or nothing and
  // the call untouched when its name has no row or its argument count does not fit.
  std::optional<Expression> apply(Function& call) const;

 private:
  NameTable<CallRename> table_;
};

// A call by name through a dialect's tables: a plain rename first, else the rule its name has in
// `names`, run as `rules(rule, call)` (the rewritten node, or nothing), else, for a name without
// a rule, `otherwise(call)`; the call as it stands (with whatever a rule changed in place) when
// none gives a node.
template <class Fn, class Rules, class Otherwise>
Expression call_by_name(Expression node, const CallRenames& renames, const NameTable<Fn>& names, Rules&& rules,
                        Otherwise&& otherwise) {
  Function& f = node.as<Function>();
  if (auto renamed = renames.apply(f)) return std::move(*renamed);
  std::optional<Fn> rule = names.find(f.name);
  std::optional<Expression> out = rule ? rules(*rule, f) : otherwise(f);
  if (out) return std::move(*out);
  return node;
}
template <class Fn, class Rules>
Expression call_by_name(Expression node, const CallRenames& renames, const NameTable<Fn>& names, Rules&& rules) {
  return call_by_name(std::move(node), renames, names, std::forward<Rules>(rules),
                      [](Function&) -> std::optional<Expression> { return std::nullopt; });
}

// ---- Builders -------------------------------------------------------------------------------

using Args = std::vector<Expression>;

// Argument lists from nodes (initializer lists cannot move).
template <class... E>
Args args_of(E&&... nodes) {
  Args out;
  out.reserve(sizeof...(nodes));
  (out.push_back(std::forward<E>(nodes)), ...);
  return out;
}

// A plain call: name and arguments, every other field default.
inline Expression call(std::string_view name, Args args) { return expr::function_call(name, std::move(args)); }
// A plain call written without parentheses.
Expression call_no_parens(std::string_view name);
// The same aggregate call under another name (every other field kept).
Expression renamed_aggregate(AggregateFunction agg, std::string_view name);

inline Expression str(std::string_view text) { return expr::string_literal(text); }
inline Expression num(std::int64_t value) { return number_literal_from_i64(value); }
Expression num_text(std::string_view text);
Expression boolean(bool value);
Expression null_node();
Expression identifier(std::string_view name);
Expression paren(Expression node);
Expression var(std::string_view text);

// A binary operator of kind K with empty comment lists.
Expression binary(NodeKind kind, Expression left, Expression right);
inline Expression add(Expression l, Expression r) { return binary(NodeKind::Add, std::move(l), std::move(r)); }
inline Expression sub(Expression l, Expression r) { return binary(NodeKind::Sub, std::move(l), std::move(r)); }
inline Expression mul(Expression l, Expression r) { return binary(NodeKind::Mul, std::move(l), std::move(r)); }
inline Expression div(Expression l, Expression r) { return binary(NodeKind::Div, std::move(l), std::move(r)); }

// A unary-function node (UnaryFunc payload) of kind K.
Expression unary(NodeKind kind, Expression this_);
// A BinaryFunc node of kind K.
Expression binary_func(NodeKind kind, Expression this_, Expression expression);
// A VarArgFunc node of kind K.
Expression var_arg(NodeKind kind, Args expressions);
// An AggFunc node of kind K over `this_` with the given DISTINCT and FILTER.
Expression agg(NodeKind kind, Expression this_, bool distinct = false, std::optional<Expression> filter = {});

// CAST(x AS type), `::` form when `double_colon`.
Expression cast(Expression node, DataType to, bool double_colon = false);
// CASE WHEN condition THEN a ELSE b END.
Expression case_when(Expression condition, Expression then, std::optional<Expression> otherwise);
// SUM(CASE WHEN condition THEN 1 ELSE 0 END) with the given DISTINCT and FILTER: the conditional
// count that dialects without COUNT_IF write.
Expression count_if_as_sum(Expression condition, bool distinct, std::optional<Expression> filter);
// A CountIf node written that way (its DISTINCT and FILTER kept).
Expression count_if_node_as_sum(Expression node);
// A generic AggregateFunction node named COUNT_IF written that way over its first argument; any
// other aggregate, or one without arguments, comes back as it is.
Expression count_if_call_as_sum(Expression node);
// a ILIKE b as LOWER(a) LIKE LOWER(b), for dialects without ILIKE; ESCAPE and quantifier kept.
Expression ilike_as_lower_like(LikeOp like);
// A TimeFromParts node as the call `name` over the hour, minute and second it has (MAKETIME,
// MAKE_TIME, ...).
Expression time_from_parts_call(Expression node, std::string_view name);
// CHARINDEX(substring, string [, start]) in the MySQL family: INSTR(string, substring), which has
// no start, or LOCATE(substring, string, start), which keeps it. Nothing (and the arguments
// untouched) for any other argument count.
std::optional<Expression> charindex_as_instr_or_locate(Args& args);
// IFNULL(a, b) / NVL(a, b) as COALESCE(a, b).
Expression coalesce_of_pair(BinaryFunc pair);
// INTERVAL x unit (singular), or INTERVAL x without a unit.
Expression interval(Expression node, IntervalUnit unit);
Expression interval(Expression node);

// The upper-case name of an interval unit ("YEAR", ..., "NANOSECOND").
std::string_view interval_unit_name(IntervalUnit unit);
// The lower-case name of a date/time field's variant ("year", "dayofweek", ...); a field with a
// text of its own gives that text after the variant name where there is one.
std::string date_time_field_lower_name(const DateTimeField& field);

// A string / number literal's text; nothing for other nodes.
const std::string* string_value(const Expression& node);
const std::string* number_value(const Expression& node);
bool is_string_literal(const Expression& node);
bool is_number_literal(const Expression& node);
// The number literal with this exact text.
bool is_number(const Expression& node, std::string_view text);

// The name of a bare word argument: an Identifier, an unqualified Column or a Var.
std::optional<std::string_view> bare_word(const Expression& node);

// Moves the arguments [from, to) out of `args` into a new list.
Args take_range(Args& args, std::size_t from, std::size_t to);

// The position of `substring` in `string`: a Position node, or a StrPosition node when a start
// is given (the PostgreSQL-family generators write a start only for the latter, through SUBSTRING).
Expression position_of(Expression substring, Expression string, std::optional<Expression> start);

// The position of `substring` in `string` searched from `start`, for engines whose search
// function (`search`, taking string then substring) has no start:
// CASE WHEN search(substr(string, start), substring) = 0 THEN 0
//      ELSE search(substr(string, start), substring) + start - 1 END.
Expression search_from(std::string_view search, std::string_view substr, Expression string, Expression substring,
                       Expression start);

// ---- Date differences and casts used by several dialects -------------------------------------

Expression cast_to_timestamp(Expression node);
Expression cast_to_bigint(Expression node);
// CAST(end AS TIMESTAMP) - CAST(start AS TIMESTAMP) of copies of the borrowed nodes.
Expression timestamp_difference(const Expression& end, const Expression& start);
// AGE(CAST(end AS TIMESTAMP), CAST(start AS TIMESTAMP)) of copies of the borrowed nodes.
Expression age_of_timestamps(const Expression& end, const Expression& start);
Expression extract_field(DateTimeField field, Expression node);
inline Expression number_literal_from_integer(std::int64_t value) { return num(value); }
// Whether the identifier is `public` (ASCII case-insensitive).
bool is_public_schema_name(const Identifier& name);

}  // namespace rules
}  // namespace zsql
