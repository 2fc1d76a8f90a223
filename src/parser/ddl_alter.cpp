// ALTER TABLE: one action per call (the statement head, the comma loop and the trailing ALGORITHM /
// LOCK options belong to the statement routing).
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

namespace {

// Words that open a MySQL partition-maintenance action kept as text.
constexpr std::string_view kPartitionMaintenanceWords[] = {"REORGANIZE", "COALESCE", "EXCHANGE", "ANALYZE", "OPTIMIZE",
                                                           "REBUILD",    "REPAIR",   "DISCARD",  "IMPORT"};

AlterTableAction raw_action(std::string sql) { return AlterTableAction(AlterTableAction::Raw{.sql = std::move(sql)}); }

bool token_is(const Token* t, TokenType type) { return t != nullptr && t->token_type == type; }

// How a raw action's token collection treats commas and stray closing parentheses.
struct CollectRules {
  bool comma_never_ends = false;
  bool stop_at_unbalanced_rparen = false;
  // When false every COMMA ends the collection, inside parentheses too.
  bool count_parentheses = true;
};

}  // namespace

namespace {

// Consumes tokens into `pieces` up to a SEMICOLON, a COMMA at depth zero or the end of input.
void collect_action_tokens(Parser& p, std::vector<TextPiece>& pieces, CollectRules rules) {
  int64_t depth = 0;
  while (!p.at_end()) {
    const Token& t = p.peek_token();
    if (t.token_type == TokenType::Semicolon) break;
    if (t.token_type == TokenType::Comma && depth == 0 && !rules.comma_never_ends) break;
    if (t.token_type == TokenType::RParen && rules.stop_at_unbalanced_rparen && depth == 0) {
      p.advance();
      break;
    }
    if (rules.count_parentheses && t.token_type == TokenType::LParen) ++depth;
    if (rules.count_parentheses && t.token_type == TokenType::RParen) --depth;
    pieces.emplace_back(token_piece_text(t), t.token_type);
    p.advance();
  }
}

AlterTableAction collected_raw(Parser& p, std::vector<TextPiece> lead, CollectRules rules = {}) {
  collect_action_tokens(p, lead, rules);
  return raw_action(join_command_tokens(lead));
}

}  // namespace

Result<AlterTableAction> Parser::parse_alter_table() { return parse_alter_table_action(); }

Result<Expression> Parser::parse_and_expression() {
  return stack_guard::run([this]() -> Result<Expression> { return parse_and(); });
}

MaybeExpr Parser::parse_paren_name_tuple() {
  if (!match_token(TokenType::LParen)) return std::optional<Expression>();
  std::vector<Expression> items;
  while (true) {
    std::optional<Expression> item = parse_name_or_string();
    if (!item) break;
    items.push_back(std::move(*item));
    if (!match_token(TokenType::Comma)) break;
  }
  match_token(TokenType::RParen);
  if (items.empty()) return std::optional<Expression>();
  return std::optional<Expression>(tuple_node(std::move(items)));
}

Result<TableConstraint> Parser::parse_optionally_named_constraint() {
  std::optional<Identifier> name;
  if (match_token(TokenType::Constraint)) {
    TRY_ASSIGN(Identifier n, expect_identifier_or_nonreserved_keyword());
    name = std::move(n);
  }
  return parse_table_constraint(std::move(name));
}

namespace {

// AFTER name[.name] | FIRST after a column definition.
Result<std::optional<ColumnPosition>> read_column_position(Parser& p) {
  if (p.match_token(TokenType::After)) {
    TRY_ASSIGN(std::string name, p.expect_identifier_name());
    if (p.match_token(TokenType::Dot)) {
      TRY_ASSIGN(std::string second, p.expect_identifier_name());
      name += "." + second;
    }
    return std::optional<ColumnPosition>(ColumnPosition(ColumnPosition::After(plain_identifier(std::move(name)))));
  }
  if (p.match_token(TokenType::First)) return std::optional<ColumnPosition>(ColumnPosition(ColumnPosition::First{}));
  return std::optional<ColumnPosition>();
}

// A column name, for ClickHouse optionally followed by .second (joined into one name).
Result<Identifier> read_clickhouse_dotted(Parser& p, Identifier first, bool second_nonreserved) {
  if (!p.dialect_is(DialectType::ClickHouse) || !p.match_token(TokenType::Dot)) return first;
  Result<Identifier> second =
      second_nonreserved ? p.expect_identifier_or_nonreserved_keyword() : p.expect_identifier();
  if (!second.ok()) return second.error();
  return plain_identifier(first.name + "." + second->name);
}

// After `(`: column definitions separated by commas, then `)`.
Result<std::vector<ColumnDef>> read_column_def_list(Parser& p) {
  std::vector<ColumnDef> columns;
  do {
    TRY_ASSIGN(ColumnDef c, p.parse_column_def());
    columns.push_back(std::move(c));
  } while (p.match_token(TokenType::Comma));
  TRY(p.expect_token(TokenType::RParen));
  return columns;
}

}  // namespace

// ---- column actions ----

