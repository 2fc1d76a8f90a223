// The data forms of nodes: the compact JSON text (declaration order) and the JSON value (keys in
// byte order), written by one walk over the model's descriptors.
#include <gtest/gtest.h>
#include <pthread.h>

#include <optional>
#include <string>
#include <vector>

#include "ast/ast.hpp"
#include "ast/serialize.hpp"
#include "ast_gen/visit.hpp"
#include "core/json_value.hpp"
#include "parser_test_util.hpp"

using namespace zsql;

namespace {

Identifier ident(std::string name) { return Identifier{.name = std::move(name)}; }

Expression column(std::string name) {
  return Expression::make<NodeKind::Column>(Column{.name = ident(std::move(name))});
}

Expression number(std::string text) { return Expression::make<NodeKind::Literal>(Literal(Literal::Number{std::move(text)})); }

// A small JSON reader for the tests: the text of the writer must read back as the JSON value.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}
  std::optional<JsonValue> read() {
    auto v = value();
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  std::optional<JsonValue> value() {
    if (pos_ >= s_.size()) return std::nullopt;
    char c = s_[pos_];
    if (c == '{') {
      ++pos_;
      JsonValue obj = JsonValue::object();
      if (peek('}')) return obj;
      for (;;) {
        auto k = string();
        if (!k || !peek(':')) return std::nullopt;
        auto v = value();
        if (!v) return std::nullopt;
        if (obj.find(*k)) return std::nullopt;  // the writers never repeat a key
        obj.set(*k, std::move(*v));
        if (peek('}')) return obj;
        if (!peek(',')) return std::nullopt;
      }
    }
    if (c == '[') {
      ++pos_;
      JsonValue arr = JsonValue::array();
      if (peek(']')) return arr;
      for (;;) {
        auto v = value();
        if (!v) return std::nullopt;
        arr.as_array().push_back(std::move(*v));
        if (peek(']')) return arr;
        if (!peek(',')) return std::nullopt;
      }
    }
    if (c == '"') {
      auto t = string();
      if (!t) return std::nullopt;
      return JsonValue::string(*t);
    }
    if (word("null")) return JsonValue();
    if (word("true")) return JsonValue::boolean(true);
    if (word("false")) return JsonValue::boolean(false);
    bool neg = peek('-');
    std::size_t start = pos_;
    std::uint64_t n = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') n = n * 10 + static_cast<std::uint64_t>(s_[pos_++] - '0');
    if (pos_ == start) return std::nullopt;
    return neg ? JsonValue::integer(-static_cast<std::int64_t>(n)) : JsonValue::unsigned_integer(n);
  }
  std::optional<std::string> string() {
    if (!peek('"')) return std::nullopt;
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= s_.size()) return std::nullopt;
      char e = s_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case 'b': out.push_back('\b'); break;
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'f': out.push_back('\f'); break;
        case 'r': out.push_back('\r'); break;
        case 'u': {
          if (pos_ + 4 > s_.size() || s_.substr(pos_, 2) != "00") return std::nullopt;
          out.push_back(static_cast<char>(std::stoi(std::string(s_.substr(pos_ + 2, 2)), nullptr, 16)));
          pos_ += 4;
          break;
        }
        default:
          return std::nullopt;
      }
    }
    if (!peek('"')) return std::nullopt;
    return out;
  }
  bool peek(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

// The keys of an object written in declaration order, as they stand in the text (top level of
// the object that starts at `from`).
std::vector<std::string> keys_in_text(std::string_view text, std::size_t from) {
  std::vector<std::string> keys;
  int depth = 0;
  bool in_string = false;
  std::string cur;
  for (std::size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        cur.push_back(text[++i]);
      } else if (c == '"') {
        in_string = false;
        if (depth == 1 && i + 1 < text.size() && text[i + 1] == ':') keys.push_back(cur);
      } else {
        cur.push_back(c);
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      cur.clear();
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) break;
    }
  }
  return keys;
}

TEST(SerializeJson, ColumnWritesItsFieldsInDeclarationOrder) {
  EXPECT_EQ(node_json_text(column("a")),
            R"({"column":{"name":{"name":"a","quoted":false,"trailing_comments":[]},"table":null,)"
            R"("join_mark":false,"trailing_comments":[]}})");
  EXPECT_EQ(to_json_text(node_json_value(column("a"))),
            R"({"column":{"join_mark":false,"name":{"name":"a","quoted":false,"trailing_comments":[]},)"
            R"("table":null,"trailing_comments":[]}})");
}

