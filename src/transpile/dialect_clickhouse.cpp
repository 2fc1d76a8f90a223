// ClickHouse's per-node rewrite: parentheses where ClickHouse's operator precedence differs,
// typed nodes as ClickHouse's camel-case functions, aggregate renames, and OR/AND/XOR calls folded.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

bool is_operator_kind(NodeKind k) {
  switch (k) {
    case NodeKind::Case:
    case NodeKind::And:
    case NodeKind::Or:
    case NodeKind::Add:
    case NodeKind::Sub:
    case NodeKind::Mul:
    case NodeKind::Div:
    case NodeKind::Mod:
    case NodeKind::Concat:
    case NodeKind::Not:
      return true;
    default:
      return false;
  }
}

bool is_predicate_kind(NodeKind k) {
  switch (k) {
    case NodeKind::Like:
    case NodeKind::ILike:
    case NodeKind::In:
    case NodeKind::Between:
    case NodeKind::IsNull:
    case NodeKind::IsTrue:
    case NodeKind::IsFalse:
    case NodeKind::IsJson:
    case NodeKind::Is:
    case NodeKind::MemberOf:
    case NodeKind::RegexpLike:
    case NodeKind::Glob:
    case NodeKind::SimilarTo:
    case NodeKind::RegexpILike:
      return true;
    default:
      return false;
  }
}

Expression clickhouse_paren_operand(Expression node) {
  if (is_operator_kind(node.kind())) return paren(std::move(node));
  return node;
}

Expression clickhouse_paren_predicate(Expression node) {
  if (is_predicate_kind(node.kind())) return paren(std::move(node));
  return node;
}

Expression clickhouse_paren_xor_call(Expression node) {
  const Function* f = node.get_if<Function>();
  if (f != nullptr && ascii_iequals(f->name, "xor")) return paren(std::move(node));
  return node;
}

std::vector<Expression> clickhouse_unwrap_in_array(std::vector<Expression> list, const std::optional<Expression>& query,
                                                   const std::optional<Expression>& unnest) {
  if (query.has_value() || unnest.has_value() || list.size() != 1 || !list[0].is(NodeKind::ArrayFunc)) return list;
  return std::move(list[0].as<ArrayConstructor>().expressions);
}

Expression clickhouse_rewrite_aggregate(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  enum class Agg : uint8_t { SumIf, AvgIf, CountIf, Any, GroupArray, Uniq, StddevSamp, StddevPop, VarSamp, VarPop, Median, StringConcat };
  static const NameTable<Agg> kNames{
      {"SUM_IF", Agg::SumIf},         {"AVG_IF", Agg::AvgIf},       {"COUNT_IF", Agg::CountIf},
      {"ANY_VALUE", Agg::Any},        {"ARRAY_AGG", Agg::GroupArray}, {"APPROX_DISTINCT", Agg::Uniq},
      {"APPROX_COUNT_DISTINCT", Agg::Uniq}, {"STDDEV", Agg::StddevSamp}, {"STDDEV_POP", Agg::StddevPop},
      {"VARIANCE", Agg::VarSamp},     {"VAR_POP", Agg::VarPop},     {"MEDIAN", Agg::Median},
      {"LISTAGG", Agg::StringConcat}, {"STRING_AGG", Agg::StringConcat}, {"GROUP_CONCAT", Agg::StringConcat}};
  auto rule = kNames.find(a.name);
  if (!rule || a.args.empty()) return node;
  auto renamed = [&](std::string_view name) {
    return Expression::make<NodeKind::AggregateFunction>(
        AggregateFunction{.name = std::string(name), .args = std::move(a.args), .distinct = a.distinct, .filter = std::move(a.filter)});
  };
  switch (*rule) {
    case Agg::SumIf: return call("sumIf", std::move(a.args));
    case Agg::AvgIf: return call("avgIf", std::move(a.args));
    case Agg::CountIf: return call("countIf", std::move(a.args));
    case Agg::Any: return call("any", std::move(a.args));
    case Agg::GroupArray: return call("groupArray", std::move(a.args));
    case Agg::Uniq: return call("uniq", std::move(a.args));
    case Agg::StddevSamp: return renamed("stddevSamp");
    case Agg::StddevPop: return renamed("stddevPop");
    case Agg::VarSamp: return renamed("varSamp");
    case Agg::VarPop: return renamed("varPop");
    case Agg::Median: return renamed("median");
    case Agg::StringConcat: {
      Args out = args_of(call("groupArray", args_of(std::move(a.args[0]))));
      if (a.args.size() >= 2) out.push_back(std::move(a.args.back()));
      return call("arrayStringConcat", std::move(out));
    }
  }
  return node;
}

