// Debug texts of the core error: every kind in the form of the enumeration variant it stands for,
// with only the fields of that kind; the column-resolution target and reason likewise.
#include <gtest/gtest.h>

#include "ast/ast.hpp"
#include "core/error.hpp"

using namespace zsql;

TEST(CoreErrorDebug, EveryKind) {
  struct Case {
    CoreError error;
    const char* text;
  } cases[] = {
      {CoreError::tokenize("bad \"q\"", 1, 2, 3, 4),
       "Tokenize { message: \"bad \\\"q\\\"\", line: 1, column: 2, start: 3, end: 4 }"},
      {CoreError::parse("", 1, 1, 0, 0), "Parse { message: \"\", line: 1, column: 1, start: 0, end: 0 }"},
      {CoreError::generate("no"), "Generate(\"no\")"},
      {CoreError::unsupported("QUALIFY", "MySQL"), "Unsupported { feature: \"QUALIFY\", dialect: \"MySQL\" }"},
      {CoreError::syntax("s\n", 18446744073709551615ull, 7, 8, 9),
       "Syntax { message: \"s\\n\", line: 18446744073709551615, column: 7, start: 8, end: 9 }"},
      {CoreError::invalid_input("x"), "InvalidInput(\"x\")"},
      {CoreError::column_resolution({ColumnResolutionTarget::Kind::Name, "c", 0}, ColumnResolutionReason::Ambiguous),
       "ColumnResolution { target: Name { name: \"c\" }, reason: Ambiguous }"},
      {CoreError::column_resolution({ColumnResolutionTarget::Kind::Ordinal, "", 2}, ColumnResolutionReason::NotFound),
       "ColumnResolution { target: Ordinal { ordinal: 2 }, reason: NotFound }"},
      {CoreError::column_resolution({ColumnResolutionTarget::Kind::Name, "", 0},
                                    ColumnResolutionReason::Indeterminate),
       "ColumnResolution { target: Name { name: \"\" }, reason: Indeterminate }"},
      {CoreError::internal(""), "Internal(\"\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_text(c.error), c.text);
}

TEST(CoreErrorDebug, TargetAloneAndPrettyForm) {
  EXPECT_EQ(debug_text(ColumnResolutionTarget{ColumnResolutionTarget::Kind::Name, "a'b", 0}),
            "Name { name: \"a'b\" }");
  EXPECT_EQ(debug_text(ColumnResolutionTarget{ColumnResolutionTarget::Kind::Ordinal, "ignored", 7}),
            "Ordinal { ordinal: 7 }");
  EXPECT_EQ(debug_text(CoreError::internal("x"), true), "Internal(\n    \"x\",\n)");
  EXPECT_EQ(debug_text(CoreError::column_resolution({ColumnResolutionTarget::Kind::Ordinal, "", 2},
                                                    ColumnResolutionReason::NotFound),
                       true),
            "ColumnResolution {\n"
            "    target: Ordinal {\n"
            "        ordinal: 2,\n"
            "    },\n"
            "    reason: NotFound,\n"
            "}");
}
