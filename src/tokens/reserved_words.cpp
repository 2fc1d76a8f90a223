#include "tokens/reserved_words.hpp"

#include <span>

namespace zsql {

namespace {

// COMMON_RESERVED_WORDS, given in full (117 words).
constexpr std::string_view kCommonList[] = {
    "all", "alter", "and", "any", "array", "as", "asc", "at", "authorization", "begin", "between", "both", "by",
    "case", "cast", "check", "collate", "column", "commit", "constraint", "create", "cross", "cube", "current",
    "current_date", "current_time", "current_timestamp", "current_user", "default", "delete", "desc", "distinct",
    "drop", "else", "end", "escape", "except", "execute", "exists", "external", "false", "fetch", "filter", "for",
    "foreign", "from", "full", "function", "grant", "group", "grouping", "having", "if", "in", "index", "inner",
    "insert", "intersect", "interval", "into", "is", "join", "key", "leading", "left", "like", "limit", "local",
    "localtime", "localtimestamp", "match", "merge", "natural", "no", "not", "null", "of", "offset", "on", "only",
    "or", "order", "outer", "over", "partition", "primary", "procedure", "range", "references", "right",
    "rollback", "rollup", "row", "rows", "select", "session_user", "set", "some", "table", "tablesample", "then",
    "to", "trailing", "true", "truncate", "union", "unique", "unknown", "update", "user", "using", "values",
    "view", "when", "where", "window", "with",
};

// SQLITE_RESERVED_WORDS, given in full (144 words).
constexpr std::string_view kSqliteList[] = {
    "abort", "action", "add", "after", "all", "alter", "always", "analyze", "and", "as", "asc", "attach",
    "autoincrement", "before", "begin", "between", "by", "cascade", "case", "cast", "check", "collate", "column",
    "commit", "conflict", "constraint", "create", "cross", "current", "current_date", "current_time",
    "current_timestamp", "database", "default", "deferrable", "deferred", "delete", "desc", "detach", "distinct",
    "do", "drop", "each", "else", "end", "escape", "except", "exclude", "exclusive", "exists", "explain", "fail",
    "filter", "first", "following", "for", "foreign", "from", "full", "generated", "glob", "group", "groups",
    "having", "if", "ignore", "immediate", "in", "index", "indexed", "initially", "inner", "insert", "instead",
    "intersect", "into", "is", "isnull", "join", "key", "last", "left", "like", "limit", "natural", "no", "not",
    "nothing", "notnull", "null", "nulls", "of", "offset", "on", "or", "order", "others", "outer", "partition",
    "plan", "pragma", "preceding", "primary", "query", "raise", "range", "recursive", "references", "regexp",
    "reindex", "release", "rename", "replace", "restrict", "returning", "right", "rollback", "row", "rows",
    "savepoint", "select", "set", "table", "temp", "temporary", "then", "ties", "to", "transaction", "trigger",
    "unbounded", "union", "unique", "update", "using", "vacuum", "values", "view", "virtual", "when", "where",
    "window", "with", "without",
};

// REDSHIFT_RESERVED_WORDS, given in full (157 words).
constexpr std::string_view kRedshiftList[] = {
    "aes128", "aes256", "all", "allowoverwrite", "analyse", "analyze", "and", "any", "array", "as", "asc",
    "authorization", "az64", "backup", "between", "binary", "blanksasnull", "both", "bytedict", "bzip2", "case",
    "cast", "check", "collate", "column", "constraint", "create", "credentials", "cross", "current_date",
    "current_time", "current_timestamp", "current_user", "current_user_id", "default", "deferrable", "deflate",
    "defrag", "delta", "delta32k", "desc", "disable", "distinct", "do", "else", "emptyasnull", "enable", "encode",
    "encrypt", "encryption", "end", "except", "explicit", "false", "for", "foreign", "freeze", "from", "full",
    "globaldict256", "globaldict64k", "grant", "group", "gzip", "having", "identity", "ignore", "ilike", "in",
    "initially", "inner", "intersect", "interval", "into", "is", "isnull", "join", "leading", "left", "like",
    "limit", "localtime", "localtimestamp", "lun", "luns", "lzo", "lzop", "minus", "mostly16", "mostly32",
    "mostly8", "natural", "new", "not", "notnull", "null", "nulls", "off", "offline", "offset", "oid", "old", "on",
    "only", "open", "or", "order", "outer", "overlaps", "parallel", "partition", "percent", "permissions", "pivot",
    "placing", "primary", "raw", "readratio", "recover", "references", "rejectlog", "resort", "respect", "restore",
    "right", "select", "session_user", "similar", "snapshot", "some", "sysdate", "system", "table", "tag", "tdes",
    "text255", "text32k", "then", "timestamp", "to", "top", "trailing", "true", "truncatecolumns", "type", "union",
    "unique", "unnest", "unpivot", "user", "using", "verbose", "wallet", "when", "where", "with", "without",
};

// STARROCKS_RESERVED_WORDS, given in full (151 words).
constexpr std::string_view kStarrocksList[] = {
    "add", "all", "alter", "analyze", "and", "array", "as", "asc", "between", "bigint", "bitmap", "both", "by",
    "case", "char", "character", "check", "collate", "column", "compaction", "convert", "create", "cross", "cube",
    "current_date", "current_role", "current_time", "current_timestamp", "current_user", "database", "databases",
    "decimal", "decimal128", "decimal32", "decimal64", "decimalv2", "default", "deferred", "delete", "dense_rank",
    "desc", "describe", "distinct", "double", "drop", "dual", "else", "except", "exists", "explain", "false",
    "first_value", "float", "for", "force", "from", "full", "function", "grant", "group", "grouping",
    "grouping_id", "groups", "having", "hll", "host", "if", "ignore", "immediate", "in", "index", "infile",
    "inner", "insert", "int", "integer", "intersect", "into", "is", "join", "json", "key", "keys", "kill", "lag",
    "largeint", "last_value", "lateral", "lead", "left", "like", "limit", "load", "localtime", "localtimestamp",
    "maxvalue", "minus", "mod", "not", "ntile", "null", "on", "or", "order", "outer", "outfile", "over",
    "partition", "percentile", "primary", "procedure", "qualify", "range", "rank", "read", "regexp", "release",
    "rename", "replace", "revoke", "right", "rlike", "row", "row_number", "rows", "schema", "schemas", "select",
    "set", "set_var", "show", "smallint", "system", "table", "terminated", "text", "then", "tinyint", "to", "true",
    "union", "unique", "unsigned", "update", "use", "using", "values", "varchar", "when", "where", "with",
};

// Words MYSQL_RESERVED_WORDS adds to COMMON_RESERVED_WORDS (147).
constexpr std::string_view kMysqlAdded[] = {
    "accessible", "add", "analyze", "asensitive", "before", "bigint", "binary", "blob", "call", "cascade",
    "change", "char", "character", "condition", "continue", "convert", "cursor", "database", "databases",
    "day_hour", "day_microsecond", "day_minute", "day_second", "dec", "decimal", "declare", "delayed", "describe",
    "deterministic", "distinctrow", "div", "double", "dual", "each", "elseif", "enclosed", "escaped", "exit",
    "explain", "float", "float4", "float8", "force", "get", "high_priority", "hour_microsecond", "hour_minute",
    "hour_second", "ignore", "infile", "inout", "insensitive", "int", "int1", "int2", "int3", "int4", "int8",
    "integer", "iterate", "keys", "kill", "leave", "linear", "lines", "load", "lock", "long", "longblob",
    "longtext", "loop", "low_priority", "master_ssl_verify_server_cert", "maxvalue", "mediumblob", "mediumint",
    "mediumtext", "middleint", "minute_microsecond", "minute_second", "mod", "modifies", "no_write_to_binlog",
    "numeric", "optimize", "option", "optionally", "out", "outfile", "precision", "purge", "read", "reads", "real",
    "regexp", "release", "rename", "repeat", "replace", "require", "resignal", "restrict", "return", "revoke",
    "rlike", "schema", "schemas", "second_microsecond", "sensitive", "separator", "show", "signal", "smallint",
    "spatial", "specific", "sql", "sql_big_result", "sql_calc_found_rows", "sql_small_result", "sqlexception",
    "sqlstate", "sqlwarning", "ssl", "starting", "straight_join", "terminated", "text", "tinyblob", "tinyint",
    "tinytext", "trigger", "undo", "unlock", "unsigned", "usage", "utc_date", "utc_time", "utc_timestamp",
    "varbinary", "varchar", "varcharacter", "varying", "while", "write", "xor", "year_month", "zerofill",
};

constexpr std::string_view kMysqlRemoved[] = {"table"};

// Words DORIS_RESERVED_WORDS adds to MYSQL_RESERVED_WORDS (113).
constexpr std::string_view kDorisAdded[] = {
    "aggregate", "anti", "backend", "backup", "bitmap", "boolean", "broker", "buckets", "cached", "cancel",
    "catalog", "charset", "cluster", "collation", "columns", "comment", "config", "connection", "count", "data",
    "date", "datetime", "day", "deferred", "distributed", "dynamic", "enable", "events", "export", "fields",
    "first", "follower", "format", "free", "frontend", "functions", "global", "grants", "hash", "help", "hour",
    "install", "intermediate", "json", "label", "last", "less", "level", "link", "location", "max", "min",
    "minute", "modify", "month", "name", "names", "negative", "nulls", "observer", "open", "overwrite", "password",
    "path", "plan", "plugin", "plugins", "policy", "process", "properties", "property", "query", "quota",
    "recover", "refresh", "repair", "replica", "repository", "resource", "restore", "resume", "role", "roles",
    "routine", "sample", "second", "semi", "session", "signed", "snapshot", "start", "stats", "status", "stop",
    "stream", "string", "sum", "tables", "tablet", "temporary", "timestamp", "transaction", "trash", "trim",
    "type", "value", "variables", "verbose", "version", "warnings", "week", "work", "year",
};

// Words SINGLESTORE_RESERVED_WORDS adds to MYSQL_RESERVED_WORDS (281).
constexpr std::string_view kSinglestoreAdded[] = {
    "abs", "account", "acos", "adddate", "addtime", "admin", "aes_decrypt", "aes_encrypt", "aggregate",
    "aggregates", "aggregator", "anti_join", "any_value", "approx_count_distinct", "approx_percentile", "arrange",
    "arrangement", "asin", "atan", "atan2", "attach", "autostats", "avro", "background", "backup", "batch",
    "batches", "boot_strapping", "ceil", "ceiling", "coercibility", "columnar", "columnstore", "compile",
    "concurrent", "connection_id", "cos", "cot", "current_security_groups", "current_security_roles", "dayname",
    "dayofmonth", "dayofweek", "dayofyear", "degrees", "dot_product", "dump", "durability", "earliest", "echo",
    "election", "euclidean_distance", "exp", "extractor", "extractors", "floor", "foreground", "found_rows",
    "from_base64", "from_days", "from_unixtime", "fs", "fulltext", "gc", "gcs", "geography", "geography_area",
    "geography_contains", "geography_distance", "geography_intersects", "geography_latitude", "geography_length",
    "geography_longitude", "geography_point", "geography_within_distance", "geographypoint", "geometry",
    "geometry_area", "geometry_contains", "geometry_distance", "geometry_filter", "geometry_intersects",
    "geometry_length", "geometry_point", "geometry_within_distance", "geometry_x", "geometry_y", "geometrypoint",
    "greatest", "group_concat", "groups", "gzip", "hdfs", "hex", "highlight", "ifnull", "ilike", "inet6_aton",
    "inet6_ntoa", "inet_aton", "inet_ntoa", "initcap", "instr", "interpreter_mode", "isnull", "json", "json_agg",
    "json_array_contains_double", "json_array_contains_json", "json_array_contains_string", "json_delete_key",
    "json_extract_bigint", "json_extract_double", "json_extract_json", "json_extract_string", "json_get_type",
    "json_length", "json_set_double", "json_set_json", "json_set_string", "kafka", "lag", "last_day",
    "last_insert_id", "latest", "lcase", "lead", "leaf", "least", "leaves", "length", "license", "links", "llvm",
    "ln", "locate", "log", "log10", "log2", "lpad", "lz4", "management", "mbc", "md5", "median", "memsql",
    "memsql_deserialize", "memsql_serialize", "metadata", "microsecond", "minute", "model", "monthname",
    "months_between", "mpl", "namespace", "node", "noparam", "now", "nth_value", "ntile", "nullcols", "nullif",
    "object", "octet_length", "offsets", "online", "optimizer", "orphan", "parquet", "partitions", "pause",
    "percentile_cont", "percentile_disc", "periodic", "persisted", "pi", "pipeline", "pipelines", "plancache",
    "plugins", "pool", "pools", "pow", "power", "process", "processlist", "profile", "profiles", "quarter",
    "queries", "query", "radians", "rand", "record", "reduce", "redundancy", "regexp_match", "regexp_substr",
    "remote", "replication", "resource", "resource_pool", "restore", "retry", "role", "roles", "round", "rpad",
    "rtrim", "running", "s3", "scalar", "sec_to_time", "second", "security_lists_intersect", "semi_join", "sha",
    "sha1", "sha2", "shard", "sharded", "sharded_id", "sigmoid", "sign", "sin", "skip", "sleep", "snapshot",
    "soname", "sparse", "spatial_check_index", "split", "sqrt", "standalone", "std", "stddev", "stddev_pop",
    "stddev_samp", "stop", "str_to_date", "subdate", "substr", "substring_index", "success", "synchronize",
    "table_checksum", "tan", "task", "time_bucket", "time_format", "time_to_sec", "timediff", "timestampadd",
    "timestampdiff", "to_base64", "to_char", "to_date", "to_days", "to_json", "to_number", "to_seconds",
    "to_timestamp", "tracelogs", "transform", "trim", "trunc", "ucase", "unhex", "unix_timestamp", "vacuum",
    "var_pop", "var_samp", "variance", "vector_sub", "voting", "week", "weekday", "weekofyear", "workload", "year",
};

constexpr std::string_view kSinglestoreRemoved[] = {"all"};

// Words POSTGRESQL_RESERVED_WORDS adds to COMMON_RESERVED_WORDS (23).
constexpr std::string_view kPostgresqlAdded[] = {
    "analyse", "analyze", "asymmetric", "binary", "collation", "concurrently", "current_catalog", "current_role",
    "current_schema", "deferrable", "do", "freeze", "ilike", "initially", "isnull", "lateral", "notnull",
    "placing", "returning", "similar", "symmetric", "variadic", "verbose",
};

constexpr std::string_view kPostgresqlRemoved[] = {"default", "interval", "match", "offset", "table"};

// Words DUCKDB_RESERVED_WORDS adds to POSTGRESQL_RESERVED_WORDS (16).
constexpr std::string_view kDuckdbAdded[] = {
    "anti", "asof", "columns", "describe", "groups", "macro", "pivot", "pivot_longer", "pivot_wider", "qualify",
    "replace", "respect", "semi", "show", "table", "unpivot",
};

constexpr std::string_view kDuckdbRemoved[] = {"at", "key", "range", "row", "values"};

// Words BIGQUERY_RESERVED_WORDS adds to COMMON_RESERVED_WORDS (23).
constexpr std::string_view kBigqueryAdded[] = {
    "assert_rows_modified", "contains", "define", "enum", "exclude", "following", "groups", "hash", "ignore",
    "lateral", "lookup", "new", "nulls", "preceding", "proto", "qualify", "recursive", "respect", "struct",
    "treat", "unbounded", "unnest", "within",
};

constexpr std::string_view kBigqueryRemoved[] = {"grant", "index", "key", "offset", "table", "values"};

// Words TRINO_RESERVED_WORDS adds to COMMON_RESERVED_WORDS (21).
constexpr std::string_view kTrinoAdded[] = {
    "current_catalog", "current_path", "current_role", "current_schema", "deallocate", "describe", "extract",
    "json_array", "json_exists", "json_object", "json_query", "json_table", "json_value", "listagg", "normalize",
    "prepare", "recursive", "skip", "trim", "uescape", "unnest",
};

constexpr std::string_view kTrinoRemoved[] = {"key"};

}  // namespace

struct ReservedWordSetBuilder {
  static ReservedWordSet full(std::span<const std::string_view> words) {
    ReservedWordSet set;
    set.words_.reserve(words.size());
    set.words_.insert(words.begin(), words.end());
    return set;
  }
  static ReservedWordSet derived(const ReservedWordSet& base, std::span<const std::string_view> added,
                                 std::span<const std::string_view> removed = {}) {
    ReservedWordSet set = base;
    set.words_.insert(added.begin(), added.end());
    for (std::string_view w : removed) set.words_.erase(w);
    return set;
  }
};

using B = ReservedWordSetBuilder;

const ReservedWordSet& COMMON_RESERVED_WORDS() {
  static const ReservedWordSet set = B::full(kCommonList);
  return set;
}
const ReservedWordSet& SQLITE_RESERVED_WORDS() {
  static const ReservedWordSet set = B::full(kSqliteList);
  return set;
}
const ReservedWordSet& REDSHIFT_RESERVED_WORDS() {
  static const ReservedWordSet set = B::full(kRedshiftList);
  return set;
}
const ReservedWordSet& STARROCKS_RESERVED_WORDS() {
  static const ReservedWordSet set = B::full(kStarrocksList);
  return set;
}
const ReservedWordSet& MYSQL_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(COMMON_RESERVED_WORDS(), kMysqlAdded, kMysqlRemoved);
  return set;
}
const ReservedWordSet& DORIS_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(MYSQL_RESERVED_WORDS(), kDorisAdded);
  return set;
}
const ReservedWordSet& SINGLESTORE_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(MYSQL_RESERVED_WORDS(), kSinglestoreAdded, kSinglestoreRemoved);
  return set;
}
const ReservedWordSet& POSTGRESQL_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(COMMON_RESERVED_WORDS(), kPostgresqlAdded, kPostgresqlRemoved);
  return set;
}
const ReservedWordSet& DUCKDB_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(POSTGRESQL_RESERVED_WORDS(), kDuckdbAdded, kDuckdbRemoved);
  return set;
}
const ReservedWordSet& BIGQUERY_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(COMMON_RESERVED_WORDS(), kBigqueryAdded, kBigqueryRemoved);
  return set;
}
const ReservedWordSet& TRINO_RESERVED_WORDS() {
  static const ReservedWordSet set = B::derived(COMMON_RESERVED_WORDS(), kTrinoAdded, kTrinoRemoved);
  return set;
}

