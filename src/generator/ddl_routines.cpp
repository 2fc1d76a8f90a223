// CREATE FUNCTION and CREATE PROCEDURE: head, parameters, routine clauses in their fixed or
// recorded order, and the body forms; calls of user-defined functions.
#include <algorithm>

#include "generator/ddl_internal.hpp"
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;
using P = FunctionProperty;

// Targets that keep a dollar-quoted body in dollar quotes.
constexpr DialectSet kDollarQuotedBodies = {D::PostgreSQL, D::DuckDB, D::Redshift, D::Databricks};
// Targets whose RETURN body stands without AS before it.
constexpr DialectSet kReturnWithoutAs = {D::Spark, D::Databricks};
// Targets whose pretty routine clauses start on new lines.
constexpr DialectSet kLineBrokenClauses = {D::BigQuery, D::TSQL, D::Fabric};

bool has_property(std::span<const FunctionProperty> order, FunctionProperty p) {
  return std::find(order.begin(), order.end(), p) != order.end();
}

}  // namespace

Status Generator::generate_routine_parameter(std::span<const FunctionParameter> parameters) {
  bool first = true;
  for (const FunctionParameter& p : parameters) {
    if (!first) write_raw(", ");
    first = false;
    if (p.mode) {
      if (p.mode_text) {
        write_raw(*p.mode_text);
      } else {
        switch (*p.mode) {
          case ParameterMode::In: write_keyword("IN"); break;
          case ParameterMode::Out: write_keyword("OUT"); break;
          case ParameterMode::InOut: write_keyword("INOUT"); break;
          case ParameterMode::Variadic: write_keyword("VARIADIC"); break;
        }
      }
      write_space();
    }
    if (p.name) {
      TRY(write_identifier(*p.name));
      if (!ddl::is_custom_type_named(*p.data_type, "")) {
        write_space();
        TRY(generate_data_type(*p.data_type));
      }
    } else {
      TRY(generate_data_type(*p.data_type));
    }
    if (p.default_) {
      write_raw(settings().parameter_default_equals ? " = " : " DEFAULT ");
      TRY(generate_expression_guarded(*p.default_));
    }
  }
  return ok_status();
}

Status Generator::generate_routine_body(const CreateFunction& node) {
  if (!node.body) return ok_status();
  const FunctionBody& body = *node.body;
  bool bigquery_break = settings().pretty && is(D::BigQuery);
  write_space();
  using B = FunctionBody;
  switch (body.tag()) {
    case B::Tag::Block: {
      const std::string& text = body.as<B::Block>().value;
      write_keyword("AS");
      if (is(D::PostgreSQL)) {
        write_raw(" $$");
        write_raw(text);
        write_raw("$$");
      } else if (is(D::TSQL)) {
        write_space();
        write_keyword("BEGIN");
        write_space();
        write_raw(text);
        write_space();
        write_keyword("END");
      } else {
        bigquery_break ? write_newline() : write_space();
        TRY(write_string_literal(text));
      }
      return ok_status();
    }
    case B::Tag::StringLiteral:
      write_keyword("AS");
      bigquery_break ? write_newline() : write_space();
      return write_string_literal(body.as<B::StringLiteral>().value);
    case B::Tag::Expression:
      write_keyword("AS");
      write_space();
      return generate_expression_guarded(body.as<B::Expression>().value);
    case B::Tag::External:
      write_keyword("EXTERNAL NAME");
      write_space();
      return write_string_literal(body.as<B::External>().value);
    case B::Tag::Return: {
      const Expression& value = body.as<B::Return>().value;
      if (is(D::DuckDB)) {
        write_keyword("AS");
        write_space();
        if (node.returns_table_body || (node.return_type && ddl::is_custom_type_named(*node.return_type, "table"))) {
          write_keyword("TABLE");
          write_space();
        }
        return generate_expression_guarded(value);
      }
      if (!target_in(kReturnWithoutAs)) {
        write_keyword("AS");
        if (settings().pretty && target_in(gen_groups::kTSQLFamily)) write_newline();
        else write_space();
      }
      write_keyword("RETURN");
      write_space();
      return generate_expression_guarded(value);
    }
    case B::Tag::Statements: {
      write_keyword("AS");
      write_space();
      write_keyword("BEGIN");
      write_space();
      const auto& statements = body.as<B::Statements>().value;
      for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i) write_space();
        TRY(generate_expression_guarded(statements[i]));
        write_raw(';');
      }
      write_space();
      write_keyword("END");
      return ok_status();
    }
    case B::Tag::DollarQuoted: {
      const auto& quoted = body.as<B::DollarQuoted>();
      write_keyword("AS");
      write_space();
      if (target_in(kDollarQuotedBodies)) {
        std::string_view tag = quoted.tag ? std::string_view(*quoted.tag) : std::string_view();
        write_raw('$');
        write_raw(tag);
        write_raw('$');
        write_raw(quoted.content);
        write_raw('$');
        write_raw(tag);
        write_raw('$');
        return ok_status();
      }
      return write_string_literal(quoted.content);
    }
    case B::Tag::RawBlock:
      write_newline();
      write_raw(body.as<B::RawBlock>().value);
      return ok_status();
  }
  return ok_status();
}

