#include "dialects/dialect.hpp"

#include "dialects/athena_settings.hpp"
#include "dialects/tokenizer_settings.hpp"
#include "transpile/passes.hpp"

#include <array>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace zsql {
namespace {

using D = DialectType;

// The built-in per-node rewrites, by dialect. An empty slot is the identity.
// Dune uses the rewrite of Trino.
DialectTransform builtin_transform(DialectType type) {
  static constexpr std::array<DialectTransform, kDialectCount> kTransforms{
      nullptr,  // Generic
      &postgres_transform_expr,  // PostgreSQL
      &mysql_transform_expr,  // MySQL
      &bigquery_transform_expr,  // BigQuery
      &snowflake_transform_expr,  // Snowflake
      &duckdb_transform_expr,  // DuckDB
      &sqlite_transform_expr,  // SQLite
      &hive_transform_expr,  // Hive
      &spark_transform_expr,  // Spark
      &trino_transform_expr,  // Trino
      &presto_transform_expr,  // Presto
      &redshift_transform_expr,  // Redshift
      &tsql_transform_expr,  // TSQL
      &oracle_transform_expr,  // Oracle
      &clickhouse_transform_expr,  // ClickHouse
      &databricks_transform_expr,  // Databricks
      &athena_transform_expr,  // Athena
      &teradata_transform_expr,  // Teradata
      &doris_transform_expr,  // Doris
      &starrocks_transform_expr,  // StarRocks
      &materialize_transform_expr,  // Materialize
      &risingwave_transform_expr,  // RisingWave
      &singlestore_transform_expr,  // SingleStore
      &cockroachdb_transform_expr,  // CockroachDB
      &tidb_transform_expr,  // TiDB
      &druid_transform_expr,  // Druid
      &solr_transform_expr,  // Solr
      &tableau_transform_expr,  // Tableau
      nullptr,  // Dune
      &fabric_transform_expr,  // Fabric
      &drill_transform_expr,  // Drill
      &dremio_transform_expr,  // Dremio
      &exasol_transform_expr,  // Exasol
      &datafusion_transform_expr,  // DataFusion
  };
  if (type == D::Dune) type = D::Trino;
  auto i = static_cast<uint8_t>(type);
  return i < kDialectCount ? kTransforms[i] : nullptr;
}

struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Custom dialects by exact name. Nothing in the system adds an entry.
struct CustomDialectRegistry {
  std::shared_mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const CustomDialect>, TransparentHash, std::equal_to<>> entries;
};

CustomDialectRegistry& custom_dialect_registry() {
  static CustomDialectRegistry registry;
  return registry;
}

}  // namespace

Dialect dialect_for_type(DialectType type) {
  if (static_cast<uint8_t>(type) >= kDialectCount) type = D::Generic;
  Dialect d;
  d.tokenizer_config = tokenizer_config_shared(type);
  d.generator_config = builtin_generator_config(type);
  d.transform = builtin_transform(type);
  if (type == D::Athena) d.generator_config_selector = &athena_generator_settings;
  d.dialect_type = type;
  return d;
}

std::optional<Dialect> resolve_dialect(std::string_view name) {
  auto type = dialect_type_from_name(name);
  if (type.ok()) return dialect_for_type(*type);
  return find_custom_dialect(name);
}

Dialect dialect_from_custom_entry(const CustomDialect& entry) {
  Dialect d;
  d.tokenizer_config = entry.tokenizer_config;
  d.generator_config = std::make_shared<const GeneratorConfig>(entry.generator_config);
  if (entry.transform) d.custom_node_transform = entry.transform;
  else d.transform = builtin_transform(entry.base_type);
  d.custom_transform = entry.custom_transform;
  d.dialect_type = entry.base_type;
  return d;
}

std::optional<Dialect> find_custom_dialect(std::string_view name) {
  CustomDialectRegistry& registry = custom_dialect_registry();
  std::shared_lock lock(registry.mutex);
  auto it = registry.entries.find(name);
  if (it == registry.entries.end()) return std::nullopt;
  return dialect_from_custom_entry(*it->second);
}

GeneratorConfig with_transpile_options(GeneratorConfig base, DialectType source, const TranspileOptions& options) {
  base.source_dialect = source;
  base.pretty = options.pretty;
  base.unsupported_level = options.unsupported_level;
  base.max_unsupported = options.max_unsupported == 0 ? 1 : options.max_unsupported;
  base.limits = options.limits;
  return base;
}

namespace {
GeneratorConfig private_copy(const Dialect& dialect, const Expression& statement) {
  if (dialect.generator_config_selector) return dialect.generator_config_selector(statement);
  return dialect.generator_config ? *dialect.generator_config : GeneratorConfig::default_config();
}
}  // namespace

std::shared_ptr<const GeneratorConfig> generation_config(const Dialect& dialect, const Expression& statement) {
  if (dialect.generator_config_selector)
    return std::make_shared<const GeneratorConfig>(dialect.generator_config_selector(statement));
  if (dialect.generator_config) return dialect.generator_config;
  return builtin_generator_config(dialect.dialect_type);
}

std::shared_ptr<const GeneratorConfig> pretty_generation_config(const Dialect& dialect, const Expression& statement) {
  GeneratorConfig c = private_copy(dialect, statement);
  c.pretty = true;
  return std::make_shared<const GeneratorConfig>(c);
}

std::shared_ptr<const GeneratorConfig> transpile_generation_config(const Dialect& dialect, const Expression& statement,
                                                                   DialectType source, const TranspileOptions& options) {
  return std::make_shared<const GeneratorConfig>(
      with_transpile_options(private_copy(dialect, statement), source, options));
}

}  // namespace zsql