namespace {

Result<AlterTableAction> read_add_column(Parser& p) {
  if (p.match_word("COLUMNS")) {
    TRY(p.expect_token(TokenType::LParen));
    TRY_ASSIGN(std::vector<ColumnDef> columns, read_column_def_list(p));
    const bool cascade = p.match_token(TokenType::Cascade);
    return AlterTableAction(AlterTableAction::AddColumns{.columns = std::move(columns), .cascade = cascade});
  }
  if (p.match_token(TokenType::LParen)) {
    TRY_ASSIGN(std::vector<ColumnDef> columns, read_column_def_list(p));
    return AlterTableAction(AlterTableAction::AddColumns{.columns = std::move(columns), .cascade = false});
  }
  p.match_token(TokenType::Column);
  bool if_not_exists = false;
  if (p.check(TokenType::If) && p.check_next(TokenType::Not)) {
    const Token* third = p.peek_nth(2);
    if (token_is(third, TokenType::Exists)) {
      p.advance();
      p.advance();
      p.advance();
      if_not_exists = true;
    }
  }
  TRY_ASSIGN(ColumnDef column, p.parse_column_def());
  TRY_ASSIGN(std::optional<ColumnPosition> position, read_column_position(p));
  return AlterTableAction(AlterTableAction::AddColumn{
      .column = std::move(column), .if_not_exists = if_not_exists, .position = std::move(position)});
}

Result<AlterTableAction> read_drop_column(Parser& p, bool dropped_if_exists) {
  const bool clickhouse = p.dialect_is(DialectType::ClickHouse);
  bool if_exists = dropped_if_exists;
  if (p.match_token(TokenType::Column)) {
    if (!dropped_if_exists && p.check(TokenType::If) && p.check_next(TokenType::Exists)) {
      p.advance();
      p.advance();
      if_exists = true;
    }
    Result<Identifier> first = clickhouse ? p.expect_identifier_or_nonreserved_keyword() : p.expect_identifier();
    if (!first.ok()) return first.error();
    TRY_ASSIGN(Identifier name, read_clickhouse_dotted(p, std::move(*first), false));
    const bool cascade = p.match_token(TokenType::Cascade);
    return AlterTableAction(AlterTableAction::DropColumn{.name = std::move(name), .if_exists = if_exists, .cascade = cascade});
  }
  if (p.check_word("COLUMNS") && p.check_next(TokenType::LParen)) {
    p.advance();
    TRY(p.expect_token(TokenType::LParen));
    std::vector<Identifier> names;
    do {
      TRY_ASSIGN(Identifier n, p.expect_identifier());
      names.push_back(std::move(n));
    } while (p.match_token(TokenType::Comma));
    TRY(p.expect_token(TokenType::RParen));
    return AlterTableAction(AlterTableAction::DropColumns{.names = std::move(names)});
  }
  TRY_ASSIGN(Identifier first, p.expect_identifier());
  TRY_ASSIGN(Identifier name, read_clickhouse_dotted(p, std::move(first), false));
  const bool cascade = p.match_token(TokenType::Cascade);
  return AlterTableAction(AlterTableAction::DropColumn{.name = std::move(name), .if_exists = if_exists, .cascade = cascade});
}

Result<AlterTableAction> read_rename(Parser& p) {
  if (p.match_token(TokenType::Column)) {
    bool if_exists = false;
    if (p.check(TokenType::If) && p.check_next(TokenType::Exists)) {
      p.advance();
      p.advance();
      if_exists = true;
    }
    TRY_ASSIGN(Identifier old_first, p.expect_identifier_or_nonreserved_keyword());
    TRY_ASSIGN(Identifier old_name, read_clickhouse_dotted(p, std::move(old_first), false));
    TRY(p.expect_token(TokenType::To));
    TRY_ASSIGN(Identifier new_first, p.expect_identifier_or_nonreserved_keyword());
    TRY_ASSIGN(Identifier new_name, read_clickhouse_dotted(p, std::move(new_first), true));
    return AlterTableAction(AlterTableAction::RenameColumn{
        .old_name = std::move(old_name), .new_name = std::move(new_name), .if_exists = if_exists});
  }
  if (p.match_token(TokenType::To)) {
    TRY_ASSIGN(TableRef table, p.parse_table_name());
    return AlterTableAction(AlterTableAction::RenameTable(std::move(table)));
  }
  TRY_ASSIGN(Identifier first, p.expect_identifier());
  if (p.match_token(TokenType::To)) {
    TRY_ASSIGN(Identifier second, p.expect_identifier());
    return AlterTableAction(
        AlterTableAction::RenameColumn{.old_name = std::move(first), .new_name = std::move(second), .if_exists = false});
  }
  return AlterTableAction(AlterTableAction::RenameTable(plain_table_ref(std::move(first))));
}

Result<AlterTableAction> read_modify_column(Parser& p) {
  p.match_token(TokenType::Column);
  bool if_exists = false;
  if (p.check(TokenType::If) && p.check_next(TokenType::Exists)) {
    p.advance();
    p.advance();
    if_exists = true;
  }
  TRY_ASSIGN(ColumnDef column, p.parse_column_def());
  std::optional<ColumnPosition> position;
  if (p.match_token(TokenType::After)) {
    TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
    position = ColumnPosition(ColumnPosition::After(std::move(name)));
  } else if (p.match_token(TokenType::First)) {
    position = ColumnPosition(ColumnPosition::First{});
  }
  return AlterTableAction(
      AlterTableAction::ModifyColumn{.column = std::move(column), .if_exists = if_exists, .position = std::move(position)});
}

Result<AlterTableAction> read_change_column(Parser& p) {
  p.match_token(TokenType::Column);
  TRY_ASSIGN(std::string old_name, p.expect_identifier_name());
  TRY_ASSIGN(std::string new_name, p.expect_identifier_name());
  std::optional<DataType> data_type;
  if (!p.at_end()) {
    const TokenType t = p.peek_token().token_type;
    const bool stop = t == TokenType::Comma || t == TokenType::Semicolon || t == TokenType::Comment;
    if (!stop && (is_keyword(t) || t == TokenType::Identifier || t == TokenType::Var)) {
      TRY_ASSIGN(DataType type, p.parse_type());
      data_type = std::move(type);
    }
  }
  std::optional<std::string> comment;
  if (p.match_token(TokenType::Comment)) {
    TRY_ASSIGN(std::string text, p.expect_string());
    comment = std::move(text);
  }
  bool cascade = false;
  if (p.match_text("CASCADE")) {
    cascade = true;
  } else {
    p.match_text("RESTRICT");
  }
  return AlterTableAction(AlterTableAction::ChangeColumn{.old_name = plain_identifier(std::move(old_name)),
                                                         .new_name = plain_identifier(std::move(new_name)),
                                                         .data_type = std::move(data_type),
                                                         .comment = std::move(comment),
                                                         .cascade = cascade});
}

}  // namespace

