#include "transpile/normalize_helpers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/error_builders.hpp"
#include "core/stack_guard.hpp"
#include "dialects/node_predicates.hpp"

namespace zsql::norm {

// ---- Text ---------------------------------------------------------------------------------

namespace {
char upper_char(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char lower_char(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

bool iequals(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  return true;
}

bool istarts_with(std::string_view text, std::string_view prefix) noexcept {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool iends_with(std::string_view text, std::string_view suffix) noexcept {
  return text.size() >= suffix.size() && iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_char(c);
  return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) return std::string(text);
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::optional<int64_t> read_i64(std::string_view text) noexcept {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Read the magnitude as unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  if (negative) {
    if (magnitude > uint64_t{1} << 63) return std::nullopt;
    return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

// ---- Node builders ------------------------------------------------------------------------

Expression make_function(std::string_view name, std::vector<Expression> args) {
  return expr::function_call(name, std::move(args));
}

Expression make_cast(Expression value, DataType to) {
  Cast cast;
  cast.this_ = std::move(value);
  cast.to = Box<DataType>(std::move(to));
  return Expression::make<NodeKind::Cast>(std::move(cast));
}

Expression make_binary(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

Expression make_unary(NodeKind kind, Expression operand) {
  UnaryOp op;
  op.this_ = std::move(operand);
  return Expression(kind, std::move(op));
}

Expression make_paren(Expression inner) {
  Paren paren;
  paren.this_ = std::move(inner);
  return Expression::make<NodeKind::Paren>(std::move(paren));
}

Expression make_not(Expression operand) { return make_unary(NodeKind::Not, std::move(operand)); }

Expression make_bool(bool value) { return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = value}); }

Expression make_null() { return Expression::make<NodeKind::Null>(); }

Expression make_number(int64_t value) { return number_literal_from_i64(value); }

Expression make_number_text(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::move(text)}));
}

Expression make_string(std::string text) { return expr::string_literal_from_string(std::move(text)); }

Expression make_identifier(std::string_view name) {
  return Expression::make<NodeKind::Identifier>(identifier_new(name));
}

Expression make_is_null(Expression operand, bool negated) {
  IsNull is_null;
  is_null.this_ = std::move(operand);
  is_null.not_ = negated;
  return Expression::make<NodeKind::IsNull>(std::move(is_null));
}

Expression make_case(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> else_value) {
  Case node;
  node.whens = std::move(whens);
  node.else_ = std::move(else_value);
  return Expression::make<NodeKind::Case>(std::move(node));
}

DataType custom_type(std::string_view name) { return DataType(DataType::Custom{.name = std::string(name)}); }
DataType double_type() { return DataType(DataType::Double{}); }
DataType float_type(bool real_spelling) { return DataType(DataType::Float{.real_spelling = real_spelling}); }
DataType text_type() { return DataType(DataType::Text{}); }
DataType varchar_type() { return DataType(DataType::VarChar{}); }
DataType date_type() { return DataType(DataType::Date{}); }
DataType timestamp_type() { return DataType(DataType::Timestamp{}); }
DataType decimal_type(std::optional<uint32_t> precision, std::optional<uint32_t> scale) {
  return DataType(DataType::Decimal{.precision = precision, .scale = scale});
}
DataType integer_type(bool integer_spelling) { return DataType(DataType::Int{.integer_spelling = integer_spelling}); }

// ---- Node tests ---------------------------------------------------------------------------

const std::string* string_literal_text(const Expression& node) noexcept {
  const Literal* lit = node.get_if<Literal>();
  if (lit == nullptr) return nullptr;
  const auto* s = lit->get_if<Literal::String>();
  return s ? &s->value : nullptr;
}

const std::string* string_like_literal_text(const Expression& node) noexcept {
  const Literal* lit = node.get_if<Literal>();
  if (lit == nullptr) return nullptr;
  if (const auto* s = lit->get_if<Literal::String>()) return &s->value;
  if (const auto* s = lit->get_if<Literal::NationalString>()) return &s->value;
  if (const auto* s = lit->get_if<Literal::TripleQuotedString>()) return &s->_0;
  if (const auto* s = lit->get_if<Literal::EscapeString>()) return &s->value;
  if (const auto* s = lit->get_if<Literal::DollarString>()) return &s->value;
  if (const auto* s = lit->get_if<Literal::RawString>()) return &s->value;
  return nullptr;
}

const std::string* number_literal_text(const Expression& node) noexcept {
  const Literal* lit = node.get_if<Literal>();
  if (lit == nullptr) return nullptr;
  const auto* n = lit->get_if<Literal::Number>();
  return n ? &n->value : nullptr;
}

bool is_number_literal(const Expression& node, std::string_view text) noexcept {
  const std::string* t = number_literal_text(node);
  return t != nullptr && *t == text;
}

bool is_string_literal(const Expression& node) noexcept { return string_literal_text(node) != nullptr; }

bool is_simple_operand(const Expression& node) noexcept {
  return node.is(NodeKind::Literal) || node.is(NodeKind::Identifier) || node.is(NodeKind::Column);
}

Expression paren_unless_simple(Expression node) {
  return is_simple_operand(node) ? std::move(node) : make_paren(std::move(node));
}

bool is_function_named(const Expression& node, std::string_view name) noexcept {
  const Function* f = node.get_if<Function>();
  return f != nullptr && node.is(NodeKind::Function) && iequals(f->name, name);
}

// ---- Shared helpers ---------------------------------------------------------------------

Expression lower_function(Expression x) {
  std::vector<Expression> args;
  args.push_back(std::move(x));
  return make_function("LOWER", std::move(args));
}

Expression minus_one(const Expression& x) {
  if (const std::string* text = number_literal_text(x)) {
    if (auto v = read_i64(*text); v && *v != std::numeric_limits<int64_t>::min()) return make_number(*v - 1);
  }
  if (x.is(NodeKind::Neg)) {
    const Expression& inner = x.as<UnaryOp>().this_;
    if (const std::string* text = number_literal_text(inner)) {
      // -n - 1, only when it stays inside the 64-bit range.
      if (auto v = read_i64(*text);
          v && *v > std::numeric_limits<int64_t>::min() + 1 && *v != std::numeric_limits<int64_t>::min())
        return make_number(-*v - 1);
    }
  }
  return make_binary(NodeKind::Sub, x.clone(), make_number(1));
}

std::string literal_text_of(const Expression& node) {
  return stack_guard::run([&]() -> std::string {
    if (const std::string* s = string_literal_text(node)) return *s;
    if (const std::string* n = number_literal_text(node)) return *n;
    if (node.is(NodeKind::Identifier)) return node.as<Identifier>().name;
    if (node.is(NodeKind::Neg)) return "-" + literal_text_of(node.as<UnaryOp>().this_);
    return "1";
  });
}

namespace {

const Expression& look_through(const Expression& node) {
  const Expression* cur = &node;
  while (true) {
    if (cur->is(NodeKind::Paren))
      cur = &cur->as<Paren>().this_;
    else if (cur->is(NodeKind::Alias))
      cur = &cur->as<Alias>().this_;
    else
      return *cur;
  }
}

bool is_cast_kind(NodeKind k) noexcept {
  return k == NodeKind::Cast || k == NodeKind::TryCast || k == NodeKind::SafeCast;
}

NumericClass combine(NumericClass a, NumericClass b, bool division) {
  using N = NumericClass;
  if (a == N::Floating || b == N::Floating) return N::Floating;
  if (a == N::Unknown || b == N::Unknown) return N::Unknown;
  if (a == N::Decimal || b == N::Decimal) return N::Decimal;
  return division ? N::Floating : N::Integer;
}

}  // namespace

NumericClass numeric_class_of_type(const DataType& type) {
  using T = DataType::Tag;
  switch (type.tag()) {
    case T::TinyInt:
    case T::SmallInt:
    case T::Int:
    case T::BigInt:
      return NumericClass::Integer;
    case T::Float:
    case T::Double:
      return NumericClass::Floating;
    case T::Decimal:
      return NumericClass::Decimal;
    case T::Nullable:
      return numeric_class_of_type(*type.as<DataType::Nullable>().inner);
    case T::Custom: {
      std::string name = ascii_upper(type.as<DataType::Custom>().name);
      static constexpr std::string_view kFloating[] = {"REAL",    "FLOAT",   "DOUBLE",
                                                       "FLOAT32", "FLOAT64", "DOUBLE PRECISION"};
      static constexpr std::string_view kDecimal[] = {"NUMBER", "NUMERIC", "DECIMAL", "BIGNUMERIC", "BIGDECIMAL"};
      static constexpr std::string_view kInteger[] = {"INT", "INTEGER", "SMALLINT", "BIGINT", "INT32", "INT64"};
      for (auto n : kFloating)
        if (name == n) return NumericClass::Floating;
      for (auto n : kDecimal)
        if (name == n) return NumericClass::Decimal;
      for (auto n : kInteger)
        if (name == n) return NumericClass::Integer;
      return NumericClass::Unknown;
    }
    default:
      return NumericClass::Unknown;
  }
}

NumericClass numeric_class(const Expression& input) {
  return stack_guard::run([&]() -> NumericClass {
    const Expression* node = &input;
    while (node->is(NodeKind::Alias) || node->is(NodeKind::Paren) || node->is(NodeKind::Neg)) {
      if (node->is(NodeKind::Alias))
        node = &node->as<Alias>().this_;
      else if (node->is(NodeKind::Paren))
        node = &node->as<Paren>().this_;
      else
        node = &node->as<UnaryOp>().this_;
    }
    if (const Literal* lit = node->get_if<Literal>()) {
      if (const auto* n = lit->get_if<Literal::Number>()) {
        if (n->value.find_first_of("eE") != std::string::npos) return NumericClass::Floating;
        if (n->value.find('.') != std::string::npos) return NumericClass::Decimal;
        return NumericClass::Integer;
      }
      if (lit->is<Literal::HexNumber>()) return NumericClass::Integer;
      return NumericClass::Unknown;
    }
    if (is_cast_kind(node->kind())) return numeric_class_of_type(*node->as<Cast>().to);
    switch (node->kind()) {
      case NodeKind::Add:
      case NodeKind::Sub:
      case NodeKind::Mul:
      case NodeKind::Mod:
      case NodeKind::Div: {
        const BinaryOp& op = node->as<BinaryOp>();
        return combine(numeric_class(op.left), numeric_class(op.right), node->is(NodeKind::Div));
      }
      default:
        break;
    }
    if (const DataType* t = expr::inferred_type(*node)) return numeric_class_of_type(*t);
    return NumericClass::Unknown;
  });
}

TemporalClass temporal_class_of_type(const DataType& type) {
  using T = DataType::Tag;
  switch (type.tag()) {
    case T::Date:
      return TemporalClass::Date;
    case T::Time:
      return TemporalClass::Time;
    case T::Timestamp:
      return TemporalClass::DateTime;
    case T::Custom: {
      std::string name = ascii_upper(type.as<DataType::Custom>().name);
      std::string_view n = name;
      if (n == "DATE") return TemporalClass::Date;
      if (n == "TIME" || n.starts_with("TIME(")) return TemporalClass::Time;
      if (n.starts_with("TIMESTAMP") || n.starts_with("DATETIME") || n == "SMALLDATETIME")
        return TemporalClass::DateTime;
      return TemporalClass::Unknown;
    }
    default:
      return TemporalClass::Unknown;
  }
}

TemporalClass temporal_class(const Expression& input) {
  const Expression& node = look_through(input);
  if (const Literal* lit = node.get_if<Literal>()) {
    if (lit->is<Literal::Time>()) return TemporalClass::Time;
    if (lit->is<Literal::Date>()) return TemporalClass::Date;
    if (lit->is<Literal::Timestamp>()) return TemporalClass::DateTime;
    return TemporalClass::Unknown;
  }
  switch (node.kind()) {
    case NodeKind::CurrentTime:
    case NodeKind::Localtime:
      return TemporalClass::Time;
    case NodeKind::CurrentDate:
    case NodeKind::ToDate:
    case NodeKind::Date:
    case NodeKind::MakeDate:
    case NodeKind::DateStrToDate:
      return TemporalClass::Date;
    case NodeKind::CurrentTimestamp:
    case NodeKind::CurrentTimestampLTZ:
    case NodeKind::CurrentDatetime:
    case NodeKind::Localtimestamp:
      return TemporalClass::DateTime;
    case NodeKind::Function: {
      std::string_view name = node.as<Function>().name;
      if (iequals(name, "GETDATE") || iequals(name, "SYSDATETIME") || iequals(name, "CURRENT_TIMESTAMP") ||
          iequals(name, "NOW"))
        return TemporalClass::DateTime;
      break;
    }
    default:
      break;
  }
  if (is_cast_kind(node.kind())) return temporal_class_of_type(*node.as<Cast>().to);
  if (const DataType* t = expr::inferred_type(node)) return temporal_class_of_type(*t);
  return TemporalClass::Unknown;
}

namespace {
bool is_time_type(const DataType& type) {
  if (type.is<DataType::Time>()) return true;
  if (const auto* c = type.get_if<DataType::Custom>())
    return iequals(c->name, "time") || istarts_with(c->name, "TIME(");
  return false;
}
}  // namespace

bool is_time_valued(const Expression& input) {
  const Expression& node = look_through(input);
  if (const Literal* lit = node.get_if<Literal>()) return lit->is<Literal::Time>();
  if (node.is(NodeKind::CurrentTime) || node.is(NodeKind::Localtime)) return true;
  if (is_cast_kind(node.kind())) return is_time_type(*node.as<Cast>().to);
  if (const DataType* t = expr::inferred_type(node)) return is_time_type(*t);
  return false;
}

std::optional<uint8_t> seconds_unit_code(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string_view::npos) return std::nullopt;
  size_t e = text.find_last_not_of(" \t\r\n\f\v");
  std::string word = ascii_upper(text.substr(b, e - b + 1));
  static constexpr std::pair<std::string_view, uint8_t> kWords[] = {
      {"S", 0},
      {"SS", 0},
      {"SEC", 0},
      {"SECS", 0},
      {"SECOND", 0},
      {"SECONDS", 0},
      {"MS", 1},
      {"MSEC", 1},
      {"MSECS", 1},
      {"MILLISEC", 1},
      {"MILLISECS", 1},
      {"MILLISECOND", 1},
      {"MILLISECONDS", 1},
      {"US", 2},
      {"MCS", 2},
      {"USEC", 2},
      {"USECS", 2},
      {"MICROSEC", 2},
      {"MICROSECS", 2},
      {"MICROSECOND", 2},
      {"MICROSECONDS", 2},
      {"EPOCH", 3},
      {"EPOCH_SECOND", 3},
      {"EPOCH_SECONDS", 3},
  };
  for (const auto& [w, code] : kWords)
    if (word == w) return code;
  return std::nullopt;
}

namespace {
// The unit text of a DATEPART argument: a bare column name, an identifier, a string literal, also
// under casts to character types.
std::optional<std::string_view> datepart_unit_text(const Expression& arg) {
  const Expression* cur = &arg;
  while (cur->is(NodeKind::Cast) || cur->is(NodeKind::TryCast) || cur->is(NodeKind::SafeCast)) {
    const Cast& cast = cur->as<Cast>();
    auto tag = cast.to->tag();
    if (tag != DataType::Tag::VarChar && tag != DataType::Tag::Text && tag != DataType::Tag::TextWithLength) break;
    cur = &cast.this_;
  }
  if (cur->is(NodeKind::Column)) {
    const Column& c = cur->as<Column>();
    if (!c.table.has_value()) return std::string_view(c.name.name);
    return std::nullopt;
  }
  if (cur->is(NodeKind::Identifier)) return std::string_view(cur->as<Identifier>().name);
  if (const std::string* s = string_literal_text(*cur)) return std::string_view(*s);
  return std::nullopt;
}
}  // namespace

std::optional<std::pair<uint8_t, Expression>> seconds_extract_unit(const Expression& node) {
  std::optional<uint8_t> code;
  const Expression* measured = nullptr;
  if (node.is(NodeKind::Extract)) {
    const ExtractFunc& e = node.as<ExtractFunc>();
    using F = DateTimeField::Tag;
    switch (e.field.tag()) {
      case F::Second:
        code = 0;
        break;
      case F::Millisecond:
        code = 1;
        break;
      case F::Microsecond:
        code = 2;
        break;
      case F::Epoch:
        code = 3;
        break;
      case F::Custom:
        code = seconds_unit_code(e.field.as<DateTimeField::Custom>().value);
        break;
      default:
        break;
    }
    measured = &e.this_;
  } else if (is_datepart_call(node)) {
    const Function& f = node.as<Function>();
    if (auto unit = datepart_unit_text(f.args[0])) code = seconds_unit_code(*unit);
    measured = &f.args[1];
  }
  if (!code || measured == nullptr) return std::nullopt;
  if (*code == 3 && !is_time_valued(*measured)) return std::nullopt;
  return std::make_pair(*code, measured->clone());
}

bool is_datepart_extraction(const Expression& node) { return seconds_extract_unit(node).has_value(); }

bool is_datepart_call(const Expression& node) noexcept {
  if (!node.is(NodeKind::Function)) return false;
  const Function& f = node.as<Function>();
  return f.args.size() == 2 && (iequals(f.name, "DATEPART") || iequals(f.name, "DATE_PART"));
}

bool is_interval_data_type(const DataType& type) noexcept {
  if (type.is<DataType::Interval>()) return true;
  if (const auto* c = type.get_if<DataType::Custom>()) return iequals(c->name, "interval");
  return false;
}

bool is_interval_typed(const Expression& node) noexcept {
  if (node.is(NodeKind::Interval)) return true;
  if (is_cast_kind(node.kind())) return is_interval_data_type(*node.as<Cast>().to);
  return false;
}

bool is_unknown_data_type(const DataType& type) noexcept {
  if (type.is<DataType::Unknown>()) return true;
  if (const auto* c = type.get_if<DataType::Custom>()) return iequals(c->name, "unknown");
  return false;
}

bool is_char_type(const DataType& type) {
  return stack_guard::run([&]() -> bool {
    if (type.is<DataType::Char>() || type.is<DataType::VarChar>()) return true;
    if (const auto* s = type.get_if<DataType::Struct>()) {
      for (const StructField& f : s->fields)
        if (is_char_type(*f.data_type)) return true;
    }
    return false;
  });
}

Expression cast_literal_to_date(Expression x) {
  if (is_string_literal(x)) return make_cast(std::move(x), date_type());
  if (const Literal* lit = x.get_if<Literal>()) {
    if (const auto* d = lit->get_if<Literal::Date>()) return make_cast(make_string(d->value), date_type());
  }
  return x;
}

Expression cast_literal_to_datetime2(Expression x) {
  if (is_string_literal(x)) return make_cast(std::move(x), custom_type("DATETIME2"));
  return x;
}

Expression cast_timestamp_then_date(Expression x) {
  return make_cast(make_cast(std::move(x), timestamp_type()), date_type());
}

Expression cast_to_decimal_39_1(Expression x) { return make_cast(std::move(x), decimal_type(39, 1)); }

Expression text_cast_unless_string(Expression x) {
  if (is_cast_kind(x.kind()) && data_type_is_text_kind(*x.as<Cast>().to)) return x;
  if (string_like_literal_text(x) != nullptr || x.is(NodeKind::Concat)) return x;
  return make_cast(std::move(x), text_type());
}

Expression widen_decimal_to_scale_1(Expression x) {
  const DataType* type = nullptr;
  if (is_cast_kind(x.kind()))
    type = x.as<Cast>().to.get();
  else
    type = expr::inferred_type(x);
  if (type == nullptr) return x;
  const auto* d = type->get_if<DataType::Decimal>();
  if (d == nullptr || (d->scale.has_value() && *d->scale != 0)) return x;
  uint32_t precision = d->precision.has_value() ? std::min<uint32_t>(*d->precision + 1, 76) : 39;
  return make_cast(std::move(x), decimal_type(precision, 1));
}

std::optional<IntegerWidth> integer_width_of_type(const DataType& type) {
  using T = DataType::Tag;
  switch (type.tag()) {
    case T::TinyInt:
      return IntegerWidth{0, clone(type)};
    case T::SmallInt:
      return IntegerWidth{1, clone(type)};
    case T::Int:
      return IntegerWidth{2, clone(type)};
    case T::BigInt:
      return IntegerWidth{3, clone(type)};
    case T::Custom: {
      std::string name = ascii_upper(type.as<DataType::Custom>().name);
      if (name == "TINYINT" || name == "INT8") return IntegerWidth{0, clone(type)};
      if (name == "SMALLINT" || name == "INT16") return IntegerWidth{1, clone(type)};
      if (name == "INT" || name == "INTEGER" || name == "INT32") return IntegerWidth{2, clone(type)};
      if (name == "BIGINT" || name == "INT64") return IntegerWidth{3, clone(type)};
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<IntegerWidth> integer_width(const Expression& input, DialectType read) {
  return stack_guard::run([&]() -> std::optional<IntegerWidth> {
    const Expression* node = &input;
    while (node->is(NodeKind::Alias) || node->is(NodeKind::Paren) || node->is(NodeKind::Neg)) {
      if (node->is(NodeKind::Alias))
        node = &node->as<Alias>().this_;
      else if (node->is(NodeKind::Paren))
        node = &node->as<Paren>().this_;
      else
        node = &node->as<UnaryOp>().this_;
    }
    if (const std::string* text = number_literal_text(*node)) {
      auto v = read_i64(*text);
      if (!v) return std::nullopt;
      if (*v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max())
        return IntegerWidth{2, DataType(DataType::Int{})};
      if (read == DialectType::TSQL) return std::nullopt;
      return IntegerWidth{3, DataType(DataType::BigInt{})};
    }
    if (node->is(NodeKind::Literal)) return std::nullopt;
    if (is_cast_kind(node->kind())) return integer_width_of_type(*node->as<Cast>().to);
    switch (node->kind()) {
      case NodeKind::Add:
      case NodeKind::Sub:
      case NodeKind::Mul:
      case NodeKind::Mod: {
        const BinaryOp& op = node->as<BinaryOp>();
        auto l = integer_width(op.left, read);
        if (!l) return std::nullopt;
        auto r = integer_width(op.right, read);
        if (!r) return std::nullopt;
        return r->rank > l->rank ? std::move(r) : std::move(l);
      }
      default:
        break;
    }
    if (const DataType* t = expr::inferred_type(*node)) return integer_width_of_type(*t);
    return std::nullopt;
  });
}

Expression cast_to_integer_width(Expression x, const DataType& type) {
  if (x.is(NodeKind::Cast)) {
    if (*x.as<Cast>().to == type) return x;
  }
  return make_cast(std::move(x), clone(type));
}

ConstantClass constant_class(const Expression& input) {
  const Expression* node = &input;
  while (true) {
    if (node->is(NodeKind::Alias))
      node = &node->as<Alias>().this_;
    else if (node->is(NodeKind::Paren))
      node = &node->as<Paren>().this_;
    else if (node->is(NodeKind::Neg))
      node = &node->as<UnaryOp>().this_;
    else if (is_cast_kind(node->kind()))
      node = &node->as<Cast>().this_;
    else
      break;
  }
  const Literal* lit = node->get_if<Literal>();
  if (lit == nullptr) return {ConstantClass::NotConstant};
  if (const auto* h = lit->get_if<Literal::HexNumber>()) {
    std::string_view digits = h->value;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    bool zero = !digits.empty() && digits.find_first_not_of('0') == std::string_view::npos;
    if (zero) return {ConstantClass::Zero};
    return {ConstantClass::NotConstant};
  }
  const auto* n = lit->get_if<Literal::Number>();
  if (n == nullptr) return {ConstantClass::NotConstant};
  std::string_view text = n->value;
  while (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty()) return {ConstantClass::NotConstant};
  if (text.find_first_not_of("0.") == std::string_view::npos && text.find('0') != std::string_view::npos)
    return {ConstantClass::Zero};
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return {ConstantClass::NotConstant};
  if (!std::isfinite(value)) return {ConstantClass::NonFinite};
  if (value == 0) return {ConstantClass::Zero};
  return {ConstantClass::Finite, value};
}

std::optional<DataType> float_type_for_clickhouse(const DataType& input, DialectType read) {
  const DataType* type = &input;
  while (const auto* n = type->get_if<DataType::Nullable>()) type = n->inner.get();
  if (const auto* f = type->get_if<DataType::Float>()) {
    if (f->real_spelling) return float_type(true);
    if (in(read, {DialectType::Redshift, DialectType::TSQL})) return double_type();
    return float_type(false);
  }
  if (type->is<DataType::Double>()) return double_type();
  if (const auto* c = type->get_if<DataType::Custom>()) {
    std::string name = ascii_upper(c->name);
    if (name == "REAL" || name == "FLOAT4" || name == "FLOAT32") return float_type(true);
    if (name == "FLOAT" && in(read, {DialectType::PostgreSQL, DialectType::Redshift, DialectType::TSQL}))
      return double_type();
    if (name == "DOUBLE" || name == "FLOAT8" || name == "FLOAT64" || name == "DOUBLE PRECISION") return double_type();
  }
  return std::nullopt;
}

Expression retype_float_cast(Expression node, DialectType read) {
  Expression* target = &node;
  while (true) {
    if (target->is(NodeKind::Alias))
      target = &target->as<Alias>().this_;
    else if (target->is(NodeKind::Paren))
      target = &target->as<Paren>().this_;
    else if (target->is(NodeKind::Neg))
      target = &target->as<UnaryOp>().this_;
    else
      break;
  }
  if (is_cast_kind(target->kind())) {
    Cast& cast = target->as<Cast>();
    if (auto t = float_type_for_clickhouse(*cast.to, read)) cast.to = Box<DataType>(std::move(*t));
  }
  return node;
}

Expression tsql_div_function(Expression a, Expression b, DialectType write) {
  Expression dividend = make_cast(std::move(a), double_type());
  Expression quotient = make_binary(NodeKind::Div, std::move(dividend), std::move(b));
  Expression whole = make_cast(std::move(quotient), integer_type(true));
  return make_cast(std::move(whole), custom_type(write == DialectType::Fabric ? "DECIMAL" : "NUMERIC"));
}

Expression build_patindex_gt_zero(Expression subject, Expression pattern, bool case_insensitive) {
  if (case_insensitive) {
    subject = lower_function(std::move(subject));
    pattern = lower_function(std::move(pattern));
  }
  std::vector<Expression> args;
  args.push_back(std::move(pattern));
  args.push_back(std::move(subject));
  return make_binary(NodeKind::Gt, make_function("PATINDEX", std::move(args)), make_number(0));
}

namespace {
bool is_concat_call(const Expression& x) {
  return x.is(NodeKind::Function) && iequals(x.as<Function>().name, "CONCAT") && x.as<Function>().args.size() >= 2;
}
Expression concat_chain(Expression x, NodeKind kind) {
  if (!is_concat_call(x)) return x;
  std::vector<Expression>& args = x.as<Function>().args;
  Expression acc = std::move(args[0]);
  for (size_t i = 1; i < args.size(); ++i) acc = make_binary(kind, std::move(acc), std::move(args[i]));
  return acc;
}
}  // namespace

Expression concat_to_plus_chain(Expression x) { return concat_chain(std::move(x), NodeKind::Add); }
Expression concat_to_pipe_chain(Expression x) { return concat_chain(std::move(x), NodeKind::Concat); }

Expression concat_args_to_varchar(Expression x) {
  if (!is_concat_call(x)) return x;
  std::vector<Expression> args;
  for (Expression& a : x.as<Function>().args) args.push_back(make_cast(std::move(a), varchar_type()));
  return make_function("CONCAT", std::move(args));
}

void nulls_first_for_desc(std::vector<Ordered>& items) {
  for (Ordered& o : items)
    if (o.desc && !o.nulls_first.has_value()) o.nulls_first = true;
}

bool timestamp_text_has_zone(std::string_view text) noexcept {
  if (text.empty()) return false;
  size_t blank = text.rfind(' ');
  if (blank != std::string_view::npos) {
    std::string_view tail = text.substr(blank + 1);
    // A numeric offset: a sign followed only by digits and colons.
    size_t sign = tail.find_last_of("+-");
    if (sign != std::string_view::npos) {
      std::string_view rest = tail.substr(sign + 1);
      if (!rest.empty() && rest.find_first_not_of("0123456789:") == std::string_view::npos) return true;
    }
  }
  // The offset may also follow the time directly ("... 10:00:00+02").
  size_t sign = text.find_last_of("+-");
  if (sign != std::string_view::npos && text.find(' ') != std::string_view::npos && sign > text.find(' ')) {
    std::string_view rest = text.substr(sign + 1);
    if (!rest.empty() && rest.find_first_not_of("0123456789:") == std::string_view::npos) return true;
  }
  static constexpr std::string_view kZones[] = {" utc", " gmt", " cet", " est", " pst", " cst", " mst"};
  for (auto z : kZones)
    if (iends_with(text, z)) return true;
  return false;
}

Result<Expression> unsupported_or_keep(Expression node, const NormalizationContext& context, std::string_view message) {
  if (context.strict) return unsupported_error(message, dialect_type_to_string(context.write));
  return node;
}

}  // namespace zsql::norm
