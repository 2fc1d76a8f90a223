#include "lib/transpile.hpp"

#include <optional>
#include <string_view>

#include "lib/generate_stage.hpp"
#include "lib/parse_stage.hpp"
#include "lib/pipeline.hpp"
#include "transpile/checks.hpp"
#include "transpile/step.hpp"

namespace zsql::pipeline {
namespace {

// Every stage of the transpile road.
struct FullStages : ParserStages, GeneratorStages {
  // The token list of the vector operator check is the list the parser would get from the same
  // text: it is kept and handed over instead of tokenizing the text a second time.
  void keep_tokens(const Dialect& dialect, std::string_view text, TokenList&& tokens) const {
    kept_.emplace(std::move(tokens));
    kept_dialect_ = &dialect;
    kept_text_ = text;
  }
  Result<TokenList> tokenize(const Dialect& dialect, std::string_view text) const {
    if (kept_.has_value() && kept_dialect_ == &dialect && kept_text_.data() == text.data() &&
        kept_text_.size() == text.size()) {
      TokenList tokens = std::move(*kept_);
      kept_.reset();
      return tokens;
    }
    return ParserStages::tokenize(dialect, text);
  }

  Status detect_unsupported(const Expression& statement, DialectType source, DialectType target,
                            const TranspileOptions& options) const {
    return detect_unsupported_features(statement, source, target, options);
  }

  // The cross-dialect step: the statement's passes, checks and generation.
  Result<std::string> transpile_statement(const Dialect& read, DialectType write_type, Expression&& statement,
                                          const TranspileOptions& options, const Dialect& write) const {
    TranspileContext context{read, write_type, options, write};
    return zsql::transpile_statement(context, std::move(statement));
  }

 private:
  mutable std::optional<TokenList> kept_;
  mutable const Dialect* kept_dialect_ = nullptr;
  mutable std::string_view kept_text_;
};

}  // namespace
}  // namespace zsql::pipeline

namespace zsql {

Result<std::vector<std::string>> run_transpile(const Dialect& read, std::string_view text, const Dialect& write,
                                               const TranspileOptions& options) {
  return pipeline::run_transpile_with(pipeline::FullStages{}, read, text, write, options);
}

ValidationResult validate_sql(std::string_view text, const Dialect& dialect, const ValidationOptions& options) {
  return validate_sql_with(pipeline::FullStages{}, text, dialect, options);
}

}  // namespace zsql
