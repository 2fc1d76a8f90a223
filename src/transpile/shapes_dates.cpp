// Date series: GENERATE_DATE_ARRAY for Snowflake as ARRAY_GENERATE_RANGE expanded by FLATTEN,
// and date series used as row sources as recursive common table expressions.
#include <array>

#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

// ---- GENERATE_DATE_ARRAY for Snowflake

const std::vector<Expression>* date_array_args(const Expression& node) noexcept {
  if (!is_call_named(node, "generate_date_array")) return nullptr;
  const std::vector<Expression>& args = node.payload<NodeKind::Function>().args;
  return args.size() >= 2 ? &args : nullptr;
}

const Expression* date_array_step(const std::vector<Expression>& args) noexcept {
  return args.size() >= 3 ? &args[2] : nullptr;
}

std::vector<Identifier> flatten_columns(std::string_view value_column) {
  std::vector<Identifier> names;
  names.reserve(6);
  for (std::string_view n : {std::string_view("seq"), std::string_view("key"), std::string_view("path"),
                             std::string_view("index"), value_column, std::string_view("this")})
    names.push_back(ident(n));
  return names;
}

// FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, DATEDIFF(unit, start, end) + 1))
Expression flatten_of_range(std::string_view unit, const Expression& start, const Expression& end) {
  std::vector<Expression> diff_args;
  diff_args.push_back(column(unit));
  diff_args.push_back(start.clone());
  diff_args.push_back(end.clone());
  std::vector<Expression> range_args;
  range_args.push_back(number("0"));
  range_args.push_back(binary(NodeKind::Add, call("DATEDIFF", std::move(diff_args)), number("1")));
  std::vector<Expression> flatten_args;
  flatten_args.push_back(named_argument("INPUT", call("ARRAY_GENERATE_RANGE", std::move(range_args))));
  return call("FLATTEN", std::move(flatten_args));
}

// DATEADD(unit, CAST(value AS INT), start)
Expression dateadd_of(std::string_view unit, std::string_view value, Expression start) {
  std::vector<Expression> args;
  args.push_back(column(unit));
  args.push_back(cast_to_int(column(value)));
  args.push_back(std::move(start));
  return call("DATEADD", std::move(args));
}

// SELECT DATEADD(unit, CAST(v AS INT), start) AS v FROM TABLE(FLATTEN(...)) AS n(seq, key, path, index, v, this)
Expression date_range_query(std::string_view unit, const std::vector<Expression>& args, std::string_view value,
                            std::string_view table_alias) {
  std::vector<Expression> projection;
  projection.push_back(alias(dateadd_of(unit, value, args[0].clone()), ident(value)));
  std::vector<Expression> table_args;
  table_args.push_back(flatten_of_range(unit, args[0], args[1]));
  std::vector<Expression> from;
  from.push_back(alias(call("TABLE", std::move(table_args)), ident(table_alias), flatten_columns(value)));
  return bare_select(std::move(projection), std::move(from));
}

struct JoinedSeries {
  size_t index;
  std::string alias_name;
  std::string unit;
};

std::optional<JoinedSeries> find_joined_series(const Select& s) {
  for (size_t i = 0; i < s.joins.size(); ++i) {
    const Expression& item = s.joins[i].this_;
    const UnnestFunc* unnest = nullptr;
    const std::string* name = nullptr;
    if (item.is(NodeKind::Unnest)) {
      unnest = &item.payload<NodeKind::Unnest>();
      if (unnest->alias) name = &unnest->alias->name;
    } else if (item.is(NodeKind::Alias) && item.payload<NodeKind::Alias>().this_.is(NodeKind::Unnest)) {
      unnest = &item.payload<NodeKind::Alias>().this_.payload<NodeKind::Unnest>();
      name = &item.payload<NodeKind::Alias>().alias.name;
    }
    if (name == nullptr) continue;
    const std::vector<Expression>* args = date_array_args(unnest->this_);
    if (args == nullptr || args->size() < 3 || !(*args)[2].is(NodeKind::Interval)) continue;
    std::optional<std::string> unit = interval_step_unit_name(&(*args)[2]);
    if (!unit) continue;
    return JoinedSeries{i, *name, std::move(*unit)};
  }
  return std::nullopt;
}

