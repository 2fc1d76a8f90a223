#include "ast_kind_checks.hpp"

namespace zsql::test_support {

std::vector<KindCase> kind_cases_part0();
std::vector<KindCase> kind_cases_part1();
std::vector<KindCase> kind_cases_part2();
std::vector<KindCase> kind_cases_part3();
std::vector<KindCase> kind_cases_part4();
std::vector<KindCase> kind_cases_part5();
std::vector<KindCase> kind_cases_part6();
std::vector<KindCase> kind_cases_part7();

std::vector<KindCase> kind_cases_part(std::size_t part) {
  using Part = std::vector<KindCase> (*)();
  static constexpr Part kParts[kKindCaseParts] = {kind_cases_part0, kind_cases_part1, kind_cases_part2,
                                                  kind_cases_part3, kind_cases_part4, kind_cases_part5,
                                                  kind_cases_part6, kind_cases_part7};
  return kParts[part]();
}

}  // namespace zsql::test_support
