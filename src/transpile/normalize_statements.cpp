// Statement-level normalization: the pass that runs once over the top of a statement before the
// per-node step (series projections, T-SQL temporary tables, row limits, CREATE TABLE options,
// view column lists, VALUES bodies of CTEs, target-specific statement forms), and the statement
// family that the per-node step hands statement nodes to.
#include "core/stack_guard.hpp"
#include "dialects/node_predicates.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kTrinoFamily{D::Trino, D::Presto, D::Athena};

enum StatementAction : uint8_t {
  kSetVariables = 0,
  kValuesColumnNames = 1,
  kUnqualifiedRename = 2,
  kTemporaryNames = 3,
  kReservoirSample = 4,
  kNoComments = 5,
  kSpRename = 6,
  kStraightJoin = 7,
  kSampleOutputFlags = 8,
  kLikeAsSelectLimit = 9,
  kLikeAsSelectInto = 10,
  kLikeAsTable = 11,
};

void strip_hashes(Identifier& name) {
  size_t n = name.name.find_first_not_of('#');
  name.name.erase(0, n == std::string::npos ? name.name.size() : n);
}

const TableRef* like_source(const CreateTable& create) {
  for (const TableConstraint& tc : create.constraints)
    if (const auto* like = tc.get_if<TableConstraint::Like>()) return &like->source;
  return nullptr;
}

Expression star() { return Expression::make<NodeKind::Star>(Star{}); }

Expression table_node(TableRef ref) { return Expression::make<NodeKind::Table>(std::move(ref)); }

std::string double_quotes(std::string_view text) { return replace_all(text, "'", "''"); }

// A row-count sample is left as it is: without its unit its size would read as a percentage.
void sample_output_flags(Sample& s) {
  if (s.method == SampleMethod::Row || s.method == SampleMethod::Bucket || s.method == SampleMethod::Reservoir) return;
  s.suppress_method_output = true;
  s.unit_after_size = false;
  s.is_percent = false;
}

// Dialects whose ascending sort puts NULLs first by default.
bool nulls_first_when_ascending(DialectType d) {
  return !in(d, {D::PostgreSQL, D::Snowflake, D::Redshift, D::Oracle, D::DuckDB, D::Trino, D::Presto, D::ClickHouse,
                 D::Athena, D::Drill, D::Dremio, D::Exasol, D::DataFusion});
}

}  // namespace

