// The field classes that the schema gives the readers (required / optional / defaulted, from the
// field types and the `@default` annotations) against the field tables of the reading side
// (tests/data/reader_field_classes.txt): every field listed there must exist and have that class.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include "ast/ast.hpp"
#include "ast/model_ops.hpp"
#include "ast_gen/reflect.hpp"

#ifndef ZALVORIN_TEST_DATA_DIR
#define ZALVORIN_TEST_DATA_DIR "tests/data"
#endif

using namespace zsql;

namespace {

class Collector {
 public:
  std::map<std::string, std::string> classes;  // "Record.field" -> "class [default]"

  template <class T>
  void type() {
    if constexpr (is_vector_v<T> || is_optional_v<T> || is_optbox_v<T> || is_box_v<T>) {
      type<typename T::value_type>();
    } else if constexpr (is_tuple_like_v<T>) {
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (type<std::tuple_element_t<I, T>>(), ...);
      }(std::make_index_sequence<std::tuple_size_v<T>>{});
    } else if constexpr (is_record_v<T>) {
      record<T>();
    } else if constexpr (is_model_enum_v<T> && !std::is_enum_v<T>) {
      if (!seen_.insert(std::string("enum ") + std::string(EnumMeta<T>::name)).second) return;
      EnumMeta<T>::for_each_variant_type([&](auto v) { type<typename decltype(v)::type>(); });
    }
  }

 private:
  template <class R>
  void record() {
    using M = RecordMeta<R>;
    std::string label = M::owner.empty() ? std::string(M::name) : std::string(M::owner) + "::" + std::string(M::name);
    if (!seen_.insert(label).second) return;
    R r{};
    M::for_each(r, [&](auto tag, auto& member) {
      using T = std::remove_cvref_t<decltype(member)>;
      const FieldInfo& info = tag.info();
      std::string cls;
      if (const AttrInfo* a = info.attr("default")) {
        cls = "defaulted";
        if (a->has_value) cls += " " + std::string(a->value);
      } else if (is_optional_v<T> || is_optbox_v<T>) {
        cls = "optional";
      } else {
        cls = "required";
      }
      if (M::shape == Shape::Record || M::shape == Shape::Struct) classes[label + "." + std::string(info.name)] = cls;
      type<T>();
    });
  }

  std::set<std::string> seen_;
};

template <std::size_t... I>
void collect_payloads(Collector& c, std::index_sequence<I...>) {
  (c.type<typename PayloadTypeAt<I>::type>(), ...);
}

TEST(DeserializeFields, SchemaClassesMatchTheReadingTables) {
  Collector c;
  collect_payloads(c, std::make_index_sequence<kPayloadCount>{});
  std::ifstream in(std::string(ZALVORIN_TEST_DATA_DIR) + "/reader_field_classes.txt");
  ASSERT_TRUE(in.good()) << "tests/data/reader_field_classes.txt is missing";
  std::string line;
  std::size_t checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key, cls, dflt;
    fields >> key >> cls >> dflt;
    std::string expected = dflt.empty() ? cls : cls + " " + dflt;
    auto it = c.classes.find(key);
    if (it == c.classes.end()) {
      ADD_FAILURE() << key << ": no such field in the schema";
      continue;
    }
    EXPECT_EQ(it->second, expected) << key;
    ++checked;
  }
  EXPECT_GT(checked, 2000u);
}

}  // namespace
