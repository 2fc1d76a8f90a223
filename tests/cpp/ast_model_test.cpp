// The generated model against the data model: kind order and names, payloads, record shapes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "ast/ast.hpp"
#include "ast/model_ops.hpp"
#include "ast_gen/reflect.hpp"

using namespace zsql;

namespace {

// The naming rule, written independently of the generator.
std::string snake_of(std::string_view camel) {
  std::string out;
  for (std::size_t i = 0; i < camel.size(); ++i) {
    char c = camel[i];
    if (c >= 'A' && c <= 'Z') {
      if (i > 0) out.push_back('_');
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string camel_of(std::string_view snake) {
  std::string out;
  bool up = true;
  for (char c : snake) {
    if (c == '_') {
      up = true;
      continue;
    }
    out.push_back(up && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    up = false;
  }
  return out;
}

template <class P>
std::vector<std::string> field_names() {
  std::vector<std::string> out;
  for (const FieldInfo& f : RecordMeta<P>::fields) out.emplace_back(f.name);
  return out;
}

}  // namespace

TEST(AstModel, KindCountAndAnchors) {
  EXPECT_EQ(kKindCount, 926u);
  struct Anchor {
    std::size_t index;
    NodeKind kind;
    const char* name;
  };
  const Anchor anchors[] = {
      {0, NodeKind::Literal, "literal"},
      {2, NodeKind::Null, "null"},
      {7, NodeKind::BracedWildcard, "braced_wildcard"},
      {8, NodeKind::Select, "select"},
      {9, NodeKind::Union, "union"},
      {33, NodeKind::And, "and"},
      {59, NodeKind::JSONBContainsAllTopKeys, "j_s_o_n_b_contains_all_top_keys"},
      {105, NodeKind::DataType, "data_type"},
      {146, NodeKind::CurrentTimestampLTZ, "current_timestamp_l_t_z"},
      {285, NodeKind::SHA1Digest, "s_h_a1_digest"},
      {374, NodeKind::CreateTable, "create_table"},
      {445, NodeKind::ColumnPosition, "column_position"},
      {455, NodeKind::ColumnConstraint, "column_constraint"},
      {546, NodeKind::EnviromentProperty, "enviroment_property"},
      {705, NodeKind::AIAgg, "a_i_agg"},
      {817, NodeKind::JSONPathRoot, "j_s_o_n_path_root"},
      {837, NodeKind::MD5NumberUpper64, "m_d5_number_upper64"},
      {880, NodeKind::SHA2, "s_h_a2"},
      {921, NodeKind::Merge, "merge"},
      {925, NodeKind::ReturnStmt, "return_stmt"},
  };
  for (const Anchor& a : anchors) {
    EXPECT_EQ(static_cast<std::size_t>(a.kind), a.index) << a.name;
    EXPECT_EQ(kind_name(a.kind), a.name);
    EXPECT_EQ(kind_from_name(a.name), a.kind) << a.name;
  }
}

TEST(AstModel, NamesFollowTheRuleBothWays) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < kKindCount; ++i) {
    auto kind = static_cast<NodeKind>(i);
    std::string_view snake = kind_name(kind);
    std::string_view camel = variant_name(kind);
    EXPECT_EQ(snake_of(camel), snake) << camel;
    EXPECT_EQ(camel_of(snake), camel) << snake;
    EXPECT_EQ(kind_from_name(snake), kind) << snake;
    EXPECT_TRUE(seen.insert(snake).second) << "duplicate " << snake;
  }
  struct Pair {
    const char* snake;
    const char* camel;
  };
  for (Pair p : {Pair{"j_s_o_n_path_root", "JSONPathRoot"}, Pair{"s_h_a1_digest", "SHA1Digest"},
                 Pair{"m_d5_number_lower64", "MD5NumberLower64"}, Pair{"nvl2", "Nvl2"},
                 Pair{"a_i_classify", "AIClassify"}, Pair{"n_tile", "NTile"}}) {
    auto kind = kind_from_name(p.snake);
    ASSERT_TRUE(kind.has_value()) << p.snake;
    EXPECT_EQ(variant_name(*kind), p.camel);
  }
  for (const char* unknown : {"", "Select", "select ", " select", "selec", "selectx", "zzz", "JSONPathRoot"})
    EXPECT_FALSE(kind_from_name(unknown).has_value()) << unknown;
}

TEST(AstModel, EveryKindResolvesToAPayload) {
  std::set<std::uint16_t> records_with_fields, fieldless, enums, node;
  for (std::size_t i = 0; i < kKindCount; ++i) {
    auto kind = static_cast<NodeKind>(i);
    std::uint16_t p = payload_index(kind);
    ASSERT_LT(p, kPayloadCount) << kind_name(kind);
    EXPECT_FALSE(payload_name(kind).empty());
    if (payload_name(kind) == "node") {
      node.insert(p);
    } else if (kind_is_fieldless(kind)) {
      fieldless.insert(p);
    }
  }
  EXPECT_EQ(kPayloadCount, 714u);  // 709 records, 4 enumerations, the single child node
  EXPECT_EQ(fieldless.size(), 9u);
  EXPECT_EQ(node.size(), 1u);
  EXPECT_EQ(payload_name(NodeKind::BracedWildcard), "node");
  EXPECT_EQ(payload_name(NodeKind::ReturnStmt), "node");
  for (NodeKind k : {NodeKind::Null, NodeKind::CurrentDate, NodeKind::RowNumber, NodeKind::Random, NodeKind::Pi,
                     NodeKind::SessionUser, NodeKind::AutoIncrementColumnConstraint,
                     NodeKind::CommentColumnConstraint, NodeKind::JSONPathRoot})
    EXPECT_TRUE(kind_is_fieldless(k)) << kind_name(k);
  EXPECT_EQ(payload_name(NodeKind::Literal), "Literal");
  EXPECT_EQ(payload_name(NodeKind::DataType), "DataType");
  EXPECT_EQ(payload_name(NodeKind::ColumnPosition), "ColumnPosition");
  EXPECT_EQ(payload_name(NodeKind::ColumnConstraint), "ColumnConstraint");
  EXPECT_EQ(payload_name(NodeKind::Table), "TableRef");
  EXPECT_EQ(payload_name(NodeKind::Window), "WindowSpec");
  EXPECT_EQ(payload_name(NodeKind::WindowSpec), "WindowSpec");
  static_assert(std::is_same_v<payload_type_t<NodeKind::Or>, BinaryOp>);
  static_assert(std::is_same_v<payload_type_t<NodeKind::TruncFunc>, TruncateFunc>);
  static_assert(std::is_same_v<payload_type_t<NodeKind::ReturnStmt>, Expression>);
  static_assert(std::is_same_v<payload_type_t<NodeKind::DataType>, DataType>);
}

TEST(AstModel, SharedPayloads) {
  auto count = [](std::string_view payload) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kKindCount; ++i) n += payload_name(static_cast<NodeKind>(i)) == payload;
    return n;
  };
  EXPECT_EQ(count("UnaryFunc"), 89u);
  EXPECT_EQ(count("BinaryOp"), 36u);
  EXPECT_EQ(count("BinaryFunc"), 29u);
  EXPECT_EQ(count("AggFunc"), 28u);
}