Result<Expression> normalize_statement_node(uint8_t action, Expression node, const NormalizationContext& c) {
  const NodeKind kind = node.kind();
  switch (action) {
    case kSetVariables: {
      if (kind != NodeKind::SetStatement) return node;
      for (SetItem& item : node.as<SetStatement>().items) {
        if (item.kind.has_value()) continue;
        // An item named by the bare word VARIABLE is the keyword itself, with the assignment as
        // its value: marking it would write the keyword twice.
        if (item.name.is(NodeKind::Identifier) && iequals(item.name.as<Identifier>().name, "VARIABLE")) continue;
        if (item.name.is(NodeKind::Identifier)) {
          std::string& text = item.name.as<Identifier>().name;
          if (text.size() >= 9 && text.starts_with("VARIABLE ")) text.erase(0, 9);
        }
        item.kind = std::string("VARIABLE");
      }
      return node;
    }
    case kValuesColumnNames: {
      if (kind != NodeKind::Subquery) return node;
      Subquery& sub = node.as<Subquery>();
      sub.column_aliases.clear();
      if (sub.this_.is(NodeKind::Values)) {
        const Values& values = sub.this_.as<Values>();
        if (!values.expressions.empty()) {
          const size_t n = values.expressions.front().expressions.size();
          for (size_t i = 1; i <= n; ++i) sub.column_aliases.push_back(identifier_new("column" + std::to_string(i)));
        }
      }
      return node;
    }
    case kUnqualifiedRename: {
      if (kind != NodeKind::AlterTable) return node;
      AlterTable& alter = node.as<AlterTable>();
      if (alter.actions.empty()) return node;
      if (auto* rename = alter.actions.front().get_if<AlterTableAction::RenameTable>()) {
        rename->value.schema.reset();
        rename->value.catalog.reset();
      }
      return node;
    }
    case kTemporaryNames:
      if (kind == NodeKind::Table) {
        TableRef& t = node.payload<NodeKind::Table>();
        if (t.name.name.starts_with('#')) strip_hashes(t.name);
      } else if (kind == NodeKind::CreateTable) {
        CreateTable& create = node.as<CreateTable>();
        if (create.name.name.name.starts_with('#')) strip_hashes(create.name.name);
        create.temporary = true;
      } else if (kind == NodeKind::DropTable) {
        for (TableRef& t : node.as<DropTable>().names)
          if (t.name.name.starts_with('#')) strip_hashes(t.name);
      }
      return node;
    case kReservoirSample:
      if (kind == NodeKind::TableSample && node.as<TableSample>().sample.has_value()) {
        Sample& s = *node.as<TableSample>().sample;
        s.method = SampleMethod::Reservoir;
        s.explicit_method = true;
      }
      return node;
    case kNoComments: {
      if (kind != NodeKind::CreateTable) return node;
      CreateTable& create = node.as<CreateTable>();
      for (ColumnDef& col : create.columns) {
        col.comment.reset();
        std::erase_if(col.constraints, [](const ColumnConstraint& cc) { return cc.is<ColumnConstraint::Comment>(); });
        std::erase_if(col.constraint_order, [](ConstraintType t) { return t == ConstraintType::Comment; });
      }
      create.properties.clear();
      return node;
    }
    case kSpRename: {
      if (kind != NodeKind::AlterTable) return node;
      AlterTable& alter = node.as<AlterTable>();
      if (alter.actions.empty()) return node;
      const auto* rename = alter.actions.front().get_if<AlterTableAction::RenameTable>();
      if (rename == nullptr) return node;
      const TableRef& t = alter.name;
      std::string old_name;
      if (!t.schema.has_value()) {
        old_name = t.name.quoted ? "[" + t.name.name + "]" : t.name.name;
      } else if (t.name.quoted || t.schema->quoted) {
        old_name = "[" + t.schema->name + "].[" + t.name.name + "]";
      } else {
        old_name = t.schema->name + "." + t.name.name;
      }
      Raw raw;
      raw.sql = "EXEC sp_rename '" + double_quotes(old_name) + "', '" + double_quotes(rename->value.name.name) + "'";
      return Expression::make<NodeKind::Raw>(std::move(raw));
    }
    case kStraightJoin: {
      if (kind != NodeKind::Column) return node;
      Identifier& name = node.as<Column>().name;
      if (name.name != "STRAIGHT_JOIN") return node;
      name.name = "straight_join";
      if (c.write == D::MySQL) name.quoted = true;
      return node;
    }
    case kSampleOutputFlags:
      if (kind == NodeKind::Table && node.payload<NodeKind::Table>().table_sample.has_value())
        sample_output_flags(*node.payload<NodeKind::Table>().table_sample);
      else if (kind == NodeKind::TableSample && node.as<TableSample>().sample.has_value())
        sample_output_flags(*node.as<TableSample>().sample);
      return node;
    case kLikeAsSelectLimit:
    case kLikeAsSelectInto:
    case kLikeAsTable: {
      if (kind != NodeKind::CreateTable) return node;
      CreateTable& create = node.as<CreateTable>();
      const TableRef* source = like_source(create);
      if (source == nullptr) return node;
      TableRef from_table = clone(*source);
      if (action == kLikeAsSelectInto) {
        Select select;
        select.expressions.push_back(star());
        select.top = Top{.this_ = make_number(0)};
        select.into = SelectInto{.this_ = table_node(clone(create.name))};
        from_table.alias = identifier_new("temp");
        From from;
        from.expressions.push_back(table_node(std::move(from_table)));
        select.from = std::move(from);
        return Expression::make<NodeKind::Select>(std::move(select));
      }
      create.constraints.clear();
      if (action == kLikeAsTable) {
        create.as_select = table_node(std::move(from_table));
        return node;
      }
      Select select;
      select.expressions.push_back(star());
      From from;
      from.expressions.push_back(table_node(std::move(from_table)));
      select.from = std::move(from);
      select.limit = Limit{.this_ = make_number(0)};
      create.as_select = Expression::make<NodeKind::Select>(std::move(select));
      return node;
    }
    default:
      return node;
  }
}