Status Generator::generate_function_determinism(const CreateFunction& node) {
  if (!node.deterministic) return ok_status();
  write_space();
  if (is(D::BigQuery)) write_keyword(*node.deterministic ? "DETERMINISTIC" : "NOT DETERMINISTIC");
  else write_keyword(*node.deterministic ? "IMMUTABLE" : "VOLATILE");
  return ok_status();
}

Status Generator::generate_null_input_behavior(const CreateFunction& node) {
  if (!node.returns_null_on_null_input) return ok_status();
  write_space();
  if (!*node.returns_null_on_null_input) write_keyword("CALLED ON NULL INPUT");
  else write_keyword(node.strict ? "STRICT" : "RETURNS NULL ON NULL INPUT");
  return ok_status();
}

Status Generator::generate_function_security(const CreateFunction& node) {
  if (!node.security) return ok_status();
  write_space();
  write_keyword(is(D::MySQL) ? "SQL SECURITY" : "SECURITY");
  write_space();
  write_keyword(ddl::security_word(*node.security));
  return ok_status();
}

Status Generator::generate_sql_data_access(const CreateFunction& node) {
  if (!node.sql_data_access) return ok_status();
  write_space();
  switch (*node.sql_data_access) {
    case SqlDataAccess::NoSql: write_keyword("NO SQL"); break;
    case SqlDataAccess::ContainsSql: write_keyword("CONTAINS SQL"); break;
    case SqlDataAccess::ReadsSqlData: write_keyword("READS SQL DATA"); break;
    case SqlDataAccess::ModifiesSqlData: write_keyword("MODIFIES SQL DATA"); break;
  }
  return ok_status();
}

Status Generator::generate_function_set_options(const CreateFunction& node) {
  for (const FunctionSetOption& option : node.set_options) {
    write_space();
    write_keyword("SET");
    write_space();
    write_raw(option.name);
    if (const auto* value = option.value.get_if<FunctionSetValue::Value>()) {
      write_raw(value->use_to ? " TO " : " = ");
      write_raw(value->value);
    } else {
      write_space();
      write_keyword("FROM CURRENT");
    }
  }
  return ok_status();
}

