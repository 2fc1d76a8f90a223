// Conformance of the child-slot operations with the slot table in tests/data/child_slots.txt.
//
// For every node kind a node is built with every field filled (optionals present, lists of two
// elements, nested records filled, each enumeration variant in turn), every child position
// holding a marker node (`var`) whose text is the path of field names that leads to it. The
// children that the operations hand out are then compared, path by path, with the slots that
// the table gives for the kind, expanded over the same filled value. Marker nodes in fields
// that are not slots (inferred types, DataDeletionProperty.on, ...) must never show up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "ast/slots.hpp"
#include "ast_gen/reflect.hpp"
#include "ast_gen/visit.hpp"

namespace zsql {
namespace {

// ------------------------------------------------------------------------------------------
// The slot table
// ------------------------------------------------------------------------------------------

struct TypeExpr {
  enum class Kind { Node, Skip, Name, Opt, List, Tuple };
  Kind kind = Kind::Node;
  std::string name;
  std::vector<TypeExpr> elems;  // Opt/List: one element; Tuple: all elements
};

struct Slot {
  std::string field;
  TypeExpr type;
};

struct SlotTable {
  std::map<std::string, std::vector<Slot>> kinds;
  std::map<std::string, std::vector<Slot>> records;
  std::map<std::string, std::vector<std::vector<Slot>>> enums;  // variants in declaration order
  std::map<std::string, std::vector<std::string>> variant_names;
};

class TypeParser {
 public:
  explicit TypeParser(std::string_view text) : text_(text) {}
  TypeExpr parse() {
    TypeExpr t = base();
    while (pos_ < text_.size() && text_[pos_] == '?') {
      ++pos_;
      TypeExpr o;
      o.kind = TypeExpr::Kind::Opt;
      o.elems.push_back(std::move(t));
      t = std::move(o);
    }
    return t;
  }
  bool done() const { return pos_ == text_.size(); }

 private:
  TypeExpr base() {
    TypeExpr t;
    if (text_[pos_] == '[') {
      ++pos_;
      t.kind = TypeExpr::Kind::List;
      t.elems.push_back(parse());
      expect(']');
    } else if (text_[pos_] == '(') {
      ++pos_;
      t.kind = TypeExpr::Kind::Tuple;
      t.elems.push_back(parse());
      while (text_[pos_] == ',') {
        ++pos_;
        t.elems.push_back(parse());
      }
      expect(')');
    } else if (text_[pos_] == '_') {
      ++pos_;
      t.kind = TypeExpr::Kind::Skip;
    } else {
      std::size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
      t.name = std::string(text_.substr(start, pos_ - start));
      t.kind = t.name == "node" ? TypeExpr::Kind::Node : TypeExpr::Kind::Name;
    }
    return t;
  }
  void expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) throw std::runtime_error("bad type text");
    ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

const SlotTable& slot_table() {
  static const SlotTable table = [] {
    SlotTable t;
    std::ifstream in(std::string(ZALVORIN_TEST_DATA_DIR) + "/child_slots.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::size_t colon = line.find(':');
      std::istringstream head(line.substr(0, colon));
      std::string what, name;
      head >> what >> name;
      std::vector<Slot> slots;
      std::istringstream rest(line.substr(colon + 1));
      std::string tok;
      while (rest >> tok) {
        std::size_t c = tok.find(':');
        TypeParser p(std::string_view(tok).substr(c + 1));
        slots.push_back(Slot{tok.substr(0, c), p.parse()});
        if (!p.done()) throw std::runtime_error("bad slot " + tok);
      }
      if (what == "kind") {
        t.kinds[name] = std::move(slots);
      } else if (what == "record") {
        t.records[name] = std::move(slots);
      } else {
        std::size_t dot = name.find('.');
        t.enums[name.substr(0, dot)].push_back(std::move(slots));
        t.variant_names[name.substr(0, dot)].push_back(name.substr(dot + 1));
      }
    }
    return t;
  }();
  return table;
}

// ------------------------------------------------------------------------------------------
// Filling a value of the model
// ------------------------------------------------------------------------------------------

// A data type nested deeper than this is filled with its first variant (which holds nothing).
constexpr int kMaxTypeDepth = 2;

std::string join(const std::string& path, std::string_view segment) {
  return path.empty() ? std::string(segment) : path + "/" + std::string(segment);
}

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;
template <class T>
inline constexpr bool is_box_v = false;
template <class T>
inline constexpr bool is_box_v<Box<T>> = true;
template <class T>
inline constexpr bool is_opt_box_v = false;
template <class T>
inline constexpr bool is_opt_box_v<OptBox<T>> = true;

struct Filler {
  std::size_t seed = 0;  // picks the variant of every enumeration
  bool full = true;      // false: optionals absent, lists empty
  int type_depth = 0;