void rewrite_joined_series(Select& s, const JoinedSeries& found) {
  Join removed = std::move(s.joins[found.index]);
  s.joins.erase(s.joins.begin() + static_cast<std::ptrdiff_t>(found.index));
  const UnnestFunc& unnest = *unnest_of(removed.this_);
  const std::vector<Expression>& args = *date_array_args(unnest.this_);
  const std::string& a = found.alias_name;

  Lateral lateral;
  lateral.this_ = alias(flatten_of_range(found.unit, args[0], args[1]), ident("_t0"), flatten_columns(a));
  if (!s.from) s.from = From{};
  s.from->expressions.push_back(Expression::make<NodeKind::Lateral>(std::move(lateral)));

  Expression d = dateadd_of(found.unit, a, cast_to_date(args[0].clone()));
  for (Expression& item : s.expressions) {
    if (item.is(NodeKind::Column)) {
      const Column& c = item.payload<NodeKind::Column>();
      if (!c.table && c.name.name == a) item = alias(d.clone(), ident(a));
    } else if (item.is(NodeKind::Alias)) {
      Alias& old = item.payload<NodeKind::Alias>();
      Alias out;
      out.this_ = substitute_unqualified_column(old.this_, a, d);
      out.alias = std::move(old.alias);
      out.column_aliases = std::move(old.column_aliases);
      out.pre_alias_comments = std::move(old.pre_alias_comments);
      out.trailing_comments = std::move(old.trailing_comments);
      item = Expression::make<NodeKind::Alias>(std::move(out));
    }
  }
}

bool rewrite_listed_series(Select& s) {
  std::vector<Expression>* items = from_items(s);
  if (items == nullptr) return false;
  for (Expression& item : *items) {
    const UnnestFunc* unnest = unnest_of(item);
    if (unnest == nullptr) continue;
    const std::vector<Expression>* args = date_array_args(unnest->this_);
    if (args == nullptr) continue;
    std::optional<std::string> unit = interval_step_unit_name(date_array_step(*args));
    if (!unit) continue;
    const Alias* aliased = item.is(NodeKind::Alias) ? &item.payload<NodeKind::Alias>() : nullptr;
    std::string value = aliased && !aliased->column_aliases.empty() ? aliased->column_aliases.front().name : "value";
    std::string table_alias = aliased ? aliased->alias.name : "_t0";
    Expression query = subquery(date_range_query(*unit, *args, value, table_alias));
    if (aliased) {
      std::vector<Identifier> columns;
      for (const Identifier& c : aliased->column_aliases) columns.push_back(clone(c));
      item = alias(std::move(query), ident(table_alias), std::move(columns));
    } else {
      item = std::move(query);
    }
    return true;
  }
  return false;
}

}  // namespace

Result<Expression> generate_date_array_to_array_generate_range(Expression node) {
  if (node.is(NodeKind::Select)) {
    Select& s = node.payload<NodeKind::Select>();
    if (std::optional<JoinedSeries> found = find_joined_series(s)) rewrite_joined_series(s, *found);
    else rewrite_listed_series(s);
    return node;
  }
  if (node.is(NodeKind::ArraySize)) {
    const std::vector<Expression>* args = date_array_args(node.payload<NodeKind::ArraySize>().this_);
    if (args == nullptr) return node;
    std::string unit = interval_step_unit_name(date_array_step(*args)).value_or("DAY");
    AggFunc agg;
    agg.this_ = star();
    agg.name = "ARRAY_AGG";
    std::vector<Expression> projection;
    projection.push_back(Expression::make<NodeKind::ArrayAgg>(std::move(agg)));
    std::vector<Expression> from;
    from.push_back(subquery(date_range_query(unit, *args, "value", "_t0")));
    UnaryFunc size;
    size.this_ = subquery(bare_select(std::move(projection), std::move(from)));
    return Expression::make<NodeKind::ArraySize>(std::move(size));
  }
  return node;
}

// ---- Date series as recursive CTEs

