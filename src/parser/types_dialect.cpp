// Type forms shared by both data type readers: Oracle's own types with their range checks, ClickHouse
// type parameters kept as raw text, and the COLLATE suffix.
#include <limits>

#include "parser/parser.hpp"
#include "parser/types_util.hpp"

namespace zsql {

using namespace types_detail;

namespace {

// Dialects in which a collated character type is written STRING whatever its length.
constexpr DialectSet kCollateAsStringDialects = {DialectType::Hive, DialectType::Spark, DialectType::Databricks};

DataType oracle_type(OracleDataType t) { return DataType::Oracle{.oracle_type = std::move(t)}; }

// (p) checked by `parse_bounded_u32`; absent without `(`.
Result<OptU32> bounded_paren_number(Parser& p, std::string_view label, uint32_t minimum, uint32_t maximum) {
  if (!p.match_token(TokenType::LParen)) return OptU32();
  TRY_ASSIGN(uint32_t n, p.parse_bounded_u32(label, minimum, maximum));
  TRY(p.expect_token(TokenType::RParen));
  return OptU32(n);
}

Result<DataType> oracle_number(Parser& p) {
  OracleDataType::Number number;
  if (p.match_token(TokenType::LParen)) {
    if (!p.match_token(TokenType::Star)) {
      TRY_ASSIGN(uint32_t precision, p.parse_bounded_u32("Oracle NUMBER precision", 1, 38));
      number.precision = precision;
    }
    if (p.match_token(TokenType::Comma)) {
      TRY_ASSIGN(int64_t scale, p.parse_signed_number());
      if (scale < std::numeric_limits<int32_t>::min() || scale > std::numeric_limits<int32_t>::max())
        return p.error_at_current("Oracle NUMBER scale is out of range");
      if (scale < -84 || scale > 127) return p.error_at_current("Oracle NUMBER scale must be between -84 and 127");
      number.scale = static_cast<int32_t>(scale);
    }
    TRY(p.expect_token(TokenType::RParen));
  }
  return oracle_type(std::move(number));
}

Result<DataType> oracle_timestamp(Parser& p) {
  OracleDataType::Timestamp ts;
  TRY_ASSIGN(ts.precision, bounded_paren_number(p, "Oracle TIMESTAMP precision", 0, 9));
  ts.timezone = OracleTimeZoneKind::None;
  if (p.match_token(TokenType::With)) {
    if (p.match_token(TokenType::Local)) {
      if (!(p.match_text("TIME") && p.match_text("ZONE"))) return p.error_at_current("Expected LOCAL TIME ZONE");
      ts.timezone = OracleTimeZoneKind::WithLocalTimeZone;
    } else {
      if (!(p.match_text("TIME") && p.match_text("ZONE"))) return p.error_at_current("Expected TIME ZONE");
      ts.timezone = OracleTimeZoneKind::WithTimeZone;
    }
  } else if (p.match_text("WITHOUT")) {
    if (!(p.match_text("TIME") && p.match_text("ZONE"))) return p.error_at_current("Expected TIME ZONE");
  }
  return oracle_type(std::move(ts));
}

Result<std::optional<DataType>> oracle_interval(Parser& p) {
  if (p.match_text("YEAR")) {
    TRY_ASSIGN(OptU32 precision, bounded_paren_number(p, "Oracle INTERVAL YEAR precision", 0, 9));
    if (!(p.match_token(TokenType::To) && p.match_text("MONTH"))) return p.error_at_current("Expected TO MONTH");
    return std::optional<DataType>(oracle_type(OracleDataType::IntervalYearToMonth{.year_precision = precision}));
  }
  if (p.match_text("DAY")) {
    TRY_ASSIGN(OptU32 day_precision, bounded_paren_number(p, "Oracle INTERVAL DAY precision", 0, 9));
    if (!(p.match_token(TokenType::To) && p.match_text("SECOND"))) return p.error_at_current("Expected TO SECOND");
    TRY_ASSIGN(OptU32 fraction, bounded_paren_number(p, "Oracle INTERVAL SECOND precision", 0, 9));
    return std::optional<DataType>(oracle_type(
        OracleDataType::IntervalDayToSecond{.day_precision = day_precision, .fractional_seconds_precision = fraction}));
  }
  return std::optional<DataType>();
}

}  // namespace

Maybe<DataType> Parser::parse_oracle_data_type(std::string_view upper) {
  using Found = std::optional<DataType>;
  if (!dialect_is(DialectType::Oracle)) return Found();
  if (upper == "NUMBER") {
    TRY_ASSIGN(DataType t, oracle_number(*this));
    return Found(std::move(t));
  }
  if (upper == "FLOAT") {
    TRY_ASSIGN(OptU32 precision, bounded_paren_number(*this, "Oracle FLOAT precision", 1, 126));
    return Found(oracle_type(OracleDataType::Float{.precision = precision}));
  }
  if (upper == "BINARY_FLOAT") return Found(oracle_type(OracleDataType::BinaryFloat{}));
  if (upper == "BINARY_DOUBLE") return Found(oracle_type(OracleDataType::BinaryDouble{}));
  if (upper == "CHAR" || upper == "VARCHAR2" || upper == "NCHAR" || upper == "NVARCHAR2") {
    OracleCharacterKind kind = upper == "CHAR"       ? OracleCharacterKind::Char
                               : upper == "VARCHAR2" ? OracleCharacterKind::VarChar
                               : upper == "NCHAR"    ? OracleCharacterKind::NChar
                                                     : OracleCharacterKind::NVarChar;
    TRY_ASSIGN(DataType t, parse_oracle_character_type(kind));
    return Found(std::move(t));
  }
  if (upper == "DATE") return Found(oracle_type(OracleDataType::Date{}));
  if (upper == "TIMESTAMP") {
    TRY_ASSIGN(DataType t, oracle_timestamp(*this));
    return Found(std::move(t));
  }
  if (upper == "INTERVAL") return oracle_interval(*this);
  if (upper == "CLOB" || upper == "NCLOB") return Found(oracle_type(OracleDataType::Clob{.national = upper == "NCLOB"}));
  if (upper == "BLOB") return Found(oracle_type(OracleDataType::Blob{}));
  if (upper == "RAW") {
    TRY_ASSIGN(OptU32 length, bounded_paren_number(*this, "Oracle RAW length", 1, 4294967295u));
    return Found(oracle_type(OracleDataType::Raw{.length = length}));
  }
  if (upper == "LONG") return Found(oracle_type(OracleDataType::Long{.raw = match_text("RAW")}));
  if (upper == "ROWID") return Found(oracle_type(OracleDataType::RowId{}));
  return Found();
}

Result<uint32_t> Parser::parse_bounded_u32(std::string_view label, uint32_t minimum, uint32_t maximum) {
  TRY_ASSIGN(int64_t value, parse_signed_number());
  if (value < 0 || value > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    std::string message(label);
    message += " must be non-negative";
    return error_at_current_with_string(std::move(message));
  }
  if (value < minimum || value > maximum) {
    std::string message(label);
    message += " must be between ";
    message += std::to_string(minimum);
    message += " and ";
    message += std::to_string(maximum);
    return error_at_current_with_string(std::move(message));
  }
  return static_cast<uint32_t>(value);
}

Result<DataType> Parser::parse_oracle_character_type(OracleCharacterKind kind) {
  OracleDataType::Character c{.kind = kind};
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(uint32_t length, parse_bounded_u32("Oracle character length", 1, 4294967295u));
    c.length = length;
    if (kind == OracleCharacterKind::Char || kind == OracleCharacterKind::VarChar) {
      if (match_text("BYTE")) c.semantics = OracleLengthSemantics::Byte;
      else if (match_text("CHAR")) c.semantics = OracleLengthSemantics::Char;
    }
    TRY(expect_token(TokenType::RParen));
  }
  return oracle_type(std::move(c));
}

