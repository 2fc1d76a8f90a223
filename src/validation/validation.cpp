#include "validation/validation.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ast/walk.hpp"

namespace zsql {
namespace {

using K = NodeKind;

constexpr NodeKind kStatementKinds[] = {
    K::Select, K::Union, K::Intersect, K::Except, K::Subquery, K::PipeOperator, K::Pivot, K::Unpivot,
    K::Values, K::Insert, K::Update, K::Delete, K::Copy, K::Put, K::TryCatch, K::CreateTable, K::DropTable,
    K::Undrop, K::AlterTable, K::SplitTable, K::FlashbackTable, K::CreateIndex, K::DropIndex, K::CreateView,
    K::DropView, K::AlterView, K::AlterIndex, K::Truncate, K::Use, K::Cache, K::Uncache, K::LoadData,
    K::Pragma, K::Grant, K::Revoke, K::Comment, K::SetStatement, K::CreateSchema, K::DropSchema,
    K::DropNamespace, K::CreateDatabase, K::DropDatabase, K::CreateFunction, K::DropFunction,
    K::CreateProcedure, K::DropProcedure, K::CreateSequence, K::CreateSynonym, K::DropSequence,
    K::AlterSequence, K::CreateTrigger, K::DropTrigger, K::CreateType, K::DropType, K::Describe, K::Show,
    K::Command, K::Kill, K::Prepare, K::Execute, K::CreateTask, K::Raw, K::Refresh, K::LockingStatement,
    K::TruncateTable, K::Attach, K::Detach, K::Install, K::Summarize, K::Declare, K::Set, K::Transaction,
    K::Commit, K::Rollback, K::AlterSession, K::Analyze, K::AnalyzeStatistics, K::AnalyzeHistogram,
    K::AnalyzeSample, K::AnalyzeListChainedRows, K::AnalyzeDelete, K::Merge, K::ReturnStmt,
};

constexpr NodeKind kAggregateKinds[] = {
    K::AggregateFunction, K::Count,   K::Sum,     K::Avg,      K::Min,         K::Max,
    K::GroupConcat,       K::StringAgg, K::ListAgg, K::ArrayAgg, K::ApproxDistinct,
};

template <size_t N>
bool kind_in(NodeKind k, const NodeKind (&kinds)[N]) {
  return std::find(std::begin(kinds), std::end(kinds), k) != std::end(kinds);
}

constexpr std::string_view kNotAStatement = "Invalid expression / Unexpected token";
constexpr std::string_view kSelectStar =
    "SELECT * is discouraged; specify columns explicitly for better performance and maintainability";
constexpr std::string_view kAggregateWithoutGroupBy =
    "Mixing aggregate functions with non-aggregated columns without GROUP BY may cause errors in strict SQL mode";
constexpr std::string_view kDistinctOrderBy = "DISTINCT with ORDER BY: ensure ORDER BY columns are in SELECT list";
constexpr std::string_view kLimitWithoutOrderBy = "LIMIT without ORDER BY produces non-deterministic results";

ValidationErrorInfo finding(std::string code, std::string message, Severity severity) {
  ValidationErrorInfo f;
  f.code = std::move(code);
  f.message = std::move(message);
  f.severity = severity;
  return f;
}

template <class OptionalSpan>
void place_at(ValidationErrorInfo& f, const OptionalSpan& span) {
  if (!span) return;
  f.line = span->line;
  f.col = span->column;
  f.start_offset = span->start;
  f.end_offset = span->end;
}

// The first node of the pre-order walk (root first, children in slot order) for which `f`
// holds.
template <typename F>
const Expression* find_pre_order(const Expression& root, F&& f) {
  DfsIter walk(root);
  while (const Expression* n = walk.next())
    if (f(*n)) return n;
  return nullptr;
}

// The text that names what follows a trailing comma, or nothing when the comma is allowed.
std::optional<std::string_view> trailing_comma_follower(const Token* next) {
  if (!next) return "end of statement";
  switch (next->token_type) {
    case TokenType::Semicolon: return "end of statement";
    case TokenType::Except: return "EXCEPT";
    case TokenType::From: return "FROM";
    case TokenType::GroupBy: return "GROUP BY";
    case TokenType::Having: return "HAVING";
    case TokenType::Intersect: return "INTERSECT";
    case TokenType::Limit: return "LIMIT";
    case TokenType::Offset: return "OFFSET";
    case TokenType::OrderBy:
    case TokenType::Order: return "ORDER BY";
    case TokenType::Qualify: return "QUALIFY";
    case TokenType::Union: return "UNION";
    case TokenType::Where: return "WHERE";
    case TokenType::Window: return "WINDOW";
    default: return std::nullopt;
  }
}

}  // namespace

std::string_view severity_name(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

bool is_statement_node(const Expression& node) {
  const Expression* n = &node;
  while (n->is(K::Alias) || n->is(K::Annotated))
    n = n->is(K::Alias) ? &n->as<Alias>().this_ : &n->as<Annotated>().this_;
  return kind_in(n->kind(), kStatementKinds);
}

ValidationErrorInfo finding_from_parse_error(const CoreError& error) {
  const char* code = nullptr;
  switch (error.kind) {
    case CoreError::Kind::Syntax: code = "E001"; break;
    case CoreError::Kind::Tokenize: code = "E002"; break;
    case CoreError::Kind::Parse: code = "E003"; break;
    default: return finding("E000", to_string(error), Severity::Error);
  }
  ValidationErrorInfo f = finding(code, error.message, Severity::Error);
  f.line = error.line;
  f.col = error.column;
  f.start_offset = error.start;
  f.end_offset = error.end;
  return f;
}

std::optional<ValidationErrorInfo> trailing_comma_finding(std::span<const Token> tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].token_type != TokenType::Comma) continue;
    auto follower = trailing_comma_follower(i + 1 < tokens.size() ? &tokens[i + 1] : nullptr);
    if (!follower) continue;
    ValidationErrorInfo f = finding(
        "E005", fmt::format("Trailing comma before {} is not allowed in strict syntax mode", *follower), Severity::Error);
    f.line = tokens[i].line;
    f.col = tokens[i].column;
    return f;
  }
  return std::nullopt;
}

