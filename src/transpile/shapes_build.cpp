#include "transpile/shapes_build.hpp"

#include <unicode/ucasemap.h>

#include <array>
#include <memory>

#include "core/stack_guard.hpp"

namespace zsql::shapes {

namespace {

char fold(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::array<std::string_view, 11> kUnitNames = {
    "YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND"};

// Unit words accepted when a string step holds one word only.
constexpr std::array<std::string_view, 8> kSingleWordUnits = {"DAY",  "YEAR",   "WEEK",   "HOUR",
                                                              "MONTH", "MINUTE", "SECOND", "QUARTER"};

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !space(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool ascii_ieq(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

Identifier ident(std::string_view name) { return identifier_new(name); }

Expression column(std::string_view name) { return expr::column_from_name(name); }

Expression column(Identifier name) {
  Column c;
  c.name = std::move(name);
  return Expression::make<NodeKind::Column>(std::move(c));
}

Expression qualified_column(std::string_view table, std::string_view name) {
  return expr::qualified_column(table, name);
}

Expression number(std::string_view text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::string(text)}));
}

Expression string_literal(std::string_view text) { return expr::string_literal(text); }

const std::string* string_literal_value(const Expression& node) noexcept {
  const Literal* lit = node.get_if<Literal>();
  if (lit == nullptr) return nullptr;
  const Literal::String* s = lit->get_if<Literal::String>();
  return s ? &s->value : nullptr;
}

const std::string* number_literal_value(const Expression& node) noexcept {
  const Literal* lit = node.get_if<Literal>();
  if (lit == nullptr) return nullptr;
  const Literal::Number* s = lit->get_if<Literal::Number>();
  return s ? &s->value : nullptr;
}

Expression star() { return Expression::make<NodeKind::Star>(Star{}); }

Expression binary(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

Expression paren(Expression inner) {
  Paren p;
  p.this_ = std::move(inner);
  return Expression::make<NodeKind::Paren>(std::move(p));
}

Expression call(std::string_view name, std::vector<Expression> args) {
  return expr::function_call(name, std::move(args));
}

Expression named_argument(std::string_view name, Expression value) {
  NamedArgument a;
  a.name = ident(name);
  a.value = std::move(value);
  a.separator = NamedArgSeparator::DArrow;
  return Expression::make<NodeKind::NamedArgument>(std::move(a));
}

Expression cast(Expression value, DataType to) {
  Cast c;
  c.this_ = std::move(value);
  c.to = std::move(to);
  return Expression::make<NodeKind::Cast>(std::move(c));
}

Expression cast_to_int(Expression value) { return cast(std::move(value), DataType(DataType::Int{})); }

Expression cast_to_date(Expression value) { return cast(std::move(value), DataType(DataType::Date{})); }

bool is_call_named(const Expression& node, std::string_view name) noexcept {
  const Function* f = node.get_if<Function>();
  return f != nullptr && node.is(NodeKind::Function) && ascii_ieq(f->name, name);
}

Expression alias(Expression inner, Identifier name, std::vector<Identifier> columns) {
  Alias a;
  a.this_ = std::move(inner);
  a.alias = std::move(name);
  a.column_aliases = std::move(columns);
  return Expression::make<NodeKind::Alias>(std::move(a));
}

Expression bare_select(std::vector<Expression> projections, std::vector<Expression> from) {
  Select s;
  s.expressions = std::move(projections);
  if (!from.empty()) s.from = From{.expressions = std::move(from)};
  return Expression::make<NodeKind::Select>(std::move(s));
}

Expression subquery(Expression query, std::optional<Identifier> alias) {
  Subquery q;
  q.this_ = std::move(query);
  if (alias) q.alias = std::move(*alias);
  return Expression::make<NodeKind::Subquery>(std::move(q));
}

Expression table(std::string_view name) {
  TableRef t;
  t.name = ident(name);
  return Expression::make<NodeKind::Table>(std::move(t));
}

Join join(Expression item, JoinKind kind) {
  Join j;
  j.this_ = std::move(item);
  j.kind = kind;
  return j;
}

std::vector<Expression>* from_items(Select& select) noexcept {
  return select.from ? &select.from->expressions : nullptr;
}

bool is_unnest_source(const Expression& node) noexcept { return unnest_of(node) != nullptr; }

UnnestFunc* unnest_of(Expression& node) noexcept {
  if (node.is(NodeKind::Unnest)) return &node.payload<NodeKind::Unnest>();
  if (node.is(NodeKind::Alias)) {
    Expression& inner = node.payload<NodeKind::Alias>().this_;
    if (inner.is(NodeKind::Unnest)) return &inner.payload<NodeKind::Unnest>();
  }
  return nullptr;
}

const UnnestFunc* unnest_of(const Expression& node) noexcept {
  return unnest_of(const_cast<Expression&>(node));
}

Expression as_and_operand(Expression operand) {
  return operand.is(NodeKind::Or) ? paren(std::move(operand)) : std::move(operand);
}

void and_into_where(std::optional<Where>& where, Expression extra) {
  if (!where) {
    where = Where{.this_ = std::move(extra)};
    return;
  }
  where->this_ = binary(NodeKind::And, as_and_operand(std::move(where->this_)), as_and_operand(std::move(extra)));
}

std::optional<std::string> interval_step_unit_name(const Expression* step) {
  if (step == nullptr) return std::string("DAY");
  const Interval* interval = step->get_if<Interval>();
  if (interval == nullptr) return std::nullopt;
  if (interval->unit) {
    if (const auto* simple = interval->unit->get_if<IntervalUnitSpec::Simple>())
      return std::string(kUnitNames[static_cast<size_t>(simple->unit)]);
  }
  const std::string* text = interval->this_ ? string_literal_value(*interval->this_) : nullptr;
  if (text == nullptr) return std::nullopt;
  std::vector<std::string_view> words = split_whitespace(*text);
  if (words.size() == 2) return ascii_upper(words[1]);
  if (words.size() == 1) {
    std::string word = ascii_upper(words[0]);
    for (std::string_view known : kSingleWordUnits)
      if (word == known) return word;
  }
  return std::nullopt;
}

Expression substitute_unqualified_column(const Expression& node, std::string_view name,
                                         const Expression& replacement) {
  if (const Column* c = node.get_if<Column>()) {
    if (!c->table && c->name.name == name) return replacement.clone();
    return node.clone();
  }
  if (node.is(NodeKind::Add) || node.is(NodeKind::Sub) || node.is(NodeKind::Mul)) {
    return stack_guard::run([&]() -> Expression {
      const BinaryOp& op = node.as<BinaryOp>();
      BinaryOp out;
      out.left = substitute_unqualified_column(op.left, name, replacement);
      out.right = substitute_unqualified_column(op.right, name, replacement);
      out.left_comments = op.left_comments;
      out.operator_comments = op.operator_comments;
      out.trailing_comments = op.trailing_comments;
      return Expression(node.kind(), std::move(out));
    });
  }
  return node.clone();
}

Expression random_to_bigint_range() {
  Expression spread = paren(binary(NodeKind::Sub, number("9.223372036854776e+18"), number("-9.223372036854776E+18")));
  Expression scaled = binary(NodeKind::Mul, Expression::make<NodeKind::Random>(), std::move(spread));
  Expression sum = binary(NodeKind::Add, number("-9.223372036854776E+18"), std::move(scaled));
  return cast(std::move(sum), DataType(DataType::BigInt{}));
}

}  // namespace zsql::shapes
