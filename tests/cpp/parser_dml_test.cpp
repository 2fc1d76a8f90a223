// Data-changing statements: INSERT (directory form, OUTPUT, ON CONFLICT, ON DUPLICATE KEY UPDATE,
// multi-table), MERGE, LOAD DATA, EXPORT DATA, PUT, CREATE STAGE kept as text, the clauses after a
// statement-level query, PREPARE, EXECUTE, CACHE TABLE and SUMMARIZE.
//
// Each reader runs on a parser positioned where the statement dispatcher hands over. A result is
// shown as a compact sketch of the tree (only what the parse filled in), followed by " | rest: ..."
// with the tokens left at the cursor, so that every case also says where the statement ended.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "parser_test_util.hpp"

namespace zsql {
namespace {

using D = DialectType;
using K = NodeKind;
using test::make_parser;

// ---- sketches ----

std::string sketch(const Expression& e);

std::string join(const std::vector<Expression>& items) {
  std::string out;
  for (const Expression& item : items) {
    if (!out.empty()) out += ", ";
    out += sketch(item);
  }
  return out;
}

std::string list(const std::vector<Expression>& items) { return "[" + join(items) + "]"; }

std::string name(const Identifier& id) { return id.quoted ? "\"" + id.name + "\"" : id.name; }

std::string table_text(const TableRef& t) {
  std::string out;
  if (t.catalog) out += name(*t.catalog) + ".";
  if (t.schema) out += name(*t.schema) + ".";
  out += name(t.name);
  if (!t.hints.empty()) out += " hints=" + list(t.hints);
  return out;
}

std::string literal_text(const Literal& lit) {
  if (const auto* s = lit.get_if<Literal::String>()) return "'" + s->value + "'";
  if (const auto* n = lit.get_if<Literal::Number>()) return n->value;
  if (const auto* n = lit.get_if<Literal::NationalString>()) return "N'" + n->value + "'";
  return debug_text(lit);
}

std::string ordered_text(const Ordered& o) { return sketch(o.this_) + (o.desc ? " DESC" : ""); }

std::string ordered_list(const std::vector<Ordered>& items) {
  std::string out;
  for (const Ordered& o : items) out += (out.empty() ? "" : ", ") + ordered_text(o);
  return "[" + out + "]";
}

std::string texts(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
  return "[" + out + "]";
}

std::string opt(const std::optional<Expression>& e) { return e ? sketch(*e) : "-"; }

std::string insert_text(const Insert& i) {
  std::string out = "INSERT";
  auto add = [&](std::string part) { out += " " + std::move(part); };
  if (!i.table.name.name.empty() || i.table.schema) add("table=" + table_text(i.table));
  if (!i.columns.empty()) {
    std::string cols;
    for (const Identifier& c : i.columns) cols += (cols.empty() ? "" : ", ") + name(c);
    add("cols=[" + cols + "]");
  }
  if (!i.values.empty()) {
    std::string rows;
    for (const auto& row : i.values) rows += (rows.empty() ? "" : ", ") + list(row);
    add("values=[" + rows + "]");
  }
  if (i.query) add("query=" + sketch(*i.query));
  if (i.overwrite) add("overwrite");
  if (!i.partition.empty()) {
    std::string parts;
    for (const auto& [n, v] : i.partition) parts += (parts.empty() ? "" : ", ") + name(n) + (v ? "=" + sketch(*v) : "");
    add("partition=[" + parts + "]");
  }
  if (i.directory) {
    const DirectoryInsert& d = *i.directory;
    std::string dir = std::string(d.local ? "local " : "") + "'" + d.path + "'";
    if (d.row_format) {
      const RowFormat& f = *d.row_format;
      dir += " format(";
      if (f.delimited) dir += "delimited";
      auto term = [&](const char* label, const std::optional<std::string>& v) {
        if (v) dir += std::string(" ") + label + "='" + *v + "'";
      };
      term("fields", f.fields_terminated_by);
      term("items", f.collection_items_terminated_by);
      term("keys", f.map_keys_terminated_by);
      term("lines", f.lines_terminated_by);
      term("null", f.null_defined_as);
      dir += ")";
    }
    if (d.stored_as) dir += " stored=" + *d.stored_as;
    add("directory={" + dir + "}");
  }
  if (!i.returning.empty()) add("returning=" + list(i.returning));
  if (i.output) add("output=" + list(i.output->columns) + (i.output->into_table ? " into=" + sketch(*i.output->into_table) : ""));
  if (i.on_conflict) add(sketch(*i.on_conflict));
  if (!i.leading_comments.empty()) add("leading=" + texts(i.leading_comments));
  if (i.if_exists) add("if_exists");
  if (i.ignore) add("ignore");
  if (i.source_alias) add("source_alias=" + name(*i.source_alias));
  if (i.alias) add("alias=" + name(*i.alias) + (i.alias_explicit_as ? " (AS)" : ""));
  if (i.default_values) add("default_values");
  if (i.by_name) add("by_name");
  if (i.conflict_action) add("or=" + *i.conflict_action);
  if (i.is_replace) add("is_replace");
  if (i.hint) add("hint");
  if (i.replace_where) add("replace_where=" + sketch(*i.replace_where));
  if (i.source) add("source=" + sketch(*i.source));
  if (i.function_target) add("function=" + sketch(*i.function_target));
  if (i.partition_by) add("partition_by=" + sketch(*i.partition_by));
  if (!i.settings.empty()) add("settings=" + list(i.settings));
  return out;
}

std::string sketch(const Expression& e) {
  switch (e.kind()) {
    case K::Identifier: return name(e.as<Identifier>());
    case K::Column: {
      const Column& c = e.as<Column>();
      return (c.table ? name(*c.table) + "." : "") + name(c.name);
    }
    case K::Literal: return literal_text(e.as<Literal>());
    case K::Boolean: return e.as<BooleanLiteral>().value ? "TRUE" : "FALSE";
    case K::Null: return "NULL";
    case K::Var: return "V(" + e.as<Var>().this_ + ")";
    case K::Command: return "Command(" + e.as<Command>().this_ + ")";
    case K::Raw: return "Raw(" + e.as<Raw>().sql + ")";
    case K::Tuple: return "T" + list(e.as<Tuple>().expressions);
    case K::Where: return "W(" + sketch(e.as<Where>().this_) + ")";
    case K::Star: return "*";
    case K::Placeholder: return "?";
    case K::Paren: return "(" + sketch(e.as<Paren>().this_) + ")";
    case K::Table: return table_text(e.as<TableRef>());
    case K::Ordered: return ordered_text(e.as<Ordered>());
    case K::Alias: {
      const Alias& a = e.as<Alias>();
      return sketch(a.this_) + " AS " + name(a.alias) + (a.alias_explicit_as ? " (AS)" : "");
    }
    case K::Annotated: {
      const Annotated& a = e.as<Annotated>();
      return sketch(a.this_) + " /*" + texts(a.trailing_comments) + "*/";
    }
    case K::Function: {
      const Function& f = e.as<Function>();
      return f.name + "(" + join(f.args) + ")";
    }
    case K::Insert: return insert_text(e.as<Insert>());
    case K::OnConflict: {
      const OnConflict& c = e.as<OnConflict>();
      std::string out = "OnConflict(";
      if (c.duplicate) out += "duplicate=" + sketch(*c.duplicate) + " exprs=" + list(c.expressions);
      if (c.conflict_keys) out += "keys=" + sketch(*c.conflict_keys) + " ";
      if (c.constraint) out += "constraint=" + sketch(*c.constraint) + " ";
      if (c.index_predicate) out += "index=" + sketch(*c.index_predicate) + " ";
      if (c.action) out += "action=" + sketch(*c.action);
      if (c.where_) out += " where=" + sketch(*c.where_);
      return out + ")";
    }
    case K::MultitableInserts: {
      const MultitableInserts& m = e.as<MultitableInserts>();
      std::string out = "Multi(" + m.kind + (m.overwrite ? " overwrite" : "");
      if (!m.leading_comments.empty()) out += " leading=" + texts(m.leading_comments);
      out += " [";
      for (std::size_t k = 0; k < m.expressions.size(); ++k) {
        const ConditionalInsert& b = m.expressions[k].as<ConditionalInsert>();
        if (k) out += "; ";
        if (b.expression) out += "when " + sketch(*b.expression) + " ";
        if (b.else_) out += "else=" + sketch(*b.else_) + " ";
        out += sketch(b.this_);
      }
      return out + "] source=" + opt(m.source) + ")";
    }
    case K::Merge: {
      const Merge& m = e.as<Merge>();
      std::string out = "Merge(" + sketch(m.this_) + " USING " + sketch(m.using_);
      if (m.on) out += " ON " + sketch(*m.on);
      if (m.using_cond) out += " using_cond=" + sketch(*m.using_cond);
      if (m.whens) out += " " + sketch(*m.whens);
      if (m.returning) out += " " + sketch(*m.returning);
      return out + ")";
    }
    case K::Whens: return list(e.as<Whens>().expressions);
    case K::When: {
      const When& w = e.as<When>();
      std::string out = "When(matched=" + opt(w.matched);
      if (w.source) out += " source=" + sketch(*w.source);
      if (w.condition) out += " and=" + sketch(*w.condition);
      return out + " then=" + sketch(w.then) + ")";
    }
    case K::Returning: {
      const Returning& r = e.as<Returning>();
      return "Returning(" + list(r.expressions) + (r.into ? " into=" + sketch(*r.into) : "") + ")";
    }
    case K::Subquery: {
      const Subquery& s = e.as<Subquery>();
      std::string out = "Subquery(" + sketch(s.this_);
      if (s.alias) out += " alias=" + name(*s.alias);
      if (!s.column_aliases.empty()) {
        std::string cols;
        for (const Identifier& c : s.column_aliases) cols += (cols.empty() ? "" : ", ") + name(c);
        out += " cols=[" + cols + "]";
      }
      if (s.distribute_by) out += " distribute=" + list(s.distribute_by->expressions);
      if (s.sort_by) out += " sort=" + ordered_list(s.sort_by->expressions);
      if (s.cluster_by) out += " cluster=" + ordered_list(s.cluster_by->expressions);
      if (s.order_by) out += " order=" + ordered_list(s.order_by->expressions);
      if (s.limit) out += " limit=" + sketch(s.limit->this_);
      if (s.offset) out += " offset=" + sketch(s.offset->this_);
      return out + ")";
    }
    case K::LoadData: {
      const LoadData& l = e.as<LoadData>();
      std::string out = "LoadData(";
      if (l.local) out += "local ";
      out += "'" + l.inpath + "'";
      if (l.overwrite) out += " overwrite";
      out += " table=" + sketch(l.table);
      if (!l.partition.empty()) {
        std::string parts;
        for (const auto& [n, v] : l.partition) parts += (parts.empty() ? "" : ", ") + name(n) + "=" + sketch(v);
        out += " partition=[" + parts + "]";
      }
      if (l.input_format) out += " inputformat='" + *l.input_format + "'";
      if (l.serde) out += " serde='" + *l.serde + "'";
      return out + ")";
    }
    case K::Export: {
      const Export& x = e.as<Export>();
      std::string out = "Export(" + sketch(x.this_);
      if (x.connection) out += " connection=" + sketch(*x.connection);
      if (!x.options.empty()) out += " options=" + list(x.options);
      return out + ")";
    }
    case K::Put: {
      const PutStmt& p = e.as<PutStmt>();
      std::string out = "Put(" + p.source + (p.source_quoted ? " (quoted)" : "") + " -> " + sketch(p.target);
      for (const CopyParameter& param : p.params)
        out += " " + param.name + (param.value ? "=" + sketch(*param.value) : "") + (param.eq ? "" : " (no eq)");
      return out + ")";
    }
    case K::Prepare: {
      const PrepareStatement& p = e.as<PrepareStatement>();
      std::string types;
      for (const DataType& t : p.parameter_types) types += (types.empty() ? "" : ", ") + Parser::data_type_to_text(t);
      return "Prepare(" + name(p.name) + " types=[" + types + "] " + sketch(p.statement) + ")";
    }
    case K::Execute: {
      const ExecuteStatement& x = e.as<ExecuteStatement>();
      std::string out = "Execute(" + sketch(x.this_);
      if (x.return_status) out += " status=" + *x.return_status;
      for (const ExecuteParameter& p : x.parameters)
        out += " " + p.name + "=" + sketch(p.value) + (p.positional ? " (positional)" : "") + (p.output ? " OUTPUT" : "");
      if (!x.arguments.empty()) out += " args=" + list(x.arguments);
      if (x.prepared) out += " prepared";
      if (x.suffix) out += " suffix=" + *x.suffix;
      return out + ")";
    }
    case K::Cache: {
      const Cache& c = e.as<Cache>();
      std::string out = "Cache(" + name(c.table) + (c.lazy ? " lazy" : "");
      if (!c.options.empty()) {
        out += " options=[";
        for (std::size_t k = 0; k < c.options.size(); ++k)
          out += (k ? ", " : "") + sketch(c.options[k].first) + "=" + sketch(c.options[k].second);
        out += "]";
      }
      if (c.query) out += " query=" + sketch(*c.query);
      return out + ")";
    }
    case K::Summarize: {
      const Summarize& s = e.as<Summarize>();
      return "Summarize(" + sketch(s.this_) + (s.table ? " table=" + sketch(*s.table) : "") + ")";
    }
    default:
      break;
  }
  if (const BinaryOp* op = e.get_if<BinaryOp>())
    return std::string(e.variant_name()) + "(" + sketch(op->left) + ", " + sketch(op->right) + ")";
  return std::string(e.variant_name());
}

// ---- running a reader ----

using Reader = std::function<Result<Expression>(Parser&)>;

// The sketch of what `read` gives on `sql` (or "error: <message>"), with the tokens left at the cursor.
std::string run(std::string_view sql, D dialect, const Reader& read) {
  Parser p = make_parser(sql, dialect);
  auto r = read(p);
  if (!r.ok()) return "error: " + r.error().message;
  std::string out = sketch(*r);
  std::string rest;
  for (std::size_t i = p.current; i < p.token_list.size(); ++i) rest += (rest.empty() ? "" : " ") + std::string(p.token_list[i].text());
  if (!rest.empty()) out += " | rest: " + rest;
  return out;
}

struct Case {
  const char* sql;
  D dialect;
  const char* expected;  // the sketch; an "error: " prefix compares the message's beginning
};

void expect_cases(const std::vector<Case>& cases, const Reader& read) {
  for (const Case& c : cases) {
    std::string got = run(c.sql, c.dialect, read);
    std::string expected = c.expected;
    if (expected.rfind("error: ", 0) == 0 && got.rfind("error: ", 0) == 0) {
      EXPECT_EQ(got.substr(0, expected.size()), expected) << c.sql;
    } else {
      EXPECT_EQ(got, expected) << c.sql;
    }
  }
}

const Reader kInsert = [](Parser& p) { return p.parse_insert(); };
// The dispatcher consumes MERGE and SUMMARIZE before it calls their readers.
const Reader kMerge = [](Parser& p) {
  p.advance();
  return p.parse_merge();
};
const Reader kSummarize = [](Parser& p) {
  p.advance();
  return p.parse_summarize();
};

// ---- INSERT ----

TEST(ParserDmlInsert, TargetsAndHeadClauses) {
  expect_cases({
      {"INSERT OR IGNORE INTO t VALUES (1)", D::Generic, "INSERT table=t values=[[1]] or=IGNORE"},
      {"insert or rollback into t values (1)", D::Generic, "INSERT table=t values=[[1]] or=ROLLBACK"},
      {"INSERT OR abort INTO t VALUES (1)", D::Generic, "INSERT table=t values=[[1]] or=ABORT"},
      {"INSERT OR fail INTO t VALUES (1)", D::SQLite, "INSERT table=t values=[[1]] or=FAIL"},
      {"INSERT OR REPLACE INTO t VALUES (1)", D::SQLite, "INSERT table=t values=[[1]] or=REPLACE"},
      {"INSERT IGNORE INTO t VALUES (1)", D::MySQL, "INSERT table=t values=[[1]] ignore"},
      {"INSERT OVERWRITE TABLE t SELECT 1", D::Hive, "INSERT table=t query=Select overwrite"},
      {"INSERT OVERWRITE LOCAL t SELECT 1", D::Hive, "INSERT table=t query=Select overwrite"},
      {"INSERT INTO a.b.c VALUES (1)", D::Generic, "INSERT table=a.b.c values=[[1]]"},
      {"INSERT INTO TABLE a.b VALUES (1)", D::Generic, "INSERT table=a.b values=[[1]]"},
      {"INSERT INTO \"S\".select VALUES (1)", D::Generic, "INSERT table=\"S\".select values=[[1]]"},
      {"INSERT INTO t AS x (a) VALUES (1)", D::PostgreSQL, "INSERT table=t cols=[a] values=[[1]] alias=x (AS)"},
      {"INSERT INTO t x (a) VALUES (1)", D::Generic, "INSERT table=t cols=[a] values=[[1]] alias=x"},
      {"INSERT INTO t IF EXISTS VALUES (1)", D::Generic, "INSERT table=t values=[[1]] if_exists"},
      {"INSERT INTO t REPLACE WHERE d > 1 SELECT * FROM s", D::Databricks,
       "INSERT table=t query=Select replace_where=Gt(d, 1)"},
      {"INSERT INTO t REPLACE SELECT 1", D::Generic, "INSERT table=t query=Select"},
      {"INSERT INTO t PARTITION (p = 1, q) (a) VALUES (1)", D::Hive,
       "INSERT table=t cols=[a] values=[[1]] partition=[p=1, q]"},
      {"INSERT INTO t PARTITION BY y % 4 VALUES (1)", D::ClickHouse,
       "INSERT table=t values=[[1]] partition_by=Mod(y, 4)"},
      {"INSERT INTO t SETTINGS a = 1, b = 2 VALUES (1)", D::ClickHouse,
       "INSERT table=t values=[[1]] settings=[Eq(a, 1), Eq(b, 2)]"},
      {"INSERT INTO FUNCTION remote('h', db.t) VALUES (1)", D::ClickHouse,
       "INSERT values=[[1]] function=remote('h', db.t)"},
      {"INSERT INTO FUNCTION f() SELECT 1", D::ClickHouse, "INSERT query=Select function=f()"},
      {"/* lead */ INSERT INTO t VALUES (1)", D::Generic, "INSERT table=t values=[[1]] leading=[/* lead */]"},
  }, kInsert);
}

TEST(ParserDmlInsert, RowsAndSources) {
  expect_cases({
      {"INSERT INTO t VALUES (1, DEFAULT), ()", D::Generic, "INSERT table=t values=[[1, V(DEFAULT)], []]"},
      {"INSERT INTO t VALUES (1, 2,)", D::Generic, "INSERT table=t values=[[1, 2]]"},
      {"INSERT INTO t VALUES (1 AS a, 'x')", D::Generic, "INSERT table=t values=[[1 AS a, 'x']]"},
      {"INSERT INTO t VALUES (1 /* one */, x /* col */, NULL /* nil */)", D::Generic,
       "INSERT table=t values=[[1 /*[/* one */]*/, x, NULL /*[/* nil */]*/]]"},
      {"INSERT INTO t (a, b) VALUES (1, 2), (3, 4); SELECT 1", D::Generic,
       "INSERT table=t cols=[a, b] values=[[1, 2], [3, 4]] | rest: ; SELECT 1"},
      {"INSERT INTO t (SELECT 1)", D::Generic, "INSERT table=t query=Subquery(Select)"},
      {"INSERT INTO t WITH q AS (SELECT 1) SELECT * FROM q", D::Generic, "INSERT table=t query=Select"},
      {"INSERT INTO t SET a = 1, b = DEFAULT", D::MySQL, "INSERT table=t cols=[a, b] values=[[1, Command(DEFAULT)]]"},
      {"INSERT INTO t (x) SET a = 1", D::MySQL, "INSERT table=t cols=[x, a] values=[[1]]"},
      {"INSERT INTO t DEFAULT VALUES", D::PostgreSQL, "INSERT table=t default_values"},
      {"INSERT INTO t DEFAULT VALUES RETURNING id", D::PostgreSQL, "INSERT table=t returning=[id] default_values"},
      {"INSERT INTO t DEFAULT SELECT 1", D::Generic, "INSERT table=t query=Select"},
      {"INSERT INTO t BY NAME SELECT 1", D::DuckDB, "INSERT table=t query=Select by_name"},
      {"INSERT INTO t BY SELECT 1", D::DuckDB, "INSERT table=t query=Select"},
      {"INSERT INTO t TABLE s.u", D::Generic, "INSERT table=t source=s.u"},
      {"INSERT INTO t (a) OUTPUT inserted.a AS x INTO log_table VALUES (1)", D::TSQL,
       "INSERT table=t cols=[a] values=[[1]] output=[inserted.a AS x] into=log_table"},
      {"INSERT INTO t VALUES (1) AS new ON DUPLICATE KEY UPDATE a = new.a", D::MySQL,
       "INSERT table=t values=[[1]] OnConflict(duplicate=TRUE exprs=[Eq(a, new.a)]) source_alias=new"},
      {"INSERT INTO t VALUES (1) RETURNING a, b AS c", D::PostgreSQL,
       "INSERT table=t values=[[1]] returning=[a, b AS c (AS)]"},
  }, kInsert);
}

TEST(ParserDmlInsert, DirectoryForm) {
  expect_cases({
      {"INSERT OVERWRITE LOCAL DIRECTORY '/tmp/x' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' "
       "LINES TERMINATED BY '\\n' STORED AS TEXTFILE SELECT * FROM s",
       D::Hive,
       "INSERT query=Select overwrite directory={local '/tmp/x' format(delimited fields=',' lines='\n') "
       "stored=TEXTFILE}"},
      {"INSERT OVERWRITE DIRECTORY '/d' ROW FORMAT FIELDS ',' SELECT 1", D::Hive,
       "INSERT query=Select overwrite directory={'/d' format( fields=',')}"},
      {"INSERT OVERWRITE DIRECTORY '/d' ROW FORMAT DELIMITED COLLECTION ITEMS TERMINATED BY ':' "
       "MAP KEYS TERMINATED BY '=' NULL DEFINED AS 'N' FIELD BY 'a' FIELDS 'b' SELECT 1",
       D::Hive,
       "INSERT query=Select overwrite directory={'/d' format(delimited fields='b' items=':' keys='=' null='N')}"},
      {"INSERT OVERWRITE DIRECTORY '/d' STORED AS ORC SELECT 1", D::Spark,
       "INSERT query=Select overwrite directory={'/d' stored=ORC}"},
      {"INSERT IGNORE OVERWRITE DIRECTORY '/d' SELECT 1", D::Spark,
       "INSERT query=Select overwrite directory={'/d'} ignore"},
      {"INSERT OVERWRITE DIRECTORY x SELECT 1", D::Hive, "error: Expected string, got Var"},
      {"INSERT OVERWRITE DIRECTORY '/d' STORED ORC SELECT 1", D::Hive, "error: Expected As"},
  }, kInsert);
}

TEST(ParserDmlInsert, ClickHouseForms) {
  expect_cases({
      {"INSERT INTO t (* EXCEPT (b)) VALUES (1)", D::ClickHouse, "INSERT table=t values=[[1]]"},
      {"INSERT INTO t (t.*) VALUES (1)", D::ClickHouse, "INSERT table=t values=[[1]]"},
      {"INSERT INTO t (COLUMNS('a')) VALUES (1)", D::ClickHouse, "INSERT table=t values=[[1]]"},
      {"INSERT INTO t (* EXCEPT (b)) VALUES (1)", D::Generic, "error: "},
      {"INSERT INTO t FORMAT CSV 1,2\n3,4", D::ClickHouse, "INSERT table=t query=Command(FORMAT CSV)"},
      {"INSERT INTO t FORMAT JSONEachRow {\"a\": 1}", D::ClickHouse, "INSERT table=t query=Command(FORMAT JSONEachRow)"},
      {"INSERT INTO t VALUES", D::ClickHouse, "Command(INSERT INTO VALUES)"},
      {"INSERT INTO t VALUES; SELECT 1", D::ClickHouse, "Command(INSERT INTO VALUES) | rest: ; SELECT 1"},
      {"INSERT INTO t  (a,  b);", D::ClickHouse, "Command(INSERT INTO t  (a,  b)) | rest: ;"},
      {"INSERT INTO t", D::ClickHouse, "Command(INSERT INTO t)"},
      {"INSERT INTO t VALUES (1) (2)", D::ClickHouse, "INSERT table=t values=[[1], [2]]"},
      {"INSERT INTO t VALUES 1, 2", D::ClickHouse, "INSERT table=t values=[[1], [2]]"},
      {"INSERT INTO t VALUES (1), 2", D::ClickHouse, "INSERT table=t values=[[1]] | rest: 2"},
      {"INSERT INTO t FORMAT Values (1), (2)", D::ClickHouse, "INSERT table=t values=[[1], [2]]"},
      {"INSERT INTO t VALUES (1) (2)", D::Generic, "INSERT table=t values=[[1]] | rest: ( 2 )"},
      {"INSERT INTO t VALUES (1), 2", D::Generic, "error: Expected LParen"},
  }, kInsert);
}

// A skipped column matcher whose parenthesis is never closed stops at the end of its statement:
// the next statement is not swallowed.
TEST(ParserDmlInsert, ClickHouseColumnSkipStopsAtSemicolon) {
  Parser p = make_parser("INSERT INTO t (* EXCEPT (b); INSERT INTO u VALUES (1)", D::ClickHouse);
  auto r = p.parse_insert();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message.rfind("Expected RParen, got Semicolon", 0), 0u) << r.error().message;
  EXPECT_EQ(p.current_text(), ";");
}

TEST(ParserDmlInsert, Errors) {
  expect_cases({
      {"INSERT OR NOTHING INTO t VALUES (1)", D::SQLite, "error: Expected ABORT, FAIL, IGNORE, REPLACE, or ROLLBACK after INSERT OR"},
      {"INSERT OR", D::SQLite, "error: Expected ABORT, FAIL, IGNORE, REPLACE, or ROLLBACK after INSERT OR"},
      {"INSERT t VALUES (1)", D::Generic, "error: Expected Into, got Var"},
      {"INSERT INTO t SET a = )", D::MySQL, "error: Expected column assignment in INSERT ... SET"},
      {"INSERT INTO t SET a 1", D::MySQL, "error: Expected Eq"},
      {"INSERT INTO t VALUES (1) ON UPDATE", D::Generic, "error: Expected CONFLICT or DUPLICATE after ON"},
      {"INSERT INTO t VALUES (1", D::Generic, "error: Expected RParen"},
      {"INSERT INTO t PARTITION (p = 1", D::Hive, "error: Expected RParen"},
      {"INSERT INTO FUNCTION f VALUES (1)", D::ClickHouse, "error: Expected LParen"},
      {"INSERT INTO t (a VALUES (1)", D::Generic, "error: Expected RParen"},
  }, kInsert);
}

// ---- ON CONFLICT, ON DUPLICATE KEY UPDATE ----

TEST(ParserDmlInsert, ConflictClauses) {
  const char* prefix = "INSERT INTO t VALUES (1) ";
  struct ClauseCase {
    const char* clause;
    const char* expected;
  };
  const std::vector<ClauseCase> cases = {
      {"ON CONFLICT DO NOTHING", "OnConflict(action=NOTHING)"},
      {"ON CONFLICT (a, b) WHERE a > 0 DO UPDATE SET c = 1, t.d = 2 WHERE c < 5",
       "OnConflict(keys=T[a, b] index=Gt(a, 0) action=T[Eq(c, 1), Eq(t.d, 2)] where=Lt(c, 5))"},
      {"ON CONFLICT (a DESC) DO UPDATE SET b = excluded.b", "OnConflict(keys=T[a DESC] action=T[Eq(b, excluded.b)])"},
      {"ON CONFLICT ON CONSTRAINT pk DO NOTHING", "OnConflict(constraint=pk action=NOTHING)"},
      {"ON CONFLICT () DO NOTHING", "OnConflict(keys=T[] action=NOTHING)"},
      {"ON CONFLICT (a,) DO NOTHING", "OnConflict(keys=T[a] action=NOTHING)"},
      {"ON CONFLICT WHERE x DO NOTHING", "OnConflict(index=x action=NOTHING)"},
      {"ON CONFLICT DO NOTHING WHERE y", "OnConflict(action=NOTHING where=y)"},
      {"ON DUPLICATE KEY UPDATE a = a + 1, t.b = 2", "OnConflict(duplicate=TRUE exprs=[Eq(a, Add(a, 1)), Eq(t.b, 2)])"},
      {"ON CONFLICT DO", "error: Expected NOTHING or UPDATE after DO"},
      {"ON CONFLICT DO SELECT", "error: Expected NOTHING or UPDATE after DO"},
      {"ON CONFLICT (a) NOTHING", "error: Expected DO after ON CONFLICT"},
      {"ON CONFLICT DO UPDATE c = 1", "error: Expected Set"},
      {"ON CONFLICT DO UPDATE SET c 1", "error: Expected Eq"},
      {"ON CONFLICT (a DO NOTHING", "error: Expected RParen"},
      {"ON DUPLICATE UPDATE a = 1", "error: Expected Key"},
      {"ON DUPLICATE KEY a = 1", "error: Expected Update"},
  };
  for (const ClauseCase& c : cases) {
    std::string sql = std::string(prefix) + c.clause;
    std::string expected = c.expected;
    if (expected.rfind("error: ", 0) != 0) expected = "INSERT table=t values=[[1]] " + expected;
    expect_cases({{sql.c_str(), D::PostgreSQL, expected.c_str()}}, kInsert);
  }
}

TEST(ParserDmlInsert, ConflictErrorAtEndPointsAtLastToken) {
  Parser p = make_parser("INSERT INTO t VALUES (1) ON CONFLICT DO", D::PostgreSQL);
  auto r = p.parse_insert();
  ASSERT_FALSE(r.ok());
  const Token& last = p.token_list.back();
  EXPECT_EQ(r.error().start, last.start);
  EXPECT_EQ(r.error().end, last.end);
}

// ---- multi-table INSERT ----

TEST(ParserDmlInsert, MultiTable) {
  expect_cases({
      {"INSERT ALL INTO t1 (a) VALUES (1) INTO t2 SELECT 1", D::Oracle,
       "Multi(ALL [INSERT table=t1 cols=[a] values=[[1]]; INSERT table=t2] source=Select)"},
      {"INSERT first WHEN x > 1 THEN INTO t1 ELSE INTO t2 SELECT x FROM s", D::Oracle,
       "Multi(FIRST [when Gt(x, 1) INSERT table=t1; else=TRUE INSERT table=t2] source=Select)"},
      {"INSERT FIRST WHEN x > 1 SELECT 1", D::Snowflake, "Multi(FIRST [] source=Select)"},
      {"INSERT OVERWRITE ALL INTO t1 SELECT 1", D::Snowflake, "Multi(ALL overwrite [INSERT table=t1] source=Select)"},
      {"INSERT ALL WHEN a > 1 INTO s.t1 VALUES (a, b) SELECT a, b FROM s", D::Snowflake,
       "Multi(ALL [when Gt(a, 1) INSERT table=s.t1 values=[[a, b]]] source=Select)"},
      {"/* c */ INSERT OR IGNORE ALL INTO t1 SELECT 1", D::Generic, "Multi(ALL leading=[/* c */] [INSERT table=t1] source=Select)"},
      {"INSERT ALL INTO t1 VALUES 1 SELECT 1", D::Oracle, "error: Expected LParen"},
      {"INSERT ALL INTO t1 (a SELECT 1", D::Oracle, "error: Expected RParen"},
  }, kInsert);
}

// ---- MERGE ----

TEST(ParserDmlMerge, Actions) {
  struct ActionCase {
    const char* action;
    const char* then;
  };
  const std::vector<ActionCase> cases = {
      {"DELETE", "V(DELETE)"},
      {"DELETE WHERE c", "T[V(DELETE), W(c)]"},
      {"UPDATE SET a = 1, t.b = 2", "T[V(UPDATE), T[Eq(a, 1), Eq(t.b, 2)]]"},
      {"UPDATE SET *", "T[V(UPDATE), *]"},
      {"UPDATE *", "T[V(UPDATE), *]"},
      {"UPDATE", "V(UPDATE)"},
      {"UPDATE SET a", "V(UPDATE)"},
      {"UPDATE SET a, b = 2", "T[V(UPDATE), T[Eq(b, 2)]]"},
      {"UPDATE SET a = 1 WHERE b > 0", "T[V(UPDATE), T[Eq(a, 1)], W(Gt(b, 0))]"},
      {"INSERT (a, b) VALUES (1, DEFAULT)", "T[V(INSERT), T[a, b], T[1, V(DEFAULT)]]"},
      {"INSERT (t.a, b) VALUES (1, default)", "T[V(INSERT), T[t.a, b], T[1, V(DEFAULT)]]"},
      {"INSERT VALUES (1, 2)", "T[V(INSERT), T[1, 2]]"},
      {"INSERT VALUES ()", "T[V(INSERT), T[]]"},
      {"INSERT VALUES (1, , 2)", "T[V(INSERT), T[1, 2]]"},
      {"INSERT VALUES (1, 2,)", "T[V(INSERT), T[1, 2]]"},
      {"INSERT VALUES 5", "T[V(INSERT), T[5]]"},
      {"INSERT VALUES ) ", "V(INSERT)"},
      {"INSERT *", "T[V(INSERT), *]"},
      {"INSERT ROW", "T[V(INSERT), V(ROW)]"},
      {"INSERT", "V(INSERT)"},
      {"INSERT () VALUES (1)", "T[V(INSERT), T[1]]"},
      {"INSERT (a) VALUES (1) WHERE s.x = 1", "T[V(INSERT), T[a], T[1], W(Eq(s.x, 1))]"},
      {"DO NOTHING", "V(DO NOTHING)"},
  };
  for (const ActionCase& c : cases) {
    std::string sql = std::string("MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED THEN ") + c.action;
    std::string expected = std::string("Merge(t USING s ON Eq(t.id, s.id) [When(matched=FALSE then=") + c.then + ")])";
    std::string got = run(sql, D::Generic, kMerge);
    // A token the action leaves behind shows up as the rest.
    if (std::string_view(c.action).ends_with(") ")) expected += " | rest: )";
    EXPECT_EQ(got, expected) << sql;
  }
}

TEST(ParserDmlMerge, Statements) {
  expect_cases({
      {"MERGE t USING s ON t.id = s.id", D::Generic, "Merge(t USING s ON Eq(t.id, s.id))"},
      {"MERGE INTO t AS x USING s AS y ON x.id = y.id WHEN NOT MATCHED BY SOURCE THEN DELETE", D::Generic,
       "Merge(t AS x USING s AS y ON Eq(x.id, y.id) [When(matched=FALSE source=TRUE then=V(DELETE))])"},
      {"MERGE INTO t x USING s y ON 1 = 1 WHEN THEN DELETE", D::Generic,
       "Merge(t AS x USING s AS y ON Eq(1, 1) [When(matched=TRUE then=V(DELETE))])"},
      {"MERGE INTO t USING s ON a WHEN MATCHED BY TARGET AND s.v > 1 THEN DELETE WHEN matched THEN UPDATE SET v = s.v",
       D::Generic,
       "Merge(t USING s ON a [When(matched=TRUE source=FALSE and=Gt(s.v, 1) then=V(DELETE)), "
       "When(matched=TRUE then=T[V(UPDATE), T[Eq(v, s.v)]])])"},
      {"MERGE INTO db.t USING (SELECT 1 AS id) s (k) ON t.id = s.k", D::Generic,
       "Merge(db.t USING Subquery(Select alias=s cols=[k]) ON Eq(t.id, s.k))"},
      {"MERGE INTO t USING (SELECT 1) AS \"S\" ON 1 = 1", D::Generic, "Merge(t USING Subquery(Select alias=S) ON Eq(1, 1))"},
      {"MERGE INTO t USING (SELECT 1) ON 1 = 1", D::Generic, "Merge(t USING Subquery(Select) ON Eq(1, 1))"},
      {"MERGE INTO t WITH (HOLDLOCK) AS x USING s ON 1 = 1", D::TSQL,
       "Merge(t hints=[WithTableHint] AS x USING s ON Eq(1, 1))"},
      {"MERGE INTO t USING src USING (id)", D::Generic, "Merge(t USING src using_cond=T[id])"},
      {"MERGE INTO t USING src USING id, k", D::Generic, "Merge(t USING src using_cond=T[id, k])"},
      {"MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN DELETE OUTPUT inserted.id INTO audit_log", D::TSQL,
       "Merge(t USING s ON Eq(t.a, s.a) [When(matched=TRUE then=V(DELETE))] "
       "Returning([inserted.id] into=audit_log))"},
      {"MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN DELETE RETURNING a, b", D::PostgreSQL,
       "Merge(t USING s ON Eq(t.a, s.a) [When(matched=TRUE then=V(DELETE))] Returning([a, b]))"},
      {"MERGE INTO t USING s ON t.a = s.a RETURNING a INTO x; SELECT 1", D::PostgreSQL,
       "Merge(t USING s ON Eq(t.a, s.a) Returning([a])) | rest: x ; SELECT 1"},
      {"MERGE INTO t USING s ON a WHEN MATCHED THEN DELETE; SELECT 1", D::Generic,
       "Merge(t USING s ON a [When(matched=TRUE then=V(DELETE))]) | rest: ; SELECT 1"},
  }, kMerge);
}

TEST(ParserDmlMerge, Errors) {
  expect_cases({
      {"MERGE INTO t x y ON 1 = 1", D::Generic, "error: Expected USING in MERGE statement"},
      {"MERGE INTO t", D::Generic, "error: Expected USING in MERGE statement"},
      {"MERGE INTO t USING s ON a WHEN MATCHED DELETE", D::Generic, "error: Expected THEN in WHEN clause"},
      {"MERGE INTO t USING s ON a WHEN MATCHED THEN DO", D::Generic, "error: Expected NOTHING after DO"},
      {"MERGE INTO t USING s ON a WHEN MATCHED THEN 5", D::Generic,
       "error: Expected INSERT, UPDATE, DELETE, or action keyword"},
      {"MERGE INTO t USING s ON a WHEN MATCHED THEN", D::Generic,
       "error: Expected INSERT, UPDATE, DELETE, or action keyword"},
      {"MERGE INTO t USING s ON a WHEN MATCHED THEN UPDATE SET t. = 1", D::Generic,
       "error: Expected column name after dot"},
      {"MERGE INTO t USING s ON a WHEN NOT MATCHED THEN INSERT (a.) VALUES (1)", D::Generic,
       "error: Expected column name after dot in MERGE INSERT"},
      {"MERGE INTO t USING (SELECT 1 ON a", D::Generic, "error: Expected RParen"},
      {"MERGE INTO t USING (SELECT 1) s (k ON a", D::Generic, "error: Expected RParen"},
  }, kMerge);
}

// ---- LOAD DATA, EXPORT DATA ----

TEST(ParserDmlTransfer, LoadData) {
  const Reader read = [](Parser& p) { return p.parse_load_data(); };
  expect_cases({
      {"LOAD DATA LOCAL INPATH '/tmp/x' OVERWRITE INTO TABLE db.t PARTITION (ds = '2024-01-01', hr = 1) "
       "INPUTFORMAT 'a' SERDE 'b'",
       D::Hive, "LoadData(local '/tmp/x' overwrite table=db.t partition=[ds='2024-01-01', hr=1] inputformat='a' serde='b')"},
      {"load data inpath '/x' into table t", D::Hive, "LoadData('/x' table=t)"},
      {"LOAD Data INPATH '/x' INTO TABLE t SERDE 'b'", D::Hive, "LoadData('/x' table=t serde='b')"},
      {"LOAD DATA INPATH '/x' INTO TABLE t; SELECT 1", D::Hive, "LoadData('/x' table=t) | rest: ; SELECT 1"},
      {"LOAD DATAS INPATH '/x' INTO TABLE t", D::Hive, "error: Expected DATA after LOAD"},
      {"LOAD DATA INPATH 5 INTO TABLE t", D::Hive, "error: Expected string literal after INPATH"},
      {"LOAD DATA INPATH x INTO TABLE t", D::Hive, "error: Expected string literal after INPATH"},
      {"LOAD DATA INPATH '/x' INTO TABLE t INPUTFORMAT", D::Hive, "error: Expected string literal after INPUTFORMAT"},
      {"LOAD DATA INPATH '/x' INTO TABLE t SERDE 1", D::Hive, "error: Expected string literal after SERDE"},
      {"LOAD DATA INPATH '/x' TABLE t", D::Hive, "error: Expected Into"},
      {"LOAD DATA INPATH '/x' INTO t", D::Hive, "error: Expected Table"},
      {"LOAD DATA INPATH '/x' INTO TABLE t PARTITION (a 1)", D::Hive, "error: Expected Eq"},
  }, read);
}

TEST(ParserDmlTransfer, LoadDataErrorPointsAfterTheWord) {
  Parser p = make_parser("LOAD DATAS INPATH '/x'", D::Hive);
  auto r = p.parse_load_data();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().start, p.token_list[2].start);
}

