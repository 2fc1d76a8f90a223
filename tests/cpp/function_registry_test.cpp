#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <thread>
#include <vector>

#include "function_registry/function_registry.hpp"

namespace zsql {
namespace {

TEST(FunctionRegistry, BuildsWithExpectedSizes) {
  ASSERT_TRUE(function_registry_status().ok());
  auto built = build_function_registry_tables(builtin_function_registry_lists());
  ASSERT_TRUE(built.ok());
  const auto& t = built.value();
  EXPECT_EQ(t.function_name_registry.size(), 103u);
  EXPECT_EQ(t.no_paren_function_names.size(), 22u);
  EXPECT_EQ(t.aggregate_function_names.size(), 81u);
  EXPECT_EQ(t.typed_dispatch_groups.size(), 57u);
  EXPECT_EQ(t.parser_dispatch_specs.size(), 198u);
  EXPECT_EQ(t.canonical_typed_function_specs.size(), 166u);
  EXPECT_EQ(t.typed_function_aliases.size(), 40u);
  // Every dispatch group name is a canonical spec; no alias is a canonical name; of the
  // dispatch classes only TRANSLATE is also a canonical spec.
  for (const auto& [name, group] : t.typed_dispatch_groups)
    EXPECT_TRUE(t.canonical_typed_function_specs.count(name)) << name;
  for (const auto& [alias, canonical] : t.typed_function_aliases) {
    EXPECT_FALSE(t.canonical_typed_function_specs.count(alias)) << alias;
    EXPECT_TRUE(t.canonical_typed_function_specs.count(canonical)) << canonical;
  }
  for (const auto& [name, cls] : t.parser_dispatch_specs)
    EXPECT_EQ(t.canonical_typed_function_specs.count(name), name == "TRANSLATE" ? 1u : 0u) << name;
}

TEST(FunctionRegistry, Lookups) {
  using G = TypedDispatchGroup;
  using C = ParserDispatchClass;
  using S = TypedFunctionShape;
  struct Case {
    std::string_view name;
    bool no_parens;
    bool aggregate;
    std::optional<G> group;
    std::optional<C> cls;
    std::optional<S> shape;
    std::string_view canonical;
  };
  const Case cases[] = {
      {"CURDATE", true, false, {}, {}, {}, "CURDATE"},
      {"GETDATE", true, false, {}, {}, {}, "GETDATE"},
      {"CURRENT_DATE", true, false, {}, {}, {}, "CURRENT_DATE"},
      {"CURRENT_DATABASE", false, false, {}, C::ContextFunction, {}, "CURRENT_DATABASE"},
      {"PI", true, false, {}, {}, S::SpecialCall, "PI"},
      {"COUNT", false, true, G::AggregateOrCollection, {}, S::AggregateCall, "COUNT"},
      {"COUNTIF", false, true, {}, {}, {}, "COUNT_IF"},
      {"SUMIF", false, true, {}, {}, {}, "SUMIF"},
      {"TRANSLATE", false, false, G::TranslateFunction, C::TranslateFunction, S::SpecialCall, "TRANSLATE"},
      {"LIST", false, true, G::AggregateOrCollection, {}, S::SpecialCall, "LIST"},
      {"MAP", false, false, G::AggregateOrCollection, {}, S::SpecialCall, "MAP"},
      {"ARRAY", false, false, G::AggregateOrCollection, {}, S::SpecialCall, "ARRAY"},
      {"EVERY", false, true, {}, {}, {}, "BOOL_AND"},
      {"IIF", false, false, {}, {}, {}, "IF"},
      {"IFF", false, false, {}, {}, {}, "IF"},
      {"IF", false, false, {}, {}, S::ConditionalCall, "IF"},
      {"TRYCAST", false, false, {}, {}, {}, "TRY_CAST"},
      {"TRY_CAST", false, false, {}, {}, S::CastCall, "TRY_CAST"},
      {"LCASE", false, false, {}, {}, {}, "LOWER"},
      {"DAY_OF_WEEK", false, false, {}, {}, {}, "DAYOFWEEK"},
      {"TIMESTAMPDIFF", false, false, {}, {}, {}, "DATEDIFF"},
      {"ROW_NUMBER", false, false, G::WindowGroup, {}, S::SpecialCall, "ROW_NUMBER"},
      {"JSON_TABLE", false, false, G::JsonFunction, {}, S::SpecialCall, "JSON_TABLE"},
      {"FIRST_VALUE", false, true, G::WindowGroup, {}, S::SpecialCall, "FIRST_VALUE"},
      {"KURTOSIS", false, true, {}, C::MomentAggregate, {}, "KURTOSIS"},
      {"HLL", false, false, {}, C::HllFunction, {}, "HLL"},
      {"ZEROIFNULL", false, false, {}, C::SimpleFunction, {}, "ZEROIFNULL"},
      {"ATAN2", false, false, {}, {}, S::BinaryCall, "ATAN2"},
      {"LN", false, false, {}, {}, S::UnaryCall, "LN"},
      // Lookups are exact: callers upper-case first.
      {"count", false, false, {}, {}, {}, "count"},
      {"iif", false, false, {}, {}, {}, "iif"},
      {"NO_SUCH_FUNCTION", false, false, {}, {}, {}, "NO_SUCH_FUNCTION"},
      {"", false, false, {}, {}, {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(function_registry_contains(c.name), c.no_parens) << c.name;
    EXPECT_EQ(is_aggregate_function_name(c.name), c.aggregate) << c.name;
    EXPECT_EQ(typed_dispatch_group(c.name), c.group) << c.name;
    EXPECT_EQ(parser_dispatch_class(c.name), c.cls) << c.name;
    const TypedFunctionSpec* spec = canonical_typed_function_spec(c.name);
    EXPECT_EQ(spec != nullptr, c.shape.has_value()) << c.name;
    if (spec && c.shape) {
      EXPECT_EQ(spec->shape, *c.shape) << c.name;
      EXPECT_EQ(spec->name, c.name);
    }
    EXPECT_EQ(function_registry_typed_lookup(c.name), c.canonical) << c.name;
  }
}

TEST(FunctionRegistry, UnknownNameComesBackAsTheSameView) {
  std::string name = "MY_UDF";
  std::string_view result = function_registry_typed_lookup(name);
  EXPECT_EQ(result.data(), name.data());
}

TEST(FunctionRegistry, AliasesOfSpec) {
  const TypedFunctionSpec* spec = canonical_typed_function_spec("LENGTH");
  ASSERT_NE(spec, nullptr);
  std::vector<std::string_view> aliases(spec->aliases.begin(), spec->aliases.end());
  EXPECT_EQ(aliases, (std::vector<std::string_view>{"LEN", "CHAR_LENGTH", "CHARACTER_LENGTH", "TEXTLEN"}));
  EXPECT_TRUE(canonical_typed_function_spec("SUM")->aliases.empty());
}

TEST(FunctionRegistry, ConcurrentFirstUse) {
  std::vector<std::thread> threads;
  std::array<std::string_view, 8> seen{};
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = function_registry_typed_lookup("UCASE"); });
  for (auto& t : threads) t.join();
  for (auto s : seen) EXPECT_EQ(s, "UPPER");
}

// Lists that repeat one name: the build reports the duplicate as an Internal error.
TEST(FunctionRegistry, DuplicatesAreInternalErrors) {
  const std::string_view names_dup[] = {"A", "B", "A"};
  const std::string_view names_ok[] = {"A", "B"};
  const std::string_view aliases_x[] = {"X"};
  const NameGroup<TypedDispatchGroup> groups_dup[] = {{TypedDispatchGroup::WindowGroup, names_ok},
                                                      {TypedDispatchGroup::JsonFunction, names_dup}};
  const NameGroup<ParserDispatchClass> classes_dup[] = {{ParserDispatchClass::HashFunction, names_ok},
                                                        {ParserDispatchClass::HllFunction, names_dup}};
  const TypedFunctionSpec specs_dup[] = {{"F", {}, TypedFunctionShape::UnaryCall},
                                         {"F", {}, TypedFunctionShape::BinaryCall}};
  const TypedFunctionSpec specs_alias_dup[] = {{"F", aliases_x, TypedFunctionShape::UnaryCall},
                                               {"G", aliases_x, TypedFunctionShape::BinaryCall}};
  struct Case {
    FunctionRegistryLists lists;
    const char* message;
  };
  const Case cases[] = {
      {{{}, {}, groups_dup, {}, {}}, "duplicate typed dispatch group name 'A'"},
      {{{}, {}, {}, classes_dup, {}}, "duplicate parser dispatch spec 'A'"},
      {{{}, {}, {}, {}, specs_dup}, "duplicate canonical typed function spec 'F'"},
      {{{}, {}, {}, {}, specs_alias_dup}, "duplicate typed function alias 'X'"},
  };
  for (const auto& c : cases) {
    auto r = build_function_registry_tables(c.lists);
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.error().kind, CoreError::Kind::Internal);
    EXPECT_EQ(r.error().message, c.message);
  }
  // A name in both the no-parentheses and the aggregate lists is one entry with both flags.
  FunctionRegistryLists both{names_ok, names_dup, {}, {}, {}};
  auto r = build_function_registry_tables(both);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->function_name_registry.size(), 2u);
  ASSERT_NE(r->function_name_registry.find("A"), r->function_name_registry.end());
  EXPECT_EQ(r->function_name_registry.find("A")->second, (FunctionNameInfo{"A", true, true}));
  // Aliases are compared only with each other, not with canonical names.
  const TypedFunctionSpec alias_is_name[] = {{"X", {}, TypedFunctionShape::UnaryCall},
                                             {"G", aliases_x, TypedFunctionShape::BinaryCall}};
  EXPECT_TRUE(build_function_registry_tables({{}, {}, {}, {}, alias_is_name}).ok());
}

}  // namespace
}  // namespace zsql

