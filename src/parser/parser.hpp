#pragma once
// The SQL parser: one `Parser` over the token list of one text, with its methods in files by area.
//
// Result convention (every reader follows one of three shapes):
//   Result<T>                  the form was read (T) or the parse failed (CoreError of kind Parse).
//   Result<std::optional<T>>   additionally "nothing": the form is absent at the cursor. A reader that
//                              answers nothing has consumed nothing (or set the cursor back to where it
//                              began); callers may then try another reader.
//   std::optional<T> / bool    readers that cannot fail (tests, matchers).
// `Maybe<T>` abbreviates Result<std::optional<T>>; `MaybeExpr` is Maybe<Expression>.
// An error ends the whole parse: callers pass it up unchanged (TRY / TRY_ASSIGN).
//
// Tokens. The parser reads a view of the token list (`token_list`); the tokens' texts are views that
// stay valid for as long as the parser (and the token list it was built from) lives. Cursor operations
// hand out `Token` values (40 bytes, text still a view); copy a text into a node with
// `Token::text_to_string()`. There is no end-of-input token: at the end the cursor operations repeat the
// last token and never move past it. The view is mutable so that readers can split a token in place
// (`>>` read as two `>`); a reader may also swap `token_list` for a while, restoring it with `current`.
//
// Dialect. `dialect` holds the dialect being read, or `kParserNoDialect` (255) for none. Test it with
// `dialect_is(d)` / `dialect_in(set)`, never with chains of comparisons; both are false without a dialect.
//
// Deep input. Every method whose recursion follows the input runs its body behind the stack guard
// (`stack_guard::run`, core/stack_guard.hpp); `parse_expression_guarded` is the guarded entry into
// expression parsing.
//
// Other names. Some callers know a routine under another name; there is one routine:
//   parse_identifier -> parse_table_name          match_string -> expect_string
//   parse_braced_name -> parse_odbc_function_escape   parse_string_list -> tokens_to_single_line_text
//   parse_cast_type -> parse_cast_data_type        lenient_trailing_commas -> trailing_commas
//   continue_arithmetic_operators -> continue_arithmetic
//
// Areas. Member declarations are grouped per area, each between `// ==== <area> ====` and
// `// ==== end <area> ====`; add declarations only to your own area's section (at its end). A method of
// an area that is not built yet has a stub in src/parser/pending/<area>.cpp that returns the Internal
// error "<method name> is not available yet".
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/error.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "dialects/dialect_type.hpp"
#include "guard/guard.hpp"
#include "tokens/token.hpp"
#include "tokens/token_type.hpp"

namespace zsql {

template <class T>
using Maybe = Result<std::optional<T>>;
using MaybeExpr = Maybe<Expression>;

// Gives a string that was just default-constructed (empty, owning nothing) the text `text`: built in
// place, which is cheaper than the general assignment (payload fields filled from token texts).
inline void set_fresh_text(std::string& s, std::string_view text) {
  std::destroy_at(&s);
  std::construct_at(&s, text);
}

// The `dialect` value of a parser that reads without a dialect.
inline constexpr DialectType kParserNoDialect = static_cast<DialectType>(kNoDialect);

// Token kinds at which some postfix operator may start (in some dialect).
extern const std::array<bool, kTokenTypeCount> kPostfixOperatorStarts;
// Whether a token of this kind can start one of the tail forms of parse_postfix_tail (outer-join mark, model
// attribute, colon path, `::` cast or SingleStore JSON operator, Teradata FORMAT phrase).
inline bool starts_postfix_tail(TokenType t) {
  switch (t) {
    case TokenType::LParen:
    case TokenType::Exclamation:
    case TokenType::Colon:
    case TokenType::DColon:
    case TokenType::DColonDollar:
    case TokenType::DColonPercent:
    case TokenType::DColonQMark:
      return true;
    default:
      return false;
  }
}

class Parser {
 public:
  // ==== core ====

  // ---- state ----
  GuardOptions limits;
  // Accept a comma at the end of a select list (always accepted for ClickHouse and Snowflake).
  bool trailing_commas = false;
  DialectType dialect = kParserNoDialect;
  // The tokens being read (a view; see the header comment).
  std::span<Token> token_list;
  // Comments an operand left behind for an enclosing level to attach.
  std::vector<std::string> pending_comments;
  // Parenthesis statistics from the tokenizer; null when the tokens came from elsewhere.
  const TokenStats* nesting_stats = nullptr;
  std::size_t current = 0;
  // The whole SQL text when the parser holds it (token positions index it); empty otherwise.
  std::string_view source;
  bool has_source = false;
  // Whether `source` is all ASCII (then token positions are byte offsets).
  bool source_ascii = true;
  bool prescan_done = false;

  // ---- construction ----
  // A parser that owns its tokens (and, through them, the source text). `tokens` from the shared-text
  // tokenizer bring their nesting statistics; `with_statistics` false makes the pre-scan walk the list.
  Parser(TokenList tokens, DialectType dialect, GuardOptions limits, bool with_statistics = true);
  // A parser over tokens that someone else keeps alive (nested parsers); no statistics, no source.
  Parser(std::span<Token> tokens, DialectType dialect, GuardOptions limits);
  Parser(Parser&&) noexcept = default;
  Parser& operator=(Parser&&) noexcept = default;
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // A parser over tokens that own their texts (the formatting entry): no statistics, `source` a copy of
  // `sql` kept by the parser.
  static Parser from_owned_tokens(TokenList tokens, GuardOptions limits, DialectType dialect, std::string_view sql);

  // ---- dialect tests ----
  bool has_dialect() const { return static_cast<uint8_t>(dialect) < kDialectCount; }
  bool dialect_is(DialectType d) const { return dialect == d; }
  bool dialect_in(DialectSet set) const { return has_dialect() && set.contains(dialect); }

  // ---- cursor (cursor.cpp) ----
  std::size_t token_count() const { return token_list.size(); }
  bool at_end() const { return current >= token_list.size(); }
  // The current token; the last token at end of input. Requires a non-empty token list.
  // On an empty list: a token with empty text at position 0.
  [[gnu::always_inline]] const Token& peek_token() const {
    if (current < token_list.size()) return token_list[current];
    return token_list.empty() ? no_token() : token_list.back();
  }
  static const Token& no_token();
  // The token `n` places after the current one, or null past the end.
  [[gnu::always_inline]] const Token* peek_nth(std::size_t n) const {
    return current + n < token_list.size() ? &token_list[current + n] : nullptr;
  }
  // Type tests of the current / next token; false at end of input.
  [[gnu::always_inline]] bool check(TokenType t) const { return !at_end() && token_list[current].token_type == t; }
  [[gnu::always_inline]] bool check_next(TokenType t) const {
    return current + 1 < token_list.size() && token_list[current + 1].token_type == t;
  }
  // Consumes the current token when it has type `t`.
  [[gnu::always_inline]] bool match_token(TokenType t) {
    if (!check(t)) return false;
    ++current;
    return true;
  }
  // The current token, consumed (at end: the last token, cursor unchanged).
  Token advance_token();
  // Moves on by one token without looking at it (no move at end).
  void advance() {
    if (!at_end()) ++current;
  }
  // The current token's text as an owned string, consumed.
  std::string advance_text();
  std::string_view current_text() const { return peek_token().text(); }
  // The token before the current one; requires a consumed token.
  const Token& previous_token() const {
    return current == 0 || token_list.empty() ? no_token() : token_list[std::min(current, token_list.size()) - 1];
  }
  std::string_view previous_text() const { return previous_token().text(); }
  // Trailing comments of the token before the current one, copied; empty when nothing was consumed.
  std::vector<std::string> previous_trailing_comments() const {
    if (current == 0 || current > token_list.size() || !token_list[current - 1].comment_block) return {};
    return copy_previous_trailing_comments();
  }
  // The copy itself, for a consumed token that has comments.
  std::vector<std::string> copy_previous_trailing_comments() const;
  // The current token when it has type `t` (consumed); otherwise the standard expectation error
  // "Expected {}, got {} ('{}') near [{}]". In ClickHouse a missing `)` at end of input is made up.
  Result<Token> expect_token(TokenType t);
  // The standard expectation error for type `t` at the current token (nothing consumed).
  CoreError expected_token_error(TokenType t) const;
  // A Parse error at the current token (the last token at end of input).
  CoreError error_at_current(std::string_view message) const;
  CoreError error_at_current_with_string(std::string message) const;
  // A Parse error at token index `index` (clamped to the last token).
  CoreError error_at_index(std::size_t index, std::string message) const;
  // The source text between two token positions (characters; bytes for ASCII input).
  std::string source_slice(std::size_t start, std::size_t end) const;
  // SQL text rebuilt from tokens [from, to), keeping the source's line breaks.
  std::string tokens_to_text(std::size_t from, std::size_t to) const;
  // SQL text of tokens [from, to) on one line, spacing normalised, keywords upper-cased.
  // (Some callers know this as `parse_string_list`.)
  std::string tokens_to_single_line_text(std::size_t from, std::size_t to) const;
  // `parse_expression` behind the stack guard.
  Result<Expression> parse_expression_guarded();

