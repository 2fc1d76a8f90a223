// What may follow a table factor inside one FROM item: time travel and CHANGES, partition
// selection, sampling, index and table hints, PIVOT / UNPIVOT / MATCH_RECOGNIZE, the alias with
// its column list, the AT index variable, FINAL and the BigQuery INFORMATION_SCHEMA names.
// The steps run once each, in a fixed order.
#include <array>
#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

constexpr DialectSet kPartitionSelectionDialects{DialectType::MySQL, DialectType::Doris, DialectType::StarRocks,
                                                 DialectType::SingleStore};
constexpr DialectSet kHiveFamily{DialectType::Hive, DialectType::Spark, DialectType::Databricks};

// Token kinds that name a column type: a name followed by one of them starts a column-definition list.
constexpr TokenType kColumnTypeTokens[] = {
    T::Bit, T::Boolean, T::TinyInt, T::UTinyInt, T::SmallInt, T::USmallInt, T::MediumInt, T::UMediumInt, T::Int,
    T::UInt, T::BigInt, T::UBigInt, T::BigNum, T::Int128, T::UInt128, T::Int256, T::UInt256, T::Float, T::Double,
    T::UDouble, T::Decimal, T::Decimal32, T::Decimal64, T::Decimal128, T::Decimal256, T::DecFloat, T::UDecimal,
    T::BigDecimal, T::Char, T::NChar, T::VarChar, T::NVarChar, T::BpChar, T::Text, T::MediumText, T::LongText,
    T::Blob, T::MediumBlob, T::LongBlob, T::TinyBlob, T::TinyText, T::Name, T::Binary, T::VarBinary, T::Json,
    T::JsonB, T::Time, T::TimeTz, T::TimeNs, T::Timestamp, T::TimestampTz, T::TimestampLtz, T::TimestampNtz,
    T::TimestampS, T::TimestampMs, T::TimestampNs, T::DateTime, T::DateTime2, T::DateTime64, T::SmallDateTime,
    T::Date, T::Date32, T::Int4Range, T::Int4MultiRange, T::Int8Range, T::Int8MultiRange, T::NumRange,
    T::NumMultiRange, T::TsRange, T::TsMultiRange, T::TsTzRange, T::TsTzMultiRange, T::DateRange,
    T::DateMultiRange, T::Uuid, T::Geography, T::GeographyPoint, T::Nullable, T::Geometry, T::Point, T::Ring,
    T::LineString, T::MultiLineString, T::Polygon, T::MultiPolygon, T::HllSketch, T::HStore, T::Super, T::Serial,
    T::SmallSerial, T::BigSerial, T::Xml, T::Year, T::UserDefined, T::Money, T::SmallMoney, T::RowVersion,
    T::Image, T::Variant, T::Object, T::Inet, T::IpAddress, T::IpPrefix, T::Ipv4, T::Ipv6, T::Enum, T::Enum8,
    T::Enum16, T::FixedString, T::LowCardinality, T::Nested, T::AggregateFunction, T::SimpleAggregateFunction,
    T::TDigest, T::Unknown, T::Vector, T::Dynamic, T::Void, T::Array, T::File, T::Interval, T::List, T::Map,
    T::Null, T::ObjectIdentifier, T::PseudoType, T::Range, T::Struct,
};
static_assert(std::size(kColumnTypeTokens) == 128);

bool is_column_type_token(TokenType t) {
  static const std::bitset<kTokenTypeCount> set = [] {
    std::bitset<kTokenTypeCount> s;
    for (TokenType k : kColumnTypeTokens) s.set(token_type_id(k));
    return s;
  }();
  return set.test(token_type_id(t));
}

bool is_name_token(TokenType t) { return t == T::Identifier || t == T::QuotedIdentifier || t == T::Var; }

// FOR SYSTEM_TIME range stop sets.
bool in_stop_set_main(TokenType t) {
  switch (t) {
    case T::RParen: case T::Comma: case T::Semicolon: case T::Cross: case T::Except: case T::Full: case T::Having:
    case T::Inner: case T::Intersect: case T::Join: case T::Left: case T::Limit: case T::Outer: case T::Pivot:
    case T::Right: case T::Union: case T::Unpivot: case T::Where: case T::With: case T::As: case T::Group:
    case T::Order:
      return true;
    default:
      return false;
  }
}
bool in_stop_set_after_alias(TokenType t) {
  switch (t) {
    case T::RParen: case T::Comma: case T::Semicolon: case T::Cross: case T::Except: case T::Full: case T::Having:
    case T::Inner: case T::Intersect: case T::Join: case T::Left: case T::Limit: case T::Outer: case T::Right:
    case T::Union: case T::Where: case T::Group: case T::Order:
      return true;
    default:
      return false;
  }
}
bool in_stop_set_to(TokenType t) {
  return t == T::RParen || t == T::Comma || t == T::Semicolon || t == T::Where || t == T::As;
}