Status Generator::generate_function_environment(std::span<const Expression> environment) {
  write_keyword("ENVIRONMENT");
  write_raw(" (");
  bool first = true;
  for (const Expression& entry : environment) {
    if (!first) write_raw(", ");
    first = false;
    if (entry.is(K::Eq)) {
      const BinaryOp& eq = entry.as<BinaryOp>();
      TRY(generate_expression_guarded(eq.left));
      write_raw(" = ");
      TRY(generate_expression_guarded(eq.right));
    } else {
      TRY(generate_expression_guarded(entry));
    }
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_function_using_resources(const CreateFunction& node) {
  if (node.using_resources.empty()) return ok_status();
  write_space();
  write_keyword("USING");
  for (const FunctionUsingResource& resource : node.using_resources) {
    write_space();
    write_keyword(resource.kind);
    write_space();
    TRY(write_string_literal(resource.uri));
  }
  return ok_status();
}

Status Generator::generate_function_return_type(const DataType& type) {
  if (is(D::PostgreSQL) && ddl::is_custom_type_named(type, "integer")) {
    write_keyword("INT");
    return ok_status();
  }
  return generate_data_type(type);
}

Status Generator::generate_create_function(const CreateFunction& node) {
  bool clause_lines = settings().pretty && target_in(kLineBrokenClauses);
  auto clause_break = [&] { clause_lines ? write_newline() : write_space(); };
  bool bigquery_language_line = settings().pretty && is(D::BigQuery);

  write_keyword("CREATE");
  if (node.or_alter) {
    write_space();
    write_keyword("OR ALTER");
  } else if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  if (node.temporary) {
    write_space();
    write_keyword("TEMPORARY");
  }
  write_space();
  write_keyword(node.is_table_function ? "TABLE FUNCTION" : "FUNCTION");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));

  if (node.has_parens) {
    if (settings().pretty && target_in(gen_groups::kTSQLFamily) && !node.parameters.empty()) {
      write_raw('(');
      write_newline();
      indent_level += 2;
      write_indent();
      TRY(generate_routine_parameter(node.parameters));
      write_newline();
      indent_level -= 2;
      write_raw(')');
    } else {
      write_raw('(');
      TRY(generate_routine_parameter(node.parameters));
      write_raw(')');
    }
  }

  if (node.language_first) {
    if (node.language) {
      clause_break();
      write_keyword("LANGUAGE");
      write_space();
      write_raw(*node.language);
    }
    TRY(generate_sql_data_access(node));
    if (node.returns_table_body) {
      clause_break();
      write_keyword("RETURNS");
      write_space();
      write_raw(*node.returns_table_body);
    } else if (node.return_type) {
      clause_break();
      write_keyword("RETURNS");
      write_space();
      TRY(generate_function_return_type(*node.return_type));
    }
  } else if (node.returns_table_body) {
    if (!(is(D::DuckDB) && node.returns_table_body->empty())) {
      clause_break();
      write_keyword("RETURNS");
      write_space();
      write_raw(*node.returns_table_body);
    }
  } else if (!is(D::DuckDB) && node.return_type) {
    clause_break();
    write_keyword("RETURNS");
    write_space();
    if (ddl::is_custom_type_named(*node.return_type, "table")) write_keyword("TABLE");
    else TRY(generate_function_return_type(*node.return_type));
  }

  auto language = [&] {
    if (!node.language || node.language_first) return;
    bigquery_language_line ? write_newline() : write_space();
    write_keyword("LANGUAGE");
    write_space();
    write_raw(*node.language);
  };
  auto options = [&]() -> Status {
    if (node.options.empty()) return ok_status();
    write_space();
    return generate_options_list(node.options);
  };
  auto environment = [&]() -> Status {
    if (node.environment.empty()) return ok_status();
    write_space();
    return generate_function_environment(node.environment);
  };
  auto handler = [&]() -> Status {
    if (!node.handler) return ok_status();
    write_space();
    write_keyword("HANDLER");
    write_raw(node.handler_uses_eq ? " = " : " ");
    return write_string_literal(*node.handler);
  };
  auto runtime_version = [&]() -> Status {
    if (!node.runtime_version) return ok_status();
    write_space();
    write_keyword("RUNTIME_VERSION");
    write_raw('=');
    return write_string_literal(*node.runtime_version);
  };
  auto packages = [&]() -> Status {
    if (!node.packages) return ok_status();
    write_space();
    write_keyword("PACKAGES");
    write_raw("=(");
    bool first = true;
    for (const std::string& package : *node.packages) {
      if (!first) write_raw(", ");
      first = false;
      TRY(write_string_literal(package));
    }
    write_raw(')');
    return ok_status();
  };

  if (node.property_order.empty()) {
    if (is(D::BigQuery)) TRY(generate_function_determinism(node));
    language();
    if (!node.language_first) TRY(generate_sql_data_access(node));
    if (!is(D::BigQuery)) TRY(generate_function_determinism(node));
    TRY(generate_null_input_behavior(node));
    TRY(generate_function_security(node));
    TRY(generate_function_set_options(node));
    TRY(options());
    TRY(environment());
    TRY(handler());
    TRY(runtime_version());
    TRY(packages());
    TRY(generate_routine_body(node));
    return generate_function_using_resources(node);
  }

  std::vector<FunctionProperty> order(node.property_order.begin(), node.property_order.end());
  auto without = [&](FunctionProperty p) { order.erase(std::remove(order.begin(), order.end(), p), order.end()); };
  if (is(D::PostgreSQL) && has_property(order, P::As) && has_property(order, P::NullInput)) {
    without(P::As);
    order.push_back(P::As);
  } else if (is(D::BigQuery) && has_property(order, P::As) && has_property(order, P::Options)) {
    without(P::As);
    without(P::Options);
    order.push_back(P::Options);
    order.push_back(P::As);
  }
  for (FunctionProperty p : order) {
    switch (p) {
      case P::Set: TRY(generate_function_set_options(node)); break;
      case P::As: TRY(generate_routine_body(node)); break;
      case P::Using: TRY(generate_function_using_resources(node)); break;
      case P::Language: language(); break;
      case P::Determinism: TRY(generate_function_determinism(node)); break;
      case P::NullInput: TRY(generate_null_input_behavior(node)); break;
      case P::Security: TRY(generate_function_security(node)); break;
      case P::SqlDataAccess:
        if (!node.language_first) TRY(generate_sql_data_access(node));
        break;
      case P::Options: TRY(options()); break;
      case P::Environment: TRY(environment()); break;
      case P::Handler: TRY(handler()); break;
      case P::RuntimeVersion: TRY(runtime_version()); break;
      case P::Packages: TRY(packages()); break;
      case P::ParameterStyle:
        if (node.parameter_style) {
          write_space();
          write_keyword("PARAMETER STYLE");
          write_space();
          write_keyword(*node.parameter_style);
        }
        break;
    }
  }
  if (!has_property(node.property_order, P::Options)) TRY(options());
  if (!has_property(node.property_order, P::Environment)) TRY(environment());
  return ok_status();
}

