// Reserved-word quoting: identifiers the dialect cannot take unquoted (a leading digit, characters
// other than ASCII letters, digits and "_", or a reserved word of the dialect) get their quoted
// flag set. No flag is cleared and no name changes.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ast/slots.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;
using D = DialectType;

constexpr std::string_view kCommonWords =
    "ADD ALL ALTER AND ANY AS ASC BETWEEN BY CASE CAST CHECK COLUMN CONSTRAINT CREATE CROSS CURRENT CURRENT_DATE "
    "CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER DATABASE DEFAULT DELETE DESC DISTINCT DROP ELSE END ESCAPE EXCEPT "
    "EXISTS FALSE FETCH FOR FOREIGN FROM FULL GRANT GROUP HAVING IF IN INDEX INNER INSERT INTERSECT INTO IS JOIN KEY "
    "LEFT LIKE LIMIT NATURAL NOT NULL OFFSET ON OR ORDER OUTER PRIMARY REFERENCES REPLACE RETURNING RIGHT ROLLBACK ROW "
    "ROWS SELECT SESSION_USER SET SOME TABLE THEN TO TRUE TRUNCATE UNION UNIQUE UPDATE USING VALUES VIEW WHEN WHERE "
    "WINDOW WITH";

struct DialectWords {
  std::initializer_list<D> dialects;
  std::string_view words;
};

