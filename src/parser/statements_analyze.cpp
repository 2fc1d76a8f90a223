// ANALYZE: option words, target, column list, partition, WITH clauses, action and PROPERTIES; the
// action readers and the PARTITION / SUBPARTITION clause.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::identifier_node;
using stmt::iequals;
using stmt::upper;
using T = TokenType;

namespace {

Expression property_node(Expression key, std::optional<Expression> value) {
  return Expression::make<NodeKind::Property>(Property{.this_ = std::move(key), .value = std::move(value)});
}

// The text of a number literal; empty for anything else.
std::string number_text(const Expression& node) {
  if (const Literal* literal = node.get_if<Literal>())
    if (const auto* number = literal->get_if<Literal::Number>()) return number->value;
  return {};
}

// Values after FOR COLUMNS and HISTOGRAM ON.
Result<std::vector<Expression>> read_column_values(Parser& p) {
  std::vector<Expression> values;
  for (;;) {
    TRY_ASSIGN(std::optional<Expression> value, p.parse_option_value_expression());
    if (!value) break;
    values.push_back(std::move(*value));
    if (!p.match_token(T::Comma)) break;
  }
  return values;
}

// INTO [TEMPORARY] [UNLOGGED] [TABLE] name.
std::optional<Expression> read_into_target(Parser& p) {
  if (!p.match_token(T::Into)) return std::nullopt;
  p.match_token(T::Temporary);
  p.match_word("UNLOGGED");
  p.match_token(T::Table);
  return p.parse_dotted_name();
}

using ActionReader = MaybeExpr (*)(Parser&);

MaybeExpr column_set_action(Parser& p) { return p.parse_analyze_column_set(); }

// The action words and their readers, in the order they are tried.
constexpr std::pair<std::string_view, ActionReader> kActions[] = {
    {"COMPUTE", [](Parser& p) { return p.parse_analyze_statistics(); }},
    {"DELETE", [](Parser& p) { return p.parse_analyze_delete(); }},
    {"VALIDATE", [](Parser& p) { return p.parse_analyze_validate(); }},
    {"LIST", [](Parser& p) { return p.parse_analyze_list_chained_rows(); }},
    {"DROP", [](Parser& p) { return p.parse_analyze_histogram(); }},
    {"UPDATE", [](Parser& p) { return p.parse_analyze_histogram(); }},
};

// An action word at the cursor: its node, nothing (no action word, or its reader answered nothing),
// or an error. `matched` tells whether an action word was consumed.
MaybeExpr read_action(Parser& p, bool& matched) {
  matched = false;
  for (const auto& [word, reader] : kActions) {
    if (p.match_text_sequence({word})) {
      matched = true;
      return reader(p);
    }
  }
  if (p.match_any_text({"ALL", "PREDICATE"})) {
    matched = true;
    return column_set_action(p);
  }
  return std::optional<Expression>();
}

bool at_action_word(const Parser& p) {
  for (const auto& [word, reader] : kActions)
    if (p.check_text(word)) return true;
  return p.check_text("ALL") || p.check_text("PREDICATE");
}

}  // namespace

