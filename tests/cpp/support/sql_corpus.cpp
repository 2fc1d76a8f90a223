#include "sql_corpus.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#ifndef ZALVORIN_TEST_DATA_DIR
#define ZALVORIN_TEST_DATA_DIR "tests/data"
#endif

namespace zsql::test_support {

std::vector<std::string> roundtrip_and_tpch_statements() {
  std::vector<std::string> corpus;
  const std::string data = ZALVORIN_TEST_DATA_DIR;
  for (const char* name : {"/roundtrip/queries.txt", "/roundtrip/ddl.txt"}) {
    std::ifstream in(data + name);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '[') {
        auto close = line.find(']');
        if (close != std::string::npos) line = line.substr(close + 1);
      }
      auto arrow = line.find(" ==> ");
      if (arrow != std::string::npos) line = line.substr(0, arrow);
      corpus.push_back(line);
    }
  }
  for (int q = 1; q <= 22; ++q) {
    char path[64];
    std::snprintf(path, sizeof path, "/../../bench/data/tpch/q%02d.sql", q);
    std::ifstream in(data + path);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    corpus.push_back(ss.str());
  }
  return corpus;
}

}  // namespace zsql::test_support
