// The generic function call (a call kept by its name), the pieces that every call writer
// shares (function-name case, null treatment, FILTER, ordering items, the width test of
// pretty layouts), and the FORMAT, EMITS and scope-resolution writers.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>

#include "generator/dialect_groups.hpp"
#include "generator/functions_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace fn;

namespace fn {

bool all_alnum_or(std::string_view text, std::string_view extra) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
    if (c < 0x80 && extra.find(static_cast<char>(c)) != std::string_view::npos) continue;
    if (!u_isalnum(c)) return false;
  }
  return true;
}

std::optional<int64_t> integer_literal_value(const Expression& e) {
  const std::string* text = number_text(e);
  if (!text || text->empty()) return std::nullopt;
  std::string_view digits = *text;
  bool negative = false;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (!is_ascii_digit(c)) return std::nullopt;
  // Parsed with its sign so that the most negative value fits.
  std::string_view signed_text = negative ? std::string_view(*text) : digits;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
  if (ec != std::errc() || end != signed_text.data() + signed_text.size()) return std::nullopt;
  return value;
}

}  // namespace fn

namespace {

// The last 16 bytes of a call name that marks a table function WITH ORDINALITY.
constexpr std::string_view kOrdinalitySuffix = " with ordinality";

bool is_grouping_construct(std::string_view name) {
  return name_is(name, "CUBE") || name_is(name, "ROLLUP") || name_is(name, "GROUPING SETS");
}

// The targets whose parameterless user functions still take "()".
constexpr DialectSet kUserFunctionsWithParens = {D::Snowflake, D::Hive, D::Spark, D::Databricks};

}  // namespace

// ---- shared pieces ----

void Generator::write_function_name(std::string_view name) {
  const std::size_t at = output.size();
  output.append(name);
  switch (cfg_->function_name_case) {
    case FunctionNameCase::Upper:
      for (std::size_t i = at; i < output.size(); ++i) output[i] = ascii_upper(output[i]);
      break;
    case FunctionNameCase::Lower:
      for (std::size_t i = at; i < output.size(); ++i) output[i] = ascii_lower(output[i]);
      break;
    case FunctionNameCase::AsWritten:
      break;
  }
}

void Generator::write_null_treatment(std::optional<bool> ignore_nulls) {
  if (!ignore_nulls) return;
  write_space();
  write_keyword(*ignore_nulls ? "IGNORE NULLS" : "RESPECT NULLS");
}

Status Generator::write_filter_clause(const std::optional<Expression>& filter) {
  if (!filter) return ok_status();
  write_space();
  write_keyword("FILTER");
  write_raw('(');
  write_keyword("WHERE");
  write_space();
  TRY(generate_expression_guarded(*filter));
  write_raw(')');
  return ok_status();
}

Status Generator::write_ordered_items(std::span<const Ordered> items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) write_raw(", ");
    TRY(with_stack_check([&] { return generate_ordered(items[i]); }));
  }
  return ok_status();
}

Result<bool> Generator::items_exceed_line_width(std::span<const Expression> items) {
  const std::size_t width = cfg_->pretty_line_width;
  auto flat = std::make_shared<GeneratorConfig>(*cfg_);
  flat->pretty = false;
  std::size_t sum = 0;
  for (const Expression& item : items) {
    Generator measure(flat);
    // Measuring stops as soon as the sum is known to exceed the width.
    measure.measure_budget_ = width - sum;
    Status written = measure.generate_expression_guarded(item);
    if (measure.measure_overflow_ || measure.output.size() > width - sum) return true;
    TRY(std::move(written));
    sum += measure.output.size();
  }
  return false;
}

Status Generator::write_item_lines(std::span<const Expression> items) {
  write_newline();
  ++indent_level;
  for (std::size_t i = 0; i < items.size(); ++i) {
    write_indent();
    TRY(generate_expression_guarded(items[i]));
    if (i + 1 < items.size()) write_raw(',');
    write_newline();
  }
  --indent_level;
  write_indent();
  return ok_status();
}

