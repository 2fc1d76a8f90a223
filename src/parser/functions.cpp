// The function-call entry: which reader a call goes to, by dialect and name, and the call forms
// of the parser dispatch table.
#include <array>
#include <cstdint>

#include "function_registry/function_registry.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// Functions read with exactly one argument, by canonical name.
constexpr SimpleUnaryFunction kSimpleUnaryFunctions[] = {
    {"ABS", K::Abs, true},
    {"LN", K::Ln, false},
    {"SIN", K::Sin, false},
    {"TAN", K::Tan, false},
    {"ACOS", K::Acos, false},
    {"DEGREES", K::Degrees, false},
    {"UPPER", K::Upper, true},
    {"QUARTER", K::Quarter, false},
    {"DAY", K::Day, false},
    {"MINUTE", K::Minute, false},
    {"DAYOFWEEK", K::DayOfWeek, false},
    {"DAYOFMONTH", K::DayOfMonth, false},
    {"WEEKOFYEAR", K::WeekOfYear, false},
    {"EPOCH_MS", K::EpochMs, false},
    {"ARRAY_REVERSE", K::ArrayReverse, false},
    {"ARRAY_COMPACT", K::ArrayCompact, false},
    {"EXPLODE_OUTER", K::ExplodeOuter, false},
    {"MAP_KEYS", K::MapKeys, false},
    {"TIME_TO_TIME_STR", K::Cast, false},
    {"EXP", K::Exp, false},
    {"SQRT", K::Sqrt, false},
    {"COS", K::Cos, false},
    {"ASIN", K::Asin, false},
    {"RADIANS", K::Radians, false},
    {"LOWER", K::Lower, true},
    {"YEAR", K::Year, false},
    {"MONTH", K::Month, false},
    {"HOUR", K::Hour, false},
    {"SECOND", K::Second, false},
    {"DAYOFWEEK_ISO", K::DayOfWeekIso, false},
    {"DAYOFYEAR", K::DayOfYear, false},
    {"EPOCH", K::Epoch, false},
    {"CARDINALITY", K::Cardinality, false},
    {"ARRAY_DISTINCT", K::ArrayDistinct, false},
    {"EXPLODE", K::Explode, false},
    {"MAP_FROM_ENTRIES", K::MapFromEntries, false},
    {"MAP_VALUES", K::MapValues, false},
};
static_assert(std::size(kSimpleUnaryFunctions) == 37);

// ClickHouse bit functions, which keep their plain call form.
constexpr std::string_view kClickHouseBitFunctions[] = {"BITOR", "BITAND", "BITXOR", "BITSHIFTLEFT",
                                                         "BITSHIFTRIGHT"};

// Dialects whose ROUND, SAFE_DIVIDE and TIMESTAMP calls have typed forms of their own.
constexpr DialectSet kTypedRoundDivideTimestamp{DialectType::BigQuery};
// Dialects whose bit functions are plain calls.
constexpr DialectSet kPlainBitFunctions{DialectType::ClickHouse};

bool contains_name(std::span<const std::string_view> names, std::string_view name) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

namespace {

// Bit n of entry k: a name of the table above has n bytes and starts with 'A' + k (k < 26) or with
// another byte (k = 26). Most names are no such name, and the bit says so at once.
constexpr std::size_t unary_filter_slot(char first) {
  return first >= 'A' && first <= 'Z' ? static_cast<std::size_t>(first - 'A') : 26;
}
constexpr std::array<uint64_t, 27> kSimpleUnaryFilter = [] {
  std::array<uint64_t, 27> f{};
  for (const SimpleUnaryFunction& u : kSimpleUnaryFunctions) f[unary_filter_slot(u.name.front())] |= uint64_t{1} << u.name.size();
  return f;
}();

}  // namespace

const SimpleUnaryFunction* simple_unary_function(std::string_view canonical_name) {
  if (canonical_name.empty() || canonical_name.size() >= 64) return nullptr;
  const char first = canonical_name.front();
  if (!((kSimpleUnaryFilter[unary_filter_slot(first)] >> canonical_name.size()) & 1)) return nullptr;
  for (const SimpleUnaryFunction& f : kSimpleUnaryFunctions)
    if (f.name.size() == canonical_name.size() && f.name.front() == first && f.name == canonical_name) return &f;
  return nullptr;
}