const DialectWords kDialectWords[] = {
    {{D::PostgreSQL, D::CockroachDB},
     "ANALYSE ANALYZE ARRAY AUTHORIZATION BINARY BOTH COLLATE CONCURRENTLY DO FREEZE ILIKE INITIALLY ISNULL LATERAL "
     "LEADING LOCALTIME LOCALTIMESTAMP NOTNULL ONLY OVERLAPS PLACING SIMILAR SYMMETRIC TABLESAMPLE TRAILING VARIADIC "
     "VERBOSE"},
    {{D::MySQL},
     "ANALYZE BOTH CHANGE CONDITION DATABASES DAY_HOUR DAY_MICROSECOND DAY_MINUTE DAY_SECOND DELAYED DETERMINISTIC "
     "DIV DUAL EACH ELSEIF ENCLOSED EXPLAIN FLOAT4 FLOAT8 FORCE HOUR_MICROSECOND HOUR_MINUTE HOUR_SECOND IGNORE "
     "INFILE INT1 INT2 INT3 INT4 INT8 ITERATE KEYS KILL LEADING LEAVE LINES LOAD LOCK LONG LONGBLOB LONGTEXT LOOP "
     "LOW_PRIORITY MATCH MEDIUMBLOB MEDIUMINT MEDIUMTEXT MINUTE_MICROSECOND MINUTE_SECOND MOD MODIFIES "
     "NO_WRITE_TO_BINLOG OPTIMIZE OPTIONALLY OUT OUTFILE PURGE READS REGEXP RELEASE RENAME REPEAT REQUIRE RESIGNAL "
     "RETURN REVOKE RLIKE SCHEMA SCHEMAS SECOND_MICROSECOND SENSITIVE SEPARATOR SHOW SIGNAL SPATIAL SQL SQLEXCEPTION "
     "SQLSTATE SQLWARNING SQL_BIG_RESULT SQL_CALC_FOUND_ROWS SQL_SMALL_RESULT SSL STARTING STRAIGHT_JOIN TERMINATED "
     "TINYBLOB TINYINT TINYTEXT TRAILING TRIGGER UNDO UNLOCK UNSIGNED USAGE UTC_DATE UTC_TIME UTC_TIMESTAMP "
     "VARBINARY VARCHARACTER WHILE WRITE XOR YEAR_MONTH ZEROFILL"},
    {{D::BigQuery},
     "ASSERT_ROWS_MODIFIED COLLATE CONTAINS CUBE DEFINE ENUM EXTRACT FOLLOWING GROUPING GROUPS HASH IGNORE LATERAL "
     "LOOKUP MERGE NEW NO NULLS OF OVER PARTITION PRECEDING PROTO RANGE RECURSIVE RESPECT ROLLUP STRUCT TABLESAMPLE "
     "TREAT UNBOUNDED WITHIN"},
    {{D::Snowflake},
     "ACCOUNT BOTH CONNECT FOLLOWING ILIKE INCREMENT ISSUE LATERAL LEADING LOCALTIME LOCALTIMESTAMP MINUS QUALIFY "
     "REGEXP RLIKE SOME START TABLESAMPLE TOP TRAILING TRY_CAST"},
    {{D::DuckDB},
     "ANALYSE ANALYZE ARRAY BOTH LATERAL LEADING LOCALTIME LOCALTIMESTAMP PLACING QUALIFY SIMILAR TABLESAMPLE TRAILING"},
    {{D::Hive, D::Spark, D::Databricks},
     "BOTH CLUSTER DISTRIBUTE EXCHANGE EXTENDED FUNCTION LATERAL LEADING MACRO OVER PARTITION PERCENT RANGE READS "
     "REDUCE REGEXP REVOKE RLIKE ROLLUP SEMI SORT TABLESAMPLE TRAILING TRANSFORM UNBOUNDED UNIQUEJOIN"},
    {{D::Trino, D::Presto, D::Athena},
     "CUBE DEALLOCATE DESCRIBE EXECUTE EXTRACT GROUPING LATERAL LOCALTIME LOCALTIMESTAMP NORMALIZE PREPARE ROLLUP SOME "
     "TABLESAMPLE UESCAPE UNNEST"},
    {{D::Redshift},
     "AZ64 BZIP2 DELTA DELTA32K DISTSTYLE ENCODE GZIP ILIKE LIMIT LUNS LZO LZOP MOSTLY13 MOSTLY32 MOSTLY8 RAW SIMILAR "
     "SNAPSHOT SORTKEY SYSDATE TOP ZSTD"},
    {{D::TSQL, D::Fabric},
     "BACKUP BREAK BROWSE BULK CASCADE CHECKPOINT CLOSE CLUSTERED COALESCE COMPUTE CONTAINS CONTAINSTABLE CONTINUE "
     "CONVERT DBCC DEALLOCATE DENY DISK DISTRIBUTED DUMP ERRLVL EXEC EXECUTE EXIT EXTERNAL FILE FILLFACTOR FREETEXT "
     "FREETEXTTABLE FUNCTION GOTO HOLDLOCK IDENTITY IDENTITYCOL IDENTITY_INSERT KILL LINENO MERGE NONCLUSTERED NULLIF "
     "OF OFF OFFSETS OPEN OPENDATASOURCE OPENQUERY OPENROWSET OPENXML OVER PERCENT PIVOT PLAN PRINT PROC PROCEDURE "
     "PUBLIC RAISERROR READ READTEXT RECONFIGURE REPLICATION RESTORE RESTRICT REVERT ROWCOUNT ROWGUIDCOL RULE SAVE "
     "SECURITYAUDIT SEMANTICKEYPHRASETABLE SEMANTICSIMILARITYDETAILSTABLE SEMANTICSIMILARITYTABLE SETUSER SHUTDOWN "
     "STATISTICS SYSTEM_USER TEXTSIZE TOP TRAN TRANSACTION TRIGGER TSEQUAL UNPIVOT UPDATETEXT WAITFOR WRITETEXT"},
    {{D::Oracle},
     "ACCESS AUDIT CLUSTER COMMENT COMPRESS CONNECT EXCLUSIVE FILE IDENTIFIED IMMEDIATE INCREMENT INITIAL LEVEL LOCK "
     "LONG MAXEXTENTS MINUS MODE NOAUDIT NOCOMPRESS NOWAIT NUMBER OF OFFLINE ONLINE PCTFREE PRIOR RAW RENAME RESOURCE "
     "REVOKE SHARE SIZE START SUCCESSFUL SYNONYM SYSDATE TRIGGER UID VALIDATE VARCHAR2 WHENEVER"},
    {{D::ClickHouse},
     "ANTI ARRAY ASOF FINAL FORMAT GLOBAL INF KILL MATERIALIZED NAN PREWHERE SAMPLE SEMI SETTINGS TOP"},
};

