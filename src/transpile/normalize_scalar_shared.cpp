// Leaf rules shared by the normalization families.
#include "transpile/normalize_scalar_shared.hpp"

#include <cmath>
#include <cstdlib>

#include "core/error_builders.hpp"
#include "core/stack_guard.hpp"
#include "transpile/normalize_internal.hpp"
#include "transpile/normalize_scalar_support.hpp"

namespace zsql::scalar {
namespace {

std::string_view trim(std::string_view t) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!t.empty() && space(t.front())) t.remove_prefix(1);
  while (!t.empty() && space(t.back())) t.remove_suffix(1);
  return t;
}

// Through any number of Nullable wrappers.
const DataType& unwrap_nullable(const DataType& t) {
  const DataType* cur = &t;
  while (const auto* n = cur->get_if<DataType::Nullable>()) cur = n->inner.get();
  return *cur;
}

const DataType* any_cast_target(const Expression& e) {
  if (e.is(NodeKind::Cast) || e.is(NodeKind::TryCast) || e.is(NodeKind::SafeCast)) return e.as<Cast>().to.get();
  return nullptr;
}

bool is_time_type(const DataType& t) {
  if (t.tag() == DataType::Tag::Time) return true;
  if (const auto* c = t.get_if<DataType::Custom>()) return iequals(c->name, "time") || upper(c->name).starts_with("TIME(");
  return false;
}

}  // namespace

// ---- Sub-second extractions ----

std::optional<SubsecondUnit> parse_subsecond_unit(std::string_view text) {
  std::string w = upper(trim(text));
  using U = SubsecondUnit;
  struct Row {
    std::string_view word;
    U unit;
  };
  static constexpr Row kRows[] = {
      {"S", U::Second},           {"SS", U::Second},          {"MS", U::Millisecond},        {"US", U::Microsecond},
      {"SEC", U::Second},         {"MCS", U::Microsecond},    {"SECS", U::Second},           {"MSEC", U::Millisecond},
      {"USEC", U::Microsecond},   {"MSECS", U::Millisecond},  {"USECS", U::Microsecond},     {"EPOCH", U::EpochSecond},
      {"SECOND", U::Second},      {"SECONDS", U::Second},     {"MILLISEC", U::Millisecond},  {"MICROSEC", U::Microsecond},
      {"MILLISECS", U::Millisecond}, {"MICROSECS", U::Microsecond}, {"MILLISECOND", U::Millisecond},
      {"MICROSECOND", U::Microsecond}, {"MILLISECONDS", U::Millisecond}, {"MICROSECONDS", U::Microsecond},
      {"EPOCH_SECOND", U::EpochSecond}, {"EPOCH_SECONDS", U::EpochSecond},
  };
  for (const Row& r : kRows)
    if (r.word == w) return r.unit;
  return std::nullopt;
}

bool is_time_expression(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (e->is(NodeKind::Paren)) e = &e->as<Paren>().this_;
    else if (e->is(NodeKind::Alias)) e = &e->as<Alias>().this_;
    else break;
  }
  if (is_literal_kind(*e, Literal::Tag::Time) || e->is(NodeKind::CurrentTime) || e->is(NodeKind::Localtime)) return true;
  if (const DataType* t = any_cast_target(*e)) return is_time_type(*t);
  if (const DataType* t = expr::inferred_type(*e)) return is_time_type(*t);
  return false;
}

bool is_datepart_call(const Expression& node) {
  if (!node.is(NodeKind::Function) || node.as<Function>().args.size() != 2) return false;
  std::string n = upper(node.as<Function>().name);
  return n == "DATEPART" || n == "DATE_PART";
}