  // ---- word tests (words.cpp) ----
  // The length is compared first, in place: most tests fail on it.
  bool check_word(std::string_view word) const {
    return !at_end() && token_list[current].text_size == word.size() && word_token_is(token_list[current], word);
  }
  bool match_word(std::string_view word);
  bool check_next_word(std::string_view word) const;
  bool check_text(std::string_view text) const {
    return !at_end() && token_list[current].text_size == text.size() && text_token_is(token_list[current], text);
  }
  // Whether `t` is a word token (identifier or plain word) with the text `word`, ASCII
  // case-insensitively; and whether `t`, unless quoted content, has the text `text` so.
  static bool word_token_is(const Token& t, std::string_view word);
  static bool text_token_is(const Token& t, std::string_view text);
  bool match_text(std::string_view text);
  bool match_any_text(std::initializer_list<std::string_view> texts);
  bool check_text_sequence(std::initializer_list<std::string_view> texts) const;
  bool match_text_sequence(std::initializer_list<std::string_view> texts);
  bool current_is_keyword() const;
  bool current_is_nonreserved_keyword() const;
  // The text of a STRING or DOLLAR_STRING token, consumed; else "Expected string, got {}".
  Result<std::string> expect_string();

  // ---- identifiers and names (names.cpp) ----
  Result<Identifier> expect_identifier();
  Result<Identifier> expect_identifier_or_keyword();
  Result<Identifier> expect_identifier_or_nonreserved_keyword();
  Result<std::string> expect_identifier_or_keyword_name();
  Result<std::string> expect_identifier_or_nonreserved_keyword_name();
  Result<std::string> expect_identifier_name();
  // An IDENTIFIER or QUOTED_IDENTIFIER token as an `Identifier` node (consumed), else nothing.
  std::optional<Expression> match_identifier_token();
  // MySQL: a NUMBER directly followed by words, joined into one quoted name; nothing otherwise.
  std::optional<Identifier> parse_digit_prefixed_identifier();
  // ClickHouse {name:Type} at an L_BRACE: a `Parameter` node, nothing, or an error.
  MaybeExpr parse_query_parameter();
  // A table name of up to three parts (or IDENTIFIER(...)).
  Result<TableRef> parse_table_name();

  // ---- statement loop and entries (entry.cpp) ----
  Result<std::vector<Expression>> parse_statements();
  // The whole token list as one data type.
  Result<DataType> parse_data_type_text();
  // The resource pre-scan (token count, parenthesis depths); runs once per parser.
  Status guard_prescan();

  // ---- literal, number and option values (values.cpp) ----
  MaybeExpr parse_string_literal();
  Result<int64_t> parse_signed_number();
  std::optional<Expression> parse_name_or_string();
  MaybeExpr parse_option_value();
  std::optional<Expression> parse_variable();

  // ---- dotted names, simple calls, ON CLUSTER (names.cpp) ----
  // A PARAMETER / PLACEHOLDER token as a node (consumed); nothing otherwise.
  std::optional<Expression> match_parameter();
  // One part of a dotted name; nothing when none starts here.
  std::optional<Expression> parse_dotted_name_part();
  // A `Table` node of up to three meaningful parts; nothing when no name starts here.
  std::optional<Expression> parse_dotted_name();
  // A call written plainly or as {fn ...}; nothing when no call starts here.
  // (Some callers know this as `parse_braced_name`.)
  MaybeExpr parse_odbc_function_escape();
  MaybeExpr parse_simple_function_call();
  // After OVER ( : the window of a simple call.
  Result<Expression> parse_call_window_spec();
  Maybe<OnCluster> parse_on_cluster();

  // ---- lists (lists.cpp) ----
  Result<std::vector<Expression>> parse_expression_list(std::size_t initial_capacity = 0);
  Result<std::vector<Identifier>> parse_identifier_list();
  Result<std::vector<Expression>> parse_paren_assignment_list();
  MaybeExpr parse_order_by_clause();
  // ClickHouse: LIKE / IN / BETWEEN / IS NULL after an aliased list item (x AS y IN (1, 2)).
  Result<Expression> parse_predicate_after_alias(Expression aliased);

  // ==== end core ====


  // ==== types ====
  // The data type reader for CAST ... AS, column definitions and DDL.
  Result<DataType> parse_type();
  // The data type after `::` and the related cast forms.
  Result<DataType> parse_cast_data_type();
  // The type a bare name denotes (upper-cased lookup; unknown names give `Custom`).
  Result<DataType> data_type_from_name(std::string_view name);
  // SQL text of a parsed type, where a reader keeps a type as text.
  static std::string data_type_to_text(const DataType& type);
  // The same texts in their plain form (no TIMESTAMPTZ spelling; BLOB and UUID spelled out; JSONB,
  // ARRAY and Nullable as debug text).
  static std::string data_type_to_plain_text(const DataType& type);
  static std::string oracle_data_type_to_text(const OracleDataType& type);
  // The type a bare name denotes, without parameters (ASCII case-insensitive; others `Custom`).
  static DataType simple_data_type_from_name(std::string_view name);
  // Whether an upper-cased name is one of the type names that a custom type keeps upper-cased.
  static bool is_known_type_name(std::string_view upper_name);
  // ClickHouse: CHAR, VARCHAR, STRING and TEXT types become the custom type "String".
  static DataType map_clickhouse_string_type(DataType type);
  // ClickHouse JSON arguments: a "skip " at the start or after ", " is written "SKIP ".
  static std::string uppercase_skip_directives(std::string_view text);
  // A dollar-quoted string's token text split into (tag, body) at its first NUL; no NUL: (none, text).
  static std::pair<std::optional<std::string_view>, std::string_view> split_at_nul(std::string_view text);
  // Moves the options that `read(comment, flag)` finds in `comments` out of the list, in order; the other
  // comments stay in their order. `read` answers an optional option.
  template <class Comments, class Reader>
  static auto take_option_comments(Comments& comments, bool flag, Reader&& read) {
    using Option = typename std::invoke_result_t<Reader&, std::string_view, bool>::value_type;
    std::vector<Option> options;
    auto kept = comments.begin();
    for (auto it = comments.begin(); it != comments.end(); ++it) {
      if (auto option = read(std::string_view(*it), flag)) {
        options.push_back(std::move(*option));
      } else {
        if (kept != it) *kept = std::move(*it);
        ++kept;
      }
    }
    comments.erase(kept, comments.end());
    return options;
  }

  // Oracle's own type names (Oracle dialect only); nothing for any other name, nothing consumed.
  Maybe<DataType> parse_oracle_data_type(std::string_view upper_name);
  // A number checked against [minimum, maximum]; `label` names it in the messages.
  Result<uint32_t> parse_bounded_u32(std::string_view label, uint32_t minimum, uint32_t maximum);
  Result<DataType> parse_oracle_character_type(OracleCharacterKind kind);
  // ClickHouse type parameters as raw text, up to the `)` that closes the current level (not consumed).
  std::string collect_clickhouse_type_args();
  // A COLLATE clause after a type turns it into a custom type; without one the type comes back unchanged.
  Result<DataType> parse_collate_suffix(DataType type);
  // (subtype[, srid]) or (srid) after GEOMETRY / GEOGRAPHY.
  struct SpatialParams {
    std::optional<std::string> subtype;
    std::optional<uint32_t> srid;
  };
  Result<SpatialParams> parse_spatial_type_params();
  // The ARRAY, ARRAY[n], [] and [n] suffixes after a type.
  Result<DataType> parse_array_suffixes(DataType type);
  // ==== end types ====


