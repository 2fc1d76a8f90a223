#include <gtest/gtest.h>
#include "parser_test_util.hpp"
namespace zsql::test {
TEST(ZzTmp, Probe) {
  for (const char* sql : {"SELECT MINUS(5)"}) {
    std::cout << sql << " => " << statement_debug(sql, DialectType::Oracle) << "\n";
  }
}
}
