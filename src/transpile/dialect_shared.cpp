#include "transpile/dialect_shared.hpp"

#include <type_traits>

#include "ast_gen/visit.hpp"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>


namespace zsql {

Expression paren_arrow_json_extract(Expression node) {
  if (node.is(NodeKind::JsonExtract) || node.is(NodeKind::JsonExtractScalar)) {
    if (node.as<JsonExtractFunc>().arrow_syntax) return rules::paren(std::move(node));
  }
  return node;
}

Expression paren_arrow_json_operands(Expression node) {
  switch (node.kind()) {
    case NodeKind::Not: {
      UnaryOp& op = node.as<UnaryOp>();
      op.this_ = paren_arrow_json_extract(std::move(op.this_));
      return node;
    }
    case NodeKind::In: {
      In& in = node.as<In>();
      in.this_ = paren_arrow_json_extract(std::move(in.this_));
      return node;
    }
    default: {
      BinaryOp& op = node.as<BinaryOp>();
      op.left = paren_arrow_json_extract(std::move(op.left));
      op.right = paren_arrow_json_extract(std::move(op.right));
      return node;
    }
  }
}

Expression take_this(Expression& node) {
  return visit_payload(node, [](auto& p) -> Expression {
    if constexpr (requires { p.this_; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.this_)>, Expression>) return std::move(p.this_);
    }
    return Expression();
  });
}

Expression take_expression(Expression& node) {
  return visit_payload(node, [](auto& p) -> Expression {
    if constexpr (requires { p.expression; }) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p.expression)>, Expression>)
        return std::move(p.expression);
    }
    return Expression();
  });
}

Expression call_of_operand(std::string_view name, Expression operand) {
  return rules::call(name, rules::args_of(std::move(operand)));
}

std::string json_path_brackets_to_dots(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t i = 0;
  const std::size_t n = path.size();
  while (i < n) {
    char c = path[i];
    if (c != '[') {
      out.push_back(c);  // bytes of other characters are copied as they are
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out.push_back('[');
      break;
    }
    if (path[i + 1] != '"') {
      out.push_back('[');
      ++i;
      continue;
    }
    // A bracketed, double-quoted key: up to the first quote directly followed by ']'.
    std::size_t key_start = i + 2;
    std::size_t close = path.find("\"]", key_start);
    std::string_view key;
    std::size_t next;
    if (close == std::string_view::npos) {
      key = path.substr(key_start);
      next = n;
    } else {
      key = path.substr(key_start, close - key_start);
      next = close + 2;
    }
    if (!out.empty() && out.back() != '.') out.push_back('.');
    out.push_back('"');
    out.append(key);
    out.push_back('"');
    i = next;
  }
  return out;
}

std::vector<Expression> unit_arg_to_identifier(std::vector<Expression> args) {
  if (args.empty()) return args;
  Expression& first = args.front();
  switch (first.kind()) {
    case NodeKind::Var: {
      Identifier id{.name = rules::upper_name(first.as<Var>().this_)};
      first = Expression::make<NodeKind::Identifier>(std::move(id));
      break;
    }
    case NodeKind::Column: {
      Column& column = first.as<Column>();
      if (column.table.has_value()) break;
      Identifier id{.name = rules::upper_name(column.name.name),
                    .quoted = column.name.quoted,
                    .trailing_comments = column.name.trailing_comments};
      first = Expression::make<NodeKind::Identifier>(std::move(id));
      break;
    }
    case NodeKind::Identifier: {
      Identifier& old = first.as<Identifier>();
      Identifier id{.name = rules::upper_name(old.name),
                    .quoted = old.quoted,
                    .trailing_comments = std::move(old.trailing_comments)};
      first = Expression::make<NodeKind::Identifier>(std::move(id));
      break;
    }
    default:
      break;
  }
  return args;
}

Expression interval_days(Expression node) { return rules::interval(std::move(node), IntervalUnit::Day); }

namespace rules {

namespace {

// Full Unicode case mapping (root locale) through UTF-16; ASCII texts take a fast path.
std::string case_mapped(std::string_view text, bool upper) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  std::string out(text);
  if (ascii) {
    for (char& c : out) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
  }
  std::vector<UChar> wide(text.size() + 1);
  int32_t wide_len = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &wide_len, text.data(),
                static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return out;
  std::vector<UChar> mapped(static_cast<std::size_t>(wide_len) * 3 + 4);
  status = U_ZERO_ERROR;
  int32_t mapped_len = upper ? u_strToUpper(mapped.data(), static_cast<int32_t>(mapped.size()), wide.data(), wide_len, "", &status)
                             : u_strToLower(mapped.data(), static_cast<int32_t>(mapped.size()), wide.data(), wide_len, "", &status);
  if (U_FAILURE(status)) return out;
  std::string result(static_cast<std::size_t>(mapped_len) * 3 + 4, '\0');
  int32_t result_len = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &result_len, mapped.data(), mapped_len, &status);
  if (U_FAILURE(status)) return out;
  result.resize(static_cast<std::size_t>(result_len));
  return result;
}

}  // namespace