template <class Pred>
std::size_t skip_until(Parser& p, Pred stop) {
  while (!p.at_end() && !stop(p.peek_token().token_type)) p.advance();
  return p.current;
}

TableRef* table_of(Expression& e) { return e.is(NodeKind::Table) ? &e.as<TableRef>() : nullptr; }

}  // namespace

bool Parser::at_unpivot_clause() const {
  if (!check(T::Unpivot)) return false;
  const Token* next = peek_nth(1);
  if (!next) return false;
  return next->token_type == T::LParen || qn::iequals(next->text(), "INCLUDE") ||
         qn::iequals(next->text(), "EXCLUDE");
}

bool Parser::current_is_alias_keyword() const {
  if (at_end()) return false;
  switch (peek_token().token_type) {
    case T::Enum: case T::Add: case T::Collate: case T::Copy: case T::Put: case T::Rename: case T::Show:
    case T::Sample: case T::Get:
      return true;
    case T::Format:
      return !dialect_is(DialectType::ClickHouse);
    case T::Offset:
    case T::Limit: {
      if (!dialect_in(kHiveFamily)) return false;
      const Token* next = peek_nth(1);
      if (!next) return true;
      TokenType t = next->token_type;
      return !(t == T::Parameter || t == T::Number || t == T::Var || t == T::All || t == T::LParen);
    }
    default:
      return false;
  }
}

bool Parser::at_column_definition_list() const {
  if (at_end() || !is_name_token(peek_token().token_type)) return false;
  const Token* next = peek_nth(1);
  if (!next || next->token_type == T::RParen || next->token_type == T::Comma) return false;
  return next->token_type == T::Identifier || next->token_type == T::Var || is_column_type_token(next->token_type);
}

Result<std::vector<Identifier>> Parser::parse_optional_alias_columns() {
  std::vector<Identifier> names;
  if (!match_token(T::LParen)) return names;
  while (!check(T::RParen)) {
    TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
    names.push_back(std::move(name));
    if (!match_token(T::Comma)) break;
  }
  TRY(expect_token(T::RParen));
  return names;
}

namespace {

// Names in parentheses read by the keyword-admitting name reader, unquoted.
Result<std::vector<Identifier>> read_alias_name_list(Parser& p, bool allow_empty) {
  std::vector<Identifier> names;
  for (;;) {
    if (allow_empty && p.check(T::RParen)) break;
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    names.push_back(qn::ident(std::move(name)));
    if (!p.match_token(T::Comma)) break;
  }
  TRY(p.expect_token(T::RParen));
  return names;
}

// Puts an alias (and its column list) on the item, by the item's kind.
Expression attach_alias(Expression expr, Identifier alias, std::vector<Identifier> columns, bool explicit_as,
                        bool keyword_token, std::optional<std::string> keyword) {
  switch (expr.kind()) {
    case NodeKind::Table: {
      TableRef& t = expr.as<TableRef>();
      t.alias = std::move(alias);
      t.column_aliases = std::move(columns);
      t.alias_explicit_as = explicit_as || keyword_token;
      return expr;
    }
    case NodeKind::Subquery: {
      Subquery& s = expr.as<Subquery>();
      s.alias = std::move(alias);
      s.column_aliases = std::move(columns);
      if (explicit_as) {
        s.alias_explicit_as = true;
        s.alias_keyword = std::move(keyword);
      }
      return expr;
    }
    case NodeKind::Pivot: {
      Pivot& p = expr.as<Pivot>();
      p.alias = std::move(alias);
      p.alias_columns = std::move(columns);
      return expr;
    }
    case NodeKind::Unpivot: {
      Unpivot& u = expr.as<Unpivot>();
      u.alias = std::move(alias);
      u.alias_columns = std::move(columns);
      return expr;
    }
    case NodeKind::MatchRecognize: {
      MatchRecognize& m = expr.as<MatchRecognize>();
      m.alias = std::move(alias);
      if (explicit_as) m.alias_explicit_as = true;
      return expr;
    }
    case NodeKind::JoinedTable:
      if (columns.empty()) {
        expr.as<JoinedTable>().alias = std::move(alias);
        return expr;
      }
      break;
    default:
      break;
  }
  if (explicit_as) return qn::alias_node(std::move(expr), std::move(alias), true, std::move(keyword), std::move(columns));
  return qn::alias_node(std::move(expr), std::move(alias), false, std::nullopt, std::move(columns));
}

// ClickHouse names the single column of generate_series after the function.
void clickhouse_generate_series_columns(const Parser& p, const Expression& expr, std::vector<Identifier>& columns) {
  if (!p.dialect_is(DialectType::ClickHouse) || !columns.empty() || !expr.is(NodeKind::Function)) return;
  if (qn::iequals(expr.as<Function>().name, "generate_series")) columns.push_back(qn::ident("generate_series"));
}

}  // namespace

