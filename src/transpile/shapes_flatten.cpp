// Snowflake FLATTEN laterals in a projection list: each becomes a pick of one value per row, and
// the query gets a series of positions and the flattened input as cross joins, paired by a
// WHERE condition on the positions.
#include "ast/walk.hpp"
#include "rewrite/engine.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

// The names that the joins and picks of the k-th captured input use.
struct FlattenNames {
  std::string series;    // B: the position series
  std::string position;  // A: its position column
  std::string input;     // C: the flattened input
  std::string index;     // D: the input's index column
  std::string value;     // E: the input's value column
};

FlattenNames flatten_names(size_t k) {
  if (k == 0) return {"_u", "pos", "_u_2", "pos_2", "entity"};
  std::string position = "pos_" + std::to_string(k + 1);
  return {"_u_" + std::to_string(2 * k + 1), position, "_u_" + std::to_string(2 * k + 2), position + "_2",
          "entity_" + std::to_string(k + 1)};
}

const Expression* flatten_input(const Expression& node) {
  if (!node.is(NodeKind::Lateral)) return nullptr;
  const Expression& f = node.payload<NodeKind::Lateral>().this_;
  if (!is_call_named(f, "flatten")) return nullptr;
  const std::vector<Expression>& args = f.payload<NodeKind::Function>().args;
  if (args.empty()) return nullptr;
  for (const Expression& arg : args) {
    if (arg.is(NodeKind::NamedArgument) && ascii_ieq(arg.payload<NodeKind::NamedArgument>().name.name, "input"))
      return &arg.payload<NodeKind::NamedArgument>().value;
  }
  return &args.front();
}

void flatten_lateral_to_iff(Lateral& lateral, const FlattenNames& n) {
  std::vector<Expression> args;
  args.push_back(binary(NodeKind::Eq, qualified_column(n.series, n.position), qualified_column(n.input, n.index)));
  args.push_back(qualified_column(n.input, n.value));
  args.push_back(Expression::make<NodeKind::Null>());
  lateral.this_ = call("IFF", std::move(args));
  if (lateral.column_aliases.empty()) lateral.column_aliases = {"SEQ", "KEY", "PATH", "INDEX", "VALUE", "THIS"};
}

struct FlattenLateralClosure {
  const FlattenNames* names;
  std::optional<Expression> captured;

  Result<Expression> operator()(Expression node) {
    const Expression* input = flatten_input(node);
    if (input == nullptr) return node;
    if (!captured) captured = input->clone();
    flatten_lateral_to_iff(node.payload<NodeKind::Lateral>(), *names);
    return node;
  }
};

Expression array_size_of(const Expression& input) {
  std::vector<Expression> args;
  args.push_back(named_argument("INPUT", input.clone()));
  return call("ARRAY_SIZE", std::move(args));
}

Expression flatten_table(Expression input) {
  std::vector<Expression> flatten_args;
  flatten_args.push_back(named_argument("INPUT", std::move(input)));
  std::vector<Expression> table_args;
  table_args.push_back(call("FLATTEN", std::move(flatten_args)));
  return call("TABLE", std::move(table_args));
}

std::vector<Identifier> identifiers(std::initializer_list<std::string_view> names) {
  std::vector<Identifier> out;
  out.reserve(names.size());
  for (std::string_view n : names) out.push_back(ident(n));
  return out;
}

void add_position_joins(Select& s, const Expression& input, const FlattenNames& n) {
  Expression size = array_size_of(input);
  std::vector<Expression> greatest_args;
  greatest_args.push_back(size.clone());
  std::vector<Expression> range_args;
  range_args.push_back(number("0"));
  range_args.push_back(binary(NodeKind::Add,
                              paren(binary(NodeKind::Sub, call("GREATEST", std::move(greatest_args)), number("1"))),
                              number("1")));
  Expression series = alias(flatten_table(call("ARRAY_GENERATE_RANGE", std::move(range_args))), ident(n.series),
                            identifiers({"seq", "key", "path", "index", n.position, "this"}));
  s.joins.push_back(join(std::move(series), JoinKind::Cross));
  Expression values = alias(flatten_table(input.clone()), ident(n.input),
                            identifiers({"seq", "key", "path", n.index, n.value, "this"}));
  s.joins.push_back(join(std::move(values), JoinKind::Cross));

  auto last = [&] { return paren(binary(NodeKind::Sub, size.clone(), number("1"))); };
  Expression beyond = binary(NodeKind::And, binary(NodeKind::Gt, qualified_column(n.series, n.position), last()),
                             binary(NodeKind::Eq, qualified_column(n.input, n.index), last()));
  Expression pairing =
      binary(NodeKind::Or,
             binary(NodeKind::Eq, qualified_column(n.series, n.position), qualified_column(n.input, n.index)),
             paren(std::move(beyond)));
  and_into_where(s.where_clause, std::move(pairing));
}

// Whether a FLATTEN lateral occurs anywhere below the node (a read-only walk, so that items
// without one are not rebuilt).
bool holds_flatten_lateral(const Expression& root) {
  DfsIter walk(root);
  while (const Expression* node = walk.next())
    if (flatten_input(*node) != nullptr) return true;
  return false;
}

Result<Expression> expand_flatten_projections(Expression node) {
  Select& s = node.payload<NodeKind::Select>();
  std::vector<Expression> inputs;
  for (Expression& item : s.expressions) {
    if (!holds_flatten_lateral(item)) continue;
    FlattenNames names = flatten_names(inputs.size());
    FlattenLateralClosure closure{&names, std::nullopt};
    TRY_ASSIGN(Expression rewritten, transform_bottom_up(std::move(item), StepRef::infallible(closure)));
    item = std::move(rewritten);
    if (closure.captured) inputs.push_back(std::move(*closure.captured));
  }
  for (size_t k = 0; k < inputs.size(); ++k) add_position_joins(s, inputs[k], flatten_names(k));
  return node;
}

}  // namespace

Result<Expression> snowflake_flatten_projection_rewrite(Expression statement) {
  if (!statement.is(NodeKind::Select)) return statement;
  return expand_flatten_projections(std::move(statement));
}

}  // namespace zsql