Status Generator::generate_user_defined_function(const UserDefinedFunction& node) {
  if (node.wrapped) write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  if (node.wrapped) write_raw(')');
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_create_procedure(const CreateProcedure& node) {
  write_keyword("CREATE");
  if (node.or_alter) {
    write_space();
    write_keyword("OR ALTER");
  } else if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  write_space();
  write_keyword(node.use_proc_keyword ? "PROC" : "PROCEDURE");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.has_parens) {
    write_raw('(');
    TRY(generate_routine_parameter(node.parameters));
    write_raw(')');
  } else if (!node.parameters.empty()) {
    write_space();
    TRY(generate_routine_parameter(node.parameters));
  }
  if (node.return_type) {
    write_space();
    write_keyword("RETURNS");
    write_space();
    TRY(generate_data_type(*node.return_type));
  }
  if (node.execute_as) {
    write_space();
    write_keyword("EXECUTE AS");
    write_space();
    write_keyword(*node.execute_as);
  }
  if (node.language) {
    write_space();
    write_keyword("LANGUAGE");
    write_space();
    write_raw(*node.language);
  }
  if (node.security) {
    write_space();
    write_keyword("SECURITY");
    write_space();
    write_keyword(ddl::security_word(*node.security));
  }
  if (!node.with_options.empty()) {
    write_space();
    write_keyword("WITH");
    write_space();
    for (std::size_t i = 0; i < node.with_options.size(); ++i) {
      if (i) write_raw(", ");
      write_raw(node.with_options[i]);
    }
  }
  if (!node.body) return ok_status();
  write_space();
  using B = FunctionBody;
  const FunctionBody& body = *node.body;
  switch (body.tag()) {
    case B::Tag::Block: {
      const std::string& text = body.as<B::Block>().value;
      write_keyword("AS");
      if (is(D::PostgreSQL)) {
        write_raw(" $$");
        write_raw(text);
        write_raw("$$");
      } else if (is(D::TSQL)) {
        write_space();
        write_keyword("BEGIN");
        write_space();
        write_raw(text);
        write_space();
        write_keyword("END");
      } else {
        write_space();
        TRY(write_string_literal(text));
      }
      return ok_status();
    }
    case B::Tag::Return:
      write_keyword("RETURN");
      write_space();
      return generate_expression_guarded(body.as<B::Return>().value);
    case B::Tag::StringLiteral:
      write_keyword("AS");
      write_space();
      return write_string_literal(body.as<B::StringLiteral>().value);
    case B::Tag::Expression:
      write_keyword("AS");
      write_space();
      return generate_expression_guarded(body.as<B::Expression>().value);
    case B::Tag::External:
      write_keyword("EXTERNAL NAME");
      write_space();
      return write_string_literal(body.as<B::External>().value);
    case B::Tag::Statements: {
      write_keyword("AS");
      write_space();
      write_keyword("BEGIN");
      write_space();
      const auto& statements = body.as<B::Statements>().value;
      for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i) write_space();
        TRY(generate_expression_guarded(statements[i]));
        write_raw(';');
      }
      write_space();
      write_keyword("END");
      return ok_status();
    }
    case B::Tag::DollarQuoted: {
      const auto& quoted = body.as<B::DollarQuoted>();
      write_keyword("AS");
      write_space();
      if (!target_in(kDollarQuotedBodies)) return write_string_literal(quoted.content);
      std::string_view tag = quoted.tag ? std::string_view(*quoted.tag) : std::string_view();
      write_raw('$');
      write_raw(tag);
      write_raw('$');
      write_raw(quoted.content);
      write_raw('$');
      write_raw(tag);
      write_raw('$');
      return ok_status();
    }
    case B::Tag::RawBlock:
      write_newline();
      write_raw(body.as<B::RawBlock>().value);
      return ok_status();
  }
  return ok_status();
}

}  // namespace zsql
