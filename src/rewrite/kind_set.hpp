#pragma once
// Sets of node kinds, and what they let a rewrite skip.
//
// A rewrite step declares the kinds of the nodes it may change (its trigger kinds): handed a node
// of any other kind, it gives the node back as it came and cannot fail. Two savings follow:
//   - the engine does not call the step for a node of another kind (StepRef::only);
//   - a whole pass is skipped when the tree holds none of its trigger kinds (TreeKinds).
// The kinds of a tree are those of its nodes plus those of the records it holds that serve a single
// kind: among them the records the engine hands to a step as nodes (From, Join, Table, Ordered,
// DataType, HistoricalData, Changes), so a step never sees a kind the tree lacks, and clauses such
// as With, Cte or GroupBy, which a pass may name as what it needs.
//
// The declarations are data next to the steps and are checked: with the audit on, every node a
// filter passes over and every pass that is skipped also runs on a copy, and any difference is
// reported (the tests run whole corpora this way).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "ast/ast.hpp"

namespace zsql {

class KindSet {
 public:
  constexpr KindSet() = default;
  constexpr KindSet(std::initializer_list<NodeKind> kinds) {
    for (NodeKind k : kinds) add(k);
  }
  // Every kind: a rewrite that declares no trigger kinds.
  static constexpr KindSet every() {
    KindSet s;
    for (auto& w : s.words_) w = ~std::uint64_t{0};
    return s;
  }

  constexpr KindSet& add(NodeKind k) {
    words_[index(k) / 64] |= bit(k);
    return *this;
  }
  constexpr bool contains(NodeKind k) const { return (words_[index(k) / 64] & bit(k)) != 0; }
  constexpr bool intersects(const KindSet& other) const {
    for (std::size_t i = 0; i < kWords; ++i)
      if (words_[i] & other.words_[i]) return true;
    return false;
  }
  constexpr KindSet& operator|=(const KindSet& other) {
    for (std::size_t i = 0; i < kWords; ++i) words_[i] |= other.words_[i];
    return *this;
  }
  friend constexpr KindSet operator|(KindSet a, const KindSet& b) { return a |= b; }
  constexpr bool is_every() const {
    for (auto w : words_)
      if (w != ~std::uint64_t{0}) return false;
    return true;
  }

 private:
  static constexpr std::size_t kWords = (kKindCount + 63) / 64;
  static constexpr std::size_t index(NodeKind k) { return static_cast<std::size_t>(k); }
  static constexpr std::uint64_t bit(NodeKind k) { return std::uint64_t{1} << (index(k) % 64); }
  std::array<std::uint64_t, kWords> words_{};
};

// Sets of literal forms (Literal::Tag). A step that changes only some forms of literal (hex or byte
// strings, typed TIMESTAMP literals, ...) names them, and the engine gives back a literal of any
// other form without calling it: the plain numbers and strings that make up most of a large
// statement then cost the step nothing.
class LiteralForms {
 public:
  constexpr LiteralForms() = default;
  constexpr LiteralForms(std::initializer_list<Literal::Tag> forms) {
    for (Literal::Tag f : forms) bits_ |= bit(f);
  }
  static constexpr LiteralForms every() {
    LiteralForms s;
    s.bits_ = kAll;
    return s;
  }
  constexpr bool contains(Literal::Tag f) const { return (bits_ & bit(f)) != 0; }
  constexpr bool is_every() const { return bits_ == kAll; }
  constexpr LiteralForms& operator|=(LiteralForms other) {
    bits_ |= other.bits_;
    return *this;
  }
  friend constexpr LiteralForms operator|(LiteralForms a, LiteralForms b) { return a |= b; }

 private:
  static_assert(Literal::kVariantCount <= 16);
  static constexpr std::uint16_t kAll = static_cast<std::uint16_t>((1u << Literal::kVariantCount) - 1);
  static constexpr std::uint16_t bit(Literal::Tag f) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(f));
  }
  std::uint16_t bits_ = 0;
};

// The kinds a step may be handed while the engine rewrites `tree` (one walk of the whole tree).
KindSet kinds_in(const Expression& tree);

namespace kind_set_detail {
// For each payload record, the one kind it serves, or kKindCount when it serves several or none.
constexpr std::array<std::uint16_t, kPayloadCount> make_sole_kinds() {
  std::array<std::uint16_t, kPayloadCount> sole{};
  std::array<std::uint16_t, kPayloadCount> count{};
  for (std::size_t k = 0; k < kKindCount; ++k) {
    std::uint16_t p = payload_index(static_cast<NodeKind>(k));
    ++count[p];
    sole[p] = static_cast<std::uint16_t>(k);
  }
  for (std::size_t p = 0; p < kPayloadCount; ++p)
    if (count[p] != 1) sole[p] = static_cast<std::uint16_t>(kKindCount);
  return sole;
}
inline constexpr std::array<std::uint16_t, kPayloadCount> kSoleKinds = make_sole_kinds();
}  // namespace kind_set_detail

