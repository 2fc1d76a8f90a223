#pragma once
// The syntax-tree node. Include "ast/ast.hpp" to use it (this header alone declares the class
// for the generated records that hold nodes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ast/node_pool.hpp"
#include "ast_gen/kinds.hpp"

namespace zsql {

class DebugFormatter;
class Expression;

// The payload type of each kind (specialised by the generated model).
template <NodeKind K>
struct PayloadOf;
template <NodeKind K>
using payload_type_t = typename PayloadOf<K>::type;
// Payload index of a payload type; kNotAPayload for any other type.
inline constexpr std::uint16_t kNotAPayload = 0xFFFF;
template <class P>
inline constexpr std::uint16_t kPayloadIndexOf = kNotAPayload;
// Records without fields: their nodes hold no allocation.
template <class P>
inline constexpr bool kIsFieldlessPayload = false;

namespace detail {
struct ExpressionAccess;
void release_payload(NodeKind kind, void* payload) noexcept;
// A node used as a payload it does not hold: a defect of the caller. It is reported as an
// exception (std::logic_error) that the module's entry wrappers turn into an Internal error, so
// that such a defect fails the call instead of the process.
[[noreturn]] void payload_mismatch(NodeKind kind, std::uint16_t wanted_payload_index);
}  // namespace detail

// A node: its kind and an owning pointer to its payload (no pointer for kinds whose record has
// no fields). 16 bytes. Move-only: a deep copy is always the explicit `clone()`. Release, copy,
// equality and the debug text run behind the stack guard and follow chains through the first
// field of a record (`left` of set operations and binary operators, `this` of wrappers) in a loop,
// so trees of any depth along those fields neither recurse nor exhaust the stack.
//
// Building:   Expression::make<NodeKind::Add>(BinaryOp{.left = ..., .right = ...})
//             Expression(kind, BinaryOp{...})         // kind known at run time; checked
//             Expression::make<NodeKind::Pi>()        // kinds without payload fields
//             Expression()                            // a `null` node (the placeholder)
// Reading:    e.kind(), e.is(NodeKind::Add), e.as<BinaryOp>(), e.get_if<BinaryOp>(),
//             e.payload<NodeKind::Add>(), visit_payload(e, f) (ast_gen/visit.hpp)
class Expression {
 public:
  // A `null` node. Allocates nothing.
  Expression() noexcept = default;

  // A node of kind K from its payload (checked at compile time).
  template <NodeKind K>
  static Expression make(payload_type_t<K>&& payload) {
    return Expression(Raw{}, K, allocate(std::move(payload)));
  }
  template <NodeKind K>
  static Expression make(const payload_type_t<K>& payload) {
    return Expression(Raw{}, K, allocate(payload));
  }
  // A node of a kind whose record has no fields.
  template <NodeKind K>
    requires kIsFieldlessPayload<payload_type_t<K>>
  static Expression make() noexcept {
    return Expression(Raw{}, K, nullptr);
  }
  // A node of kind K whose payload is constructed in place from `args` (no finished payload is
  // moved into the node).
  template <NodeKind K, class... Args>
    requires(!kIsFieldlessPayload<payload_type_t<K>>)
  static Expression emplace(Args&&... args) {
    return Expression(Raw{}, K, detail::new_payload<payload_type_t<K>>(std::forward<Args>(args)...));
  }
  // A node of kind K whose payload starts default-constructed in place and is completed by
  // `fill(payload&)`.
  template <NodeKind K, class Fill>
    requires(!kIsFieldlessPayload<payload_type_t<K>>)
  static Expression build(Fill&& fill) {
    using P = payload_type_t<K>;
    P* payload = detail::new_payload<P>();
    Expression node(Raw{}, K, payload);
    std::forward<Fill>(fill)(*payload);
    return node;
  }
  // The same for a kind known at run time whose payload type is P (checked as by the constructor
  // below).
  template <class P, class Fill>
    requires(kPayloadIndexOf<P> != kNotAPayload && !kIsFieldlessPayload<P>)
  static Expression build(NodeKind kind, Fill&& fill) {
    if (static_cast<std::size_t>(kind) >= kKindCount || zsql::payload_index(kind) != kPayloadIndexOf<P>)
      detail::payload_mismatch(kind, kPayloadIndexOf<P>);
    P* payload = detail::new_payload<P>();
    Expression node(Raw{}, kind, payload);
    std::forward<Fill>(fill)(*payload);
    return node;
  }
  // A node from a kind known at run time and its payload; a payload of the wrong type for the
  // kind is a programming error and aborts.
  template <class P>
    requires(kPayloadIndexOf<std::remove_cvref_t<P>> != kNotAPayload)
  Expression(NodeKind kind, P&& payload) : kind_(kind) {
    using Q = std::remove_cvref_t<P>;
    if (static_cast<std::size_t>(kind) >= kKindCount || zsql::payload_index(kind) != kPayloadIndexOf<Q>)
      detail::payload_mismatch(kind, kPayloadIndexOf<Q>);
    payload_ = allocate(std::forward<P>(payload));
  }

