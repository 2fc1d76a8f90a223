#include "tokens/token_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace zsql {

namespace {

using T = TokenType;

constexpr std::string_view kMixedNames[kTokenTypeCount] = {
#define ZSQL_TOKEN_TYPE_NAME(name) #name,
    ZSQL_TOKEN_TYPES(ZSQL_TOKEN_TYPE_NAME)
#undef ZSQL_TOKEN_TYPE_NAME
};

constexpr bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char to_upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

constexpr std::size_t upper_name_length(std::string_view n) {
  std::size_t len = n.size();
  for (std::size_t i = 1; i < n.size(); ++i)
    if (is_upper_ascii(n[i])) ++len;
  return len;
}

constexpr std::size_t total_upper_length() {
  std::size_t total = 0;
  for (std::string_view n : kMixedNames) total += upper_name_length(n);
  return total;
}

// All upper-case names in one character block, with the offset of each name.
struct UpperNames {
  std::array<char, total_upper_length()> chars{};
  std::array<uint32_t, kTokenTypeCount + 1> offsets{};
};

constexpr UpperNames make_upper_names() {
  UpperNames out;
  std::size_t at = 0;
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) {
    out.offsets[k] = static_cast<uint32_t>(at);
    std::string_view n = kMixedNames[k];
    for (std::size_t i = 0; i < n.size(); ++i) {
      if (i > 0 && is_upper_ascii(n[i])) out.chars[at++] = '_';
      out.chars[at++] = to_upper_ascii(n[i]);
    }
  }
  out.offsets[kTokenTypeCount] = static_cast<uint32_t>(at);
  return out;
}

constexpr UpperNames kUpperNames = make_upper_names();

// The keyword kinds as inclusive ranges of the fixed order.
constexpr std::pair<T, T> kKeywordRanges[] = {
    {T::Not, T::Not}, {T::And, T::Or}, {T::Database, T::Column}, {T::Schema, T::Warehouse},
    {T::Boolean, T::TinyInt}, {T::SmallInt, T::SmallInt}, {T::Int, T::UBigInt}, {T::Int128, T::Double},
    {T::Decimal, T::Decimal}, {T::Char, T::Char}, {T::VarChar, T::VarChar}, {T::Text, T::Text}, {T::Blob, T::Blob},
    {T::Binary, T::Json}, {T::Time, T::Time}, {T::Timestamp, T::TimestampTz}, {T::DateTime, T::DateTime},
    {T::Date, T::Date}, {T::Enum, T::Enum}, {T::Add, T::Add}, {T::Alter, T::AsOf}, {T::AutoIncrement, T::Between},
    {T::Cache, T::Case}, {T::Cluster, T::Cluster}, {T::Collate, T::Collate}, {T::Comment, T::Connect},
    {T::Constraint, T::Cube}, {T::Declare, T::Describe}, {T::Distinct, T::Distribute}, {T::Drop, T::Fetch},
    {T::FileFormat, T::For}, {T::ForeignKey, T::Glob}, {T::Grant, T::GroupBy}, {T::Having, T::Having},
    {T::Ignore, T::Index}, {T::Inner, T::Insert}, {T::Intersect, T::InputFormat}, {T::Is, T::Join},
    {T::Keep, T::Like}, {T::Limit, T::Limit}, {T::Load, T::Match}, {T::MatchRecognize, T::MatchRecognize},
    {T::Materialized, T::Merge}, {T::Natural, T::Next}, {T::NotNull, T::Null}, {T::Offset, T::OrderBy},
    {T::Ordinality, T::Ordinality}, {T::Outer, T::Partition}, {T::Percent, T::Pivot}, {T::Pragma, T::Procedure},
    {T::Put, T::Qualify}, {T::Range, T::Siblings}, {T::Some, T::Sort}, {T::StraightJoin, T::Struct},
    {T::TableSample, T::Repeatable}, {T::Temporary, T::Union}, {T::Unpivot, T::Use}, {T::Values, T::View},
    {T::When, T::Unique}, {T::Namespace, T::Namespace}, {T::As, T::SafeCast}, {T::Extract, T::Extract},
    {T::Placing, T::Placing}, {T::Within, T::Restart},
};

constexpr std::array<bool, kTokenTypeCount> make_keyword_flags() {
  std::array<bool, kTokenTypeCount> flags{};
  for (auto [first, last] : kKeywordRanges)
    for (uint16_t id = token_type_id(first); id <= token_type_id(last); ++id) flags[id] = true;
  return flags;
}

constexpr std::array<bool, kTokenTypeCount> kKeywordFlags = make_keyword_flags();

using NameIndex = std::array<std::pair<std::string_view, T>, kTokenTypeCount>;

NameIndex sorted_index(bool upper) {
  NameIndex index;
  for (std::size_t k = 0; k < kTokenTypeCount; ++k) {
    T t = static_cast<T>(k);
    index[k] = {upper ? token_type_upper_name(t) : token_type_name(t), t};
  }
  std::sort(index.begin(), index.end());
  return index;
}

std::optional<TokenType> find_in(const NameIndex& index, std::string_view name) {
  auto it = std::lower_bound(index.begin(), index.end(), name,
                             [](const auto& entry, std::string_view key) { return entry.first < key; });
  if (it == index.end() || it->first != name) return std::nullopt;
  return it->second;
}

}  // namespace

std::string_view token_type_name(TokenType t) {
  auto id = token_type_id(t);
  return id < kTokenTypeCount ? kMixedNames[id] : std::string_view{};
}

std::string_view token_type_upper_name(TokenType t) {
  auto id = token_type_id(t);
  if (id >= kTokenTypeCount) return {};
  return {kUpperNames.chars.data() + kUpperNames.offsets[id], kUpperNames.offsets[id + 1] - kUpperNames.offsets[id]};
}

std::optional<TokenType> token_type_from_name(std::string_view name) {
  static const NameIndex index = sorted_index(false);
  return find_in(index, name);
}

std::optional<TokenType> token_type_from_upper_name(std::string_view name) {
  static const NameIndex index = sorted_index(true);
  return find_in(index, name);
}

bool is_keyword(TokenType t) {
  auto id = token_type_id(t);
  return id < kTokenTypeCount && kKeywordFlags[id];
}

}  // namespace zsql
