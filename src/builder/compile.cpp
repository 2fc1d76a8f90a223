// The builder's compilers: specs into nodes, SQL fragments into parts of statements, and plans
// into one node by applying their operations in order.
#include <charconv>
#include <cmath>
#include <limits>

#include "ast/accessors.hpp"
#include "builder/builder.hpp"
#include "builder/clause_editors.hpp"
#include "core/stack_guard.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"

namespace zsql::builder {

BuilderExpr::BuilderExpr(BuilderExpr&&) noexcept = default;
BuilderExpr& BuilderExpr::operator=(BuilderExpr&&) noexcept = default;
BuilderExpr::~BuilderExpr() = default;

namespace {

using K = NodeKind;

Result<std::vector<Expression>> parse_builder_sql(const Dialect& dialect, std::string_view text) {
  return parse_sql_text(dialect, text, guard::standard_limits_for(dialect.dialect_type));
}

// The first statement of a wrapped fragment when it is a Select (the others are released).
Result<std::optional<Expression>> first_select(const Dialect& dialect, const std::string& text) {
  TRY_ASSIGN(std::vector<Expression> statements, parse_builder_sql(dialect, text));
  if (statements.empty() || !statements.front().is(K::Select)) return std::optional<Expression>();
  return std::optional<Expression>(std::move(statements.front()));
}

Identifier plain_identifier(std::string name) {
  Identifier id;
  id.name = std::move(name);
  return id;
}

std::vector<Identifier> plain_identifiers(const std::vector<std::string>& names) {
  std::vector<Identifier> out;
  out.reserve(names.size());
  for (const std::string& n : names) out.push_back(plain_identifier(n));
  return out;
}

Expression column_of(Identifier name) {
  zsql::Column column;
  column.name = std::move(name);
  return Expression::make<K::Column>(std::move(column));
}

Expression tuple_of(std::vector<Expression> items) {
  return Expression::make<K::Tuple>(zsql::Tuple{.expressions = std::move(items)});
}

Expression var_node(std::string_view word) { return Expression::make<K::Var>(Var{.this_ = std::string(word)}); }

Status not_supported(std::string_view operation, const Expression& node) {
  return CoreError::invalid_input(std::string(operation) + " is not supported for " + std::string(kind_name(node.kind())));
}

Expression literal_node(const BuilderLiteral& value) {
  struct Visitor {
    Expression operator()(std::monostate) const { return Expression::make<K::Null>(); }
    Expression operator()(bool b) const { return Expression::make<K::Boolean>(BooleanLiteral{.value = b}); }
    Expression operator()(std::int64_t i) const { return number_literal_from_i64(i); }
    Expression operator()(double d) const { return number_from_f64(d); }
    Expression operator()(const std::string& s) const { return expr::string_literal(s); }
  };
  return std::visit(Visitor{}, value);
}

// ---- one spec ----

class SpecCompiler {
 public:
  explicit SpecCompiler(const Dialect& dialect) : dialect_(dialect) {}

  Result<Expression> compile(const BuilderExpr& spec) {
    return stack_guard::run([&]() -> Result<Expression> { return std::visit(*this, spec.v); });
  }