TEST(ParserDmlTransfer, ExportData) {
  const Reader read = [](Parser& p) { return p.parse_export_data(); };
  expect_cases({
      {"EXPORT DATA WITH CONNECTION proj.us.conn OPTIONS (uri = 'gs://b/*', format = 'CSV') AS SELECT 1", D::BigQuery,
       "Export(Select connection=proj.us.conn options=[Eq(uri, 'gs://b/*'), Eq(format, 'CSV')])"},
      {"EXPORT DATA AS SELECT 1", D::BigQuery, "Export(Select)"},
      {"export data with connection c as select 1", D::BigQuery, "Export(Select connection=c)"},
      {"EXPORT TABLE t", D::BigQuery, "error: Expected DATA after EXPORT"},
      {"EXPORT DATA OPTIONS (a = 1) SELECT 1", D::BigQuery, "error: Expected As"},
  }, read);
}

// ---- PUT ----

TEST(ParserDmlTransfer, Put) {
  const Reader read = [](Parser& p) { return p.parse_put(); };
  expect_cases({
      {"PUT file:///tmp/data/f.csv @my_stage", D::Generic, "Put(file:///tmp/data/f.csv -> '@my_stage')"},
      {"PUT 'file:///tmp/x.csv' @~/staged", D::Generic, "Put(file:///tmp/x.csv (quoted) -> '@~/staged')"},
      {"PUT file:///x @%orders", D::Generic, "Put(file:///x -> '@%orders')"},
      {"PUT file:///x @db.sch.\"X\"/a/b", D::Generic, "Put(file:///x -> '@db.sch.\"X\"/a/b')"},
      {"PUT file:///x @s/dir OVERWRITE = TRUE", D::Generic, "Put(file:///x -> '@s/dir' OVERWRITE=TRUE)"},
      {"PUT file:///x @s/dir-1/2024 AUTO_COMPRESS = FALSE PARALLEL = 4", D::Generic,
       "Put(file:///x -> '@s/dir-1/2024' AUTO_COMPRESS=FALSE PARALLEL=4)"},
      {"PUT file:///x @s OVERWRITE", D::Generic, "Put(file:///x -> '@s' OVERWRITE)"},
      {"PUT file:///tmp/my  data.csv @s", D::Generic, "Put(file:///tmp/my data.csv -> '@s')"},
      {"PUT file:///x 'stage' ; SELECT 1", D::Generic, "Put(file:///x -> 'stage') | rest: ; SELECT 1"},
      {"PUT file:///x @s; SELECT 1", D::Generic, "Put(file:///x -> '@s') | rest: ; SELECT 1"},
      {"PUT file:///x mystage", D::Generic, "error: Expected stage reference starting with @"},
      {"PUT file:///x", D::Generic, "error: Expected stage reference starting with @"},
      {"PUT file:///x; PUT y @s", D::Generic, "error: Expected stage reference starting with @"},
      {"PUT file:///x @s OVERWRITE = )", D::Generic, "error: "},
  }, read);
}

