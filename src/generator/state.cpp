// Generator state, the entry points, the unsupported-construct policy and the stack check.
#include <fmt/format.h>

#include <array>

#include "ast/accessors.hpp"
#include "core/stack_guard.hpp"
#include "generator/generator.hpp"
#include "guard/ast_guard.hpp"

namespace zsql {

Generator::Generator(std::shared_ptr<const GeneratorConfig> settings)
    : config(settings ? std::move(settings) : std::make_shared<const GeneratorConfig>()), cfg_(config.get()) {}

Result<std::string> Generator::generate(const Expression& expression) {
  output.clear();
  unsupported_messages.clear();
  GuardOptions limits;
  limits.max_ast_nodes = cfg_->limits.max_ast_nodes;
  limits.max_ast_depth = cfg_->limits.max_ast_depth;
  TRY(ast_guard(expression, limits));
  TRY(generate_expression_guarded(expression));
  if (cfg_->unsupported_level == UnsupportedLevel::Raise && !unsupported_messages.empty()) {
    std::size_t listed = cfg_->max_unsupported == 0 ? 1 : cfg_->max_unsupported;
    std::string text;
    std::size_t shown = std::min(listed, unsupported_messages.size());
    for (std::size_t i = 0; i < shown; ++i) {
      if (i) text += "; ";
      text += unsupported_messages[i];
    }
    if (unsupported_messages.size() > shown)
      text += fmt::format("; ... and {} more", unsupported_messages.size() - shown);
    return CoreError::generate(std::move(text));
  }
  // The text leaves as an exact copy; the buffer keeps its capacity for the next generation.
  std::string result(output);
  output.clear();
  return result;
}

Status Generator::report_unsupported(std::string_view message) {
  if (cfg_->unsupported_level == UnsupportedLevel::Immediate) return CoreError::generate(std::string(message));
  unsupported_messages.emplace_back(message);
  // The message is written as given apart from the comment markers it must not contain.
  write_raw("/* ");
  std::string body(message);
  for (std::size_t at = 0; (at = body.find("*/", at)) != std::string::npos; at += 3) body.replace(at, 2, "* /");
  for (std::size_t at = 0; (at = body.find("/*", at)) != std::string::npos; at += 3) body.replace(at, 2, "/ *");
  write_raw(body);
  write_raw(" */");
  return ok_status();
}

Status Generator::record_unsupported(std::string_view message) {
  if (cfg_->unsupported_level == UnsupportedLevel::Immediate) return CoreError::generate(std::string(message));
  unsupported_messages.emplace_back(message);
  return ok_status();
}

Status Generator::record_unsupported(std::string&& message) {
  if (cfg_->unsupported_level == UnsupportedLevel::Immediate) return CoreError::generate(std::move(message));
  unsupported_messages.push_back(std::move(message));
  return ok_status();
}

Status Generator::generate_expression_guarded(const Expression& expression) {
  if (output.size() > measure_budget_) {
    measure_overflow_ = true;
    return CoreError::generate("measured text exceeds its budget");
  }
  return with_stack_check([&]() -> Status { return generate_expression(expression); });
}

Status Generator::with_stack_check_slow(StatusFn f) {
  const uintptr_t saved = stack_floor_;
  Status result = stack_guard::run([&]() -> Status {
    // Runs on whichever stack the guard chose: the floor is that stack's.
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    auto left = stack_guard::remaining();
    if (left && *left > stack_guard::kMinRemaining) stack_floor_ = here - *left + stack_guard::kMinRemaining;
    else stack_floor_ = UINTPTR_MAX;
    return f();
  });
  stack_floor_ = saved;
  return result;
}

Result<std::string> Generator::generate_to_text(const Expression& expression) {
  Generator inner(config);
  TRY(inner.generate_expression_guarded(expression));
  return std::move(inner.output);
}

Status Generator::generate_logical_operand(bool is_or, const Expression& expression) {
  return with_stack_check([&]() -> Status {
    // An OR directly under an AND binds looser than its parent: trees built by rewrites carry no
    // parenthesis node for it, so the parentheses are written here.
    if ((is_or && expression.is(NodeKind::And) && is(DialectType::ClickHouse) && source_is(DialectType::ClickHouse)) ||
        (!is_or && expression.is(NodeKind::Or))) {
      write_raw('(');
      TRY(generate_expression(expression));
      write_raw(')');
      return ok_status();
    }
    return generate_expression(expression);
  });
}

namespace {

// The settings of measuring generators: the defaults with only the target dialect set; one
// shared record per dialect, built on first use.
std::shared_ptr<const GeneratorConfig> measuring_settings(DialectType dialect) {
  static const auto records = [] {
    std::array<std::shared_ptr<const GeneratorConfig>, kDialectCount + 1> out;
    for (std::size_t i = 0; i <= kDialectCount; ++i) {
      GeneratorConfig c;
      c.dialect = i == kDialectCount ? kNoDialectType : static_cast<DialectType>(i);
      out[i] = std::make_shared<const GeneratorConfig>(c);
    }
    return out;
  }();
  auto index = static_cast<std::size_t>(dialect);
  return records[index < kDialectCount ? index : kDialectCount];
}

}  // namespace

Result<std::string> Generator::measure_expression_text(const Expression& expression) {
  Generator measure(measuring_settings(cfg_->dialect));
  TRY(measure.generate_expression_guarded(expression));
  return std::move(measure.output);
}

Result<std::optional<std::size_t>> Generator::measure_expression_width(const Expression& expression,
                                                                       std::size_t budget) {
  Generator measure(measuring_settings(cfg_->dialect));
  measure.measure_budget_ = budget;
  measure.stack_floor_ = stack_floor_;
  Status written = measure.generate_expression_guarded(expression);
  if (measure.measure_overflow_ || measure.output.size() > budget) return std::optional<std::size_t>();
  TRY(std::move(written));
  return std::optional<std::size_t>(measure.output.size());
}

CoreError Generator::not_available(const Expression& expression) {
  return CoreError::generate(fmt::format("generation of {} is not available yet", expression.variant_name()));
}

// ---- entry points ----

Result<std::string> generate_sql(const Dialect& dialect, const Expression& expression) {
  Generator generator(generation_config(dialect, expression));
  return generator.generate(expression);
}

Result<std::string> generate_sql_pretty(const Dialect& dialect, const Expression& expression) {
  Generator generator(pretty_generation_config(dialect, expression));
  return generator.generate(expression);
}

Result<std::string> generate_sql_with_options(const Dialect& dialect, const Expression& expression,
                                              DialectType source, const TranspileOptions& options) {
  Generator generator(transpile_generation_config(dialect, expression, source, options));
  return generator.generate(expression);
}

Generator new_default_generator() { return Generator(std::make_shared<const GeneratorConfig>()); }

Result<std::string> generate_sql_default(const Expression& expression) {
  Generator generator = new_default_generator();
  return generator.generate(expression);
}

// ---- small shared helpers ----

Identifier default_alias_identifier() { return identifier_new("t"); }

bool is_explain_word(std::string_view text) {
  constexpr std::string_view kWord = "explain";
  if (text.size() != kWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kWord[i]) return false;
  }
  return true;
}

std::string to_ascii_uppercase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::optional<std::size_t> sqlite_index_hint_position(std::span<const Expression> hints) {
  for (std::size_t i = 0; i < hints.size(); ++i) {
    const Identifier* id = hints[i].get_if<Identifier>();
    if (!id || !hints[i].is(NodeKind::Identifier)) continue;
    if (id->name.starts_with("INDEXED BY") || id->name == "NOT INDEXED") return i;
  }
  return std::nullopt;
}

bool identifier_list_has_lowercase_name(std::span<const Identifier> identifiers, std::string_view lowercase_name) {
  for (const Identifier& id : identifiers) {
    if (id.name.size() != lowercase_name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < id.name.size() && same; ++i) {
      char c = id.name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == lowercase_name[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace zsql
