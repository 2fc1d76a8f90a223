// Spark's per-node rewrite: NVL and IFNULL as COALESCE, SAFE_CAST as TRY_CAST, unsized character
// types as STRING, UNNEST as EXPLODE, `||` as CONCAT, string aggregation as COLLECT_LIST, and
// calls of other dialects under Spark's names.
#include "transpile/dialect_spark.hpp"

#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

DataType spark_map_data_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::Char:
      if (type.get_if<DataType::Char>()->length.has_value()) return type;
      return DataType(DataType::Custom{.name = "STRING"});
    case DataType::Tag::VarChar:
      if (type.get_if<DataType::VarChar>()->length.has_value()) return type;
      return DataType(DataType::Custom{.name = "STRING"});
    case DataType::Tag::Text:
      return DataType(DataType::Custom{.name = "STRING"});
    case DataType::Tag::Struct:
      for (StructField& field : type.get_if<DataType::Struct>()->fields)
        *field.data_type = spark_map_data_type(std::move(*field.data_type));
      return type;
    default:
      return type;
  }
}

Expression spark_json_path(Expression path) {
  const std::string* text = string_value(path);
  if (text == nullptr) return path;
  if (text->empty()) return str("$.");
  if ((*text)[0] == '[') return str("$" + *text);
  if ((*text)[0] == '$') return path;
  return str("$." + *text);
}

namespace {

// REGEXP_SUBSTR(s, p, ...) as REGEXP_EXTRACT(s, p [, group]): the sixth argument is the group
// when it is not the number 1. `a` holds at least two nodes.
Expression regexp_substr_as_extract(Args& a) {
  const std::size_t n = a.size();
  Args out = args_of(std::move(a[0]), std::move(a[1]));
  if (n >= 6 && !is_number(a[5], "1")) out.push_back(std::move(a[5]));
  return call("REGEXP_EXTRACT", std::move(out));
}

// Rules Spark and Hive both apply to calls by name.
enum class Family : uint8_t {
  CollectList, Coalesce, Len, Ceil, Now, CurrentDate, Rand, StrPos, CharIndex, RegexpSubstr, DatePart,
};

const NameTable<Family>& family_names() {
  static const NameTable<Family> kNames{
      {"LISTAGG", Family::CollectList},   {"STRING_AGG", Family::CollectList},
      {"GROUP_CONCAT", Family::CollectList},
      {"NVL", Family::Coalesce},          {"IFNULL", Family::Coalesce},
      {"ISNULL", Family::Coalesce},       {"LEN", Family::Len},
      {"CEIL", Family::Ceil},             {"CEILING", Family::Ceil},
      {"NOW", Family::Now},               {"GETDATE", Family::Now},
      {"CURRENT_TIMESTAMP", Family::Now}, {"CURRENT_DATE", Family::CurrentDate},
      {"RAND", Family::Rand},             {"RANDOM", Family::Rand},
      {"STRPOS", Family::StrPos},         {"CHARINDEX", Family::CharIndex},
      {"REGEXP_SUBSTR", Family::RegexpSubstr},
      {"DATE_PART", Family::DatePart},
  };
  return kNames;
}

}  // namespace

std::optional<Expression> hive_family_function(Function& f) {
  auto rule = family_names().find(f.name);
  if (!rule) return std::nullopt;
  Args& a = f.args;
  const std::size_t n = a.size();
  switch (*rule) {
    case Family::CollectList:
      if (n < 1) break;
      return call("COLLECT_LIST", std::move(a));
    case Family::Coalesce:
      if (n != 2) break;
      return var_arg(NodeKind::Coalesce, std::move(a));
    case Family::Len:
      if (n != 1) break;
      return unary(NodeKind::Length, std::move(a[0]));
    case Family::Ceil:
      if (n != 1) break;
      return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
    case Family::Now:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    case Family::CurrentDate:
      return Expression::make<NodeKind::CurrentDate>();
    case Family::Rand:
      return Expression::make<NodeKind::Rand>(Rand{});
    case Family::StrPos:
      if (n != 2) break;
      return call("LOCATE", args_of(std::move(a[1]), std::move(a[0])));
    case Family::CharIndex:
      if (n < 2) break;
      if (n > 3) a.resize(3);
      return call("LOCATE", std::move(a));
    case Family::RegexpSubstr:
      if (n < 2) break;
      return regexp_substr_as_extract(a);
    case Family::DatePart: {
      if (n != 2) break;
      auto field = date_time_field_from_expr(a[0]);
      if (!field) return call("DATE_PART", std::move(a));
      return extract_field(std::move(*field), std::move(a[1]));
    }
  }
  return std::nullopt;
}

