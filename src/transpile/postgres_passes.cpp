// PostgreSQL-family sources written for T-SQL and Fabric (and a few other targets): TRIM, FORMAT,
// type-named calls, BYTEA hex literals, string-function repairs, Fabric data types,
// json_array_elements as OPENJSON; and the DuckDB range() column.
#include <string>
#include <utility>
#include <vector>

#include "ast/accessors.hpp"
#include "core/stack_guard.hpp"
#include "core/error_builders.hpp"
#include "dialects/node_predicates.hpp"
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"
#include "transpile/passes.hpp"
#include "transpile/step.hpp"
#include "transpile/tsql_build.hpp"
#include "transpile/tsql_passes.hpp"

namespace zsql {

namespace b = tsql_build;
using K = NodeKind;

namespace {

bool is_cast_kind(const Expression& node) { return in_kinds(node.kind(), {K::Cast, K::TryCast, K::SafeCast}); }

// The text of a string-like literal (not looking through anything).
const std::string* string_like_literal(const Expression& node) {
  if (!node.is(K::Literal)) return nullptr;
  const Literal& l = node.as<Literal>();
  switch (l.tag()) {
    case Literal::Tag::String: return &l.get_if<Literal::String>()->value;
    case Literal::Tag::NationalString: return &l.get_if<Literal::NationalString>()->value;
    case Literal::Tag::TripleQuotedString: return &l.get_if<Literal::TripleQuotedString>()->_0;
    case Literal::Tag::EscapeString: return &l.get_if<Literal::EscapeString>()->value;
    case Literal::Tag::DollarString: return &l.get_if<Literal::DollarString>()->value;
    case Literal::Tag::RawString: return &l.get_if<Literal::RawString>()->value;
    default: return nullptr;
  }
}

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string_view> utf8_chars(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string translate_text(std::string_view text, std::string_view from, std::string_view to) {
  auto f = utf8_chars(from);
  auto t = utf8_chars(to);
  std::string out;
  for (std::string_view c : utf8_chars(text)) {
    size_t i = 0;
    while (i < f.size() && f[i] != c) ++i;
    if (i == f.size()) {
      out.append(c);
    } else if (i < t.size()) {
      out.append(t[i]);
    }
  }
  return out;
}

Expression strip_text_casts(Expression node) {
  return stack_guard::run([&]() -> Expression {
    if (is_cast_kind(node)) {
      Cast& c = node.as<Cast>();
      if (data_type_is_text_kind(*c.to) && static_string_value(c.this_)) return strip_text_casts(std::move(c.this_));
      return std::move(node);
    }
    if (node.is(K::Paren) && static_string_value(node.as<Paren>().this_)) {
      Paren& p = node.as<Paren>();
      p.this_ = strip_text_casts(std::move(p.this_));
    }
    return std::move(node);
  });
}

namespace {

// TRANSLATE(text, from, to) with T-SQL's rule of equal lengths; nothing when it stays as it is.
// The returned node replaces the whole call when it is a folded literal.
enum class TranslateFix { Unchanged, Folded, Repaired };

TranslateFix fix_translate_args(Expression& text, Expression& from, Expression& to, Expression* folded) {
  auto f = static_string_value(from);
  auto t = static_string_value(to);
  if (!f || !t) return TranslateFix::Unchanged;
  size_t nf = utf8_char_count(*f);
  size_t nt = utf8_char_count(*t);
  if (nt < nf) {
    auto s = static_string_value(text);
    if (!s) return TranslateFix::Unchanged;
    *folded = b::string(translate_text(*s, *f, *t));
    return TranslateFix::Folded;
  }
  from = strip_text_casts(std::move(from));
  if (nt > nf) {
    auto chars = utf8_chars(*t);
    std::string prefix;
    for (size_t i = 0; i < nf; ++i) prefix.append(chars[i]);
    to = b::string(prefix);
  } else {
    to = strip_text_casts(std::move(to));
  }
  return TranslateFix::Repaired;
}

void unwrap_like_escape(LikeOp& like) {
  if (like.escape.has_value() || !like.right.is(K::Function)) return;
  Function& f = like.right.as<Function>();
  if (!ascii_iequals(f.name, "LIKE_ESCAPE") || f.distinct || f.quoted || f.args.size() != 2) return;
  Expression escape = strip_text_casts(std::move(f.args[1]));
  Expression pattern = strip_text_casts(std::move(f.args[0]));
  like.right = std::move(pattern);
  like.escape = std::move(escape);
}

bool is_numeric_start(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (e->is(K::Alias)) {
      e = &e->as<Alias>().this_;
    } else if (e->is(K::Neg)) {
      e = &e->as<UnaryOp>().this_;
    } else if (e->is(K::Paren)) {
      e = &e->as<Paren>().this_;
    } else {
      break;
    }
  }
  if (const DataType* t = expr::inferred_type(*e); t && data_type_is_numeric_kind(*t)) return true;
  if (e->is(K::Literal)) {
    auto tag = e->as<Literal>().tag();
    return tag == Literal::Tag::Number || tag == Literal::Tag::HexNumber;
  }
  return is_cast_kind(*e) && data_type_is_numeric_kind(*e->as<Cast>().to);
}

// The cast of a type-named call for T-SQL: an integer cast of a non-integer number rounds.
Expression tsql_cast_from_type_name(Cast cast) {
  bool integer_target = cast.to->get_if<DataType::SmallInt>() || cast.to->get_if<DataType::Int>() ||
                        cast.to->get_if<DataType::BigInt>();
  if (integer_target) {
    Expression& arg = cast.this_;
    Expression* inner = &arg;
    while (inner->is(K::Paren)) inner = &inner->as<Paren>().this_;
    bool fractional = false;
    if (is_cast_kind(*inner)) {
      DataType& t = *inner->as<Cast>().to;
      if (auto* custom = t.get_if<DataType::Custom>()) {
        std::string upper = ascii_upper(custom->name);
        if (upper == "DOUBLE PRECISION" || upper == "FLOAT8") t = DataType(DataType::Double{});
        else if (upper == "FLOAT4" || upper == "REAL") t = DataType(DataType::Float{});
      }
      fractional = t.get_if<DataType::Float>() || t.get_if<DataType::Double>() || t.get_if<DataType::Decimal>();
    } else if (const DataType* t = expr::inferred_type(*inner)) {
      fractional = t->get_if<DataType::Float>() || t->get_if<DataType::Double>() || t->get_if<DataType::Decimal>();
    }
    if (fractional) {
      RoundFunc round;
      round.this_ = std::move(cast.this_);
      round.decimals = b::number("0");
      cast.this_ = Expression::make<K::Round>(std::move(round));
    }
  }
  return Expression::make<K::Cast>(std::move(cast));
}

}  // namespace

// ---- TRIM with characters as LTRIM / RTRIM.

Result<Expression> trim_to_ltrim_rtrim(Expression node) {
  if (!node.is(K::Trim)) return node;
  TrimFunc& t = node.as<TrimFunc>();
  if (!t.characters.has_value()) return node;
  *t.characters = strip_text_casts(std::move(*t.characters));
  if (t.position == TrimPosition::Leading || t.position == TrimPosition::Trailing) {
    std::vector<Expression> args;
    args.push_back(std::move(t.this_));
    args.push_back(std::move(*t.characters));
    return b::call(t.position == TrimPosition::Leading ? "LTRIM" : "RTRIM", std::move(args));
  }
  if (t.position_explicit) {
    t.sql_standard_syntax = true;
    t.position_explicit = false;
  }
  return node;
}

// ---- FORMAT as CONCAT.

Result<Expression> postgres_format_to_concat(Expression node, DialectType write) {
  if (!node.is(K::Function) || !ascii_iequals(node.as<Function>().name, "format")) return node;
  Function& f = node.as<Function>();
  auto fail = [&](std::string_view reason) -> Result<Expression> { return postgres_format_unsupported(write, reason); };
  if (f.args.empty()) return fail("missing format string");
  const std::string* format = string_like_literal(f.args[0]);
  if (!format) return fail("dynamic format strings");
  std::vector<Expression> pieces;
  std::string pending;
  size_t next_value = 1;
  for (size_t i = 0; i < format->size(); ++i) {
    char c = (*format)[i];
    if (c != '%') {
      pending += c;
      continue;
    }
    if (i + 1 == format->size()) return fail("unterminated format specifier");
    char spec = (*format)[++i];
    if (spec == '%') {
      pending += '%';
    } else if (spec == 's') {
      if (!pending.empty()) {
        pieces.push_back(b::string(pending));
        pending.clear();
      }
      if (next_value >= f.args.size()) return fail("not enough arguments");
      pieces.push_back(f.args[next_value++].clone());
    } else {
      // The specifier is one character of the text, which may be a multi-byte one.
      size_t len = 1;
      while (i + len < format->size() && (static_cast<unsigned char>((*format)[i + len]) & 0xC0) == 0x80) ++len;
      return fail("unsupported format specifier %" + format->substr(i, len));
    }
  }
  if (!pending.empty()) pieces.push_back(b::string(pending));
  if (next_value < f.args.size()) return fail("unused format arguments");
  if (pieces.empty()) return b::string("");
  if (pieces.size() == 1) {
    if (string_like_literal(pieces.front())) return std::move(pieces.front());
    pieces.push_back(b::string(""));
  }
  return b::call("CONCAT", std::move(pieces));
}

// ---- Fabric data types.

namespace {
void fabric_type(DataType& type) {
  if (type.get_if<DataType::Json>() || type.get_if<DataType::JsonB>()) {
    type = DataType(DataType::Custom{.name = "VARCHAR(MAX)"});
  } else if (auto* d = type.get_if<DataType::Decimal>(); d && !d->precision && !d->scale) {
    d->precision = 38;
    d->scale = 10;
  }
}
}  // namespace

Result<Expression> postgres_types_for_fabric(Expression node) {
  switch (node.kind()) {
    case K::DataType: fabric_type(node.as<DataType>()); break;
    case K::ColumnDef: fabric_type(*node.as<ColumnDef>().data_type); break;
    case K::CreateTable:
      for (ColumnDef& column : node.as<CreateTable>().columns) fabric_type(*column.data_type);
      break;
    default: break;
  }
  return node;
}

// ---- Calls named like a type as casts.

Result<Expression> postgres_function_style_cast(Expression node, DialectType write) {
  if (!node.is(K::Function)) return node;
  Function& f = node.as<Function>();
  if (f.args.size() != 1 || f.distinct || f.use_bracket_syntax || f.quoted ||
      f.name.find('.') != std::string::npos)
    return node;
  auto type = pg_type_name_to_data_type(f.name);
  if (!type) return node;
  Cast cast;
  cast.this_ = std::move(f.args[0]);
  cast.to = std::move(*type);
  cast.trailing_comments = std::move(f.trailing_comments);
  cast.inferred_type = std::move(f.inferred_type);
  if (in(write, kTsqlFamily)) return tsql_cast_from_type_name(std::move(cast));
  return Expression::make<K::Cast>(std::move(cast));
}

// ---- BYTEA hex literals as binary literals.

Result<Expression> bytea_hex_cast_to_binary(Expression node) {
  if (!node.is(K::Cast)) return node;
  const Cast& cast = node.as<Cast>();
  if (!is_bytea_type(*cast.to)) return node;
  const Expression& inner = unwrap_parens(cast.this_);
  if (!inner.is(K::Literal)) return node;
  const auto* s = inner.as<Literal>().get_if<Literal::String>();
  if (!s || s->value.size() < 2 || s->value.compare(0, 2, "\\x") != 0) return node;
  std::string_view rest = std::string_view(s->value).substr(2);
  auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
  std::string digits;
  size_t i = 0;
  while (i < rest.size()) {
    if (i + 1 >= rest.size() || !is_hex(rest[i]) || !is_hex(rest[i + 1])) return node;
    digits += rest[i];
    digits += rest[i + 1];
    i += 2;
    if (i == rest.size()) break;
    size_t spaces = 0;
    while (i < rest.size() && is_space(rest[i])) ++i, ++spaces;
    if (spaces > 0 && i == rest.size()) return node;  // white space after the last pair
  }
  return Expression::make<K::Literal>(Literal(Literal::HexString{.value = std::move(digits)}));
}

// ---- String-function repairs for T-SQL.

Result<Expression> tsql_string_function_fixes(Expression node) {
  switch (node.kind()) {
    case K::Substring: {
      SubstringFunc& s = node.as<SubstringFunc>();
      if (!s.length.has_value() && is_numeric_start(s.start)) s.length = b::number("2147483647");
      return node;
    }
    case K::Trim: {
      TrimFunc& t = node.as<TrimFunc>();
      if (t.characters.has_value()) *t.characters = strip_text_casts(std::move(*t.characters));
      return node;
    }
    case K::Translate: {
      Translate& t = node.as<Translate>();
      if (!t.from_.has_value() || !t.to.has_value()) return node;
      Expression folded;
      if (fix_translate_args(t.this_, *t.from_, *t.to, &folded) == TranslateFix::Folded) return folded;
      return node;
    }
    case K::Like:
    case K::ILike: unwrap_like_escape(node.as<LikeOp>()); return node;
    case K::Function: {
      Function& f = node.as<Function>();
      if (f.quoted) return node;
      if (ascii_iequals_any(f.name, {"BTRIM", "LTRIM", "RTRIM"}) && f.args.size() == 2) {
        f.args[1] = strip_text_casts(std::move(f.args[1]));
      } else if (ascii_iequals(f.name, "TRANSLATE") && f.args.size() == 3) {
        Expression folded;
        if (fix_translate_args(f.args[0], f.args[1], f.args[2], &folded) == TranslateFix::Folded) return folded;
      }
      return node;
    }
    default: return node;
  }
}

// ---- json_array_elements as OPENJSON.

Result<Expression> json_array_elements_rewrite(Expression statement) {
  if (!statement.is(K::Select)) return statement;
  Select& s = statement.as<Select>();
  if (s.expressions.size() != 1) return statement;
  // Only the bare one-item SELECT: every other clause and option empty.
  std::vector<Expression> items = std::move(s.expressions);
  s.expressions.clear();
  bool plain = s == Select{};
  s.expressions = std::move(items);
  if (!plain) return statement;
  const Expression* item = &s.expressions.front();
  while (item->is(K::Alias)) item = &item->as<Alias>().this_;
  if (!item->is(K::Function)) return statement;
  const Function& f = item->as<Function>();
  if (f.args.size() != 1 || !ascii_iequals_any(f.name, {"json_array_elements", "jsonb_array_elements",
                                                        "json_array_elements_text", "jsonb_array_elements_text"}))
    return statement;
  OpenJSON open;
  open.this_ = f.args.front().clone();
  Column value;
  value.name = b::identifier("value");
  s.expressions.clear();
  s.expressions.push_back(Expression::make<K::Column>(std::move(value)));
  From from;
  from.expressions.push_back(Expression::make<K::OpenJSON>(std::move(open)));
  s.from = std::move(from);
  return statement;
}

// ---- DuckDB: row numbers over range() are its range column.

namespace {

bool is_row_number_minus_one(const Expression& node) {
  if (!node.is(K::Paren)) return false;
  const Expression& sub = node.as<Paren>().this_;
  if (!sub.is(K::Sub)) return false;
  const BinaryOp& op = sub.as<BinaryOp>();
  if (!op.left.is(K::WindowFunction)) return false;
  const Expression& call = op.left.as<WindowFunction>().this_;
  if (!call.is(K::Function) || !ascii_iequals(call.as<Function>().name, "row_number")) return false;
  if (!op.right.is(K::Literal)) return false;
  const auto* n = op.right.as<Literal>().get_if<Literal::Number>();
  return n && n->value == "1";
}

Expression range_column_for_row_number(Expression node);

Expression range_column_impl(Expression node) {
  switch (node.kind()) {
    case K::Alias: node.as<Alias>().this_ = range_column_for_row_number(std::move(node.as<Alias>().this_)); break;
    case K::Paren: node.as<Paren>().this_ = range_column_for_row_number(std::move(node.as<Paren>().this_)); break;
    case K::Case: {
      Case& c = node.as<Case>();
      for (auto& [when, then] : c.whens) {
        when = range_column_for_row_number(std::move(when));
        then = range_column_for_row_number(std::move(then));
      }
      if (c.else_.has_value()) *c.else_ = range_column_for_row_number(std::move(*c.else_));
      break;
    }
    case K::Sub:
    case K::Gte: {
      BinaryOp& op = node.as<BinaryOp>();
      op.left = range_column_for_row_number(std::move(op.left));
      break;
    }
    case K::Mod: {
      BinaryOp& op = node.as<BinaryOp>();
      if (is_row_number_minus_one(op.left)) {
        Column range;
        range.name = b::identifier("range");
        op.left = Expression::make<K::Column>(std::move(range));
      }
      break;
    }
    default: break;
  }
  return node;
}

Expression range_column_for_row_number(Expression node) {
  return stack_guard::run([&]() { return range_column_impl(std::move(node)); });
}

}  // namespace

Result<Expression> duckdb_range_select_rewrite(Expression statement) {
  return rewrite_range_source_select(std::move(statement), range_column_for_row_number);
}

}  // namespace zsql