enum class Fn : uint8_t {
  Or, And, Xor, Char, Like, NotLike, ILike, Match, IsNaN, TypeName, DateTrunc, EditDistance, StrToDate, UtcTimestamp,
  ToStartOfDay, CurrentSchemas, CurrentDatabase, SubstringIndex, JsonExtractString,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"OR", Fn::Or},
      {"AND", Fn::And},
      {"XOR", Fn::Xor},
      {"CHR", Fn::Char},
      {"CHAR", Fn::Char},
      {"LIKE", Fn::Like},
      {"NOTLIKE", Fn::NotLike},
      {"ILIKE", Fn::ILike},
      {"MATCH", Fn::Match},
      {"ISNAN", Fn::IsNaN},
      {"IS_NAN", Fn::IsNaN},
      {"TYPEOF", Fn::TypeName},
      {"DATETRUNC", Fn::DateTrunc},
      {"DATE_TRUNC", Fn::DateTrunc},
      {"LEVENSHTEIN", Fn::EditDistance},
      {"EDITDISTANCE", Fn::EditDistance},
      {"LEVENSHTEINDISTANCE", Fn::EditDistance},
      {"STR_TO_DATE", Fn::StrToDate},
      {"UTCTIMESTAMP", Fn::UtcTimestamp},
      {"TOSTARTOFDAY", Fn::ToStartOfDay},
      {"CURRENTSCHEMAS", Fn::CurrentSchemas},
      {"CURRENT_SCHEMAS", Fn::CurrentSchemas},
      {"CURRENTDATABASE", Fn::CurrentDatabase},
      {"CURRENT_DATABASE", Fn::CurrentDatabase},
      {"SUBSTRING_INDEX", Fn::SubstringIndex},
      {"JSONEXTRACTSTRING", Fn::JsonExtractString},
  };
  return kNames;
}

Expression fold(NodeKind kind, Args& a) {
  Expression chain = std::move(a[0]);
  for (std::size_t i = 1; i < a.size(); ++i) chain = binary(kind, std::move(chain), std::move(a[i]));
  return chain;
}

Expression like_of(NodeKind kind, Args& a) {
  return Expression(kind, LikeOp{.left = std::move(a[0]), .right = std::move(a[1])});
}

Expression paren_and(Expression node) {
  if (node.is(NodeKind::And)) return paren(std::move(node));
  return node;
}

Expression or_rule(Expression node) {
  BinaryOp& op = node.as<BinaryOp>();
  op.left = paren_and(std::move(op.left));
  op.right = paren_and(std::move(op.right));
  op.inferred_type.reset();
  return node;
}

Expression transform_function(Expression node) {
  Function& f = node.as<Function>();
  auto rule = function_names().find(f.name);
  if (!rule) return node;
  Args& a = f.args;
  const std::size_t n = a.size();
  switch (*rule) {
    case Fn::Or:
      if (n < 2) break;
      return or_rule(fold(NodeKind::Or, a));
    case Fn::And:
      if (n < 2) break;
      return fold(NodeKind::And, a);
    case Fn::Xor: {
      if (n < 2) break;
      for (Expression& arg : a) arg = clickhouse_paren_xor_call(std::move(arg));
      Expression chain = std::move(a[0]);
      for (std::size_t i = 1; i < n; ++i) chain = call(f.name, args_of(std::move(chain), std::move(a[i])));
      return chain;
    }
    case Fn::Char:
      return call("CHAR", std::move(a));
    case Fn::Like:
      if (n != 2) break;
      return like_of(NodeKind::Like, a);
    case Fn::NotLike:
      if (n != 2) break;
      return Expression::make<NodeKind::Not>(UnaryOp{.this_ = like_of(NodeKind::Like, a)});
    case Fn::ILike:
      if (n != 2) break;
      return like_of(NodeKind::ILike, a);
    case Fn::Match:
      return call("match", std::move(a));
    case Fn::IsNaN:
      return call("isNaN", std::move(a));
    case Fn::TypeName:
      return call("toTypeName", std::move(a));
    case Fn::DateTrunc:
      return call("dateTrunc", std::move(a));
    case Fn::EditDistance:
      return call("editDistance", std::move(a));
    case Fn::StrToDate:
      return call("STR_TO_DATE", std::move(a));
    case Fn::UtcTimestamp:
      return Expression::make<NodeKind::UtcTimestamp>(UtcTimestamp{});
    case Fn::ToStartOfDay:
      if (n != 1) break;
      return call("dateTrunc", args_of(str("DAY"), std::move(a[0])));
    case Fn::CurrentSchemas:
      return call("CURRENT_SCHEMAS", std::move(a));
    case Fn::CurrentDatabase:
      return call("CURRENT_DATABASE", std::move(a));
    case Fn::SubstringIndex:
      return call(f.name, std::move(a));
    case Fn::JsonExtractString:
      return call("JSONExtractString", std::move(a));
  }
  return node;
}