  // ==== expr ====
  // The expression entry: OR-level expressions joined by `:=`, then (ClickHouse) the ternary
  // cond ? a : b and x APPLY(f) suffixes.
  Result<Expression> parse_expression();
  Result<Expression> parse_or();
  Result<Expression> parse_xor();
  Result<Expression> parse_and();
  Result<Expression> parse_not();
  Result<Expression> parse_predicate();
  Result<Expression> parse_bitwise_or();
  // As parse_bitwise_or, but nothing when the failure consumed no token.
  MaybeExpr try_parse_bitwise_or();
  Result<Expression> parse_bitwise_xor();
  Result<Expression> parse_bitwise_and();
  Result<Expression> parse_shift();
  Result<Expression> parse_additive();
  Result<Expression> parse_multiplicative();
  Result<Expression> parse_exponent();
  // Continues the multiplicative, additive and bitwise-OR operators with `left` as the first operand.
  Result<Expression> continue_arithmetic_operators(Expression left);
  // Prefix operators and typed literals, then a primary with its postfix operators.
  Result<Expression> parse_unary();
  // Whether the current token's text names one of the common data types (nothing consumed).
  bool current_is_type_name() const;
  Result<Expression> parse_primary();
  // The primary dispatcher itself (parse_primary runs it behind the stack guard).
  Result<Expression> parse_primary_dispatch();
  // A NUMBER token as a number literal (a `::type` written inside the token becomes a cast);
  // nothing at any other token. Never an error.
  MaybeExpr parse_number();
  // An OR-level expression with right-associative `:=` and the ClickHouse ternary; nothing when no
  // expression starts here (no token consumed).
  MaybeExpr parse_assignment();
  // One predicate for loop heads; nothing when none can be read.
  MaybeExpr parse_single_predicate();
  // ESCAPE 'c' (or NULL / UNKNOWN) after a LIKE pattern; nothing when no ESCAPE follows.
  MaybeExpr parse_like_escape();
  // At CONNECT_BY_ROOT: its node; nothing at any other token.
  MaybeExpr parse_connect_by_root();
  // After NEXT: NEXT VALUE FOR name; nothing when VALUE FOR does not follow.
  MaybeExpr parse_next_value_for();
  // At CASE: the CASE expression.
  Result<Expression> parse_case();
  // At CAST: CAST( ... ) as a `Cast` (or ClickHouse `CastToStrType`).
  Result<Expression> parse_cast();
  // At TRY_CAST / SAFE_CAST.
  Result<Expression> parse_try_cast();
  Result<Expression> parse_safe_cast();
  // At LAMBDA: LAMBDA x, y : body; nothing in ClickHouse or at any other token.
  MaybeExpr parse_lambda();
  // The function name the CASE/IF readers use when they keep no written name.
  static std::string if_function_name();
  // Empties the trailing comments of the column at the right end of `expr` (following the right
  // operands of connectors, arithmetic and comparisons, and NOT).
  static void clear_rightmost_trailing_comments(Expression& expr);
  // Whether the current token may continue one of the operator levels from bitwise OR down to the
  // exponent (in some dialect); at any other token an operand ends them all.
  bool may_continue_arithmetic() const;
  // The operator levels from the exponent up to bitwise OR over an already read unary operand
  // `left` whose first token is at `first`: parse_bitwise_or after its operand.
  Result<Expression> continue_bitwise_or(std::size_t first, Expression left);
  // ==== end expr ====


  // ==== postfix ====
  // Names, calls and the forms that follow a primary. Files: postfix*.cpp (operator chain, tail,
  // JSON paths, brackets), calls.cpp (names, calls, arguments, IF, NEXT VALUE FOR, CONNECT_BY_ROOT),
  // collections.cpp (array and brace literals, type constructors), parens.cpp (parenthesised forms,
  // VALUES), projection.cpp (the SELECT list).

  // ---- IF at the primary level (after IF) ----
  // T-SQL IF (cond) statement as a `Command`, IF OBJECT_ID(...) IS NOT NULL DROP TABLE, or
  // IF c THEN a [ELSE b] [END]; nothing when this is no IF form (the caller restores the cursor).
  MaybeExpr parse_if_form();
  // parse_or, or nothing when it fails (the error is dropped, the cursor stays where it stopped).
  std::optional<Expression> parse_or_discarding_error();

  // ---- argument lists (after `(`; the closing `)` is left to the caller) ----
  Result<std::vector<Expression>> parse_function_arguments();
  // Arguments that may carry their own suffix (TABLE / MODEL arguments, Oracle DEFAULT ... ON
  // CONVERSION ERROR, AS aliases); an immediate `)` gives an empty list.
  // (Some callers know this as `parse_plain_call_arguments`.)
  Result<std::vector<Expression>> parse_suffixed_arguments();
  // One argument: plain, named (=> / :=), lambda, TABLE / MODEL, ClickHouse alias.
  Result<Expression> parse_call_argument();
  // ClickHouse: `expr name` before ), comma, FOR, FROM or AS as an alias; else `expr` unchanged.
  // (Some callers know this as `parse_clickhouse_implicit_alias`.)
  Expression parse_clickhouse_bare_alias(Expression expr);
  // As parse_clickhouse_bare_alias, also with AS. (Some callers know this as `parse_clickhouse_alias`.)
  Expression parse_clickhouse_argument_alias(Expression expr);

  // ---- type constructors (cursor after the upper-cased type name) ----
  // ARRAY<...>, MAP<...>, STRUCT<...> / STRUCT(...), ROW(...); any other name gives `Custom`.
  // (Some callers know this as `parse_typed_string_type`.)
  Result<DataType> parse_type_constructor(std::string_view upper_name);
  enum class StructFieldsClose : uint8_t { Paren, Angle };
  // The fields up to, not including, the closing bracket.
  Result<std::vector<StructField>> parse_struct_fields(StructFieldsClose close);
  // A `>`, or the first half of a `>>` (the token is split in place).
  Result<Token> expect_closing_angle();

  // ---- the postfix operator chain ----
  // Field access, method calls, qualified stars, casts, COLLATE, brackets, JSON arrows, ... applied
  // in a loop to `expr`. (Some callers know this as `parse_primary_postfix`.)
  // Most operands are followed by a token that starts no postfix operator: they are returned as
  // they are without a call.
  Result<Expression> parse_postfix_operators(Expression expr) {
    if (at_end() || !kPostfixOperatorStarts[static_cast<std::size_t>(token_list[current].token_type)]) return expr;
    return continue_postfix_operators(std::move(expr));
  }
  // The operator loop, at a token that may start an operator.
  Result<Expression> continue_postfix_operators(Expression expr);
  // The tail after every primary: (+), model attributes, colon JSON paths, :: casts, Teradata FORMAT.
  // (Some callers know this as `parse_postfix_chain`.)
  Result<Expression> parse_postfix_tail(Expression expr) {
    if (at_end() || !starts_postfix_tail(token_list[current].token_type)) return expr;
    return continue_postfix_tail(std::move(expr));
  }
  // The tail forms, at a token that may start one.
  Result<Expression> continue_postfix_tail(Expression expr);
  // expr:key.key[0] as one `JSONExtract`; `expr` unchanged when no colon path follows.
  // (Some callers know this as `parse_parameter_path`.)
  Result<Expression> parse_colon_json_path(Expression expr);
  // Whether the current token is one of the reserved keyword kinds accepted as JSON path keys.
  bool current_is_reserved_keyword() const;
  // One bound of a subscript slice; nothing when the bound is absent.
  MaybeExpr parse_slice_bound();
  // The operand after a JSON arrow operator.
  Result<Expression> parse_json_arrow_operand();
  // qualifier.method(args) as a `MethodCall` (BigQuery SAFE.f(...) as a `Function`); never fails.
  // (Some callers know this as `parse_qualified_call`.)
  Expression method_call(Expression this_, Identifier method, std::vector<Expression> args) const;

  // ---- names and calls ----
  // Everything that starts with a name: columns, dotted names, calls, t.*, lambdas x -> ...
  // (Some callers know this as `parse_name_chain`.)
  Result<Expression> parse_name_or_call();
  // ClickHouse f(params)(args); `call` unchanged otherwise.
  // (Some callers know this as `parse_clickhouse_parametric_call`.)
  Result<Expression> parse_parametric_call_suffix(Expression call);

  // ---- brackets and braces ----
  // A braced struct, a bracketed array, subscripts of `base`, a slice or a comprehension; `base`
  // unchanged (nothing without a base) when no bracket follows.
  MaybeExpr parse_bracket_expression(std::optional<Expression> base);
  // key: value or key => value; nothing (cursor restored) otherwise.
  std::optional<Expression> parse_key_value_entry();
  // At `:` after a slice's start: the rest of the `Slice`; nothing at any other token.
  MaybeExpr parse_slice_rest(std::optional<Expression> start);
  // After `[`: an array literal or comprehension (nested literals without recursion).
  Result<Expression> parse_array_literal();

  // ---- parenthesised forms ----
  // After `(`: subquery, VALUES, tuple, parenthesised expression, lambda or raw text.
  // (Some callers know this as `parse_parenthesized`.)
  Result<Expression> parse_paren_form(std::vector<std::string> paren_trailing_comments);
  // The name after AS.
  Result<Identifier> parse_alias_name();
  // The tokens up to the `)` or `;` that closes the current level, as a `Command` of their text.
  Expression take_raw_text_until_close();

  // ---- VALUES ----
  // At VALUES: the rows, an optional alias with column aliases and, when allowed, set operations.
  Result<Expression> parse_values(bool allow_set_operations = true);
  // After a row's `(`: its items up to, not including, `)`.
  Result<std::vector<Expression>> parse_values_row();

  // ---- projection list ----
  // The SELECT list.
  Result<std::vector<Expression>> parse_projection_list();
  // The alias name after AS (or an implicit alias).
  Result<Identifier> parse_select_alias_name();
  // ClickHouse column matchers (* LIKE 'pattern'); nothing otherwise.
  // (Some callers know this as `parse_list_item`.)
  MaybeExpr parse_star_column_matcher();
  // The ClickHouse bit functions read as one call chain (upper-cased canonical names).
  static bool is_bit_function_name(std::string_view upper_name);