// ---- CREATE STAGE as text ----

TEST(ParserDmlTransfer, CreateStageText) {
  struct StageCase {
    const char* body;  // from the word STAGE on
    bool or_replace;
    bool temporary;
    const char* expected;
  };
  const std::vector<StageCase> cases = {
      {"STAGE my_stage URL = 's3://bucket/path' FILE_FORMAT = my_csv", false, false,
       "Raw(CREATE STAGE my_stage URL='s3://bucket/path' FILE_FORMAT=(FORMAT_NAME=my_csv))"},
      {"STAGE s FILE_FORMAT = (TYPE = CSV)", false, false, "Raw(CREATE STAGE s FILE_FORMAT=(TYPE=CSV))"},
      {"STAGE s FILE_FORMAT = 'fmt' COMMENT = 'x'", false, false,
       "Raw(CREATE STAGE s FILE_FORMAT=(FORMAT_NAME='fmt') COMMENT='x')"},
      {"STAGE s FILE_FORMAT = db.fmt", false, false, "Raw(CREATE STAGE s FILE_FORMAT=(FORMAT_NAME=db.fmt))"},
      {"STAGE s COMMENT = 'it''s'", false, false, "Raw(CREATE STAGE s COMMENT='it''s')"},
      {"STAGE s", true, true, "Raw(CREATE OR REPLACE TEMPORARY STAGE s)"},
      {"STAGE s", false, true, "Raw(CREATE TEMPORARY STAGE s)"},
      {"STAGE s ENCRYPTION = (TYPE = 'X', KMS = 'k')", false, false, "Raw(CREATE STAGE s ENCRYPTION=(TYPE='X', KMS='k'))"},
      {"STAGE", false, false, "Raw(CREATE STAGE )"},
      {"STAGE s FILE_FORMAT =", false, false, "Raw(CREATE STAGE s FILE_FORMAT=(FORMAT_NAME=))"},
      {"STAGE s FILE_FORMAT = 5", false, false, "Raw(CREATE STAGE s FILE_FORMAT=(FORMAT_NAME=) 5)"},
      {"STAGE s (FILE_FORMAT = f)", false, false, "Raw(CREATE STAGE s(FILE_FORMAT=(FORMAT_NAME=f)))"},
      {"STAGE s URL = 'x'; SELECT 1", false, false, "Raw(CREATE STAGE s URL='x') | rest: ; SELECT 1"},
      // The dotted value of FILE_FORMAT never takes its second part from the next statement.
      {"STAGE s FILE_FORMAT = db.; DROP STAGE s", false, false,
       "Raw(CREATE STAGE s FILE_FORMAT=(FORMAT_NAME=db.)) | rest: ; DROP STAGE s"},
  };
  for (const StageCase& c : cases) {
    const Reader read = [&](Parser& p) { return p.parse_create_stage_raw(c.or_replace, c.temporary); };
    EXPECT_EQ(run(c.body, D::Snowflake, read), c.expected) << c.body;
  }
}