  Result<Expression> operator()(const BuilderExpr::Query& q) {
    BuilderPlan copy = copy_plan(*q.plan);
    return run_builder_plan(dialect_, std::move(copy));
  }
  Result<Expression> operator()(const BuilderExpr::Node& n) { return n.node.clone(); }
  Result<Expression> operator()(const BuilderExpr::Sql& s) {
    TRY_ASSIGN(std::vector<Expression> nodes, parse_expression_fragment(dialect_, s.text));
    if (nodes.empty()) return CoreError::invalid_input("SQL expression is empty");
    return std::move(nodes.front());
  }
  Result<Expression> operator()(const BuilderExpr::Value& v) { return literal_node(v.value); }
  Result<Expression> operator()(const BuilderExpr::Column& c) { return column_from_name(c.name); }
  Result<Expression> operator()(const BuilderExpr::Table& t) { return Expression::make<K::Table>(table_ref_from_name(t.name)); }
  Result<Expression> operator()(const BuilderExpr::Star&) { return Expression::make<K::Star>(zsql::Star{}); }
  Result<Expression> operator()(const BuilderExpr::Function& f) {
    TRY_ASSIGN(std::vector<Expression> args, compile_builder_expr_list(dialect_, f.args));
    return Expression::make<K::Function>(function_new(f.name, std::move(args)));
  }
  Result<Expression> operator()(const BuilderExpr::Builtin& b) {
    TRY_ASSIGN(std::vector<Expression> args, compile_builder_expr_list(dialect_, b.args));
    return build_builtin_function(b.function, std::move(args));
  }
  Result<Expression> operator()(const BuilderExpr::Extract& e) {
    TRY_ASSIGN(Expression node, compile(*e.this_));
    return extract_with_field_text(e.field, std::move(node));
  }
  Result<Expression> operator()(const BuilderExpr::Binary& b) {
    TRY_ASSIGN(Expression left, compile(*b.left));
    TRY_ASSIGN(Expression right, compile(*b.right));
    return binary_op_node(b.op, std::move(left), std::move(right));
  }
  Result<Expression> operator()(const BuilderExpr::Unary& u) {
    TRY_ASSIGN(Expression operand, compile(*u.this_));
    switch (u.op) {
      case BuilderUnaryOp::Not:
        return Expression::make<K::Not>(UnaryOp{.this_ = std::move(operand)});
      case BuilderUnaryOp::Neg:
        return Expression::make<K::Neg>(UnaryOp{.this_ = std::move(operand)});
      case BuilderUnaryOp::IsNull:
      case BuilderUnaryOp::IsNotNull: {
        BinaryOp is;
        is.left = std::move(operand);
        is.right = Expression::make<K::Null>();
        Expression node = Expression::make<K::Is>(std::move(is));
        if (u.op == BuilderUnaryOp::IsNull) return node;
        return Expression::make<K::Not>(UnaryOp{.this_ = std::move(node)});
      }
    }
    return CoreError::internal("unknown unary builder operator");
  }
  Result<Expression> operator()(const BuilderExpr::Alias& a) {
    TRY_ASSIGN(Expression node, compile(*a.this_));
    zsql::Alias alias;
    alias.this_ = std::move(node);
    alias.alias = identifier_from_name(a.alias);
    return Expression::make<K::Alias>(std::move(alias));
  }
  Result<Expression> operator()(const BuilderExpr::Cast& c) {
    TRY_ASSIGN(Expression node, compile(*c.this_));
    return cast_to_type_text(std::move(node), c.to);
  }
  Result<Expression> operator()(const BuilderExpr::Between& b) {
    TRY_ASSIGN(Expression value, compile(*b.this_));
    TRY_ASSIGN(Expression low, compile(*b.low));
    TRY_ASSIGN(Expression high, compile(*b.high));
    zsql::Between between;
    between.this_ = std::move(value);
    between.low = std::move(low);
    between.high = std::move(high);
    return Expression::make<K::Between>(std::move(between));
  }
  Result<Expression> operator()(const BuilderExpr::InList& in) {
    TRY_ASSIGN(std::vector<Expression> values, compile_builder_expr_list(dialect_, in.values));
    TRY_ASSIGN(Expression value, compile(*in.this_));
    zsql::In node;
    node.this_ = std::move(value);
    node.expressions = std::move(values);
    node.not_ = in.negated;
    return Expression::make<K::In>(std::move(node));
  }
  Result<Expression> operator()(const BuilderExpr::Ordered& o) {
    TRY_ASSIGN(Expression value, compile(*o.this_));
    zsql::Ordered ordered;
    ordered.this_ = std::move(value);
    ordered.desc = o.desc;
    ordered.explicit_asc = !o.desc;
    return Expression::make<K::Ordered>(std::move(ordered));
  }
  Result<Expression> operator()(const BuilderExpr::Select& s) {
    TRY_ASSIGN(std::vector<Expression> projections, compile_projection_list(dialect_, s.expressions));
    zsql::Select select;
    select.expressions = std::move(projections);
    return Expression::make<K::Select>(std::move(select));
  }
  Result<Expression> operator()(const BuilderExpr::Case& c) {
    zsql::Case node;
    if (c.operand) {
      TRY_ASSIGN(Expression operand, compile(*c.operand));
      node.operand = std::move(operand);
    }
    return Expression::make<K::Case>(std::move(node));
  }
  Result<Expression> operator()(const BuilderExpr::Update& u) {
    zsql::Update update;
    update.table = table_ref_from_name(u.table);
    Expression node = Expression::make<K::Update>(std::move(update));
    TRY_ASSIGN(auto pairs, compile_assignments(dialect_, u.assignments));
    TRY(apply_set(node, std::move(pairs)));
    if (u.where) {
      TRY_ASSIGN(Expression condition, compile(*u.where));
      TRY(apply_where(node, std::move(condition), false));
    }
    if (u.from) {
      TRY_ASSIGN(From from, parse_from_fragment(dialect_, *u.from));
      TRY(apply_from(node, std::move(from.expressions)));
    }
    return node;
  }
  Result<Expression> operator()(const BuilderExpr::Delete& d) {
    zsql::Delete del;
    del.table = table_ref_from_name(d.table);
    Expression node = Expression::make<K::Delete>(std::move(del));
    if (d.where) {
      TRY_ASSIGN(Expression condition, compile(*d.where));
      TRY(apply_where(node, std::move(condition), false));
    }
    return node;
  }
  Result<Expression> operator()(const BuilderExpr::Insert& i) {
    zsql::Insert insert;
    insert.table = table_ref_from_name(i.table);
    Expression node = Expression::make<K::Insert>(std::move(insert));
    std::vector<Identifier> columns;
    columns.reserve(i.columns.size());
    for (const std::string& c : i.columns) columns.push_back(identifier_from_name(c));
    TRY(apply_columns(node, std::move(columns)));
    if (!i.source) return node;
    Expression source;
    if (const auto* sql = i.source->get_if<BuilderExpr::Sql>()) {
      TRY_ASSIGN(source, parse_single_statement(dialect_, sql->text));
    } else {
      TRY_ASSIGN(source, compile(*i.source));
    }
    if (source.is(K::Values)) {
      std::vector<std::vector<Expression>> rows;
      for (zsql::Tuple& row : source.payload<K::Values>().expressions) rows.push_back(std::move(row.expressions));
      TRY(apply_values(node, std::move(rows), false));
      return node;
    }
    TRY(apply_insert_query(node, std::move(source)));
    return node;
  }
  Result<Expression> operator()(const BuilderExpr::MergeInto& m) {
    zsql::Merge merge;
    merge.this_ = Expression::make<K::Table>(table_ref_from_name(m.target));
    merge.using_ = Expression::make<K::Null>();
    merge.whens = Expression::make<K::Whens>(zsql::Whens{});
    return Expression::make<K::Merge>(std::move(merge));
  }