std::string upper_name(std::string_view text) { return case_mapped(text, true); }
std::string lower_name(std::string_view text) { return case_mapped(text, false); }

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

bool name_is(std::string_view text, std::string_view upper) {
  if (text.size() == upper.size()) {
    bool ascii_match = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        ascii_match = false;
        break;
      }
      char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
      if (u != upper[i]) return false;
    }
    if (ascii_match) return true;
  }
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return upper_name(text) == upper;
  return false;
}

Expression call_no_parens(std::string_view name) {
  Function f = function_new(name, {});
  f.no_parens = true;
  return Expression::make<NodeKind::Function>(std::move(f));
}

Expression renamed_aggregate(AggregateFunction agg, std::string_view name) {
  agg.name = std::string(name);
  return Expression::make<NodeKind::AggregateFunction>(std::move(agg));
}

Expression num_text(std::string_view text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::string(text)}));
}

Expression boolean(bool value) { return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = value}); }

Expression null_node() { return Expression::make<NodeKind::Null>(); }

Expression identifier(std::string_view name) {
  return Expression::make<NodeKind::Identifier>(Identifier{.name = std::string(name)});
}

Expression paren(Expression node) { return Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(node)}); }

Expression var(std::string_view text) { return Expression::make<NodeKind::Var>(Var{.this_ = std::string(text)}); }

Expression binary(NodeKind kind, Expression left, Expression right) {
  return Expression(kind, BinaryOp{.left = std::move(left), .right = std::move(right)});
}

Expression unary(NodeKind kind, Expression this_) { return Expression(kind, UnaryFunc{.this_ = std::move(this_)}); }

Expression binary_func(NodeKind kind, Expression this_, Expression expression) {
  return Expression(kind, BinaryFunc{.this_ = std::move(this_), .expression = std::move(expression)});
}

Expression var_arg(NodeKind kind, Args expressions) {
  return Expression(kind, VarArgFunc{.expressions = std::move(expressions)});
}

Expression agg(NodeKind kind, Expression this_, bool distinct, std::optional<Expression> filter) {
  return Expression(kind, AggFunc{.this_ = std::move(this_), .distinct = distinct, .filter = std::move(filter)});
}

Expression cast(Expression node, DataType to, bool double_colon) {
  return Expression::make<NodeKind::Cast>(
      Cast{.this_ = std::move(node), .to = std::move(to), .double_colon_syntax = double_colon});
}

Expression case_when(Expression condition, Expression then, std::optional<Expression> otherwise) {
  Case c;
  c.whens.emplace_back(std::move(condition), std::move(then));
  c.else_ = std::move(otherwise);
  return Expression::make<NodeKind::Case>(std::move(c));
}

Expression count_if_as_sum(Expression condition, bool distinct, std::optional<Expression> filter) {
  return agg(NodeKind::Sum, case_when(std::move(condition), num(1), num(0)), distinct, std::move(filter));
}

Expression time_from_parts_call(Expression node, std::string_view name) {
  TimeFromParts& t = node.as<TimeFromParts>();
  Args a;
  for (auto* part : {&t.hour, &t.min, &t.sec})
    if (part->has_value()) a.push_back(std::move(**part));
  return call(name, std::move(a));
}

std::optional<Expression> charindex_as_instr_or_locate(Args& args) {
  if (args.size() == 2) return call("INSTR", args_of(std::move(args[1]), std::move(args[0])));
  if (args.size() == 3) return call("LOCATE", std::move(args));
  return std::nullopt;
}

std::optional<Expression> CallRenames::apply(Function& f) const {
  std::optional<CallRename> row = table_.find(f.name);
  if (!row) return std::nullopt;
  const std::size_t n = f.args.size();
  if (n < row->min || (row->max != kAnyCount && n > row->max)) return std::nullopt;
  return call(row->to, std::move(f.args));
}

Expression count_if_node_as_sum(Expression node) {
  AggFunc& a = node.as<AggFunc>();
  return count_if_as_sum(std::move(a.this_), a.distinct, std::move(a.filter));
}

Expression count_if_call_as_sum(Expression node) {
  AggregateFunction& a = node.as<AggregateFunction>();
  if (a.args.empty() || !name_is(a.name, "COUNT_IF")) return node;
  return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
}

