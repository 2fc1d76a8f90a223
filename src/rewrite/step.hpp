#pragma once
// The step of a tree rewrite, held by reference without taking ownership: a plain function, a
// lambda or a function object with state of its own. One rewrite hands the same StepRef to every
// nested call, so one step object serves every node of that rewrite. The object must outlive the
// rewrite (it always does: a StepRef is made for the duration of one call).
#include <memory>
#include <type_traits>
#include <utility>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "rewrite/kind_set.hpp"

namespace zsql {

class StepRef {
 public:
  using Fn = Result<Expression> (*)(Expression);

  // A plain function.
  StepRef(Fn fn) noexcept : call_(&call_function) { target_.fn = fn; }  // NOLINT(implicit)

  // Any callable object taking an Expression and returning Result<Expression>.
  template <class F>
    requires(std::is_class_v<std::remove_cvref_t<F>> && !std::is_same_v<std::remove_cvref_t<F>, StepRef> &&
             std::is_invocable_r_v<Result<Expression>, std::remove_reference_t<F>&, Expression>)
  StepRef(F&& f) noexcept : call_(&call_object<std::remove_reference_t<F>>) {  // NOLINT(implicit)
    target_.obj = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
  }

  // A step that promises never to return an error and to give back `from`, `join`, `table` and
  // `ordered` nodes with their own kind. The tolerant templates then need no copy of what they
  // rewrite (the copy only serves to restore an element whose rewrite failed), which keeps trees
  // nested through tolerant fields (CASE conditions, ORDER BY items, CTEs) linear to rewrite. A
  // failure that happens anyway is passed up instead of being absorbed.
  template <class F>
  static StepRef infallible(F&& f) noexcept {
    StepRef r(std::forward<F>(f));
    r.infallible_ = true;
    return r;
  }
  bool is_infallible() const noexcept { return infallible_; }

  // The same step, told that it changes only nodes of `kinds` (its trigger kinds, see
  // rewrite/kind_set.hpp): a node of another kind is given back without calling it. The set must
  // outlive the step.
  StepRef only(const KindSet& kinds) const noexcept {
    StepRef r = *this;
    r.kinds_ = kinds.is_every() ? nullptr : &kinds;
    return r;
  }
  // The same, told as well that of the literals it changes only those of `forms`.
  StepRef only(const KindSet& kinds, LiteralForms forms) const noexcept {
    StepRef r = only(kinds);
    r.literal_forms_ = forms;
    return r;
  }
  // Whether the step is to be called for a node of this kind.
  bool wants(NodeKind kind) const noexcept { return kinds_ == nullptr || kinds_->contains(kind); }
  // Whether the step is to be called for this node (its kind and, for a literal, its form).
  bool wants(const Expression& node) const noexcept {
    const NodeKind kind = node.kind();
    if (!wants(kind)) return false;
    return kind != NodeKind::Literal || literal_forms_.contains(node.as<Literal>().tag());
  }
  // Whether a node of this kind would come back untouched without the step being called, so that a
  // caller may keep it where it is (never while the kind audit runs, which calls the step anyway).
  bool passes_over(NodeKind kind) const noexcept { return !wants(kind) && !kind_audit::enabled(); }
  bool passes_over(const Expression& node) const noexcept { return !wants(node) && !kind_audit::enabled(); }

  Result<Expression> operator()(Expression node) const {
    if (!wants(node)) {
      if (kind_audit::enabled()) audit_pass_over(node);
      return node;
    }
    return call_(target_, std::move(node));
  }
  // The step itself, for a node of a kind it wants (the caller has asked wants()).
  Result<Expression> call_wanted(Expression node) const { return call_(target_, std::move(node)); }

 private:
  union Target {
    void* obj;
    Fn fn;
  };
  using Call = Result<Expression> (*)(Target, Expression);

  static Result<Expression> call_function(Target t, Expression node) { return t.fn(std::move(node)); }
  template <class F>
  static Result<Expression> call_object(Target t, Expression node) {
    return (*static_cast<F*>(t.obj))(std::move(node));
  }

  // With the audit on: the step called on a copy of a node it was not to be called for; a change
  // or an error is reported.
  void audit_pass_over(const Expression& node) const;

  Target target_;
  Call call_;
  const KindSet* kinds_ = nullptr;
  LiteralForms literal_forms_ = LiteralForms::every();
  bool infallible_ = false;
};

}  // namespace zsql