Result<Expression> Parser::parse_typed_function(std::string_view name, std::string_view upper_name, bool quoted) {
  if (dialect_in(kPlainBitFunctions) && contains_name(kClickHouseBitFunctions, upper_name))
    return parse_generic_function_call(name, quoted);

  if (dialect_in(kTypedRoundDivideTimestamp) && !quoted &&
      (upper_name == "ROUND" || upper_name == "SAFE_DIVIDE" || upper_name == "TIMESTAMP")) {
    TRY_ASSIGN(std::vector<Expression> args, parse_plain_call_arguments());
    TRY(expect_token(TokenType::RParen));
    if (upper_name == "ROUND" && (args.size() == 1 || args.size() == 2)) {
      RoundFunc f;
      f.this_ = std::move(args[0]);
      if (args.size() == 2) f.decimals = std::move(args[1]);
      return Expression::make<K::Round>(std::move(f));
    }
    if (upper_name == "SAFE_DIVIDE" && args.size() == 2)
      return Expression::make<K::SafeDivide>(SafeDivide{.this_ = std::move(args[0]), .expression = std::move(args[1])});
    if (upper_name == "TIMESTAMP" && (args.size() == 1 || args.size() == 2)) {
      TimestampFunc f;
      f.this_ = std::move(args[0]);
      if (args.size() == 2) f.zone = std::move(args[1]);
      f.with_tz = true;
      return Expression::make<K::Timestamp>(std::move(f));
    }
    return make_function_node(name, std::move(args));
  }

  std::string_view canonical = function_registry_typed_lookup(upper_name);

  if (const SimpleUnaryFunction* unary = simple_unary_function(canonical)) {
    Expression arg;
    if (unary->clickhouse_alias) {
      TRY_ASSIGN(arg, parse_aliased_argument());
    } else {
      TRY_ASSIGN(arg, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    if (unary->kind == K::Cast) {
      Cast cast;
      cast.this_ = std::move(arg);
      cast.to = DataType(DataType::Text{});
      return Expression::make<K::Cast>(std::move(cast));
    }
    return make_unary_node(unary->kind, std::move(arg));
  }

  TRY_ASSIGN(std::optional<Expression> named, parse_function_by_name(name, upper_name, canonical, quoted));
  if (named) return std::move(*named);

  if (auto form = parser_dispatch_class(canonical))
    return parse_dispatch_form_function(name, canonical, static_cast<uint8_t>(*form));
  return parse_generic_function_call(name, quoted);
}

Result<Expression> Parser::parse_dispatch_form_function(std::string_view name, std::string_view canonical,
                                                        uint8_t form) {
  using C = ParserDispatchClass;
  const C cls = static_cast<C>(form);
  std::vector<Expression> args;
  bool distinct = false;

  // Reads the arguments of forms that accept an empty list.
  auto optional_list = [&]() -> Status {
    if (check(TokenType::RParen)) return ok_status();
    TRY_ASSIGN(args, parse_expression_list(0));
    return ok_status();
  };

  switch (cls) {
    case C::SimpleFunction:
    case C::TranslateFunction: {
      TRY_ASSIGN(args, parse_expression_list(0));
      TRY(expect_token(TokenType::RParen));
      return make_function_node(name, std::move(args));
    }
    case C::VariadicFunction: {
      TRY(optional_list());
      TRY(expect_token(TokenType::RParen));
      return make_function_node(name, std::move(args));
    }
    case C::SearchFunction: {
      TRY_ASSIGN(args, parse_function_arguments());
      TRY(expect_token(TokenType::RParen));
      return make_function_node(name, std::move(args));
    }
    case C::ContextFunction: {
      TRY(expect_token(TokenType::RParen));
      return make_function_node(name, {});
    }
    case C::SemiStructuredFunction: {
      TRY(optional_list());
      TRY(expect_token(TokenType::RParen));
      TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
      if (!filter) return make_function_node(name, std::move(args));
      return make_aggregate_function_node(name, std::move(args), false, std::move(filter));
    }
    case C::AiBitmapBooleanFunction:
    case C::HashFunction: {
      TRY_ASSIGN(args, parse_expression_list(0));
      TRY(expect_token(TokenType::RParen));
      TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
      bool aggregate = cls == C::AiBitmapBooleanFunction ? ends_with(canonical, "_AGG") : canonical == "HASH_AGG";
      if (!filter && !aggregate) return make_function_node(name, std::move(args));
      return make_aggregate_function_node(name, std::move(args), false, std::move(filter));
    }
    case C::HllFunction: {
      distinct = match_token(TokenType::Distinct);
      if (check(TokenType::RParen)) {
      } else if (match_token(TokenType::Star)) {
        args.push_back(Expression::make<K::Star>(Star{}));
      } else {
        TRY_ASSIGN(args, parse_expression_list(0));
      }
      break;
    }
    case C::PercentileFunction: {
      if (!match_token(TokenType::All)) distinct = match_token(TokenType::Distinct);
      TRY_ASSIGN(args, parse_expression_list(0));
      break;
    }
    case C::StatisticalAggregate: {
      TRY_ASSIGN(args, parse_expression_list(0));
      break;
    }
    case C::MomentAggregate: {
      TRY_ASSIGN(Expression arg, parse_expression_guarded());
      args.push_back(std::move(arg));
      break;
    }
  }
  // The aggregate forms: `)`, then an optional FILTER clause.
  TRY(expect_token(TokenType::RParen));
  TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
  return make_aggregate_function_node(name, std::move(args), distinct, std::move(filter));
}

Parser::NamedFunctionOutcome Parser::parse_function_by_name(std::string_view name, std::string_view upper_name,
                                                            std::string_view canonical, bool quoted) {
  const TypedFunctionSpec* spec = canonical_typed_function_spec(canonical);
  if (!spec) return std::optional<Expression>();

  using S = TypedFunctionShape;
  switch (spec->shape) {
    case S::AggregateCall:
      if (canonical == "COUNT_IF") {
        TRY_ASSIGN(Expression e, parse_count_if_function(name));
        return std::optional<Expression>(std::move(e));
      }
      break;
    case S::UnaryCall: {
      TRY_ASSIGN(std::optional<Expression> e, parse_unary_shape_function(name, upper_name, canonical));
      if (e) return e;
      break;
    }
    case S::BinaryCall: {
      TRY_ASSIGN(std::optional<Expression> e, parse_binary_shape_function(name, canonical));
      if (e) return e;
      break;
    }
    case S::ConditionalCall:
      if (canonical == "IF") {
        TRY_ASSIGN(Expression e, parse_if_function(name, upper_name));
        return std::optional<Expression>(std::move(e));
      }
      break;
    case S::CastCall:
      if (canonical == "TRY_CAST") {
        TRY_ASSIGN(Expression e, parse_try_cast_function());
        return std::optional<Expression>(std::move(e));
      }
      break;
    case S::SpecialCall: {
      TRY_ASSIGN(std::optional<Expression> s, parse_string_special_function(name, upper_name, canonical));
      if (s) return s;
      TRY_ASSIGN(std::optional<Expression> d, parse_date_special_function(name, upper_name, canonical, quoted));
      if (d) return d;
      break;
    }
  }

  auto family = typed_dispatch_group(canonical);
  if (!family) return std::optional<Expression>();
  switch (*family) {
    case TypedDispatchGroup::AggregateOrCollection: {
      TRY_ASSIGN(Expression e, parse_aggregate_function(name, upper_name, canonical));
      return std::optional<Expression>(std::move(e));
    }
    case TypedDispatchGroup::WindowGroup: {
      TRY_ASSIGN(Expression e, parse_window_function(name, canonical));
      return std::optional<Expression>(std::move(e));
    }
    case TypedDispatchGroup::JsonFunction: {
      TRY_ASSIGN(Expression e, parse_json_function(name, upper_name, canonical));
      return std::optional<Expression>(std::move(e));
    }
    case TypedDispatchGroup::TranslateFunction:
      return parse_translate_function(name);
  }
  return std::optional<Expression>();
}

}  // namespace zsql
