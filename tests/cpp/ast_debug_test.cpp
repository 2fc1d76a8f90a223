// Debug texts of node records, enumerations, lists and scalars: compact and pretty forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/ast.hpp"
#include "ast/model_ops.hpp"

using namespace zsql;

namespace {

Expression column(std::string name) {
  return Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = std::move(name)}});
}

// A sink that accepts `budget` writes and fails after that, recording what it got.
class LimitedSink : public DebugSink {
 public:
  explicit LimitedSink(int budget) : budget_(budget) {}
  bool write(std::string_view text) override {
    if (budget_-- <= 0) return false;
    got += text;
    return true;
  }
  std::string got;

 private:
  int budget_;
};

}  // namespace

TEST(AstDebug, ListsAndOptionals) {
  std::vector<std::string> none;
  EXPECT_EQ(debug_string(none), "[]");
  EXPECT_EQ(debug_string(none, true), "[]");
  EXPECT_EQ(debug_string(std::vector<std::string>{"a"}), "[\"a\"]");
  EXPECT_EQ(debug_string(std::vector<std::string>{"a", "b"}), "[\"a\", \"b\"]");
  EXPECT_EQ(debug_string(std::vector<std::string>{"a", "b"}, true), "[\n    \"a\",\n    \"b\",\n]");
  EXPECT_EQ(debug_string(std::optional<std::string>()), "None");
  EXPECT_EQ(debug_string(std::optional<std::string>("x")), "Some(\"x\")");
  EXPECT_EQ(debug_string(std::optional<std::string>("x"), true), "Some(\n    \"x\",\n)");
  std::vector<std::vector<std::string>> nested{{"a", "b"}, {"c"}};
  EXPECT_EQ(debug_string(nested), "[[\"a\", \"b\"], [\"c\"]]");
  EXPECT_EQ(debug_string(std::pair<std::string, bool>("a", true)), "(\"a\", true)");
  EXPECT_EQ(debug_string(std::tuple<std::string, std::int32_t, bool>("n", -2, false)), "(\"n\", -2, false)");
  EXPECT_EQ(debug_string(std::optional<std::optional<std::int64_t>>(std::optional<std::int64_t>())), "Some(None)");
  EXPECT_EQ(debug_string(std::uint64_t{18446744073709551615u}), "18446744073709551615");
  EXPECT_EQ(debug_string(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808");
}

TEST(AstDebug, TupleForms) {
  // An anonymous tuple of one value keeps a trailing comma in the compact form only.
  for (bool pretty : {false, true}) {
    std::string s;
    DebugFormatter f(s, pretty);
    DebugTuple t(f, "");
    t.value([&] { debug_bool(true, f); });
    t.finish();
    EXPECT_EQ(s, pretty ? "(\n    true,\n)" : "(true,)");
  }
  std::string s;
  DebugFormatter f(s);
  DebugTuple t(f, "Empty");
  t.finish();
  EXPECT_EQ(s, "Empty");
}

TEST(AstDebug, QuotedTexts) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"plain text", "\"plain text\""},
      {"a\"b\\c\td\ne\rf", "\"a\\\"b\\\\c\\td\\ne\\rf\""},
      {std::string("nul\0x", 5), "\"nul\\0x\""},
      {"it's", "\"it's\""},
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\""},  // letters unchanged
      {"e\xCC\x81", "\"e\\u{301}\""},                                                      // combining accent
      {"a\xC2\xA0z", "\"a\\u{a0}z\""},                                                     // no-break space
      {"\x01\x1F\x7F", "\"\\u{1}\\u{1f}\\u{7f}\""},                                        // controls
      {"\xE2\x80\xA8", "\"\\u{2028}\""},                                                   // line separator
      {"\xEF\xBB\xBF", "\"\\u{feff}\""},                                                   // format character
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                                        // emoji: printable
  };
  for (const Case& c : cases) EXPECT_EQ(debug_string(c.text), c.expected) << c.text;
  EXPECT_EQ(debug_string(U'x'), "'x'");
  EXPECT_EQ(debug_string(U'\''), "'\\''");
  EXPECT_EQ(debug_string(U'"'), "'\"'");
  EXPECT_EQ(debug_string(U'\n'), "'\\n'");
}

