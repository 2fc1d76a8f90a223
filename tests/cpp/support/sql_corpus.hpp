#pragma once
// Statements the tests share as a corpus: the inputs of the round-trip tables and the TPC-H
// queries of the benchmarks.
#include <string>
#include <vector>

namespace zsql::test_support {

std::vector<std::string> roundtrip_and_tpch_statements();

}  // namespace zsql::test_support
