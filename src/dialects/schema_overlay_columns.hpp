#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zsql {

// The tables of a schema overlay that hold a column: the overlay's own tables (found with
// the column name normalised for the overlay's dialect, in the order its table map is
// walked), then those the inner provider reports for the unchanged name, with repeats
// removed (a name is kept at its first appearance; exact comparison).
//
// `own_tables(column)` answers for the overlay's own tables; `inner_tables(column)` is
// called only when the overlay has an inner provider (`has_inner`).
template <typename OwnTables, typename InnerTables>
std::vector<std::string> overlay_tables_with_column(std::string_view column, OwnTables&& own_tables, bool has_inner,
                                                    InnerTables&& inner_tables);

// Keeps each text at its first appearance, in order.
std::vector<std::string> without_repeats(std::vector<std::string> names);

template <typename OwnTables, typename InnerTables>
std::vector<std::string> overlay_tables_with_column(std::string_view column, OwnTables&& own_tables, bool has_inner,
                                                    InnerTables&& inner_tables) {
  std::vector<std::string> names = own_tables(column);
  if (has_inner) {
    std::vector<std::string> inner = inner_tables(column);
    names.insert(names.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
  }
  return without_repeats(std::move(names));
}

}  // namespace zsql
