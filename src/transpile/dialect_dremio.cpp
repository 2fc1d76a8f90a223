// Dremio's per-node rewrite: a few calls of other dialects under Dremio's names.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

// The kinds dremio_transform_expr may change.
constexpr KindSet kDremioTransformKinds{NodeKind::Function, NodeKind::AggregateFunction};

Result<Expression> dremio_transform_expr(Expression node) {
  if (node.is(NodeKind::Function)) {
    static const NameTable<std::string_view> kNames{{"STRFTIME", "TO_CHAR"},
                                                    {"DATE_FORMAT", "TO_CHAR"},
                                                    {"TIME_TO_STR", "TO_CHAR"},
                                                    {"REPEATSTR", "REPEAT"},
                                                    {"REGEXP_MATCHES", "REGEXP_LIKE"},
                                                    {"GENERATE_SERIES", "ARRAY_GENERATE_RANGE"}};
    Function& f = node.as<Function>();
    if (auto name = kNames.find(f.name)) return call(*name, std::move(f.args));
    return node;
  }
  if (node.is(NodeKind::AggregateFunction)) {
    static const NameTable<std::string_view> kNames{{"BIT_OR_AGG", "BIT_OR"},
                                                    {"BITWISE_OR_AGG", "BIT_OR"},
                                                    {"BIT_AND_AGG", "BIT_AND"},
                                                    {"BITWISE_AND_AGG", "BIT_AND"}};
    AggregateFunction& a = node.as<AggregateFunction>();
    if (auto name = kNames.find(a.name)) return call(*name, std::move(a.args));
  }
  return node;
}

}  // namespace zsql