namespace {

struct SeriesParts {
  const Expression* start;
  const Expression* end;
  const Expression* step;
};

std::optional<SeriesParts> date_series_parts(const Expression& node) {
  if (!node.is(NodeKind::Unnest)) return std::nullopt;
  const Expression& series = node.payload<NodeKind::Unnest>().this_;
  if (const std::vector<Expression>* args = date_array_args(series))
    return SeriesParts{&(*args)[0], &(*args)[1], date_array_step(*args)};
  if (series.is(NodeKind::GenerateDateArray)) {
    const GenerateDateArray& g = series.payload<NodeKind::GenerateDateArray>();
    if (g.start && g.end) return SeriesParts{&*g.start, &*g.end, g.step ? &*g.step : nullptr};
  } else if (series.is(NodeKind::GenerateSeries)) {
    const GenerateSeries& g = series.payload<NodeKind::GenerateSeries>();
    if (g.start && g.end) return SeriesParts{&*g.start, &*g.end, g.step ? &*g.step : nullptr};
  }
  return std::nullopt;
}

// A finite decimal number: optional sign, digits with at most one point (at least one digit),
// optional exponent. Words such as "inf" or "nan" are not numbers of SQL text.
bool is_decimal_number(std::string_view t) noexcept {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++digits;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == t.size();
}

struct UnitWord {
  std::string_view singular;
  std::string_view plural;
  IntervalUnit unit;
};

constexpr std::array<UnitWord, 10> kUnitWords = {{
    {"YEAR", "YEARS", IntervalUnit::Year},
    {"QUARTER", "QUARTERS", IntervalUnit::Quarter},
    {"MONTH", "MONTHS", IntervalUnit::Month},
    {"WEEK", "WEEKS", IntervalUnit::Week},
    {"DAY", "DAYS", IntervalUnit::Day},
    {"HOUR", "HOURS", IntervalUnit::Hour},
    {"MINUTE", "MINUTES", IntervalUnit::Minute},
    {"SECOND", "SECONDS", IntervalUnit::Second},
    {"MILLISECOND", "MILLISECONDS", IntervalUnit::Millisecond},
    {"MICROSECOND", "MICROSECONDS", IntervalUnit::Microsecond},
}};

IntervalUnit unit_from_word(std::string_view word) {
  std::string upper = ascii_upper(word);
  for (const UnitWord& w : kUnitWords)
    if (upper == w.singular || upper == w.plural) return w.unit;
  return IntervalUnit::Day;
}

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_ascii(std::string_view t) noexcept {
  while (!t.empty() && is_space(t.front())) t.remove_prefix(1);
  while (!t.empty() && is_space(t.back())) t.remove_suffix(1);
  return t;
}

std::pair<Expression, IntervalUnit> step_amount_and_unit(const Expression* step) {
  if (step == nullptr || !step->is(NodeKind::Interval)) return {number("1"), IntervalUnit::Day};
  const Interval& interval = step->payload<NodeKind::Interval>();
  std::optional<std::string> text;
  bool textual = false;
  if (interval.this_) {
    if (const std::string* s = string_literal_value(*interval.this_)) {
      text = *s;
      textual = !is_decimal_number(*s);  // a numeric string reads as a number
    } else if (const std::string* n = number_literal_value(*interval.this_)) {
      text = *n;
    }
  }
  if (interval.unit) {
    if (const auto* simple = interval.unit->get_if<IntervalUnitSpec::Simple>()) {
      Expression amount = !interval.this_ ? number("1")
                          : (text && !textual) ? number(*text)
                                               : interval.this_->clone();
      return {std::move(amount), simple->unit};
    }
  }
  if (!text) return {number("1"), IntervalUnit::Day};
  std::string_view trimmed = trim_ascii(*text);
  size_t gap = 0;
  while (gap < trimmed.size() && !is_space(trimmed[gap])) ++gap;
  if (gap < trimmed.size()) {
    std::string_view first = trim_ascii(trimmed.substr(0, gap));
    std::string_view second = trim_ascii(trimmed.substr(gap));
    return {number(first), unit_from_word(second)};
  }
  return {is_decimal_number(*text) ? number(*text) : number("1"), IntervalUnit::Day};
}

Expression date_cast_of(const Expression& x) {
  if (const Literal* lit = x.get_if<Literal>()) {
    if (const auto* date = lit->get_if<Literal::Date>()) return cast_to_date(string_literal(date->value));
  }
  if (x.is(NodeKind::Cast) && x.payload<NodeKind::Cast>().to->tag() == DataType::Tag::Date) return x.clone();
  return cast_to_date(x.clone());
}

struct SeriesWalk {
  uint64_t counter = 0;
  std::vector<Cte> ctes;
};

std::optional<Expression> date_series_item_to_cte(const Expression& item, SeriesWalk& walk,
                                                  std::optional<std::string_view> value_name);

std::optional<Expression> series_source_to_cte(const SeriesParts& parts, SeriesWalk& walk,
                                               std::optional<std::string_view> value_name) {
  std::string name = walk.counter == 0 ? std::string("_generated_dates")
                                       : "_generated_dates_" + std::to_string(walk.counter);
  ++walk.counter;
  std::string value(value_name.value_or("date_value"));
  auto [amount, unit] = step_amount_and_unit(parts.step);

  std::vector<Expression> anchor_projection;
  anchor_projection.push_back(alias(date_cast_of(*parts.start), ident(value)));
  Expression anchor = bare_select(std::move(anchor_projection));

  DateAddFunc add;
  add.this_ = column(value);
  add.interval = std::move(amount);
  add.unit = unit;
  Expression next = cast_to_date(Expression::make<NodeKind::DateAdd>(std::move(add)));
  std::vector<Expression> step_projection;
  step_projection.push_back(next.clone());
  std::vector<Expression> step_from;
  step_from.push_back(table(name));
  Expression recursive = bare_select(std::move(step_projection), std::move(step_from));
  recursive.payload<NodeKind::Select>().where_clause =
      Where{.this_ = binary(NodeKind::Lte, std::move(next), date_cast_of(*parts.end))};

  Union body;
  body.left = std::move(anchor);
  body.right = std::move(recursive);
  body.all = true;
  Cte cte;
  cte.alias = ident(name);
  cte.columns.push_back(ident(value));
  cte.this_ = Expression::make<NodeKind::Union>(std::move(body));
  cte.alias_first = true;
  walk.ctes.push_back(std::move(cte));

  std::vector<Expression> projection;
  projection.push_back(column(value));
  std::vector<Expression> from;
  from.push_back(table(name));
  return subquery(bare_select(std::move(projection), std::move(from)), ident(name));
}

std::optional<Expression> date_series_item_to_cte(const Expression& item, SeriesWalk& walk,
                                                  std::optional<std::string_view> value_name) {
  return stack_guard::run([&]() -> std::optional<Expression> {
    if (item.is(NodeKind::Alias)) {
      const Alias& a = item.payload<NodeKind::Alias>();
      if (!a.column_aliases.empty()) return date_series_item_to_cte(a.this_, walk, a.column_aliases.front().name);
      std::optional<Expression> inner = date_series_item_to_cte(a.this_, walk, std::nullopt);
      if (!inner) return std::nullopt;
      // The alias names the derived table itself: a second name on the subquery would make
      // "(...) AS _generated_dates AS t", which no engine reads.
      if (inner->is(NodeKind::Subquery)) inner->payload<NodeKind::Subquery>().alias = std::nullopt;
      Alias out;
      out.this_ = std::move(*inner);
      out.alias = clone(a.alias);
      out.pre_alias_comments = a.pre_alias_comments;
      out.trailing_comments = a.trailing_comments;
      return Expression::make<NodeKind::Alias>(std::move(out));
    }
    if (std::optional<SeriesParts> parts = date_series_parts(item)) return series_source_to_cte(*parts, walk, value_name);
    return std::nullopt;
  });
}

void date_series_in_select(Select& s, SeriesWalk& walk) {
  if (std::vector<Expression>* items = from_items(s))
    for (Expression& item : *items)
      if (std::optional<Expression> out = date_series_item_to_cte(item, walk, std::nullopt)) item = std::move(*out);
  for (Join& j : s.joins)
    if (std::optional<Expression> out = date_series_item_to_cte(j.this_, walk, std::nullopt)) j.this_ = std::move(*out);
}

void date_series_in_cte_query(Expression& query, SeriesWalk& walk) {
  stack_guard::run([&] {
    if (query.is(NodeKind::Union)) {
      Union& u = query.payload<NodeKind::Union>();
      date_series_in_cte_query(u.left, walk);
      date_series_in_cte_query(u.right, walk);
    } else if (query.is(NodeKind::Subquery)) {
      date_series_in_cte_query(query.payload<NodeKind::Subquery>().this_, walk);
    } else if (query.is(NodeKind::Select)) {
      date_series_in_select(query.payload<NodeKind::Select>(), walk);
    }
  });
}

}  // namespace

Result<Expression> generate_date_array_sources(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  Select& s = statement.payload<NodeKind::Select>();
  SeriesWalk walk;
  if (s.with)
    for (Cte& c : s.with->ctes) date_series_in_cte_query(c.this_, walk);
  date_series_in_select(s, walk);
  if (walk.ctes.empty()) return statement;
  if (!s.with) s.with.emplace();
  s.with->recursive = true;
  for (Cte& c : s.with->ctes) walk.ctes.push_back(std::move(c));
  s.with->ctes = std::move(walk.ctes);
  return statement;
}

}  // namespace zsql
