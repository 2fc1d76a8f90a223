// Operator nodes and the typed function calls the builder offers by name.
#include <array>
#include <string>

#include "builder/builder.hpp"

namespace zsql::builder {
namespace {

using K = NodeKind;
using B = BuiltinFunction;

BinaryOp binary(Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return op;
}

LikeOp like(Expression left, Expression right) {
  LikeOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return op;
}

struct BuiltinInfo {
  std::string_view python_name;
  std::string_view display_name;
};

// By BuiltinFunction value.
constexpr std::array<BuiltinInfo, kBuiltinFunctionCount> kBuiltins{{
    {"count", "Count"},
    {"count_star", "CountStar"},
    {"count_distinct", "CountDistinct"},
    {"sum", "Sum"},
    {"avg", "Avg"},
    {"min", "Min"},
    {"max", "Max"},
    {"approx_distinct", "ApproxDistinct"},
    {"upper", "Upper"},
    {"lower", "Lower"},
    {"length", "Length"},
    {"trim", "Trim"},
    {"ltrim", "Ltrim"},
    {"rtrim", "Rtrim"},
    {"reverse", "Reverse"},
    {"initcap", "Initcap"},
    {"substring", "Substring"},
    {"replace", "Replace"},
    {"concat_ws", "ConcatWs"},
    {"coalesce", "Coalesce"},
    {"null_if", "NullIf"},
    {"if_null", "IfNull"},
    {"abs", "Abs"},
    {"round", "Round"},
    {"floor", "Floor"},
    {"ceil", "Ceil"},
    {"power", "Power"},
    {"sqrt", "Sqrt"},
    {"ln", "Ln"},
    {"exp", "Exp"},
    {"sign", "Sign"},
    {"greatest", "Greatest"},
    {"least", "Least"},
    {"current_date", "CurrentDate"},
    {"current_time", "CurrentTime"},
    {"current_timestamp", "CurrentTimestamp"},
    {"row_number", "RowNumber"},
    {"rank", "Rank"},
    {"dense_rank", "DenseRank"},
}};

Status count_error(BuiltinFunction f, std::size_t expected, std::size_t got) {
  return CoreError::invalid_input(std::string(kBuiltins[static_cast<std::size_t>(f)].display_name) + " expects " +
                                  std::to_string(expected) + " argument(s), got " + std::to_string(got));
}

Expression unary(NodeKind kind, Expression arg) {
  UnaryFunc f;
  f.this_ = std::move(arg);
  return Expression(kind, std::move(f));
}

Expression binary_func(NodeKind kind, Expression a, Expression b) {
  BinaryFunc f;
  f.this_ = std::move(a);
  f.expression = std::move(b);
  return Expression(kind, std::move(f));
}

Expression aggregate(NodeKind kind, Expression arg) {
  AggFunc f;
  f.this_ = std::move(arg);
  return Expression(kind, std::move(f));
}

Expression var_args(NodeKind kind, std::vector<Expression> args) {
  VarArgFunc f;
  f.expressions = std::move(args);
  return Expression(kind, std::move(f));
}

}  // namespace

std::optional<BuiltinFunction> builtin_function_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kBuiltins.size(); ++i)
    if (kBuiltins[i].python_name == name) return static_cast<BuiltinFunction>(i);
  return std::nullopt;
}

Expression binary_op_node(BuilderBinaryOp op, Expression left, Expression right) {
  using O = BuilderBinaryOp;
  static constexpr std::array<NodeKind, 18> kKinds{K::Eq,  K::Neq, K::Lt,  K::Lte, K::Gt,   K::Gte,   K::And,
                                                   K::Or,  K::Xor, K::Add, K::Sub, K::Mul,  K::Div,   K::Mod,
                                                   K::Like, K::ILike, K::RegexpLike, K::Is};
  switch (op) {
    case O::Xor: {
      Xor x;
      x.this_ = std::move(left);
      x.expression = std::move(right);
      return Expression::make<K::Xor>(std::move(x));
    }
    case O::Like:
    case O::ILike:
      return Expression(kKinds[static_cast<std::size_t>(op)], like(std::move(left), std::move(right)));
    case O::RegexpLike:
      return Expression::make<K::RegexpLike>(RegexpFunc{.this_ = std::move(left), .pattern = std::move(right)});
    default:
      return Expression(kKinds[static_cast<std::size_t>(op)], binary(std::move(left), std::move(right)));
  }
}

