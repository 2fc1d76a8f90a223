#include "rewrite/kind_set.hpp"

#include <mutex>

#include "ast/slots_dispatch.hpp"
#include "rewrite/childless.hpp"
#include "rewrite/step.hpp"

namespace zsql {

namespace {

// Notes the kind of every node below the one it visits, and the kinds under which records are
// handed to a step.
struct KindSink {
  KindSet& kinds;
  std::vector<const Expression*>& stack;

  void operator()(const Expression& child) {
    if (is_childless(child.kind())) kinds.add(child.kind());  // nothing below it
    else stack.push_back(&child);
  }
  template <class R>
  void enter(const R&) {
    add_record_kind<R>(kinds);
  }
};

std::mutex g_reports_mutex;
std::vector<std::string> g_reports;

}  // namespace

KindSet kinds_in(const Expression& tree) {
  KindSet kinds;
  std::vector<const Expression*> stack{&tree};
  KindSink sink{kinds, stack};
  while (!stack.empty()) {
    const Expression& node = *stack.back();
    stack.pop_back();
    kinds.add(node.kind());
    slots::detail::for_each_child_of(node, sink);
  }
  return kinds;
}

namespace kind_audit {

void report(std::string what) {
  std::lock_guard<std::mutex> lock(g_reports_mutex);
  g_reports.push_back(std::move(what));
}

std::vector<std::string> take_reports() {
  std::lock_guard<std::mutex> lock(g_reports_mutex);
  return std::exchange(g_reports, {});
}

}  // namespace kind_audit

void StepRef::audit_pass_over(const Expression& node) const {
  Result<Expression> done = call_(target_, node.clone());
  if (!done.ok()) {
    kind_audit::report("step failed on a node of kind " + std::string(node.kind_name()) + " that it declares untouched");
  } else if (!(done.value() == node)) {
    kind_audit::report("step changed a node of kind " + std::string(node.kind_name()) + " that it declares untouched");
  }
}

}  // namespace zsql
