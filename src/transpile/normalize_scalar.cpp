// The scalar-function family of the cross-dialect normalization: the executor of its actions.
//
// normalize_node decides which nodes need a scalar rewrite for the pair of dialects and hands them
// here with an action code; each action checks only the shape it needs and rebuilds the node for
// the target. Action FunctionRewrite dispatches further on the node kind and, for generic calls, on
// the upper-cased name (normalize_scalar_names.cpp).
#include <array>

#include "transpile/normalize_scalar_rules.hpp"
#include "transpile/normalize_scalar_support.hpp"

namespace zsql {
namespace scalar {
namespace {

using D = DialectType;
using Pairs = std::vector<std::pair<Expression, Expression>>;

Expression when_then_else(Expression cond, Expression then, std::optional<Expression> else_) {
  Pairs whens;
  whens.emplace_back(std::move(cond), std::move(then));
  return searched_case(std::move(whens), std::move(else_));
}

// ---- NULL guards, concatenation and renaming ----

Expression null_guarded_call(Expression node) {
  if (!node.is(NodeKind::Function)) return node;
  Function& f = node.as<Function>();
  if (f.args.empty()) return node;
  Expression cond = is_null(f.args.front().clone());
  for (size_t i = 1; i < f.args.size(); ++i) cond = binary<NodeKind::Or>(std::move(cond), is_null(f.args[i].clone()));
  Expression rebuilt = call(f.name, std::move(f.args));
  return when_then_else(std::move(cond), null_node(), std::move(rebuilt));
}

Expression null_safe_concat(Expression node, D target) {
  if (!node.is(NodeKind::Function) || !iequals(node.as<Function>().name, "concat")) return node;
  bool cast_first = in(target, {D::Trino, D::Presto, D::Athena});
  std::vector<Expression> args;
  for (Expression& a : node.as<Function>().args) {
    Expression x = cast_first ? cast(std::move(a), dt_varchar()) : std::move(a);
    args.push_back(call_of("COALESCE", std::move(x), str("")));
  }
  return call("CONCAT", std::move(args));
}

Expression concat_ws_null_check(Expression node) {
  if (!node.is(NodeKind::Function)) return node;
  Function& f = node.as<Function>();
  if (iequals(f.name, "concat")) {
    f.args.push_back(str(""));
    return node;
  }
  if (f.args.empty()) return node;
  Expression sep = std::move(f.args.front());
  f.args.erase(f.args.begin());
  if (f.args.size() == 1) {
    f.name = "CONCAT";
    f.args.push_back(str(""));
  } else {
    f.args.insert(f.args.begin(), sep.clone());
  }
  if (sep.is(NodeKind::Literal)) return node;
  return when_then_else(is_null(std::move(sep)), null_node(), std::move(node));
}

Expression max_min_to_greatest_least(Expression node) {
  if (!node.is(NodeKind::Function)) return node;
  Function& f = node.as<Function>();
  if (iequals(f.name, "max")) return call("GREATEST", std::move(f.args));
  if (iequals(f.name, "min")) return call("LEAST", std::move(f.args));
  return node;
}

Expression coalesce_spelling(Expression node) {
  if (node.is(NodeKind::Function)) return call("COALESCE", std::move(node.as<Function>().args));
  if (node.is(NodeKind::Coalesce)) node.as<VarArgFunc>().original_name.reset();
  return node;
}

// ---- LOWER and UPPER ----

Expression rebuilt_unary(NodeKind kind, Expression operand) {
  return Expression(kind, UnaryFunc{.this_ = std::move(operand)});
}

Expression lower_simplification(Expression node, D target) {
  if (!node.is(NodeKind::Lower)) return node;
  Expression x = std::move(node.as<UnaryFunc>().this_);
  if (x.is(NodeKind::Function)) {
    if (target == D::BigQuery && x.as<Function>().name == "TO_HEX") return x;
    return rebuilt_unary(NodeKind::Lower, std::move(x));
  }
  if (x.is(NodeKind::Lower)) {
    Expression& y = x.as<UnaryFunc>().this_;
    if (target == D::BigQuery && y.is(NodeKind::Function)) return call("TO_HEX", std::move(y.as<Function>().args));
    return x;
  }
  return rebuilt_unary(NodeKind::Lower, std::move(x));
}

Expression upper_over_lower(Expression node, D target) {
  if (!node.is(NodeKind::Upper) || !node.as<UnaryFunc>().this_.is(NodeKind::Lower)) return node;
  UnaryFunc& inner = node.as<UnaryFunc>().this_.as<UnaryFunc>();
  Expression y = std::move(inner.this_);
  if (target != D::BigQuery) return y;
  if (y.is(NodeKind::Function)) return rebuilt_unary(NodeKind::Upper, call("TO_HEX", std::move(y.as<Function>().args)));
  UnaryFunc out{.this_ = std::move(y), .original_name = std::move(inner.original_name),
                .inferred_type = std::move(inner.inferred_type)};
  return Expression::make<NodeKind::Upper>(std::move(out));
}

// ---- String positions and the ASCII test ----

Expression str_position_with_start(Expression node, D target) {
  if (!node.is(NodeKind::StrPosition)) return node;
  StrPosition& sp = node.as<StrPosition>();
  Expression s = std::move(sp.this_);
  Expression n = sp.substr ? std::move(*sp.substr) : null_node();
  Expression p = sp.position ? std::move(*sp.position) : num(1);
  if (!in(target, {D::Trino, D::Presto, D::Athena, D::DuckDB})) {
    StrPosition out{.this_ = std::move(s), .substr = std::move(n), .position = std::move(p), .occurrence = std::move(sp.occurrence)};
    return Expression::make<NodeKind::StrPosition>(std::move(out));
  }
  Expression found = call_of("STRPOS", call_of("SUBSTRING", s.clone(), p.clone()), n.clone());
  Expression adjusted = binary<NodeKind::Sub>(binary<NodeKind::Add>(found.clone(), p.clone()), num(1));
  Expression test = binary<NodeKind::Eq>(std::move(found), num(0));
  if (target == D::DuckDB) return when_then_else(std::move(test), num(0), std::move(adjusted));
  return call_of("IF", std::move(test), num(0), std::move(adjusted));
}

Expression string_position_rewrite(Expression node, D target) {
  if (!node.is(NodeKind::Function) || node.as<Function>().args.size() < 2) return node;
  std::vector<Expression>& a = node.as<Function>().args;
  Expression h = std::move(a[0]);
  Expression n = std::move(a[1]);
  std::optional<Expression> p, o;
  if (a.size() > 2) p = std::move(a[2]);
  if (a.size() > 3) o = std::move(a[3]);
  auto with_start = [&](std::string_view name, bool keep_occurrence) {
    std::vector<Expression> args;
    if (name == "LOCATE" || name == "CHARINDEX") {
      args.push_back(std::move(n));
      args.push_back(std::move(h));
    } else {
      args.push_back(std::move(h));
      args.push_back(std::move(n));
    }
    if (p) args.push_back(std::move(*p));
    if (p && keep_occurrence && o) args.push_back(std::move(*o));
    return call(name, std::move(args));
  };
  if (in(target, {D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave})) {
    if (!p) return Expression::make<NodeKind::StrPosition>(StrPosition{.this_ = std::move(h), .substr = std::move(n)});
    Expression sub = Expression::make<NodeKind::Substring>(
        SubstringFunc{.this_ = std::move(h), .start = p->clone(), .from_for_syntax = true});
    Expression found = Expression::make<NodeKind::StrPosition>(StrPosition{.this_ = std::move(sub), .substr = std::move(n)});
    Expression test = binary<NodeKind::Eq>(found.clone(), num(0));
    Expression adjusted = binary<NodeKind::Sub>(binary<NodeKind::Add>(std::move(found), std::move(*p)), num(1));
    return when_then_else(std::move(test), num(0), std::move(adjusted));
  }
  if (in(target, {D::MySQL, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore, D::TiDB}))
    return with_start("LOCATE", false);
  if (in(target, {D::BigQuery, D::Oracle, D::Teradata})) return with_start("INSTR", true);
  if (in(target, {D::Snowflake, D::TSQL, D::Fabric})) return with_start("CHARINDEX", false);
  if (in(target, {D::DuckDB, D::Trino, D::Presto, D::Athena, D::Drill})) {
    if (!p) return call_of("STRPOS", std::move(h), std::move(n));
    Expression out = position_with_start_offset(std::move(h), std::move(n), *p, std::move(o), "STRPOS",
                                                target == D::DuckDB ? PositionStyle::Case : PositionStyle::If);
    if (target == D::Drill && out.is(NodeKind::Function)) out.as<Function>().name = "`IF`";
    return out;
  }
  if (target == D::SQLite) {
    if (!p) return call_of("INSTR", std::move(h), std::move(n));
    return position_with_start_offset(std::move(h), std::move(n), *p, std::move(o), "INSTR", PositionStyle::Iif);
  }
  if (target == D::ClickHouse) return with_start("POSITION", false);
  return with_start("STR_POSITION", true);
}

Expression is_ascii_rewrite(Expression node, D target) {
  if (!node.is(NodeKind::Function) || node.as<Function>().args.empty()) return node;
  Expression x = std::move(node.as<Function>().args.front());
  constexpr std::string_view kAsciiClass = "^[[:ascii:]]*$";
  if (in(target, {D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave}))
    return paren(Expression::make<NodeKind::RegexpLike>(RegexpFunc{.this_ = std::move(x), .pattern = str(kAsciiClass)}));
  if (in(target, {D::MySQL, D::SingleStore, D::TiDB})) return call_of("REGEXP_LIKE", std::move(x), str(kAsciiClass));
  if (in(target, {D::TSQL, D::Fabric})) {
    Expression hex = Expression::make<NodeKind::Literal>(Literal(Literal::HexNumber{"255b5e002d7f5d25"}));
    Expression conv = Expression::make<NodeKind::Convert>(ConvertFunc{.this_ = std::move(hex), .to = dt_text()});
    Expression pattern = Expression::make<NodeKind::Collation>(
        CollationExpr{.this_ = std::move(conv), .collation = "Latin1_General_BIN"});
    return paren(binary<NodeKind::Eq>(call_of("PATINDEX", std::move(pattern), std::move(x)), num(0)));
  }
  if (target == D::SQLite) {
    Expression hex = Expression::make<NodeKind::Literal>(Literal(Literal::HexString{"2a5b5e012d7f5d2a"}));
    return paren(not_node(binary<NodeKind::Glob>(std::move(x), cast(std::move(hex), dt_text()))));
  }
  if (target == D::Oracle) {
    auto dpipe = [](Expression l, Expression r) {
      return Expression::make<NodeKind::DPipe>(DPipe{.this_ = std::move(l), .expression = std::move(r)});
    };
    Expression pattern = dpipe(str("^["), call_of("CHR", num(1)));
    pattern = dpipe(std::move(pattern), str("-"));
    pattern = dpipe(std::move(pattern), call_of("CHR", num(127)));
    pattern = dpipe(std::move(pattern), str("]*$"));
    return call_of("NVL", call_of("REGEXP_LIKE", std::move(x), std::move(pattern)),
                   Expression::make<NodeKind::Column>(Column{.name = identifier_new("TRUE")}));
  }
  return call_of("IS_ASCII", std::move(x));
}

// ---- NVL, NVL2, DECODE, CURRENT_USER ----

Expression current_user_call() { return call("CURRENT_USER", {}); }

Expression nvl2_rewrite(Expression node, D target) {
  if (in(target, {D::Snowflake, D::Spark, D::Redshift, D::Oracle, D::Databricks, D::Teradata})) {
    if (node.is(NodeKind::Function)) return call("NVL2", std::move(node.as<Function>().args));
    return node;
  }
  Expression a, b;
  std::optional<Expression> c;
  if (node.is(NodeKind::Nvl2)) {
    Nvl2Func& n = node.as<Nvl2Func>();
    a = std::move(n.this_);
    b = std::move(n.true_value);
    if (!n.false_value.is_null()) c = std::move(n.false_value);
  } else if (node.is(NodeKind::Function) && node.as<Function>().args.size() >= 2) {
    std::vector<Expression>& args = node.as<Function>().args;
    a = std::move(args[0]);
    b = std::move(args[1]);
    if (args.size() > 2) c = std::move(args[2]);
  } else {
    return node;
  }
  return when_then_else(not_node(is_null(std::move(a))), std::move(b), std::move(c));
}

Expression decode_rewrite(Expression node) {
  if (node.is(NodeKind::Decode)) {
    DecodeFunc& d = node.as<DecodeFunc>();
    return decode_to_case(std::move(d.this_), std::move(d.search_results), std::move(d.default_));
  }
  if (node.is(NodeKind::DecodeCase)) {
    std::vector<Expression>& e = node.as<DecodeCase>().expressions;
    if (e.size() < 3) return node;
    Pairs pairs;
    size_t rest = e.size() - 1;
    for (size_t i = 1; i + 1 < e.size(); i += 2) pairs.emplace_back(std::move(e[i]), std::move(e[i + 1]));
    std::optional<Expression> def;
    if (rest % 2 == 1) def = std::move(e.back());
    return decode_to_case(std::move(e.front()), std::move(pairs), std::move(def));
  }
  return node;
}

// ---- LAST_DAY, intervals, escape strings ----

Expression last_day_rewrite(Expression node, D target) {
  if (!node.is(NodeKind::LastDay)) return node;
  LastDayFunc& ld = node.as<LastDayFunc>();
  ld.unit.reset();
  if (target == D::PostgreSQL) {
    Expression trunc = call_of("DATE_TRUNC", str("MONTH"), std::move(ld.this_));
    Expression plus = binary<NodeKind::Add>(std::move(trunc), interval_text("1 MONTH"));
    return cast(binary<NodeKind::Sub>(std::move(plus), interval_text("1 DAY")), dt_date());
  }
  if (target == D::Presto) return call_of("LAST_DAY_OF_MONTH", std::move(ld.this_));
  if (target == D::ClickHouse && ld.this_.is(NodeKind::Cast))
    ld.this_.as<Cast>().to = DataType(DataType::Nullable{.inner = dt_date()});
  return node;
}

Expression interval_unit_in_string(Expression node) {
  if (!node.is(NodeKind::Interval)) return node;
  Interval& i = node.as<Interval>();
  if (!i.this_ || !is_string_literal(*i.this_) || !i.unit) return node;
  const auto* simple = i.unit->get_if<IntervalUnitSpec::Simple>();
  if (!simple) return node;
  std::string text = i.this_->as<Literal>().as<Literal::String>().value;
  text += ' ';
  text += interval_unit_text(simple->unit);
  i.this_ = expr::string_literal_from_string(std::move(text));
  i.unit.reset();
  return node;
}

void replace_all(std::string& s, char from, std::string_view to) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    if (c == from) out.append(to);
    else out += c;
  }
  s.swap(out);
}

Expression escape_string_literal(Expression node, D target) {
  if (!is_literal_kind(node, Literal::Tag::EscapeString)) return node;
  std::string text = std::move(node.as<Literal>().as<Literal::EscapeString>().value);
  if (text.size() >= 2 && (text.starts_with("e:") || text.starts_with("E:"))) text.erase(0, 2);
  replace_all(text, '\n', "\\n");
  replace_all(text, '\r', "\\r");
  replace_all(text, '\t', "\\t");
  if (target == D::BigQuery) return Expression::make<NodeKind::Raw>(Raw{.sql = "CAST(b'" + text + "' AS STRING)"});
  return Expression::make<NodeKind::Literal>(Literal(Literal::EscapeString{std::move(text)}));
}

Expression cbrt_rewrite(Expression node) {
  if (node.is(NodeKind::Cbrt)) return cbrt_as_power(std::move(node.as<UnaryFunc>().this_));
  if (node.is(NodeKind::Function) && node.as<Function>().args.size() == 1)
    return cbrt_as_power(std::move(node.as<Function>().args.front()));
  return node;
}

// ---- Aggregate FILTER for Snowflake ----

void wrap_in_iff(Expression& x, const Expression& cond) { x = iff_or_null(std::move(x), cond.clone()); }

Expression rebuilt_filter(Expression aggregate, Expression cond) {
  return Expression::make<NodeKind::Filter>(Filter{.this_ = std::move(aggregate), .expression = std::move(cond)});
}

Expression filter_to_iff(Expression node) {
  if (!node.is(NodeKind::Filter)) return node;
  Filter& f = node.as<Filter>();
  Expression a = std::move(f.this_);
  Expression c = std::move(f.expression);
  if (c.is(NodeKind::Where)) c = std::move(c.as<Where>().this_);
  switch (a.kind()) {
    case NodeKind::Count: {
      CountFunc& cf = a.as<CountFunc>();
      if (cf.this_ && !cf.this_->is(NodeKind::Star)) {
        wrap_in_iff(*cf.this_, c);
      } else {
        // COUNT(*) counts the rows that pass the condition: COUNT(IFF(c, 1, NULL)).
        cf.this_ = iff_or_null(num(1), std::move(c));
        cf.star = false;
      }
      return a;
    }
    case NodeKind::Sum:
    case NodeKind::Avg:
      wrap_in_iff(a.as<AggFunc>().this_, c);
      return a;
    case NodeKind::Function: {
      std::vector<Expression>& args = a.as<Function>().args;
      if (args.empty()) return rebuilt_filter(std::move(a), std::move(c));
      wrap_in_iff(args.front(), c);
      return a;
    }
    case NodeKind::AggregateFunction: {
      AggregateFunction& g = a.as<AggregateFunction>();
      std::string name = upper(g.name);
      if ((name == "QUANTILE_CONT" || name == "QUANTILE_DISC") && g.args.size() >= 2) {
        Expression v = std::move(g.args[0]);
        Expression q = std::move(g.args[1]);
        std::vector<Ordered> items = std::move(g.order_by);
        if (items.empty()) items.push_back(Ordered{.this_ = v.clone()});
        for (Ordered& o : items) {
          if (o.desc && !o.nulls_first) o.nulls_first = false;
          wrap_in_iff(o.this_, c);
        }
        PercentileFunc pf{.this_ = std::move(v), .percentile = std::move(q)};
        Expression inner = name == "QUANTILE_CONT" ? Expression::make<NodeKind::PercentileCont>(std::move(pf))
                                                   : Expression::make<NodeKind::PercentileDisc>(std::move(pf));
        return Expression::make<NodeKind::WithinGroup>(WithinGroup{.this_ = std::move(inner), .order_by = std::move(items)});
      }
      if (g.args.empty()) return rebuilt_filter(std::move(a), std::move(c));
      wrap_in_iff(g.args.front(), c);
      return a;
    }
    case NodeKind::WithinGroup: {
      WithinGroup& wg = a.as<WithinGroup>();
      Expression& g = wg.this_;
      switch (g.kind()) {
        case NodeKind::ListAgg:
          wrap_in_iff(g.as<ListAggFunc>().this_, c);
          return a;
        case NodeKind::ArrayAgg:
          wrap_in_iff(g.as<AggFunc>().this_, c);
          return a;
        case NodeKind::Mode:
          if (wg.order_by.empty()) return rebuilt_filter(std::move(a), std::move(c));
          g.as<AggFunc>().this_ = iff_or_null(wg.order_by.front().this_.clone(), std::move(c));
          g.as<AggFunc>().order_by.clear();
          return a;
        case NodeKind::PercentileCont:
        case NodeKind::PercentileDisc:
          if (wg.order_by.empty()) return rebuilt_filter(std::move(a), std::move(c));
          for (Ordered& o : wg.order_by) wrap_in_iff(o.this_, c);
          return a;
        case NodeKind::Function: {
          // PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY v) read as a plain call: its argument is
          // the fraction, the values are the ORDER BY items.
          if ((iequals(g.as<Function>().name, "PERCENTILE_CONT") || iequals(g.as<Function>().name, "PERCENTILE_DISC")) &&
              !wg.order_by.empty()) {
            for (Ordered& o : wg.order_by) wrap_in_iff(o.this_, c);
            return a;
          }
          std::vector<Expression>& args = g.as<Function>().args;
          if (args.empty()) return rebuilt_filter(std::move(a), std::move(c));
          wrap_in_iff(args.front(), c);
          return a;
        }
        case NodeKind::AggregateFunction: {
          if ((iequals(g.as<AggregateFunction>().name, "PERCENTILE_CONT") ||
               iequals(g.as<AggregateFunction>().name, "PERCENTILE_DISC")) &&
              !wg.order_by.empty()) {
            for (Ordered& o : wg.order_by) wrap_in_iff(o.this_, c);
            return a;
          }
          std::vector<Expression>& args = g.as<AggregateFunction>().args;
          if (args.empty()) return rebuilt_filter(std::move(a), std::move(c));
          wrap_in_iff(args.front(), c);
          return a;
        }
        default:
          return rebuilt_filter(std::move(a), std::move(c));
      }
    }
    default:
      return rebuilt_filter(std::move(a), std::move(c));
  }
}

// ---- Window NULL ordering for MySQL ----

Expression window_null_ordering(Expression node) {
  if (!node.is(NodeKind::WindowFunction)) return node;
  std::vector<Ordered>& items = node.as<WindowFunction>().over.order_by;
  std::vector<Ordered> out;
  out.reserve(items.size() * 2);
  for (Ordered& o : items) {
    if (!o.desc) {
      Expression key = when_then_else(is_null(o.this_.clone()), num(1), num(0));
      out.push_back(Ordered{.this_ = std::move(key)});
    }
    o.nulls_first.reset();
    out.push_back(std::move(o));
  }
  items = std::move(out);
  return node;
}

// ---- Kinds of the function-call action ----

Expression json_array_to_variant(std::vector<Expression> items) {
  Expression arr = Expression::make<NodeKind::ArrayFunc>(ArrayConstructor{.expressions = std::move(items)});
  return call_of("TO_VARIANT", std::move(arr));
}

void nulls_first_when_unset(std::vector<Ordered>& items) {
  for (Ordered& o : items)
    if (!o.nulls_first) o.nulls_first = true;
}

Result<Expression> function_rewrite(Expression node, const NormalizationContext& ctx) {
  D target = ctx.write;
  switch (node.kind()) {
    case NodeKind::Function:
      return rewrite_call_by_name(std::move(node), ctx);
    case NodeKind::ToNumber:
      return cast(std::move(node.as<ToNumber>().this_), dt_double());
    case NodeKind::CombinedParameterizedAgg: {
      CombinedParameterizedAgg& c = node.as<CombinedParameterizedAgg>();
      if (!c.this_.is(NodeKind::Identifier) || !iequals(c.this_.as<Identifier>().name, "groupConcat") ||
          c.expressions.size() != 1)
        return node;
      std::optional<Expression> sep;
      if (!c.params.empty()) sep = c.params.front().clone();
      if (in(target, {D::MySQL, D::SingleStore}))
        return Expression::make<NodeKind::GroupConcat>(
            GroupConcatFunc{.this_ = c.expressions.front().clone(), .separator = std::move(sep)});
      if (target == D::DuckDB)
        return Expression::make<NodeKind::ListAgg>(ListAggFunc{.this_ = c.expressions.front().clone(), .separator = std::move(sep)});
      return node;
    }
    case NodeKind::JsonArray:
      if (target != D::Snowflake) return node;
      return json_array_to_variant(std::move(node.as<VarArgFunc>().expressions));
    case NodeKind::JSONArray: {
      JSONArray& j = node.as<JSONArray>();
      if (target != D::Snowflake || j.null_handling || j.return_type || j.strict) return node;
      return json_array_to_variant(std::move(j.expressions));
    }
    case NodeKind::JSONArrayAgg: {
      if (target != D::PostgreSQL) return node;
      JSONArrayAgg& j = node.as<JSONArrayAgg>();
      AggregateFunction agg;
      agg.name = "JSON_AGG";
      agg.args.push_back(std::move(j.this_));
      if (j.order && j.order->is(NodeKind::OrderBy)) {
        agg.order_by = std::move(j.order->as<OrderBy>().expressions);
        nulls_first_when_unset(agg.order_by);
      }
      return Expression::make<NodeKind::AggregateFunction>(std::move(agg));
    }
    case NodeKind::AggregateFunction: {
      AggregateFunction& g = node.as<AggregateFunction>();
      std::string name = upper(g.name);
      if (name == "ARBITRARY" && g.args.size() == 1) return any_value_function_for(std::move(g.args.front()), target);
      if (name == "JSON_ARRAYAGG" && target == D::PostgreSQL) {
        g.name = "JSON_AGG";
        nulls_first_when_unset(g.order_by);
      }
      return node;
    }
    default:
      return node;
  }
}

}  // namespace
}  // namespace scalar