// ---- clauses after a statement-level query ----

TEST(ParserDmlModifiers, ClausesAfterQuery) {
  const Reader read = [](Parser& p) -> Result<Expression> {
    TRY_ASSIGN(Expression query, p.parse_select_core());
    TRY_ASSIGN(query, p.parse_set_operations(std::move(query)));
    return p.parse_query_modifiers(std::move(query));
  };
  expect_cases({
      {"(SELECT 1)", D::Generic, "Subquery(Select)"},
      {"(SELECT a FROM t) ORDER BY a LIMIT 5", D::Generic, "Subquery(Select order=[a] limit=5)"},
      {"(SELECT a FROM t) SORT BY a DESC, b", D::Hive, "Subquery(Select sort=[a DESC, b])"},
      {"(SELECT a FROM t) CLUSTER BY a SORT BY b", D::Hive, "Subquery(Select cluster=[a]) | rest: SORT BY b"},
      {"(SELECT a FROM t) DISTRIBUTE BY a, b SORT BY c", D::Hive, "Subquery(Select distribute=[a, b] sort=[c])"},
      {"(SELECT a FROM t) OFFSET 10 LIMIT 5", D::Generic, "Subquery(Select offset=10) | rest: LIMIT 5"},
      {"(SELECT a FROM t) LIMIT 1 OFFSET 2", D::Generic, "Subquery(Select limit=1 offset=2)"},
      {"(SELECT a FROM t) ORDER BY a OFFSET 1 LIMIT 5", D::Generic, "Subquery(Select order=[a] offset=1) | rest: LIMIT 5"},
      {"(SELECT a FROM t) SORT x", D::Hive, "Subquery(Select) | rest: SORT x"},
      {"(SELECT a FROM t) DISTRIBUTE BY )", D::Hive, "error: "},
  }, read);
}