bool Parser::at_implicit_table_alias() const {
  if (at_end()) return false;
  const Token& tok = peek_token();
  switch (tok.token_type) {
    case T::QuotedIdentifier:
      return true;
    case T::Var: {
      std::string_view w = tok.text();
      const Token* next = peek_nth(1);
      auto next_is = [next](TokenType t) { return next && next->token_type == t; };
      bool excluded = qn::iequals(w, "MATCH_CONDITION") ||
                      (qn::iequals(w, "ARRAY") && next_is(T::Join) && dialect_is(DialectType::ClickHouse)) ||
                      (qn::iequals(w, "OPTION") && next_is(T::LParen)) || (qn::iequals(w, "LOCK") && next_is(T::In)) ||
                      (qn::iequals(w, "PARALLEL") && next_is(T::With) && dialect_is(DialectType::ClickHouse)) ||
                      (qn::iequals(w, "POSITIONAL") && next_is(T::Join));
      if (!excluded) return true;
      break;
    }
    default:
      break;
  }
  if (current_is_alias_keyword()) return true;
  TokenType t = tok.token_type;
  if (dialect_is(DialectType::ClickHouse) && (t == T::First || t == T::Last)) return true;
  if (t == T::Pivot && !check_next(T::LParen)) return true;
  if (t == T::Unpivot && !at_unpivot_clause()) return true;
  if (t == T::Window && !(check_next(T::Identifier) || check_next(T::Var))) return true;
  if (t == T::Partition && !dialect_in(kPartitionSelectionDialects)) return true;
  return false;
}

Result<Expression> Parser::parse_table_alias(Expression expr) {
  if (check(T::As)) {
    std::optional<std::string> keyword = qn::written_text(*this, peek_token());
    advance();
    if (match_token(T::LParen)) {
      TRY_ASSIGN(std::vector<Identifier> columns, read_alias_name_list(*this, true));
      return qn::alias_node(std::move(expr), qn::ident(""), false, std::nullopt, std::move(columns));
    }
    TRY_ASSIGN(Identifier name, parse_alias_name());
    if (match_token(T::LParen)) {
      if (at_column_definition_list()) {
        TableAlias table_alias;
        table_alias.this_ = qn::identifier_node(qn::ident(name.name, name.quoted));
        while (!check(T::RParen)) {
          ColumnDef def;
          TRY_ASSIGN(def.name, expect_identifier_or_keyword());
          TRY_ASSIGN(DataType type, parse_type());
          def.data_type = std::move(type);
          table_alias.columns.push_back(Expression::make<NodeKind::ColumnDef>(std::move(def)));
          if (!match_token(T::Comma)) break;
        }
        TRY(expect_token(T::RParen));
        std::vector<Expression> pair;
        pair.push_back(std::move(expr));
        pair.push_back(Expression::make<NodeKind::TableAlias>(std::move(table_alias)));
        return qn::tuple_node(std::move(pair));
      }
      TRY_ASSIGN(std::vector<Identifier> columns, read_alias_name_list(*this, true));
      return attach_alias(std::move(expr), qn::ident(std::move(name.name), name.quoted), std::move(columns), true,
                          false, std::move(keyword));
    }
    std::vector<Identifier> columns;
    clickhouse_generate_series_columns(*this, expr, columns);
    return attach_alias(std::move(expr), qn::ident(std::move(name.name), name.quoted), std::move(columns), true,
                        false, std::move(keyword));
  }
  if (!at_implicit_table_alias()) return expr;
  const Token& tok = peek_token();
  bool quoted = tok.token_type == T::QuotedIdentifier;
  bool keyword_token = is_keyword(tok.token_type);
  Identifier name = qn::ident(tok.text_to_string(), quoted);
  advance();
  std::vector<Identifier> columns;
  if (match_token(T::LParen)) {
    TRY_ASSIGN(columns, read_alias_name_list(*this, false));
  }
  clickhouse_generate_series_columns(*this, expr, columns);
  return attach_alias(std::move(expr), std::move(name), std::move(columns), false, keyword_token, std::nullopt);
}