bool has_alias(const IfFunc& i) {
  return i.condition.is(NodeKind::Alias) || i.true_value.is(NodeKind::Alias) ||
         (i.false_value.has_value() && i.false_value->is(NodeKind::Alias));
}

}  // namespace

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::CountIf, "countIf"},
    {NodeKind::Explode, "arrayJoin"},
    {NodeKind::ExplodeOuter, "arrayJoin"},
    {NodeKind::Typeof, "toTypeName"},
})};

Result<Expression> clickhouse_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    case NodeKind::Or:
      return or_rule(std::move(node));
    case NodeKind::Is: {
      BinaryOp& op = node.as<BinaryOp>();
      op.left = clickhouse_paren_operand(std::move(op.left));
      return node;
    }
    case NodeKind::IsNull: {
      IsNull& i = node.payload<NodeKind::IsNull>();
      i.this_ = clickhouse_paren_operand(std::move(i.this_));
      if (!i.not_) return node;
      Expression positive = Expression::make<NodeKind::IsNull>(IsNull{.this_ = std::move(i.this_)});
      return Expression::make<NodeKind::Not>(UnaryOp{.this_ = paren(std::move(positive))});
    }
    case NodeKind::In: {
      In& in = node.as<In>();
      if (in.not_ && in.global) return node;
      in.expressions = clickhouse_unwrap_in_array(std::move(in.expressions), in.query, in.unnest);
      in.this_ = clickhouse_paren_operand(std::move(in.this_));
      if (!in.not_) return node;
      in.not_ = false;
      return Expression::make<NodeKind::Not>(UnaryOp{.this_ = clickhouse_paren_predicate(std::move(node))});
    }
    case NodeKind::Not: {
      UnaryOp& op = node.as<UnaryOp>();
      op.this_ = clickhouse_paren_predicate(std::move(op.this_));
      op.inferred_type.reset();
      return node;
    }
    case NodeKind::IfFunc: {
      IfFunc& i = node.payload<NodeKind::IfFunc>();
      if (has_alias(i)) return node;
      return case_when(std::move(i.condition), std::move(i.true_value), std::move(i.false_value));
    }
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::StartsWith:
    case NodeKind::EndsWith: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call(node.is(NodeKind::StartsWith) ? "startsWith" : "endsWith", args_of(std::move(b.this_), std::move(b.expression)));
    }
    case NodeKind::Random:
    case NodeKind::Rand:
      return call("randCanonical", {});
    case NodeKind::Unnest:
      return call("arrayJoin", args_of(std::move(node.as<UnnestFunc>().this_)));
    case NodeKind::MapFunc: {
      MapConstructor& m = node.as<MapConstructor>();
      if (!m.curly_brace_syntax) return node;
      Args a;
      const std::size_t pairs = std::min(m.keys.size(), m.values.size());
      for (std::size_t i = 0; i < pairs; ++i) {
        a.push_back(std::move(m.keys[i]));
        a.push_back(std::move(m.values[i]));
      }
      return call("map", std::move(a));
    }
    case NodeKind::Insert: {
      for (auto& row : node.payload<NodeKind::Insert>().values)
        for (Expression& value : row)
          if (!value.is(NodeKind::Paren)) value = paren(std::move(value));
      return node;
    }
    case NodeKind::AggregateFunction:
      return clickhouse_rewrite_aggregate(std::move(node));
    case NodeKind::Function:
      return transform_function(std::move(node));
    default:
      return node;
  }
}

// The kinds clickhouse_transform_expr may change: its cases and its call rows; any other node
// comes back as it went in.
constexpr KindSet kClickhouseTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::EndsWith, NodeKind::Function, NodeKind::IfFunc, NodeKind::In,
    NodeKind::Insert, NodeKind::Is, NodeKind::IsNull, NodeKind::MapFunc, NodeKind::Not, NodeKind::Or,
    NodeKind::Rand, NodeKind::Random, NodeKind::SafeCast, NodeKind::StartsWith, NodeKind::TryCast,
    NodeKind::Unnest} | kKindCalls.kinds();

}  // namespace zsql
