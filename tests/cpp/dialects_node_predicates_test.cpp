#include <gtest/gtest.h>

#include "dialects/node_predicates.hpp"
#include "validation_test_nodes.hpp"

namespace zsql {
namespace {

using K = NodeKind;
using testing_nodes::column;
using testing_nodes::default_node;

Expression str(std::string s) { return Expression::make<K::Literal>(Literal(Literal::String{.value = std::move(s)})); }
Expression num(std::string s) { return Expression::make<K::Literal>(Literal(Literal::Number{.value = std::move(s)})); }

std::string number_text(const Expression& e) {
  if (!e.is(K::Literal)) return std::string(e.kind_name());
  const auto* n = e.as<Literal>().get_if<Literal::Number>();
  return n ? n->value : "<not a number>";
}

DataType custom(std::string name) { return DataType(DataType::Custom{.name = std::move(name)}); }

TEST(NodePredicates, DataTypes) {
  struct Case {
    const char* name;
    DataType type;
    bool text, numeric, interval;
  };
  Case cases[] = {
      {"varchar(20)", custom("varchar(20)"), true, false, false},
      {" Text ", custom(" Text "), true, false, false},
      {"character varying(5)", custom("character varying(5)"), true, false, false},
      {"VARCHAR2", custom("VARCHAR2"), false, false, false},
      {"NUMERIC(10,2)", custom("NUMERIC(10,2)"), false, true, false},
      {"smallmoney", custom("smallmoney"), false, true, false},
      {"INTERVAL DAY", custom("INTERVAL DAY"), false, false, false},
      {" interval ", custom(" interval "), false, false, true},
      {"interval(3)", custom("interval(3)"), false, false, false},
      {"custom with no-break space", custom("\xc2\xa0int\xc2\xa0"), false, true, false},
      {"boolean", DataType(DataType::Boolean{}), false, false, false},
      {"char", DataType(DataType::Char{}), true, false, false},
      {"text_with_length", DataType(DataType::TextWithLength{}), true, false, false},
      {"decimal", DataType(DataType::Decimal{}), false, true, false},
      {"big_int", DataType(DataType::BigInt{}), false, true, false},
      {"interval", DataType(DataType::Interval{.unit = "DAY"}), false, false, true},
      {"json", DataType(DataType::Json{}), false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data_type_is_text_kind(c.type), c.text) << c.name;
    EXPECT_EQ(data_type_is_numeric_kind(c.type), c.numeric) << c.name;
    EXPECT_EQ(data_type_is_interval(c.type), c.interval) << c.name;
  }
}

TEST(NodePredicates, NullOrZeroAndMode) {
  struct Case {
    const char* name;
    Expression node;
    bool expected;
  };
  Case zero_cases[] = {
      {"NULL", Expression::make<K::Null>(), true},     {"0", num("0"), true},
      {"-0", num("-0"), true},                          {"+000", num("+000"), true},
      {"many zeros", num(std::string(60, '0')), true}, {"0.0", num("0.0"), false},
      {"'0'", str("0"), false},                         {"1", num("1"), false},
      {"-", num("-"), false},                           {"empty", num(""), false},
      {"a column", column("x"), false},
  };
  for (auto& c : zero_cases) EXPECT_EQ(is_null_or_zero(c.node), c.expected) << c.name;

  Case mode_cases[] = {
      {"MODE kind", default_node(K::Mode), true},
      {"function mode", Expression::make<K::Function>(Function{.name = "MoDe"}), true},
      {"aggregate mode", Expression::make<K::AggregateFunction>(AggregateFunction{.name = "mode"}), true},
      {"function modes", Expression::make<K::Function>(Function{.name = "modes"}), false},
      {"aggregate median", Expression::make<K::AggregateFunction>(AggregateFunction{.name = "median"}), false},
      {"a column named mode", column("mode"), false},
  };
  for (auto& c : mode_cases) EXPECT_EQ(is_mode_aggregate(c.node), c.expected) << c.name;
}

TEST(NodePredicates, PositiveIntegerLiteral) {
  struct Case {
    const char* text;
    const char* expected;  // nullptr: none
  };
  const Case cases[] = {
      {"42", "42"},   {" 42 ", "42"}, {"007", "7"},       {"+12", "12"}, {"9223372036854775807", "9223372036854775807"},
      {"-5", nullptr}, {"0", nullptr}, {"+", nullptr},    {"", nullptr}, {"9223372036854775808", nullptr},
      {"1.0", nullptr}, {"1 2", nullptr}, {"--1", nullptr}, {"\t\n3", "3"},
  };
  for (const auto& c : cases) {
    auto r = positive_integer_literal(c.text);
    EXPECT_EQ(r.has_value(), c.expected != nullptr) << c.text;
    if (r && c.expected) {
      EXPECT_EQ(number_text(*r), c.expected) << c.text;
    }
  }
}

TEST(NodePredicates, NormalizeNumericArgument) {
  struct Case {
    const char* name;
    Expression node;
    bool negate;
    const char* number;  // the resulting number literal, or nullptr
  };
  Case cases[] = {
      {"'12'", str("12"), false, "12"},
      {"'2.5' negated", str("2.5"), true, "-2.5"},
      {"1e3", num("1e3"), false, "1000"},
      {"0.1", num("0.1"), false, "0.1"},
      {"1e-7", num("1e-7"), false, "0.0000001"},
      {"-0.5 negated", num("-0.5"), true, "0.5"},
      {".5", num(".5"), false, "0.5"},
      {"5.", num("5."), false, "5"},
      {"1e400", num("1e400"), false, "inf"},
      {"-1e400", num("-1e400"), false, "-inf"},
      {"1e-400", num("1e-400"), false, "0"},
      {"'nan'", str("nan"), false, "NaN"},
      {"'Infinity' negated", str("Infinity"), true, "-inf"},
      {"1e19 saturates", num("1e19"), false, "9223372036854775807"},
      {"-1e19 saturates", num("-1e19"), false, "-9223372036854775808"},
      {"-0", num("-0"), false, "0"},
  };
  for (auto& c : cases) {
    Expression r = normalize_numeric_argument(std::move(c.node), c.negate);
    EXPECT_EQ(number_text(r), c.number) << c.name;
  }

  // Strings that are no numbers stay, or are negated by a NEG node.
  Expression kept = normalize_numeric_argument(str("abc"), false);
  EXPECT_TRUE(kept == str("abc"));
  for (const char* text : {" 1", "1 ", "0x10", "1e", "e3", "+-1", "."}) {
    Expression r = normalize_numeric_argument(str(text), false);
    EXPECT_TRUE(r == str(text)) << text;
  }

  Expression p1 = normalize_numeric_argument(str(":1"), false);
  ASSERT_TRUE(p1.is(K::Parameter));
  EXPECT_EQ(p1.as<Parameter>().index, 1u);
  EXPECT_FALSE(p1.as<Parameter>().name.has_value());
  EXPECT_EQ(p1.as<Parameter>().style, ParameterStyle::Colon);
  Expression named = normalize_numeric_argument(str(":p1"), false);
  ASSERT_TRUE(named.is(K::Parameter));
  EXPECT_EQ(named.as<Parameter>().name, "p1");
  EXPECT_FALSE(named.as<Parameter>().index.has_value());
  Expression too_big = normalize_numeric_argument(str(":4294967296"), false);
  ASSERT_TRUE(too_big.is(K::Parameter));
  EXPECT_FALSE(too_big.as<Parameter>().index.has_value());
  EXPECT_FALSE(too_big.as<Parameter>().name.has_value());
  Expression negated_param = normalize_numeric_argument(str(":x"), true);
  ASSERT_TRUE(negated_param.is(K::Neg));
  EXPECT_TRUE(negated_param.as<UnaryOp>().this_.is(K::Parameter));
  for (const char* text : {":", ":a-b", "x:1"}) EXPECT_TRUE(normalize_numeric_argument(str(text), false).is(K::Literal));

  Expression neg_col = normalize_numeric_argument(column("c"), true);
  ASSERT_TRUE(neg_col.is(K::Neg));
  EXPECT_TRUE(neg_col.as<UnaryOp>().this_ == column("c"));
  Expression unwrapped = normalize_numeric_argument(Expression::make<K::Neg>(UnaryOp{.this_ = column("c")}), true);
  EXPECT_TRUE(unwrapped == column("c"));
  EXPECT_TRUE(normalize_numeric_argument(column("c"), false) == column("c"));
}

TEST(NodePredicates, Builders) {
  Expression v = var_from_text("abc");
  ASSERT_TRUE(v.is(K::Var));
  EXPECT_EQ(v.as<Var>().this_, "abc");

  OrderBy ob = order_by_select_null();
  ASSERT_EQ(ob.expressions.size(), 1u);
  const Ordered& item = ob.expressions[0];
  EXPECT_FALSE(item.desc);
  EXPECT_FALSE(item.nulls_first.has_value());
  ASSERT_TRUE(item.this_.is(K::Subquery));
  const Subquery& sub = item.this_.as<Subquery>();
  EXPECT_FALSE(sub.lateral);
  EXPECT_FALSE(sub.alias.has_value());
  ASSERT_TRUE(sub.this_.is(K::Select));
  Select expected;
  expected.expressions.push_back(Expression::make<K::Null>());
  EXPECT_TRUE(sub.this_ == Expression::make<K::Select>(std::move(expected)));

  Select s;
  s.from = From{};
  s.from->expressions.push_back(column("old"));
  Select replaced = set_from_source(std::move(s), column("new"));
  ASSERT_TRUE(replaced.from.has_value());
  ASSERT_EQ(replaced.from->expressions.size(), 1u);
  EXPECT_TRUE(replaced.from->expressions[0] == column("new"));
}

Values two_rows_of_three() {
  Values v;
  for (int r = 0; r < 2; ++r) {
    Tuple t;
    for (int c = 0; c < 3; ++c) t.expressions.push_back(num(std::to_string(r * 3 + c)));
    v.expressions.push_back(std::move(t));
  }
  v.alias = Identifier{.name = "t"};
  return v;
}

std::vector<std::string> alias_names(const Expression& select) {
  const auto& sub = select.as<Select>().from->expressions.at(0).as<Subquery>();
  std::vector<std::string> out;
  for (const auto& id : sub.column_aliases) out.push_back(id.name);
  return out;
}

TEST(NodePredicates, ValuesToSelect) {
  Expression sel = values_to_select(two_rows_of_three());
  ASSERT_TRUE(sel.is(K::Select));
  const Select& s = sel.as<Select>();
  ASSERT_EQ(s.expressions.size(), 1u);
  EXPECT_TRUE(s.expressions[0] == Expression::make<K::Star>(Star{}));
  const Subquery& sub = s.from->expressions.at(0).as<Subquery>();
  EXPECT_EQ(sub.alias->name, "_v");
  EXPECT_FALSE(sub.alias->quoted);
  EXPECT_EQ(alias_names(sel), (std::vector<std::string>{"column1", "column2", "column3"}));
  const Values& inner = sub.this_.as<Values>();
  EXPECT_FALSE(inner.alias.has_value());
  EXPECT_TRUE(inner.column_aliases.empty());
  EXPECT_EQ(inner.expressions.size(), 2u);

  Values named = two_rows_of_three();
  named.column_aliases = {Identifier{.name = "a"}, Identifier{.name = "b", .quoted = true}};
  Expression sel2 = values_to_select(std::move(named));
  EXPECT_EQ(alias_names(sel2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(sel2.as<Select>().from->expressions[0].as<Subquery>().this_.as<Values>().column_aliases.empty());

  EXPECT_TRUE(alias_names(values_to_select(Values{})).empty());
}

Expression rewrite_marker(Expression item) { return Expression::make<K::Paren>(Paren{.this_ = std::move(item)}); }

Expression select_from(Expression source) {
  Select s;
  s.expressions.push_back(column("a"));
  s.expressions.push_back(column("b"));
  s.from = From{};
  s.from->expressions.push_back(std::move(source));
  return Expression::make<K::Select>(std::move(s));
}

TEST(NodePredicates, RangeSourceSelect) {
  auto fn = [](const char* name) { return Expression::make<K::Function>(Function{.name = name}); };
  struct Case {
    const char* name;
    Expression statement;
    bool rewritten;
  };
  Case cases[] = {
      {"FROM RANGE(...)", select_from(fn("RANGE")), true},
      {"FROM range(...) AS r", select_from(Expression::make<K::Alias>(Alias{.this_ = fn("range")})), true},
      {"FROM range_table(...)", select_from(fn("range_table")), false},
      {"no FROM", default_node(K::Select), false},
      {"not a SELECT", fn("range"), false},
  };
  for (auto& c : cases) {
    Expression before = c.statement.clone();
    Expression after = rewrite_range_source_select(std::move(c.statement), &rewrite_marker);
    if (!c.rewritten) {
      EXPECT_TRUE(after == before) << c.name;
      continue;
    }
    const auto& items = after.as<Select>().expressions;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0] == rewrite_marker(column("a"))) << c.name;
    EXPECT_TRUE(items[1] == rewrite_marker(column("b"))) << c.name;
  }
}

Join join_of(JoinKind kind, Expression target) {
  Join j;
  j.kind = kind;
  j.this_ = std::move(target);
  return j;
}

TEST(NodePredicates, ContainsLateral) {
  // A LEFT LATERAL join of a SELECT that is the body of a subquery in the FROM.
  Select inner;
  inner.joins.push_back(join_of(JoinKind::LeftLateral, column("t")));
  Expression outer = select_from(Expression::make<K::Subquery>(Subquery{.this_ = Expression::make<K::Select>(std::move(inner))}));
  EXPECT_TRUE(contains_lateral(outer));

  // Not searched: the WHERE condition and the select list.
  Select where_only;
  where_only.where_clause = Where{.this_ = Expression::make<K::Subquery>(Subquery{.lateral = true})};
  where_only.expressions.push_back(Expression::make<K::Subquery>(Subquery{.lateral = true}));
  EXPECT_FALSE(contains_lateral(Expression::make<K::Select>(std::move(where_only))));

  struct Case {
    const char* name;
    Expression node;
    bool expected;
  };
  Select with_views;
  with_views.lateral_views.push_back(LateralView{});
  Select inner_join;
  inner_join.joins.push_back(join_of(JoinKind::Inner, Expression::make<K::Subquery>(Subquery{.lateral = true})));
  JoinedTable jt;
  jt.left = column("t");
  jt.joins.push_back(join_of(JoinKind::Lateral, column("u")));
  Update upd;
  upd.from_joins.push_back(join_of(JoinKind::LeftLateral, column("u")));
  Case cases[] = {
      {"LATERAL VIEW of a SELECT", Expression::make<K::Select>(std::move(with_views)), true},
      {"a lateral subquery joined", Expression::make<K::Select>(std::move(inner_join)), true},
      {"a joined table", Expression::make<K::JoinedTable>(std::move(jt)), true},
      {"an UPDATE's FROM joins", Expression::make<K::Update>(std::move(upd)), true},
      {"a lateral node", default_node(K::Lateral), true},
      {"a plain subquery", Expression::make<K::Subquery>(Subquery{.this_ = default_node(K::Select)}), false},
      {"a column", column("x"), false},
      {"a join node of kind LATERAL", Expression::make<K::Join>(join_of(JoinKind::Lateral, column("x"))), true},
      {"a cross join", Expression::make<K::Join>(join_of(JoinKind::Cross, column("x"))), false},
  };
  for (auto& c : cases) EXPECT_EQ(contains_lateral(c.node), c.expected) << c.name;
}

// Stand-ins for the interval-text readers of the shared rewrite steps.
std::optional<IntervalAmount> strict_reader(std::string_view text) {
  if (text == "3 days") return IntervalAmount{"DAY", num("3")};
  return std::nullopt;
}
std::optional<std::pair<Expression, IntervalUnit>> text_reader(std::string_view text) {
  if (text == "1 hour") return std::pair{str("1"), IntervalUnit::Hour};
  return std::nullopt;
}
std::optional<IntervalUnit> word_reader(std::string_view word) {
  if (word == "hour") return IntervalUnit::Hour;
  return std::nullopt;
}

Expression interval(std::optional<Expression> value, std::optional<IntervalUnitSpec> unit) {
  return Expression::make<K::Interval>(Interval{.this_ = std::move(value), .unit = std::move(unit)});
}
IntervalUnitSpec simple(IntervalUnit u) { return IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = u}); }
IntervalUnitSpec expr_unit(Expression e) { return IntervalUnitSpec(IntervalUnitSpec::Expr{.value = std::move(e)}); }

