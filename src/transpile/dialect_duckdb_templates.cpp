// Template SQL of the DuckDB rewrites: a few functions become whole queries written as SQL text
// around their arguments. Each template is parsed once, on first use, with placeholders where the
// arguments go; a call then copies the parsed tree and puts copies of its arguments in place of the
// placeholders, instead of printing the arguments and parsing the text on every call.
#include <atomic>
#include <charconv>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "generator/generator.hpp"
#include "lib/parse_stage.hpp"
#include "rewrite/engine.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_duckdb.hpp"

namespace zsql {

namespace {

// Placeholders are columns named "__zalvorin_arg_<n>"; a template text writes them as {n}.
constexpr std::string_view kPlaceholderPrefix = "__zalvorin_arg_";

std::string placeholder_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}') {
      out += kPlaceholderPrefix;
      out += text[i + 1];
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::optional<std::size_t> placeholder_index(const Expression& node) {
  const Column* c = node.get_if<Column>();
  if (!c || c->table || c->name.quoted || !c->name.name.starts_with(kPlaceholderPrefix)) return std::nullopt;
  std::string_view digits = std::string_view(c->name.name).substr(kPlaceholderPrefix.size());
  std::size_t n = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// The parsed templates, by text. A failed parse is not kept, so a later call tries again.
class TemplateCache {
 public:
  Result<const Expression*> get(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = parsed_.find(text);
    if (it != parsed_.end()) return static_cast<const Expression*>(it->second.get());
    TRY_ASSIGN(Expression tree, parse_template_sql(placeholder_text(text)));
    auto owned = std::make_unique<Expression>(std::move(tree));
    const Expression* out = owned.get();
    parsed_.emplace(text, std::move(owned));
    return out;
  }

 private:
  std::mutex mutex_;
  // Keys are the fixed template texts of this file's callers (static storage).
  std::unordered_map<std::string_view, std::unique_ptr<Expression>> parsed_;
};

TemplateCache& template_cache() {
  static TemplateCache cache;
  return cache;
}

}  // namespace

Result<Expression> instantiate_sql_template(std::string_view text, const std::vector<const Expression*>& args) {
  TRY_ASSIGN(const Expression* parsed, template_cache().get(text));
  auto fill = [&](Expression node) -> Result<Expression> {
    std::optional<std::size_t> n = placeholder_index(node);
    if (!n) return node;
    if (*n >= args.size()) return CoreError::internal("template placeholder without an argument");
    return args[*n]->clone();
  };
  return transform_bottom_up(parsed->clone(), StepRef(fill));
}

std::string print_default_sql(const Expression& node) {
  Generator g = new_default_generator();
  Result<std::string> text = g.generate(node);
  return text.ok() ? std::move(*text) : std::string();
}

std::pair<std::string, bool> print_random_seed_sql(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::Function: {
      const Function& f = node.as<Function>();
      if (UpperName(f.name).view() == "RANDOM") {
        if (f.args.empty()) return {"RANDOM()", true};
        return {print_default_sql(f.args.front()), false};
      }
      break;
    }
    case NodeKind::Random:
      return {"RANDOM()", true};
    case NodeKind::Rand: {
      const Rand& r = node.as<Rand>();
      if (!r.seed) return {"RANDOM()", true};
      return {print_default_sql(*r.seed), false};
    }
    default:
      break;
  }
  return {print_default_sql(node), false};
}

}  // namespace zsql