TEST(AstModel, RecordAndEnumerationShapes) {
  std::size_t payload_records = 0, with_fields = 0;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
      using P = typename PayloadTypeAt<J>::type;
      if constexpr (is_record_v<P>) {
        ++payload_records;
        with_fields += !RecordMeta<P>::fields.empty();
      }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<kPayloadCount>{});
  EXPECT_EQ(payload_records, 709u);
  EXPECT_EQ(with_fields, 700u);

  EXPECT_EQ(RecordMeta<Select>::fields.size(), 38u);
  EXPECT_EQ(RecordMeta<ColumnDef>::fields.size(), 40u);
  EXPECT_EQ(RecordMeta<TableRef>::fields.size(), 19u);
  EXPECT_EQ(EnumMeta<DataType>::variants.size(), 41u);
  EXPECT_EQ(EnumMeta<Literal>::variants.size(), 15u);
  EXPECT_EQ(EnumMeta<OracleDataType>::variants.size(), 14u);
  EXPECT_EQ(EnumMeta<ColumnConstraint>::variants.size(), 14u);

  EXPECT_EQ(field_names<TableRef>(),
            (std::vector<std::string>{"name", "schema", "catalog", "alias", "alias_explicit_as", "column_aliases",
                                      "leading_comments", "trailing_comments", "when", "only", "final_",
                                      "table_sample", "hints", "system_time", "partitions", "identifier_func",
                                      "changes", "version", "span"}));
  EXPECT_EQ(field_names<Identifier>(), (std::vector<std::string>{"name", "quoted", "trailing_comments", "span"}));
  EXPECT_EQ(field_names<Join>(),
            (std::vector<std::string>{"this", "on", "using", "kind", "use_inner_keyword", "use_outer_keyword",
                                      "deferred_condition", "join_hint", "match_condition", "pivots", "comments",
                                      "nesting_group", "directed"}));
  EXPECT_EQ(field_names<Ordered>(),
            (std::vector<std::string>{"this", "desc", "nulls_first", "explicit_asc", "with_fill"}));

  // Keyword fields keep their model name and get a C++ member with a trailing underscore.
  EXPECT_EQ(RecordMeta<Join>::fields[0].name, "this");
  EXPECT_EQ(RecordMeta<Join>::fields[0].cpp_name, "this_");
  EXPECT_EQ(RecordMeta<Join>::fields[2].cpp_name, "using_");
  EXPECT_EQ(RecordMeta<TableRef>::fields[10].cpp_name, "final_");

  // Variants of DataType: names, snake names and shapes.
  EXPECT_EQ(EnumMeta<DataType>::variants[13].name, "TextWithLength");
  EXPECT_EQ(EnumMeta<DataType>::variants[13].snake_name, "text_with_length");
  EXPECT_EQ(EnumMeta<DataType>::variants[24].snake_name, "json_b");
  EXPECT_EQ(EnumMeta<DataType>::variants[0].shape, Shape::Unit);
  EXPECT_EQ(EnumMeta<DataType>::variants[3].shape, Shape::Struct);
  EXPECT_EQ(EnumMeta<Literal>::variants[11].shape, Shape::Tuple);
  EXPECT_EQ(EnumMeta<Literal>::variants[11].fields.size(), 2u);
  EXPECT_EQ(EnumMeta<OracleCharacterKind>::variants[3].snake_name, "n_var_char");
}