  static BuilderPlan copy_plan(const BuilderPlan& plan);

 private:
  const Dialect& dialect_;
};

// Specs are compiled read-only; a nested plan is consumed by its run, so it runs on a copy.
BuilderExpr copy_spec(const BuilderExpr& spec);

std::vector<BuilderExpr> copy_specs(const std::vector<BuilderExpr>& specs) {
  std::vector<BuilderExpr> out;
  out.reserve(specs.size());
  for (const BuilderExpr& s : specs) out.push_back(copy_spec(s));
  return out;
}

BoxedExpr copy_boxed(const BoxedExpr& b) { return b ? boxed(copy_spec(*b)) : nullptr; }

std::optional<BuilderExpr> copy_optional(const std::optional<BuilderExpr>& o) {
  if (!o) return std::nullopt;
  return copy_spec(*o);
}

BuilderAssignments copy_assignments(const BuilderAssignments& a) {
  BuilderAssignments out;
  out.reserve(a.size());
  for (const auto& [name, value] : a) out.emplace_back(name, copy_spec(value));
  return out;
}

BuilderExpr copy_spec(const BuilderExpr& spec) {
  using E = BuilderExpr;
  return std::visit(
      [](const auto& v) -> BuilderExpr {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, E::Query>) {
          return E::Query{std::make_unique<BuilderPlan>(SpecCompiler::copy_plan(*v.plan))};
        } else if constexpr (std::is_same_v<T, E::Node>) {
          return E::Node{v.node.clone()};
        } else if constexpr (std::is_same_v<T, E::Sql> || std::is_same_v<T, E::Value> || std::is_same_v<T, E::Column> ||
                             std::is_same_v<T, E::Table> || std::is_same_v<T, E::Star> ||
                             std::is_same_v<T, E::MergeInto>) {
          return T(v);
        } else if constexpr (std::is_same_v<T, E::Function>) {
          return E::Function{v.name, copy_specs(v.args)};
        } else if constexpr (std::is_same_v<T, E::Builtin>) {
          return E::Builtin{v.function, copy_specs(v.args)};
        } else if constexpr (std::is_same_v<T, E::Extract>) {
          return E::Extract{v.field, copy_boxed(v.this_)};
        } else if constexpr (std::is_same_v<T, E::Binary>) {
          return E::Binary{v.op, copy_boxed(v.left), copy_boxed(v.right)};
        } else if constexpr (std::is_same_v<T, E::Unary>) {
          return E::Unary{v.op, copy_boxed(v.this_)};
        } else if constexpr (std::is_same_v<T, E::Alias>) {
          return E::Alias{copy_boxed(v.this_), v.alias};
        } else if constexpr (std::is_same_v<T, E::Cast>) {
          return E::Cast{copy_boxed(v.this_), v.to};
        } else if constexpr (std::is_same_v<T, E::Between>) {
          return E::Between{copy_boxed(v.this_), copy_boxed(v.low), copy_boxed(v.high)};
        } else if constexpr (std::is_same_v<T, E::InList>) {
          return E::InList{copy_boxed(v.this_), copy_specs(v.values), v.negated};
        } else if constexpr (std::is_same_v<T, E::Ordered>) {
          return E::Ordered{copy_boxed(v.this_), v.desc};
        } else if constexpr (std::is_same_v<T, E::Select>) {
          return E::Select{copy_specs(v.expressions)};
        } else if constexpr (std::is_same_v<T, E::Case>) {
          return E::Case{copy_boxed(v.operand)};
        } else if constexpr (std::is_same_v<T, E::Update>) {
          return E::Update{v.table, copy_assignments(v.assignments), v.from, copy_boxed(v.where)};
        } else if constexpr (std::is_same_v<T, E::Delete>) {
          return E::Delete{v.table, copy_boxed(v.where)};
        } else {
          static_assert(std::is_same_v<T, E::Insert>);
          return E::Insert{v.table, v.columns, copy_boxed(v.source)};
        }
      },
      spec.v);
}

BuilderPlan SpecCompiler::copy_plan(const BuilderPlan& plan) {
  using O = BuilderOp;
  BuilderPlan out{{}, copy_spec(plan.base)};
  out.ops.reserve(plan.ops.size());
  for (const BuilderOp& op : plan.ops) {
    out.ops.push_back(std::visit(
        [](const auto& v) -> BuilderOp {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, O::Select> || std::is_same_v<T, O::Where> || std::is_same_v<T, O::GroupBy> ||
                        std::is_same_v<T, O::Having> || std::is_same_v<T, O::OrderBy> || std::is_same_v<T, O::SortBy> ||
                        std::is_same_v<T, O::Qualify>) {
            return T{copy_specs(v.expressions), v.append};
          } else if constexpr (std::is_same_v<T, O::From> || std::is_same_v<T, O::Limit> || std::is_same_v<T, O::Offset>) {
            return T{copy_spec(v.expression)};
          } else if constexpr (std::is_same_v<T, O::Join>) {
            return O::Join{copy_spec(v.expression), copy_optional(v.on), v.join_type};
          } else if constexpr (std::is_same_v<T, O::Distinct> || std::is_same_v<T, O::Lock> || std::is_same_v<T, O::Hint> ||
                               std::is_same_v<T, O::Ctas> || std::is_same_v<T, O::Subquery> ||
                               std::is_same_v<T, O::Columns>) {
            return T(v);
          } else if constexpr (std::is_same_v<T, O::LateralView>) {
            return O::LateralView{copy_spec(v.expression), v.table_alias, v.column_aliases, v.outer};
          } else if constexpr (std::is_same_v<T, O::Window>) {
            return O::Window{v.name, copy_specs(v.partition_by), copy_specs(v.order_by)};
          } else if constexpr (std::is_same_v<T, O::Union> || std::is_same_v<T, O::Intersect> ||
                               std::is_same_v<T, O::Except>) {
            return T{copy_spec(v.expression), v.distinct};
          } else if constexpr (std::is_same_v<T, O::When>) {
            return O::When{copy_spec(v.condition), copy_spec(v.result)};
          } else if constexpr (std::is_same_v<T, O::Else>) {
            return O::Else{copy_spec(v.result)};
          } else if constexpr (std::is_same_v<T, O::Set>) {
            return O::Set{copy_assignments(v.assignments)};
          } else if constexpr (std::is_same_v<T, O::Values>) {
            std::vector<std::vector<BuilderExpr>> rows;
            for (const auto& row : v.rows) rows.push_back(copy_specs(row));
            return O::Values{std::move(rows), v.append};
          } else if constexpr (std::is_same_v<T, O::Query>) {
            return O::Query{copy_spec(v.query)};
          } else if constexpr (std::is_same_v<T, O::MergeUsing>) {
            return O::MergeUsing{copy_spec(v.source), copy_spec(v.on)};
          } else if constexpr (std::is_same_v<T, O::WhenMatchedUpdate>) {
            return O::WhenMatchedUpdate{copy_assignments(v.assignments), copy_optional(v.condition)};
          } else if constexpr (std::is_same_v<T, O::WhenMatchedDelete>) {
            return O::WhenMatchedDelete{copy_optional(v.condition)};
          } else {
            static_assert(std::is_same_v<T, O::WhenNotMatchedInsert>);
            return O::WhenNotMatchedInsert{v.columns, copy_specs(v.values), copy_optional(v.condition)};
          }
        },
        op.v));
  }
  return out;
}