// ---- hints ----

MaybeExpr Parser::parse_index_hints() {
  std::vector<Expression> hints;
  if (match_text_sequence({"WITH"})) {
    if (match_token(T::LParen)) {
      std::vector<Expression> items;
      for (;;) {
        TRY_ASSIGN(std::optional<Expression> item, parse_odbc_function_escape());
        if (!item) item = parse_variable();
        if (!item) break;
        items.push_back(std::move(*item));
        if (!match_token(T::Comma)) break;
      }
      match_token(T::RParen);
      if (items.empty()) return std::optional<Expression>();
      WithTableHint hint;
      hint.expressions = std::move(items);
      hints.push_back(Expression::make<NodeKind::WithTableHint>(std::move(hint)));
      return std::optional<Expression>(qn::tuple_node(std::move(hints)));
    }
  }
  for (;;) {
    if (at_end()) break;
    std::string word = qn::upper(current_text());
    if (!match_any_text({"USE", "IGNORE", "FORCE"})) break;
    match_any_text({"INDEX", "KEY"});
    IndexTableHint hint;
    hint.this_ = qn::identifier_node(std::move(word));
    if (match_text_sequence({"FOR"})) {
      std::string target = qn::upper(current_text());
      advance();
      if ((target == "ORDER" || target == "GROUP") && match_token(T::By)) target += " BY";
      hint.target = qn::identifier_node(std::move(target));
    }
    if (match_token(T::LParen)) {
      for (;;) {
        if (match_token(T::RParen)) break;
        std::optional<Expression> name = parse_name_or_string();
        if (!name && !at_end() && (current_is_nonreserved_keyword() || check(T::PrimaryKey))) {
          name = qn::identifier_node(advance_text());
        }
        if (!name) {
          match_token(T::RParen);
          break;
        }
        hint.expressions.push_back(std::move(*name));
        if (match_token(T::Comma)) continue;
        match_token(T::RParen);
        break;
      }
    }
    hints.push_back(Expression::make<NodeKind::IndexTableHint>(std::move(hint)));
  }
  if (hints.empty()) return std::optional<Expression>();
  return std::optional<Expression>(qn::tuple_node(std::move(hints)));
}

MaybeExpr Parser::parse_table_hints() { return parse_index_hints(); }

namespace {

bool at_with_hints(const Parser& p) { return p.check(T::With) && p.check_next(T::LParen); }

bool at_index_hint_words(const Parser& p) {
  if (!(p.check_text("USE") || p.check(T::Ignore) || p.check_text("FORCE"))) return false;
  const Token* next = p.peek_nth(1);
  return next && (qn::iequals(next->text(), "INDEX") || qn::iequals(next->text(), "KEY"));
}

}  // namespace

Status Parser::parse_hint_step(Expression& expr, bool with_form) {
  if (!expr.is(NodeKind::Table)) return ok_status();
  if (with_form ? !at_with_hints(*this) : !at_index_hint_words(*this)) return ok_status();
  TRY_ASSIGN(std::optional<Expression> hints, parse_index_hints());
  if (hints) expr.as<TableRef>().hints = std::move(hints->as<Tuple>().expressions);
  return ok_status();
}

Status Parser::parse_indexed_by_step(Expression& expr, bool allow_not_indexed) {
  if (check_word("INDEXED")) {
    advance();
    TRY(expect_token(T::By));
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    if (match_token(T::Dot)) {
      TRY_ASSIGN(std::string second, expect_identifier_or_keyword_name());
      name += '.';
      name += second;
    }
    if (TableRef* t = table_of(expr)) t->hints.push_back(qn::identifier_node("INDEXED BY " + name));
  } else if (allow_not_indexed && check(T::Not) && check_next_word("INDEXED")) {
    current += 2;
    if (TableRef* t = table_of(expr)) t->hints.push_back(qn::identifier_node("NOT INDEXED"));
  }
  return ok_status();
}