// ---- The statement pass ---------------------------------------------------------------------

namespace {

bool is_series_call(const Expression& e) { return is_function_named(e, "GENERATE_SERIES"); }

// Step 1: GENERATE_SERIES in the projection becomes an UNNEST source.
void series_projections_to_unnest(Select& select) {
  std::vector<Expression> sources;
  for (Expression& item : select.expressions) {
    Identifier alias;
    Expression call;
    if (is_series_call(item)) {
      alias = identifier_new("_gen_series_value");
      call = item.clone();
    } else if (item.is(NodeKind::Alias) && is_series_call(item.as<Alias>().this_)) {
      alias = clone(item.as<Alias>().alias);
      call = item.as<Alias>().this_.clone();
    } else {
      continue;
    }
    item = expr::column_from_name(alias.name);
    UnnestFunc unnest;
    unnest.this_ = std::move(call);
    unnest.alias = std::move(alias);
    sources.push_back(Expression::make<NodeKind::Unnest>(std::move(unnest)));
  }
  for (Expression& source : sources) {
    if (!select.from.has_value()) {
      From from;
      from.expressions.push_back(std::move(source));
      select.from = std::move(from);
      continue;
    }
    Join join;
    join.this_ = std::move(source);
    join.kind = JoinKind::Cross;
    select.joins.push_back(std::move(join));
  }
}

// Step 2: T-SQL temporary tables.
Expression tsql_temporary_tables(Expression statement, DialectType write) {
  if (statement.is(NodeKind::Insert)) {
    if (in(write, kTsqlFamily)) return statement;
    Insert& insert = statement.as<Insert>();
    if (insert.table.name.name.starts_with('#')) strip_hashes(insert.table.name);
    return statement;
  }
  if (!statement.is(NodeKind::Select) || !statement.as<Select>().into.has_value()) return statement;
  Select& select = statement.as<Select>();
  SelectInto& into = *select.into;
  std::string name;
  if (into.this_.is(NodeKind::Identifier))
    name = into.this_.as<Identifier>().name;
  else if (into.this_.is(NodeKind::Table))
    name = into.this_.payload<NodeKind::Table>().name.name;
  const bool hashed = name.starts_with('#');
  const bool temporary = hashed || into.temporary;
  std::string bare = name.substr(std::min(name.find_first_not_of('#'), name.size()));
  if (in(write, {D::Snowflake, D::DuckDB})) {
    CreateTable create;
    create.name.name = identifier_new(bare);
    create.temporary = temporary;
    select.into.reset();
    create.as_select = std::move(statement);
    return Expression::make<NodeKind::CreateTable>(std::move(create));
  }
  if (in(write, {D::PostgreSQL, D::Redshift}) && hashed && !into.temporary) {
    SelectInto out;
    TableRef ref;
    ref.name = identifier_new(bare);
    out.this_ = table_node(std::move(ref));
    out.expressions = std::move(into.expressions);
    out.temporary = true;
    out.bulk_collect = into.bulk_collect;
    select.into = std::move(out);
  }
  return statement;
}

// Step 3: row limits.
void row_limits(Select& select, DialectType write) {
  if (write == D::Oracle) {
    if (select.limit.has_value()) {
      Fetch fetch;
      fetch.direction = "FIRST";
      fetch.count = std::move(select.limit->this_);
      fetch.rows = true;
      select.fetch = std::move(fetch);
      select.limit = std::nullopt;
    }
    if (select.offset.has_value()) select.offset->rows = true;
    return;
  }
  if (in(write, kTsqlFamily)) return;
  if (select.offset.has_value()) select.offset->rows.reset();
}

// Step 6: VALUES bodies of common table expressions.
Expression values_subquery(Expression values, std::string_view alias) {
  Subquery sub;
  sub.this_ = std::move(values);
  sub.alias = identifier_new(alias);
  return Expression::make<NodeKind::Subquery>(std::move(sub));
}

Expression select_star_from(Expression source) {
  Select select;
  select.expressions.push_back(star());
  From from;
  from.expressions.push_back(std::move(source));
  select.from = std::move(from);
  return Expression::make<NodeKind::Select>(std::move(select));
}

void cte_values_bodies(Select& select, DialectType write) {
  if (!select.with.has_value()) return;
  for (Cte& cte : select.with->ctes) {
    if (!in(write, kTrinoFamily) && cte.this_.is(NodeKind::Values))
      cte.this_ = select_star_from(values_subquery(std::move(cte.this_), "_values"));
    if (cte.this_.is(NodeKind::Union) && cte.this_.as<Union>().left.is(NodeKind::Values)) {
      Expression& left = cte.this_.as<Union>().left;
      if (write == D::Presto) {
        left = select_star_from(values_subquery(std::move(left), "_values"));
      } else {
        left.as<Values>().alias = identifier_new("_values");
        left = select_star_from(std::move(left));
      }
    }
  }
}

// Step 7, T-SQL: VALUES operands of set operations as derived tables.
Expression set_operation_values_to_selects(Expression operand) {
  return stack_guard::run([&]() -> Expression {
    if (operand.is(NodeKind::Values)) return values_to_select(std::move(operand.as<Values>()));
    if (operand.is(NodeKind::Paren)) {
      Paren& p = operand.as<Paren>();
      p.this_ = set_operation_values_to_selects(std::move(p.this_));
      return std::move(operand);
    }
    auto nested = [](auto& op) {
      op.left = set_operation_values_to_selects(std::move(op.left));
      op.right = set_operation_values_to_selects(std::move(op.right));
    };
    if (operand.is(NodeKind::Union))
      nested(operand.as<Union>());
    else if (operand.is(NodeKind::Intersect))
      nested(operand.as<Intersect>());
    else if (operand.is(NodeKind::Except))
      nested(operand.as<Except>());
    return std::move(operand);
  });
}

}  // namespace