// ---- the operations of a plan ----

// Applies one operation to the current node (which it may replace).
class OpRunner {
 public:
  OpRunner(const Dialect& dialect, Expression& node) : dialect_(dialect), node_(node) {}

  Status operator()(BuilderOp::Select& op) {
    TRY_ASSIGN(auto nodes, compile_projection_list(dialect_, op.expressions));
    return apply_select(node_, std::move(nodes), op.append);
  }
  Status operator()(BuilderOp::From& op) {
    TRY_ASSIGN(From from, compile_from_source(dialect_, op.expression));
    return apply_from(node_, std::move(from.expressions));
  }
  Status operator()(BuilderOp::Join& op) {
    TRY_ASSIGN(From from, compile_from_source(dialect_, op.expression));
    if (from.expressions.empty()) return CoreError::invalid_input("join source is empty");
    std::optional<Expression> on;
    if (op.on) {
      TRY_ASSIGN(Expression condition, compile_builder_expr(dialect_, *op.on));
      on = std::move(condition);
    }
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("join", node_);
    static constexpr JoinKind kKinds[] = {JoinKind::Inner, JoinKind::Left, JoinKind::Right, JoinKind::Full, JoinKind::Cross};
    zsql::Join join;
    join.this_ = std::move(from.expressions.front());
    join.on = std::move(on);
    join.kind = kKinds[static_cast<std::size_t>(op.join_type)];
    select->joins.push_back(std::move(join));
    return ok_status();
  }
  Status operator()(BuilderOp::Where& op) {
    TRY_ASSIGN(Expression condition, compile_and_conditions(dialect_, op.expressions));
    return apply_where(node_, std::move(condition), op.append);
  }
  Status operator()(BuilderOp::GroupBy& op) {
    TRY_ASSIGN(auto nodes, compile_projection_list(dialect_, op.expressions));
    return apply_group_by(node_, std::move(nodes), op.append);
  }
  Status operator()(BuilderOp::Having& op) {
    TRY_ASSIGN(Expression condition, compile_and_conditions(dialect_, op.expressions));
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("having", node_);
    if (op.append && select->having.has_value()) {
      condition = expr::and_node(std::move(select->having->this_), std::move(condition));
    }
    select->having = zsql::Having{.this_ = std::move(condition)};
    return ok_status();
  }
  Status operator()(BuilderOp::OrderBy& op) {
    TRY_ASSIGN(auto items, compile_order_items(dialect_, op.expressions));
    return apply_order_by(node_, std::move(items), op.append);
  }
  Status operator()(BuilderOp::SortBy& op) {
    TRY_ASSIGN(auto items, compile_order_items(dialect_, op.expressions));
    return apply_sort_by(node_, std::move(items), op.append);
  }
  Status operator()(BuilderOp::Limit& op) {
    TRY_ASSIGN(Expression value, compile_builder_expr(dialect_, op.expression));
    return apply_limit(node_, std::move(value));
  }
  Status operator()(BuilderOp::Offset& op) {
    TRY_ASSIGN(Expression value, compile_builder_expr(dialect_, op.expression));
    return apply_offset(node_, std::move(value));
  }
  Status operator()(BuilderOp::Distinct& op) {
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("distinct", node_);
    select->distinct = op.distinct;
    return ok_status();
  }
  Status operator()(BuilderOp::Qualify& op) {
    TRY_ASSIGN(Expression condition, compile_and_conditions(dialect_, op.expressions));
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("qualify", node_);
    if (op.append && select->qualify.has_value()) {
      condition = expr::and_node(std::move(select->qualify->this_), std::move(condition));
    }
    select->qualify = zsql::Qualify{.this_ = std::move(condition)};
    return ok_status();
  }
  Status operator()(BuilderOp::LateralView& op) {
    TRY_ASSIGN(Expression value, compile_builder_expr(dialect_, op.expression));
    std::optional<Identifier> alias;
    if (op.table_alias) alias = plain_identifier(*op.table_alias);
    return add_lateral_view(node_, std::move(value), std::move(alias), plain_identifiers(op.column_aliases), op.outer);
  }
  Status operator()(BuilderOp::Window& op) {
    TRY_ASSIGN(auto partition, compile_projection_list(dialect_, op.partition_by));
    TRY_ASSIGN(auto order, compile_order_items(dialect_, op.order_by));
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("window", node_);
    if (!select->windows.has_value()) select->windows = std::vector<NamedWindow>{};
    NamedWindow window;
    window.name = plain_identifier(op.name);
    window.spec.partition_by = std::move(partition);
    window.spec.order_by = std::move(order);
    select->windows->push_back(std::move(window));
    return ok_status();
  }
  Status operator()(BuilderOp::Lock& op) {
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("lock", node_);
    zsql::Lock lock;
    if (!op.share) lock.update = Expression::make<K::Boolean>(BooleanLiteral{.value = true});
    select->locks.push_back(std::move(lock));
    return ok_status();
  }
  Status operator()(BuilderOp::Hint& op) {
    Select* select = node_.get_if<Select>();
    if (select == nullptr) return not_supported("hint", node_);
    if (!select->hint.has_value()) select->hint = zsql::Hint{};
    select->hint->expressions.push_back(HintExpression(HintExpression::Raw{.value = op.text}));
    return ok_status();
  }
  Status operator()(BuilderOp::Ctas& op) {
    TableRef name = table_ref_from_name(op.table);
    if (!is_query_kind(node_)) return CoreError::invalid_input("ctas requires a query expression");
    zsql::CreateTable create;
    create.name = std::move(name);
    create.temporary = op.temporary;
    create.or_replace = op.replace;
    create.as_select = std::move(node_);
    node_ = Expression::make<K::CreateTable>(std::move(create));
    return ok_status();
  }
  Status operator()(BuilderOp::Subquery& op) {
    if (!is_query_kind(node_)) return not_supported("subquery", node_);
    zsql::Subquery subquery;
    subquery.this_ = std::move(node_);
    if (op.alias) subquery.alias = plain_identifier(*op.alias);
    node_ = Expression::make<K::Subquery>(std::move(subquery));
    return ok_status();
  }
  Status operator()(BuilderOp::Union& op) { return set_operation(SetOperationKind::Union, op.expression, op.distinct); }
  Status operator()(BuilderOp::Intersect& op) {
    return set_operation(SetOperationKind::Intersect, op.expression, op.distinct);
  }
  Status operator()(BuilderOp::Except& op) { return set_operation(SetOperationKind::Except, op.expression, op.distinct); }
  Status operator()(BuilderOp::When& op) {
    TRY_ASSIGN(Expression condition, compile_builder_expr(dialect_, op.condition));
    TRY_ASSIGN(Expression result, compile_builder_expr(dialect_, op.result));
    zsql::Case* c = node_.get_if<zsql::Case>();
    if (c == nullptr || !node_.is(K::Case)) return not_supported("when", node_);
    c->whens.emplace_back(std::move(condition), std::move(result));
    return ok_status();
  }
  Status operator()(BuilderOp::Else& op) {
    TRY_ASSIGN(Expression result, compile_builder_expr(dialect_, op.result));
    zsql::Case* c = node_.get_if<zsql::Case>();
    if (c == nullptr || !node_.is(K::Case)) return not_supported("else_", node_);
    c->else_ = std::move(result);
    return ok_status();
  }
  Status operator()(BuilderOp::Set& op) {
    TRY_ASSIGN(auto pairs, compile_assignments(dialect_, op.assignments));
    return apply_set(node_, std::move(pairs));
  }
  Status operator()(BuilderOp::Columns& op) { return apply_columns(node_, plain_identifiers(op.columns)); }
  Status operator()(BuilderOp::Values& op) {
    std::vector<std::vector<Expression>> rows;
    rows.reserve(op.rows.size());
    for (const auto& row : op.rows) {
      TRY_ASSIGN(auto nodes, compile_projection_list(dialect_, row));
      rows.push_back(std::move(nodes));
    }
    return apply_values(node_, std::move(rows), op.append);
  }
  Status operator()(BuilderOp::Query& op) {
    TRY_ASSIGN(Expression query, compile_set_operand(dialect_, op.query));
    return apply_insert_query(node_, std::move(query));
  }
  Status operator()(BuilderOp::MergeUsing& op) {
    TRY_ASSIGN(From from, compile_from_source(dialect_, op.source));
    if (from.expressions.empty()) return CoreError::invalid_input("merge source is empty");
    TRY_ASSIGN(Expression on, compile_builder_expr(dialect_, op.on));
    Merge* merge = node_.get_if<Merge>();
    if (merge == nullptr) return not_supported("using", node_);
    merge->using_ = std::move(from.expressions.front());
    merge->on = std::move(on);
    return ok_status();
  }
  Status operator()(BuilderOp::WhenMatchedUpdate& op) {
    TRY_ASSIGN(auto pairs, compile_assignments(dialect_, op.assignments));
    std::optional<Expression> condition;
    if (op.condition) {
      TRY_ASSIGN(Expression c, compile_builder_expr(dialect_, *op.condition));
      condition = std::move(c);
    }
    std::vector<Expression> equalities;
    equalities.reserve(pairs.size());
    for (auto& [column, value] : pairs) {
      BinaryOp eq;
      eq.left = column_of(std::move(column));
      eq.right = std::move(value);
      equalities.push_back(Expression::make<K::Eq>(std::move(eq)));
    }
    std::vector<Expression> action;
    action.push_back(var_node("UPDATE"));
    action.push_back(tuple_of(std::move(equalities)));
    return add_merge_when(node_, true, std::move(condition), tuple_of(std::move(action)));
  }
  Status operator()(BuilderOp::WhenMatchedDelete& op) {
    std::optional<Expression> condition;
    if (op.condition) {
      TRY_ASSIGN(Expression c, compile_builder_expr(dialect_, *op.condition));
      condition = std::move(c);
    }
    return add_merge_when(node_, true, std::move(condition), var_node("DELETE"));
  }
  Status operator()(BuilderOp::WhenNotMatchedInsert& op) {
    std::vector<Identifier> columns = plain_identifiers(op.columns);
    TRY_ASSIGN(auto values, compile_projection_list(dialect_, op.values));
    std::optional<Expression> condition;
    if (op.condition) {
      TRY_ASSIGN(Expression c, compile_builder_expr(dialect_, *op.condition));
      condition = std::move(c);
    }
    std::vector<Expression> column_nodes;
    column_nodes.reserve(columns.size());
    for (Identifier& c : columns) column_nodes.push_back(column_of(std::move(c)));
    std::vector<Expression> action;
    action.push_back(var_node("INSERT"));
    action.push_back(tuple_of(std::move(column_nodes)));
    action.push_back(tuple_of(std::move(values)));
    return add_merge_when(node_, false, std::move(condition), tuple_of(std::move(action)));
  }