  // ---- the readers above under the names other readers of the parser call them by ----
  Result<Expression> parse_postfix_chain(Expression node) { return parse_postfix_tail(std::move(node)); }
  Result<Expression> parse_primary_postfix(Expression primary) { return parse_postfix_operators(std::move(primary)); }
  Result<std::vector<Expression>> parse_plain_call_arguments() { return parse_suffixed_arguments(); }
  MaybeExpr parse_list_item() { return parse_star_column_matcher(); }
  Result<Expression> parse_name_chain() { return parse_name_or_call(); }
  Result<Expression> parse_parenthesized(std::vector<std::string> paren_trailing_comments) {
    return parse_paren_form(std::move(paren_trailing_comments));
  }
  // qualifier.method(args), the qualifier read as a column.
  Expression parse_qualified_call(Identifier qualifier, std::string method, std::vector<Expression> args);
  Result<Expression> parse_parameter_path(Expression parameter) { return parse_colon_json_path(std::move(parameter)); }
  Expression parse_clickhouse_implicit_alias(Expression expr) { return parse_clickhouse_bare_alias(std::move(expr)); }
  Expression parse_clickhouse_alias(Expression expr) { return parse_clickhouse_argument_alias(std::move(expr)); }
  Result<Expression> parse_clickhouse_parametric_call(Expression call) {
    return parse_parametric_call_suffix(std::move(call));
  }
  Result<DataType> parse_typed_string_type(std::string_view upper_name) { return parse_type_constructor(upper_name); }
  // ==== end postfix ====


  // ==== functions ====
  // After `(` of a call: the typed function node of that name (or a plain `Function`). `quoted`: the
  // name was written as a quoted identifier.
  Result<Expression> parse_typed_function(std::string_view name, std::string_view upper_name, bool quoted = false);
  // After a star: EXCEPT / EXCLUDE, REPLACE and RENAME modifiers; the star's table qualifier and the
  // comments that trail the star token go into the `Star` node.
  Result<Expression> parse_star_modifiers(std::optional<Identifier> table,
                                          std::vector<std::string> trailing_comments = {});
  // After `(` of STRUCT( ... ): the items (expr [AS name]), up to the closing `)` (not consumed).
  Result<std::vector<Expression>> parse_struct_items();
  // The same reader under the name some callers use.
  Result<std::vector<Expression>> parse_struct_arguments() { return parse_struct_items(); }
  // After `(` of OVERLAY (the name not quoted).
  Result<Expression> parse_overlay_call(std::string_view name, std::string_view upper_name, bool quoted = false);

  // The outcome of the named-function parser: a node, nothing (not handled; nothing consumed), or
  // an error.
  using NamedFunctionOutcome = MaybeExpr;
  // After `(`: the typed node of a name the function registry knows (`canonical`: the registry's
  // name after alias resolution).
  NamedFunctionOutcome parse_function_by_name(std::string_view name, std::string_view upper_name,
                                              std::string_view canonical, bool quoted);
  // After `(`: the aggregate family (SUM, COUNT, STRING_AGG, LISTAGG, LIST, MAP, ARRAY, ...).
  Result<Expression> parse_aggregate_function(std::string_view name, std::string_view upper_name,
                                              std::string_view canonical);
  // After `(`: a call with no dedicated form.
  Result<Expression> parse_generic_function_call(std::string_view name, bool quoted);
  // FILTER ( [WHERE] condition ): the condition; nothing when no FILTER follows.
  MaybeExpr parse_filter_clause();
  // After `(`: the JSON family (JSON_VALUE, JSON_OBJECT, JSON_TABLE, ...).
  Result<Expression> parse_json_function(std::string_view name, std::string_view upper_name,
                                         std::string_view canonical);
  // ClickHouse: `expr AS name` inside an argument list becomes an `Alias`; otherwise unchanged.
  Expression wrap_clickhouse_argument_alias(Expression expr);
  // One argument with the ClickHouse `AS name` form.
  Result<Expression> parse_aliased_argument();
  // TRANSFORM's arguments: expressions or one-parameter lambdas (x -> ..., x INT -> ...).
  Result<std::vector<Expression>> parse_lambda_argument_list();
  // At FORMAT (of ROW FORMAT): the row-format node; nothing at any other token.
  MaybeExpr parse_row_format_tail();
  // POSITION's operands (a IN b, or a comma list); nothing when no first operand can start.
  MaybeExpr parse_position_operands();
  // XMLELEMENT's arguments; nothing when no element name was given.
  MaybeExpr parse_xml_element_arguments();
  // A date/time field word (YEAR, DOW, WEEK(MONDAY), ...).
  Result<DateTimeField> parse_date_time_field();
  // The suffixes of a name or value in option positions: [index], .field chains, .*, !attr, ::, FORMAT.
  Result<Expression> parse_value_suffixes(Expression value);
  // An option value where a bare identifier is a column.
  MaybeExpr parse_option_value_expression();
  // INTO NAME col VALUE col, ... of the simplified UNPIVOT; nothing without INTO or columns.
  MaybeExpr parse_unpivot_into_clause();
  // ( column definitions and constraints ) after `name`: a `Schema`; `name` unchanged when no list
  // follows (or a parenthesised query does).
  MaybeExpr parse_paren_schema(std::optional<Expression> name);

  // Branches of the named-function parser, by argument shape or family.
  NamedFunctionOutcome parse_unary_shape_function(std::string_view name, std::string_view upper_name,
                                                  std::string_view canonical);
  NamedFunctionOutcome parse_binary_shape_function(std::string_view name, std::string_view canonical);
  Result<Expression> parse_if_function(std::string_view name, std::string_view upper_name);
  Result<Expression> parse_try_cast_function();
  Result<Expression> parse_count_if_function(std::string_view name);
  NamedFunctionOutcome parse_string_special_function(std::string_view name, std::string_view upper_name,
                                                     std::string_view canonical);
  NamedFunctionOutcome parse_date_special_function(std::string_view name, std::string_view upper_name,
                                                   std::string_view canonical, bool quoted);
  Result<Expression> parse_window_function(std::string_view name, std::string_view canonical);
  NamedFunctionOutcome parse_translate_function(std::string_view name);
  // The call forms of the parser dispatch table (form 0 to 11).
  Result<Expression> parse_dispatch_form_function(std::string_view name, std::string_view canonical, uint8_t form);
  // ==== end functions ====


  // ==== query ====
  // The query block at SELECT (at WITH the WITH statement, at FROM a FROM-first query, at `(` a
  // parenthesised query), without the set operations that may follow.
  Result<Expression> parse_select_core();
  // `query` combined with any following UNION / INTERSECT / EXCEPT parts (built iteratively).
  Result<Expression> parse_set_operations(Expression query);
  // After ORDER BY: the query ORDER BY list as an `order_by` node (see the OrderBy form below).
  Result<Expression> parse_order_by_list();
  // One ordered item; nothing when the leading expression fails.
  Maybe<Ordered> parse_ordered_item();
  Result<std::vector<Ordered>> parse_ordered_list();
  // At INTERVAL (`expect_keyword`) or at the amount of a chained interval: the interval node; nothing
  // (cursor back where it was) when this is no interval.
  MaybeExpr parse_interval(bool expect_keyword = true);
  // At ROWS / RANGE / GROUPS: the frame; nothing at any other token.
  Maybe<WindowFrame> parse_window_frame();
  // OVER, KEEP and similar suffixes of a finished function-like node (same as parse_analytic_suffixes).
  Result<Expression> parse_function_suffix(Expression node);
  // One part of a table name.
  Result<Identifier> parse_table_name_part();
  // At WITH ( : the table hints as a `Tuple` node; nothing when no hint list is recognised.
  MaybeExpr parse_table_hints();
  // The trailing clauses after a parenthesised query.
  Result<Expression> parse_subquery_modifiers(Expression query);

  // ---- SELECT body (query.cpp) ----
  Result<Expression> parse_select_body();
  Result<Expression> parse_select_query();
  MaybeExpr parse_select_or_expression();
  bool is_percent_keyword() const;
  Result<Fetch> parse_fetch_clause();
  Result<std::vector<Expression>> parse_distribute_by_list();
  Result<std::vector<Ordered>> parse_cluster_by_list();
  Maybe<Connect> parse_hierarchical_clauses();
  Result<Expression> parse_connect_by_or();
  Result<Expression> parse_connect_by_and();
  Result<Expression> parse_connect_by_comparison();
  Result<Expression> parse_connect_by_operand();
  Result<std::vector<LateralView>> parse_lateral_views();
  std::optional<std::string> parse_query_option_hint();
  struct SettingsAndFormat {
    std::optional<std::vector<Expression>> settings;
    std::optional<Expression> format;
  };
  Result<SettingsAndFormat> parse_settings_and_format();