namespace {

enum class Fn : uint8_t {
  // Rules with conditions or shapes (renames are in call_renames, the rules Hive shares in
  // hive_family_function).
  CurrentDate, UnixTimestamp, UuidString, RegexpReplace, ToDate, StrToMap, ParseJson, ToArray,
  ArrayConstructCompact, GetPath, ObjectConstruct, NamedStruct, StructNamed,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"CURDATE", Fn::CurrentDate}, {"UNIX_TIMESTAMP", Fn::UnixTimestamp}, {"UUID_STRING", Fn::UuidString},
      {"REGEXP_REPLACE", Fn::RegexpReplace}, {"TO_DATE", Fn::ToDate}, {"STR_TO_MAP", Fn::StrToMap},
      {"PARSE_JSON", Fn::ParseJson}, {"TO_ARRAY", Fn::ToArray},
      {"ARRAY_CONSTRUCT_COMPACT", Fn::ArrayConstructCompact}, {"GET_PATH", Fn::GetPath},
      {"OBJECT_CONSTRUCT", Fn::ObjectConstruct}, {"NAMED_STRUCT", Fn::NamedStruct},
      {"STRUCT", Fn::StructNamed}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"ROW", "STRUCT"}, {"FORMAT", "FORMAT_STRING"}, {"DATEADD", "DATE_ADD"}, {"DATE_ADD", "DATE_ADD"},
      {"DATEDIFF", "DATEDIFF"}, {"DATE_DIFF", "DATEDIFF"}, {"DATEPART", "EXTRACT"}, {"ENDSWITH", "ENDSWITH"},
      {"ENDS_WITH", "ENDSWITH"}, {"STARTSWITH", "STARTSWITH"}, {"STARTS_WITH", "STARTSWITH"},
      {"RLIKE", "RLIKE"}, {"REGEXP_LIKE", "RLIKE"}, {"CARDINALITY", "SIZE"}, {"ARRAY_LENGTH", "SIZE"},
      {"ARRAY_AGG", "COLLECT_LIST"}, {"TO_CHAR", "DATE_FORMAT"}, {"STRFTIME", "DATE_FORMAT"},
      {"GENERATE_SERIES", "SEQUENCE"}, {"ARRAY_TO_STRING", "ARRAY_JOIN"}, {"ARRAY_SLICE", "SLICE"},
      {"UNNEST", "EXPLODE"}, {"BIT_GET", "GETBIT"}, {"VARIANCE_POP", "VAR_POP"}, {"LOGICAL_AND", "BOOL_AND"},
      {"DATE_FROM_PARTS", "MAKE_DATE"}, {"DAYOFWEEK_ISO", "DAYOFWEEK"}, {"WEEK_OF_YEAR", "WEEKOFYEAR"},
      {"BITWISE_LEFT_SHIFT", "SHIFTLEFT"}, {"BITWISE_RIGHT_SHIFT", "SHIFTRIGHT"},
      {"JSON_EXTRACT", "GET_JSON_OBJECT"}, {"JSON_EXTRACT_SCALAR", "GET_JSON_OBJECT"},
      {"APPROX_DISTINCT", "APPROX_COUNT_DISTINCT"}};
  return kRenames;
}

Expression named_field(Expression value, std::string_view name) {
  return Expression::make<NodeKind::Alias>(Alias{.this_ = std::move(value), .alias = Identifier{.name = std::string(name)}});
}

}  // namespace