// For a walk over child slots that enters records (ast/slots_walk.hpp): a record of type R that
// is the payload of exactly one kind counts as that kind. This covers the records the engine's
// field templates hand to a step as nodes (From, Join, Table, Ordered, DataType, HistoricalData,
// Changes: rewrite/templates.cpp, rewrite/arms.cpp) and tells which clauses a tree holds (With,
// Cte, GroupBy, Where, ...) for passes that need one of them.
template <class R>
constexpr void add_record_kind(KindSet& kinds) {
  if constexpr (kPayloadIndexOf<R> != kNotAPayload) {
    constexpr std::uint16_t kind = kind_set_detail::kSoleKinds[kPayloadIndexOf<R>];
    if constexpr (kind < kKindCount) kinds.add(static_cast<NodeKind>(kind));
  }
}
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<From>] == static_cast<std::uint16_t>(NodeKind::From));
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<Join>] == static_cast<std::uint16_t>(NodeKind::Join));
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<TableRef>] == static_cast<std::uint16_t>(NodeKind::Table));
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<Ordered>] == static_cast<std::uint16_t>(NodeKind::Ordered));
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<DataType>] == static_cast<std::uint16_t>(NodeKind::DataType));
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<HistoricalData>] ==
              static_cast<std::uint16_t>(NodeKind::HistoricalData));
static_assert(kind_set_detail::kSoleKinds[kPayloadIndexOf<Changes>] == static_cast<std::uint16_t>(NodeKind::Changes));

// Where a pass looks for its trigger kinds: anywhere in the tree, or at the root alone (a statement
// rewrite that gives back any statement of another kind untouched).
enum class TriggerScope : std::uint8_t { Tree, Root };

// The kinds of a tree that a sequence of passes rewrites: taken at the first question, forgotten
// whenever a pass has run over the tree.
class TreeKinds {
 public:
  // Whether a pass with these trigger kinds may change `tree`. A pass may also name kinds it needs:
  // it changes nothing unless the tree holds one of them as well (a clause its trigger nodes must
  // carry, say).
  bool may_change(const Expression& tree, const KindSet& triggers, TriggerScope scope = TriggerScope::Tree,
                  const KindSet& needs = KindSet::every()) {
    // The root settles it at once for the many passes that look at the statement itself.
    if (!triggers.contains(tree.kind()) && !triggers.is_every()) {
      if (scope == TriggerScope::Root || !of(tree).intersects(triggers)) return false;
    }
    return needs.is_every() || needs.contains(tree.kind()) || of(tree).intersects(needs);
  }
  void forget() {
    known_ = false;
    guarded_ = false;
  }
  // The kinds of the tree as it stands, taken by another walk.
  void remember(const KindSet& kinds) {
    kinds_ = kinds;
    known_ = true;
    guarded_ = false;
  }
  const KindSet* known_kinds() const { return known_ ? &kinds_ : nullptr; }

  // A walk that takes the kinds when they are needed and measures the tree against a call's
  // limits at the same time: it fills `kinds` and tells whether the tree is within `limits`.
  // When it is, the tree counts as guarded for those limits until it is forgotten, and the tree
  // guard that would walk it again for them can be left out.
  struct GuardedWalk {
    bool (*walk)(const void* limits, const Expression& tree, KindSet& kinds) = nullptr;
    const void* limits = nullptr;
  };
  void take_kinds_with(GuardedWalk walk) { walk_ = walk; }
  bool guarded_for(const void* limits) const { return known_ && guarded_ && walk_.limits == limits; }

 private:
  const KindSet& of(const Expression& tree) {
    if (!known_) {
      guarded_ = walk_.walk != nullptr && walk_.walk(walk_.limits, tree, kinds_);
      if (!guarded_) kinds_ = kinds_in(tree);
      known_ = true;
    }
    return kinds_;
  }

  KindSet kinds_;
  GuardedWalk walk_;
  bool known_ = false;
  bool guarded_ = false;
};

// The check of the trigger-kind declarations (off unless a test turns it on; one flag per process).
namespace kind_audit {
namespace detail {
inline std::atomic<bool> on{false};
}
inline void enable(bool on) { detail::on.store(on, std::memory_order_relaxed); }
inline bool enabled() { return detail::on.load(std::memory_order_relaxed); }
// Records a node or tree that a skipped step or pass would have changed.
void report(std::string what);
// The reports so far, which are then cleared.
std::vector<std::string> take_reports();
}  // namespace kind_audit

}  // namespace zsql