// ---- time travel ----

MaybeExpr Parser::parse_historical_data() {
  std::size_t start = current;
  if (at_end()) return std::optional<Expression>();
  std::string word = qn::upper(current_text());
  if (!match_any_text({"AT", "BEFORE", "END"})) return std::optional<Expression>();
  if (!match_token(T::LParen)) {
    current = start;
    return std::optional<Expression>();
  }
  std::string kind = at_end() ? std::string() : qn::upper(current_text());
  if (!match_any_text({"OFFSET", "STATEMENT", "STREAM", "TIMESTAMP", "VERSION"}) || !match_token(T::FArrow)) {
    current = start;
    return std::optional<Expression>();
  }
  std::size_t after_arrow = current;
  auto value = parse_bitwise_or();
  if (!value.ok()) {
    if (current == after_arrow) {
      current = start;
      return std::optional<Expression>();
    }
    return std::move(value).error();
  }
  match_token(T::RParen);
  HistoricalData data;
  data.this_ = qn::identifier_node(std::move(word));
  data.kind = std::move(kind);
  data.expression = std::move(value).value();
  return std::optional<Expression>(Expression::make<NodeKind::HistoricalData>(std::move(data)));
}

MaybeExpr Parser::parse_changes_clause() {
  if (!match_text_sequence({"CHANGES", "(", "INFORMATION", "=>"})) return std::optional<Expression>();
  Changes changes;
  if (!at_end() && !check(T::RParen)) changes.information = qn::var_node(advance_text());
  match_token(T::RParen);
  TRY_ASSIGN(changes.at_before, parse_historical_data());
  TRY_ASSIGN(changes.end, parse_historical_data());
  return std::optional<Expression>(Expression::make<NodeKind::Changes>(std::move(changes)));
}

bool Parser::at_for_system_time() const {
  if (!check(T::For)) return false;
  const Token* next = peek_nth(1);
  if (!next) return false;
  if (qn::iequals(next->text(), "SYSTEM_TIME")) return true;
  const Token* after = peek_nth(2);
  return after && qn::iequals(next->text(), "SYSTEM") && qn::iequals(after->text(), "TIME");
}

void Parser::consume_for_system_time() {
  advance();  // FOR
  if (check_text("SYSTEM_TIME")) advance();
  else current += 2;
}

Result<std::string> Parser::parse_for_system_time_text() {
  consume_for_system_time();
  if (match_token(T::As)) {
    if (!match_text("OF")) return std::string("FOR SYSTEM_TIME AS");
    std::size_t from = current;
    std::size_t to = skip_until(*this, in_stop_set_main);
    return "FOR SYSTEM_TIME AS OF " + tokens_to_single_line_text(from, to);
  }
  if (match_token(T::From)) {
    std::size_t from = current;
    std::size_t to = skip_until(*this, [](TokenType t) { return t == T::To; });
    std::string first = tokens_to_single_line_text(from, to);
    advance();
    std::size_t from2 = current;
    std::size_t to2 = skip_until(*this, in_stop_set_to);
    return "FOR SYSTEM_TIME FROM " + first + " TO " + tokens_to_single_line_text(from2, to2);
  }
  if (match_token(T::Between)) {
    std::size_t from = current;
    std::size_t to = skip_until(*this, [](TokenType t) { return t == T::And; });
    std::string first = tokens_to_single_line_text(from, to);
    advance();
    std::size_t from2 = current;
    std::size_t to2 = skip_until(*this, in_stop_set_main);
    return "FOR SYSTEM_TIME BETWEEN " + first + " AND " + tokens_to_single_line_text(from2, to2);
  }
  if (check_word("CONTAINED")) {
    advance();
    TRY(expect_token(T::In));
    TRY(expect_token(T::LParen));
    std::size_t from = current;
    int depth = 1;
    while (!at_end()) {
      TokenType t = peek_token().token_type;
      if (t == T::LParen) ++depth;
      else if (t == T::RParen && --depth == 0) break;
      advance();
    }
    std::size_t to = current;
    TRY(expect_token(T::RParen));
    return "FOR SYSTEM_TIME CONTAINED IN (" + tokens_to_single_line_text(from, to) + ")";
  }
  if (match_token(T::All)) return std::string("FOR SYSTEM_TIME ALL");
  return std::string("FOR SYSTEM_TIME");
}