namespace zsql {
namespace {

TEST(FunctionRegistry, TokenKindSets) {
  using T = TokenType;
  struct Case {
    T kind;
    bool data_type, no_paren;
  };
  const Case cases[] = {
      {T::LocalTime, false, true},      {T::LocalTimestamp, false, true}, {T::SysTimestamp, false, true},
      {T::CurrentDate, false, true},    {T::SessionUser, false, true},    {T::CurrentSchema, false, true},
      {T::Interval, true, false},       {T::Null, true, false},           {T::Int, true, false},
      {T::SimpleAggregateFunction, true, false}, {T::Struct, true, false}, {T::Array, true, false},
      {T::Select, false, false},        {T::Var, false, false},           {T::LParen, false, false},
      {T::Eof, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_data_type_token_kind(c.kind), c.data_type) << token_type_name(c.kind);
    EXPECT_EQ(is_no_paren_function_token_kind(c.kind), c.no_paren) << token_type_name(c.kind);
  }
  // Of the contiguous data-type block (Bit .. Void) only the three no-parentheses kinds are out.
  int missing = 0;
  for (auto id = token_type_id(T::Bit); id <= token_type_id(T::Void); ++id)
    if (!is_data_type_token_kind(static_cast<T>(id))) ++missing;
  EXPECT_EQ(missing, 3);
}

}  // namespace
}  // namespace zsql