TEST(AstModel, SchemaAttributesAreKept) {
  const AttrInfo* tag = find_attr(EnumMeta<DataType>::attrs, "tag");
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->has_value);
  EXPECT_EQ(tag->value, "data_type");
  const AttrInfo* adjacent = find_attr(EnumMeta<Literal>::attrs, "adjacent");
  ASSERT_NE(adjacent, nullptr);
  EXPECT_EQ(adjacent->value, "literal_type, value");
  EXPECT_EQ(find_attr(EnumMeta<OracleDataType>::attrs, "tag")->value, "oracle_data_type");
  EXPECT_EQ(find_attr(EnumMeta<TiDBTableOptionKind>::attrs, "tag")->value, "type");
  EXPECT_EQ(find_attr(EnumMeta<IntervalUnitSpec>::attrs, "tag")->value, "type");
  EXPECT_EQ(find_attr(EnumMeta<SplitTableMode>::attrs, "tag")->value, "type");
  EXPECT_EQ(find_attr(EnumMeta<SplitTablePartitionScope>::attrs, "tag")->value, "type");
  EXPECT_EQ(find_attr(EnumMeta<ColumnConstraint>::attrs, "tag"), nullptr);
}

TEST(AstModel, NodeLayout) {
  static_assert(sizeof(Expression) <= 16);
  static_assert(!std::is_copy_constructible_v<Expression>);
  static_assert(std::is_nothrow_move_constructible_v<Expression>);
  // Recursive types are boxed outside lists.
  static_assert(std::is_same_v<decltype(Cast::to), Box<DataType>>);
  static_assert(std::is_same_v<decltype(Column::inferred_type), OptBox<DataType>>);
  static_assert(std::is_same_v<decltype(DataType::Array::element_type), Box<DataType>>);
  static_assert(std::is_same_v<decltype(DataType::Union::fields), std::vector<std::pair<std::string, DataType>>>);
  static_assert(std::is_same_v<decltype(DataType::Object::fields),
                               std::vector<std::tuple<std::string, DataType, bool>>>);
  static_assert(std::is_same_v<decltype(Select::limit_by), OptBox<std::vector<Expression>>>);  // @boxed field
  static_assert(std::is_same_v<decltype(Star::rename), std::optional<std::vector<std::pair<Identifier, Identifier>>>>);
  static_assert(std::is_same_v<decltype(ColumnDef::ephemeral), std::optional<std::optional<Expression>>>);
  static_assert(std::is_same_v<decltype(Insert::values), std::vector<std::vector<Expression>>>);
  static_assert(std::is_same_v<decltype(Literal::TripleQuotedString::_1), char32_t>);
  static_assert(std::is_same_v<decltype(Identifier::span), OptBox<Span>>);
  static_assert(std::is_enum_v<OracleTimeZoneKind>);
  static_assert(is_plain_v<Identifier> && !is_plain_v<Select> && !is_plain_v<DataType>);
}

