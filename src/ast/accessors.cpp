#include "ast/accessors.hpp"

#include <type_traits>
#include <utility>

#include "ast_gen/reflect.hpp"
#include "ast_gen/visit.hpp"

namespace zsql {

Identifier identifier_new(std::string_view name) {
  Identifier id;
  id.name = std::string(name);
  return id;
}

Identifier identifier_new_quoted(std::string_view name) {
  Identifier id = identifier_new(name);
  id.quoted = true;
  return id;
}

Function function_new(std::string_view name, std::vector<Expression> args) {
  Function f;
  f.name = std::string(name);
  f.args = std::move(args);
  return f;
}

Expression number_literal_from_i64(std::int64_t value) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::to_string(value)}));
}

std::string_view expression_kind_name(const Expression& node) { return kind_name(node.kind()); }

namespace expr {

namespace {

// The text of a literal, whatever its variant (the first value it holds).
std::string_view literal_text(const Literal& literal) {
  return literal.visit([](const auto& variant) -> std::string_view {
    std::string_view text;
    RecordMeta<std::remove_cvref_t<decltype(variant)>>::for_each(variant, [&](auto tag, const auto& member) {
      if constexpr (decltype(tag)::index == 0) text = member;
    });
    return text;
  });
}

template <class OptionalIdentifier>
std::string_view optional_name(const OptionalIdentifier& id) {
  return id.has_value() ? std::string_view(id->name) : std::string_view();
}

bool answers_inferred_type(NodeKind kind) {
  switch (kind) {
    // These kinds carry an inferred type in their record but do not answer it.
    case NodeKind::JSONBContains:
    case NodeKind::JSONBExtract:
    case NodeKind::Int64:
    case NodeKind::JSONBool:
    case NodeKind::MD5NumberLower64:
    case NodeKind::MD5NumberUpper64:
    case NodeKind::DateStrToDate:
    case NodeKind::DateToDateStr: return false;
    default: return true;
  }
}

template <class E>
auto* inferred_type_field(E& node) {
  using Slot = std::conditional_t<std::is_const_v<E>, const OptBox<DataType>, OptBox<DataType>>;
  if (!answers_inferred_type(node.kind())) return static_cast<Slot*>(nullptr);
  return visit_payload(node, [](auto& payload) -> Slot* {
    if constexpr (requires { payload.inferred_type; }) {
      static_assert(std::is_same_v<std::remove_cvref_t<decltype(payload.inferred_type)>, OptBox<DataType>>);
      return &payload.inferred_type;
    } else {
      return nullptr;
    }
  });
}

}  // namespace

Expression column_from_name(std::string_view name) {
  Column c;
  c.name = identifier_new(name);
  return Expression::make<NodeKind::Column>(std::move(c));
}

Expression qualified_column(std::string_view table, std::string_view name) {
  Column c;
  c.name = identifier_new(name);
  c.table = identifier_new(table);
  return Expression::make<NodeKind::Column>(std::move(c));
}

Expression string_literal(std::string_view value) { return string_literal_from_string(std::string(value)); }

Expression string_literal_from_string(std::string&& value) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = std::move(value)}));
}

Expression string_literal_cloned(const std::string& value) { return string_literal_from_string(std::string(value)); }

Expression function_call(std::string_view name, std::vector<Expression> args) {
  return Expression::make<NodeKind::Function>(function_new(name, std::move(args)));
}

Expression and_node(Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression::make<NodeKind::And>(std::move(op));
}

Expression or_node(Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression::make<NodeKind::Or>(std::move(op));
}

Expression ordered_asc(Expression this_) {
  Ordered o;
  o.this_ = std::move(this_);
  o.explicit_asc = true;
  return Expression::make<NodeKind::Ordered>(std::move(o));
}

Expression ordered_desc(Expression this_) {
  Ordered o;
  o.this_ = std::move(this_);
  o.desc = true;
  return Expression::make<NodeKind::Ordered>(std::move(o));
}

Expression between(Expression this_, Expression low, Expression high) {
  Between b;
  b.this_ = std::move(this_);
  b.low = std::move(low);
  b.high = std::move(high);
  return Expression::make<NodeKind::Between>(std::move(b));
}

Expression in_list(Expression this_, std::vector<Expression> values) {
  In in;
  in.this_ = std::move(this_);
  in.expressions = std::move(values);
  return Expression::make<NodeKind::In>(std::move(in));
}

Expression not_in_list(Expression this_, std::vector<Expression> values) {
  Expression e = in_list(std::move(this_), std::move(values));
  e.as<In>().not_ = true;
  return e;
}

Expression concat_ws(Expression separator, std::vector<Expression> values) {
  ConcatWs c;
  c.separator = std::move(separator);
  c.expressions = std::move(values);
  return Expression::make<NodeKind::ConcatWs>(std::move(c));
}

std::string_view name(const Expression& node) {
  const Expression* e = &node;
  while (e->is(NodeKind::Alias)) e = &e->as<Alias>().this_;  // the aliased node, never the alias
  switch (e->kind()) {
    case NodeKind::Literal: return literal_text(e->as<Literal>());
    case NodeKind::Boolean: return e->as<BooleanLiteral>().value ? "TRUE" : "FALSE";
    case NodeKind::Null: return "NULL";
    case NodeKind::Identifier: return e->as<Identifier>().name;
    case NodeKind::Column: return e->as<Column>().name.name;
    case NodeKind::Table: return e->as<TableRef>().name.name;
    case NodeKind::Function: return e->as<Function>().name;
    case NodeKind::AggregateFunction: return e->as<AggregateFunction>().name;
    case NodeKind::Star: return "*";
    default: return {};
  }
}

