#pragma once
// Families of target dialects that the generator's writers treat alike in several places.
// Sets that belong to one rule only are named next to that rule.
#include "dialects/dialect_type.hpp"

namespace zsql::gen_groups {

using D = DialectType;

// T-SQL and its cloud variant.
inline constexpr DialectSet kTSQLFamily = {D::TSQL, D::Fabric};
// The MySQL wire-compatible engines.
inline constexpr DialectSet kMySQLFamily = {D::MySQL, D::SingleStore, D::TiDB};
// Spark and the platform built on it.
inline constexpr DialectSet kSparkFamily = {D::Spark, D::Databricks};
// Hive and the engines that took over its SQL.
inline constexpr DialectSet kHiveFamily = {D::Hive, D::Spark, D::Databricks};
// Trino and Presto (Athena shares some but not all of their spellings).
inline constexpr DialectSet kTrinoPresto = {D::Trino, D::Presto};
inline constexpr DialectSet kTrinoFamily = {D::Trino, D::Presto, D::Athena};
// PostgreSQL and the engine that follows its type system most closely.
inline constexpr DialectSet kPostgresFamily = {D::PostgreSQL, D::Materialize};

}  // namespace zsql::gen_groups