Result<AlterColumnAction> Parser::parse_alter_column_action() {
  auto type_step = [this]() -> Result<AlterColumnAction> {
    TRY_ASSIGN(DataType type, parse_type());
    std::optional<std::string> collate;
    if (match_token(TokenType::Collate)) {
      if (check(TokenType::String)) {
        collate = "'" + advance_text() + "'";
      } else {
        TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
        collate = std::move(name);
      }
    }
    std::optional<Expression> using_expr;
    if (match_token(TokenType::Using)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      using_expr = std::move(e);
    }
    return AlterColumnAction(AlterColumnAction::SetDataType{
        .data_type = std::move(type), .using_ = std::move(using_expr), .collate = std::move(collate)});
  };
  if (match_token(TokenType::Comment)) {
    TRY_ASSIGN(std::string text, expect_string());
    return AlterColumnAction(AlterColumnAction::Comment(std::move(text)));
  }
  if (match_token(TokenType::Drop)) {
    if (check(TokenType::Not) && check_next(TokenType::Null)) {
      advance();
      advance();
      return AlterColumnAction(AlterColumnAction::DropNotNull{});
    }
    if (match_token(TokenType::Default)) return AlterColumnAction(AlterColumnAction::DropDefault{});
    return error_at_current("Expected NOT NULL or DEFAULT after DROP");
  }
  if (match_token(TokenType::Set)) {
    if (check(TokenType::Not) && check_next(TokenType::Null)) {
      advance();
      advance();
      return AlterColumnAction(AlterColumnAction::SetNotNull{});
    }
    if (match_token(TokenType::Default)) {
      TRY_ASSIGN(Expression value, parse_primary());
      return AlterColumnAction(AlterColumnAction::SetDefault(std::move(value)));
    }
    if (match_word("DATA")) {
      if (!match_token(TokenType::Type)) match_word("TYPE");
      return type_step();
    }
    if (match_word("VISIBLE")) return AlterColumnAction(AlterColumnAction::SetVisible{});
    if (match_word("INVISIBLE")) return AlterColumnAction(AlterColumnAction::SetInvisible{});
    return error_at_current("Expected NOT NULL, DEFAULT, VISIBLE, or INVISIBLE after SET");
  }
  if (match_token(TokenType::Type)) return type_step();
  if (match_word("TYPE")) return type_step();
  if (check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || check(TokenType::Var)) return type_step();
  return error_at_current("Expected SET, DROP, or TYPE in ALTER COLUMN");
}

// ---- constraint, index and partition actions ----

namespace {

Result<AlterTableAction> read_named_constraint(Parser& p) {
  p.advance();  // CONSTRAINT
  TRY_ASSIGN(Identifier name, p.expect_identifier());
  TRY_ASSIGN(TableConstraint c, p.parse_table_constraint(std::move(name)));
  return AlterTableAction(AlterTableAction::AddConstraint(std::move(c)));
}

Result<AlterTableAction> read_unnamed_constraint(Parser& p) {
  TRY_ASSIGN(TableConstraint c, p.parse_optionally_named_constraint());
  return AlterTableAction(AlterTableAction::AddConstraint(std::move(c)));
}

// A key of bare names (no prefix length, no ASC / DESC) in its plain-column form: the names, and no
// key parts; any other key stays as key parts with no columns.
void split_plain_key_parts(std::vector<IndexKeyPart> parts, std::vector<Identifier>& columns, std::vector<IndexKeyPart>& key_parts) {
  for (const IndexKeyPart& part : parts) {
    if (!part.expression.is(NodeKind::Identifier) || part.prefix_length || part.asc || part.desc) {
      key_parts = std::move(parts);
      return;
    }
  }
  for (IndexKeyPart& part : parts) columns.push_back(std::move(part.expression.as<Identifier>()));
}

Result<AlterTableAction> read_index_definition(Parser& p) {
  std::optional<std::string> kind;
  if (p.match_token(TokenType::Unique)) {
    kind = "UNIQUE";
  } else if (p.match_word("FULLTEXT")) {
    kind = "FULLTEXT";
  } else if (p.match_word("SPATIAL")) {
    kind = "SPATIAL";
  }
  bool use_key = false;
  if (!p.match_token(TokenType::Index) && p.match_token(TokenType::Key)) use_key = true;
  std::optional<Identifier> name;
  if (!p.check(TokenType::LParen) && !p.check(TokenType::Using)) {
    TRY_ASSIGN(Identifier n, p.expect_identifier());
    name = std::move(n);
  }
  TRY(p.expect_token(TokenType::LParen));
  TRY_ASSIGN(std::vector<IndexKeyPart> parts, p.parse_index_key_parts());
  TRY(p.expect_token(TokenType::RParen));
  ConstraintModifiers modifiers = p.parse_constraint_modifiers();
  TableConstraint::Index index;
  index.name = std::move(name);
  split_plain_key_parts(std::move(parts), index.columns, index.key_parts);
  index.kind = std::move(kind);
  index.modifiers = std::move(modifiers);
  index.use_key_keyword = use_key;
  return AlterTableAction(AlterTableAction::AddConstraint(TableConstraint(std::move(index))));
}

Result<AlterTableAction> read_add_partition(Parser& p, bool if_not_exists) {
  p.advance();  // PARTITION
  TRY(p.expect_token(TokenType::LParen));
  std::vector<Expression> values;
  do {
    TRY_ASSIGN(Expression v, p.parse_and_expression());
    values.push_back(std::move(v));
  } while (p.match_token(TokenType::Comma));
  TRY(p.expect_token(TokenType::RParen));
  std::optional<Expression> location;
  if (p.match_text("LOCATION")) {
    TRY_ASSIGN(Expression loc, p.parse_primary());
    location = std::move(loc);
  }
  Expression partition =
      Expression::make<NodeKind::Partition>(Partition{.expressions = std::move(values), .subpartition = false});
  return AlterTableAction(AlterTableAction::AddPartition{
      .partition = std::move(partition), .if_not_exists = if_not_exists, .location = std::move(location)});
}

using PartitionSpec = std::vector<std::pair<Identifier, Expression>>;

Result<PartitionSpec> read_partition_spec(Parser& p) {
  PartitionSpec spec;
  if (p.check(TokenType::LParen)) {
    bool whole_expression = false;
    if (p.dialect_is(DialectType::ClickHouse)) {
      const Token* after = p.peek_nth(1);
      const Token* second = p.peek_nth(2);
      whole_expression = token_is(after, TokenType::LParen) || token_is(after, TokenType::String) ||
                         token_is(after, TokenType::Number) || (second != nullptr && second->token_type != TokenType::Eq);
    }
    if (whole_expression) {
      TRY_ASSIGN(Expression e, p.parse_expression_guarded());
      spec.emplace_back(plain_identifier("__expr__"), std::move(e));
      return spec;
    }
    p.advance();
    do {
      TRY_ASSIGN(std::string name, p.expect_identifier_name());
      TRY(p.expect_token(TokenType::Eq));
      TRY_ASSIGN(Expression value, p.parse_expression_guarded());
      spec.emplace_back(plain_identifier(std::move(name)), std::move(value));
    } while (p.match_token(TokenType::Comma));
    TRY(p.expect_token(TokenType::RParen));
    return spec;
  }
  if (p.match_text("ALL")) {
    spec.emplace_back(plain_identifier("ALL"), Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true}));
    return spec;
  }
  if (p.match_text("ID")) {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    spec.emplace_back(plain_identifier("ID"), std::move(e));
    return spec;
  }
  TRY_ASSIGN(Expression e, p.parse_expression_guarded());
  spec.emplace_back(plain_identifier("__expr__"), std::move(e));
  return spec;
}