TEST(ParserDmlModifiers, WrapsAndReplaces) {
  // A query that is no Subquery is wrapped as it is; a Paren is not unwrapped.
  {
    Parser p = make_parser("LIMIT 3");
    auto paren = Expression::make<K::Paren>(Paren{Expression::make<K::Null>(), {}});
    auto r = p.parse_query_modifiers(std::move(paren));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(sketch(*r), "Subquery((NULL) limit=3)");
  }
  // A Subquery without clauses takes them; one that has clauses of its own keeps them and is
  // wrapped, so that its ORDER BY is not lost under the LIMIT that follows.
  {
    Parser p = make_parser("LIMIT 1");
    Subquery sub;
    sub.this_ = Expression::make<K::Null>();
    sub.alias = Identifier{.name = "s"};
    auto r = p.parse_query_modifiers(Expression::make<K::Subquery>(std::move(sub)));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(sketch(*r), "Subquery(NULL alias=s limit=1)");
  }
  {
    Parser p = make_parser("LIMIT 1");
    Subquery sub;
    sub.this_ = Expression::make<K::Null>();
    sub.order_by = OrderBy{};
    sub.order_by->expressions.push_back(Ordered{.this_ = Expression::make<K::Null>(), .desc = true});
    auto r = p.parse_query_modifiers(Expression::make<K::Subquery>(std::move(sub)));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(sketch(*r), "Subquery(Subquery(NULL order=[NULL DESC]) limit=1)");
  }
  // Nothing after the query: the same node comes back.
  {
    Parser p = make_parser("; SELECT 1");
    auto r = p.parse_query_modifiers(Expression::make<K::Null>());
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->is(K::Null));
  }
}