  static Expression marker(const std::string& path) { return Expression::make<NodeKind::Var>(Var{.this_ = path}); }

  template <class T>
  void fill(T& v, const std::string& path) {
    if constexpr (std::is_same_v<T, Expression>) {
      v = marker(path);
    } else if constexpr (std::is_same_v<T, std::string>) {
      v.push_back('x');
    } else if constexpr (std::is_same_v<T, bool>) {
      v = true;
    } else if constexpr (std::is_same_v<T, char32_t>) {
      v = U'x';
    } else if constexpr (std::is_arithmetic_v<T>) {
      v = 1;
    } else if constexpr (std::is_same_v<T, Span>) {
    } else if constexpr (is_optional_v<T>) {
      if (full) fill(v.emplace(), path);
    } else if constexpr (is_opt_box_v<T>) {
      if (full) fill(v.emplace(), path);
    } else if constexpr (is_box_v<T>) {
      v = typename T::value_type{};
      fill(*v, path);
    } else if constexpr (is_vector_v<T>) {
      if (!full) return;
      v.resize(2);
      for (std::size_t i = 0; i < v.size(); ++i) fill(v[i], join(path, std::to_string(i)));
    } else if constexpr (RecordMeta<T>::kDefined) {
      RecordMeta<T>::for_each(v, [&](auto tag, auto& member) { fill(member, join(path, tag.info().name)); });
    } else if constexpr (EnumMeta<T>::kDefined) {
      if constexpr (!EnumMeta<T>::unit_only) {
        constexpr std::size_t count = EnumMeta<T>::variants.size();
        bool is_type = std::is_same_v<T, DataType>;
        std::size_t index = (is_type && type_depth >= kMaxTypeDepth) ? 0 : seed % count;
        v = EnumMeta<T>::make(index);
        if (is_type) ++type_depth;
        v.visit([&](auto& variant) { fill(variant, path); });
        if (is_type) --type_depth;
      }
    } else {
      static_assert(requires { std::tuple_size<T>::value; });
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (fill(std::get<I>(v), join(path, std::to_string(I))), ...);
      }(std::make_index_sequence<std::tuple_size_v<T>>{});
    }
  }

  Expression node(NodeKind kind) {
    return visit_kind(kind, [&](auto k) -> Expression {
      constexpr NodeKind K = decltype(k)::value;
      using P = payload_type_t<K>;
      if constexpr (kIsFieldlessPayload<P>) {
        return Expression::make<K>();
      } else if constexpr (std::is_same_v<P, Expression>) {
        return Expression::make<K>(marker("@payload"));
      } else {
        P payload{};
        fill(payload, "");
        return Expression::make<K>(std::move(payload));
      }
    });
  }
};

// ------------------------------------------------------------------------------------------
// Expanding the table over the same filled value
// ------------------------------------------------------------------------------------------

struct Expander {
  const SlotTable& table;
  std::size_t seed = 0;
  bool full = true;
  int type_depth = 0;
  std::vector<std::string> out;
  std::set<std::string> unknown_names;

  void slots(const std::vector<Slot>& list, const std::string& path) {
    for (const Slot& s : list) {
      if (s.field == "@payload") {
        if (s.type.kind == TypeExpr::Kind::Node) out.push_back("@payload");
        else expand(s.type, path);
      } else {
        expand(s.type, join(path, s.field));
      }
    }
  }