Result<AlterTableAction> read_drop_partition(Parser& p, bool if_exists) {
  std::vector<PartitionSpec> partitions;
  while (true) {
    TRY_ASSIGN(PartitionSpec spec, read_partition_spec(p));
    partitions.push_back(std::move(spec));
    if (p.check(TokenType::Comma) && p.check_next(TokenType::Partition)) {
      p.advance();
      p.advance();
      continue;
    }
    break;
  }
  return AlterTableAction(AlterTableAction::DropPartition{.partitions = std::move(partitions), .if_exists = if_exists});
}

Result<AlterTableAction> read_replace_partition(Parser& p) {
  p.advance();  // REPLACE
  if (!p.check(TokenType::Partition)) return p.error_at_current("Expected PARTITION after REPLACE in ALTER TABLE");
  p.advance();
  Expression partition;
  if (p.match_text("ALL")) {
    partition = identifier_node(plain_identifier("ALL"));
  } else if (p.match_text("ID")) {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    const Literal* lit = e.get_if<Literal>();
    const Literal::String* s = lit ? lit->get_if<Literal::String>() : nullptr;
    partition = raw_node(s ? "ID '" + s->value + "'" : std::string("ID ?"));
  } else {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    partition = std::move(e);
  }
  std::optional<Expression> source;
  if (p.match_token(TokenType::From)) {
    TRY_ASSIGN(TableRef t, p.parse_table_name());
    source = table_node(std::move(t));
  }
  return AlterTableAction(AlterTableAction::ReplacePartition{.partition = std::move(partition), .source = std::move(source)});
}

Result<AlterTableAction> read_alter_index_visibility(Parser& p) {
  p.advance();  // INDEX
  TRY_ASSIGN(Identifier name, p.expect_identifier());
  bool visible;
  if (p.match_word("VISIBLE")) {
    visible = true;
  } else if (p.match_word("INVISIBLE")) {
    visible = false;
  } else {
    return p.error_at_current("Expected VISIBLE or INVISIBLE after ALTER INDEX name");
  }
  return AlterTableAction(AlterTableAction::AlterIndex{.name = std::move(name), .visible = visible});
}

// ---- sort key, distribution, CLUSTER BY, SWAP WITH, DELETE ----

Result<AlterTableAction> read_sort_or_distribution(Parser& p) {
  if (p.match_word("SORTKEY")) {
    if (p.match_any_text({"AUTO", "NONE"})) {
      return AlterTableAction(
          AlterTableAction::AlterSortKey{.this_ = std::string(p.previous_text()), .expressions = {}, .compound = false});
    }
    if (p.check(TokenType::LParen)) {
      TRY_ASSIGN(std::optional<Expression> names, p.parse_paren_name_tuple());
      std::vector<Expression> items;
      if (names) items = std::move(names->as<Tuple>().expressions);
      return AlterTableAction(AlterTableAction::AlterSortKey{.this_ = std::nullopt, .expressions = std::move(items), .compound = false});
    }
    return p.error_at_current("Expected AUTO, NONE, or (columns) after SORTKEY");
  }
  if (p.match_word("COMPOUND")) {
    if (!p.match_word("SORTKEY")) return p.error_at_current("Expected SORTKEY after COMPOUND");
    if (!p.check(TokenType::LParen)) return p.error_at_current("Expected (columns) after COMPOUND SORTKEY");
    TRY_ASSIGN(std::optional<Expression> names, p.parse_paren_name_tuple());
    std::vector<Expression> items;
    if (names) items = std::move(names->as<Tuple>().expressions);
    return AlterTableAction(AlterTableAction::AlterSortKey{.this_ = std::nullopt, .expressions = std::move(items), .compound = true});
  }
  if (p.match_word("DISTSTYLE")) {
    if (p.match_any_text({"ALL", "EVEN", "AUTO"})) {
      return AlterTableAction(AlterTableAction::AlterDistStyle{.style = std::string(p.previous_text()), .distkey = std::nullopt});
    }
    if (p.match_token(TokenType::Key) || p.match_word("KEY")) {
      if (!p.match_word("DISTKEY")) return p.error_at_current("Expected DISTKEY after DISTSTYLE KEY");
      TRY_ASSIGN(Identifier column, p.expect_identifier());
      return AlterTableAction(AlterTableAction::AlterDistStyle{.style = "KEY", .distkey = std::move(column)});
    }
    return p.error_at_current("Expected ALL, EVEN, AUTO, or KEY after DISTSTYLE");
  }
  p.advance();  // DISTKEY
  TRY_ASSIGN(Identifier column, p.expect_identifier());
  return AlterTableAction(AlterTableAction::AlterDistStyle{.style = "KEY", .distkey = std::move(column)});
}