Expression spark_transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::CurrentDate:
        return Expression::make<NodeKind::CurrentDate>();
      case Fn::UnixTimestamp:
        if (n != 0) break;
        return call("UNIX_TIMESTAMP", args_of(Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{})));
      case Fn::UuidString:
        if (n == 0) return call("UUID", {});
        return call("UUID_STRING", std::move(a));
      case Fn::RegexpReplace:
        if (n <= 4) break;
        a.resize(4);
        return call("REGEXP_REPLACE", std::move(a));
      case Fn::ToDate: {
        if (n != 2) break;
        const std::string* format = string_value(a[1]);
        if (format == nullptr || *format != "yyyy-MM-dd") break;
        return call("TO_DATE", args_of(std::move(a[0])));
      }
      case Fn::StrToMap:
        if (n != 1) break;
        return call("STR_TO_MAP", args_of(std::move(a[0]), str(","), str(":")));
      case Fn::ParseJson:
        if (n == 1) return std::move(a[0]);
        return call("FROM_JSON", std::move(a));
      case Fn::ToArray: {
        if (n != 1) break;
        if (ArrayConstructor* array = a[0].get_if<ArrayConstructor>()) return call("ARRAY", std::move(array->expressions));
        Expression is_null = Expression::make<NodeKind::IsNull>(IsNull{.this_ = a[0].clone()});
        return Expression::make<NodeKind::IfFunc>(IfFunc{.condition = std::move(is_null),
                                                         .true_value = null_node(),
                                                         .false_value = call("ARRAY", std::move(a)),
                                                         .original_name = std::string("IF")});
      }
      case Fn::ArrayConstructCompact:
        return call("ARRAY_COMPACT", args_of(call("ARRAY", std::move(a))));
      case Fn::GetPath:
        if (n != 2) break;
        return call("GET_JSON_OBJECT", args_of(std::move(a[0]), spark_json_path(std::move(a[1]))));
      case Fn::ObjectConstruct: {
        if (n < 2 || n % 2 != 0) break;
        Args fields;
        for (std::size_t i = 0; i < n; i += 2) {
          if (const std::string* key = string_value(a[i]))
            fields.push_back(named_field(std::move(a[i + 1]), *key));
          else
            fields.push_back(std::move(a[i + 1]));
        }
        return call("STRUCT", std::move(fields));
      }
      case Fn::NamedStruct: {
        if (n % 2 != 0) break;
        for (std::size_t i = 0; i < n; i += 2)
          if (!is_string_literal(a[i])) return call("NAMED_STRUCT", std::move(a));
        Args fields;
        for (std::size_t i = 0; i < n; i += 2) fields.push_back(named_field(std::move(a[i + 1]), *string_value(a[i])));
        return call("STRUCT", std::move(fields));
      }
      case Fn::StructNamed:
        return call("STRUCT", struct_fields_named(std::move(a), 1));
      default:
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules, hive_family_function);
}

Result<Expression> spark_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Cast: {
      Cast& c = node.as<Cast>();
      *c.to = spark_map_data_type(std::move(*c.to));
      return node;
    }
    case NodeKind::TryCast:
    case NodeKind::SafeCast: {
      Cast& c = node.as<Cast>();
      *c.to = spark_map_data_type(std::move(*c.to));
      return Expression::make<NodeKind::TryCast>(std::move(c));
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case NodeKind::Unnest:
      return unary(NodeKind::Explode, std::move(node.as<UnnestFunc>().this_));
    case NodeKind::Parameter: {
      Parameter& p = node.payload<NodeKind::Parameter>();
      if (p.style != ParameterStyle::Dollar) return node;
      p.style = ParameterStyle::DollarBrace;
      if (p.index.has_value()) p.name = std::to_string(*p.index);
      return node;
    }
    case NodeKind::JSONExtract: {
      JSONExtract& j = node.as<JSONExtract>();
      if (!j.variant_extract.has_value()) return node;
      Expression path = std::move(j.expression);
      if (const std::string* text = string_value(path)) path = str("$." + *text);
      return call("GET_JSON_OBJECT", args_of(std::move(j.this_), std::move(path)));
    }
    case NodeKind::Concat: {
      BinaryOp& op = node.as<BinaryOp>();
      return call("CONCAT", args_of(std::move(op.left), std::move(op.right)));
    }
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty()) return node;
      if (name_is(a.name, "LISTAGG") || name_is(a.name, "STRING_AGG") || name_is(a.name, "GROUP_CONCAT"))
        return call("COLLECT_LIST", std::move(a.args));
      if (name_is(a.name, "ARRAY_AGG")) return renamed_aggregate(std::move(a), "COLLECT_LIST");
      if (name_is(a.name, "LOGICAL_OR")) return renamed_aggregate(std::move(a), "BOOL_OR");
      return node;
    }
    case NodeKind::Trim: {
      TrimFunc& t = node.as<TrimFunc>();
      if (t.characters.has_value()) t.sql_standard_syntax = true;
      return node;
    }
    case NodeKind::Function:
      return spark_transform_function(std::move(node));
    default:
      return node;
  }
}

// The kinds spark_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kSparkTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Cast, NodeKind::Concat, NodeKind::Function, NodeKind::IfNull,
    NodeKind::JSONExtract, NodeKind::Nvl, NodeKind::Parameter, NodeKind::Random, NodeKind::SafeCast,
    NodeKind::Trim, NodeKind::TryCast, NodeKind::Unnest};

}  // namespace zsql