std::vector<ValidationErrorInfo> select_lints(const Expression& statement) {
  std::vector<ValidationErrorInfo> out;
  if (!statement.is(K::Select)) return out;
  const Select& select = statement.as<Select>();

  if (const Expression* star = find_pre_order(statement, [](const Expression& n) { return n.is(K::Star); })) {
    out.push_back(finding("W001", std::string(kSelectStar), Severity::Warning));
    place_at(out.back(), star->as<Star>().span);
  }

  if (!select.group_by &&
      find_pre_order(statement, [](const Expression& n) { return kind_in(n.kind(), kAggregateKinds); })) {
    for (const Expression& item : select.expressions) {
      if (!item.is(K::Column) && !item.is(K::Identifier)) continue;
      out.push_back(finding("W002", std::string(kAggregateWithoutGroupBy), Severity::Warning));
      place_at(out.back(), item.is(K::Column) ? item.as<Column>().span : item.as<Identifier>().span);
      break;
    }
  }

  if (select.distinct && select.order_by)
    out.push_back(finding("W003", std::string(kDistinctOrderBy), Severity::Warning));
  if (select.limit && !select.order_by)
    out.push_back(finding("W004", std::string(kLimitWithoutOrderBy), Severity::Warning));
  return out;
}

ValidationResult validate_parsed(std::span<const Expression> statements, const TokenList* owned_tokens,
                                 const ValidationOptions& options) {
  ValidationResult r;
  auto single_error = [&](ValidationErrorInfo f) {
    r.valid = false;
    r.errors.push_back(std::move(f));
    return std::move(r);
  };
  for (const Expression& s : statements)
    if (!is_statement_node(s)) return single_error(finding("E004", std::string(kNotAStatement), Severity::Error));
  if (options.strict_syntax && owned_tokens)
    if (auto f = trailing_comma_finding(owned_tokens->tokens())) return single_error(std::move(*f));
  if (options.semantic)
    for (const Expression& s : statements)
      for (auto& f : select_lints(s)) r.errors.push_back(std::move(f));
  r.valid = std::none_of(r.errors.begin(), r.errors.end(),
                         [](const ValidationErrorInfo& f) { return f.severity == Severity::Error; });
  return r;
}

}  // namespace zsql