const ReservedWordSet* reserved_words_for(uint8_t dialect_id) {
  if (dialect_id >= kDialectCount) return nullptr;
  using D = DialectType;
  switch (static_cast<D>(dialect_id)) {
    case D::PostgreSQL:
    case D::Materialize:
    case D::RisingWave:
    case D::CockroachDB:
      return &POSTGRESQL_RESERVED_WORDS();
    case D::MySQL:
    case D::TiDB:
      return &MYSQL_RESERVED_WORDS();
    case D::BigQuery:
      return &BIGQUERY_RESERVED_WORDS();
    case D::DuckDB:
      return &DUCKDB_RESERVED_WORDS();
    case D::SQLite:
      return &SQLITE_RESERVED_WORDS();
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return &TRINO_RESERVED_WORDS();
    case D::Redshift:
      return &REDSHIFT_RESERVED_WORDS();
    case D::Doris:
      return &DORIS_RESERVED_WORDS();
    case D::StarRocks:
      return &STARROCKS_RESERVED_WORDS();
    case D::SingleStore:
      return &SINGLESTORE_RESERVED_WORDS();
    case D::Druid:
    case D::Tableau:
    case D::Dune:
    case D::Drill:
    case D::Dremio:
    case D::Exasol:
    case D::DataFusion:
      return &COMMON_RESERVED_WORDS();
    default:
      return nullptr;
  }
}

bool is_reserved_word(uint8_t dialect_id, std::string_view name) {
  constexpr std::size_t kMax = 128;
  if (name.size() > kMax) return false;
  const ReservedWordSet* set = reserved_words_for(dialect_id);
  if (!set) return false;
  char lower[kMax];
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return set->contains(std::string_view(lower, name.size()));
}

}  // namespace zsql
