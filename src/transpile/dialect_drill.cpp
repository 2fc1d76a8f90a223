// Drill's per-node rewrite: array and pattern functions under Drill's REPEATED_ and REGEXP_
// names, and POW, STRPOS, TO_CHAR and LEVENSHTEIN_DISTANCE.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

Result<Expression> drill_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Power: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call("POW", args_of(std::move(b.this_), std::move(b.expression)));
    }
    case NodeKind::ArrayContains: {
      BinaryFunc& b = node.as<BinaryFunc>();
      return call("REPEATED_CONTAINS", args_of(std::move(b.this_), std::move(b.expression)));
    }
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::CurrentTimestamp:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    case NodeKind::Function: {
      enum class Fn : uint8_t { RepeatedCount, RepeatedContains, RegexpMatches, Pow, StrPos, ToChar, Levenshtein, Now };
      static const NameTable<Fn> kNames{
          {"SIZE", Fn::RepeatedCount},         {"ARRAY_SIZE", Fn::RepeatedCount},  {"CARDINALITY", Fn::RepeatedCount},
          {"ARRAY_LENGTH", Fn::RepeatedCount}, {"CONTAINS", Fn::RepeatedContains}, {"ARRAY_CONTAINS", Fn::RepeatedContains},
          {"RLIKE", Fn::RegexpMatches},        {"REGEXP_LIKE", Fn::RegexpMatches}, {"POWER", Fn::Pow},
          {"POSITION", Fn::StrPos},            {"STRFTIME", Fn::ToChar},           {"DATE_FORMAT", Fn::ToChar},
          {"LEVENSHTEIN", Fn::Levenshtein},    {"CURRENT_TIMESTAMP", Fn::Now}};
      Function& f = node.as<Function>();
      auto rule = kNames.find(f.name);
      if (!rule) return node;
      Args& a = f.args;
      switch (*rule) {
        case Fn::RepeatedCount: return call("REPEATED_COUNT", std::move(a));
        case Fn::RepeatedContains: return call("REPEATED_CONTAINS", std::move(a));
        case Fn::RegexpMatches: return call("REGEXP_MATCHES", std::move(a));
        case Fn::Pow: return call("POW", std::move(a));
        case Fn::StrPos:
          // POSITION(substring, string) as STRPOS(string, substring).
          if (a.size() == 2) std::swap(a[0], a[1]);
          return call("STRPOS", std::move(a));
        case Fn::ToChar: return call("TO_CHAR", std::move(a));
        case Fn::Levenshtein: return call("LEVENSHTEIN_DISTANCE", std::move(a));
        case Fn::Now: return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      }
      return node;
    }
    default:
      return node;
  }
}

// The kinds drill_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kDrillTransformKinds = KindSet{
    NodeKind::ArrayContains, NodeKind::CurrentTimestamp, NodeKind::Function, NodeKind::Power,
    NodeKind::SafeCast, NodeKind::TryCast};

}  // namespace zsql