Result<Expression> build_builtin_function(BuiltinFunction function, std::vector<Expression> args) {
  const std::size_t n = args.size();
  auto exactly = [&](std::size_t expected) -> Status {
    return n == expected ? ok_status() : count_error(function, expected, n);
  };
  switch (function) {
    case B::Count:
    case B::CountDistinct: {
      TRY(exactly(1));
      CountFunc c;
      c.this_ = std::move(args[0]);
      c.distinct = function == B::CountDistinct;
      return Expression::make<K::Count>(std::move(c));
    }
    case B::CountStar: {
      TRY(exactly(0));
      CountFunc c;
      c.star = true;
      return Expression::make<K::Count>(std::move(c));
    }
    case B::Sum:
    case B::Avg:
    case B::Min:
    case B::Max:
    case B::ApproxDistinct: {
      static constexpr std::array<NodeKind, 5> kinds{K::Sum, K::Avg, K::Min, K::Max, K::ApproxDistinct};
      TRY(exactly(1));
      return aggregate(kinds[static_cast<std::size_t>(function) - static_cast<std::size_t>(B::Sum)], std::move(args[0]));
    }
    case B::Upper:
    case B::Lower:
    case B::Length:
    case B::Ltrim:
    case B::Rtrim:
    case B::Reverse:
    case B::Initcap:
    case B::Abs:
    case B::Sqrt:
    case B::Ln:
    case B::Exp:
    case B::Sign: {
      TRY(exactly(1));
      NodeKind kind = K::Upper;
      switch (function) {
        case B::Upper: kind = K::Upper; break;
        case B::Lower: kind = K::Lower; break;
        case B::Length: kind = K::Length; break;
        case B::Ltrim: kind = K::LTrim; break;
        case B::Rtrim: kind = K::RTrim; break;
        case B::Reverse: kind = K::Reverse; break;
        case B::Initcap: kind = K::Initcap; break;
        case B::Abs: kind = K::Abs; break;
        case B::Sqrt: kind = K::Sqrt; break;
        case B::Ln: kind = K::Ln; break;
        case B::Exp: kind = K::Exp; break;
        default: kind = K::Sign; break;
      }
      return unary(kind, std::move(args[0]));
    }
    case B::Trim: {
      TRY(exactly(1));
      TrimFunc t;
      t.this_ = std::move(args[0]);
      return Expression::make<K::Trim>(std::move(t));
    }
    case B::Substring: {
      if (n != 2 && n != 3)
        return CoreError::invalid_input("Substring expects 2 or 3 arguments, got " + std::to_string(n));
      SubstringFunc s;
      s.this_ = std::move(args[0]);
      s.start = std::move(args[1]);
      if (n == 3) s.length = std::move(args[2]);
      return Expression::make<K::Substring>(std::move(s));
    }
    case B::Replace: {
      TRY(exactly(3));
      return Expression::make<K::Replace>(
          ReplaceFunc{.this_ = std::move(args[0]), .old = std::move(args[1]), .new_ = std::move(args[2])});
    }
    case B::ConcatWs: {
      if (n == 0) return CoreError::invalid_input("ConcatWs expects at least one argument");
      ConcatWs c;
      c.separator = std::move(args[0]);
      for (std::size_t i = 1; i < n; ++i) c.expressions.push_back(std::move(args[i]));
      return Expression::make<K::ConcatWs>(std::move(c));
    }
    case B::Coalesce:
      return var_args(K::Coalesce, std::move(args));
    case B::Greatest:
      return var_args(K::Greatest, std::move(args));
    case B::Least:
      return var_args(K::Least, std::move(args));
    case B::NullIf:
    case B::IfNull:
    case B::Power: {
      TRY(exactly(2));
      const NodeKind kind = function == B::NullIf ? K::NullIf : function == B::IfNull ? K::IfNull : K::Power;
      return binary_func(kind, std::move(args[0]), std::move(args[1]));
    }
    case B::Round: {
      if (n != 1 && n != 2) return CoreError::invalid_input("Round expects 1 or 2 arguments, got " + std::to_string(n));
      RoundFunc r;
      r.this_ = std::move(args[0]);
      if (n == 2) r.decimals = std::move(args[1]);
      return Expression::make<K::Round>(std::move(r));
    }
    case B::Floor: {
      TRY(exactly(1));
      FloorFunc f;
      f.this_ = std::move(args[0]);
      return Expression::make<K::Floor>(std::move(f));
    }
    case B::Ceil: {
      TRY(exactly(1));
      CeilFunc c;
      c.this_ = std::move(args[0]);
      return Expression::make<K::Ceil>(std::move(c));
    }
    case B::CurrentDate:
      TRY(exactly(0));
      return Expression::make<K::CurrentDate>();
    case B::CurrentTime:
      TRY(exactly(0));
      return Expression::make<K::CurrentTime>(CurrentTime{});
    case B::CurrentTimestamp:
      TRY(exactly(0));
      return Expression::make<K::CurrentTimestamp>(CurrentTimestamp{});
    case B::RowNumber:
      TRY(exactly(0));
      return Expression::make<K::RowNumber>();
    case B::Rank:
      TRY(exactly(0));
      return Expression::make<K::Rank>(Rank{});
    case B::DenseRank:
      TRY(exactly(0));
      return Expression::make<K::DenseRank>(DenseRank{});
  }
  return CoreError::internal("unknown builder function");
}

}  // namespace zsql::builder
