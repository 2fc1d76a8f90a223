// Shared constructions of the T-SQL rewrites: CONVERT with style 2, GETDATE() and its casts,
// boolean aggregates over BIT, the single source name of a query, and the data-type names of
// T-SQL and Fabric.
#include <charconv>

#include "dialects/node_predicates.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_tsql.hpp"
#include "transpile/tsql_passes.hpp"

namespace zsql {


Expression tsql_convert_style_2(DataType type, Expression value) {
  std::vector<Expression> args;
  args.reserve(3);
  args.push_back(data_type_node(std::move(type)));
  args.push_back(std::move(value));
  args.push_back(number_literal_from_i64(2));
  return expr::function_call("CONVERT", std::move(args));
}

Expression tsql_json_query_or_value(Expression subject, Expression path) {
  Expression query = expr::function_call("JSON_QUERY", rules::args_of(subject.clone(), path.clone()));
  Expression value = expr::function_call("JSON_VALUE", rules::args_of(std::move(subject), std::move(path)));
  return expr::function_call("ISNULL", rules::args_of(std::move(query), std::move(value)));
}

Expression tsql_dollar_json_path(Expression path) {
  const std::string* text = string_literal_value(path);
  if (!text) return path;
  if (!text->empty() && text->front() == '$') return path;
  std::string out = (!text->empty() && text->front() == '[') ? "$" : "$.";
  out += *text;
  return expr::string_literal_from_string(std::move(out));
}

std::optional<std::string_view> string_literal_text(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (const std::string* s = string_literal_value(*e)) return std::string_view(*s);
    switch (e->kind()) {
      case NodeKind::Cast:
      case NodeKind::TryCast:
      case NodeKind::SafeCast: {
        const Cast& c = e->as<Cast>();
        if (!data_type_is_text_kind(*c.to)) return std::nullopt;
        e = &c.this_;
        continue;
      }
      default:
        return std::nullopt;
    }
  }
}

Expression getdate_call() { return expr::function_call("GETDATE", {}); }

Expression cast_getdate_as(DataType type) { return cast_node(getdate_call(), std::move(type)); }

AggFunc& clear_aggregate_order_by(AggFunc& agg) {
  agg.order_by.clear();
  return agg;
}

Result<Expression> boolean_aggregate_to_bit(Expression operand, std::optional<Expression> filter,
                                            std::string_view name) {
  Expression c1, c2;
  if (filter) {
    Expression negated = unary_op_node(NodeKind::Not, operand.clone());
    c1 = binary_node(NodeKind::And, filter->clone(), std::move(operand));
    c2 = binary_node(NodeKind::And, std::move(*filter), std::move(negated));
  } else {
    c2 = unary_op_node(NodeKind::Not, operand.clone());
    c1 = std::move(operand);
  }
  Case case_expr;
  case_expr.whens.reserve(2);
  case_expr.whens.emplace_back(rewrite_condition_tree(std::move(c1)), number_literal_from_i64(1));
  case_expr.whens.emplace_back(rewrite_condition_tree(std::move(c2)), number_literal_from_i64(0));
  case_expr.else_ = null_literal();
  std::vector<Expression> args;
  args.push_back(Expression::make<NodeKind::Case>(std::move(case_expr)));
  return cast_node(expr::function_call(name, std::move(args)), custom_type("BIT"));
}

std::optional<Identifier> single_from_source_name(const Select& select) {
  if (!select.joins.empty() || !select.from || select.from->expressions.size() != 1) return std::nullopt;
  const Expression& item = select.from->expressions.front();
  if (const TableRef* t = item.get_if<TableRef>()) return t->alias ? clone(*t->alias) : clone(t->name);
  if (const Subquery* s = item.get_if<Subquery>()) {
    if (s->alias) return clone(*s->alias);
  }
  return std::nullopt;
}

namespace tsql_local {

bool is_hex_encoding_name(std::string_view text) noexcept { return equals_ascii_upper(text, "HEX"); }

}  // namespace tsql_local

// ---- Data types ---------------------------------------------------------------------------

