#pragma once
// Reserved-word sets: names that the generator quotes when it writes them for a dialect.
// Eleven process-wide sets of lower-case words, each built once on first use. They are
// separate from the tokenizer's keyword table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/flat_string_map.hpp"
#include "dialects/dialect_type.hpp"

namespace zsql {

class ReservedWordSet {
 public:
  bool contains(std::string_view word) const { return words_.count(word) != 0; }
  std::size_t size() const { return words_.size(); }

 private:
  friend struct ReservedWordSetBuilder;
  FlatStringSet words_;
};

const ReservedWordSet& COMMON_RESERVED_WORDS();
const ReservedWordSet& SQLITE_RESERVED_WORDS();
const ReservedWordSet& REDSHIFT_RESERVED_WORDS();
const ReservedWordSet& STARROCKS_RESERVED_WORDS();
const ReservedWordSet& MYSQL_RESERVED_WORDS();
const ReservedWordSet& DORIS_RESERVED_WORDS();
const ReservedWordSet& SINGLESTORE_RESERVED_WORDS();
const ReservedWordSet& POSTGRESQL_RESERVED_WORDS();
const ReservedWordSet& DUCKDB_RESERVED_WORDS();
const ReservedWordSet& BIGQUERY_RESERVED_WORDS();
const ReservedWordSet& TRINO_RESERVED_WORDS();

// The set of a target dialect (by its `DialectType` byte; 255 = no dialect), or nullptr when
// the dialect reserves no names.
const ReservedWordSet* reserved_words_for(uint8_t dialect_id);
inline const ReservedWordSet* reserved_words_for(DialectType d) {
  return reserved_words_for(static_cast<uint8_t>(d));
}

// The reserved test: a name of at most 128 bytes whose ASCII-lower-cased copy is in the
// dialect's set. Never allocates.
bool is_reserved_word(uint8_t dialect_id, std::string_view name);
inline bool is_reserved_word(DialectType d, std::string_view name) {
  return is_reserved_word(static_cast<uint8_t>(d), name);
}

}  // namespace zsql