std::optional<std::pair<SubsecondUnit, Expression>> match_subsecond_extraction(const Expression& node) {
  std::optional<SubsecondUnit> unit;
  const Expression* operand = nullptr;
  if (node.is(NodeKind::Extract)) {
    const ExtractFunc& x = node.as<ExtractFunc>();
    switch (x.field.tag()) {
      case DateTimeField::Tag::Second: unit = SubsecondUnit::Second; break;
      case DateTimeField::Tag::Millisecond: unit = SubsecondUnit::Millisecond; break;
      case DateTimeField::Tag::Microsecond: unit = SubsecondUnit::Microsecond; break;
      case DateTimeField::Tag::Epoch: unit = SubsecondUnit::EpochSecond; break;
      case DateTimeField::Tag::Custom: unit = parse_subsecond_unit(x.field.as<DateTimeField::Custom>().value); break;
      default: break;
    }
    operand = &x.this_;
  } else if (is_datepart_call(node)) {
    const std::vector<Expression>& args = node.as<Function>().args;
    const Expression* u = &args[0];
    while (u->is(NodeKind::Cast)) {
      DataType::Tag tag = u->as<Cast>().to->tag();
      if (tag != DataType::Tag::VarChar && tag != DataType::Tag::Text && tag != DataType::Tag::TextWithLength) return std::nullopt;
      u = &u->as<Cast>().this_;
    }
    std::optional<std::string_view> text;
    if (is_string_literal(*u)) text = u->as<Literal>().as<Literal::String>().value;
    else if (u->is(NodeKind::Identifier)) text = u->as<Identifier>().name;
    else if (u->is(NodeKind::Column) && !u->as<Column>().table) text = u->as<Column>().name.name;
    if (!text) return std::nullopt;
    unit = parse_subsecond_unit(*text);
    operand = &args[1];
  }
  if (!unit) return std::nullopt;
  if (*unit == SubsecondUnit::EpochSecond && !is_time_expression(*operand)) return std::nullopt;
  return std::make_pair(*unit, operand->clone());
}

bool is_subsecond_extraction(const Expression& node) { return match_subsecond_extraction(node).has_value(); }

// ---- Interval parts and the strict-or-keep rule ----

std::vector<std::pair<std::string_view, __int128>> interval_to_unit_parts(const IntervalValue& v) {
  constexpr __int128 kHour = 3'600'000'000, kMinute = 60'000'000, kSecond = 1'000'000;
  __int128 hours = v.microseconds / kHour;
  __int128 r = v.microseconds - hours * kHour;
  __int128 minutes = r / kMinute;
  __int128 r2 = r % kMinute;
  return {{"MONTH", v.months}, {"DAY", v.days}, {"HOUR", hours}, {"MINUTE", minutes}, {"SECOND", r2 / kSecond}, {"MICROSECOND", r2 % kSecond}};
}

Result<Expression> unsupported_or_keep(const Expression& node, const NormalizationContext& context, std::string_view feature) {
  if (context.strict) return unsupported_error(feature, dialect_type_to_string(context.write));
  return node.clone();
}

// ---- Numeric typing ----