TEST(AstDebug, Numbers) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {{0.0, "0.0"},     {-0.0, "-0.0"},   {1.0, "1.0"},       {1.5, "1.5"},
                        {0.1, "0.1"},     {100.0, "100.0"}, {1e15, "1000000000000000.0"},
                        {1e16, "1e16"},   {1.5e-5, "1.5e-5"}, {0.0001, "0.0001"}, {-2.5e20, "-2.5e20"}};
  for (const Case& c : cases) EXPECT_EQ(debug_string(c.value), c.expected) << c.expected;
}

TEST(AstDebug, EnumerationVariants) {
  EXPECT_EQ(debug_text(DateTimeField(DateTimeField::DayOfWeek{})), "DayOfWeek");
  EXPECT_EQ(debug_text(DateTimeField(DateTimeField::TimezoneMinute{})), "TimezoneMinute");
  EXPECT_EQ(debug_text(DateTimeField(DateTimeField::WeekWithModifier{"MONDAY"})), "WeekWithModifier(\"MONDAY\")");
  EXPECT_EQ(debug_text(DateTimeField(DateTimeField::Custom{"abc"})), "Custom(\"abc\")");
  EXPECT_EQ(debug_text(SplitTablePartitionScope(SplitTablePartitionScope::Partitions{})), "Partitions { names: [] }");
  EXPECT_EQ(debug_text(SplitTablePartitionScope(SplitTablePartitionScope::AllPartitions{})), "AllPartitions");
  EXPECT_EQ(debug_string(ConstraintType::GeneratedAsIdentity), "GeneratedAsIdentity");
  EXPECT_EQ(debug_text(ColumnConstraint(ColumnConstraint::Default{Expression()})), "Default(Null(Null))");
  EXPECT_EQ(debug_text(ColumnConstraint(ColumnConstraint::Comment{"c"})), "Comment(\"c\")");
  EXPECT_EQ(debug_text(TriggerEvent(TriggerEvent::Update{})), "Update(None)");
  EXPECT_EQ(debug_text(Literal(Literal::TripleQuotedString{"x", U'\''})), "TripleQuotedString(\"x\", '\\'')");
  EXPECT_EQ(debug_text(OracleDataType(OracleDataType::Number{.precision = 10, .scale = -2})),
            "Number { precision: Some(10), scale: Some(-2) }");
}

TEST(AstDebug, Records) {
  TiDBTableOption option{.kind = TiDBTableOptionKind::TtlEnable{.enabled = true}, .executable_comment = false};
  EXPECT_EQ(debug_text(option), "TiDBTableOption { kind: TtlEnable { enabled: true }, executable_comment: false }");
  EXPECT_EQ(debug_text(Identifier{.name = "a", .quoted = true}),
            "Identifier { name: \"a\", quoted: true, trailing_comments: [], span: None }");
  EXPECT_EQ(debug_text(Span{1, 2, 3, 4}), "Span { start: 1, end: 2, line: 3, column: 4 }");
  EXPECT_EQ(debug_text(Null{}), "Null");
}

TEST(AstDebug, PrettyForm) {
  std::vector<Tuple> rows(1);
  EXPECT_EQ(debug_string(rows), "[Tuple { expressions: [] }]");
  EXPECT_EQ(debug_string(rows, true), "[\n    Tuple {\n        expressions: [],\n    },\n]");

  // A record in a list in a record: four more spaces per level, closing braces at their openers.
  Values values;
  values.expressions.emplace_back();
  values.expressions[0].expressions.push_back(Expression::make<NodeKind::Pi>());
  EXPECT_EQ(debug_text(values, true),
            "Values {\n"
            "    expressions: [\n"
            "        Tuple {\n"
            "            expressions: [\n"
            "                Pi(\n"
            "                    Pi,\n"
            "                ),\n"
            "            ],\n"
            "        },\n"
            "    ],\n"
            "    alias: None,\n"
            "    column_aliases: [],\n"
            "}");
  EXPECT_EQ(debug_text(values), "Values { expressions: [Tuple { expressions: [Pi(Pi)] }], alias: None, column_aliases: [] }");
}

