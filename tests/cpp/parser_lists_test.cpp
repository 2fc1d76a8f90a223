// Expression lists (named arguments, aliases, ClickHouse forms, trailing comments), assignment lists,
// option values, simple calls and deep expressions on a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

// A compact description of a list item: the kind, with the parts that these tests look at.
std::string item_shape(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::NamedArgument: {
      const auto& n = e.as<NamedArgument>();
      return "Named(" + n.name.name + (n.separator == NamedArgSeparator::DArrow ? " => " : " := ") +
             item_shape(n.value) + ")";
    }
    case NodeKind::Alias: {
      const auto& a = e.as<Alias>();
      return "Alias(" + item_shape(a.this_) + " AS " + a.alias.name + (a.alias_explicit_as ? " explicit" : "") + ")";
    }
    case NodeKind::Annotated: return "Annotated(" + item_shape(e.as<Annotated>().this_) + ")";
    case NodeKind::Literal: return std::string(e.as<Literal>().visit([](const auto& v) -> std::string {
      if constexpr (requires { v.value; }) return v.value;
      return "?";
    }));
    case NodeKind::Column: return e.as<Column>().name.name;
    case NodeKind::Add:
    case NodeKind::Eq:
      return std::string(e.variant_name()) + "(" + item_shape(e.as<BinaryOp>().left) + "," +
             item_shape(e.as<BinaryOp>().right) + ")";
    default: return std::string(e.variant_name());
  }
}

struct ListResult {
  std::string items;
  std::string rest;  // the current token's text afterwards ("" at end of input)
};

ListResult read_list(std::string_view sql, D d) {
  Parser p = make_parser(sql, d);
  auto r = p.parse_expression_list(0);
  ListResult out;
  if (!r.ok()) {
    out.items = "error";
  } else {
    for (const auto& e : *r) out.items += (out.items.empty() ? "" : " | ") + item_shape(e);
  }
  out.rest = p.at_end() ? "" : std::string(p.current_text());
  return out;
}

// Number and string items of a list (IN lists, call arguments, VALUES rows) read as the same nodes
// as the item read alone as an expression, in every dialect, whatever the form of the literal.
TEST(ParserLists, LiteralItemsReadAsAlone) {
  const char* const items[] = {"1",    "1.5e3", "'a'",      "'it''s'", "0x1F", "0xZZ", "1::FLOAT", "1_000",
                               "0",    "1e",    "''",       "'b c'", "00",   "1.",   "x'AB'",    "-2"};
  for (int d = 0; d < kDialectCount; ++d) {
    const auto dialect = static_cast<D>(d);
    for (const char* item : items) {
      const std::string alone = expression_debug(item, dialect);
      if (alone.starts_with("error")) continue;
      const std::string list = std::string(item) + ", " + item + ")";
      for (bool values_row : {false, true}) {
        Parser p = make_parser(list, dialect);
        auto r = values_row ? p.parse_values_row() : p.parse_expression_list(0);
        ASSERT_TRUE(r.ok()) << item << " in " << d << ": " << r.error().message;
        ASSERT_EQ(r->size(), 2u) << item << " in " << d;
        for (const Expression& e : *r) EXPECT_EQ(debug_text(e), alone) << item << " in " << d;
        EXPECT_EQ(p.current_text(), ")") << item << " in " << d;
      }
    }
  }
}

TEST(ParserLists, ExpressionLists) {
  struct Case {
    const char* sql;
    D dialect;
    const char* items;
    const char* rest;
  } cases[] = {
      {"a => 1, b := 2", D::Generic, "Named(a => 1) | Named(b := 2)", ""},
      {"a = 1", D::Generic, "Eq(a,1)", ""},
      {"x AS y", D::Generic, "Alias(x AS y)", ""},
      {"x AS FROM", D::PostgreSQL, "x", "AS"},
      {"x AS from", D::ClickHouse, "Alias(x AS from)", ""},
      {"a AS b + 1", D::ClickHouse, "Add(Alias(a AS b),1)", ""},
      {"a AS b LIKE 'x%', c", D::ClickHouse, "Like | c", ""},
      {"a AS b NOT IN (1, 2)", D::ClickHouse, "In", ""},
      {"a AS b BETWEEN 1 AND 2 + 3", D::ClickHouse, "Between", ""},
      {"a AS b IS NOT NULL", D::ClickHouse, "IsNull", ""},
      {"a AS b IS TRUE", D::ClickHouse, "Alias(a AS b)", "IS"},
      {"1, 2, )", D::ClickHouse, "1 | 2", ")"},
      {"1, 2, )", D::PostgreSQL, "error", ")"},
      {"1 /* one */, x /* two */", D::Generic, "Annotated(1) | x", ""},
      {"x y", D::Generic, "x", "y"},
  };
  for (const auto& c : cases) {
    ListResult r = read_list(c.sql, c.dialect);
    EXPECT_EQ(r.items, c.items) << c.sql << " in " << dialect_type_to_string(c.dialect);
    if (r.items != "error") {
      EXPECT_EQ(r.rest, c.rest) << c.sql;
    }
  }
}

