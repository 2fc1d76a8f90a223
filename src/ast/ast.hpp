#pragma once
// The syntax-tree model. Include this header to build, inspect and compare nodes.
//
// What is here (most of it generated from src/ast/schema by tools/gen_ast.py):
//   NodeKind, kKindCount, kind_name(k) / variant_name(k) / kind_from_name(name)   (ast_gen/kinds.hpp)
//   Expression: {kind, owning payload pointer}; make<K>(payload), as<P>(), get_if<P>(), payload<K>(),
//     clone(), take(), ==                                                        (ast/expression.hpp)
//   one struct per record (fields named as in the schema, C++ keywords with a trailing "_":
//     `this_`, `union_`, `default_`); enumerations without data as `enum class`; enumerations with
//     data as a class with one nested struct per variant:
//        DataType t = DataType::Int{.length = 10};
//        if (auto* i = t.get_if<DataType::Int>()) ...;   t.tag() == DataType::Tag::Int;
//        t.visit([](auto& variant) { ... });
//   schema types -> C++: node = Expression, T? = std::optional<T>, T?? = optional<optional<T>>,
//     [T] = std::vector<T>, (A, B) = std::pair, (A, B, C) = std::tuple, text = std::string,
//     char = char32_t, Span = zsql::Span; a recursive type (DataType) is held through Box<T>
//     (T?: OptBox<T>) outside lists; an optional field of a type declared `@boxed` in the schema
//     (large and rarely present: TableRef, Identifier, With, OrderBy, ...) is an OptBox<T> too,
//     which keeps the std::optional interface and copies like it for plain T  (ast_gen/model.hpp)
//   per type: clone(x) (deep copy), == (structural, every field), write_debug(x, formatter)
//   payload_type_t<NodeKind::X>: the payload type of a kind
//   debug_text(x, pretty): debug text of a node, record or enumeration (ast/debug.hpp has the
//     formatter and the builders for hand-written texts)
//
// Tests and test helpers that build nodes of every kind: tests/cpp/support/ast_populate.hpp.
//
// Generic code (child slots, node counting, dict/JSON writers and readers, Python classes) is
// written once over the descriptors and included from:
//   ast/reflect_base.hpp + ast_gen/reflect.hpp: RecordMeta<R> (fields with names, member
//     pointers and schema attributes; for_each_field(record, f)), EnumMeta<E> (variants),
//     PayloadTypeAt<I>
//   ast_gen/visit.hpp: visit_payload(expr, f) (f gets the typed payload), visit_kind(kind, f)
//   ast/model_ops.hpp: deep_clone(x) and debug_value(x, f) / debug_string(x) for any value of the
//     model (lists, optionals, pairs included), and the per-record templates the generated code
//     instantiates once per type in its shards; new generic algorithms follow the same pattern
//     (a template over RecordMeta, instantiated per type in one place, recursion through nodes
//     behind stack_guard::run).
#include <string>

#include "ast/box.hpp"
#include "ast/debug.hpp"
#include "ast/expression.hpp"
#include "ast_gen/kinds.hpp"
#include "ast_gen/model.hpp"

namespace zsql {

// Debug text of a record, an enumeration with data or a node.
template <class T>
  requires requires(const T& v, DebugFormatter& f) { write_debug(v, f); }
std::string debug_text(const T& value, bool pretty = false) {
  std::string out;
  DebugFormatter f(out, pretty);
  write_debug(value, f);
  return out;
}

}  // namespace zsql