// After FOR VERSION / VERSION etc.: AS OF value into `version` of a table.
Status Parser::parse_version_value(Expression& expr, std::string word, bool as_of_consumed) {
  if (!as_of_consumed) {
    if (!match_token(T::As)) return ok_status();
    if (!match_text("OF")) return ok_status();
  }
  TRY_ASSIGN(std::optional<Expression> value, try_parse_bitwise_or());
  if (!value) return ok_status();
  if (TableRef* t = table_of(expr)) {
    Version version;
    version.this_ = qn::identifier_node(std::move(word));
    version.kind = "AS OF";
    version.expression = std::move(*value);
    t->version = std::move(version);
  }
  return ok_status();
}

// ---- the suffix sequence ----

Status Parser::parse_sample_step(Expression& expr, bool append_comments) {
  if (!(check(T::TableSample) || check(T::Sample))) return ok_status();
  TRY_ASSIGN(std::optional<Sample> sample, parse_table_sample());
  if (!sample) return ok_status();
  if (TableRef* t = table_of(expr)) {
    t->table_sample = std::move(*sample);
    if (append_comments)
      for (std::string& c : previous_trailing_comments()) t->trailing_comments.push_back(std::move(c));
  } else {
    TableSample ts;
    ts.this_ = std::move(expr);
    ts.sample = std::move(*sample);
    expr = Expression::make<NodeKind::TableSample>(std::move(ts));
  }
  return ok_status();
}

Status Parser::parse_pivot_step(Expression& expr) {
  if (check(T::Pivot) && check_next(T::LParen)) {
    advance();
    TRY_ASSIGN(expr, parse_pivot_clause(std::move(expr)));
  }
  if (at_unpivot_clause()) {
    advance();
    TRY_ASSIGN(expr, parse_unpivot_clause(std::move(expr)));
  }
  return ok_status();
}