// ---- PREPARE, EXECUTE ----

TEST(ParserDmlPrepared, Prepare) {
  const Reader read = [](Parser& p) { return p.parse_prepare(); };
  expect_cases({
      {"PREPARE q (INT, TEXT) AS SELECT $1", D::PostgreSQL, "Prepare(q types=[INT, TEXT] Select)"},
      {"PREPARE q () AS SELECT 1", D::PostgreSQL, "Prepare(q types=[] Select)"},
      {"PREPARE q AS SELECT 1; SELECT 2", D::PostgreSQL, "Prepare(q types=[] Select) | rest: ; SELECT 2"},
      {"PREPARE q (INT SELECT 1", D::PostgreSQL, "error: Expected RParen"},
      {"PREPARE q SELECT 1", D::PostgreSQL, "error: Expected As"},
  }, read);
}

TEST(ParserDmlPrepared, Execute) {
  const Reader read = [](Parser& p) { return p.parse_execute(); };
  expect_cases({
      {"EXEC @rc = dbo.proc @a = 1, @b OUTPUT", D::TSQL,
       "Execute(dbo.proc status=@rc @a=1 @b=@b (positional) OUTPUT)"},
      {"EXEC ('SELECT 1')", D::TSQL, "Execute(('SELECT 1'))"},
      {"EXEC ()", D::TSQL, "Execute((NULL))"},
      {"EXECUTE q;", D::PostgreSQL, "Execute(q prepared) | rest: ;"},
      {"EXECUTE q", D::Generic, "Execute(q prepared)"},
      {"EXECUTE q;", D::TSQL, "Execute(q) | rest: ;"},
      {"EXEC proc @x = 1 WITH RECOMPILE; SELECT 1", D::TSQL, "Execute(proc @x=1 suffix=WITH RECOMPILE) | rest: ; SELECT 1"},
      {"EXEC proc 'x'", D::TSQL, "Execute(proc) | rest: x"},
      {"EXEC proc @a = 1 @b = 2", D::TSQL, "Execute(proc @a=1) | rest: @b = 2"},
      {"EXEC @rc = proc", D::Snowflake, "Execute(@rc) | rest: = proc"},
      {"EXEC (1", D::TSQL, "error: Expected RParen"},
      {"EXEC (1 +)", D::TSQL, "error: "},
  }, read);
}

