// Tableau's per-node rewrite: two-argument NULL replacements as IFNULL, positions as FIND,
// COUNT(DISTINCT x) as COUNTD.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

Result<Expression> tableau_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Coalesce: {
      Args& e = node.as<VarArgFunc>().expressions;
      if (e.size() != 2) return node;
      return call("IFNULL", std::move(e));
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call("IFNULL", args_of(std::move(b.this_), std::move(b.expression)));
    }
    case NodeKind::Function: {
      enum class Fn : uint8_t { IfNull, FindStringFirst, FindSubstringFirst };
      static const NameTable<Fn> kNames{{"NVL", Fn::IfNull},          {"ISNULL", Fn::IfNull},
                                        {"COALESCE", Fn::IfNull},     {"INSTR", Fn::FindStringFirst},
                                        {"STRPOS", Fn::FindStringFirst}, {"POSITION", Fn::FindSubstringFirst},
                                        {"CHARINDEX", Fn::FindSubstringFirst}};
      Function& f = node.as<Function>();
      auto rule = kNames.find(f.name);
      if (!rule) return node;
      Args& a = f.args;
      switch (*rule) {
        case Fn::IfNull:
          if (a.size() == 2) return call("IFNULL", std::move(a));
          return node;
        case Fn::FindStringFirst:
          // FIND(string, substring [, start]): INSTR's occurrence argument has no FIND form.
          if (a.size() < 2 || a.size() > 3) return node;
          return call("FIND", std::move(a));
        case Fn::FindSubstringFirst:
          // POSITION and CHARINDEX take the substring first.
          if (a.size() < 2 || a.size() > 3) return node;
          std::swap(a[0], a[1]);
          return call("FIND", std::move(a));
      }
      return node;
    }
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (!a.distinct || !name_is(a.name, "COUNT")) return node;
      return call("COUNTD", std::move(a.args));
    }
    default:
      return node;
  }
}

// The kinds tableau_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kTableauTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Coalesce, NodeKind::Function, NodeKind::IfNull, NodeKind::Nvl};

}  // namespace zsql