  // ---- SELECT head and locking clauses (query_head.cpp) ----
  struct SelectModifiers {
    std::vector<std::string> leading_comments;
    std::vector<std::string> post_select_comments;
    std::optional<Hint> hint;
    std::optional<Top> top;
    bool distinct = false;
    std::optional<std::vector<Expression>> distinct_on;
    std::vector<std::string> operation_modifiers;
    std::optional<std::string> kind;
    std::vector<Expression> expressions;
    std::optional<std::vector<Expression>> exclude;
    std::optional<SelectInto> into;
  };
  Result<SelectModifiers> parse_select_modifiers();
  Result<Top> parse_top_clause();
  struct LockingClauses {
    std::vector<Lock> locks;
    std::vector<Expression> for_xml;
    std::vector<Expression> for_json;
  };
  Result<LockingClauses> parse_locking_clauses();

  // ---- ORDER BY, GROUP BY (query_order.cpp) ----
  Result<OrderBy> parse_order_by_list(bool siblings);
  Maybe<WithFill> parse_with_fill(bool interpolate_names);
  Result<Expression> parse_clickhouse_collate(Expression expr);
  Result<GroupBy> parse_group_by();
  Result<std::vector<Expression>> parse_grouping_set_elements();

  // ---- set operations, FROM-first queries, WITH (query_setops.cpp) ----
  struct SetOperationModifiers {
    bool by_name = false;
    bool strict = false;
    bool corresponding = false;
    std::vector<Expression> on_columns;
  };
  struct SelectTail {
    std::optional<OrderBy> order_by;
    std::optional<Expression> limit;
    std::optional<Expression> offset;
  };
  Result<SetOperationModifiers> parse_set_operation_modifiers();
  SelectTail take_select_tail(Expression& right);
  Expression normalize_set_operand(Expression operand);
  Result<Expression> parse_set_operand();
  Result<Expression> parse_from_first_query();
  Result<Expression> parse_with_statement();
  MaybeExpr parse_cte_search_cycle();
  Maybe<Cte> parse_expression_cte();
  void attach_with(Expression& statement, With with);

  // ---- FROM items (from.cpp) ----
  Result<std::vector<Expression>> parse_from_list();
  Result<Expression> parse_table_reference();
  Result<Expression> parse_rows_from();
  Result<Expression> parse_table_alias_with_columns();
  Result<Expression> parse_table_factor();
  bool current_is_name_keyword() const;
  bool is_dashed_name_continuation() const;
  bool is_glued_number_name() const;
  CoreError table_factor_error() const;
  Result<Expression> parse_named_table_branch();
  Result<Expression> parse_prefix_alias_item();
  Result<Expression> parse_named_table();
  // A BigQuery dashed name part ended in a number token that also held the separating dot.
  bool pending_name_dot = false;
  bool match_name_dot();
  Result<Expression> parse_parenthesized_factor();
  Result<Expression> parse_parenthesized_query();
  Result<Expression> parse_join_group();
  Result<Expression> parse_double_parenthesized();
  Result<Expression> parse_lateral_factor();

  // ---- table functions, stages, parameters (from_functions.cpp) ----
  Result<Expression> parse_table_function(Identifier first);
  Result<Expression> finish_unnest(std::vector<Expression> args);
  Result<Expression> parse_dotted_table_function(std::string name);
  Result<Expression> parse_json_table();
  MaybeExpr parse_optional_alias(std::optional<Expression> expr);
  MaybeExpr parse_xml_namespaces();
  MaybeExpr parse_xmltable();
  MaybeExpr parse_openjson();
  Result<Expression> parse_semantic_view();
  Result<std::vector<Expression>> parse_semantic_view_items();
  Result<Expression> parse_semantic_view_item();
  Result<Expression> parse_stage_reference();
  Result<Expression> parse_brace_parameter();
  Result<Expression> parse_dollar_brace_parameter();

  // ---- FROM item suffixes (from_suffixes.cpp) ----
  Result<Expression> parse_table_suffixes(Expression expr, bool only);
  bool at_unpivot_clause() const;
  bool current_is_alias_keyword() const;
  bool at_column_definition_list() const;
  bool at_implicit_table_alias() const;
  Result<std::vector<Identifier>> parse_optional_alias_columns();
  Result<Expression> parse_table_alias(Expression expr);
  MaybeExpr parse_index_hints();
  Status parse_hint_step(Expression& expr, bool with_form);
  Status parse_indexed_by_step(Expression& expr, bool allow_not_indexed);
  MaybeExpr parse_historical_data();
  MaybeExpr parse_changes_clause();
  bool at_for_system_time() const;
  void consume_for_system_time();
  Result<std::string> parse_for_system_time_text();
  Status parse_version_value(Expression& expr, std::string word, bool as_of_consumed);
  Status parse_sample_step(Expression& expr, bool append_comments);
  Status parse_pivot_step(Expression& expr);

  // ---- sampling (from_sample.cpp) ----
  Maybe<Sample> parse_select_sample();
  Maybe<Sample> parse_table_sample();

  // ---- joins (joins.cpp) ----
  struct JoinKeywords {
    JoinKind kind = JoinKind::Inner;
    bool use_inner_keyword = false;
    bool use_outer_keyword = false;
    std::optional<std::string> join_hint;
    bool expects_join = false;
  };
  Result<std::vector<Join>> parse_joins();
  std::optional<JoinKeywords> parse_join_keywords();
  std::optional<JoinKeywords> parse_clickhouse_join_prefix();
  bool at_join_keyword() const;
  std::optional<std::string> parse_join_hint();
  Result<std::vector<Identifier>> parse_using_columns();
  Result<Expression> parse_array_join_list();

  // ---- PIVOT, UNPIVOT, MATCH_RECOGNIZE (pivot.cpp) ----
  Result<Expression> parse_pivot_clause(Expression source);
  Result<Expression> parse_unpivot_clause(Expression source);
  std::optional<Expression> parse_pivot_group_by();
  Result<Expression> parse_match_recognize(Expression source);

  // ---- analytic suffixes, windows, frames (window.cpp) ----
  Result<Expression> parse_analytic_suffixes(Expression expr);
  Result<Over> parse_over_window();
  Result<std::vector<Ordered>> parse_window_order_items();
  Result<std::vector<NamedWindow>> parse_window_clause();
  Result<std::pair<WindowFrameBound, std::optional<std::string>>> parse_window_frame_bound();

  // ---- INTERVAL (interval.cpp) ----
  Maybe<IntervalUnitSpec> parse_interval_unit_spec();
  std::optional<std::pair<IntervalUnit, bool>> match_interval_unit();
  bool current_is_interval_unit() const;
  bool at_expression_end() const;
  bool at_function_start() const;

  // ---- the same readers under the names other parser areas know them by ----
  Result<Expression> parse_call_suffixes(Expression expr) { return parse_analytic_suffixes(std::move(expr)); }
  MaybeExpr parse_select_if_present() { return parse_select_or_expression(); }
  Maybe<Ordered> parse_ordered_items() { return parse_ordered_item(); }
  std::optional<Expression> parse_group_clause() { return parse_pivot_group_by(); }
  bool join_starts_here() const { return at_join_keyword(); }
  std::optional<JoinKeywords> parse_join_kind() { return parse_join_keywords(); }
  Result<From> parse_from_items() {
    TRY_ASSIGN(std::vector<Expression> items, parse_from_list());
    return From{std::move(items)};
  }
  // The interval unit a text names (Y, YY, MONTH, mins, ...), trimmed, ASCII case-insensitive; a final
  // "S" is tried away once; nothing when no unit is named.
  static std::optional<IntervalUnit> interval_unit_from_text(std::string_view text);
  // After `(` of XMLTABLE: its arguments up to, not including, `)`; nothing when none fit.
  MaybeExpr parse_xml_table_arguments();
  // ==== end query ====


  // ==== statements ====
  // One statement from its first token to its end.
  Result<Expression> parse_statement();
  // After SETTINGS: the assignments as a `SettingsProperty` node.
  Result<Expression> parse_settings_list();
  // The current token as one raw hint item.
  std::vector<HintExpression> advance_as_text_item();

  // ---- statement entry and dispatch (statements.cpp) ----
  // The statement without pre-scan, stack check and the ClickHouse raw fallback.
  Result<Expression> parse_statement_body();
  // The statement form chosen by its first token (or word) and the dialect.
  Result<Expression> dispatch_statement();
  // A statement that matches no form: one expression with an optional alias.
  Result<Expression> parse_expression_statement();
  // The statement from token `start` to the next semicolon as a `Command` (source text when held).
  Expression parse_raw_command(std::size_t start);
  // Collected (text, type) pieces joined back into SQL text with the statement layer's spacing.
  static std::string join_token_pieces(std::vector<std::pair<std::string, TokenType>> pieces);

  // ---- text capture and small helpers (statements_capture.cpp) ----
  Expression capture_rest_as_command();
  Expression capture_statement_text();
  Expression capture_call_statement();
  Expression capture_begin_end_block();
  Expression capture_file_format_statement(bool or_replace, bool temporary);
  static std::string format_columnstore_kind(std::string kind);
  static bool token_is_partition_word(const Token& token);
  static bool token_is_immediate_word(const Token& token);
  bool declare_block_ahead() const;
  // After a consumed keyword: the statement rebuilt from its tokens, the keyword in capitals.
  Expression parse_keyword_command();
  // After a consumed word: the word as written and the rest of the statement.
  Expression parse_word_command();
  Expression parse_unload_command();
  Expression parse_deallocate();