 private:
  Status set_operation(SetOperationKind kind, const BuilderExpr& operand, bool distinct) {
    if (!is_query_kind(node_)) return CoreError::invalid_input("set operations require query expressions");
    TRY_ASSIGN(Expression right, compile_set_operand(dialect_, operand));
    TRY_ASSIGN(Expression combined, combine_set_operation(kind, std::move(node_), std::move(right), distinct));
    node_ = std::move(combined);
    return ok_status();
  }

  const Dialect& dialect_;
  Expression& node_;
};

}  // namespace

// ---- numbers ----

Expression number_from_f64(double value) {
  std::string text;
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    text.assign(buffer, ec == std::errc() ? end : buffer);
  }
  return Expression::make<K::Literal>(Literal(Literal::Number{.value = std::move(text)}));
}

// ---- specs ----

Result<Expression> compile_builder_expr(const Dialect& dialect, const BuilderExpr& spec) {
  return SpecCompiler(dialect).compile(spec);
}

Result<std::vector<Expression>> compile_builder_expr_list(const Dialect& dialect, const std::vector<BuilderExpr>& specs) {
  std::vector<Expression> out;
  out.reserve(specs.size());
  for (const BuilderExpr& spec : specs) {
    TRY_ASSIGN(Expression node, compile_builder_expr(dialect, spec));
    out.push_back(std::move(node));
  }
  return out;
}