TEST(ParserLists, AnnotatedLiteralKeepsTheComment) {
  Parser p = make_parser("1 /* one */, 2");
  auto r = p.parse_expression_list(0);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ((*r)[0].kind(), NodeKind::Annotated);
  ASSERT_EQ((*r)[0].as<Annotated>().trailing_comments.size(), 1u);
  EXPECT_NE((*r)[0].as<Annotated>().trailing_comments[0].find("one"), std::string::npos);
}

TEST(ParserLists, ParenAssignmentLists) {
  struct Case {
    const char* sql;
    const char* result;  // item count, or the error
  } cases[] = {
      {"(a = 1, b = 2,)", "2"},
      {"(a = 1, b = 2)", "2"},
      {"()", "0"},
      {"x", "0"},
      {"(a = 1", "Expected RParen, got end of input ('') near [a = 1]"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_paren_assignment_list();
    EXPECT_EQ(r.ok() ? std::to_string(r->size()) : r.error().message, c.result) << c.sql;
  }
}

TEST(ParserLists, OptionValues) {
  struct Case {
    const char* sql;
    D dialect;
    const char* kind;
    const char* text;  // identifier name, literal text, or ""
  } cases[] = {
      {"UNKNOWN", D::Generic, "Null", ""},
      {"NULL", D::Generic, "Null", ""},
      {"TRUE", D::Generic, "Boolean", ""},
      {"'v'", D::Generic, "Literal", "v"},
      {"42", D::Generic, "Literal", "42"},
      {"asc", D::Generic, "Identifier", "asc"},
      {"\"Q\"", D::Generic, "Identifier", "Q"},
      {"v", D::Generic, "Var", ""},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_option_value();
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    ASSERT_TRUE(r->has_value()) << c.sql;
    const Expression& e = **r;
    EXPECT_EQ(e.variant_name(), std::string_view(c.kind)) << c.sql;
    if (e.is(NodeKind::Identifier)) {
      EXPECT_EQ(e.as<Identifier>().name, c.text) << c.sql;
    }
    if (e.is(NodeKind::Literal)) {
      EXPECT_EQ(item_shape(e), c.text) << c.sql;
    }
    EXPECT_TRUE(p.at_end()) << c.sql;
  }
  Parser none = make_parser(",");
  auto r = none.parse_option_value();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->has_value());
  EXPECT_EQ(none.current, 0u);
}

TEST(ParserLists, SimpleCalls) {
  struct Case {
    const char* sql;
    const char* result;
    std::size_t cursor;
  } cases[] = {
      {"my_udf(1, 2)", "my_udf args 2", 6},
      {"my_agg(DISTINCT x)", "my_agg distinct args 1", 5},
      {"f(1", "f args 1", 3},
      {"{fn NOW()}", "NOW args 0", 6},
      {"f(x) OVER w", "f args 1", 5},
      {"f(x) OVER (PARTITION BY a ORDER BY b)", "window f args 1", 13},
      {"f(x) OVER (\"w\" ORDER BY b, c DESC)", "window f args 1", 14},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_odbc_function_escape();
    std::string got;
    if (!r.ok()) {
      got = "error: " + r.error().message;
    } else if (!r->has_value()) {
      got = "nothing";
    } else {
      const Expression* node = &**r;
      if (node->is(NodeKind::WindowFunction)) {
        got = "window ";
        node = &node->as<WindowFunction>().this_;
      }
      const Function& f = node->as<Function>();
      got += f.name + (f.distinct ? " distinct" : "") + " args " + std::to_string(f.args.size());
    }
    EXPECT_EQ(got, c.result) << c.sql;
    EXPECT_EQ(p.current, c.cursor) << c.sql;
  }
}

TEST(ParserLists, OrderByClause) {
  struct Case {
    const char* sql;
    const char* result;  // item count, "nothing", or the error
    std::size_t cursor;
  } cases[] = {
      {"ORDER x", "1", 2},
      {"ORDER BY x, y DESC", "2", 6},
      {"ORDER BY )", "0", 2},
      {"x", "nothing", 0},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_order_by_clause();
    std::string got = !r.ok()           ? r.error().message
                      : !r->has_value() ? "nothing"
                                        : std::to_string((*r)->as<OrderBy>().expressions.size());
    EXPECT_EQ(got, c.result) << c.sql;
    EXPECT_EQ(p.current, c.cursor) << c.sql;
  }
}

void run_on_small_stack(std::size_t stack_bytes, std::function<void()> f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParserLists, DeepExpressionsOnASmallStack) {
  const std::string cases[] = {
      repeat("NOT ", 20000) + "x",
      repeat("- ", 20000) + "1",
      repeat("(", 3000) + "1" + repeat(")", 3000),
      "f(" + repeat("g(", 2000) + "1" + repeat(")", 2001),
  };
  for (const auto& sql : cases) {
    bool parsed = false;
    run_on_small_stack(256 * 1024, [&] {
      Parser p = make_parser(sql, D::PostgreSQL, GuardOptions::none());
      auto r = p.parse_expression_guarded();
      parsed = r.ok() && p.at_end();
    });
    EXPECT_TRUE(parsed) << sql.substr(0, 20);
  }
}

}  // namespace
}  // namespace zsql::test
