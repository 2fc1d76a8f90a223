// Notation canonicalization: the nodes the rule passes lose their inferred types, the written AS
// of aliases, an explicit ASC, the span of function calls, the comments of CASE, and casts of
// string literals to character types. Kinds outside its table are left with their subtrees.
#include "core/stack_guard.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;

class Canonicalizer {
 public:
  explicit Canonicalizer(DialectType dialect) : dialect_(dialect) {}

  Expression run(Expression node) {
    return stack_guard::run([&]() -> Expression {
      switch (node.kind()) {
        case K::Select:
          select(node.payload<K::Select>());
          return std::move(node);
        case K::Union:
          set_operation(node.payload<K::Union>());
          return std::move(node);
        case K::Intersect:
          set_operation(node.payload<K::Intersect>());
          return std::move(node);
        case K::Except:
          set_operation(node.payload<K::Except>());
          return std::move(node);
        case K::Subquery: {
          Subquery& s = node.payload<K::Subquery>();
          s.this_ = run(std::move(s.this_));
          s.inferred_type.reset();
          return std::move(node);
        }
        case K::Alias: {
          Alias& a = node.payload<K::Alias>();
          a.this_ = run(std::move(a.this_));
          a.alias_explicit_as = false;
          a.alias_keyword.reset();
          a.inferred_type.reset();
          return std::move(node);
        }
        case K::Cast: {
          Cast& c = node.payload<K::Cast>();
          c.this_ = run(std::move(c.this_));
          c.inferred_type.reset();
          const bool character = c.to->is<DataType::VarChar>() || c.to->is<DataType::Text>();
          if (character && c.this_.is(K::Literal) && c.this_.payload<K::Literal>().get_if<Literal::String>())
            return std::move(c.this_);
          return std::move(node);
        }
        case K::Case: {
          Case& c = node.payload<K::Case>();
          if (c.operand) c.operand = run(std::move(*c.operand));
          for (auto& [condition, result] : c.whens) {
            condition = run(std::move(condition));
            result = run(std::move(result));
          }
          if (c.else_) c.else_ = run(std::move(*c.else_));
          c.comments.clear();
          c.inferred_type.reset();
          return std::move(node);
        }
        case K::And:
        case K::Or:
        case K::Add:
        case K::Sub:
        case K::Mul:
        case K::Div:
        case K::Eq:
        case K::Neq:
        case K::Lt:
        case K::Lte:
        case K::Gt:
        case K::Gte: {
          BinaryOp& op = node.as<BinaryOp>();
          op.left = run(std::move(op.left));
          op.right = run(std::move(op.right));
          op.inferred_type.reset();
          return std::move(node);
        }
        case K::Not: {
          UnaryOp& op = node.as<UnaryOp>();
          op.this_ = run(std::move(op.this_));
          op.inferred_type.reset();
          return std::move(node);
        }
        case K::In: {
          In& in = node.payload<K::In>();
          in.this_ = run(std::move(in.this_));
          for (Expression& e : in.expressions) e = run(std::move(e));
          if (in.query) in.query = run(std::move(*in.query));
          return std::move(node);
        }
        case K::Between: {
          Between& b = node.payload<K::Between>();
          b.this_ = run(std::move(b.this_));
          b.low = run(std::move(b.low));
          b.high = run(std::move(b.high));
          return std::move(node);
        }
        case K::Function: {
          Function& f = node.payload<K::Function>();
          for (Expression& a : f.args) a = run(std::move(a));
          f.span.reset();
          f.inferred_type.reset();
          return std::move(node);
        }
        case K::AggregateFunction: {
          AggregateFunction& f = node.payload<K::AggregateFunction>();
          for (Expression& a : f.args) a = run(std::move(a));
          if (f.filter) f.filter = run(std::move(*f.filter));
          f.inferred_type.reset();
          return std::move(node);
        }
        case K::Paren: {
          Paren& p = node.payload<K::Paren>();
          p.this_ = run(std::move(p.this_));
          return std::move(node);
        }
        default:
          return std::move(node);
      }
    });
  }

 private:
  void select(Select& s) {
    for (Expression& e : s.expressions) e = run(std::move(e));
    if (s.from)
      for (Expression& e : s.from->expressions) e = run(std::move(e));
    if (s.where_clause) s.where_clause->this_ = run(std::move(s.where_clause->this_));
    if (s.having) s.having->this_ = run(std::move(s.having->this_));
    if (s.order_by) {
      for (Ordered& item : s.order_by->expressions) {
        item.this_ = run(std::move(item.this_));
        if (!item.desc) item.explicit_asc = false;
      }
    }
    for (Join& join : s.joins) {
      join.this_ = run(std::move(join.this_));
      if (join.on) join.on = run(std::move(*join.on));
    }
  }

  template <class P>
  void set_operation(P& op) {
    op.left = run(std::move(op.left));
    op.right = run(std::move(op.right));
  }

  DialectType dialect_;
};

}  // namespace

Expression canonicalize_notation(Expression statement, DialectType dialect) {
  return Canonicalizer(dialect).run(std::move(statement));
}

}  // namespace zsql