namespace {

std::string_view trim_ws(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::optional<uint32_t> parse_u32_param(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  uint32_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string with_params(std::string_view base, uint32_t a) {
  std::string out(base);
  out += '(';
  out += std::to_string(a);
  out += ')';
  return out;
}

std::string with_params(std::string_view base, uint32_t a, uint32_t b) {
  std::string out(base);
  out += '(';
  out += std::to_string(a);
  out += ", ";
  out += std::to_string(b);
  out += ')';
  return out;
}

uint32_t clamp6(std::optional<uint32_t> p) { return (p && *p < 6) ? *p : 6; }

}  // namespace

TypeNameParams split_type_name_params(std::string_view name) {
  TypeNameParams out;
  std::size_t open = name.find('(');
  if (open == std::string_view::npos) {
    out.base = name;
    return out;
  }
  out.base = name.substr(0, open);
  std::size_t close = name.find(')', open + 1);
  if (close == std::string_view::npos) return out;
  std::string_view inner = name.substr(open + 1, close - open - 1);
  for (int index = 0; index < 2; ++index) {
    std::size_t comma = inner.find(',');
    std::string_view piece = trim_ws(inner.substr(0, comma));
    if (piece.empty()) break;
    (index == 0 ? out.p1 : out.p2) = parse_u32_param(piece);
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return out;
}

Expression tsql_map_data_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::Boolean:
      return custom_type_node("BIT");
    case DataType::Tag::Decimal: {
      const auto& d = type.as<DataType::Decimal>();
      if (!d.precision) return custom_type_node("NUMERIC");
      if (d.scale) return custom_type_node(with_params("NUMERIC", *d.precision, *d.scale));
      return custom_type_node(with_params("NUMERIC", *d.precision));
    }
    case DataType::Tag::Text:
      return custom_type_node("VARCHAR(MAX)");
    case DataType::Tag::Timestamp:
      return custom_type_node("DATETIME2");
    case DataType::Tag::Uuid:
      return custom_type_node("UNIQUEIDENTIFIER");
    case DataType::Tag::Custom: {
      std::string upper = upper_unicode(trim_ws(type.as<DataType::Custom>().name));
      TypeNameParams parts = split_type_name_params(upper);
      if (parts.base == "BPCHAR") return data_type_node(DataType(DataType::Char{.length = parts.p1}));
      if (parts.base == "DOUBLE PRECISION") return custom_type_node("FLOAT");
      return data_type_node(std::move(type));
    }
    default:
      return data_type_node(std::move(type));
  }
}

std::string fabric_decimal_type_text(std::optional<uint32_t> precision, std::optional<uint32_t> scale) {
  if (!precision) return "DECIMAL";
  if (scale) return with_params("DECIMAL", *precision, *scale);
  return with_params("DECIMAL", *precision);
}

Expression fabric_map_data_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::TinyInt:
      return custom_type_node("SMALLINT");
    case DataType::Tag::Int:
      return custom_type_node("INT");
    case DataType::Tag::Decimal: {
      const auto& d = type.as<DataType::Decimal>();
      return custom_type_node(fabric_decimal_type_text(d.precision, d.scale));
    }
    case DataType::Tag::Time:
      return custom_type_node(with_params("TIME", clamp6(type.as<DataType::Time>().precision)));
    case DataType::Tag::Timestamp:
      return custom_type_node(with_params("DATETIME2", clamp6(type.as<DataType::Timestamp>().precision)));
    case DataType::Tag::Json:
      return custom_type_node("VARCHAR");
    case DataType::Tag::JsonB:
      return custom_type_node("VARCHAR(MAX)");
    case DataType::Tag::Uuid:
      return custom_type_node("UNIQUEIDENTIFIER");
    case DataType::Tag::Custom:
      break;
    default:
      return data_type_node(std::move(type));
  }
  std::string upper = upper_unicode(type.as<DataType::Custom>().name);
  bool max = upper.find("(MAX)") != std::string::npos;
  TypeNameParams parts = split_type_name_params(upper);
  std::string_view base = parts.base;
  if (base == "XML") return custom_type_node("VARCHAR");
  if (base == "TIME") return custom_type_node(with_params("TIME", clamp6(parts.p1)));
  if (base == "IMAGE") return custom_type_node("VARBINARY");
  if (base == "MONEY" || base == "SMALLMONEY") return custom_type_node("DECIMAL");
  if (base == "NCHAR" || base == "NVARCHAR") {
    std::string_view target = base == "NCHAR" ? "CHAR" : "VARCHAR";
    if (max) return custom_type_node(std::string(target) + "(MAX)");
    if (parts.p1) return custom_type_node(with_params(target, *parts.p1));
    return custom_type_node(std::string(target));
  }
  if (base == "TINYINT" || base == "UTINYINT") return custom_type_node("SMALLINT");
  if (base == "VARIANT") return custom_type_node("SQL_VARIANT");
  if (base == "DECIMAL" || base == "NUMERIC") return custom_type_node(fabric_decimal_type_text(parts.p1, parts.p2));
  if (base == "DATETIME" || base == "TIMESTAMP" || base == "SMALLDATETIME") return custom_type_node("DATETIME2(6)");
  if (base == "DATETIME2" || base == "TIMESTAMPTZ" || base == "TIMESTAMPNTZ")
    return custom_type_node(with_params("DATETIME2", clamp6(parts.p1)));
  if (base == "DATETIMEOFFSET") return custom_type_node(with_params("DATETIMEOFFSET", clamp6(parts.p1)));
  if (base == "DOUBLE PRECISION") return custom_type_node("FLOAT");
  return data_type_node(std::move(type));
}

}  // namespace zsql