Result<std::vector<std::pair<Identifier, Expression>>> compile_assignments(const Dialect& dialect,
                                                                            const BuilderAssignments& assignments) {
  std::vector<std::pair<Identifier, Expression>> out;
  out.reserve(assignments.size());
  for (const auto& [column, value] : assignments) {
    TRY_ASSIGN(Expression node, compile_builder_expr(dialect, value));
    out.emplace_back(plain_identifier(column), std::move(node));
  }
  return out;
}

// ---- fragments ----

Result<std::vector<Expression>> parse_expression_fragment(const Dialect& dialect, std::string_view text) {
  std::string sql = "SELECT ";
  sql += text;
  TRY_ASSIGN(std::optional<Expression> select, first_select(dialect, sql));
  if (!select) return CoreError::invalid_input("failed to parse SQL expression fragment");
  return std::move(select->payload<K::Select>().expressions);
}

Result<std::vector<Expression>> compile_projection_list(const Dialect& dialect, const std::vector<BuilderExpr>& specs) {
  std::vector<Expression> out;
  for (const BuilderExpr& spec : specs) {
    if (const auto* sql = spec.get_if<BuilderExpr::Sql>()) {
      TRY_ASSIGN(std::vector<Expression> nodes, parse_expression_fragment(dialect, sql->text));
      for (Expression& n : nodes) out.push_back(std::move(n));
    } else {
      TRY_ASSIGN(Expression node, compile_builder_expr(dialect, spec));
      out.push_back(std::move(node));
    }
  }
  return out;
}