  // ---- UPDATE, DELETE, REPLACE, UNDROP (statements_dml.cpp) ----
  Result<Expression> parse_update();
  Result<Expression> parse_delete();
  Result<Expression> parse_replace();
  Result<Expression> parse_undrop();

  // ---- CREATE, DROP and ALTER routing (statements_routing.cpp) ----
  Result<Expression> parse_create_routing();
  Result<Expression> parse_drop_routing();
  Result<Expression> parse_alter_routing();
  Result<Expression> parse_alter_table_statement(std::optional<std::string> table_modifier);
  Result<Expression> parse_drop_view(bool materialized);
  Result<Expression> parse_drop_database();
  MaybeExpr parse_alter_session_body();
  MaybeExpr parse_alter_session_item();
  MaybeExpr parse_primary_or_variable();

  // ---- SET (statements_set.cpp) ----
  Result<Expression> parse_set_statement();
  Result<Expression> parse_query_band();

  // ---- SHOW, DESCRIBE, EXPLAIN (statements_show.cpp) ----
  Result<Expression> parse_show();
  Result<Expression> parse_describe();

  // ---- GRANT and REVOKE (statements_grant.cpp) ----
  Result<Expression> parse_grant();
  Result<Expression> parse_revoke();
  Result<std::vector<Privilege>> parse_grant_privileges();
  std::optional<std::string> parse_securable_kind();
  Result<Identifier> parse_securable_name();
  Result<std::vector<std::string>> parse_grant_function_params();
  Result<std::vector<GrantPrincipal>> parse_grant_principals();

  // ---- ANALYZE and its actions (statements_analyze.cpp) ----
  Result<Expression> parse_analyze();
  MaybeExpr parse_analyze_statistics();
  MaybeExpr parse_analyze_delete();
  MaybeExpr parse_analyze_validate();
  MaybeExpr parse_analyze_list_chained_rows();
  MaybeExpr parse_analyze_histogram();
  std::optional<Expression> parse_analyze_column_set();
  // PARTITION / SUBPARTITION with an optional ( list ); nothing without either word. Never fails.
  std::optional<Expression> parse_partition_clause();

  // ---- utility statements (statements_misc.cpp) ----
  Result<Expression> parse_comment_on();
  MaybeExpr parse_declare();
  MaybeExpr parse_declare_item();
  Result<Expression> parse_locking_statement();
  MaybeExpr parse_locking_clause();
  Result<Expression> parse_split_table();
  Result<Expression> parse_kill();
  Result<Expression> parse_use();
  Result<Expression> parse_install(bool force);
  Result<Expression> parse_force_statement();
  Result<Expression> parse_flashback_table();
  Result<Expression> parse_start_transaction();
  Result<Expression> parse_pivot_statement(bool unpivot);
  Result<Expression> parse_truncate();
  MaybeExpr parse_truncate_table_options();
  Result<Expression> parse_pragma();

  // ---- transactions, blocks, FOR loops (statements_tx.cpp) ----
  Result<Expression> parse_begin();
  Result<Expression> parse_commit();
  Result<Expression> parse_rollback();
  Result<Expression> parse_end_transaction();
  Result<Expression> parse_try_catch();
  Result<std::vector<Expression>> parse_block_until_end(std::string_view end_word);
  Result<Expression> parse_for_loop();
  // ==== end statements ====


  // ==== dml ====
  // INSERT, MERGE, LOAD DATA, EXPORT DATA, PUT, CREATE STAGE kept as text, query modifiers,
  // PREPARE, EXECUTE, CACHE TABLE, SUMMARIZE (dml*.cpp).
  Result<Expression> parse_insert();
  Result<Expression> parse_merge();
  Result<Expression> parse_load_data();
  Result<Expression> parse_export_data();
  Result<Expression> parse_put();
  Result<Expression> parse_create_stage_raw(bool or_replace, bool temporary);
  Result<Expression> parse_prepare();
  Result<Expression> parse_execute();
  Result<Expression> parse_cache();
  Result<Expression> parse_summarize();
  Result<OutputClause> parse_output_clause();
  // ORDER BY / LIMIT / OFFSET and DISTRIBUTE / SORT / CLUSTER BY after a statement-level query; `query`
  // unchanged when none follows, else a `Subquery` carrying them.
  Result<Expression> parse_query_modifiers(Expression query);
  // After ON CONFLICT: the rest of the clause as an `OnConflict` node.
  Result<Expression> parse_on_conflict();
  // After INSERT [OVERWRITE] FIRST / ALL: the branches and the source as a `MultitableInserts` node.
  Result<Expression> parse_multitable_insert(bool overwrite, std::vector<std::string> leading_comments);
  // The WHEN clauses of MERGE as a `Whens` node; nothing when no WHEN follows.
  MaybeExpr parse_merge_whens();
  // After VALUES of a MERGE INSERT action: the row as a `Tuple`; nothing when none can be read.
  std::optional<Expression> parse_merge_insert_values();
  // RETURNING list as a `Returning` node; nothing at any other token.
  MaybeExpr parse_returning();
  // Whether a token's text is "columns" (any letter case, any token kind).
  static bool token_is_columns_word(const Token& token);
  // Whether a token is a word (IDENTIFIER / VAR) other than "values" that can name an input format.
  static bool token_is_format_name(const Token& token);
  // ==== end dml ====


  // ==== create_table ====
  // ( value, ... ) with MAXVALUE items.
  Result<std::vector<Expression>> parse_paren_value_list();
  // A table-level element of a parenthesised column list (CONSTRAINT, PRIMARY KEY, ...); nothing when
  // none starts here (parse_schema_constraint_item).
  MaybeExpr parse_table_constraint_element() { return parse_schema_constraint_item(); }
  // After ROW FORMAT: SERDE ... or DELIMITED ... as a row-format property node (parse_row_format).
  Result<Expression> parse_row_format_body() { return parse_row_format(); }
  // One column entry of a table-function column list; nothing when no column name is here.
  MaybeExpr parse_column_options();
  // COLUMNS ( ... ) of a table function: a `JSONSchema`; nothing without the word COLUMNS.
  MaybeExpr parse_table_function_columns();
  // One entry of a COLUMNS list (NESTED [PATH] 'p' COLUMNS (...), or name [type] ...); nothing when no
  // name is here.
  MaybeExpr parse_table_function_column();
  // CREATE TABLE (and CREATE DICTIONARY) from the token TABLE (or DICTIONARY, or the name when the
  // modifier is "DICTIONARY") to the end of the statement. The CREATE routing passes what it read
  // before the object keyword: OR REPLACE, TEMPORARY, the CREATE token's comments (moved into the
  // result) and the modifier text in upper case ("TRANSIENT", "EXTERNAL", "MATERIALIZED",
  // "DICTIONARY", Teradata "MULTISET VOLATILE", ...) or none.
  Result<Expression> parse_create_table(bool or_replace, bool temporary, std::vector<std::string> leading_comments,
                                        std::optional<std::string> table_modifier);

  // ---- distribution and sort keys after the column list (create_table_keys.cpp) ----
  // ( name [)] as a `DistKeyProperty`; nothing at any other token.
  MaybeExpr parse_dist_key_argument();
  // name, or ( name, ... [)], as a `SortKeyProperty`; nothing when no name is read.
  MaybeExpr parse_sort_key_argument();

  // ---- column definitions (create_table_columns.cpp) ----
  // One column of a table: name, optional type and its attributes, in any order.
  Result<ColumnDef> parse_column_def();
  // One column constraint as a node of a column-constraint kind; nothing when none starts here.
  MaybeExpr parse_column_constraint();
  // Consumes one attribute word the column definition does not record (DEFERRABLE, CHARACTER SET
  // x, UPPERCASE, NOT CASESPECIFIC, ...); false, nothing consumed, otherwise.
  bool skip_column_attribute_words();
  bool skip_column_modifier() { return skip_column_attribute_words(); }
  // At `(`: ( expression ) [STORED | VIRTUAL | PERSISTED [type] [NOT NULL]] onto `column`.
  Status parse_computed_column(ColumnDef& column);
  // After GENERATED: the identity, expression or row-period column onto `column`.
  Status parse_generated_column(ColumnDef& column);
  // A type where the column's type may be left out; nothing (cursor restored) when none parses.
  std::optional<DataType> parse_optional_column_type();

  // ---- table elements, constraints and their options (create_table_elements.cpp) ----
  struct TableElements {
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
  };
  // After `(`: the columns and table-level elements up to, not including, the closing `)`.
  Result<TableElements> parse_table_elements();
  // One table constraint at its first keyword; `name` is the CONSTRAINT name already read.
  Result<TableConstraint> parse_table_constraint(std::optional<Identifier> name);
  // After `(`: key column names (with (n) and ASC / DESC kept in the name text).
  Result<std::vector<Identifier>> parse_constraint_column_names();
  // After REFERENCES: the referenced table, its columns, MATCH, actions and deferrability.
  Result<ForeignKeyRef> parse_foreign_key_reference();
  Result<ForeignKeyRef> parse_foreign_key_ref() { return parse_foreign_key_reference(); }
  // After ON DELETE / ON UPDATE.
  Result<ReferentialAction> parse_referential_action();
  // The options after a constraint or an index (never fails).
  ConstraintModifiers parse_constraint_modifiers();
  // After `(`: the key parts of an index.
  Result<std::vector<IndexKeyPart>> parse_index_key_parts();

