#include "tokens/config.hpp"

#include <algorithm>

namespace zsql {

void SingleTokenMap::insert(char32_t c, TokenType type) {
  if (c < 128) {
    ascii_[c] = token_type_id(type);
    return;
  }
  for (auto& [k, t] : other_) {
    if (k == c) {
      t = type;
      return;
    }
  }
  other_.emplace_back(c, type);
}

bool SingleTokenMap::erase(char32_t c) {
  if (c < 128) {
    bool had = ascii_[c] != kNone;
    ascii_[c] = kNone;
    return had;
  }
  auto it = std::find_if(other_.begin(), other_.end(), [&](const auto& e) { return e.first == c; });
  if (it == other_.end()) return false;
  other_.erase(it);
  return true;
}

void SingleTokenMap::clear() {
  ascii_.fill(kNone);
  other_.clear();
}

std::size_t SingleTokenMap::size() const {
  return other_.size() + static_cast<std::size_t>(std::count_if(ascii_.begin(), ascii_.end(),
                                                                [](uint16_t v) { return v != kNone; }));
}

void IdentifierQuoteMap::insert(char32_t open, char32_t close) {
  if (open < 128) {
    ascii_[open] = close;
    return;
  }
  for (auto& [k, v] : other_) {
    if (k == open) {
      v = close;
      return;
    }
  }
  other_.emplace_back(open, close);
}

bool IdentifierQuoteMap::erase(char32_t open) {
  if (open < 128) {
    bool had = ascii_[open] != kNone;
    ascii_[open] = kNone;
    return had;
  }
  auto it = std::find_if(other_.begin(), other_.end(), [&](const auto& e) { return e.first == open; });
  if (it == other_.end()) return false;
  other_.erase(it);
  return true;
}

void IdentifierQuoteMap::clear() {
  ascii_.fill(kNone);
  other_.clear();
}

std::size_t IdentifierQuoteMap::size() const {
  return other_.size() + static_cast<std::size_t>(std::count_if(ascii_.begin(), ascii_.end(),
                                                                [](char32_t v) { return v != kNone; }));
}

const std::pair<std::string, std::optional<std::string>>* TextMap::find_entry(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e;
  return nullptr;
}

void TextMap::insert(std::string_view key, std::optional<std::string_view> value) {
  std::optional<std::string> v;
  if (value) v.emplace(*value);
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = std::move(v);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(v));
}

bool TextMap::erase(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

void TextMap::clear() { entries_.clear(); }

std::optional<std::optional<std::string_view>> TextMap::find(std::string_view key) const {
  const auto* e = find_entry(key);
  if (!e) return std::nullopt;
  if (!e->second) return std::optional<std::string_view>{};
  return std::optional<std::string_view>{std::string_view(*e->second)};
}

const TextMap& default_string_quotes() {
  static const TextMap map = [] {
    TextMap m;
    m.insert("'", "'");
    m.insert("\"\"\"", "\"\"\"");
    return m;
  }();
  return map;
}

const TextMap& default_comment_delimiters() {
  static const TextMap map = [] {
    TextMap m;
    m.insert("--", std::nullopt);
    m.insert("/*", "*/");
    return m;
  }();
  return map;
}

const IdentifierQuoteMap& default_identifier_quotes() {
  static const IdentifierQuoteMap map = [] {
    IdentifierQuoteMap m;
    m.insert(U'"', U'"');
    m.insert(U'`', U'`');
    return m;
  }();
  return map;
}

const SingleTokenMap& default_single_char_tokens() {
  static const SingleTokenMap map = [] {
    using T = TokenType;
    SingleTokenMap m;
    constexpr std::pair<char, TokenType> entries[] = {
        {'(', T::LParen},    {')', T::RParen},    {'[', T::LBracket}, {']', T::RBracket}, {'{', T::LBrace},
        {'}', T::RBrace},    {',', T::Comma},     {'.', T::Dot},      {';', T::Semicolon}, {'<', T::Lt},
        {'+', T::Plus},      {'-', T::Dash},      {'*', T::Star},     {'/', T::Slash},    {'%', T::Percent},
        {'&', T::Amp},       {'|', T::Pipe},      {'^', T::Caret},    {'~', T::Tilde},    {'>', T::Gt},
        {'=', T::Eq},        {'!', T::Exclamation}, {':', T::Colon},  {'@', T::DAt},      {'#', T::Hash},
        {'$', T::Dollar},    {'?', T::Parameter},
    };
    static_assert(std::size(entries) == 27);
    for (auto [c, t] : entries) m.insert(static_cast<char32_t>(c), t);
    return m;
  }();
  return map;
}

TokenizerConfig TokenizerConfig::make_default() {
  TokenizerConfig c;
  c.keywords = default_keyword_map();
  c.single_tokens = default_single_char_tokens();
  c.quotes = default_string_quotes();
  c.identifiers = default_identifier_quotes();
  c.comments = default_comment_delimiters();
  c.string_escapes = {U'\''};
  return c;
}

}  // namespace zsql
