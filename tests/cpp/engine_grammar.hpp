#pragma once
// Whether a real database's own grammar accepts a text: PostgreSQL's parser, linked when the
// build found it. Tests of SQL written for PostgreSQL call postgres_accepts; when the grammar is
// not available they skip.
#include <string>
#include <string_view>

#ifdef ZALVORIN_HAVE_PG_QUERY
#include <pg_query.h>
#endif

namespace zsql::testing {

inline bool have_postgres_grammar() {
#ifdef ZALVORIN_HAVE_PG_QUERY
  return true;
#else
  return false;
#endif
}

// Empty when PostgreSQL accepts `sql`, else its error message.
inline std::string postgres_error(std::string_view sql) {
#ifdef ZALVORIN_HAVE_PG_QUERY
  std::string text(sql);
  PgQueryParseResult result = pg_query_parse(text.c_str());
  std::string error = result.error != nullptr ? std::string(result.error->message) : std::string();
  pg_query_free_parse_result(result);
  return error;
#else
  (void)sql;
  return {};
#endif
}

}  // namespace zsql::testing
