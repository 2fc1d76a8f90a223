#include "ast/display.hpp"

#include "core/utf8.hpp"

#include <string_view>

namespace zsql {

namespace {


std::string wrap(std::string_view before, const std::string& text, std::string_view after) {
  std::string out;
  out.reserve(before.size() + text.size() + after.size());
  out.append(before);
  out.append(text);
  out.append(after);
  return out;
}

}  // namespace

void append_display(std::string& out, const Identifier& identifier) {
  if (identifier.quoted) out.push_back('"');
  out.append(identifier.name);
  if (identifier.quoted) out.push_back('"');
}

std::string to_display(const Identifier& identifier) {
  std::string out;
  append_display(out, identifier);
  return out;
}

std::string to_display(const Column& column) {
  std::string out;
  if (column.table) {
    append_display(out, *column.table);
    out.push_back('.');
  }
  append_display(out, column.name);
  return out;
}

std::string to_display(const Literal& literal) {
  using L = Literal;
  switch (literal.tag()) {
    case L::Tag::String: return wrap("'", literal.as<L::String>().value, "'");
    case L::Tag::Number: return literal.as<L::Number>().value;
    case L::Tag::HexString: return wrap("X'", literal.as<L::HexString>().value, "'");
    case L::Tag::HexNumber: return wrap("0x", literal.as<L::HexNumber>().value, "");
    case L::Tag::BitString: return wrap("B'", literal.as<L::BitString>().value, "'");
    case L::Tag::ByteString: return wrap("b'", literal.as<L::ByteString>().value, "'");
    case L::Tag::NationalString: return wrap("N'", literal.as<L::NationalString>().value, "'");
    case L::Tag::Date: return wrap("DATE '", literal.as<L::Date>().value, "'");
    case L::Tag::Time: return wrap("TIME '", literal.as<L::Time>().value, "'");
    case L::Tag::Timestamp: return wrap("TIMESTAMP '", literal.as<L::Timestamp>().value, "'");
    case L::Tag::Datetime: return wrap("DATETIME '", literal.as<L::Datetime>().value, "'");
    case L::Tag::TripleQuotedString: {
      const auto& v = literal.as<L::TripleQuotedString>();
      std::string q;
      for (int i = 0; i < 3; ++i) append_utf8(q, v._1);
      return wrap(q, v._0, q);
    }
    case L::Tag::EscapeString: return wrap("E'", literal.as<L::EscapeString>().value, "'");
    case L::Tag::DollarString: return wrap("$$", literal.as<L::DollarString>().value, "$$");
    case L::Tag::RawString: return wrap("r'", literal.as<L::RawString>().value, "'");
  }
  return std::string();
}

std::string node_short_display(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Literal: return to_display(node.as<Literal>());
    case NodeKind::Boolean: return node.as<BooleanLiteral>().value ? "TRUE" : "FALSE";
    case NodeKind::Null: return "NULL";
    case NodeKind::Identifier: return to_display(node.as<Identifier>());
    case NodeKind::Column: return to_display(node.as<Column>());
    case NodeKind::Star: return "*";
    case NodeKind::Select: return "SELECT ...";
    default: return debug_text(node);
  }
}

}  // namespace zsql