std::string Parser::collect_clickhouse_type_args() {
  std::string out;
  std::size_t depth = 0;
  bool blank_pending = false;
  while (!at_end()) {
    const Token& t = token_list[current];
    switch (t.token_type) {
      case TokenType::LParen:
        out += '(';
        ++depth;
        blank_pending = false;
        break;
      case TokenType::RParen:
        if (depth == 0) return out;
        out += ')';
        --depth;
        blank_pending = true;
        break;
      case TokenType::Comma:
        out += ", ";
        blank_pending = false;
        break;
      case TokenType::Dot:
        out += '.';
        blank_pending = false;
        break;
      case TokenType::Dash:
        out += '-';
        blank_pending = false;
        break;
      case TokenType::Plus:
        out += " + ";
        blank_pending = false;
        break;
      case TokenType::Eq:
        out += " = ";
        blank_pending = false;
        break;
      case TokenType::String:
      case TokenType::DollarString:
        if (blank_pending) out += ' ';
        append_quoted(out, t.text(), '\'');
        blank_pending = true;
        break;
      case TokenType::QuotedIdentifier:
        if (blank_pending) out += ' ';
        append_quoted(out, t.text(), '"');
        blank_pending = true;
        break;
      default:
        if (blank_pending) out += ' ';
        out += t.text();
        blank_pending = true;
        break;
    }
    ++current;
  }
  return out;
}

Result<DataType> Parser::parse_collate_suffix(DataType type) {
  if (!match_token(TokenType::Collate) && !match_word("COLLATE")) return type;
  std::size_t first = current;
  if (check(TokenType::String)) {
    advance();
  } else {
    TRY(expect_identifier_or_keyword_name());
    while (match_token(TokenType::Dot)) TRY(expect_identifier_or_keyword_name());
  }
  std::string collation = has_source
                              ? source_slice(token_list[first].start, token_list[current - 1].end)
                              : tokens_to_text(first, current);
  std::string text;
  if (dialect_in(kCollateAsStringDialects) &&
      (type.is<DataType::Char>() || type.is<DataType::VarChar>() || type.is<DataType::String>() ||
       type.is<DataType::Text>())) {
    text = "STRING";
  } else {
    text = data_type_to_text(type);
  }
  text += " COLLATE ";
  text += collation;
  return custom_type(std::move(text));
}

}  // namespace zsql