  // ---- small element readers (create_table_elements.cpp) ----
  // ( name = value, ... ) as `Property` nodes.
  Result<std::vector<Expression>> parse_tag_assignments();
  // CONSTRAINT name parts as a `Constraint` node, or one schema constraint; nothing otherwise.
  MaybeExpr parse_schema_constraint_item();
  // After UNIQUE: [KEY | INDEX] [NULLS NOT DISTINCT] [name] [( columns )] [USING type].
  Result<Expression> parse_unique_key_body();
  Result<Expression> parse_unique_key_body_unguarded();
  // At REFERENCES with no usable table after it: the error; elsewhere nothing.
  Status reject_references_without_table();
  // The value of TTL_ENABLE: 'ON' / OFF in any case.
  Result<bool> parse_ttl_enable_value() { return parse_on_off("TTL_ENABLE"); }
  // A string or a name that reads ON or OFF (any case); otherwise "{name} must be ON or OFF".
  Result<bool> parse_on_off(std::string_view name);
  // The same readers under the names the DDL readers know them by.
  MaybeExpr parse_schema_element() { return parse_schema_constraint_item(); }
  Result<Expression> parse_unique_constraint_node() { return parse_unique_key_body(); }
  // ( expression, ... [)] as a `Tuple`; nothing without `(` or for an empty list.
  MaybeExpr parse_optional_paren_tuple();
  // One constraint part of a schema list; nothing when none starts here.
  MaybeExpr parse_schema_constraint();
  // Schema constraint parts until none follows.
  Result<std::vector<Expression>> parse_schema_constraint_parts();
  Result<std::vector<Expression>> parse_schema_constraint_list() { return parse_schema_constraint_parts(); }
  // After PRIMARY KEY: the key as a `PrimaryKey` (or column-constraint) node.
  Result<Expression> parse_primary_key_spec(bool list_optional, bool list_required);
  // At `(` not opening a query: the table elements as a `Schema` node with `this`; otherwise `this`
  // unchanged, nothing consumed.
  MaybeExpr parse_paren_subquery_or_list(std::optional<Expression> this_) { return parse_paren_schema(std::move(this_)); }
  // At `(`: a parenthesised list of names.
  Result<std::vector<Expression>> parse_paren_name_list();
  // ROW ACCESS POLICY ... kept as text; nothing (cursor restored) when absent. Never fails.
  std::optional<std::string> parse_row_access_policy_text();

  // ---- ROW FORMAT (create_table_elements.cpp) ----
  // After ROW FORMAT: SERDE ... or [DELIMITED] ... as a row-format property node.
  Result<Expression> parse_row_format();
  // [WITH] SERDEPROPERTIES ( key = value, ... ) as a `SerdeProperties` node; nothing (cursor
  // restored) when absent. With `no_with` the word WITH is not accepted before it.
  MaybeExpr parse_serde_properties(bool no_with);

  // ---- options and properties (create_table_options.cpp) ----
  // At `(`: key = value, ... ) as text pairs (WITH lists of CREATE TABLE and CREATE INDEX).
  Result<std::vector<std::pair<std::string, std::string>>> parse_key_value_options();
  Result<std::vector<std::pair<std::string, std::string>>> parse_with_properties() {
    return parse_key_value_options();
  }
  // ROW FORMAT, STORED AS / BY, USING, LOCATION, TBLPROPERTIES, CLUSTERED BY, PARTITIONED BY in any
  // order, one node each (possibly none).
  Result<std::vector<Expression>> parse_hive_table_properties();
  Result<std::vector<Expression>> parse_hive_properties() { return parse_hive_table_properties(); }
  // After `(` of PARTITION OF: the columns (no types) and table constraints.
  Result<TableElements> parse_partition_of_elements();
  // After FOR VALUES: IN ( ... ), FROM ( ... ) TO ( ... ) or WITH (MODULUS m, REMAINDER r).
  Result<Expression> parse_partition_bound_spec();
  // After PARTITION BY LIST / RANGE in MySQL-like dialects: the partition definitions.
  Result<Expression> parse_partition_definitions(std::string_view strategy);
  Result<Expression> parse_partition_by_range_or_list(std::string_view strategy) {
    return parse_partition_definitions(strategy);
  }
  // At `(`: ( value | MAXVALUE, ... ).
  Result<std::vector<Expression>> parse_partition_values();
  MaybeExpr parse_partition_expression_tuple() { return parse_optional_paren_tuple(); }
  // WITH [NO] DATA [AND [NO] STATISTICS] and index clauses after a CTAS query (never fails).
  struct TeradataCtasSuffix {
    std::optional<bool> with_data;
    std::optional<bool> with_statistics;
    std::vector<TeradataIndex> indexes;
  };
  TeradataCtasSuffix parse_teradata_data_and_indexes();
  TeradataCtasSuffix parse_teradata_ctas_suffix() { return parse_teradata_data_and_indexes(); }
  // After ON (not COMMIT): name or name ( columns ).
  Result<Expression> parse_on_property();
  // A number that must not be negative ("{context} must be a non-negative integer").
  Result<uint64_t> parse_non_negative_count(std::string_view context);
  // [( shard_bits [, range_bits] )] after AUTO_RANDOM.
  Result<TiDBAutoRandom> parse_auto_random_args(bool executable_comment);
  // Snowflake table options as (key, value) pairs.
  Result<std::vector<std::pair<std::string, std::string>>> parse_snowflake_table_options();
  // One Snowflake option value as text.
  Result<std::string> parse_snowflake_option_value();
  // MySQL table options and TiDB table options.
  struct MySqlTableOptions {
    std::vector<std::pair<std::string, std::string>> mysql;
    std::vector<TiDBTableOption> tidb;
  };
  Result<MySqlTableOptions> parse_mysql_table_options();
  // One TiDB table option (SHARD_ROW_ID_BITS, PLACEMENT POLICY, TTL, ...); nothing (cursor restored).
  Maybe<TiDBTableOption> parse_tidb_table_option(bool executable_comment);
  Result<uint64_t> parse_nonnegative_integer(std::string_view name);
  Result<TiDBAutoRandom> parse_auto_random_bits(bool executable_comment) {
    return parse_auto_random_args(executable_comment);
  }
  // BigQuery OPTIONS ( ... ), PARTITION BY and CLUSTER BY; nothing when absent.
  MaybeExpr parse_bigquery_options();
  MaybeExpr parse_bigquery_partition_by();
  MaybeExpr parse_bigquery_cluster_by();
  MaybeExpr parse_options_property() { return parse_bigquery_options(); }
  MaybeExpr parse_cluster_by_columns() { return parse_bigquery_cluster_by(); }
  // Doris / StarRocks keys, DISTRIBUTED BY, PROPERTIES and WITH (SYSTEM_VERSIONING ...).
  Result<std::vector<Expression>> parse_table_key_and_versioning_clauses();
  // ALTER TABLE ... SET ( ... ) items, at the word SYSTEM_VERSIONING / DATA_DELETION.
  MaybeExpr parse_system_versioning_option();
  MaybeExpr parse_data_deletion_option();
  // After `=`: [number] unit as a `Var` ("6 MONTHS").
  MaybeExpr parse_retention_period();
  // After DISTRIBUTED: BY HASH [( names )] | BY RANDOM, [BUCKETS n | AUTO], [ORDER BY ...].
  MaybeExpr parse_distributed_by();
  Result<std::vector<Expression>> parse_post_table_properties() { return parse_table_key_and_versioning_clauses(); }

  // ---- TiDB executable comments (create_table_tidb.cpp) ----
  enum class TiDBCommentContext : uint8_t { Column, Table, Alter };
  // The bodies of the executable comments of `context` in the trailing comments of the previous
  // token and the leading comments of the current one, in that order; the comments are taken off.
  std::vector<std::string> take_executable_comment_bodies(TiDBCommentContext context);
  // A TiDB parser over one comment body, with this parser's limits.
  Result<Parser> new_tidb_comment_parser(std::string_view body) const;
  // TiDB: removes the ALTER-context executable comments from a comment list (in place).
  static void drop_tidb_alter_comments(std::vector<std::string>& comments);
  // ==== end create_table ====


