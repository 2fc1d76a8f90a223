// The tree reader's answers to bad (and borderline) input: the exact error texts, node by node,
// from JSON values and from buffered content, and the repair of older dict shapes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "ast/deserialize.hpp"
#include "ast/serialize.hpp"
#include "core/json_value.hpp"

using namespace zsql;

namespace {

JsonValue parse(std::string_view text) {
  auto v = json_value_from_text(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? std::move(*v) : JsonValue();
}

// The reader's outcome for a JSON text: its error text, or "ok: " and the node's JSON text.
std::string outcome(std::string_view text) {
  auto node = expression_from_json_value(parse(text));
  if (!node.ok()) return node.error().message;
  return "ok: " + node_json_text(*node);
}

// The same node placed where the reader takes buffered content (the unit of an interval).
std::string buffered(std::string_view node_entries) {
  std::string text = R"({"interval": {"this": null, "unit": {"type": "expr", )";
  text += node_entries;
  text += "}}}";
  std::string out = outcome(text);
  // Show only the node inside the interval on success.
  static constexpr std::string_view kPrefix = R"(ok: {"interval":{"this":null,"unit":{"type":"expr",)";
  if (out.rfind(kPrefix, 0) == 0) return "ok: {" + out.substr(kPrefix.size(), out.size() - kPrefix.size() - 2);
  return out;
}

constexpr std::string_view kN = R"({"null": null})";
const std::string kIdent = R"({"identifier": {"name": "a", "quoted": false}})";

struct Case {
  std::string input;
  std::string expected;
};

void run(const std::vector<Case>& cases, std::string (*read)(std::string_view)) {
  for (const Case& c : cases) EXPECT_EQ(read(c.input), c.expected) << c.input;
}

TEST(DeserializeErrors, NodeForm) {
  run({
          {R"({"null": null})", R"(ok: {"null":null})"},
          {R"("null")", "invalid type: unit variant, expected newtype variant"},
          {R"({"null": {}})", "invalid type: map, expected unit struct Null"},
          {R"({"null": []})", "invalid type: sequence, expected unit struct Null"},
          {"{}", "invalid value: map, expected map with a single key"},
          {R"({"x": 1, "y": 2})", "invalid value: map, expected map with a single key"},
          {"42", "invalid type: integer `42`, expected string or map"},
          {"-1", "invalid type: integer `-1`, expected string or map"},
          {"1.5", "invalid type: floating point `1.5`, expected string or map"},
          {"2.0", "invalid type: floating point `2.0`, expected string or map"},
          {"1e20", "invalid type: floating point `100000000000000000000.0`, expected string or map"},
          {"true", "invalid type: boolean `true`, expected string or map"},
          {"[]", "invalid type: sequence, expected string or map"},
          {"null", "invalid type: null, expected string or map"},
          {R"({"pi": 0})", "invalid type: integer `0`, expected unit struct Pi"},
          {R"({"and": 5})", "invalid type: integer `5`, expected struct BinaryOp"},
          {R"({"braced_wildcard": {"null": null}})", R"(ok: {"braced_wildcard":{"null":null}})"},
          {R"({"braced_wildcard": "null"})", "invalid type: unit variant, expected newtype variant"},
          {R"({"paren": null})", "invalid type: null, expected struct Paren"},
          {R"({"paren": "x"})", R"(invalid type: string "x", expected struct Paren)"},
          {R"({"paren": {}})", "missing field `this`"},
          {R"({"paren": []})", "invalid length 0, expected struct Paren with 2 elements"},
          {R"({"paren": [{"null": null}, [], 1]})", "invalid length 3, expected fewer elements in array"},
          {R"({"paren": {"This": {"null": null}}})", "missing field `this`"},
          {R"({"paren": {"this": {"null": null}, "trailing_comments": null}})",
           "invalid type: null, expected a sequence"},
          {R"({"paren": {"this": {"null": null}, "trailing_comments": [1]}})",
           "invalid type: integer `1`, expected a string"},
          {R"({"paren": {"this": null}})", "invalid type: null, expected string or map"},
          {R"({"array": {"expressions": [{"null": null}, 7]}})", "invalid type: integer `7`, expected string or map"},
          {R"({"array": [5]})", "invalid type: integer `5`, expected a sequence"},
      },
      outcome);
}

TEST(DeserializeErrors, UnknownKindListsEveryKindName) {
  for (std::string_view name : {"Select", "SELECT", " select", "select ", "JSONExists", ""}) {
    std::string text = "{\"" + std::string(name) + "\": 1}";
    std::string msg = outcome(text);
    std::string head = "unknown variant `" + std::string(name) + "`, expected one of `literal`, `boolean`, `null`, ";
    EXPECT_EQ(msg.substr(0, head.size()), head) << text;
    EXPECT_TRUE(msg.ends_with("`next_value_for`, `return_stmt`")) << msg.substr(msg.size() - 60);
  }
  // The kind is checked before the payload: a malformed payload does not change the text.
  EXPECT_EQ(outcome(R"({"selects": {"x": [5]}})").substr(0, 27), "unknown variant `selects`, ");
  EXPECT_EQ(outcome(R"("selects")").substr(0, 27), "unknown variant `selects`, ");
}

TEST(DeserializeErrors, RecordRules) {
  run({
          {R"({"identifier": {"name": "a", "quoted": false}})",
           R"(ok: {"identifier":{"name":"a","quoted":false,"trailing_comments":[]}})"},
          {R"({"identifier": ["a", false]})", R"(ok: {"identifier":{"name":"a","quoted":false,"trailing_comments":[]}})"},
          {R"({"identifier": ["a", false, ["c"], null]})",
           R"(ok: {"identifier":{"name":"a","quoted":false,"trailing_comments":["c"]}})"},
          {R"({"identifier": []})", "invalid length 0, expected struct Identifier with 4 elements"},
          {R"({"identifier": ["a"]})", "invalid length 1, expected struct Identifier with 4 elements"},
          {R"({"identifier": ["a", false, [], null, 0]})", "invalid length 5, expected fewer elements in array"},
          {R"({"identifier": {}})", "missing field `name`"},
          {R"({"identifier": {"name": "a"}})", "missing field `quoted`"},
          {R"({"identifier": {"Name": "a", "quoted": false}})", "missing field `name`"},
          {R"({"identifier": {"name": "a", "quoted": false, "extra": [1, {"x": null}]}})",
           R"(ok: {"identifier":{"name":"a","quoted":false,"trailing_comments":[]}})"},
          {R"({"identifier": {"quoted": 1}})", "invalid type: integer `1`, expected a boolean"},
          {R"({"identifier": {"name": 5, "quoted": "no"}})", "invalid type: integer `5`, expected a string"},
          {R"({"identifier": {"name": null, "quoted": false}})", "invalid type: null, expected a string"},
          {R"({"identifier": {"name": "a", "quoted": false, "span": null}})",
           R"(ok: {"identifier":{"name":"a","quoted":false,"trailing_comments":[]}})"},
          {R"({"identifier": {"name": "a", "quoted": 1.5}})", "invalid type: floating point `1.5`, expected a boolean"},
          {R"({"identifier": "a"})", R"(invalid type: string "a", expected struct Identifier)"},
          {R"({"identifier": {"name": {}, "quoted": false}})", "invalid type: map, expected a string"},
          {R"({"identifier": {"name": "a\"b\\c\n", "quoted": "x\t"}})",
           R"(invalid type: string "x\t", expected a boolean)"},
          {R"({"identifier": {"name": "a", "quoted": false, "span": [0, 5, 1]}})",
           "invalid length 3, expected struct Span with 4 elements"},
          {R"({"identifier": {"name": "a", "quoted": false, "span": {"start": -1}}})",
           "invalid value: integer `-1`, expected usize"},
          {R"({"identifier": {"name": "a", "quoted": false, "span": {"start": 3.0}}})",
           "invalid type: floating point `3.0`, expected usize"},
          {R"({"identifier": {"name": "a", "quoted": false, "span": {"start": 0, "end": 5}}})", "missing field `line`"},
          {R"({"identifier": {"name": "a", "quoted": false, "span": true}})",
           "invalid type: boolean `true`, expected struct Span"},
          {R"({"placeholder": {}})", R"(ok: {"placeholder":{"index":null}})"},
          {R"({"placeholder": []})", "invalid length 0, expected struct Placeholder with 1 element"},
          {R"({"placeholder": [1, 2]})", "invalid length 2, expected fewer elements in array"},
          {R"({"placeholder": [4294967296]})", "invalid value: integer `4294967296`, expected u32"},
          {R"({"placeholder": [-3]})", "invalid value: integer `-3`, expected u32"},
          {R"({"placeholder": ["1"]})", R"(invalid type: string "1", expected u32)"},
          {R"({"sql_comment": ["x"]})", "invalid length 1, expected struct SqlComment with 2 elements"},
          {R"({"raw": {}})", "missing field `sql`"},
          {R"({"parameter": {"style": "Hash"}})",
           "unknown variant `Hash`, expected one of `Question`, `Dollar`, `DollarBrace`, `Brace`, `Colon`, `At`, "
           "`DoubleAt`, `DoubleDollar`, `Percent`"},
      },
      outcome);
}