constexpr std::string_view kDefaultWords =
    "ANALYZE ARRAY BOTH CUBE GROUPING LATERAL LEADING LOCALTIME LOCALTIMESTAMP OVER PARTITION QUALIFY RANGE ROLLUP "
    "SIMILAR SOME TABLESAMPLE TRAILING";

using WordSet = std::unordered_set<std::string_view>;

void add_words(WordSet& set, std::string_view words) {
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    set.insert(words.substr(start, end - start));
    start = end + 1;
  }
}

bool is_ascii_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void quote_if_needed(Identifier& id, const WordSet& reserved) {
  if (id.quoted || id.name.empty() || id.name == "*") return;
  const std::string& n = id.name;
  if (n.front() >= '0' && n.front() <= '9') {
    id.quoted = true;
    return;
  }
  for (char c : n) {
    if (!is_ascii_word_char(c)) {
      id.quoted = true;
      return;
    }
  }
  std::string upper(n);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (reserved.contains(upper)) id.quoted = true;
}

// The kinds the walk enters, by their snake_case names (unknown names are skipped).
constexpr std::string_view kWalkedKinds[] = {
    "identifier", "column", "table", "star", "select", "union", "intersect", "except", "subquery", "values", "pivot",
    "unpivot", "with", "cte", "insert", "update", "delete", "merge", "return_stmt", "returning", "from", "join",
    "joined_table", "where", "group_by", "having", "order_by", "ordered", "limit", "offset", "qualify", "lateral_view",
    "lateral", "window", "over", "within_group", "filter", "alias", "paren", "annotated", "braced_wildcard", "cast",
    "try_cast", "safe_cast", "case", "not", "neg", "bitwise_not", "is_true", "is_false", "is_null", "exists", "in",
    "between", "like", "ilike", "function", "aggregate_function", "window_function", "anonymous", "array", "struct",
    "tuple", "dot", "scope_resolution", "d_pipe", "subscript", "and", "or", "add", "sub", "mul", "div", "mod", "eq",
    "neq", "lt", "lte", "gt", "gte", "match", "bitwise_and", "bitwise_or", "bitwise_xor", "bitwise_left_shift",
    "bitwise_right_shift", "concat", "adjacent", "ts_match", "property_e_q", "array_contains_all",
    "array_contained_by", "array_overlaps", "j_s_o_n_b_contains_all_top_keys", "j_s_o_n_b_contains_any_top_keys",
    "j_s_o_n_b_delete_at_path", "extends_left", "extends_right", "is", "member_of", "null_safe_eq", "null_safe_neq",
    "glob",
};

const std::array<bool, kKindCount>& walked_kinds() {
  static const std::array<bool, kKindCount> table = [] {
    std::array<bool, kKindCount> t{};
    for (std::string_view name : kWalkedKinds)
      if (std::optional<NodeKind> k = kind_from_name(name)) t[static_cast<std::size_t>(*k)] = true;
    return t;
  }();
  return table;
}

void quote_table_ref(TableRef& t, const WordSet& reserved) {
  quote_if_needed(t.name, reserved);
  if (t.schema) quote_if_needed(*t.schema, reserved);
  if (t.catalog) quote_if_needed(*t.catalog, reserved);
  if (t.alias) quote_if_needed(*t.alias, reserved);
  for (Identifier& c : t.column_aliases) quote_if_needed(c, reserved);
}

void quote_cte(Cte& c, const WordSet& reserved) {
  quote_if_needed(c.alias, reserved);
  for (Identifier& col : c.columns) quote_if_needed(col, reserved);
}

