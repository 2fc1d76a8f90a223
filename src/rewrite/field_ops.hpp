#pragma once
// The vocabulary in which the per-kind arms of the rewrite are written. An op is a type with
//   static Status run(T& value, const StepRef& step)
// that rewrites `value` in place; ops compose, so an arm reads as the list of its fields:
//
//   Node                    a required child: moved out, rewritten by a nested run, moved back
//   Opt<Op>                 an optional value (std::optional, OptBox, Box): Op when present
//   Each<Op>                every element of a list, in order; the first error stops
//   At<&R::field, Op>       Op on one field of a record
//   All<Op...>              the ops in order; the first error stops
//   Through<&template>      the value moved through a field template and moved back
//   Wrapped<kind>           an optional record that the step sees as a node of `kind`; another
//                           kind back empties the field (no error)
#include <utility>

#include "rewrite/childless.hpp"
#include "rewrite/engine.hpp"

namespace zsql {

// One child through a nested run of the engine; on failure the slot holds a `null` node.
Status rewrite_child_run(Expression& slot, const StepRef& step);
// The same, with no call at all for a leaf the step passes over (most leaves of most passes: the
// elements of a long IN list or VALUES rows).
inline Status rewrite_child(Expression& slot, const StepRef& step) {
  if (is_childless(slot.kind()) && step.passes_over(slot)) return ok_status();
  return rewrite_child_run(slot, step);
}
// One child rewritten with a copy of it kept aside: on failure the child keeps its earlier value.
// (No copy for an infallible step, whose failure is passed up.)
Status rewrite_child_tolerant(Expression& slot, const StepRef& step);

namespace ops {

struct Node {
  static Status run(Expression& e, const StepRef& step) { return rewrite_child(e, step); }
};

template <class Op>
struct Opt {
  template <class O>
  static Status run(O& o, const StepRef& step) {
    if (!o.has_value()) return ok_status();
    return Op::run(*o, step);
  }
};

template <class Op>
struct Each {
  template <class L>
  static Status run(L& list, const StepRef& step) {
    for (auto& element : list) {
      Status st = Op::run(element, step);
      if (!st.ok()) return st;
    }
    return ok_status();
  }
};

template <auto Member, class Op>
struct At {
  template <class R>
  static Status run(R& record, const StepRef& step) {
    return Op::run(record.*Member, step);
  }
};

template <class... Ops>
struct All {
  template <class R>
  static Status run(R& record, const StepRef& step) {
    Status st = ok_status();
    (void)((st = Ops::run(record, step), st.ok()) && ...);
    return st;
  }
};

template <auto Template>
struct Through {
  template <class V>
  static Status run(V& value, const StepRef& step) {
    auto done = Template(std::move(value), step);
    if (!done.ok()) return std::move(done).error();
    value = std::move(done).value();
    return ok_status();
  }
};

template <NodeKind K>
struct Wrapped {
  template <class O>
  static Status run(O& o, const StepRef& step) {
    if (!o.has_value()) return ok_status();
    Result<Expression> done = transform_bottom_up(Expression::make<K>(std::move(*o)), step);
    if (!done.ok()) return std::move(done).error();
    if (done.value().is(K)) {
      *o = std::move(done.value().template payload<K>());
    } else {
      o.reset();
    }
    return ok_status();
  }
};

}  // namespace ops
}  // namespace zsql