Result<std::vector<Ordered>> compile_order_items(const Dialect& dialect, const std::vector<BuilderExpr>& specs) {
  std::vector<Ordered> out;
  for (const BuilderExpr& spec : specs) {
    if (const auto* sql = spec.get_if<BuilderExpr::Sql>()) {
      std::string text = "SELECT * FROM __zalvorin_builder__ ORDER BY ";
      text += sql->text;
      TRY_ASSIGN(std::optional<Expression> select, first_select(dialect, text));
      if (!select || !select->payload<K::Select>().order_by.has_value())
        return CoreError::invalid_input("failed to parse ORDER BY fragment");
      for (Ordered& item : select->payload<K::Select>().order_by->expressions) out.push_back(std::move(item));
      continue;
    }
    TRY_ASSIGN(Expression node, compile_builder_expr(dialect, spec));
    if (node.is(K::Ordered)) {
      out.push_back(std::move(node.payload<K::Ordered>()));
    } else {
      Ordered item;
      item.this_ = std::move(node);
      out.push_back(std::move(item));
    }
  }
  return out;
}

Result<From> parse_from_fragment(const Dialect& dialect, std::string_view text) {
  std::string sql = "SELECT * FROM ";
  sql += text;
  TRY_ASSIGN(std::optional<Expression> select, first_select(dialect, sql));
  if (!select || !select->payload<K::Select>().from.has_value())
    return CoreError::invalid_input("failed to parse FROM fragment");
  return std::move(*select->payload<K::Select>().from);
}