std::string_view output_name(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Literal: return literal_text(node.as<Literal>());
    case NodeKind::Identifier: return node.as<Identifier>().name;
    case NodeKind::Column: return node.as<Column>().name.name;
    case NodeKind::Alias: return node.as<Alias>().alias.name;
    case NodeKind::Star: return "*";
    case NodeKind::Subquery: return optional_name(node.as<Subquery>().alias);
    default: return {};
  }
}

std::string_view alias_or_name(const Expression& node) {
  std::string_view alias;
  switch (node.kind()) {
    case NodeKind::Alias: alias = node.as<Alias>().alias.name; break;
    case NodeKind::Subquery: alias = optional_name(node.as<Subquery>().alias); break;
    case NodeKind::Table: alias = optional_name(node.as<TableRef>().alias); break;
    default: break;
  }
  return alias.empty() ? name(node) : alias;
}

const Expression* this_child(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Alias: return &node.as<Alias>().this_;
    case NodeKind::Cte: return &node.as<Cte>().this_;
    case NodeKind::Subquery: return &node.as<Subquery>().this_;
    case NodeKind::WindowFunction: return &node.as<WindowFunction>().this_;
    case NodeKind::ReturnStmt: return &node.payload<NodeKind::ReturnStmt>();
    default: break;
  }
  // The first field of these records.
  if (auto* p = node.get_if<AggFunc>()) return &p->this_;
  if (auto* p = node.get_if<Annotated>()) return &p->this_;
  if (auto* p = node.get_if<Between>()) return &p->this_;
  if (auto* p = node.get_if<BinaryFunc>()) return &p->this_;
  if (auto* p = node.get_if<BinaryOp>()) return &p->left;
  if (auto* p = node.get_if<Cast>()) return &p->this_;
  if (auto* p = node.get_if<Exists>()) return &p->this_;
  if (auto* p = node.get_if<Having>()) return &p->this_;
  if (auto* p = node.get_if<In>()) return &p->this_;
  if (auto* p = node.get_if<IsNull>()) return &p->this_;
  if (auto* p = node.get_if<LikeOp>()) return &p->left;
  if (auto* p = node.get_if<Ordered>()) return &p->this_;
  if (auto* p = node.get_if<Paren>()) return &p->this_;
  if (auto* p = node.get_if<Qualify>()) return &p->this_;
  if (auto* p = node.get_if<UnaryFunc>()) return &p->this_;
  if (auto* p = node.get_if<UnaryOp>()) return &p->this_;
  if (auto* p = node.get_if<Where>()) return &p->this_;
  return nullptr;
}

const Expression* expression_child(const Expression& node) {
  if (auto* p = node.get_if<BinaryOp>()) return &p->right;
  if (auto* p = node.get_if<BinaryFunc>()) return &p->expression;
  if (auto* p = node.get_if<LikeOp>()) return &p->right;
  return nullptr;
}

bool is_core_binary_operator(NodeKind kind) {
  switch (kind) {
    case NodeKind::And:
    case NodeKind::Or:
    case NodeKind::Add:
    case NodeKind::Sub:
    case NodeKind::Mul:
    case NodeKind::Div:
    case NodeKind::Mod:
    case NodeKind::Eq:
    case NodeKind::Neq:
    case NodeKind::Lt:
    case NodeKind::Lte:
    case NodeKind::Gt:
    case NodeKind::Gte:
    case NodeKind::BitwiseAnd:
    case NodeKind::BitwiseOr:
    case NodeKind::BitwiseXor:
    case NodeKind::Concat: return true;
    default: return false;
  }
}

std::span<const std::string> comments(const Expression& node) {
  if (is_core_binary_operator(node.kind())) return node.as<BinaryOp>().trailing_comments;
  switch (node.kind()) {
    case NodeKind::Identifier: return node.as<Identifier>().trailing_comments;
    case NodeKind::Column: return node.as<Column>().trailing_comments;
    case NodeKind::Star: return node.as<Star>().trailing_comments;
    case NodeKind::Subquery: return node.as<Subquery>().trailing_comments;
    case NodeKind::Alias: return node.as<Alias>().trailing_comments;
    case NodeKind::Function: return node.as<Function>().trailing_comments;
    case NodeKind::Paren: return node.as<Paren>().trailing_comments;
    case NodeKind::Annotated: return node.as<Annotated>().trailing_comments;
    case NodeKind::Cast:
    case NodeKind::TryCast:
    case NodeKind::SafeCast: return node.as<Cast>().trailing_comments;
    default: return {};
  }
}

const DataType* inferred_type(const Expression& node) {
  const OptBox<DataType>* slot = inferred_type_field(node);
  return slot ? slot->get() : nullptr;
}

OptBox<DataType>* inferred_type_slot(Expression& node) { return inferred_type_field(node); }

std::string plain_column_name(const Expression& node) {
  // A chain of field accesses is followed in a loop: x.f1.f2 is read from the inside out.
  std::vector<std::string_view> fields;
  const Expression* e = &node;
  while (e->is(NodeKind::Dot)) {
    const DotAccess& dot = e->as<DotAccess>();
    fields.push_back(dot.field.name);
    e = &dot.this_;
  }
  std::string out;
  if (e->is(NodeKind::Column)) {
    const Column& c = e->as<Column>();
    if (c.table) {
      out = c.table->name;
      out.push_back('.');
    }
    out += c.name.name;
  }
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    out.push_back('.');
    out += *it;
  }
  return out;
}

}  // namespace expr
}  // namespace zsql
