// Passes on the way into and out of SQLite: PostgreSQL character, bit and zoned timestamp types
// as TEXT or INTEGER, and quoted names in column defaults read as string literals.
#include <array>

#include "helper/text.hpp"
#include "rewrite/engine.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

constexpr std::array<std::string_view, 5> kTextCustomTypes = {"nchar", "nvarchar", "tsvector", "TIMESTAMPTZ",
                                                              "timestamp with time zone"};

bool is_text_custom_name(std::string_view name) {
  size_t cut = name.find('(');
  std::string_view head = trim_unicode_whitespace(cut == std::string_view::npos ? name : name.substr(0, cut));
  for (std::string_view t : kTextCustomTypes)
    if (ascii_ieq(head, t)) return true;
  return false;
}

}  // namespace

DataType map_timestamptz_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::Char:
    case DataType::Tag::VarChar:
    case DataType::Tag::TextWithLength:
      return DataType(DataType::Text{});
    case DataType::Tag::Bit:
      return DataType(DataType::Int{.integer_spelling = true});
    case DataType::Tag::Timestamp:
      return type.get_if<DataType::Timestamp>()->timezone ? DataType(DataType::Text{}) : std::move(type);
    case DataType::Tag::Custom:
      return is_text_custom_name(type.get_if<DataType::Custom>()->name) ? DataType(DataType::Text{})
                                                                        : std::move(type);
    default:
      return type;
  }
}

Result<Expression> postgres_types_for_sqlite(Expression node) {
  if (node.is(NodeKind::DataType)) {
    DataType& type = node.payload<NodeKind::DataType>();
    type = map_timestamptz_type(std::move(type));
  } else if (node.is(NodeKind::CreateTable)) {
    for (ColumnDef& column : node.payload<NodeKind::CreateTable>().columns)
      *column.data_type = map_timestamptz_type(std::move(*column.data_type));
  }
  return node;
}

Result<Expression> quoted_identifier_to_string_literal(Expression node) {
  if (node.is(NodeKind::Identifier)) {
    Identifier& id = node.payload<NodeKind::Identifier>();
    if (id.quoted) return expr::string_literal_from_string(std::move(id.name));
    return node;
  }
  if (node.is(NodeKind::Column)) {
    Column& c = node.payload<NodeKind::Column>();
    if (!c.table && c.name.quoted && !c.join_mark) return expr::string_literal_from_string(std::move(c.name.name));
  }
  return node;
}

Status rewrite_column_default_identifiers(ColumnDef& column) {
  StepRef step = StepRef::infallible(&quoted_identifier_to_string_literal);
  if (column.default_) {
    Expression value = std::move(*column.default_);
    column.default_ = std::nullopt;
    TRY_ASSIGN(Expression rewritten, transform_bottom_up(std::move(value), step));
    column.default_ = std::move(rewritten);
  }
  for (ColumnConstraint& constraint : column.constraints) {
    auto* d = constraint.get_if<ColumnConstraint::Default>();
    if (d == nullptr) continue;
    TRY_ASSIGN(Expression rewritten, transform_bottom_up(std::move(d->value), step));
    d->value = std::move(rewritten);
  }
  return ok_status();
}

Result<Expression> sqlite_column_defaults_rewrite(Expression node) {
  if (node.is(NodeKind::CreateTable)) {
    for (ColumnDef& column : node.payload<NodeKind::CreateTable>().columns) TRY(rewrite_column_default_identifiers(column));
  } else if (node.is(NodeKind::ColumnDef)) {
    TRY(rewrite_column_default_identifiers(node.payload<NodeKind::ColumnDef>()));
  }
  return node;
}

}  // namespace zsql