TEST(DeserializeErrors, StatementRecords) {
  const std::string table = R"({"name": {"name": "t", "quoted": false}})";
  run({
          {R"({"insert": {"table": )" + table + R"(, "columns": [], "values": [], "partition": []}})",
           "missing field `overwrite`"},
          {R"({"insert": {"table": )" + table + R"(, "columns": [], "values": [], "partition": [[["p", false], null, 1]], )"
           R"("overwrite": false}})",
           "invalid length 3, expected fewer elements in array"},
          {R"({"insert": {"table": )" + table + R"(, "columns": [], "values": [3], "partition": [], "overwrite": false}})",
           "invalid type: integer `3`, expected a sequence"},
          {R"({"insert": [)" + table + R"(, [], [], null]})", "invalid length 4, expected struct Insert with 27 elements"},
          {R"({"delete": {"table": )" + table + "}}", "missing field `using`"},
          {R"({"delete": [)" + table + "]}", "invalid length 3, expected struct Delete with 18 elements"},
          {R"({"delete": {"table": )" + table + R"(, "using": [], "no_from": null}})",
           "invalid type: null, expected a boolean"},
          {R"({"join": [{"null": null}]})", "invalid length 1, expected struct Join with 13 elements"},
          {R"({"join": {"this": {"null": null}, "using": [], "kind": "Sideways", "use_inner_keyword": false,)"
           R"( "use_outer_keyword": false, "deferred_condition": false}})",
           "unknown variant `Sideways`, expected one of `Inner`, `Left`, `Right`, `Full`, `Outer`, `Cross`, "
           "`Natural`, `NaturalLeft`, `NaturalRight`, `NaturalFull`, `Semi`, `Anti`, `LeftSemi`, `LeftAnti`, "
           "`RightSemi`, `RightAnti`, `CrossApply`, `OuterApply`, `AsOf`, `AsOfLeft`, `AsOfRight`, `Lateral`, "
           "`LeftLateral`, `Straight`, `Implicit`, `Array`, `LeftArray`, `Paste`, `Positional`"},
          {R"({"join": {"this": {"null": null}, "using": [], "kind": "Inner", "use_inner_keyword": false,)"
           R"( "use_outer_keyword": false, "deferred_condition": false, "nesting_group": -1}})",
           "invalid value: integer `-1`, expected usize"},
          {R"({"create_type": {"name": )" + table + R"(, "definition": "Enum", "if_not_exists": false}})",
           "invalid type: unit variant, expected newtype variant"},
          {R"({"create_type": {"name": )" + table + R"(, "definition": "Domain", "if_not_exists": false}})",
           "invalid type: unit variant, expected struct variant"},
          {R"({"create_type": {"name": )" + table +
               R"(, "definition": {"Range": [{"data_type": "int"}, null, null]}, "if_not_exists": false}})",
           "invalid type: sequence, expected struct variant"},
          {R"({"create_type": {"name": )" + table +
               R"(, "definition": {"Base": {"input": "a", "output": "b", "internallength": 2147483648}},)"
               R"( "if_not_exists": false}})",
           "invalid value: integer `2147483648`, expected i32"},
      },
      outcome);
}

