// Snowflake FLATTEN laterals in projections as position-series joins.
#include "transpile_shapes_util.hpp"

namespace zsql::test {
namespace {

constexpr DialectType SF = DialectType::Snowflake;

TEST(ShapesFlatten, ProjectionLateralsBecomePositionJoins) {
  expect_cases(
      {
          {"SELECT (SELECT f.value FROM LATERAL FLATTEN(INPUT => x, OUTER => TRUE) AS f) AS v FROM t", SF, SF,
           "SELECT (SELECT f.value FROM LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS f(SEQ, KEY, PATH, "
           "INDEX, VALUE, THIS)) AS v FROM t CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, "
           "(GREATEST(ARRAY_SIZE(INPUT => x)) - 1) + 1))) AS _u(seq, key, path, index, pos, this) CROSS JOIN "
           "TABLE(FLATTEN(INPUT => x)) AS _u_2(seq, key, path, pos_2, entity, this) WHERE _u.pos = _u_2.pos_2 OR "
           "(_u.pos > (ARRAY_SIZE(INPUT => x) - 1) AND _u_2.pos_2 = (ARRAY_SIZE(INPUT => x) - 1))"},
          {"SELECT (SELECT 1 FROM LATERAL FLATTEN(a) AS f), 2, (SELECT 1 FROM LATERAL FLATTEN(PATH => 'p', INPUT "
           "=> b) AS g(k)) FROM t WHERE c",
           SF, SF,
           "SELECT (SELECT 1 FROM LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS f(SEQ, KEY, PATH, INDEX, "
           "VALUE, THIS)), 2, (SELECT 1 FROM LATERAL IFF(_u_3.pos_2 = _u_4.pos_2_2, _u_4.entity_2, NULL) AS "
           "g(k)) FROM t CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(INPUT => "
           "a)) - 1) + 1))) AS _u(seq, key, path, index, pos, this) CROSS JOIN TABLE(FLATTEN(INPUT => a)) AS "
           "_u_2(seq, key, path, pos_2, entity, this) CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, "
           "(GREATEST(ARRAY_SIZE(INPUT => b)) - 1) + 1))) AS _u_3(seq, key, path, index, pos_2, this) CROSS JOIN "
           "TABLE(FLATTEN(INPUT => b)) AS _u_4(seq, key, path, pos_2_2, entity_2, this) WHERE c AND (_u.pos = "
           "_u_2.pos_2 OR (_u.pos > (ARRAY_SIZE(INPUT => a) - 1) AND _u_2.pos_2 = (ARRAY_SIZE(INPUT => a) - 1))) "
           "AND (_u_3.pos_2 = _u_4.pos_2_2 OR (_u_3.pos_2 > (ARRAY_SIZE(INPUT => b) - 1) AND _u_4.pos_2_2 = "
           "(ARRAY_SIZE(INPUT => b) - 1)))"},
          {"SELECT a FROM t, LATERAL FLATTEN(INPUT => x) AS f", SF, SF,
           "SELECT a FROM t, LATERAL FLATTEN(INPUT => x) AS f"},
      },
      &snowflake_flatten_projection_rewrite);
}

}  // namespace
}  // namespace zsql::test