bool Generator::is_integer_valued(const Expression& root) {
  // Walked with an explicit stack: every operand reached must be integer-valued.
  std::vector<const Expression*> pending{&root};
  while (!pending.empty()) {
    const Expression& e = *pending.back();
    pending.pop_back();
    switch (e.kind()) {
      case K::Literal: {
        const std::string* n = number_text(e);
        if (!n || n->find('.') != std::string::npos) return false;
        break;
      }
      case K::Cast: {
        using T = DataType::Tag;
        const T tag = e.as<Cast>().to->tag();
        if (tag != T::TinyInt && tag != T::SmallInt && tag != T::Int && tag != T::BigInt) return false;
        break;
      }
      case K::Add: case K::Sub: case K::Mul: {
        const auto& op = e.as<BinaryOp>();
        pending.push_back(&op.left);
        pending.push_back(&op.right);
        break;
      }
      case K::Mod:
        pending.push_back(&e.as<BinaryOp>().left);
        break;
      case K::Neg:
        pending.push_back(&e.as<UnaryOp>().this_);
        break;
      case K::Paren:
        pending.push_back(&e.as<Paren>().this_);
        break;
      case K::Abs: case K::Sign:
        pending.push_back(&e.as<UnaryFunc>().this_);
        break;
      case K::Floor:
        pending.push_back(&e.as<FloorFunc>().this_);
        break;
      case K::Round: {
        const auto& r = e.as<RoundFunc>();
        if (r.decimals) return false;
        pending.push_back(&r.this_);
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// ---- the generic function call ----

Status Generator::generate_function(const Function& node) {
  const std::string_view name = node.name;

  if (std::optional<Status> special = generate_function_special_form(node)) return std::move(*special);

  // The name that the call is written with.
  std::string_view written = name;
  bool keep_case = false;
  if (name_is(name, "GROUPING") && node.args.size() >= 2 && target_in(gen_groups::kTSQLFamily)) {
    written = "GROUPING_ID";
    keep_case = true;
  } else if (is(D::Snowflake) && starts_with_ci(name, "IDENTIFIER(")) {
    keep_case = true;
  }

  bool with_ordinality = false;
  if (name.size() >= kOrdinalitySuffix.size() &&
      name_is(name.substr(name.size() - kOrdinalitySuffix.size()), kOrdinalitySuffix)) {
    written = name.substr(0, name.size() - kOrdinalitySuffix.size());
    keep_case = false;
    with_ordinality = true;
  }

  // The name itself.
  if (is(D::ClickHouse) && source_is(D::ClickHouse) && node.quoted) {
    TRY(write_identifier(identifier_new_quoted(name)));
  } else {
    const bool dotted = !with_ordinality && name.find('.') != std::string_view::npos;
    const std::string_view text = dotted ? name : written;
    if (node.quoted && !all_alnum_or(text, "_$.")) {
      // The text as it would have been written bare, as a quoted identifier.
      TRY(write_identifier(identifier_new_quoted(dotted || keep_case ? std::string(text) : normalize_function_name_case(text))));
    } else if (dotted) {
      if (node.quoted) write_raw('`');
      write_raw(name);
      if (node.quoted) write_raw('`');
    } else if (keep_case) {
      write_raw(written);
    } else {
      write_function_name(written);
    }
  }

  if (node.no_parens && node.args.empty() && !node.distinct &&
      !(target_in(kUserFunctionsWithParens) &&
        (name_is(name, "CURRENT_USER") || name_is(name, "SESSION_USER") || name_is(name, "SYSTEM_USER")))) {
    write_trailing_comments(node.trailing_comments);
    return ok_status();
  }

  const bool grouping_construct = is_grouping_construct(name);
  char close = ')';
  if (grouping_construct) {
    write_raw(" (");
  } else if (node.use_bracket_syntax) {
    write_raw('[');
    close = ']';
  } else {
    write_raw('(');
  }
  if (node.distinct) {
    write_keyword("DISTINCT");
    write_space();
  }

  bool over_lines = false;
  if (cfg_->pretty && !node.args.empty()) {
    if (grouping_construct) {
      over_lines = true;
    } else if (!(is(D::Snowflake) && (name_is(name, "TABLE") || name_is(name, "FLATTEN")))) {
      TRY_ASSIGN(over_lines, items_exceed_line_width(node.args));
    }
  }
  if (over_lines) TRY(write_item_lines(node.args));
  else TRY(generate_list(node.args));
  write_raw(close);

  if (with_ordinality) {
    write_space();
    write_keyword("WITH ORDINALITY");
  }
  write_trailing_comments(node.trailing_comments);
  return ok_status();
}

// ---- FORMAT, EMITS, scope resolution ----

Status Generator::generate_format(const Format& node) { return write_fixed_call("FORMAT", node, 0); }

Status Generator::generate_function_emits(const FunctionEmits& node) {
  TRY(generate_expression_guarded(node.this_));
  write_keyword(" EMITS ");
  return generate_expression_guarded(node.emits);
}

Status Generator::generate_scope_resolution(const ScopeResolution& node) {
  if (node.this_) {
    TRY(generate_expression_guarded(*node.this_));
    write_raw("::");
  }
  return generate_expression_guarded(node.expression);
}

}  // namespace zsql
