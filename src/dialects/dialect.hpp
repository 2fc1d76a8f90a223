#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "dialects/dialect_type.hpp"
#include "dialects/generator_config.hpp"
#include "tokens/config.hpp"

namespace zsql {

class Expression;

// A dialect's per-node rewrite: takes a node by value, returns the rewritten node.
// Empty means the identity.
using DialectTransform = Result<Expression> (*)(Expression);
// Per-statement generator settings (Athena only).
using GeneratorConfigSelector = GeneratorConfig (*)(const Expression&);
// A custom dialect's rewrite of a whole statement.
using CustomStatementTransform = std::function<Result<Expression>(Expression)>;
// A custom dialect's per-node rewrite.
using CustomNodeTransform = std::function<Result<Expression>(Expression)>;

// A handle on one dialect: shared references to its two settings records, its per-node
// rewrite and its identity. Cheap to copy; made for one call.
struct Dialect {
  std::shared_ptr<const TokenizerConfig> tokenizer_config;
  std::shared_ptr<const GeneratorConfig> generator_config;
  // The built-in per-node rewrite (the identity when empty).
  DialectTransform transform = nullptr;
  // A custom dialect's own per-node rewrite; when present it replaces `transform`.
  std::shared_ptr<const CustomNodeTransform> custom_node_transform;
  // Present for Athena only: generation uses the record it returns for the statement.
  GeneratorConfigSelector generator_config_selector = nullptr;
  // Present for custom dialects only: replaces the built-in rewrite chosen by dialect_type.
  std::shared_ptr<const CustomStatementTransform> custom_transform;
  DialectType dialect_type = DialectType::Generic;
};

// The built-in members of a handle for `type`: its shared settings (built on first use of
// the dialect, once per process), its rewrite and, for Athena, its per-statement settings
// selector. Ids outside the built-in range give the generic dialect.
Dialect dialect_for_type(DialectType type);

// Resolves a name: built-in names and aliases (ASCII case-insensitive), then the custom
// registry by exact name. Nothing when neither knows the name.
std::optional<Dialect> resolve_dialect(std::string_view name);

// An entry of the custom-dialect registry.
struct CustomDialect {
  GeneratorConfig generator_config;
  std::shared_ptr<const TokenizerConfig> tokenizer_config;
  std::shared_ptr<const CustomNodeTransform> transform;
  std::shared_ptr<const CustomStatementTransform> custom_transform;
  DialectType base_type = DialectType::Generic;
};

// The handle made from a custom entry: its tokenizer settings shared, a private shared
// copy of its generator settings, its own rewrite or else the built-in one of its base
// type, its statement rewrite, and the base type as identity.
Dialect dialect_from_custom_entry(const CustomDialect& entry);

// Looks a name up in the custom-dialect registry (exact, case-sensitive comparison).
// The system adds nothing to the registry, so every lookup misses.
std::optional<Dialect> find_custom_dialect(std::string_view name);

// The generator record for one generation with `dialect`: the selector's record for the
// statement when the handle has a selector, else the handle's shared record itself.
std::shared_ptr<const GeneratorConfig> generation_config(const Dialect& dialect, const Expression& statement);

// A private copy (the selector's record or the shared one) with `pretty` forced on.
std::shared_ptr<const GeneratorConfig> pretty_generation_config(const Dialect& dialect, const Expression& statement);

// A private copy for one transpiled statement: source dialect, pretty, unsupported level,
// max_unsupported (at least 1) and the six limits taken from the call.
std::shared_ptr<const GeneratorConfig> transpile_generation_config(const Dialect& dialect, const Expression& statement,
                                                                   DialectType source, const TranspileOptions& options);

// The same per-call replacements applied to a record (what the three functions above do
// once the base record is chosen).
GeneratorConfig with_transpile_options(GeneratorConfig base, DialectType source, const TranspileOptions& options);

}  // namespace zsql