Result<From> compile_from_source(const Dialect& dialect, const BuilderExpr& spec) {
  if (const auto* sql = spec.get_if<BuilderExpr::Sql>()) return parse_from_fragment(dialect, sql->text);
  From from;
  if (const auto* table = spec.get_if<BuilderExpr::Table>()) {
    from.expressions.push_back(Expression::make<K::Table>(table_ref_from_name(table->name)));
    return from;
  }
  TRY_ASSIGN(Expression node, compile_builder_expr(dialect, spec));
  from.expressions.push_back(std::move(node));
  return from;
}

Result<Expression> parse_single_statement(const Dialect& dialect, std::string_view text) {
  TRY_ASSIGN(std::vector<Expression> statements, parse_builder_sql(dialect, text));
  if (statements.size() != 1) return CoreError::invalid_input("builder SQL must contain exactly one statement");
  return std::move(statements.front());
}

Result<Expression> compile_set_operand(const Dialect& dialect, const BuilderExpr& spec) {
  Expression node;
  if (const auto* sql = spec.get_if<BuilderExpr::Sql>()) {
    TRY_ASSIGN(node, parse_single_statement(dialect, sql->text));
  } else {
    TRY_ASSIGN(node, compile_builder_expr(dialect, spec));
  }
  if (!is_query_kind(node)) return CoreError::invalid_input("set operations require query expressions");
  return node;
}

Result<Expression> compile_and_conditions(const Dialect& dialect, const std::vector<BuilderExpr>& specs) {
  if (specs.empty()) return CoreError::invalid_input("at least one condition is required");
  std::optional<Expression> chain;
  for (const BuilderExpr& spec : specs) {
    TRY_ASSIGN(Expression condition, compile_builder_expr(dialect, spec));
    chain = chain ? expr::and_node(std::move(*chain), std::move(condition)) : std::move(condition);
  }
  return std::move(*chain);
}

// ---- plans ----

Result<Expression> run_builder_plan(const Dialect& dialect, BuilderPlan plan) {
  const bool set_first = !plan.ops.empty() && (std::holds_alternative<BuilderOp::Union>(plan.ops.front().v) ||
                                               std::holds_alternative<BuilderOp::Intersect>(plan.ops.front().v) ||
                                               std::holds_alternative<BuilderOp::Except>(plan.ops.front().v));
  Expression node;
  if (set_first) {
    TRY_ASSIGN(node, compile_set_operand(dialect, plan.base));
  } else {
    TRY_ASSIGN(node, compile_builder_expr(dialect, plan.base));
  }
  for (BuilderOp& op : plan.ops) {
    OpRunner runner(dialect, node);
    TRY(std::visit(runner, op.v));
  }
  return node;
}

Result<Expression> build_from_plan(std::string_view dialect_name, BuilderPlan plan) {
  std::optional<Dialect> dialect = resolve_dialect(dialect_name.empty() ? std::string_view("generic") : dialect_name);
  if (!dialect) return CoreError::invalid_input("unknown dialect: " + std::string(dialect_name));
  return run_builder_plan(*dialect, std::move(plan));
}

}  // namespace zsql::builder
