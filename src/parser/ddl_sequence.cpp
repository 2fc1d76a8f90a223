// CREATE SEQUENCE and ALTER SEQUENCE with their options in written order.
#include <charconv>

#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

Result<int64_t> Parser::parse_signed_integer() {
  const bool negative = match_token(TokenType::Dash);
  TRY_ASSIGN(Token number, expect_token(TokenType::Number));
  std::string_view text = number.text();
  bool text_negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    text_negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Digits only; the magnitude is read unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  bool valid = !text.empty();
  for (char c : text) valid = valid && c >= '0' && c <= '9';
  if (valid) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    valid = ec == std::errc() && end == text.data() + text.size();
  }
  const uint64_t limit = text_negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (!valid || magnitude > limit) return error_at_current_with_string("Invalid integer: " + number.text_to_string());
  int64_t value = text_negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if (negative) {
    if (value == INT64_MIN) return error_at_current_with_string("Invalid integer: " + number.text_to_string());
    value = -value;
  }
  return value;
}

Result<Expression> Parser::parse_create_sequence(bool temporary, bool or_replace) {
  TRY(expect_token(TokenType::Sequence));
  CreateSequence seq;
  seq.temporary = temporary;
  seq.or_replace = or_replace;
  if (check(TokenType::If) && check_next(TokenType::Not)) {
    const Token* third = peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      advance();
      advance();
      advance();
      seq.if_not_exists = true;
    }
  }
  TRY_ASSIGN(seq.name, parse_table_name());
  if (match_token(TokenType::As)) {
    TRY_ASSIGN(DataType type, parse_type());
    seq.as_type = std::move(type);
  }
  match_token(TokenType::With);
  auto note = [&seq](SequenceOptionKind kind) { seq.property_order.push_back(kind); };
  auto modifier = [this]() -> std::string {
    if (match_word("EXTEND")) return "EXTEND";
    if (match_word("NOEXTEND")) return "NOEXTEND";
    return "";
  };
  while (true) {
    match_token(TokenType::Comma);
    if (at_end()) break;
    if (match_token(TokenType::Increment) || match_word("INCREMENT")) {
      match_token(TokenType::By);
      match_token(TokenType::Eq);
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.increment = n;
      note(SequenceOptionKind::Increment);
    } else if (check(TokenType::Semicolon)) {
      break;
    } else if (check(TokenType::No) && check_next(TokenType::Minvalue)) {
      advance();
      advance();
      seq.minvalue = SequenceBound(SequenceBound::None{});
      note(SequenceOptionKind::Minvalue);
    } else if (match_token(TokenType::Minvalue)) {
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.minvalue = SequenceBound(SequenceBound::Value(n));
      note(SequenceOptionKind::Minvalue);
    } else if (match_word("NOMINVALUE")) {
      seq.minvalue = SequenceBound(SequenceBound::None{});
      note(SequenceOptionKind::NoMinvalueWord);
    } else if (check(TokenType::No) && check_next(TokenType::Maxvalue)) {
      advance();
      advance();
      seq.maxvalue = SequenceBound(SequenceBound::None{});
      note(SequenceOptionKind::Maxvalue);
    } else if (match_token(TokenType::Maxvalue)) {
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.maxvalue = SequenceBound(SequenceBound::Value(n));
      note(SequenceOptionKind::Maxvalue);
    } else if (match_word("NOMAXVALUE")) {
      seq.maxvalue = SequenceBound(SequenceBound::None{});
      note(SequenceOptionKind::NoMaxvalueWord);
    } else if (match_token(TokenType::Cache)) {
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.cache = n;
      note(SequenceOptionKind::Cache);
    } else if (match_token(TokenType::Start)) {
      match_token(TokenType::With);
      match_token(TokenType::Eq);
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.start = n;
      note(SequenceOptionKind::Start);
    } else if (match_word("NOCACHE")) {
      note(SequenceOptionKind::NoCacheWord);
    } else if (match_token(TokenType::Order)) {
      seq.order = true;
      note(SequenceOptionKind::Order);
    } else if (match_token(TokenType::Cycle)) {
      seq.cycle = true;
      note(SequenceOptionKind::Cycle);
    } else if (match_token(TokenType::NoCycle)) {
      seq.cycle = false;
      note(SequenceOptionKind::NoCycleWord);
    } else if (match_token(TokenType::Owned)) {
      TRY(expect_token(TokenType::By));
      if (match_word("NONE")) {
        seq.owned_by = std::nullopt;
        seq.owned_by_none = true;
      } else {
        TRY_ASSIGN(TableRef owner, parse_table_name());
        seq.owned_by = std::move(owner);
      }
      note(SequenceOptionKind::OwnedBy);
    } else if (match_token(TokenType::No)) {
      if (match_token(TokenType::Cache)) {
        note(SequenceOptionKind::NoCache);
      } else if (match_token(TokenType::Cycle)) {
        seq.cycle = false;
        note(SequenceOptionKind::NoCycle);
      } else if (match_token(TokenType::Maxvalue)) {
        seq.maxvalue = SequenceBound(SequenceBound::None{});
        note(SequenceOptionKind::Maxvalue);
      } else if (match_token(TokenType::Minvalue)) {
        seq.minvalue = SequenceBound(SequenceBound::None{});
        note(SequenceOptionKind::Minvalue);
      } else {
        break;
      }
    } else if (match_word("NOORDER")) {
      seq.order = false;
      note(SequenceOptionKind::NoOrder);
    } else if (match_token(TokenType::Comment) || match_word("COMMENT")) {
      TRY(expect_token(TokenType::Eq));
      TRY_ASSIGN(Token text, expect_token(TokenType::String));
      seq.comment = text.text_to_string();
      note(SequenceOptionKind::Comment);
    } else if (match_word("SHARING")) {
      TRY(expect_token(TokenType::Eq));
      TRY_ASSIGN(std::string sharing, expect_identifier_or_keyword_name());
      seq.sharing = std::move(sharing);
      note(SequenceOptionKind::Sharing);
    } else if (match_word("NOKEEP")) {
      note(SequenceOptionKind::NoKeep);
    } else if (match_token(TokenType::Keep) || match_word("KEEP")) {
      note(SequenceOptionKind::Keep);
    } else if (match_word("SCALE")) {
      seq.scale_modifier = modifier();
      note(SequenceOptionKind::Scale);
    } else if (match_word("NOSCALE")) {
      note(SequenceOptionKind::NoScale);
    } else if (match_word("SHARD")) {
      seq.shard_modifier = modifier();
      note(SequenceOptionKind::Shard);
    } else if (match_word("NOSHARD")) {
      note(SequenceOptionKind::NoShard);
    } else if (match_word("SESSION")) {
      note(SequenceOptionKind::Session);
    } else if (match_word("GLOBAL")) {
      note(SequenceOptionKind::Global);
    } else {
      break;
    }
  }
  return Expression::make<NodeKind::CreateSequence>(std::move(seq));
}