Result<Expression> Parser::parse_analyze() {
  Analyze node;
  if (at_end()) return Expression::make<NodeKind::Analyze>(std::move(node));
  while (match_any_text({"VERBOSE", "SKIP_LOCKED", "BUFFER_USAGE_LIMIT", "FULL", "SAMPLE"})) {
    std::string word = upper(previous_text());
    if (word == "BUFFER_USAGE_LIMIT") {
      TRY_ASSIGN(std::optional<Expression> number, parse_number());
      if (number) node.options.push_back(identifier_node("BUFFER_USAGE_LIMIT " + number_text(*number)));
    } else {
      node.options.push_back(identifier_node(std::move(word)));
    }
  }
  if (match_token(T::Table)) {
    node.kind = "TABLE";
    node.this_ = parse_dotted_name();
  } else if (match_token(T::Index)) {
    node.kind = "INDEX";
    node.this_ = parse_dotted_name();
  } else if (match_text_sequence({"TABLES"})) {
    if (check(T::In) || check(T::From)) {
      node.kind = "TABLES " + upper(advance_text());
      TRY_ASSIGN(std::string name, expect_identifier_name());
      node.this_ = identifier_node(std::move(name));
    } else {
      node.kind = "TABLES";
    }
  } else if (match_text_sequence({"DATABASE"})) {
    node.kind = "DATABASE";
    node.this_ = parse_dotted_name();
  } else if (match_text_sequence({"CLUSTER"})) {
    node.kind = "CLUSTER";
    node.this_ = parse_dotted_name();
  } else if (match_any_text({"LOCAL", "NO_WRITE_TO_BINLOG"})) {
    node.options.push_back(identifier_node(upper(previous_text())));
    if (match_token(T::Table)) node.kind = "TABLE";
    node.this_ = parse_dotted_name();
  } else if (at_action_word(*this)) {
    bool matched = false;
    TRY_ASSIGN(node.expression, read_action(*this, matched));
  } else {
    node.this_ = parse_dotted_name();
  }
  if (node.this_ && check(T::LParen)) {
    advance();
    do {
      TRY_ASSIGN(std::string column, expect_identifier_or_keyword_name());
      node.columns.push_back(std::move(column));
    } while (match_token(T::Comma));
    TRY(expect_token(T::RParen));
  }
  node.partition = parse_partition_clause();
  if (match_text_sequence({"WITH", "SYNC", "MODE"})) {
    node.mode = identifier_node("WITH SYNC MODE");
  } else if (match_text_sequence({"WITH", "ASYNC", "MODE"})) {
    node.mode = identifier_node("WITH ASYNC MODE");
  } else if (match_text_sequence({"WITH"})) {
    if (match_token(T::LParen)) {
      for (;;) {
        std::optional<Expression> key = parse_name_or_string();
        if (!key) break;
        std::optional<Expression> value;
        if (match_token(T::Eq)) {
          TRY_ASSIGN(value, parse_primary());
        }
        node.properties.push_back(property_node(std::move(*key), std::move(value)));
        if (!match_token(T::Comma)) break;
      }
      TRY(expect_token(T::RParen));
    }
  }
  if (!node.expression) {
    bool matched = false;
    TRY_ASSIGN(node.expression, read_action(*this, matched));
  }
  if (node.properties.empty() && match_text_sequence({"PROPERTIES"}) && match_token(T::LParen)) {
    for (;;) {
      Expression key;
      if (check(T::String)) {
        key = qn::string_literal(advance_text());
      } else if (std::optional<Expression> name = parse_name_or_string()) {
        key = std::move(*name);
      } else {
        key = identifier_node("");
      }
      std::optional<Expression> value;
      if (match_token(T::Eq)) {
        TRY_ASSIGN(value, parse_primary());
      }
      node.properties.push_back(property_node(std::move(key), std::move(value)));
      if (!match_token(T::Comma)) break;
    }
    TRY(expect_token(T::RParen));
  }
  return Expression::make<NodeKind::Analyze>(std::move(node));
}

MaybeExpr Parser::parse_analyze_statistics() {
  AnalyzeStatistics node;
  node.kind = upper(previous_text());
  if (match_text_sequence({"DELTA"})) node.option = identifier_node("DELTA");
  if (!match_text_sequence({"STATISTICS"})) return std::optional<Expression>();
  if (match_text_sequence({"NOSCAN"})) {
    node.this_ = identifier_node("NOSCAN");
  } else if (match_token(T::For)) {
    if (match_text_sequence({"ALL", "COLUMNS"})) {
      node.this_ = identifier_node("FOR ALL COLUMNS");
    } else if (match_text_sequence({"COLUMNS"})) {
      node.this_ = identifier_node("FOR COLUMNS");
      TRY_ASSIGN(node.expressions, read_column_values(*this));
    }
  } else if (match_text_sequence({"SAMPLE"})) {
    TRY_ASSIGN(std::optional<Expression> number, parse_number());
    if (number) {
      AnalyzeSample sample;
      sample.kind = match_token(T::Percent) ? "PERCENT" : "";
      sample.sample = std::move(*number);
      node.expressions.push_back(Expression::make<NodeKind::AnalyzeSample>(std::move(sample)));
    }
  }
  return std::optional<Expression>(Expression::make<NodeKind::AnalyzeStatistics>(std::move(node)));
}