TEST(AstModel, BuildAndInspect) {
  Expression left = Expression::make<NodeKind::Column>(Column{.name = Identifier{.name = "a"}});
  Expression right = Expression::make<NodeKind::Literal>(Literal::Number{"1"});
  Expression add(NodeKind::Add, BinaryOp{.left = std::move(left), .right = std::move(right)});
  EXPECT_TRUE(add.is(NodeKind::Add));
  EXPECT_EQ(add.kind_name(), "add");
  EXPECT_EQ(add.variant_name(), "Add");
  ASSERT_NE(add.get_if<BinaryOp>(), nullptr);
  EXPECT_EQ(add.get_if<UnaryOp>(), nullptr);
  EXPECT_EQ(add.as<BinaryOp>().left.as<Column>().name.name, "a");
  EXPECT_EQ(add.payload<NodeKind::Add>().right.as<Literal>().as<Literal::Number>().value, "1");

  // Moving a child out of its parent into the parent's place.
  add = std::move(add.as<BinaryOp>().left);
  EXPECT_TRUE(add.is(NodeKind::Column));
  Expression taken = add.take();
  EXPECT_TRUE(add.is_null());
  EXPECT_TRUE(taken.is(NodeKind::Column));

  // Kinds without payload fields allocate nothing and compare by kind.
  EXPECT_TRUE(Expression::make<NodeKind::Pi>() == Expression::make<NodeKind::Pi>());
  EXPECT_FALSE(Expression::make<NodeKind::Pi>() == Expression());
  EXPECT_TRUE(Expression() == Expression::make<NodeKind::Null>());

  // A single-child kind holds exactly one node.
  Expression braced = Expression::make<NodeKind::BracedWildcard>(std::move(taken));
  EXPECT_TRUE(braced.as<Expression>().is(NodeKind::Column));

  // Enumerations with data.
  DataType t = DataType::Array{.element_type = DataType::Int{.length = 10}};
  EXPECT_EQ(t.tag(), DataType::Tag::Array);
  EXPECT_TRUE(t.is<DataType::Array>());
  EXPECT_EQ(t.as<DataType::Array>().element_type->as<DataType::Int>().length, 10u);
  t = std::move(*t.as<DataType::Array>().element_type);  // a value that lives inside the old one
  EXPECT_TRUE(t.is<DataType::Int>());
  Expression cast = Expression::make<NodeKind::Cast>(Cast{.this_ = Expression(), .to = std::move(t)});
  EXPECT_TRUE(cast.as<Cast>().to->is<DataType::Int>());
}