Result<Expression> normalize_scalar_functions(uint8_t action, Expression node, const NormalizationContext& context) {
  using scalar::ScalarAction;
  using namespace scalar;
  const D target = context.write;
  switch (static_cast<ScalarAction>(action)) {
    case ScalarAction::NullGuardedCall: return null_guarded_call(std::move(node));
    case ScalarAction::ClickHouseRound: {
      std::vector<Expression> args;
      if (node.is(NodeKind::Function)) {
        args = std::move(node.as<Function>().args);
      } else if (node.is(NodeKind::Round)) {
        RoundFunc& r = node.as<RoundFunc>();
        args.push_back(std::move(r.this_));
        if (r.decimals) args.push_back(std::move(*r.decimals));
      } else {
        return node;
      }
      if (args.empty()) return node;
      return clickhouse_round(std::move(args), context.read, target, context.strict);
    }
    case ScalarAction::ScalarFunctionPass: return normalize_scalar(std::move(node), context.read, target, context.strict);
    case ScalarAction::Unchanged: return node;
    case ScalarAction::LowerSimplification: return lower_simplification(std::move(node), target);
    case ScalarAction::UpperOverLower: return upper_over_lower(std::move(node), target);
    case ScalarAction::LastDayRewrite: return last_day_rewrite(std::move(node), target);
    case ScalarAction::FunctionRewrite: return function_rewrite(std::move(node), context);
    case ScalarAction::ClearNvlSpelling:
      if (node.is(NodeKind::Nvl)) node.as<BinaryFunc>().original_name.reset();
      return node;
    case ScalarAction::CurrentUserCall: return current_user_call();
    case ScalarAction::EscapeStringLiteral: return escape_string_literal(std::move(node), target);
    case ScalarAction::IntervalUnitInString: return interval_unit_in_string(std::move(node));
    case ScalarAction::WindowNullOrdering: return window_null_ordering(std::move(node));
    case ScalarAction::FilterToIff: return filter_to_iff(std::move(node));
    case ScalarAction::StrPositionWithStart: return str_position_with_start(std::move(node), target);
    case ScalarAction::CurrentUserNode:
      if (node.is(NodeKind::CurrentUser)) return current_user_call();
      return node;
    case ScalarAction::NullSafeConcat: return null_safe_concat(std::move(node), target);
    case ScalarAction::ConcatWsNullCheck: return concat_ws_null_check(std::move(node));
    case ScalarAction::CbrtAsPower: return cbrt_rewrite(std::move(node));
    case ScalarAction::MaxMinToGreatestLeast: return max_min_to_greatest_least(std::move(node));
    case ScalarAction::Nvl2Rewrite: return nvl2_rewrite(std::move(node), target);
    case ScalarAction::CoalesceSpelling: return coalesce_spelling(std::move(node));
    case ScalarAction::IsAsciiRewrite: return is_ascii_rewrite(std::move(node), target);
    case ScalarAction::StringPositionRewrite: return string_position_rewrite(std::move(node), target);
    case ScalarAction::DecodeToCase: return decode_rewrite(std::move(node));
  }
  // An action code outside the family's range: nothing to do.
  return node;
}

}  // namespace zsql