  void expand(const TypeExpr& t, const std::string& path) {
    switch (t.kind) {
      case TypeExpr::Kind::Node:
        out.push_back(path);
        return;
      case TypeExpr::Kind::Skip:
        return;
      case TypeExpr::Kind::Opt:
        if (full) expand(t.elems[0], path);
        return;
      case TypeExpr::Kind::List:
        if (full)
          for (int i = 0; i < 2; ++i) expand(t.elems[0], join(path, std::to_string(i)));
        return;
      case TypeExpr::Kind::Tuple:
        for (std::size_t i = 0; i < t.elems.size(); ++i) expand(t.elems[i], join(path, std::to_string(i)));
        return;
      case TypeExpr::Kind::Name:
        break;
    }
    if (auto r = table.records.find(t.name); r != table.records.end()) {
      slots(r->second, path);
      return;
    }
    auto e = table.enums.find(t.name);
    if (e == table.enums.end()) {
      unknown_names.insert(t.name);
      return;
    }
    bool is_type = t.name == "DataType";
    std::size_t index = (is_type && type_depth >= kMaxTypeDepth) ? 0 : seed % e->second.size();
    if (is_type) ++type_depth;
    slots(e->second[index], path);
    if (is_type) --type_depth;
  }
};

// The greatest number of variants among the enumerations that a kind's slots reach: filling
// with that many seeds puts every enumeration into each of its variants at least once.
std::size_t seeds_for(const SlotTable& table, const std::vector<Slot>& slots) {
  std::size_t most = 1;
  std::set<std::string> seen;
  std::vector<const TypeExpr*> todo;
  for (const Slot& s : slots) todo.push_back(&s.type);
  while (!todo.empty()) {
    const TypeExpr* t = todo.back();
    todo.pop_back();
    for (const TypeExpr& e : t->elems) todo.push_back(&e);
    if (t->kind != TypeExpr::Kind::Name || !seen.insert(t->name).second) continue;
    if (auto r = table.records.find(t->name); r != table.records.end()) {
      for (const Slot& s : r->second) todo.push_back(&s.type);
    } else if (auto e = table.enums.find(t->name); e != table.enums.end()) {
      most = std::max(most, e->second.size());
      for (const auto& variant : e->second)
        for (const Slot& s : variant) todo.push_back(&s.type);
    }
  }
  return most;
}

std::string marker_path(const Expression& e) {
  if (const Var* v = e.get_if<Var>()) return v->this_;
  std::string s(1, '<');
  s.append(e.kind_name());
  s.push_back('>');
  return s;
}

std::string show(const std::vector<std::string>& paths) {
  std::string s;
  for (const std::string& p : paths) s += " " + p;
  return s.empty() ? " (none)" : s;
}

// The kinds whose payload holds no child slot at all.
const std::set<std::string>& childless_kinds() {
  static const std::set<std::string> kinds = {
      "literal",    "boolean",      "null",        "identifier",  "column",
      "pseudocolumn", "current_date", "current_time", "current_timestamp", "current_timestamp_l_t_z",
      "row_number", "random",       "pi",          "session_user", "parameter",
      "placeholder", "sql_comment", "use",         "uncache",     "grant",
      "revoke",     "drop_schema",  "drop_namespace", "drop_database", "command",
      "raw",        "column_position", "auto_increment_column_constraint", "comment_column_constraint",
      "credentials", "grant_principal", "cluster_by_columns_property", "rollup_property", "var",
      "analyze_delete", "time_unit", "interval_span", "j_s_o_n_path_root"};
  return kinds;
}

// ------------------------------------------------------------------------------------------
// The tests
// ------------------------------------------------------------------------------------------

TEST(SlotsConformance, TableCoversEveryKind) {
  const SlotTable& table = slot_table();
  ASSERT_EQ(table.kinds.size(), kKindCount);
  for (std::size_t i = 0; i < kKindCount; ++i)
    EXPECT_TRUE(table.kinds.count(std::string(kind_name(static_cast<NodeKind>(i))))) << kind_name(static_cast<NodeKind>(i));
  std::set<std::string> empty;
  for (const auto& [name, slots] : table.kinds)
    if (slots.empty()) empty.insert(name);
  EXPECT_EQ(empty, childless_kinds());
  EXPECT_EQ(childless_kinds().size(), 38u);
}

// Every kind, filled with each variant of the enumerations its slots reach, and once with every
// optional absent and every list empty: the four visits, take and put back hand out exactly the
// slots of the table, in the table's order.
TEST(SlotsConformance, EveryKindVisitsTakesAndPutsBackItsSlots) {
  const SlotTable& table = slot_table();
  std::size_t mismatches = 0;
  std::set<std::string> kinds_with_children;
  for (std::size_t i = 0; i < kKindCount; ++i) {
    const NodeKind kind = static_cast<NodeKind>(i);
    const std::string name(kind_name(kind));
    const std::vector<Slot>& kind_slots = table.kinds.at(name);
    const std::size_t seeds = seeds_for(table, kind_slots);
    for (int full = 1; full >= 0; --full) {
      for (std::size_t seed = 0; seed < (full ? seeds : 1); ++seed) {
        Filler filler{.seed = seed, .full = full == 1};
        Expression node = filler.node(kind);
        Expander expander{.table = table, .seed = seed, .full = full == 1, .type_depth = 0, .out = {}, .unknown_names = {}};
        expander.slots(kind_slots, "");
        ASSERT_TRUE(expander.unknown_names.empty()) << name << ": no slots given for " << *expander.unknown_names.begin();
        const std::vector<std::string>& expected = expander.out;

        std::vector<const Expression*> listed;
        visit_children_list(node, listed);
        std::vector<std::string> got;
        for (const Expression* c : listed) got.push_back(marker_path(*c));
        if (got != expected) {
          ++mismatches;
          ADD_FAILURE() << name << (full ? " (filled, seed " + std::to_string(seed) + ")" : " (minimal)")
                        << "\n  visited:" << show(got) << "\n  table:  " << show(expected);
          continue;
        }
        if (!got.empty()) kinds_with_children.insert(name);

        // The other three visits hand out the same references in the same order.
        std::vector<GuardEntry> guard{{nullptr, 99}};
        visit_children_guard(node, guard, 5);
        std::vector<OptimizerEntry> opt;
        visit_children_optimizer(node, opt, 7);
        NodeQueue queue(1);
        visit_children_queue(node, queue);
        ASSERT_EQ(guard.size(), listed.size() + 1) << name;
        ASSERT_EQ(opt.size(), listed.size()) << name;
        ASSERT_EQ(queue.size(), listed.size()) << name;
        for (std::size_t c = 0; c < listed.size(); ++c) {
          EXPECT_EQ(guard[c + 1], (GuardEntry{listed[c], 6})) << name;
          EXPECT_EQ(opt[c], (OptimizerEntry{listed[c], 8, 0})) << name;
          EXPECT_EQ(queue.pop_front(), listed[c]) << name;
        }

        // take_children moves the same children, in the same order, leaving `null` nodes.
        Expression original = node.clone();
        std::vector<Expression> taken;
        taken.push_back(Filler::marker("before"));
        take_children(node, taken);
        ASSERT_EQ(taken.size(), expected.size() + 1) << name;
        EXPECT_EQ(marker_path(taken[0]), "before");
        for (std::size_t c = 0; c < expected.size(); ++c) EXPECT_EQ(marker_path(taken[c + 1]), expected[c]) << name;
        std::vector<const Expression*> shell;
        visit_children_list(node, shell);
        ASSERT_EQ(shell.size(), expected.size()) << name;
        for (const Expression* c : shell) EXPECT_TRUE(c->is_null()) << name;
        taken.erase(taken.begin());

        // put_back_children with one child too few fails and changes nothing after the gap.
        if (!taken.empty()) {
          Expression short_shell = node.clone();
          std::vector<Expression> too_few;
          for (std::size_t c = 0; c + 1 < taken.size(); ++c) too_few.push_back(taken[c].clone());
          Status s = put_back_children(short_shell, too_few);
          ASSERT_FALSE(s.ok()) << name;
          EXPECT_EQ(s.error().kind, CoreError::Kind::Internal);
          EXPECT_EQ(s.error().message, "validated transform child count");
          EXPECT_TRUE(too_few.empty()) << name;
        }

        // put_back_children with one child too many restores the node and leaves the extra one.
        taken.push_back(Filler::marker("extra"));
        Status s = put_back_children(node, taken);
        ASSERT_TRUE(s.ok()) << name;
        ASSERT_EQ(taken.size(), 1u) << name;
        EXPECT_EQ(marker_path(taken[0]), "extra");
        EXPECT_TRUE(node == original) << name;
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // A kind without slots yields nothing, however it is filled; every other kind yields children.
  for (std::size_t i = 0; i < kKindCount; ++i) {
    const std::string name(kind_name(static_cast<NodeKind>(i)));
    EXPECT_EQ(kinds_with_children.count(name) == 0, childless_kinds().count(name) == 1) << name;
  }
}

}  // namespace
}  // namespace zsql