// ---- CACHE TABLE ----

TEST(ParserDmlCache, Cache) {
  const Reader read = [](Parser& p) { return p.parse_cache(); };
  expect_cases({
      {"CACHE TABLE t", D::Spark, "Cache(t)"},
      {"CACHE LAZY TABLE t AS SELECT * FROM s", D::Spark, "Cache(t lazy query=Select)"},
      {"CACHE TABLE t SELECT 1", D::Spark, "Cache(t query=Select)"},
      {"CACHE TABLE `t` SELECT 1", D::Spark, "Cache(t query=Select)"},
      {"CACHE TABLE t OPTIONS ('storageLevel' 'DISK_ONLY')", D::Spark, "Cache(t options=['storageLevel'='DISK_ONLY'])"},
      {"CACHE TABLE t OPTIONS (k = 1, 'x' = 2) AS SELECT 1", D::Spark, "Cache(t options=[k=1, 'x'=2] query=Select)"},
      {"CACHE TABLE t; SELECT 1", D::Spark, "Cache(t) | rest: ; SELECT 1"},
      {"CACHE TABLE t OPTIONS ('a' = 1,)", D::Spark, "error: "},
      {"CACHE TABLE t OPTIONS ()", D::Spark, "error: "},
      {"CACHE TABLE t OPTIONS ('a' = 1", D::Spark, "error: Expected RParen"},
      {"CACHE TABLE SELECT", D::Spark, "error: "},
      {"CACHE t", D::Spark, "error: Expected Table"},
  }, read);
}