// The identifiers a node holds directly (names, qualifiers, aliases, alias and column lists).
void quote_own_identifiers(Expression& node, const WordSet& reserved) {
  switch (node.kind()) {
    case K::Identifier:
      quote_if_needed(node.payload<K::Identifier>(), reserved);
      break;
    case K::Column: {
      Column& c = node.payload<K::Column>();
      quote_if_needed(c.name, reserved);
      if (c.table) quote_if_needed(*c.table, reserved);
      break;
    }
    case K::Table:
      quote_table_ref(node.payload<K::Table>(), reserved);
      break;
    case K::Star: {
      Star& s = node.payload<K::Star>();
      if (s.table) quote_if_needed(*s.table, reserved);
      if (s.except)
        for (Identifier& e : *s.except) quote_if_needed(e, reserved);
      if (s.replace)
        for (Alias& a : *s.replace) quote_if_needed(a.alias, reserved);
      if (s.rename)
        for (auto& [from, to] : *s.rename) {
          quote_if_needed(from, reserved);
          quote_if_needed(to, reserved);
        }
      break;
    }
    case K::Alias: {
      Alias& a = node.payload<K::Alias>();
      quote_if_needed(a.alias, reserved);
      for (Identifier& c : a.column_aliases) quote_if_needed(c, reserved);
      break;
    }
    case K::Subquery: {
      Subquery& s = node.payload<K::Subquery>();
      if (s.alias) quote_if_needed(*s.alias, reserved);
      for (Identifier& c : s.column_aliases) quote_if_needed(c, reserved);
      break;
    }
    case K::Cte:
      quote_cte(node.payload<K::Cte>(), reserved);
      break;
    case K::Join:
      for (Identifier& u : node.payload<K::Join>().using_) quote_if_needed(u, reserved);
      break;
    case K::Select: {
      Select& s = node.payload<K::Select>();
      if (s.with)
        for (Cte& c : s.with->ctes) quote_cte(c, reserved);
      for (Join& j : s.joins)
        for (Identifier& u : j.using_) quote_if_needed(u, reserved);
      for (LateralView& v : s.lateral_views) {
        if (v.table_alias) quote_if_needed(*v.table_alias, reserved);
        for (Identifier& c : v.column_aliases) quote_if_needed(c, reserved);
      }
      if (s.windows)
        for (NamedWindow& w : *s.windows) quote_if_needed(w.name, reserved);
      break;
    }
    case K::Insert: {
      Insert& i = node.payload<K::Insert>();
      quote_table_ref(i.table, reserved);
      for (Identifier& c : i.columns) quote_if_needed(c, reserved);
      break;
    }
    case K::Update:
      quote_table_ref(node.payload<K::Update>().table, reserved);
      break;
    case K::Delete:
      quote_table_ref(node.payload<K::Delete>().table, reserved);
      break;
    default:
      break;
  }
}

}  // namespace

Expression quote_reserved_identifiers(Expression statement, DialectType dialect) {
  WordSet reserved;
  add_words(reserved, kCommonWords);
  bool found = false;
  for (const DialectWords& d : kDialectWords) {
    for (D member : d.dialects) {
      if (member == dialect) {
        add_words(reserved, d.words);
        found = true;
      }
    }
  }
  if (!found) add_words(reserved, kDefaultWords);
  const auto& walked = walked_kinds();
  // The tree belongs to the call: nodes are changed in place through the child visit's views.
  std::vector<Expression*> stack{&statement};
  std::vector<const Expression*> children;
  while (!stack.empty()) {
    Expression* node = stack.back();
    stack.pop_back();
    if (!walked[static_cast<std::size_t>(node->kind())]) continue;
    quote_own_identifiers(*node, reserved);
    children.clear();
    visit_children_list(*node, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(const_cast<Expression*>(*it));
  }
  return statement;
}

}  // namespace zsql