TEST(DeserializeErrors, Literals) {
  run({
          {R"({"literal": {"literal_type": "number", "value": "42"}})",
           R"(ok: {"literal":{"literal_type":"number","value":"42"}})"},
          {R"({"literal": {"literal_type": "number", "value": 42}})", "invalid type: integer `42`, expected a string"},
          {R"({"literal": ["string", "abc"]})", R"(ok: {"literal":{"literal_type":"string","value":"abc"}})"},
          {R"({"literal": ["string"]})", "invalid length 1, expected adjacently tagged enum Literal"},
          {R"({"literal": []})", "invalid length 0, expected adjacently tagged enum Literal"},
          {R"({"literal": ["string", "a", "b"]})", "invalid length 3, expected fewer elements in array"},
          {R"({"literal": {"literal_type": {"date": null}, "value": "2020-01-01"}})",
           R"(ok: {"literal":{"literal_type":"date","value":"2020-01-01"}})"},
          {R"({"literal": [{"date": null}, "2020-01-01"]})", "invalid type: map, expected variant identifier"},
          {R"({"literal": {"literal_type": "date"}})", "missing field `value`"},
          {R"({"literal": {"value": 5}})", "missing field `literal_type`"},
          {R"({"literal": {"literal_type": 1}})", "invalid type: integer `1`, expected string or map"},
          {R"({"literal": {"literal_type": {"string": 1}}})", "invalid type: integer `1`, expected unit"},
          {R"({"literal": {"literal_type": {}}})", "invalid value: map, expected map with a single key"},
          {R"({"literal": {"literal_type": "float", "value": "1"}})",
           "unknown variant `float`, expected one of `string`, `number`, `hex_string`, `hex_number`, `bit_string`, "
           "`byte_string`, `national_string`, `date`, `time`, `timestamp`, `datetime`, `triple_quoted_string`, "
           "`escape_string`, `dollar_string`, `raw_string`"},
          {R"({"literal": {"literal_type": "triple_quoted_string", "value": ["x", "'"]}})",
           R"(ok: {"literal":{"literal_type":"triple_quoted_string","value":["x","'"]}})"},
          {R"({"literal": {"literal_type": "triple_quoted_string", "value": ["x", "ab"]}})",
           R"(invalid value: string "ab", expected a character)"},
          {R"({"literal": {"literal_type": "triple_quoted_string", "value": ["x"]}})",
           "invalid length 1, expected tuple variant Literal::TripleQuotedString with 2 elements"},
          {R"({"literal": {"literal_type": "triple_quoted_string", "value": "x"}})",
           R"(invalid type: string "x", expected tuple variant Literal::TripleQuotedString)"},
          {R"({"literal": 5})", "invalid type: integer `5`, expected adjacently tagged enum Literal"},
      },
      outcome);
}

TEST(DeserializeErrors, DataTypes) {
  auto dt = [](std::string_view t) { return std::string(R"({"data_type": )") + std::string(t) + "}"; };
  run({
          {dt(R"({"data_type": "int", "length": 10})"), R"(ok: {"data_type":{"data_type":"int","length":10}})"},
          {dt(R"(["int", 10, true])"),
           R"(ok: {"data_type":{"data_type":"int","length":10,"integer_spelling":true}})"},
          {dt(R"({"data_type": "boolean", "length": 5, "x": [1]})"), R"(ok: {"data_type":{"data_type":"boolean"}})"},
          {dt(R"(["boolean", 1])"), "invalid length 1, expected 0 elements in sequence"},
          {dt(R"("int")"), R"(invalid type: string "int", expected internally tagged enum DataType)"},
          {dt("null"), "invalid type: null, expected internally tagged enum DataType"},
          {dt("{}"), "missing field `data_type`"},
          {dt("[]"), "missing field `data_type`"},
          {dt(R"({"data_type": 3})"), "invalid type: integer `3`, expected variant identifier"},
          {dt(R"({"data_type": "array", "element_type": {"data_type": 3}})"),
           R"(ok: {"data_type":{"data_type":"array","element_type":{"data_type":"int","length":null}}})"},
          {dt(R"({"data_type": "array", "element_type": {"data_type": 41}})"),
           "invalid value: integer `41`, expected variant index 0 <= i < 41"},
          {dt(R"(["decimal", 10])"), "invalid length 1, expected struct variant DataType::Decimal with 2 elements"},
          {dt(R"(["decimal", 10, 2, 0])"), "invalid length 3, expected 2 elements in sequence"},
          {dt(R"({"data_type": "decimal", "precision": "x", "scale": true})"),
           R"(invalid type: string "x", expected u32)"},
          {dt(R"({"data_type": "var_char", "length": -1})"), "invalid value: integer `-1`, expected u32"},
          {dt(R"({"data_type": "char", "length": 4294967296})"), "invalid value: integer `4294967296`, expected u32"},
          {dt(R"({"data_type": "char", "length": 1.0})"), "invalid type: floating point `1.0`, expected u32"},
          {dt(R"({"data_type": "timestamp"})"), "missing field `timezone`"},
          {dt(R"(["timestamp", 3])"), "invalid length 1, expected struct variant DataType::Timestamp with 2 elements"},
          {dt(R"({"data_type": "time"})"), R"(ok: {"data_type":{"data_type":"time","precision":null,"timezone":false}})"},
          {dt(R"({"data_type": "map", "value_type": {"data_type": "int"}})"), "missing field `key_type`"},
          {dt(R"(["vector"])"), "invalid length 1, expected struct variant DataType::Vector with 2 elements"},
          {dt(R"({"data_type": "union", "fields": [["a"]]})"), "invalid length 1, expected a tuple of size 2"},
          {dt(R"({"data_type": "union", "fields": [["a", {"data_type": "int"}, 1]]})"),
           "invalid length 3, expected 2 elements in sequence"},
          {dt(R"({"data_type": "union", "fields": ["a"]})"), R"(invalid type: string "a", expected a tuple of size 2)"},
          {dt(R"({"data_type": "array", "element_type": "int"})"),
           R"(invalid type: string "int", expected internally tagged enum DataType)"},
          {dt(R"({"data_type": "INT", "length": "x"})"),
           "unknown variant `INT`, expected one of `boolean`, `tiny_int`, `small_int`, `int`, `big_int`, `float`, "
           "`double`, `decimal`, `oracle`, `char`, `var_char`, `string`, `text`, `text_with_length`, `binary`, "
           "`var_binary`, `blob`, `bit`, `var_bit`, `date`, `time`, `timestamp`, `interval`, `json`, `json_b`, "
           "`uuid`, `array`, `list`, `struct`, `map`, `enum`, `set`, `union`, `vector`, `object`, `nullable`, "
           "`custom`, `geometry`, `geography`, `character_set`, `unknown`"},
          {dt(R"({"data_type": "timestamp", "timezone": null})"), "invalid type: unit value, expected a boolean"},
          {dt(R"({"data_type": "oracle", "oracle_type": {"oracle_data_type": "character", "kind": "n_var_char"}})"),
           R"(ok: {"data_type":{"data_type":"oracle","oracle_type":{"oracle_data_type":"character",)"
           R"("kind":"n_var_char","length":null,"semantics":null}}})"},
          {dt(R"({"data_type": "oracle", "oracle_type": {"oracle_data_type": "character", "kind": "VarChar"}})"),
           "unknown variant `VarChar`, expected one of `char`, `var_char`, `n_char`, `n_var_char`"},
      },
      outcome);
}

TEST(DeserializeErrors, ExternallyTaggedEnums) {
  auto pos = [](std::string_view v) { return std::string(R"({"column_position": )") + std::string(v) + "}"; };
  run({
          {pos(R"("First")"), R"(ok: {"column_position":"First"})"},
          {pos(R"({"First": null})"), R"(ok: {"column_position":"First"})"},
          {pos(R"({"First": {}})"), "invalid type: map, expected unit"},
          {pos(R"({"First": 1})"), "invalid type: integer `1`, expected unit"},
          {pos(R"({"First": []})"), "invalid type: sequence, expected unit"},
          {pos(R"("After")"), "invalid type: unit variant, expected newtype variant"},
          {pos(R"({"After": null})"), "invalid type: null, expected struct Identifier"},
          {pos(R"({"After": "c"})"), R"(invalid type: string "c", expected struct Identifier)"},
          {pos(R"({"After": ["c", true]})"),
           R"(ok: {"column_position":{"After":{"name":"c","quoted":true,"trailing_comments":[]}}})"},
          {pos(R"("Last")"), "unknown variant `Last`, expected `First` or `After`"},
          {pos("{}"), "invalid value: map, expected map with a single key"},
          {pos(R"({"First": null, "Firsts": 5})"), "invalid value: map, expected map with a single key"},
          {pos("5"), "invalid type: integer `5`, expected string or map"},
          {pos(R"(["First"])"), "invalid type: sequence, expected string or map"},
      },
      outcome);
}

TEST(DeserializeErrors, BufferedContent) {
  run({
          {R"("null": null)", R"(ok: {"null":null})"},
          {R"("null": {})", R"(ok: {"null":null})"},
          {R"("null": [])", R"(ok: {"null":null})"},
          {R"("pi": 0)", "invalid type: integer `0`, expected unit struct Pi"},
          {R"("pi": [1])", "invalid type: sequence, expected unit struct Pi"},
          {R"("paren": null)", "invalid type: unit value, expected struct Paren"},
          {R"("array": {"expressions": null})", "invalid type: unit value, expected a sequence"},
          {R"("array": [[], []])", "invalid length 2, expected 1 element in sequence"},
          {R"("identifier": ["a", false, [], null, 0])", "invalid length 5, expected 4 elements in sequence"},
          {R"("pipe_operator": [{"null": null}, {"null": null}, {"null": null}])",
           "invalid length 3, expected 2 elements in sequence"},
          {R"("column_position": {"First": {}})", R"(ok: {"column_position":"First"})"},
          {R"("data_type": {"data_type": 3})", R"(ok: {"data_type":{"data_type":"int","length":null}})"},
          {R"("data_type": {"data_type": 41})", "invalid value: integer `41`, expected variant index 0 <= i < 41"},
          {R"("tags": [])", R"(ok: {"tags":{"expressions":[]}})"},
          {R"("tags": [[{"null": null}]])", R"(ok: {"tags":{"expressions":[{"null":null}]}})"},
          {R"("tags": [[{"null": null}], [{"null": null}]])", "invalid length 2, expected 1 element in sequence"},
          {R"("tags": [5])", "invalid type: integer `5`, expected a sequence"},
          {R"("tags": "x")", R"(invalid type: string "x", expected struct Tags)"},
          {R"("tags": {"expressions": [{"null": null}], "other": 1})", R"(ok: {"tags":{"expressions":[{"null":null}]}})"},
          {R"("tags": {})", R"(ok: {"tags":{"expressions":[]}})"},
      },
      buffered);
  run({
          {R"({"interval": {"this": null, "unit": {"type": "expr"}}})",
           "invalid value: map, expected map with a single key"},
          {R"({"interval": {"this": null, "unit": ["expr", {"null": null}]}})",
           "invalid type: sequence, expected string or map"},
          {R"({"interval": {"this": null, "unit": {"type": "Simple"}}})",
           "unknown variant `Simple`, expected one of `simple`, `span`, `expr_span`, `expr`"},
          {R"({"interval": {"this": null, "unit": {"type": 1, "this": "Day", "expression": "Day"}}})",
           "invalid type: integer `1`, expected variant identifier"},
          {R"({"interval": {"this": null, "unit": {"type": "simple", "unit": "Day"}}})", "missing field `use_plural`"},
          {R"({"interval": {"this": null, "unit": ["span", "Day"]}})",
           "invalid length 1, expected struct IntervalSpan with 2 elements"},
          {R"({"interval": {"this": null, "unit": {"type": "simple", "unit": "Days", "use_plural": true}}})",
           "unknown variant `Days`, expected one of `Year`, `Quarter`, `Month`, `Week`, `Day`, `Hour`, `Minute`, "
           "`Second`, `Millisecond`, `Microsecond`, `Nanosecond`"},
          {R"({"interval": {"this": null, "unit": {"type": "simple", "unit": {"Day": {}}, "use_plural": true}}})",
           R"(ok: {"interval":{"this":null,"unit":{"type":"simple","unit":"Day","use_plural":true}}})"},
      },
      outcome);
}

TEST(DeserializeErrors, RepairStep) {
  auto read = [](std::string_view text) -> std::string {
    auto node = ast_from_json_value(parse(text));
    return node.ok() ? "ok: " + node_json_text(*node) : node.error().message;
  };
  EXPECT_EQ(read("{}"), R"(ok: {"null":null})");
  EXPECT_EQ(read(R"({"null": {}})"), R"(ok: {"null":null})");
  EXPECT_EQ(read(R"({"is_null": [{"column": {"name": {"name": "c", "quoted": false}}}]})"),
            R"(ok: {"is_null":{"this":{"column":{"name":{"name":"c","quoted":false,"trailing_comments":[]},)"
            R"("table":null,"join_mark":false,"trailing_comments":[]}},"not":false,"postfix_form":false}})");
  EXPECT_EQ(read(R"({"not": {"this": {"is_null": [{"null": null}]}}})"),
            R"(ok: {"not":{"this":{"is_null":{"this":{"null":null},"not":false,"postfix_form":false}}}})");
  // Only node and list keys are repaired: {} under "to" (a data type) stays as it is.
  EXPECT_EQ(read(R"({"cast": {"this": {}, "to": {}, "trailing_comments": [], "double_colon_syntax": false}})"),
            "missing field `data_type`; original error: invalid value: map, expected map with a single key");
  EXPECT_EQ(read(R"({"braced_wildcard": "null"})"),
            "invalid type: unit variant, expected newtype variant; original error: invalid type: unit variant, "
            "expected newtype variant");
  EXPECT_EQ(read(R"({"array": {"expressions": [{}, {"null": {}}]}})"),
            R"(ok: {"array":{"expressions":[{"null":null},{"null":null}]}})");

  auto list = [](std::string_view text) -> std::string {
    auto nodes = ast_list_from_json_value(parse(text));
    if (!nodes.ok()) return nodes.error().message;
    std::string out = "ok:";
    for (const Expression& n : *nodes) out += " " + node_json_text(n);
    return out;
  };
  EXPECT_EQ(list(R"([{"null": null}, {}])"), R"(ok: {"null":null} {"null":null})");
  EXPECT_EQ(list(R"({"null": null})"),
            "invalid type: map, expected a sequence; original error: invalid type: map, expected a sequence");
  const std::string unknown = list(R"([{"nope": 1}])");
  EXPECT_EQ(unknown.rfind("unknown variant `nope`, ", 0), 0u);
  EXPECT_NE(unknown.find("; original error: unknown variant `nope`, "), std::string::npos);
}

TEST(DeserializeErrors, JsonText) {
  for (std::string_view bad : {"", "{", "[1,]", R"({"a" 1})", "nul", "01", "1.", R"("\ud800")", "[1] x"}) {
    auto v = json_value_from_text(bad);
    ASSERT_FALSE(v.ok()) << bad;
    EXPECT_EQ(v.error().message.rfind("invalid JSON text: ", 0), 0u) << v.error().message;
  }
  auto v = json_value_from_text(R"( {"b": [1, -2, 3.5, 18446744073709551615, "\u00e9\ud83d\ude00"], "a": null} )");
  ASSERT_TRUE(v.ok()) << v.error().message;
  EXPECT_EQ(to_json_text(*v), "{\"a\":null,\"b\":[1,-2,3.5,18446744073709551615,\"\xC3\xA9\xF0\x9F\x98\x80\"]}");
  auto node = ast_from_json_text("{\"null\":");
  ASSERT_FALSE(node.ok());
}

}  // namespace
