// The read-mostly text map of the registries and word sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/flat_string_map.hpp"

namespace zsql {
namespace {

TEST(FlatStringMap, InsertFindEraseAcrossGrowth) {
  std::vector<std::string> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back("name_" + std::to_string(i * 7919));
  keys.push_back("");  // the empty text is a key like any other
  FlatStringMap<int> map;
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(map.try_emplace(keys[i], static_cast<int>(i)).second);
  EXPECT_FALSE(map.try_emplace(keys[5], -1).second);  // present: kept
  EXPECT_EQ(map.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto it = map.find(keys[i]);
    ASSERT_NE(it, map.end()) << keys[i];
    EXPECT_EQ(it->second, static_cast<int>(i));
  }
  EXPECT_EQ(map.find("name_1"), map.end());
  EXPECT_EQ(map.find("name_0 "), map.end());  // same prefix, other length
  for (std::size_t i = 0; i < keys.size(); i += 2) EXPECT_TRUE(map.erase(keys[i]));
  EXPECT_FALSE(map.erase(keys[0]));
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.contains(keys[i]), i % 2 == 1) << keys[i];
  map["extra"] = 3;
  EXPECT_EQ(map.find("extra")->second, 3);
}

TEST(FlatStringMap, EmptyMapAndSet) {
  FlatStringMap<int> map;
  EXPECT_EQ(map.find("x"), map.end());
  FlatStringSet set;
  EXPECT_FALSE(set.contains("x"));
  const char* words[] = {"select", "from", "where", "select"};
  set.insert(std::begin(words), std::end(words));
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.contains("where"));
  EXPECT_FALSE(set.contains("WHERE"));
}

}  // namespace
}  // namespace zsql
