// DataFusion's per-node rewrite: a few calls of other dialects under DataFusion's names.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

// The kinds datafusion_transform_expr may change.
constexpr KindSet kDatafusionTransformKinds{NodeKind::Function, NodeKind::AggregateFunction};

Result<Expression> datafusion_transform_expr(Expression node) {
  if (Function* f = node.get_if<Function>(); f != nullptr && node.is(NodeKind::Function)) {
    enum class Fn : uint8_t { ToChar, Coalesce, Square, RegexpMatch };
    static const NameTable<Fn> kNames{{"DATE_FORMAT", Fn::ToChar},
                                      {"TIME_TO_STR", Fn::ToChar},
                                      {"IFNULL", Fn::Coalesce},
                                      {"SQUARE", Fn::Square},
                                      {"REGEXP_MATCHES", Fn::RegexpMatch}};
    auto rule = kNames.find(f->name);
    if (!rule) return node;
    switch (*rule) {
      case Fn::ToChar:
        return call("to_char", std::move(f->args));
      case Fn::Coalesce:
        return call("coalesce", std::move(f->args));
      case Fn::Square:
        f->args.push_back(num(2));
        return call("power", std::move(f->args));
      case Fn::RegexpMatch:
        return call("regexp_match", std::move(f->args));
    }
    return node;
  }
  if (node.is(NodeKind::AggregateFunction)) {
    AggregateFunction& a = node.as<AggregateFunction>();
    if (name_is(a.name, "LISTAGG") || name_is(a.name, "GROUP_CONCAT")) return call("string_agg", std::move(a.args));
  }
  return node;
}

}  // namespace zsql