Result<Expression> normalize_statements_pass(Expression statement, const NormalizationContext& c) {
  // 1. Series projections.
  if (in(c.read, {D::PostgreSQL, D::Redshift}) && c.write == D::BigQuery && statement.is(NodeKind::Select))
    series_projections_to_unnest(statement.as<Select>());
  // 2. T-SQL temporary tables.
  if (in(c.read, kTsqlFamily)) statement = tsql_temporary_tables(std::move(statement), c.write);
  // 3. Row limits.
  if (statement.is(NodeKind::Select)) row_limits(statement.as<Select>(), c.write);
  // 4. CREATE TABLE.
  if (statement.is(NodeKind::CreateTable)) normalize_create_table(statement.as<CreateTable>(), c.read, c.write);
  // 5. View column lists.
  if (in(c.write, {D::Trino, D::Presto}) && statement.is(NodeKind::CreateView)) {
    CreateView& view = statement.as<CreateView>();
    if (!view.columns.empty() && !view.query.is(NodeKind::Null)) view.columns.clear();
  }
  // 6. VALUES bodies of CTEs.
  if (statement.is(NodeKind::Select)) cte_values_bodies(statement.as<Select>(), c.write);
  // 7. Target-specific statement forms.
  if (in(c.write, kTsqlFamily)) {
    auto both = [](auto& op) {
      op.left = set_operation_values_to_selects(std::move(op.left));
      op.right = set_operation_values_to_selects(std::move(op.right));
    };
    if (statement.is(NodeKind::Union))
      both(statement.as<Union>());
    else if (statement.is(NodeKind::Intersect))
      both(statement.as<Intersect>());
    else if (statement.is(NodeKind::Except))
      both(statement.as<Except>());
    else if (statement.is(NodeKind::Values))
      statement = values_to_select(std::move(statement.as<Values>()));
  } else if (c.write == D::PostgreSQL && statement.is(NodeKind::CreateIndex)) {
    // Carries the source's NULLS-first ordering of ascending keys. Only B-tree indexes take a
    // NULLS clause, and a source that already sorts NULLs last needs none.
    CreateIndex& index = statement.as<CreateIndex>();
    const bool btree = !index.using_.has_value() || iequals(*index.using_, "btree");
    if (btree && nulls_first_when_ascending(c.read)) {
      for (IndexColumn& col : index.columns)
        if (!col.nulls_first.has_value()) col.nulls_first = true;
    }
  }
  return statement;
}

}  // namespace zsql::norm
