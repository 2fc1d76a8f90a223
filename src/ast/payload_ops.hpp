#pragma once
// Type-erased operations of every payload type, indexed by payload index: what the node-level
// algorithms (release, copy, equality, debug text) call for the payload behind a node. Internal to
// src/ast; the table is generated (ast_gen/kinds.cpp) from make_payload_ops<P>() (model_ops.hpp).
#include <string_view>

#include "ast/expression.hpp"

namespace zsql {

class DebugFormatter;

namespace detail {

struct PayloadOps {
  std::string_view name;
  void (*destroy)(void* payload) noexcept = nullptr;
  void* (*clone)(const void* payload) = nullptr;
  bool (*equal)(const void* a, const void* b) = nullptr;
  void (*debug)(const void* payload, DebugFormatter& out) = nullptr;
  // Set when the payload's first field is a node (`left`, `this`, or the single child of the
  // `node` payload): the node-level algorithms then follow that field in a loop.
  Expression* (*first_child)(void* payload) noexcept = nullptr;
  void* (*clone_rest)(const void* payload) = nullptr;           // copy with a null first child
  bool (*equal_rest)(const void* a, const void* b) = nullptr;  // every field but the first
  void (*debug_open)(const void* payload, DebugFormatter& out) = nullptr;   // text before the child
  void (*debug_close)(const void* payload, DebugFormatter& out) = nullptr;  // text after the child
};

extern const PayloadOps* const kPayloadOpsTable[kPayloadCount];

inline const PayloadOps& payload_ops(NodeKind kind) noexcept { return *kPayloadOpsTable[payload_index(kind)]; }

// Raw access to a node's parts for the node-level algorithms.
struct ExpressionAccess {
  static void* payload(const Expression& e) noexcept { return e.payload_; }
  static void set(Expression& e, NodeKind kind, void* payload) noexcept {
    e.kind_ = kind;
    e.payload_ = payload;
  }
  // Detaches the payload, leaving a null node; the caller owns the returned payload.
  static void* detach(Expression& e) noexcept {
    void* p = e.payload_;
    e.kind_ = NodeKind::Null;
    e.payload_ = nullptr;
    return p;
  }
};

}  // namespace detail
}  // namespace zsql