Result<AlterTableAction> read_cluster_by(Parser& p) {
  TRY(p.expect_token(TokenType::By));
  if (p.match_word("NONE")) return raw_action("CLUSTER BY NONE");
  TRY(p.expect_token(TokenType::LParen));
  TRY_ASSIGN(std::vector<Ordered> items, p.parse_ordered_list());
  TRY(p.expect_token(TokenType::RParen));
  std::vector<Expression> expressions;
  expressions.reserve(items.size());
  for (Ordered& o : items) expressions.push_back(Expression::make<NodeKind::Ordered>(std::move(o)));
  return AlterTableAction(AlterTableAction::ClusterBy{.expressions = std::move(expressions)});
}

// ---- SET and UNSET ----

// A tag name: name(.name)* joined with ".".
Result<std::string> read_dotted_name(Parser& p) {
  TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
  while (p.match_token(TokenType::Dot)) {
    TRY_ASSIGN(std::string part, p.expect_identifier_or_keyword_name());
    name += "." + part;
  }
  return name;
}

}  // namespace

std::optional<Expression> Parser::parse_stage_option_value() {
  if (at_end()) return std::nullopt;
  const TokenType t = peek_token().token_type;
  if (t == TokenType::RParen || t == TokenType::Comma || t == TokenType::Eq) return std::nullopt;
  if (t == TokenType::String) return expr::string_literal_from_string(advance_text());
  if (t == TokenType::Number) {
    std::string text = advance_text();
    return Expression::make<NodeKind::Literal>(Literal(Literal::Number(std::move(text))));
  }
  if (t == TokenType::True || t == TokenType::False) {
    advance();
    return Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = t == TokenType::True});
  }
  if (check_next(TokenType::Eq)) return std::nullopt;
  return var_node(advance_text());
}

std::optional<Expression> Parser::parse_stage_option_list() {
  match_token(TokenType::Eq);
  if (!match_token(TokenType::LParen)) return std::nullopt;
  auto name_like = [](const Token& tok) {
    if (tok.token_type == TokenType::Identifier || tok.token_type == TokenType::Var) return true;
    std::string_view text = tok.text();
    if (text.empty()) return false;
    for (char c : text)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
  };
  std::vector<Expression> entries;
  while (!at_end()) {
    const Token& tok = peek_token();
    if (tok.token_type == TokenType::RParen || !name_like(tok) || !check_next(TokenType::Eq)) break;
    Expression name = var_node(advance_text());
    advance();  // =
    Expression value;
    if (match_token(TokenType::LParen)) {
      std::vector<Expression> values;
      while (!at_end() && !match_token(TokenType::RParen)) {
        std::optional<Expression> v = parse_stage_option_value();
        if (v) {
          values.push_back(std::move(*v));
        } else if (!check(TokenType::Comma)) {
          break;  // a token that gives no value: the list ends here
        }
        match_token(TokenType::Comma);
      }
      value = tuple_node(std::move(values));
    } else if (std::optional<Expression> v = parse_stage_option_value()) {
      value = std::move(*v);
    } else {
      value = var_node(std::string(peek_token().text()));
      advance();
    }
    entries.push_back(Expression::make<NodeKind::Property>(Property{.this_ = std::move(name), .value = std::move(value)}));
  }
  match_token(TokenType::RParen);
  if (entries.empty()) return std::nullopt;
  return tuple_node(std::move(entries));
}

