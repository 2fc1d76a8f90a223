#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/flat_string_map.hpp"
#include "core/result.hpp"
#include "tokens/token_type.hpp"

namespace zsql {

// Families of functions that the parser reads with a rule of their own.
enum class TypedDispatchGroup : uint8_t {
  AggregateOrCollection = 0,
  WindowGroup = 1,
  JsonFunction = 2,
  TranslateFunction = 3,
};

// Classes of the name-driven function parser.
enum class ParserDispatchClass : uint8_t {
  SimpleFunction = 0,
  VariadicFunction = 1,
  SearchFunction = 2,
  ContextFunction = 3,
  SemiStructuredFunction = 4,
  AiBitmapBooleanFunction = 5,
  HashFunction = 6,
  HllFunction = 7,
  PercentileFunction = 8,
  StatisticalAggregate = 9,
  MomentAggregate = 10,
  TranslateFunction = 11,
};

// The argument shape of a typed function.
enum class TypedFunctionShape : uint8_t {
  AggregateCall = 0,
  UnaryCall = 1,
  BinaryCall = 2,
  ConditionalCall = 3,
  CastCall = 4,
  SpecialCall = 5,
};

struct FunctionNameInfo {
  std::string_view name;
  bool no_parens = false;
  bool aggregate = false;
  friend bool operator==(const FunctionNameInfo&, const FunctionNameInfo&) = default;
};

// A typed function: its canonical name, its aliases and its argument shape.
struct TypedFunctionSpec {
  std::string_view name;
  std::span<const std::string_view> aliases;
  TypedFunctionShape shape = TypedFunctionShape::SpecialCall;
};

template <typename V>
struct NameGroup {
  V value;
  std::span<const std::string_view> names;
};

// The constant lists the registry tables are built from.
struct FunctionRegistryLists {
  std::span<const std::string_view> no_paren_names;
  std::span<const std::string_view> aggregate_names;
  std::span<const NameGroup<TypedDispatchGroup>> typed_dispatch_groups;
  std::span<const NameGroup<ParserDispatchClass>> parser_dispatch_classes;
  std::span<const TypedFunctionSpec> typed_function_specs;
};

// The built-in lists.
const FunctionRegistryLists& builtin_function_registry_lists();

// The registry tables. Keys are views of the constant names; lookups compare bytes exactly
// (callers upper-case first).
struct FunctionRegistryTables {
  FlatStringMap<FunctionNameInfo> function_name_registry;
  FlatStringSet no_paren_function_names;
  FlatStringSet aggregate_function_names;
  FlatStringMap<TypedDispatchGroup> typed_dispatch_groups;
  FlatStringMap<ParserDispatchClass> parser_dispatch_specs;
  FlatStringMap<const TypedFunctionSpec*> canonical_typed_function_specs;
  FlatStringMap<std::string_view> typed_function_aliases;
  // Bit n of entry k: some no-parenthesis name of n bytes (n < 64) starts with the letter 'A' + k
  // (k < 26) or with any other byte (k = 26). A name whose bit is clear is no such name, which
  // settles most lookups (column names) without hashing.
  std::array<uint64_t, 27> no_paren_first_and_length{};
};

// Builds the tables from `lists`. A repeated name in the dispatch groups, the dispatch
// classes, the canonical specs or the aliases is an Internal error naming it
// ("duplicate parser dispatch spec 'X'" and the like); nothing is published half-built.
Result<FunctionRegistryTables> build_function_registry_tables(const FunctionRegistryLists& lists);

// Builds the process-wide tables on first use and reports whether that succeeded. With the
// built-in lists it always does; should it ever fail, every lookup below answers "not found".
Status function_registry_status();

// Whether `name` is a function that may be written without parentheses.
bool function_registry_contains(std::string_view name);
// Whether `name` is an aggregate function name.
bool is_aggregate_function_name(std::string_view name);
std::optional<TypedDispatchGroup> typed_dispatch_group(std::string_view name);
std::optional<ParserDispatchClass> parser_dispatch_class(std::string_view name);
// The description whose canonical name is `name` (aliases are not resolved), or null.
const TypedFunctionSpec* canonical_typed_function_spec(std::string_view name);
// The canonical name of a function name: an alias gives its spec's canonical name, a
// canonical name itself, anything else comes back unchanged ("IIF" -> "IF").
std::string_view function_registry_typed_lookup(std::string_view name);

// Whether a token of this kind can begin a data type (128 kinds).
bool is_data_type_token_kind(TokenType kind);
// Whether a token of this kind is a function written without parentheses (15 kinds).
bool is_no_paren_function_token_kind(TokenType kind);

}  // namespace zsql
