// Row sampling: the query-level reader (TABLESAMPLE, SAMPLE, USING SAMPLE) and the table-level
// reader (TABLESAMPLE / SAMPLE after a FROM item, with the ClickHouse and Teradata bare forms).
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

// A method word before the size; consumed when present.
std::optional<SampleMethod> match_method_word(Parser& p) {
  if (p.match_token(T::Bernoulli)) return SampleMethod::Bernoulli;
  if (p.match_token(T::System)) return SampleMethod::System;
  if (p.match_token(T::Block)) return SampleMethod::Block;
  if (p.match_token(T::Row)) return SampleMethod::Row;
  if (p.match_word("RESERVOIR")) return SampleMethod::Reservoir;
  return std::nullopt;
}

// BUCKET x [OUT] [OF] y [ON field], after the word BUCKET.
Result<Sample> read_bucket(Parser& p, bool parenthesized) {
  Sample s;
  TRY_ASSIGN(Expression numerator, p.parse_primary());
  p.match_word("OUT");
  p.match_token(T::Of);
  TRY_ASSIGN(Expression denominator, p.parse_primary());
  if (p.match_token(T::On)) {
    TRY_ASSIGN(s.bucket_field, p.parse_primary());
  }
  if (parenthesized) TRY(p.expect_token(T::RParen));
  s.method = SampleMethod::Bucket;
  s.size = numerator.clone();
  s.bucket_numerator = std::move(numerator);
  s.bucket_denominator = std::move(denominator);
  s.explicit_method = true;
  return s;
}

// SEED ( n ) or REPEATABLE ( n ).
Status read_seed(Parser& p, Sample& s) {
  bool seed_word = p.check_text("SEED");
  if (!(seed_word || p.check_text("REPEATABLE"))) return ok_status();
  p.advance();
  TRY(p.expect_token(T::LParen));
  TRY_ASSIGN(s.seed, p.parse_expression_guarded());
  TRY(p.expect_token(T::RParen));
  s.use_seed_keyword = seed_word;
  return ok_status();
}

}  // namespace

Maybe<Sample> Parser::parse_select_sample() {
  Sample s;
  if (match_token(T::Sample)) {
    s.use_sample_keyword = true;
  } else if (check(T::Using) && check_next(T::Sample)) {
    current += 2;
    s.use_sample_keyword = true;
    s.is_using_sample = true;
  } else if (!match_token(T::TableSample)) {
    return std::optional<Sample>();
  }
  std::optional<SampleMethod> method_word = match_method_word(*this);
  SampleMethod method = method_word.value_or(SampleMethod::Bernoulli);
  bool parenthesized = match_token(T::LParen);
  if (match_word("BUCKET")) {
    TRY_ASSIGN(Sample bucket, read_bucket(*this, parenthesized));
    bucket.use_sample_keyword = s.use_sample_keyword;
    bucket.is_using_sample = s.is_using_sample;
    return std::optional<Sample>(std::move(bucket));
  }
  TRY_ASSIGN(s.size, parse_unary());
  bool unit = false;
  if (match_token(T::Rows)) {
    unit = true;
    if (!method_word) method = SampleMethod::Row;
  } else if (match_token(T::Percent)) {
    unit = true;
    s.is_percent = true;
    if (!method_word) method = SampleMethod::Percent;
  }
  s.unit_after_size = unit;
  if (parenthesized) TRY(expect_token(T::RParen));
  bool method_list = false;
  bool list_method = false;
  if (s.is_using_sample && match_token(T::LParen)) {
    method_list = true;
    if (match_word("BERNOULLI") || match_token(T::Bernoulli)) {
      method = SampleMethod::Bernoulli;
      list_method = true;
    } else if (match_word("SYSTEM") || match_token(T::System)) {
      method = SampleMethod::System;
      list_method = true;
    } else if (match_word("RESERVOIR")) {
      method = SampleMethod::Reservoir;
      list_method = true;
    }
    if (match_token(T::Comma)) {
      TRY_ASSIGN(s.seed, parse_expression_guarded());
    }
    TRY(expect_token(T::RParen));
  } else {
    TRY(read_seed(*this, s));
  }
  if (s.is_using_sample && !method_word) {
    if (!unit && !method_list) {
      method = SampleMethod::Reservoir;
    } else if (unit && !list_method) {
      if (method == SampleMethod::Percent) method = SampleMethod::System;
      else if (method == SampleMethod::Row) method = SampleMethod::Reservoir;
    }
  }
  s.method = method;
  s.explicit_method = true;
  s.method_before_size = true;
  return std::optional<Sample>(std::move(s));
}

Maybe<Sample> Parser::parse_table_sample() {
  Sample s;
  bool sample_keyword = false;
  if (match_token(T::Sample)) sample_keyword = true;
  else if (!match_token(T::TableSample)) return std::optional<Sample>();
  s.use_sample_keyword = sample_keyword;
  if (sample_keyword && !check(T::LParen)) {
    if (dialect_is(DialectType::ClickHouse)) {
      TRY_ASSIGN(s.size, parse_expression_guarded());
      if (match_token(T::Offset)) {
        TRY_ASSIGN(s.offset, parse_expression_guarded());
      }
      s.method = SampleMethod::Bernoulli;
      return std::optional<Sample>(std::move(s));
    }
    if (dialect_is(DialectType::Teradata)) {
      std::vector<Expression> sizes;
      do {
        TRY_ASSIGN(Expression size, parse_unary());
        sizes.push_back(std::move(size));
      } while (match_token(T::Comma));
      if (sizes.size() == 1) s.size = std::move(sizes.front());
      else s.size = qn::tuple_node(std::move(sizes));
      s.method = SampleMethod::Percent;
      return std::optional<Sample>(std::move(s));
    }
  }
  std::optional<SampleMethod> method_word = match_method_word(*this);
  TRY(expect_token(T::LParen));
  if (match_word("BUCKET")) {
    TRY_ASSIGN(Sample bucket, read_bucket(*this, true));
    bucket.use_sample_keyword = sample_keyword;
    return std::optional<Sample>(std::move(bucket));
  }
  SampleMethod method = method_word.value_or(SampleMethod::Bernoulli);
  TRY_ASSIGN(s.size, parse_unary());
  if (match_token(T::Rows)) {
    s.unit_after_size = true;
    if (!method_word) method = SampleMethod::Row;
  } else if (check(T::Percent) && (qn::iequals(current_text(), "PERCENT") || current_text() == "%")) {
    advance();
    s.unit_after_size = true;
    s.is_percent = true;
    if (!method_word) method = SampleMethod::Percent;
  }
  TRY(expect_token(T::RParen));
  TRY(read_seed(*this, s));
  s.method = method;
  s.explicit_method = s.method_before_size = method_word.has_value();
  return std::optional<Sample>(std::move(s));
}

}  // namespace zsql