namespace {

Result<AlterTableAction> read_set(Parser& p) {
  if (p.match_token(TokenType::LParen)) {
    std::vector<Expression> items;
    while (!p.check(TokenType::RParen) && !p.at_end()) {
      TRY_ASSIGN(Expression e, p.parse_expression_guarded());
      items.push_back(std::move(e));
      if (!p.match_token(TokenType::Comma)) break;
    }
    TRY(p.expect_token(TokenType::RParen));
    return AlterTableAction(AlterTableAction::SetOptions{.expressions = std::move(items)});
  }
  if (p.match_text("TAG")) {
    std::vector<std::pair<std::string, Expression>> tags;
    do {
      TRY_ASSIGN(std::string name, read_dotted_name(p));
      TRY(p.expect_token(TokenType::Eq));
      TRY_ASSIGN(Expression value, p.parse_primary());
      tags.emplace_back(std::move(name), std::move(value));
    } while (p.match_token(TokenType::Comma));
    return AlterTableAction(AlterTableAction::SetTag{.expressions = std::move(tags)});
  }
  auto attribute = [](std::string text) { return AlterTableAction(AlterTableAction::SetAttribute{.attribute = std::move(text)}); };
  if (p.match_word("LOGGED")) return attribute("LOGGED");
  if (p.match_word("UNLOGGED")) return attribute("UNLOGGED");
  if (p.match_word("WITHOUT")) {
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    return attribute("WITHOUT " + name);
  }
  if (p.match_word("ACCESS")) {
    if (!p.match_word("METHOD")) return p.error_at_current("Expected METHOD after ACCESS");
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    return attribute("ACCESS METHOD " + name);
  }
  if (p.match_word("TABLESPACE")) {
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    return attribute("TABLESPACE " + name);
  }
  if (p.match_word("STAGE_FILE_FORMAT"))
    return AlterTableAction(AlterTableAction::SetStageFileFormat{.options = p.parse_stage_option_list()});
  if (p.match_word("STAGE_COPY_OPTIONS"))
    return AlterTableAction(AlterTableAction::SetStageCopyOptions{.options = p.parse_stage_option_list()});
  if (p.match_token(TokenType::Authorization)) {
    std::string prefix = p.match_text("ROLE") ? "ROLE " : "";
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    return attribute("AUTHORIZATION " + prefix + name);
  }
  if (p.match_word("PROPERTIES")) {
    std::vector<std::pair<std::string, Expression>> properties;
    do {
      std::string key;
      if (p.check(TokenType::String)) {
        key = p.advance_text();
      } else {
        TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
        key = std::move(name);
      }
      TRY(p.expect_token(TokenType::Eq));
      Expression value;
      if (p.match_token(TokenType::Default)) {
        value = var_node("DEFAULT");
      } else {
        TRY_ASSIGN(Expression v, p.parse_expression_guarded());
        value = std::move(v);
      }
      properties.emplace_back(std::move(key), std::move(value));
    } while (p.match_token(TokenType::Comma));
    return AlterTableAction(AlterTableAction::SetProperty{.properties = std::move(properties)});
  }
  if (p.match_text_sequence({"TABLE", "PROPERTIES"})) {
    TRY(p.expect_token(TokenType::LParen));
    std::vector<std::pair<Expression, Expression>> properties;
    if (!p.check(TokenType::RParen)) {
      do {
        TRY_ASSIGN(Expression key, p.parse_primary());
        TRY(p.expect_token(TokenType::Eq));
        TRY_ASSIGN(Expression value, p.parse_primary());
        properties.emplace_back(std::move(key), std::move(value));
      } while (p.match_token(TokenType::Comma));
    }
    TRY(p.expect_token(TokenType::RParen));
    return AlterTableAction(AlterTableAction::SetTableProperties{.properties = std::move(properties)});
  }
  if (p.match_text("LOCATION")) {
    TRY_ASSIGN(std::string location, p.expect_string());
    return AlterTableAction(AlterTableAction::SetLocation{.location = std::move(location)});
  }
  if (p.match_text_sequence({"FILE", "FORMAT"})) {
    TRY_ASSIGN(std::string format, p.expect_identifier_or_keyword_name());
    return AlterTableAction(AlterTableAction::SetFileFormat{.format = std::move(format)});
  }
  if (p.check_next(TokenType::Eq)) {
    std::vector<std::pair<std::string, Expression>> properties;
    do {
      TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
      TRY(p.expect_token(TokenType::Eq));
      TRY_ASSIGN(Expression value, p.parse_expression_guarded());
      properties.emplace_back(std::move(name), std::move(value));
    } while (p.match_token(TokenType::Comma));
    return AlterTableAction(AlterTableAction::SetProperty{.properties = std::move(properties)});
  }
  std::vector<TextPiece> pieces{{"SET", TokenType::Set}};
  collect_action_tokens(p, pieces, CollectRules{.count_parentheses = false});
  return raw_action(join_command_tokens(pieces));
}

Result<AlterTableAction> read_unset(Parser& p) {
  if (p.match_text("TAG")) {
    std::vector<std::string> names;
    do {
      TRY_ASSIGN(std::string name, read_dotted_name(p));
      names.push_back(std::move(name));
    } while (p.match_token(TokenType::Comma));
    return AlterTableAction(AlterTableAction::UnsetTag{.names = std::move(names)});
  }
  const Token* next = p.peek_nth(1);
  if (next != nullptr && next->token_type != TokenType::Comma && next->token_type != TokenType::Semicolon &&
      next->token_type != TokenType::Eof && next->token_type != TokenType::Eq) {
    std::vector<TextPiece> pieces{{"UNSET", TokenType::Var}};
    while (!p.at_end() && !p.check(TokenType::Comma) && !p.check(TokenType::Semicolon))
      pieces.emplace_back(p.advance_text(), TokenType::Var);
    return raw_action(join_command_tokens(pieces));
  }
  std::vector<std::string> names;
  do {
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    names.push_back(std::move(name));
  } while (p.match_token(TokenType::Comma));
  return AlterTableAction(AlterTableAction::UnsetProperty{.properties = std::move(names)});
}

// ---- the entry lists ----

Result<AlterTableAction> after_add(Parser& p) {
  const bool clickhouse = p.dialect_is(DialectType::ClickHouse);
  if (clickhouse && (p.check(TokenType::Index) || p.check_word("PROJECTION") || p.check_word("STATISTICS"))) {
    const bool statistics = p.check_word("STATISTICS");
    return collected_raw(p, {{"ADD", TokenType::Add}}, CollectRules{.comma_never_ends = statistics});
  }
  const Token* next = p.peek_nth(1);
  if (p.check_word("SEARCH") && next && token_text_is_optimization(*next))
    return collected_raw(p, {{"ADD", TokenType::Add}});
  if (p.check(TokenType::Constraint)) return read_named_constraint(p);
  if (p.check(TokenType::ForeignKey) || p.check(TokenType::PrimaryKey) || p.check(TokenType::Check))
    return read_unnamed_constraint(p);
  if (p.check(TokenType::Row) && next && token_text_is_access(*next)) return collected_raw(p, {{"ADD", TokenType::Add}});
  if (p.check(TokenType::Index) || p.check(TokenType::Key) || p.check(TokenType::Unique)) return read_index_definition(p);
  if (p.check_word("FULLTEXT") || p.check_word("SPATIAL")) return read_index_definition(p);
  if (p.check_word("COLUMNS")) return read_add_column(p);
  if (p.check(TokenType::LParen)) return read_add_column(p);
  if (p.check(TokenType::Column)) return read_add_column(p);
  if (p.check(TokenType::Partition)) return read_add_partition(p, false);
  if (p.check(TokenType::If) && p.check_next(TokenType::Not) && token_is(p.peek_nth(2), TokenType::Exists)) {
    p.advance();
    p.advance();
    p.advance();
    if (p.check(TokenType::Partition)) return read_add_partition(p, true);
    TRY_ASSIGN(ColumnDef column, p.parse_column_def());
    return AlterTableAction(
        AlterTableAction::AddColumn{.column = std::move(column), .if_not_exists = true, .position = std::nullopt});
  }
  return read_add_column(p);
}

Result<AlterTableAction> after_alter(Parser& p) {
  if (p.check(TokenType::Index)) return read_alter_index_visibility(p);
  if (p.check_word("SORTKEY") || p.check_word("COMPOUND") || p.check_word("DISTSTYLE") || p.check_word("DISTKEY"))
    return read_sort_or_distribution(p);
  p.match_token(TokenType::Column);
  TRY_ASSIGN(Identifier name, p.expect_identifier());
  TRY_ASSIGN(AlterColumnAction action, p.parse_alter_column_action());
  return AlterTableAction(
      AlterTableAction::AlterColumn{.name = std::move(name), .action = std::move(action), .use_modify_keyword = false});
}

Result<AlterTableAction> after_drop(Parser& p) {
  if (p.dialect_is(DialectType::ClickHouse) &&
      (p.check(TokenType::Index) || p.check_word("PROJECTION") || p.check_word("STATISTICS") || p.check_word("DETACHED") ||
       p.check_word("PART"))) {
    const bool statistics = p.check_word("STATISTICS");
    return collected_raw(p, {{"DROP", TokenType::Drop}}, CollectRules{.comma_never_ends = statistics});
  }
  const Token* next = p.peek_nth(1);
  if (p.check_word("CLUSTERING") && next && equals_ascii_ci(next->text(), "KEY")) {
    p.advance();
    p.advance();
    return raw_action("DROP CLUSTERING KEY");
  }
  if (p.check_word("SEARCH") && next && token_text_is_optimization(*next)) return collected_raw(p, {{"DROP", TokenType::Drop}});
  if (p.check(TokenType::Row) && next && token_text_is_access(*next)) return collected_raw(p, {{"DROP", TokenType::Drop}});
  if (p.check(TokenType::All) && next && token_text_is_row(*next)) return collected_raw(p, {{"DROP", TokenType::Drop}});
  bool if_exists = false;
  if (p.check(TokenType::If) && p.check_next(TokenType::Exists)) {
    p.advance();
    p.advance();
    if_exists = true;
  }
  if (p.check(TokenType::PrimaryKey) || (p.check_word("PRIMARY") && p.check_next(TokenType::Key))) {
    p.advance();
    p.match_token(TokenType::Key);
    if (!if_exists && p.check(TokenType::If) && p.check_next(TokenType::Exists)) {
      p.advance();
      p.advance();
      if_exists = true;
    }
    return raw_action(if_exists ? "DROP PRIMARY KEY IF EXISTS" : "DROP PRIMARY KEY");
  }
  if (p.check(TokenType::Column)) return read_drop_column(p, if_exists);
  if (p.match_token(TokenType::Constraint)) {
    TRY_ASSIGN(Identifier name, p.expect_identifier());
    return AlterTableAction(AlterTableAction::DropConstraint{.name = std::move(name), .if_exists = if_exists});
  }
  if (p.check(TokenType::ForeignKey) && p.check_next(TokenType::Key)) {
    p.advance();
    p.advance();
    TRY_ASSIGN(Identifier name, p.expect_identifier());
    return AlterTableAction(AlterTableAction::DropForeignKey{.name = std::move(name)});
  }
  if (p.match_token(TokenType::Index) || p.match_token(TokenType::Key)) {
    TRY_ASSIGN(Identifier name, p.expect_identifier());
    return raw_action("DROP INDEX " + identifier_sql_text(name));
  }
  if (p.match_token(TokenType::Partition)) return read_drop_partition(p, if_exists);
  return read_drop_column(p, if_exists);
}

Result<AlterTableAction> after_rename(Parser& p) {
  if (p.check(TokenType::Column)) return read_rename(p);
  if (p.match_token(TokenType::Index) || p.match_token(TokenType::Key)) {
    TRY_ASSIGN(Identifier old_name, p.expect_identifier_or_keyword());
    TRY(p.expect_token(TokenType::To));
    TRY_ASSIGN(Identifier new_name, p.expect_identifier_or_keyword());
    return raw_action("RENAME INDEX " + old_name.name + " TO " + new_name.name);
  }
  if (p.check(TokenType::To)) return read_rename(p);
  if (p.check(TokenType::Identifier) || p.check(TokenType::QuotedIdentifier) || p.check(TokenType::Var) ||
      p.current_is_nonreserved_keyword())
    return read_rename(p);
  return p.error_at_current("Expected COLUMN or TO after RENAME");
}

bool is_partition_maintenance_word(const Parser& p) {
  for (std::string_view w : kPartitionMaintenanceWords)
    if (p.check_word(w)) return true;
  return false;
}

Result<AlterTableAction> other_action(Parser& p) {
  const bool clickhouse = p.dialect_is(DialectType::ClickHouse);
  if (p.match_word("MODIFY")) {
    if (clickhouse) {
      const bool settings = p.check(TokenType::Settings) || p.check_word("SETTING");
      return collected_raw(p, {{"MODIFY", TokenType::Var}}, CollectRules{.comma_never_ends = settings});
    }
    if (p.dialect_is(DialectType::TiDB)) return read_modify_column(p);
    p.match_token(TokenType::Column);
    return collected_raw(p, {{"MODIFY", TokenType::Var}, {"COLUMN", TokenType::Column}});
  }
  if (p.match_word("CHANGE")) {
    if (p.dialect_is(DialectType::MySQL)) {
      p.match_token(TokenType::Column);
      const std::size_t from = p.current;
      std::vector<TextPiece> ignored;
      collect_action_tokens(p, ignored, {});
      return raw_action("CHANGE COLUMN " + p.tokens_to_text(from, p.current));
    }
    return read_change_column(p);
  }
  if (p.check(TokenType::Constraint)) return read_named_constraint(p);
  if (p.check(TokenType::ForeignKey) || p.check(TokenType::PrimaryKey) || p.check(TokenType::Unique))
    return read_unnamed_constraint(p);
  if (p.match_token(TokenType::Delete)) {
    if (clickhouse) return collected_raw(p, {{"DELETE", TokenType::Delete}});
    TRY(p.expect_token(TokenType::Where));
    TRY_ASSIGN(Expression condition, p.parse_expression_guarded());
    return AlterTableAction(AlterTableAction::Delete{.where_clause = std::move(condition)});
  }
  if (p.match_text("SWAP")) {
    TRY(p.expect_token(TokenType::With));
    TRY_ASSIGN(TableRef other, p.parse_table_name());
    return AlterTableAction(AlterTableAction::SwapWith(std::move(other)));
  }
  if (p.match_token(TokenType::Set)) return read_set(p);
  if (p.match_text("UNSET")) return read_unset(p);
  if (p.match_text("CLUSTER")) return read_cluster_by(p);
  if (p.match_token(TokenType::AutoIncrement)) {
    TRY(p.expect_token(TokenType::Eq));
    const std::size_t from = p.current;
    TRY(p.parse_expression_guarded());
    return raw_action("AUTO_INCREMENT=" + p.tokens_to_text(from, p.current));
  }
  if (p.check(TokenType::Replace)) return read_replace_partition(p);
  if (clickhouse && !p.at_end()) {
    std::string word = p.advance_text();
    return collected_raw(p, {{std::move(word), TokenType::Var}});
  }
  if (is_partition_maintenance_word(p)) {
    std::string word = p.advance_text();
    return collected_raw(p, {{std::move(word), TokenType::Var}}, CollectRules{.stop_at_unbalanced_rparen = true});
  }
  return p.error_at_current_with_string(
      "Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got " +
      std::string(token_type_name(p.peek_token().token_type)));
}

}  // namespace

