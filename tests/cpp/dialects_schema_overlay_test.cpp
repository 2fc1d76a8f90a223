#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dialects/schema_overlay_columns.hpp"

namespace zsql {
namespace {

using Names = std::vector<std::string>;

// A stand-in overlay: own tables with their stored (already normalised) column names.
struct Layer {
  std::map<std::string, std::set<std::string>> tables;
  bool upper = false;  // Snowflake stores names upper-cased, other dialects lower-cased
  Names find(std::string_view column) const {
    std::string key(column);
    for (char& c : key) c = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                  : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Names out;
    for (const auto& [name, cols] : tables)
      if (cols.count(key)) out.push_back(name);
    return out;
  }
};

TEST(SchemaOverlayColumns, CombinesLayersWithoutRepeats) {
  Layer own{{{"a", {"id"}}, {"b", {"x"}}, {"c", {"id"}}}, false};
  std::string asked;
  auto inner = [&](std::string_view column) {
    asked = std::string(column);
    return Names{"z", "c", "a", "z", "y"};
  };
  auto find_own = [&](std::string_view c) { return own.find(c); };
  struct Case {
    const char* name;
    const char* column;
    bool has_inner;
    Names expected;
  };
  const Case cases[] = {
      {"both layers, repeats dropped at first report", "ID", true, {"a", "c", "z", "y"}},
      {"own layer only", "ID", false, {"a", "c"}},
      {"no match", "nope", false, {}},
  };
  for (const auto& c : cases) {
    asked.clear();
    EXPECT_EQ(overlay_tables_with_column(c.column, find_own, c.has_inner, inner), c.expected) << c.name;
    EXPECT_EQ(asked, c.has_inner ? c.column : "") << c.name;  // the inner provider gets the name unchanged
  }
  Layer snow{{{"t", {"ID"}}}, true};
  EXPECT_EQ(overlay_tables_with_column("id", [&](std::string_view c) { return snow.find(c); }, false, inner),
            Names{"t"});
}

TEST(SchemaOverlayColumns, WithoutRepeatsKeepsFirstAppearance) {
  // Short and long texts, so both inline and heap storage are moved.
  std::string long_name(64, 'q');
  EXPECT_EQ(without_repeats({"b", long_name, "a", "b", long_name, "a", "c"}), (Names{"b", long_name, "a", "c"}));
  EXPECT_EQ(without_repeats({}), Names{});
  EXPECT_EQ(without_repeats({"A", "a"}), (Names{"A", "a"}));
}

}  // namespace
}  // namespace zsql