TEST(NodePredicates, IntervalUnitNameAndAmount) {
  struct Case {
    const char* name;
    Expression node;
    const char* unit;    // nullptr: none
    Expression amount;
  };
  Case cases[] = {
      {"INTERVAL 3 DAY", interval(num("3"), simple(IntervalUnit::Day)), "DAY", num("3")},
      {"INTERVAL '3' HOUR", interval(str("3"), simple(IntervalUnit::Hour)), "HOUR", num("3")},
      {"INTERVAL '007' WEEK", interval(str("007"), simple(IntervalUnit::Week)), "WEEK", num("7")},
      {"INTERVAL x MILLISECOND", interval(column("x"), simple(IntervalUnit::Millisecond)), "MILLISECOND", column("x")},
      {"INTERVAL '-3' DAY", interval(str("-3"), simple(IntervalUnit::Day)), nullptr, {}},
      {"INTERVAL 2 MONTH", interval(num("2"), simple(IntervalUnit::Month)), nullptr, {}},
      {"INTERVAL 2 NANOSECOND", interval(num("2"), simple(IntervalUnit::Nanosecond)), nullptr, {}},
      {"a hex literal value",
       interval(Expression::make<K::Literal>(Literal(Literal::HexString{.value = "1"})), simple(IntervalUnit::Day)),
       nullptr, {}},
      {"INTERVAL DAY without value", interval(std::nullopt, simple(IntervalUnit::Day)), nullptr, {}},
      {"'3 days'", str("3 days"), "DAY", num("3")},
      {"INTERVAL '3 days'", interval(str("3 days"), std::nullopt), "DAY", num("3")},
      {"INTERVAL 'x'", interval(str("x"), std::nullopt), nullptr, {}},
      {"a column", column("x"), nullptr, {}},
  };
  for (auto& c : cases) {
    auto r = interval_unit_name_and_amount(c.node, &strict_reader);
    EXPECT_EQ(r.has_value(), c.unit != nullptr) << c.name;
    if (r && c.unit) {
      EXPECT_EQ(r->first, c.unit) << c.name;
      EXPECT_TRUE(r->second == c.amount) << c.name;
    }
  }
}