namespace {

bool is_auto_random_base(const TiDBTableOption& option) {
  return option.kind.get_if<TiDBTableOptionKind::AutoRandomBase>() != nullptr;
}

// A TiDB option written as the body of an executable comment before the action: the whole body is
// one option (FORCE option, REMOVE TTL or an option); no token of the statement is consumed.
Result<AlterTableAction> read_tidb_alter_option_in_comment(const Parser& p, std::string_view body) {
  TRY_ASSIGN(Parser sub, p.new_tidb_comment_parser(body));
  const bool force = sub.match_word("FORCE");
  AlterTableAction action;
  if (sub.match_word("REMOVE")) {
    if (!sub.match_word("TTL")) return sub.error_at_current("Expected TTL after REMOVE");
    action = AlterTableAction(AlterTableAction::RemoveTiDBTtl{.executable_comment = true});
  } else {
    TRY_ASSIGN(std::optional<TiDBTableOption> option, sub.parse_tidb_table_option(true));
    if (!option) return sub.error_at_current("Unsupported TiDB ALTER option in executable comment");
    if (force && !is_auto_random_base(*option))
      return sub.error_at_current("FORCE is only supported with AUTO_RANDOM_BASE in TiDB");
    action = AlterTableAction(AlterTableAction::SetTiDBTableOption{.option = std::move(*option), .force = force});
  }
  if (!sub.at_end()) return sub.error_at_current("Unexpected tokens in TiDB executable ALTER option");
  return action;
}

// TiDB table options of an ALTER action: from one executable comment standing before the action, or
// written in the statement itself (FORCE option, REMOVE TTL, or an option); nothing (cursor where it
// was) when none starts here.
Maybe<AlterTableAction> read_tidb_alter_option(Parser& p) {
  std::vector<std::string> bodies = p.take_executable_comment_bodies(Parser::TiDBCommentContext::Alter);
  if (bodies.size() > 1) return p.error_at_current("Only one TiDB executable ALTER option is allowed per action");
  if (bodies.size() == 1) {
    TRY_ASSIGN(AlterTableAction action, read_tidb_alter_option_in_comment(p, bodies.front()));
    return std::optional<AlterTableAction>(std::move(action));
  }
  if (p.match_word("FORCE")) {
    TRY_ASSIGN(std::optional<TiDBTableOption> option, p.parse_tidb_table_option(false));
    if (!option) return p.error_at_current("Expected a TiDB table option after FORCE");
    if (!is_auto_random_base(*option)) return p.error_at_current("FORCE is only supported with AUTO_RANDOM_BASE in TiDB");
    return std::optional<AlterTableAction>(
        AlterTableAction(AlterTableAction::SetTiDBTableOption{.option = std::move(*option), .force = true}));
  }
  if (p.match_word("REMOVE")) {
    if (p.match_word("TTL"))
      return std::optional<AlterTableAction>(AlterTableAction(AlterTableAction::RemoveTiDBTtl{.executable_comment = false}));
    --p.current;  // REMOVE is given back
  }
  TRY_ASSIGN(std::optional<TiDBTableOption> option, p.parse_tidb_table_option(false));
  if (!option) return std::optional<AlterTableAction>();
  return std::optional<AlterTableAction>(
      AlterTableAction(AlterTableAction::SetTiDBTableOption{.option = std::move(*option), .force = false}));
}

}  // namespace

Result<AlterTableAction> Parser::parse_alter_table_action() {
  return stack_guard::run([this]() -> Result<AlterTableAction> {
    if (dialect_is(DialectType::TiDB)) {
      TRY_ASSIGN(std::optional<AlterTableAction> tidb, read_tidb_alter_option(*this));
      if (tidb) return std::move(*tidb);
    }
    if (match_token(TokenType::Add)) return after_add(*this);
    if (match_token(TokenType::Alter)) return after_alter(*this);
    if (match_token(TokenType::Drop)) return after_drop(*this);
    if (match_token(TokenType::Rename)) return after_rename(*this);
    return other_action(*this);
  });
}

}  // namespace zsql