Result<Expression> Parser::parse_table_suffixes(Expression expr, bool only) {
  // 26 - 28: the steps that also apply to a table without suffixes.
  auto finish = [&](Expression table) -> Expression {
    // 26. ONLY.
    if (only)
      if (TableRef* t = table_of(table)) t->only = true;
    // 27. FOR SYSTEM_TIME AS OF after the alias.
    if (at_for_system_time()) {
      consume_for_system_time();
      if (match_token(T::As) && match_text("OF")) {
        std::size_t from = current;
        std::size_t to = skip_until(*this, in_stop_set_after_alias);
        if (TableRef* t = table_of(table)) t->system_time = "FOR SYSTEM_TIME AS OF " + tokens_to_text(from, to);
      }
    }
    // 28. BigQuery INFORMATION_SCHEMA names.
    if (dialect_is(DialectType::BigQuery)) {
      if (TableRef* t = table_of(table)) {
        if (!t->schema) {
          if (!t->catalog && !t->alias && qn::upper(t->name.name).find("INFORMATION_SCHEMA.") != std::string::npos) {
            t->alias = clone(t->name);
            t->alias_explicit_as = true;
          }
        } else if (qn::iequals(t->schema->name, "INFORMATION_SCHEMA")) {
          std::string text = t->schema->name + "." + t->name.name;
          if (!t->alias) {
            t->alias = qn::ident(t->name.name);
            t->alias_explicit_as = true;
          }
          t->name = qn::ident(std::move(text), true);
          t->schema = std::move(t->catalog);
          t->catalog.reset();
        }
      }
    }
    return table;
  };
  // A table followed by a comma, a closing parenthesis, WHERE, a semicolon or the end of the input
  // has none of the suffixes (each begins with a word or a token of its own).
  if (at_end() || check(T::Comma) || check(T::RParen) || check(T::Where) || check(T::Semicolon))
    return finish(std::move(expr));
  // 1. PostgreSQL t *.
  match_token(T::Star);
  // 2. CHANGES.
  if (check_text("CHANGES")) {
    TRY_ASSIGN(std::optional<Expression> changes, parse_changes_clause());
    if (changes)
      if (TableRef* t = table_of(expr)) t->changes = std::move(changes->as<Changes>());
  }
  // 3. Dremio AT TIMESTAMP / AT SNAPSHOT.
  if (dialect_is(DialectType::Dremio) && check_word("AT")) {
    const Token* next = peek_nth(1);
    if (next) {
      std::string w = qn::upper(next->text());
      if (w == "TIMESTAMP" || w == "SNAPSHOT") {
        current += 2;
        std::size_t before = current;
        auto value = parse_bitwise_or();
        if (!value.ok()) {
          if (current == before) return error_at_current("Expected Dremio time travel expression");
          return std::move(value).error();
        }
        if (TableRef* t = table_of(expr)) {
          Version version;
          version.this_ = qn::identifier_node(w == "TIMESTAMP" ? "TIMESTAMP" : "VERSION");
          version.kind = "AS OF";
          version.expression = std::move(value).value();
          t->version = std::move(version);
        }
      }
    }
  }
  // 4. AT ( ... ) / BEFORE ( ... ).
  if (check(T::Before) || check_text("AT")) {
    TRY_ASSIGN(std::optional<Expression> when, parse_historical_data());
    if (when)
      if (TableRef* t = table_of(expr)) t->when = std::move(when->as<HistoricalData>());
  }
  // 5. FOR SYSTEM_TIME.
  if (!dialect_is(DialectType::BigQuery) && at_for_system_time()) {
    TRY_ASSIGN(std::string text, parse_for_system_time_text());
    if (TableRef* t = table_of(expr)) t->system_time = std::move(text);
  }
  // 6. FOR VERSION / FOR TIMESTAMP AS OF.
  if (check(T::For)) {
    const Token* next = peek_nth(1);
    if (next && (qn::iequals(next->text(), "VERSION") || qn::iequals(next->text(), "TIMESTAMP"))) {
      std::string word = qn::upper(next->text());
      current += 2;
      TRY(parse_version_value(expr, std::move(word), false));
    }
  }
  // 7. VERSION / TIMESTAMP AS OF.
  if (!at_end() && (check_text("TIMESTAMP") || check_text("VERSION")) && check_next(T::As)) {
    const Token* of = peek_nth(2);
    if (of && qn::iequals(of->text(), "OF")) {
      std::string word = qn::upper(advance_text());
      current += 2;
      TRY(parse_version_value(expr, std::move(word), true));
    }
  }
  // 8. Partition selection.
  if (dialect_in(kPartitionSelectionDialects) && match_token(T::Partition)) {
    if (match_token(T::LParen)) {
      std::vector<Identifier> names;
      do {
        TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
        names.push_back(std::move(name));
      } while (match_token(T::Comma));
      TRY(expect_token(T::RParen));
      if (TableRef* t = table_of(expr)) t->partitions = std::move(names);
    }
  }
  // 9. Sampling.
  TRY(parse_sample_step(expr, false));
  // 10 - 12. Hints.
  TRY(parse_hint_step(expr, true));
  TRY(parse_hint_step(expr, false));
  TRY(parse_indexed_by_step(expr, true));
  // 13 - 14. PIVOT, UNPIVOT.
  TRY(parse_pivot_step(expr));
  // 15. MATCH_RECOGNIZE.
  if (check(T::MatchRecognize) && !expr.is(NodeKind::Pivot) && !expr.is(NodeKind::Unpivot)) {
    advance();
    TRY_ASSIGN(expr, parse_match_recognize(std::move(expr)));
  }
  // 16. Alias.
  TRY_ASSIGN(expr, parse_table_alias(std::move(expr)));
  // 17. BigQuery WITH OFFSET.
  if (dialect_is(DialectType::BigQuery) && match_text_sequence({"WITH", "OFFSET"})) {
    std::optional<Identifier> offset_alias;
    if (match_token(T::As)) offset_alias = qn::ident(advance_text());
    else if (check(T::Identifier) || check(T::Var)) offset_alias = qn::ident(advance_text());
    if (expr.is(NodeKind::Unnest)) {
      UnnestFunc& u = expr.as<UnnestFunc>();
      u.with_ordinality = true;
      u.offset_alias = std::move(offset_alias);
    } else if (expr.is(NodeKind::Alias)) {
      Alias& a = expr.as<Alias>();
      if (a.this_.is(NodeKind::Unnest)) {
        Expression inner = std::move(a.this_);
        UnnestFunc& u = inner.as<UnnestFunc>();
        u.alias = std::move(a.alias);
        u.with_ordinality = true;
        u.offset_alias = std::move(offset_alias);
        expr = std::move(inner);
      } else {
        a.alias_keyword.reset();
        a.alias_explicit_as = false;
      }
    }
  }
  // 18. DuckDB AT / BEFORE after the alias.
  if (dialect_is(DialectType::DuckDB) && (check(T::Before) || check_word("AT"))) {
    TRY_ASSIGN(std::optional<Expression> when, parse_historical_data());
    if (when)
      if (TableRef* t = table_of(expr)) t->when = std::move(when->as<HistoricalData>());
  }
  // 19. ClickHouse column names after an unaliased subquery, and FINAL.
  if (dialect_is(DialectType::ClickHouse)) {
    if (check(T::LParen) && expr.is(NodeKind::Subquery) && !expr.as<Subquery>().alias) {
      std::size_t i = current + 1;
      bool ok = false;
      for (;;) {
        if (i >= token_count()) break;
        TokenType t = token_list[i].token_type;
        if (!(is_name_token(t) || is_keyword(t))) break;
        ++i;
        if (i >= token_count()) break;
        if (token_list[i].token_type == T::RParen) {
          ok = true;
          break;
        }
        if (token_list[i].token_type != T::Comma) break;
        ++i;
      }
      if (ok) {
        advance();
        std::vector<Identifier> names;
        while (!check(T::RParen)) {
          names.push_back(qn::ident(advance_text()));
          if (!match_token(T::Comma)) break;
        }
        TRY(expect_token(T::RParen));
        expr.as<Subquery>().column_aliases = std::move(names);
      }
    }
    if (match_token(T::Final))
      if (TableRef* t = table_of(expr)) t->final_ = true;
  }
  // 20 - 22. Hints written after the alias.
  TRY(parse_indexed_by_step(expr, false));
  TRY(parse_hint_step(expr, true));
  TRY(parse_hint_step(expr, false));
  // 23. A second PIVOT or UNPIVOT, then the alias of a pivot.
  if (check(T::Pivot) && check_next(T::LParen)) {
    advance();
    TRY_ASSIGN(expr, parse_pivot_clause(std::move(expr)));
  } else if (at_unpivot_clause()) {
    advance();
    TRY_ASSIGN(expr, parse_unpivot_clause(std::move(expr)));
  }
  if (expr.is(NodeKind::Pivot) || expr.is(NodeKind::Unpivot)) {
    std::optional<Identifier> alias;
    std::vector<Identifier> columns;
    bool found = false;
    if (match_token(T::As)) {
      TRY_ASSIGN(alias, parse_alias_name());
      TRY_ASSIGN(columns, parse_optional_alias_columns());
      found = true;
    } else if (!at_end() && !current_is_keyword() && (check(T::Var) || check(T::QuotedIdentifier))) {
      alias = qn::ident(std::string(current_text()), check(T::QuotedIdentifier));
      advance();
      TRY_ASSIGN(columns, parse_optional_alias_columns());
      found = true;
    }
    if (found) {
      if (expr.is(NodeKind::Pivot)) {
        expr.as<Pivot>().alias = std::move(alias);
        expr.as<Pivot>().alias_columns = std::move(columns);
      } else {
        expr.as<Unpivot>().alias = std::move(alias);
        expr.as<Unpivot>().alias_columns = std::move(columns);
      }
    }
  }
  // 24. AT index variable.
  if (match_word("AT")) {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    AtIndex at;
    at.expression = qn::identifier_node(std::move(name));
    if (TableRef* t = table_of(expr)) {
      std::string full;
      if (t->catalog) full += t->catalog->name + ".";
      if (t->schema) full += t->schema->name + ".";
      full += t->name.name;
      Column column;
      column.name = qn::ident(std::move(full));
      if (t->alias) {
        Expression col = expression_from_column(std::move(column));
        Alias a;
        a.this_ = std::move(col);
        a.alias = std::move(*t->alias);
        a.column_aliases = std::move(t->column_aliases);
        a.trailing_comments = std::move(t->trailing_comments);
        at.this_ = Expression::make<NodeKind::Alias>(std::move(a));
      } else {
        column.trailing_comments = std::move(t->trailing_comments);
        at.this_ = expression_from_column(std::move(column));
      }
    } else {
      at.this_ = std::move(expr);
    }
    expr = Expression::make<NodeKind::AtIndex>(std::move(at));
  }
  // 25. Sampling after the alias.
  TRY(parse_sample_step(expr, true));
  return finish(std::move(expr));
}

}  // namespace zsql