Result<Expression> Parser::parse_alter_sequence() {
  TRY(expect_token(TokenType::Sequence));
  AlterSequence seq;
  if (check(TokenType::If) && check_next(TokenType::Exists)) {
    advance();
    advance();
    seq.if_exists = true;
  }
  TRY_ASSIGN(seq.name, parse_table_name());
  while (!at_end()) {
    if (match_token(TokenType::Increment) || match_word("INCREMENT")) {
      match_token(TokenType::By);
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.increment = n;
    } else if (check(TokenType::Semicolon)) {
      break;
    } else if (match_token(TokenType::Cache)) {
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.cache = n;
    } else if (check(TokenType::No)) {
      if (check_next(TokenType::Minvalue)) {
        seq.minvalue = SequenceBound(SequenceBound::None{});
      } else if (check_next(TokenType::Maxvalue)) {
        seq.maxvalue = SequenceBound(SequenceBound::None{});
      } else {
        break;
      }
      advance();
      advance();
    } else if (match_token(TokenType::Minvalue)) {
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.minvalue = SequenceBound(SequenceBound::Value(n));
    } else if (match_token(TokenType::Maxvalue)) {
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.maxvalue = SequenceBound(SequenceBound::Value(n));
    } else if (match_token(TokenType::Start)) {
      match_token(TokenType::With);
      TRY_ASSIGN(int64_t n, parse_signed_integer());
      seq.start = n;
    } else if (match_token(TokenType::Cycle)) {
      seq.cycle = true;
    } else if (match_token(TokenType::NoCycle)) {
      seq.cycle = false;
    } else if (match_token(TokenType::Owned)) {
      TRY(expect_token(TokenType::By));
      if (match_word("NONE")) {
        seq.owned_by = std::optional<TableRef>();
      } else {
        TRY_ASSIGN(TableRef owner, parse_table_name());
        seq.owned_by = std::optional<TableRef>(std::move(owner));
      }
    } else if (match_token(TokenType::Restart)) {
      if (match_token(TokenType::With) || check(TokenType::Number) || check(TokenType::Dash)) {
        TRY_ASSIGN(int64_t n, parse_signed_integer());
        seq.restart = std::optional<int64_t>(n);
      } else {
        seq.restart = std::optional<int64_t>();
      }
    } else {
      break;
    }
  }
  return Expression::make<NodeKind::AlterSequence>(std::move(seq));
}

}  // namespace zsql