TEST(AstDebug, NodeTexts) {
  EXPECT_EQ(debug_text(Expression()), "Null(Null)");
  EXPECT_EQ(debug_text(Expression::make<NodeKind::Literal>(Literal::String{"it's"})), "Literal(String(\"it's\"))");
  EXPECT_EQ(debug_text(Expression::make<NodeKind::DataType>(DataType::Int{})),
            "DataType(Int { length: None, integer_spelling: false })");
  EXPECT_EQ(debug_text(Expression::make<NodeKind::DataType>(DataType::Boolean{})), "DataType(Boolean)");
  EXPECT_EQ(debug_text(Expression::make<NodeKind::BracedWildcard>(Expression::make<NodeKind::Pi>())),
            "BracedWildcard(Pi(Pi))");

  Expression and_node = Expression::make<NodeKind::And>(BinaryOp{.left = column("a"), .right = Expression()});
  const std::string a_text =
      "Column(Column { name: Identifier { name: \"a\", quoted: false, trailing_comments: [], span: None }, "
      "table: None, join_mark: false, trailing_comments: [], span: None, inferred_type: None })";
  EXPECT_EQ(debug_text(and_node),
            "And(BinaryOp { left: " + a_text +
                ", right: Null(Null), left_comments: [], operator_comments: [], trailing_comments: [], "
                "inferred_type: None })");
  // The same text through the record's own writer and through the payload.
  EXPECT_EQ(debug_text(and_node.as<BinaryOp>()),
            debug_text(and_node).substr(4, debug_text(and_node).size() - 5));

  // Data types inside records: the fields of Object print as triples.
  DataType::Object object;
  object.fields.emplace_back("k", DataType::Text{}, true);
  Expression cast = Expression::make<NodeKind::Cast>(Cast{.this_ = Expression(), .to = DataType(std::move(object))});
  EXPECT_NE(debug_text(cast).find("to: Object { fields: [(\"k\", Text, true)], modifier: None }"), std::string::npos);
}

TEST(AstDebug, PrettyNodeChain) {
  // A chain through first fields prints like any nesting.
  Expression chain = Expression::make<NodeKind::Not>(
      UnaryOp{.this_ = Expression::make<NodeKind::Not>(UnaryOp{.this_ = Expression()})});
  EXPECT_EQ(debug_text(chain), "Not(UnaryOp { this: Not(UnaryOp { this: Null(Null), inferred_type: None }), "
                               "inferred_type: None })");
  EXPECT_EQ(debug_text(chain, true),
            "Not(\n"
            "    UnaryOp {\n"
            "        this: Not(\n"
            "            UnaryOp {\n"
            "                this: Null(\n"
            "                    Null,\n"
            "                ),\n"
            "                inferred_type: None,\n"
            "            },\n"
            "        ),\n"
            "        inferred_type: None,\n"
            "    },\n"
            ")");
}

TEST(AstDebug, FailingSink) {
  Expression node = Expression::make<NodeKind::And>(BinaryOp{.left = column("a"), .right = column("b")});
  for (int budget : {0, 1, 2, 5, 40}) {
    for (bool pretty : {false, true}) {
      LimitedSink sink(budget);
      DebugFormatter f(sink, pretty);
      write_debug(node, f);
      EXPECT_FALSE(f.ok());
      // What was written is a prefix of the full text.
      std::string full = debug_text(node, pretty);
      EXPECT_EQ(full.substr(0, sink.got.size()), sink.got) << budget;
      if (budget == 0) {
        EXPECT_EQ(sink.got, "");
      }
    }
  }
  LimitedSink plenty(1 << 30);
  DebugFormatter ok(plenty);
  write_debug(node, ok);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(plenty.got, debug_text(node));
}

TEST(AstDebug, PlainDisplay) {
  std::string s;
  DebugFormatter f(s);
  display_text("a \"b\"\n", f);
  EXPECT_EQ(s, "a \"b\"\n");
}