std::optional<std::pair<int, DataType>> integer_type_rank(const DataType& type) {
  const DataType& t = unwrap_nullable(type);
  auto ranked = [](int rank) -> std::pair<int, DataType> {
    switch (rank) {
      case 0: return {0, DataType(DataType::TinyInt{})};
      case 1: return {1, DataType(DataType::SmallInt{})};
      case 2: return {2, DataType(DataType::Int{.integer_spelling = true})};
      default: return {3, DataType(DataType::BigInt{})};
    }
  };
  switch (t.tag()) {
    case DataType::Tag::TinyInt: return ranked(0);
    case DataType::Tag::SmallInt: return ranked(1);
    case DataType::Tag::Int: return ranked(2);
    case DataType::Tag::BigInt: return ranked(3);
    case DataType::Tag::Custom: {
      std::string n = upper(t.as<DataType::Custom>().name);
      if (n == "INT" || n == "INTEGER" || n == "INT32") return ranked(2);
      if (n == "INT8" || n == "TINYINT") return ranked(0);
      if (n == "INT16" || n == "SMALLINT") return ranked(1);
      if (n == "INT64" || n == "BIGINT") return ranked(3);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<std::pair<int, DataType>> integer_type_of_expression(const Expression& node, DialectType source) {
  return stack_guard::run([&]() -> std::optional<std::pair<int, DataType>> {
    if (const std::string* text = number_literal_text(node)) {
      if (text->find_first_of(".eE") != std::string::npos) return std::nullopt;
      std::string_view digits = *text;
      if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
      bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
      auto value = integer_literal_value(node);
      if (all_digits && value && *value >= INT32_MIN && *value <= INT32_MAX) return integer_type_rank(DataType(DataType::Int{}));
      if (source == DialectType::TSQL) return std::nullopt;
      if (value) return integer_type_rank(DataType(DataType::BigInt{}));
      return std::nullopt;
    }
    if (node.is(NodeKind::Literal)) return std::nullopt;
    if (node.is(NodeKind::Alias)) return integer_type_of_expression(node.as<Alias>().this_, source);
    if (node.is(NodeKind::Paren)) return integer_type_of_expression(node.as<Paren>().this_, source);
    if (node.is(NodeKind::Neg)) return integer_type_of_expression(node.as<UnaryOp>().this_, source);
    if (const DataType* t = any_cast_target(node)) return integer_type_rank(*t);
    if (node.is(NodeKind::Add) || node.is(NodeKind::Sub) || node.is(NodeKind::Mul) || node.is(NodeKind::Mod)) {
      auto l = integer_type_of_expression(node.as<BinaryOp>().left, source);
      auto r = integer_type_of_expression(node.as<BinaryOp>().right, source);
      if (!l || !r) return std::nullopt;
      return r->first > l->first ? std::move(r) : std::move(l);
    }
    if (const DataType* t = expr::inferred_type(node)) return integer_type_rank(*t);
    return std::nullopt;
  });
}

Expression cast_to_integer_type_unless_same(Expression node, const DataType& type) {
  if (node.is(NodeKind::Cast))
    if (auto ranked = integer_type_rank(*node.as<Cast>().to); ranked && ranked->second == type) return node;
  return cast(std::move(node), clone(type));
}

std::optional<DataType> normalize_float_type(const DataType& type, DialectType source) {
  const DataType& t = unwrap_nullable(type);
  DataType real(DataType::Float{.real_spelling = true});
  using D = DialectType;
  switch (t.tag()) {
    case DataType::Tag::Float:
      if (t.as<DataType::Float>().real_spelling) return real;
      if (in(source, {D::Redshift, D::TSQL})) return dt_double();
      return DataType(DataType::Float{});
    case DataType::Tag::Double: return dt_double();
    case DataType::Tag::Custom: {
      std::string n = upper(t.as<DataType::Custom>().name);
      if (n == "REAL" || n == "FLOAT4" || n == "FLOAT32") return real;
      if (n == "DOUBLE" || n == "FLOAT8" || n == "FLOAT64" || n == "DOUBLE PRECISION") return dt_double();
      if (n == "FLOAT" && in(source, {D::PostgreSQL, D::Redshift, D::TSQL})) return dt_double();
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

Expression normalize_float_casts(Expression node, DialectType source) {
  // Down through parentheses, aliases and negations to the cast, iteratively.
  Expression* cur = &node;
  for (;;) {
    if (cur->is(NodeKind::Paren)) cur = &cur->as<Paren>().this_;
    else if (cur->is(NodeKind::Alias)) cur = &cur->as<Alias>().this_;
    else if (cur->is(NodeKind::Neg)) cur = &cur->as<UnaryOp>().this_;
    else break;
  }
  if (cur->is(NodeKind::Cast) || cur->is(NodeKind::TryCast) || cur->is(NodeKind::SafeCast))
    if (auto t = normalize_float_type(*cur->as<Cast>().to, source)) cur->as<Cast>().to = std::move(*t);
  return node;
}

std::pair<NumericLiteralClass, double> classify_numeric_literal(const Expression& node) {
  using C = NumericLiteralClass;
  const Expression* e = &node;
  bool negate = false;
  for (;;) {
    if (e->is(NodeKind::Alias)) e = &e->as<Alias>().this_;
    else if (e->is(NodeKind::Paren)) e = &e->as<Paren>().this_;
    else if (any_cast_target(*e)) e = &e->as<Cast>().this_;
    else if (e->is(NodeKind::Neg)) {
      negate = !negate;
      e = &e->as<UnaryOp>().this_;
    } else break;
  }
  if (const std::string* text = number_literal_text(*e)) {
    std::string_view t = *text;
    std::string_view unsigned_text = t;
    while (!unsigned_text.empty() && (unsigned_text.front() == '+' || unsigned_text.front() == '-')) unsigned_text.remove_prefix(1);
    std::string_view mantissa = unsigned_text.substr(0, unsigned_text.find_first_of("eE"));
    // A whole-text decimal parse: one optional sign, digits with at most one point, optional exponent.
    std::string buf(t);
    const char* begin = buf.c_str();
    char* end = nullptr;
    bool shape_ok = !buf.empty() && buf.find_first_not_of("+-0123456789.eE") == std::string::npos &&
                    std::count(buf.begin(), buf.end(), '.') <= 1;
    double v = shape_ok ? std::strtod(begin, &end) : 0.0;
    if (!shape_ok || end != begin + buf.size()) return {C::NotNumeric, 0.0};
    if (!mantissa.empty() && mantissa.find_first_not_of("0.") == std::string_view::npos) return {C::Zero, 0.0};
    if (!std::isfinite(v) || v == 0.0) return {C::NonFinite, 0.0};
    return {C::FiniteNonZero, negate ? -v : v};
  }
  if (is_literal_kind(*e, Literal::Tag::HexNumber)) {
    std::string_view t = e->as<Literal>().as<Literal::HexNumber>().value;
    if (t.starts_with("0x") || t.starts_with("0X")) t.remove_prefix(2);
    if (t.empty() || t == "+" || t == "-") return {C::NotNumeric, 0.0};
    if (t.front() == '+') t.remove_prefix(1);
    unsigned __int128 value = 0;
    for (char ch : t) {
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
      if (d < 0 || value > (~static_cast<unsigned __int128>(0) >> 4)) return {C::NotNumeric, 0.0};
      value = value * 16 + static_cast<unsigned>(d);
    }
    if (value == 0) return {C::Zero, 0.0};
    double v = static_cast<double>(value);
    return {C::FiniteNonZero, negate ? -v : v};
  }
  return {C::NotNumeric, 0.0};
}

Expression integer_division_via_double(Expression dividend, Expression divisor, DialectType target) {
  Expression quotient = binary<NodeKind::Div>(cast(std::move(dividend), dt_double()), std::move(divisor));
  return cast(cast(std::move(quotient), DataType(DataType::Int{.integer_spelling = true})),
              dt_custom(target == DialectType::Fabric ? "DECIMAL" : "NUMERIC"));
}

// ---- Pattern matching ----

Expression lower_call(Expression node) { return call_of("LOWER", std::move(node)); }

Expression build_patindex_gt_zero_lowered(Expression text, Expression pattern, bool lower) {
  if (lower) {
    text = lower_call(std::move(text));
    pattern = lower_call(std::move(pattern));
  }
  return build_patindex_gt_zero(std::move(text), std::move(pattern));
}

bool is_plain_similar_pattern(const SimilarToExpr& similar) {
  const Expression& p = similar.pattern;
  if (!p.is(NodeKind::Literal)) return false;
  const Literal& l = p.as<Literal>();
  const std::string* text = nullptr;
  if (auto* v = l.get_if<Literal::String>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::NationalString>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::TripleQuotedString>()) text = &v->_0;
  else if (auto* v = l.get_if<Literal::EscapeString>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::DollarString>()) text = &v->value;
  else if (auto* v = l.get_if<Literal::RawString>()) text = &v->value;
  return text && text->find_first_of("\\()*+?{|}") == std::string::npos;
}

// ---- UNNEST targets and names ----

std::optional<Expression> find_unnested_array(const Expression& node) {
  return stack_guard::run([&]() -> std::optional<Expression> {
    const Expression* e = &node;
    while (e->is(NodeKind::Alias)) e = &e->as<Alias>().this_;
    switch (e->kind()) {
      case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul: case NodeKind::Div: {
        if (auto left = find_unnested_array(e->as<BinaryOp>().left)) return left;
        return find_unnested_array(e->as<BinaryOp>().right);
      }
      case NodeKind::Function: {
        const Function& f = e->as<Function>();
        if (iequals(f.name, "unnest") && !f.args.empty()) return f.args.front().clone();
        return std::nullopt;
      }
      case NodeKind::Unnest: return e->as<UnnestFunc>().this_.clone();
      default: return std::nullopt;
    }
  });
}

Expression column_or_identifier(std::string_view name, std::optional<std::string_view> table) {
  if (!table) return ident(name);
  return expr::qualified_column(*table, name);
}

std::vector<std::string> leading_table_names_lower(const std::vector<Expression>& expressions, size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < expressions.size() && i < n; ++i) {
    if (!expressions[i].is(NodeKind::Table)) continue;
    std::string name = expressions[i].as<TableRef>().name.name;
    for (char& ch : name)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    out.push_back(std::move(name));
  }
  return out;
}

// ---- Rule runners ----

Result<Expression> run_temporal_rule(std::uint8_t rule, Expression node, const NormalizationContext& context) {
  return norm::normalize_temporal(std::move(node), rule, context.read, context.write);
}

Result<Expression> run_operator_rule(std::uint8_t rule, Expression node, const NormalizationContext& context) {
  return norm::normalize_operators(std::move(node), rule, context);
}

}  // namespace zsql::scalar