Expression ilike_as_lower_like(LikeOp like) {
  like.left = unary(NodeKind::Lower, std::move(like.left));
  like.right = unary(NodeKind::Lower, std::move(like.right));
  like.inferred_type.reset();
  return Expression::make<NodeKind::Like>(std::move(like));
}

Expression coalesce_of_pair(BinaryFunc pair) {
  return var_arg(NodeKind::Coalesce, args_of(std::move(pair.this_), std::move(pair.expression)));
}

Expression interval(Expression node, IntervalUnit unit) {
  return Expression::make<NodeKind::Interval>(
      Interval{.this_ = std::move(node), .unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = unit})});
}

Expression interval(Expression node) { return Expression::make<NodeKind::Interval>(Interval{.this_ = std::move(node)}); }

std::string_view interval_unit_name(IntervalUnit unit) {
  static constexpr std::string_view kNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                                "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};
  return kNames[static_cast<std::size_t>(unit)];
}

std::string date_time_field_lower_name(const DateTimeField& field) {
  static constexpr std::string_view kNames[] = {
      "year",      "month",     "day",     "hour",  "minute",   "second",       "millisecond",
      "microsecond", "dayofweek", "dayofyear", "week", "weekwithmodifier", "quarter", "epoch",
      "timezone",  "timezonehour", "timezoneminute", "date", "time", "custom"};
  if (const auto* custom = field.get_if<DateTimeField::Custom>()) {
    // A custom field names itself.
    std::string out(custom->value);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
  }
  return std::string(kNames[static_cast<std::size_t>(field.tag())]);
}

const std::string* string_value(const Expression& node) {
  if (const Literal* lit = node.get_if<Literal>())
    if (const auto* s = lit->get_if<Literal::String>()) return &s->value;
  return nullptr;
}

const std::string* number_value(const Expression& node) {
  if (const Literal* lit = node.get_if<Literal>())
    if (const auto* s = lit->get_if<Literal::Number>()) return &s->value;
  return nullptr;
}

bool is_string_literal(const Expression& node) { return string_value(node) != nullptr; }
bool is_number_literal(const Expression& node) { return number_value(node) != nullptr; }
bool is_number(const Expression& node, std::string_view text) {
  const std::string* v = number_value(node);
  return v != nullptr && *v == text;
}

std::optional<std::string_view> bare_word(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Identifier:
      return std::string_view(node.as<Identifier>().name);
    case NodeKind::Column: {
      const Column& c = node.as<Column>();
      if (c.table.has_value()) return std::nullopt;
      return std::string_view(c.name.name);
    }
    case NodeKind::Var:
      return std::string_view(node.as<Var>().this_);
    default:
      return std::nullopt;
  }
}

Args take_range(Args& args, std::size_t from, std::size_t to) {
  Args out;
  if (to > args.size()) to = args.size();
  for (std::size_t i = from; i < to; ++i) out.push_back(std::move(args[i]));
  return out;
}

Expression position_of(Expression substring, Expression string, std::optional<Expression> start) {
  if (start.has_value())
    return Expression::make<NodeKind::StrPosition>(
        StrPosition{.this_ = std::move(string), .substr = std::move(substring), .position = std::move(start)});
  return Expression::make<NodeKind::Position>(PositionFunc{.substring = std::move(substring), .string = std::move(string)});
}

Expression search_from(std::string_view search, std::string_view substr, Expression string, Expression substring,
                       Expression start) {
  auto found = [&] { return call(search, args_of(call(substr, args_of(string.clone(), start.clone())), substring.clone())); };
  Expression missing = binary(NodeKind::Eq, found(), num(0));
  Expression at = sub(add(found(), start.clone()), num(1));
  return case_when(std::move(missing), num(0), std::move(at));
}

Expression cast_to_timestamp(Expression node) { return cast(std::move(node), DataType(DataType::Timestamp{})); }

Expression cast_to_bigint(Expression node) { return cast(std::move(node), DataType(DataType::BigInt{})); }

Expression timestamp_difference(const Expression& end, const Expression& start) {
  return sub(cast_to_timestamp(end.clone()), cast_to_timestamp(start.clone()));
}

Expression age_of_timestamps(const Expression& end, const Expression& start) {
  return call("AGE", args_of(cast_to_timestamp(end.clone()), cast_to_timestamp(start.clone())));
}

Expression extract_field(DateTimeField field, Expression node) {
  return Expression::make<NodeKind::Extract>(ExtractFunc{.this_ = std::move(node), .field = std::move(field)});
}

bool is_public_schema_name(const Identifier& name) {
  if (name.name.size() != 6) return false;
  static constexpr std::string_view kPublic = "public";
  for (std::size_t i = 0; i < 6; ++i) {
    char c = name.name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kPublic[i]) return false;
  }
  return true;
}

}  // namespace rules
}  // namespace zsql