  // ==== ddl ====
  // At `*`: the star with its modifiers; nothing at any other token.
  MaybeExpr parse_star_with_modifiers();
  // Object statements the CREATE, DROP and ALTER routing hands on (cursor on the object keyword).
  Result<Expression> parse_copy();
  Result<Expression> parse_create_database();
  Result<Expression> parse_create_function(bool or_replace, bool or_alter, bool temporary, bool table_function);
  Result<Expression> parse_create_index(bool unique, std::optional<std::string> index_kind);
  Result<Expression> parse_create_procedure(bool or_replace, bool or_alter);
  Result<Expression> parse_create_schema(std::vector<std::string> create_comments);
  Result<Expression> parse_create_sequence(bool temporary, bool or_replace);
  Result<Expression> parse_create_stream();
  Result<Expression> parse_create_tag(bool or_replace);
  Result<Expression> parse_create_task(bool or_replace);
  // `statement_start`: the index of the CREATE token (for the raw form).
  Result<Expression> parse_create_trigger(bool or_replace, bool or_alter, bool constraint, std::size_t statement_start);
  Result<Expression> parse_create_type();
  Result<Expression> parse_create_domain();
  Result<Expression> parse_create_view(bool or_replace, bool or_alter, bool materialized, bool temporary,
                                       std::optional<std::string> algorithm, std::optional<std::string> definer,
                                       std::optional<SecurityKind> security, bool secure);
  Result<Expression> parse_drop_table(std::vector<std::string> drop_comments, bool iceberg);
  Result<Expression> parse_drop_index();
  Result<Expression> parse_drop_trigger();
  Result<Expression> parse_drop_type();
  Result<Expression> parse_drop_sequence();
  Result<Expression> parse_drop_schema();
  Result<Expression> parse_drop_procedure();
  Result<Expression> parse_drop_function();
  Result<Expression> parse_alter_index();
  Result<Expression> parse_alter_sequence();
  Result<Expression> parse_alter_view(std::optional<std::string> algorithm, std::optional<std::string> definer,
                                      std::optional<std::string> sql_security);
  // One ALTER TABLE action (the same as parse_alter_table_action).
  Result<AlterTableAction> parse_alter_table();
  // ATTACH / DETACH consumed (the same as parse_attach_detach).
  Result<Expression> parse_attach_detach_database(bool attach);
  // GET / REMOVE file commands (the same as parse_get_command / parse_remove_command).
  Result<Expression> parse_get_file();
  Result<Expression> parse_remove_file();
  // REFRESH consumed; the refresh node (never nothing).
  MaybeExpr parse_refresh();
  Result<Expression> parse_uncache();

  // ---- ALTER TABLE actions (ddl_alter.cpp) ----
  // One action of ALTER TABLE, cursor on its first token.
  Result<AlterTableAction> parse_alter_table_action();
  // What follows the column name of ALTER COLUMN.
  Result<AlterColumnAction> parse_alter_column_action();
  // At `(`: names or strings as a `Tuple` (closing `)` optional); nothing without `(` or for none.
  MaybeExpr parse_paren_name_tuple();
  // One expression below OR.
  Result<Expression> parse_and_expression();
  // [CONSTRAINT name] and a table constraint.
  Result<TableConstraint> parse_optionally_named_constraint();
  // [=] ( KEY = value ... ) of Snowflake stage options; nothing when there are none. Never fails.
  std::optional<Expression> parse_stage_option_list();
  std::optional<Expression> parse_stage_option_value();

  // ---- views (ddl_view.cpp), ClickHouse clauses and TTL (ddl_clickhouse.cpp) ----
  Result<std::vector<ViewColumn>> parse_view_columns();
  // After REFRESH of a materialized view.
  Result<RefreshTriggerProperty> parse_refresh_trigger();
  // ClickHouse ENGINE / ORDER BY / ... / dictionary clauses appended to `properties`.
  Status parse_clickhouse_engine_clauses(std::vector<Expression>& properties);
  MaybeExpr parse_dictionary_property(std::string_view clause);
  Result<Expression> parse_dictionary_range(std::string_view clause);
  MaybeExpr parse_dictionary_value();
  // After TTL: the `MergeTreeTTL` node.
  Result<Expression> parse_clickhouse_ttl();
  // WHERE expression; nothing without WHERE.
  MaybeExpr parse_optional_where();
  // ( 'k' = 'v', ... ) / ( 'k', ... ) at `(`.
  Result<std::vector<std::pair<std::string, std::string>>> parse_string_pair_list();
  Result<std::vector<std::string>> parse_paren_string_list();

  // ---- functions (ddl_routines.cpp), procedures, triggers, types (ddl_procedures.cpp), sequences
  // (ddl_sequence.cpp) ----
  // After `(`: the routine parameters, up to the closing `)` (not consumed).
  Result<std::vector<FunctionParameter>> parse_function_parameters();
  Status parse_function_characteristics(CreateFunction& function);
  // IDENTIFIER, QUOTED_IDENTIFIER, VAR or any keyword at the cursor (the routine readers' name test;
  // the expression area has a narrower free function `current_is_name_token`).
  bool current_is_routine_name_token() const;
  Result<int64_t> parse_signed_integer();

  // ---- indexes (ddl_index.cpp) ----
  Result<std::vector<IndexColumn>> parse_index_columns();
  std::string opclass_token_text(const Token& token) const;

  // ---- databases, schemas, ATTACH / DETACH (ddl_objects.cpp), COPY (ddl_copy.cpp), statements kept as
  // text (ddl_text.cpp) ----
  Result<std::vector<Identifier>> parse_schema_name_parts();
  Result<Expression> parse_attach_detach(bool attach);
  bool at_stage_reference() const;
  Result<Expression> parse_file_location();
  Result<CopyParameter> parse_copy_parameter();
  Result<Expression> parse_copy_parameter_value();
  Result<Expression> parse_get_command();
  Result<Expression> parse_remove_command();

  // ---- star modifiers (ddl_text.cpp) ----
  std::optional<std::vector<Identifier>> parse_star_except_list();
  std::optional<Identifier> match_identifier_or_var_token();
  // ==== end ddl ====

 private:
  // Storage of the tokens when the parser owns them.
  std::unique_ptr<TokenList> owned_tokens_;
  // The source copy of a parser built from owned tokens.
  std::unique_ptr<std::string> owned_source_;
};

// The pieces of `Expression` the parser builds often.
Expression expression_from_column(Column column);
Expression expression_from_table_ref(TableRef table);

// The text used as the name of a key part written as an expression.
std::string simple_expression_text(const Expression& node);

}  // namespace zsql

namespace zsql {

// ---- parse entries (entry.cpp) ----

// The statements of `sql` read with the default tokenizer settings and no dialect, under the standard
// limits.
Result<std::vector<Expression>> parse_sql_with_defaults(std::string_view sql);
// The statements of `sql` read in `dialect` under the standard limits (raised for ClickHouse).
Result<std::vector<Expression>> parse_sql_with_dialect_defaults(std::string_view sql, DialectType dialect);
// Exactly one statement of `sql` read in `dialect`.
Result<Expression> parse_single_statement(std::string_view sql, DialectType dialect);

// The statement loop over a token list from the shared-text tokenizer (the pipeline's parse stage).
Result<std::vector<Expression>> parse_token_list(TokenList tokens, DialectType dialect, const GuardOptions& limits);
// A whole token list as one data type (the pipeline's data type stage).
Result<DataType> parse_token_list_as_data_type(TokenList tokens, DialectType dialect, const GuardOptions& limits);

}  // namespace zsql

namespace zsql {

// ---- small shared helpers (values.cpp) ----

// The interval unit of an abbreviation, compared exactly against upper-case spellings ("MM", "MILLISEC").
std::optional<IntervalUnit> interval_unit_from_abbreviation(std::string_view text);
// The value of a number literal written as a decimal integer that fits in 64 bits.
std::optional<int64_t> literal_i64_value(const Expression& node);
// At `(`: consumes the parenthesised group and appends its text to `out` ("(a, b, 'x')"); does nothing
// at any other token.
void parenthesised_token_text(Parser& parser, std::string& out);
// Oracle pseudocolumns by name (any letter case).
std::optional<PseudocolumnKind> pseudocolumn_kind_from_name(std::string_view text);
// Whether a word is "time" or "local" (ASCII case-insensitive).
bool is_time_or_local_word(std::string_view word);
// The index type of a statement that names none: "COLUMNSTORE".
std::string index_type_or_default(std::optional<std::string> index_type);
// Each (key, value) pair as a `Raw` node "key=value", appended in order.
void append_raw_option_nodes(std::span<const std::pair<std::string, std::string>> pairs, std::vector<Expression>& out);

}  // namespace zsql

namespace zsql {

// ---- formatting entry (format_entry.cpp) ----

// The limits of `format_sql`, each optional.
struct FormatLimits {
  std::optional<uint64_t> max_input_bytes = std::nullopt;
  std::optional<uint64_t> max_tokens = std::nullopt;
  std::optional<uint64_t> max_ast_nodes = std::nullopt;
  std::optional<uint64_t> max_set_op_chain = std::nullopt;
};

// The pretty SQL text of each statement of `sql`, under the formatting limits (reported as Generate
// errors without position), in source order.
Result<std::vector<std::string>> check_format_limits(std::string_view sql, const Dialect& dialect,
                                                     const FormatLimits& limits);

}  // namespace zsql