TEST(SerializeJson, SpanAndInferredTypeOnlyWhenPresent) {
  Column c{.name = ident("a")};
  c.span = Span{.start = 1, .end = 2, .line = 3, .column = 4};
  c.inferred_type = DataType(DataType::Boolean{});
  c.name.span = Span{.start = 5, .end = 6, .line = 7, .column = 8};
  EXPECT_EQ(node_json_text(Expression::make<NodeKind::Column>(std::move(c))),
            R"({"column":{"name":{"name":"a","quoted":false,"trailing_comments":[],)"
            R"("span":{"start":5,"end":6,"line":7,"column":8}},"table":null,"join_mark":false,)"
            R"("trailing_comments":[],"span":{"start":1,"end":2,"line":3,"column":4},)"
            R"("inferred_type":{"data_type":"boolean"}}})");
}

struct TextCase {
  const char* name;
  Expression (*make)();
  const char* text;
};

const TextCase kTextCases[] = {
    {"kind without fields", [] { return Expression::make<NodeKind::Pi>(); }, R"({"pi":null})"},
    {"literal, adjacently tagged", [] { return number("1"); }, R"({"literal":{"literal_type":"number","value":"1"}})"},
    {"triple-quoted literal: text and quote as a pair",
     [] { return Expression::make<NodeKind::Literal>(Literal(Literal::TripleQuotedString{"t", U'\''})); },
     R"({"literal":{"literal_type":"triple_quoted_string","value":["t","'"]}})"},
    {"data type kind, internally tagged, both levels named data_type",
     [] { return Expression::make<NodeKind::DataType>(DataType(DataType::TinyInt{.length = 4294967295u})); },
     R"({"data_type":{"data_type":"tiny_int","length":4294967295}})"},
    {"data type flag left out when false",
     [] { return Expression::make<NodeKind::DataType>(DataType(DataType::VarChar{.length = 3})); },
     R"({"data_type":{"data_type":"var_char","length":3}})"},
    {"data type flag written when true",
     [] {
       return Expression::make<NodeKind::DataType>(DataType(DataType::VarChar{.parenthesized_length = true}));
     },
     R"({"data_type":{"data_type":"var_char","length":null,"parenthesized_length":true}})"},
    {"shared payload records differ only in the kind key",
     [] { return Expression(NodeKind::Rpad, PadFunc{.this_ = column("a"), .length = number("2")}); }, nullptr},
    {"single child kind wraps the child's node object",
     [] { return Expression::make<NodeKind::ReturnStmt>(column("a")); },
     R"({"return_stmt":{"column":{"name":{"name":"a","quoted":false,"trailing_comments":[]},"table":null,)"
     R"("join_mark":false,"trailing_comments":[]}}})"},
    {"unit variant of a nested enumeration as its name",
     [] { return Expression::make<NodeKind::ColumnConstraint>(ColumnConstraint(ColumnConstraint::NotNull{})); },
     R"({"column_constraint":"NotNull"})"},
    {"column position: a bare name or a one-entry object",
     [] { return Expression::make<NodeKind::ColumnPosition>(ColumnPosition(ColumnPosition::After{ident("b")})); },
     R"({"column_position":{"After":{"name":"b","quoted":false,"trailing_comments":[]}}})"},
    {"escapes of a text",
     [] { return Expression::make<NodeKind::Var>(Var{.this_ = std::string("q\"b\\t\t\x01\x1b/\x7f\xc3\xa9")}); },
     "{\"var\":{\"this\":\"q\\\"b\\\\t\\t\\u0001\\u001b/\x7f\xc3\xa9\"}}"},
};

TEST(SerializeJson, TextForms) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    Expression e = c.make();
    std::string text = node_json_text(e);
    if (c.text) EXPECT_EQ(text, c.text);
    auto read = JsonReader(text).read();
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, node_json_value(e));
  }
}

TEST(SerializeJson, SharedPayloadKindsDifferOnlyInTheKey) {
  auto pad = [](NodeKind k) { return Expression(k, PadFunc{.this_ = column("a"), .length = number("2")}); };
  std::string l = node_json_text(pad(NodeKind::Lpad));
  std::string r = node_json_text(pad(NodeKind::Rpad));
  ASSERT_EQ(l.rfind("{\"lpad\":", 0), 0u) << l;
  ASSERT_EQ(r.rfind("{\"rpad\":", 0), 0u) << r;
  EXPECT_EQ(l.substr(7), r.substr(7));
}