  Expression(Expression&& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
    other.kind_ = NodeKind::Null;
    other.payload_ = nullptr;
  }
  // Safe when `other` lives inside this node's subtree (e = std::move(e.as<BinaryOp>().left)).
  Expression& operator=(Expression&& other) noexcept {
    NodeKind k = other.kind_;
    void* p = other.payload_;
    other.kind_ = NodeKind::Null;
    other.payload_ = nullptr;
    NodeKind old_kind = kind_;
    void* old = payload_;
    kind_ = k;
    payload_ = p;
    if (old) detail::release_payload(old_kind, old);
    return *this;
  }
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;
  ~Expression() {
    if (payload_) detail::release_payload(kind_, payload_);
  }

  // Deep copy of the node and its whole subtree.
  Expression clone() const;
  // Moves the node out, leaving a `null` node in its place.
  Expression take() noexcept { return std::move(*this); }

  NodeKind kind() const noexcept { return kind_; }
  bool is(NodeKind kind) const noexcept { return kind_ == kind; }
  bool is_null() const noexcept { return kind_ == NodeKind::Null; }
  std::string_view kind_name() const noexcept { return zsql::kind_name(kind_); }
  std::string_view variant_name() const noexcept { return zsql::variant_name(kind_); }

  // Typed access by payload type: nullptr when the node's kind carries another type.
  template <class P>
  P* get_if() noexcept {
    static_assert(kPayloadIndexOf<P> != kNotAPayload, "not a payload type");
    return zsql::payload_index(kind_) == kPayloadIndexOf<P> ? as_unchecked<P>() : nullptr;
  }
  template <class P>
  const P* get_if() const noexcept {
    static_assert(kPayloadIndexOf<P> != kNotAPayload, "not a payload type");
    return zsql::payload_index(kind_) == kPayloadIndexOf<P> ? as_unchecked<P>() : nullptr;
  }
  // Typed access by payload type; a mismatch is a programming error and aborts.
  template <class P>
  P& as() {
    if (P* p = get_if<P>()) return *p;
    detail::payload_mismatch(kind_, kPayloadIndexOf<P>);
  }
  template <class P>
  const P& as() const {
    if (const P* p = get_if<P>()) return *p;
    detail::payload_mismatch(kind_, kPayloadIndexOf<P>);
  }
  // Typed access by kind: the node must be of kind K exactly.
  template <NodeKind K>
  payload_type_t<K>& payload() {
    if (kind_ != K) detail::payload_mismatch(kind_, kPayloadIndexOf<payload_type_t<K>>);
    return *as_unchecked<payload_type_t<K>>();
  }
  template <NodeKind K>
  const payload_type_t<K>& payload() const {
    if (kind_ != K) detail::payload_mismatch(kind_, kPayloadIndexOf<payload_type_t<K>>);
    return *as_unchecked<payload_type_t<K>>();
  }

  // The payload without a check (the caller knows the payload type, as visit_payload does).
  // For a record without fields this is a shared empty instance.
  template <class P>
  P* as_unchecked() noexcept {
    if constexpr (kIsFieldlessPayload<P>) {
      static P empty;
      return &empty;
    } else {
      return static_cast<P*>(payload_);
    }
  }
  template <class P>
  const P* as_unchecked() const noexcept {
    if constexpr (kIsFieldlessPayload<P>) {
      static const P empty{};
      return &empty;
    } else {
      return static_cast<const P*>(payload_);
    }
  }

  // Structural equality: same kind and equal payloads, every field included.
  friend bool operator==(const Expression& a, const Expression& b);

 private:
  friend struct detail::ExpressionAccess;
  struct Raw {};
  Expression(Raw, NodeKind kind, void* payload) noexcept : kind_(kind), payload_(payload) {}

  template <class P>
  static void* allocate(P&& payload) {
    using Q = std::remove_cvref_t<P>;
    if constexpr (kIsFieldlessPayload<Q>) {
      return nullptr;
    } else {
      return detail::new_payload<Q>(std::forward<P>(payload));
    }
  }

  NodeKind kind_ = NodeKind::Null;
  void* payload_ = nullptr;
};

// Debug text of a node ("Add(BinaryOp { left: ..., ... })"), compact or pretty.
void write_debug(const Expression& node, DebugFormatter& out);
std::string debug_text(const Expression& node, bool pretty = false);

}  // namespace zsql