TEST(AstModel, EqualityDetails) {
  auto ident = [](std::string name, bool quoted) { return Identifier{.name = std::move(name), .quoted = quoted}; };
  EXPECT_FALSE(ident("a", true) == ident("a", false));
  Identifier spanned = ident("a", false);
  spanned.span = Span{0, 1, 1, 2};
  EXPECT_FALSE(spanned == ident("a", false));
  Identifier commented = ident("a", false);
  commented.trailing_comments.push_back("c");
  EXPECT_FALSE(commented == ident("a", false));

  // Optional lists: absent differs from empty.
  Select a, b;
  b.limit_by.emplace();
  EXPECT_FALSE(a == b);
  // T??: absent, present-without-value and present-with-value all differ.
  ColumnDef c1, c2, c3;
  c2.ephemeral.emplace();
  c3.ephemeral.emplace(Expression());
  EXPECT_FALSE(c1 == c2);
  EXPECT_FALSE(c2 == c3);
  EXPECT_FALSE(c1 == c3);

  // Data types compare by variant, then by data.
  EXPECT_FALSE(DataType(DataType::Int{.integer_spelling = true}) == DataType(DataType::Int{}));
  EXPECT_FALSE(DataType(DataType::Text{}) == DataType(DataType::Blob{}));
  // Move-only elements cannot come from an initializer list: lists are filled by push_back.
  DataType::Struct inner;
  inner.fields.push_back(StructField{
      .name = "f", .data_type = DataType::Array{.element_type = DataType::Nullable{.inner = DataType::Int{}}}});
  DataType nested = DataType::Map{.key_type = DataType::Text{}, .value_type = std::move(inner)};
  DataType copy = clone(nested);
  EXPECT_TRUE(copy == nested);
  copy.as<DataType::Map>().value_type->as<DataType::Struct>().fields[0].name = "g";
  EXPECT_FALSE(copy == nested);
  EXPECT_EQ(nested.as<DataType::Map>().value_type->as<DataType::Struct>().fields[0].name, "f");

  OracleDataType number = OracleDataType::Number{.precision = 10, .scale = -2};
  EXPECT_EQ(number.as<OracleDataType::Number>().scale, -2);
}

#include "ast_gen/visit.hpp"

TEST(AstModel, KindIndexedDispatch) {
  // visit_payload hands over the typed payload; visit_kind the kind as a constant.
  auto field_count = [](const Expression& e) {
    return visit_payload(e, [](const auto& payload) -> std::size_t {
      using P = std::remove_cvref_t<decltype(payload)>;
      if constexpr (is_record_v<P>) {
        return RecordMeta<P>::fields.size();
      } else if constexpr (std::is_same_v<P, Expression>) {
        return 1;
      } else {
        return 100 + payload.index();
      }
    });
  };
  EXPECT_EQ(field_count(Expression::make<NodeKind::Select>(Select{})), 38u);
  EXPECT_EQ(field_count(Expression()), 0u);
  EXPECT_EQ(field_count(Expression::make<NodeKind::ReturnStmt>(Expression())), 1u);
  EXPECT_EQ(field_count(Expression::make<NodeKind::DataType>(DataType::Unknown{})), 140u);

  Expression e = Expression::make<NodeKind::Not>(UnaryOp{});
  visit_payload(e, [](auto& payload) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(payload)>, UnaryOp>) payload.this_ = Expression::make<NodeKind::Pi>();
  });
  EXPECT_TRUE(e.as<UnaryOp>().this_.is(NodeKind::Pi));

  std::size_t fieldless = 0;
  for (std::size_t k = 0; k < kKindCount; ++k) {
    fieldless += visit_kind(static_cast<NodeKind>(k), [](auto kind) -> bool {
      return kIsFieldlessPayload<payload_type_t<decltype(kind)::value>>;
    });
  }
  EXPECT_EQ(fieldless, 9u);
  EXPECT_TRUE(kind_attrs(NodeKind::Select).empty());
}