TEST(SerializeJson, KindsWithoutFieldsWriteNull) {
  EXPECT_EQ(node_json_text(Expression::make<NodeKind::JSONPathRoot>()), R"({"j_s_o_n_path_root":null})");
  EXPECT_EQ(node_json_text(Expression::make<NodeKind::Null>()), R"({"null":null})");
  EXPECT_EQ(node_json_text(Expression::make<NodeKind::CurrentDate>()), R"({"current_date":null})");
}

// Which keys a default-built payload (optionals absent, lists empty, flags false) writes.
template <NodeKind K>
JsonValue default_payload() {
  JsonValue v = node_json_value(Expression::make<K>(payload_type_t<K>{}));
  return *v.find(kind_name(K));
}

TEST(SerializeJson, SkipRulesOfDefaultPayloads) {
  struct Case {
    const char* name;
    JsonValue payload;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  Case cases[] = {
      {"dense rank: empty args left out, the object is empty", default_payload<NodeKind::DenseRank>(), {}, {"args"}},
      {"procedure: has_parens left out only when true", default_payload<NodeKind::CreateProcedure>(),
       {"has_parens"}, {"or_alter", "use_proc_keyword"}},
      {"limit: percent left out when false, comments when empty", default_payload<NodeKind::Limit>(), {"this"},
       {"percent", "comments"}},
      {"case: absent else written as null, whens as []", default_payload<NodeKind::Case>(),
       {"operand", "whens", "else_"}, {"inferred_type"}},
      {"union: clauses only when present", default_payload<NodeKind::Union>(), {"left", "right"},
       {"side", "kind", "distribute_by", "sort_by", "cluster_by"}},
      {"privilege-like lists: view alteration columns only when not empty", default_payload<NodeKind::AlterView>(),
       {"name", "actions"}, {"columns", "with_option"}},
      {"table reference", default_payload<NodeKind::Table>(), {"name", "column_aliases", "when"},
       {"table_sample", "system_time", "identifier_func", "span", "partitions", "changes", "version"}},
      {"stream", default_payload<NodeKind::Stream>(), {"this"}, {"on", "show_initial_rows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.payload.is_object());
    for (const char* k : c.present) EXPECT_NE(c.payload.find(k), nullptr) << k;
    for (const char* k : c.absent) EXPECT_EQ(c.payload.find(k), nullptr) << k;
  }
  EXPECT_EQ(node_json_text(Expression::make<NodeKind::DenseRank>(DenseRank{})), R"({"dense_rank":{}})");
  CreateProcedure proc;
  proc.has_parens = true;
  EXPECT_EQ(node_json_value(Expression::make<NodeKind::CreateProcedure>(std::move(proc)))
                .find("create_procedure")
                ->find("has_parens"),
            nullptr);
}

TEST(SerializeJson, CaseWhensArePairs) {
  Case c;
  c.whens.emplace_back(column("a"), number("1"));
  std::string text = node_json_text(Expression::make<NodeKind::Case>(std::move(c)));
  EXPECT_NE(text.find(R"("whens":[[{"column":)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("else_":null}})"), std::string::npos) << text;
}

TEST(SerializeJson, MinimalSelectWritesTheRecordKeysInOrder) {
  auto parsed = test::parse_statements("SELECT a");
  ASSERT_TRUE(parsed.ok());
  const Expression& select = (*parsed)[0];
  ASSERT_TRUE(select.is(NodeKind::Select));
  std::string text = node_json_text(select);
  std::vector<std::string> expected = {
      "expressions", "from",  "joins",  "lateral_views", "where_clause", "group_by", "having",
      "qualify",     "order_by", "distribute_by", "cluster_by", "sort_by", "limit", "offset",
      "fetch",       "distinct", "distinct_on", "top", "with", "sample", "windows", "hint",
      "connect",     "into",  "locks",  "leading_comments"};
  EXPECT_EQ(keys_in_text(text, std::string("{\"select\":").size()), expected) << text;
  EXPECT_TRUE(JsonReader(text).read().has_value());
}

TEST(SerializeJson, TaggedFormPutsTheTagFirst) {
  Expression c = column("a");
  std::string text;
  ASSERT_TRUE(append_node_json_text_tagged(c, "type", "expr", text));
  EXPECT_EQ(text.rfind(R"({"type":"expr","column":{)", 0), 0u) << text;
  JsonValue v = node_json_value_tagged(c, "type", "expr");
  ASSERT_TRUE(v.is_object());
  EXPECT_EQ(v.as_object().size(), 2u);
  EXPECT_EQ(*v.find("type"), JsonValue::string("expr"));
}

TEST(SerializeJson, IntervalUnitForms) {
  struct {
    const char* name;
    std::optional<IntervalUnitSpec> unit;
    const char* unit_text;
  } cases[] = {
      {"absent", std::nullopt, "null"},
      {"simple", IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = IntervalUnit::Day, .use_plural = true}),
       R"({"type":"simple","unit":"Day","use_plural":true})"},
      {"span", IntervalUnitSpec(IntervalUnitSpec::Span{IntervalSpan{.this_ = IntervalUnit::Year, .expression = IntervalUnit::Month}}),
       R"({"type":"span","this":"Year","expression":"Month"})"},
      {"expr", IntervalUnitSpec(IntervalUnitSpec::Expr{column("u")}),
       R"({"type":"expr","column":{"name":{"name":"u","quoted":false,"trailing_comments":[]},"table":null,)"
       R"("join_mark":false,"trailing_comments":[]}})"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Interval iv;
    iv.this_ = number("1");
    if (c.unit) iv.unit = std::move(*c.unit);
    Expression e = Expression::make<NodeKind::Interval>(std::move(iv));
    std::string text = node_json_text(e);
    EXPECT_EQ(text, std::string(R"({"interval":{"this":{"literal":{"literal_type":"number","value":"1"}},"unit":)") +
                        c.unit_text + "}}");
    auto read = JsonReader(text).read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, node_json_value(e));
  }
}

TEST(SerializeJson, JsonValueObjectsKeepByteOrder) {
  JsonValue o = JsonValue::object();
  o.set("b", JsonValue::integer(1));
  o.set("a_b", JsonValue::integer(2));
  o.set("a", JsonValue::integer(3));
  o.set("\xc3\xa9", JsonValue::integer(4));
  o.set("a", JsonValue::integer(5));  // replaces
  EXPECT_EQ(to_json_text(o), "{\"a\":5,\"a_b\":2,\"b\":1,\"\xc3\xa9\":4}");
  EXPECT_EQ(to_json_text(JsonValue::integer(INT64_MIN)), "-9223372036854775808");
}

Expression and_chain(std::size_t n) {
  Expression chain = column("c");
  for (std::size_t i = 0; i < n; ++i)
    chain = Expression(NodeKind::And, BinaryOp{.left = std::move(chain), .right = column("d")});
  return chain;
}

Expression not_chain(std::size_t n) {
  Expression chain = column("c");
  for (std::size_t i = 0; i < n; ++i) chain = Expression(NodeKind::Not, UnaryOp{.this_ = std::move(chain)});
  return chain;
}

TEST(SerializeJson, DeepTreesWriteWithoutOverflow) {
  for (int which = 0; which < 2; ++which) {
    Expression e = which == 0 ? and_chain(100000) : not_chain(100000);
    std::string text;
    ASSERT_TRUE(append_node_json_text(e, text));
    EXPECT_EQ(text.back(), '}');
    JsonValue v = node_json_value(e);
    EXPECT_TRUE(v.is_object());
  }
}

void* write_on_small_stack(void* arg) {
  auto* ok = static_cast<bool*>(arg);
  // Right-nested: every level goes through a field other than the first.
  Expression chain = column("last");
  for (std::size_t i = 0; i < 100000; ++i)
    chain = Expression(NodeKind::Or, BinaryOp{.left = column("c"), .right = std::move(chain)});
  std::string text;
  bool wrote = append_node_json_text(chain, text);
  JsonValue value = node_json_value(chain);
  *ok = wrote && text.size() > 100000 && value.is_object() && to_json_text(value).size() == text.size();
  return nullptr;
}

TEST(SerializeJson, DeepTreeOnASmallThreadStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  bool ok = false;
  ASSERT_EQ(pthread_create(&thread, &attr, write_on_small_stack, &ok), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(ok);
}

}  // namespace