// ---- SUMMARIZE ----

TEST(ParserDmlSummarize, Summarize) {
  expect_cases({
      {"SUMMARIZE tbl", D::DuckDB, "Summarize(tbl)"},
      {"SUMMARIZE TABLE db.tbl", D::DuckDB, "Summarize(db.tbl table=TRUE)"},
      {"SUMMARIZE 'data.csv'", D::DuckDB, "Summarize('data.csv')"},
      {"SUMMARIZE SELECT a FROM t UNION SELECT b FROM u", D::DuckDB, "Summarize(Union)"},
      {"SUMMARIZE;", D::DuckDB, "Summarize() | rest: ;"},
      {"SUMMARIZE", D::DuckDB, "Summarize()"},
  }, kSummarize);
}

// ---- a long VALUES list ----

TEST(ParserDmlInsert, ManyRows) {
  std::string sql = "INSERT INTO t (a, b) VALUES ";
  constexpr int kRows = 10000;
  for (int i = 0; i < kRows; ++i) sql += (i ? ", (" : "(") + std::to_string(i) + ", 'v')";
  Parser p = make_parser(sql);
  auto r = p.parse_insert();
  ASSERT_TRUE(r.ok()) << r.error().message;
  const Insert& ins = r->as<Insert>();
  ASSERT_EQ(ins.values.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(sketch(ins.values.back()[0]), std::to_string(kRows - 1));
  EXPECT_TRUE(p.at_end());
}

// ---- deep items on a small stack ----

void run_on_small_stack(std::size_t stack_bytes, std::function<void()> f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParserDmlDeep, DeepItemsOnASmallStack) {
  const std::string deep = repeat("(", 3000) + "1" + repeat(")", 3000);
  const std::string negated = repeat("NOT ", 20000) + "x";
  struct DeepCase {
    std::string sql;
    D dialect;
    Reader read;
  };
  const std::vector<DeepCase> cases = {
      {"INSERT INTO t VALUES (" + deep + ", " + negated + ")", D::PostgreSQL, kInsert},
      {"INSERT INTO t SET a = " + negated, D::MySQL, kInsert},
      {"INSERT INTO t PARTITION (p = " + deep + ") VALUES (1)", D::Hive, kInsert},
      {"INSERT INTO t (a) OUTPUT " + deep + " INTO " + negated + " VALUES (1)", D::TSQL, kInsert},
      {"INSERT INTO t VALUES (1) ON CONFLICT (" + deep + ") WHERE " + negated + " DO UPDATE SET a = " + deep,
       D::PostgreSQL, kInsert},
      {"INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE a = " + negated, D::MySQL, kInsert},
      {"INSERT ALL WHEN " + negated + " THEN INTO t1 VALUES (" + deep + ") SELECT 1", D::Oracle, kInsert},
      {"MERGE INTO t USING s ON " + negated + " WHEN MATCHED AND " + deep + " THEN UPDATE SET a = " + deep +
           " WHERE " + negated,
       D::Generic, kMerge},
      {"MERGE INTO t USING s ON 1 WHEN NOT MATCHED THEN INSERT VALUES (" + deep + ", " + negated + ")", D::Generic,
       kMerge},
      {"CACHE TABLE t OPTIONS ('k' = " + deep + ")", D::Spark, [](Parser& p) { return p.parse_cache(); }},
      {"PUT file:///x @s PARALLEL = " + deep, D::Generic, [](Parser& p) { return p.parse_put(); }},
      {"LOAD DATA INPATH '/x' INTO TABLE t PARTITION (p = " + negated + ")", D::Hive,
       [](Parser& p) { return p.parse_load_data(); }},
  };
  for (const DeepCase& c : cases) {
    bool parsed = false;
    run_on_small_stack(256 * 1024, [&] {
      Parser p = make_parser(c.sql, c.dialect, GuardOptions::none());
      auto r = c.read(p);
      parsed = r.ok() && p.at_end();
    });
    EXPECT_TRUE(parsed) << c.sql.substr(0, 60);
  }
}

// MERGE actions: a deep item that cannot be read is dropped, not an error, and leaves no trace.
TEST(ParserDmlDeep, MergeInsertValuesDropsBadItems) {
  Parser p = make_parser("(1, " + repeat("(", 50) + "2 +, 3)", D::Generic);
  std::optional<Expression> row = p.parse_merge_insert_values();
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(sketch(*row), "T[1]");
  EXPECT_EQ(p.current_text(), "(");
}

}  // namespace
}  // namespace zsql
