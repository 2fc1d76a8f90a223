#include "transpile/build_nodes_core.hpp"

#include <unicode/ustring.h>

#include <cstring>

namespace zsql {

namespace {

bool is_ascii(std::string_view text) noexcept {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

char ascii_upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string upper_unicode(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t wide_len = 0;
  u_strFromUTF8(nullptr, 0, &wide_len, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::u16string wide(static_cast<std::size_t>(wide_len), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(wide.data(), wide_len, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // Full case mapping can lengthen the text (at most three code units per unit).
  std::u16string upper(wide.size() * 3 + 1, u'\0');
  status = U_ZERO_ERROR;
  int32_t upper_len = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), wide.data(), wide_len, "", &status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out(static_cast<std::size_t>(upper_len) * 3 + 1, '\0');
  int32_t out_len = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_len, upper.data(), upper_len, &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(out_len));
  return out;
}

UpperName::UpperName(std::string_view name) {
  if (is_ascii(name)) {
    if (name.size() > kCapacity) return;
    for (char c : name) data_[size_++] = ascii_upper(c);
    return;
  }
  std::string upper = upper_unicode(name);
  if (upper.size() > kCapacity) return;
  std::memcpy(data_, upper.data(), upper.size());
  size_ = upper.size();
}

bool equals_ascii_upper(std::string_view text, std::string_view upper) noexcept {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ascii_upper(text[i]) != upper[i]) return false;
  return true;
}

Expression binary_node(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

Expression unary_op_node(NodeKind kind, Expression operand) {
  UnaryOp op;
  op.this_ = std::move(operand);
  return Expression(kind, std::move(op));
}

Expression unary_func_node(NodeKind kind, Expression operand) {
  UnaryFunc f;
  f.this_ = std::move(operand);
  return Expression(kind, std::move(f));
}

Expression paren_node(Expression inner) {
  Paren p;
  p.this_ = std::move(inner);
  return Expression::make<NodeKind::Paren>(std::move(p));
}

Expression null_literal() { return Expression::make<NodeKind::Null>(); }

Expression cast_node(Expression value, DataType type) {
  Cast c;
  c.this_ = std::move(value);
  c.to = std::move(type);
  return Expression::make<NodeKind::Cast>(std::move(c));
}

Expression try_cast_node(Expression value, DataType type) {
  Cast c;
  c.this_ = std::move(value);
  c.to = std::move(type);
  return Expression::make<NodeKind::TryCast>(std::move(c));
}

Expression data_type_node(DataType type) { return Expression::make<NodeKind::DataType>(std::move(type)); }

DataType custom_type(std::string name) { return DataType(DataType::Custom{.name = std::move(name)}); }

Expression custom_type_node(std::string name) { return data_type_node(custom_type(std::move(name))); }

Expression identifier_node(std::string_view name) { return Expression::make<NodeKind::Identifier>(identifier_new(name)); }

Expression number_literal_text(std::string_view text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::string(text)}));
}

const std::string* string_literal_value(const Expression& node) noexcept {
  if (const Literal* lit = node.get_if<Literal>())
    if (const auto* s = lit->get_if<Literal::String>()) return &s->value;
  return nullptr;
}

const std::string* number_literal_value(const Expression& node) noexcept {
  if (const Literal* lit = node.get_if<Literal>())
    if (const auto* s = lit->get_if<Literal::Number>()) return &s->value;
  return nullptr;
}

const Expression& strip_parens(const Expression& node) noexcept {
  const Expression* e = &node;
  while (e->is(NodeKind::Paren)) e = &e->as<Paren>().this_;
  return *e;
}

}  // namespace zsql