TEST(NodePredicates, IntervalValueAndUnit) {
  auto cast = [](Expression operand, DataType to) {
    return Expression::make<K::Cast>(Cast{.this_ = std::move(operand), .to = Box<DataType>(std::move(to))});
  };
  struct Case {
    const char* name;
    Expression node;
    bool some;
    Expression value;
    IntervalUnit unit;
  };
  Case cases[] = {
      {"CAST(x AS INTERVAL)", cast(column("x"), DataType(DataType::Interval{})), true, column("x"), IntervalUnit::Day},
      {"CAST(x AS INTERVAL hour)", cast(column("x"), DataType(DataType::Interval{.unit = "hour"})), true, column("x"),
       IntervalUnit::Hour},
      {"CAST(x AS INTERVAL fortnight)", cast(column("x"), DataType(DataType::Interval{.unit = "fortnight"})), true,
       column("x"), IntervalUnit::Day},
      {"CAST('1 hour' AS INTERVAL)", cast(str("1 hour"), DataType(DataType::Interval{})), true, str("1"),
       IntervalUnit::Hour},
      {"CAST(x AS INT)", cast(column("x"), DataType(DataType::Int{})), false, {}, IntervalUnit::Day},
      {"INTERVAL without value", interval(std::nullopt, simple(IntervalUnit::Week)), true, num("0"),
       IntervalUnit::Week},
      {"INTERVAL '1 hour'", interval(str("1 hour"), std::nullopt), true, str("1"), IntervalUnit::Hour},
      {"INTERVAL 5 YEAR(x)", interval(num("5"), expr_unit(default_node(K::Year))), true, num("5"), IntervalUnit::Year},
      {"INTERVAL 5 MONTH(x)", interval(num("5"), expr_unit(default_node(K::Month))), true, num("5"),
       IntervalUnit::Month},
      {"INTERVAL 5 hour (a word)", interval(num("5"), expr_unit(var_from_text("hour"))), true, num("5"),
       IntervalUnit::Hour},
      {"INTERVAL 5 hour (a column)", interval(num("5"), expr_unit(column("hour"))), true, num("5"), IntervalUnit::Hour},
      {"INTERVAL 5 other expression", interval(num("5"), expr_unit(num("1"))), true, num("5"), IntervalUnit::Day},
      {"INTERVAL 5 without unit", interval(num("5"), std::nullopt), true, num("5"), IntervalUnit::Day},
      {"a column", column("x"), false, {}, IntervalUnit::Day},
  };
  for (auto& c : cases) {
    auto r = interval_value_and_unit(c.node, &text_reader, &word_reader);
    EXPECT_EQ(r.has_value(), c.some) << c.name;
    if (r && c.some) {
      EXPECT_TRUE(r->first == c.value) << c.name;
      EXPECT_EQ(r->second, c.unit) << c.name;
    }
  }
}

}  // namespace
}  // namespace zsql
