// The Fabric per-node transform: T-SQL's rules with Fabric's narrower data types. A few kinds are
// handled here; every other node goes through the T-SQL step, and a data type it gives back is
// mapped to its Fabric name.
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_tsql.hpp"
#include "transpile/passes.hpp"

namespace zsql {

namespace {

uint32_t clamp6(std::optional<uint32_t> p) { return (p && *p < 6) ? *p : 6; }

std::string with_precision(std::string_view base, uint32_t p) {
  std::string out(base);
  out += '(';
  out += std::to_string(p);
  out += ')';
  return out;
}

// DATEADD(MICROSECONDS, CAST(ROUND(x * 1e6, 0) AS BIGINT), CAST('1970-01-01' AS DATETIME2(6))).
Expression unix_to_time_expansion(Expression seconds) {
  Expression scaled = binary_node(NodeKind::Mul, std::move(seconds), number_literal_text("1e6"));
  std::vector<Expression> round_args;
  round_args.push_back(std::move(scaled));
  round_args.push_back(number_literal_from_i64(0));
  Expression micros = cast_node(expr::function_call("ROUND", std::move(round_args)), DataType(DataType::BigInt{}));
  Expression epoch = cast_node(expr::string_literal("1970-01-01"), custom_type("DATETIME2(6)"));
  std::vector<Expression> args;
  args.push_back(identifier_node("MICROSECONDS"));
  args.push_back(std::move(micros));
  args.push_back(std::move(epoch));
  return expr::function_call("DATEADD", std::move(args));
}

void map_column_type(ColumnDef& column) {
  DataType& type = *column.data_type;
  if (auto* c = type.get_if<DataType::Char>(); c && !c->length) c->length = 1;
  if (auto* v = type.get_if<DataType::VarChar>(); v && !v->length) v->length = 1;
  Expression tsql = tsql_map_data_type(std::move(*column.data_type));
  if (DataType* t = tsql.get_if<DataType>()) column.data_type = std::move(*t);
  Expression fabric = fabric_map_data_type(std::move(*column.data_type));
  if (DataType* t = fabric.get_if<DataType>()) column.data_type = std::move(*t);
}

}  // namespace

Result<Expression> fabric_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::CreateTable:
      for (ColumnDef& column : node.as<CreateTable>().columns) map_column_type(column);
      return node;
    case NodeKind::AnyValue:
      clear_aggregate_order_by(node.as<AggFunc>());
      return node;
    case NodeKind::DataType: {
      DataType& type = node.as<DataType>();
      switch (type.tag()) {
        case DataType::Tag::Timestamp:
          return custom_type_node(with_precision("DATETIME2", clamp6(type.as<DataType::Timestamp>().precision)));
        case DataType::Tag::Time:
          return custom_type_node(with_precision("TIME", clamp6(type.as<DataType::Time>().precision)));
        case DataType::Tag::Decimal: {
          const auto& d = type.as<DataType::Decimal>();
          return custom_type_node(fabric_decimal_type_text(d.precision, d.scale));
        }
        default:
          break;
      }
      break;
    }
    case NodeKind::Function: {
      Function& f = node.as<Function>();
      if (!f.args.empty() && equals_ascii_upper(f.name, "UNIX_TO_TIME")) return unix_to_time_expansion(f.args[0].clone());
      break;
    }
    case NodeKind::UnixToTime:
      return unix_to_time_expansion(std::move(node.as<UnixToTime>().this_));
    case NodeKind::AtTimeZone: {
      AtTimeZone& at = node.as<AtTimeZone>();
      if (!at.this_.is(NodeKind::Cast)) break;
      Cast& inner = at.this_.as<Cast>();
      const auto* ts = inner.to->get_if<DataType::Timestamp>();
      if (!ts || !ts->timezone) break;
      uint32_t q = clamp6(ts->precision);
      Expression offset = cast_node(std::move(inner.this_), custom_type(with_precision("DATETIMEOFFSET", q)));
      AtTimeZone shifted;
      shifted.this_ = std::move(offset);
      shifted.zone = std::move(at.zone);
      return cast_node(Expression::make<NodeKind::AtTimeZone>(std::move(shifted)),
                       custom_type(with_precision("DATETIME2", q)));
    }
    default:
      break;
  }
  TRY_ASSIGN(Expression out, tsql_transform_expr(std::move(node)));
  if (DataType* t = out.get_if<DataType>()) return fabric_map_data_type(std::move(*t));
  if (out.is(NodeKind::IfFunc)) {
    // The writer spells the conditional IF for Fabric; the call it runs is IIF, with all three
    // arguments (the T-SQL transform filled the third).
    IfFunc& f = out.as<IfFunc>();
    std::vector<Expression> args;
    args.push_back(std::move(f.condition));
    args.push_back(std::move(f.true_value));
    args.push_back(std::move(*f.false_value));
    return expr::function_call("IIF", std::move(args));
  }
  return out;
}

// The kinds fabric_transform_expr may change: its own cases and those of the T-SQL transform it
// defers to (a node that comes back from there as a data type was one already, or of a T-SQL kind).
const KindSet kFabricTransformKinds =
    kTsqlTransformKinds | KindSet{NodeKind::CreateTable, NodeKind::AnyValue, NodeKind::DataType, NodeKind::Function,
                                  NodeKind::UnixToTime, NodeKind::AtTimeZone};

}  // namespace zsql