MaybeExpr Parser::parse_analyze_delete() {
  AnalyzeDelete node;
  if (match_text_sequence({"SYSTEM"})) {
    if (!match_text_sequence({"STATISTICS"})) return std::optional<Expression>();
    node.kind = "SYSTEM";
  } else if (!match_text_sequence({"STATISTICS"})) {
    return std::optional<Expression>();
  }
  return std::optional<Expression>(Expression::make<NodeKind::AnalyzeDelete>(std::move(node)));
}

MaybeExpr Parser::parse_analyze_validate() {
  AnalyzeValidate node;
  if (match_text_sequence({"REF", "UPDATE"})) {
    node.kind = "REF";
    node.this_ = identifier_node(match_text_sequence({"SET", "DANGLING", "TO", "NULL"}) ? "UPDATE SET DANGLING TO NULL"
                                                                                          : "UPDATE");
  } else if (match_text_sequence({"STRUCTURE"})) {
    node.kind = "STRUCTURE";
    if (match_text_sequence({"CASCADE", "FAST"})) {
      node.this_ = identifier_node("CASCADE FAST");
    } else if (match_text_sequence({"CASCADE", "COMPLETE"})) {
      if (match_any_text({"ONLINE", "OFFLINE"})) {
        node.this_ = identifier_node("CASCADE COMPLETE " + upper(previous_text()));
        node.expression = read_into_target(*this);
      }
    }
  } else {
    return std::optional<Expression>();
  }
  return std::optional<Expression>(Expression::make<NodeKind::AnalyzeValidate>(std::move(node)));
}

MaybeExpr Parser::parse_analyze_list_chained_rows() {
  if (!match_text_sequence({"CHAINED", "ROWS"})) return std::optional<Expression>();
  AnalyzeListChainedRows node;
  node.expression = read_into_target(*this);
  return std::optional<Expression>(Expression::make<NodeKind::AnalyzeListChainedRows>(std::move(node)));
}

MaybeExpr Parser::parse_analyze_histogram() {
  AnalyzeHistogram node;
  node.this_ = identifier_node(upper(previous_text()));
  if (!match_text_sequence({"HISTOGRAM", "ON"})) return std::optional<Expression>();
  TRY_ASSIGN(node.expressions, read_column_values(*this));
  if (match_text_sequence({"USING", "DATA"})) {
    if (check(T::String)) node.expression = identifier_node("USING DATA " + stmt::sql_string(advance_text()));
    else node.expression = identifier_node("USING DATA");
  }
  if (match_token(T::With)) {
    std::optional<std::string> mode, buckets;
    auto read_buckets = [&]() -> Status {
      TRY_ASSIGN(std::optional<Expression> number, parse_number());
      if (number && match_text_sequence({"BUCKETS"})) buckets = "WITH " + number_text(*number) + " BUCKETS";
      return ok_status();
    };
    if (match_any_text({"SYNC", "ASYNC"})) {
      std::string word = upper(previous_text());
      if (match_text_sequence({"MODE"})) mode = "WITH " + word + " MODE";
      if (match_token(T::With)) TRY(read_buckets());
    } else {
      TRY(read_buckets());
    }
    if (mode && buckets) node.expression = identifier_node(*mode + " " + *buckets);
    else if (mode) node.expression = identifier_node(std::move(*mode));
    else if (buckets) node.expression = identifier_node(std::move(*buckets));
  }
  if (match_any_text({"MANUAL", "AUTO"})) {
    std::string word = upper(previous_text());
    if (match_token(T::Update)) node.update_options = identifier_node(std::move(word));
  }
  return std::optional<Expression>(Expression::make<NodeKind::AnalyzeHistogram>(std::move(node)));
}

std::optional<Expression> Parser::parse_analyze_column_set() {
  std::string word = upper(previous_text());
  if (!match_text_sequence({"COLUMNS"})) return std::nullopt;
  return identifier_node(word + " COLUMNS");
}

std::optional<Expression> Parser::parse_partition_clause() {
  if (!match_any_text({"PARTITION", "SUBPARTITION"})) return std::nullopt;
  Partition partition;
  partition.subpartition = iequals(previous_text(), "SUBPARTITION");
  if (match_token(T::LParen)) {
    for (;;) {
      Result<Expression> item = parse_or();
      if (!item.ok()) break;
      partition.expressions.push_back(std::move(*item));
      if (!match_token(T::Comma)) break;
    }
    match_token(T::RParen);
  }
  return Expression::make<NodeKind::Partition>(std::move(partition));
}

}  // namespace zsql
