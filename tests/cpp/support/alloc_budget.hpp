#pragma once
// Allocation failure on demand for the tests: the test binary replaces the global allocation
// functions; while a budget is set, every allocation uses one unit of it and the first one past
// the end throws std::bad_alloc, as a system out of memory would.
namespace zsql::test_support {

// Allows `allocations` more allocations (negative: no limit, the default).
void set_allocation_budget(long allocations);

// Sets the budget for its lifetime and lifts it at the end.
class AllocationBudget {
 public:
  explicit AllocationBudget(long allocations) { set_allocation_budget(allocations); }
  ~AllocationBudget() { set_allocation_budget(-1); }
  AllocationBudget(const AllocationBudget&) = delete;
  AllocationBudget& operator=(const AllocationBudget&) = delete;
};

}  // namespace zsql::test_support
