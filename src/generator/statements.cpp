// SHOW, DESCRIBE, GRANT and REVOKE, the SET family, USE, ALTER SESSION and QUERY_BAND.
#include "generator/dml_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace dml_detail;

namespace {

// DESCRIBE never names the object kind for these targets.
constexpr DialectSet kDescribeWithoutKind = {D::Hive, D::Spark, D::Databricks};
// GRANT and REVOKE on a FUNCTION or PROCEDURE name it in upper case for these targets.
constexpr DialectSet kUppercaseRoutineGrants = {D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB};
// SET VARIABLE keeps its word for these targets.
constexpr DialectSet kSetVariableKeyword = {D::DuckDB, D::Spark, D::Databricks};

}  // namespace

Status Generator::generate_show(const Show& node) {
  write_keyword("SHOW");
  write_space();
  if (node.terse && node.this_ != "UNIQUE KEYS" && node.this_ != "IMPORTED KEYS" && node.this_ != "PRIMARY KEYS") {
    write_keyword("TERSE");
    write_space();
  }
  write_keyword(node.this_);
  if (node.target) {
    write_space();
    TRY(generate_expression_guarded(*node.target));
  }
  if (node.history) write_keyword(" HISTORY");
  if (node.for_target) {
    write_keyword(" FOR ");
    TRY(generate_expression_guarded(*node.for_target));
  }
  auto write_scope = [&]() -> Status {
    if (node.scope_kind && !node.scope_kind->empty()) {
      write_keyword(" IN ");
      write_keyword(*node.scope_kind);
      if (node.scope) {
        write_space();
        TRY(generate_expression_guarded(*node.scope));
      }
    } else if (node.scope) {
      write_keyword(" IN ");
      TRY(generate_expression_guarded(*node.scope));
    }
    return ok_status();
  };
  auto write_like = [&]() -> Status {
    if (node.like) {
      write_keyword(" LIKE ");
      TRY(generate_expression_guarded(*node.like));
    }
    return ok_status();
  };
  const bool snowflake = is(D::Snowflake);
  if (node.from && !snowflake) {
    TRY(write_scope());
    write_keyword(" FROM ");
    TRY(generate_expression_guarded(*node.from));
    if (node.db) {
      write_keyword(" FROM ");
      TRY(generate_expression_guarded(*node.db));
    }
    TRY(write_like());
  } else {
    TRY(write_like());
    if (is(D::MySQL) && (node.this_ == "TABLES" || node.this_ == "FULL TABLES") && node.scope_kind &&
        *node.scope_kind == "SCHEMA" && node.scope && !node.from) {
      write_keyword(" FROM ");
      TRY(generate_expression_guarded(*node.scope));
    } else {
      TRY(write_scope());
    }
  }
  if (node.starts_with) {
    write_keyword(" STARTS WITH ");
    TRY(generate_expression_guarded(*node.starts_with));
  }
  if (node.limit) {
    write_space();
    TRY(generate_limit(*node.limit));
  }
  if (snowflake && node.from) {
    write_keyword(" FROM ");
    TRY(generate_expression_guarded(*node.from));
  }
  if (node.where_clause) {
    write_keyword(" WHERE ");
    TRY(generate_expression_guarded(*node.where_clause));
  }
  if (node.mutex) {
    write_space();
    write_keyword(*node.mutex ? "MUTEX" : "STATUS");
  }
  if (!node.privileges.empty()) {
    write_space();
    write_keyword("WITH PRIVILEGES");
    write_space();
    for (std::size_t i = 0; i < node.privileges.size(); ++i) {
      if (i) write_raw(", ");
      write_keyword(node.privileges[i]);
    }
  }
  return ok_status();
}

Status Generator::generate_describe(const Describe& node) {
  // Athena writes DESCRIBE with the Hive quoting and escaping.
  const bool saved_ddl_context = in_ddl_context;
  if (is(D::Athena)) in_ddl_context = true;
  auto body = [&]() -> Status {
    for (const std::string& c : node.leading_comments) {
      write_comment(c);
      write_space();
    }
    write_keyword("DESCRIBE");
    if (node.extended) write_keyword(" EXTENDED");
    else if (node.formatted) write_keyword(" FORMATTED");
    if (node.style && !node.style->empty()) {
      write_space();
      write_keyword(*node.style);
    }
    const bool has_kind = node.kind && !node.kind->empty();
    if (!target_in(kDescribeWithoutKind)) {
      if (has_kind) {
        write_space();
        write_keyword(*node.kind);
      } else if (is(D::Snowflake)) {
        write_space();
        write_keyword("TABLE");
      }
    }
    write_space();
    TRY(generate_expression_guarded(node.target));
    if (!node.params.empty()) {
      write_raw('(');
      for (std::size_t i = 0; i < node.params.size(); ++i) {
        if (i) write_raw(", ");
        write_raw(node.params[i]);
      }
      write_raw(')');
    }
    if (node.partition) {
      write_space();
      TRY(generate_expression_guarded(*node.partition));
    }
    if (node.as_json) write_keyword(" AS JSON");
    for (const auto& [key, value] : node.properties) {
      write_space();
      write_raw(key);
      write_raw('=');
      write_raw(value);
    }
    return ok_status();
  };
  Status status = body();
  in_ddl_context = saved_ddl_context;
  return status;
}

namespace {

// The parts GRANT and REVOKE share: privileges, the object, the grantees.
struct PrivilegeStatementParts {
  const std::vector<Privilege>& privileges;
  const std::optional<std::string>& kind;
  const Identifier& securable;
  const std::vector<std::string>& function_params;
  const std::vector<GrantPrincipal>& principals;
};

std::string_view principal_prefix(const GrantPrincipal& p) {
  if (p.is_role) return "ROLE ";
  if (p.is_group) return "GROUP ";
  if (p.is_share) return "SHARE ";
  return {};
}

}  // namespace

// Written as a free helper over the generator's public primitives.
static Status write_privileges(Generator& g, const std::vector<Privilege>& privileges) {
  for (std::size_t i = 0; i < privileges.size(); ++i) {
    if (i) g.write_raw(", ");
    g.write_keyword(privileges[i].name);
    if (!privileges[i].columns.empty()) {
      g.write_raw('(');
      for (std::size_t c = 0; c < privileges[i].columns.size(); ++c) {
        if (c) g.write_raw(", ");
        g.write_raw(privileges[i].columns[c]);
      }
      g.write_raw(')');
    }
  }
  return ok_status();
}

static Status write_privilege_object(Generator& g, const PrivilegeStatementParts& parts) {
  const bool has_kind = parts.kind && !parts.kind->empty();
  if (has_kind) {
    g.write_keyword(*parts.kind);
    g.write_space();
  }
  if (has_kind && g.target_in(kUppercaseRoutineGrants) && (*parts.kind == "FUNCTION" || *parts.kind == "PROCEDURE")) {
    Identifier upper = clone(parts.securable);
    upper.name = to_ascii_uppercase(upper.name);
    TRY(g.write_identifier(upper));
  } else {
    TRY(g.write_identifier(parts.securable));
  }
  if (!parts.function_params.empty()) {
    g.write_raw('(');
    for (std::size_t i = 0; i < parts.function_params.size(); ++i) {
      if (i) g.write_raw(", ");
      g.write_raw(parts.function_params[i]);
    }
    g.write_raw(')');
  }
  return ok_status();
}

static Status write_principals(Generator& g, const std::vector<GrantPrincipal>& principals) {
  for (std::size_t i = 0; i < principals.size(); ++i) {
    if (i) g.write_raw(", ");
    g.write_keyword(principal_prefix(principals[i]));
    TRY(g.write_identifier(principals[i].name));
  }
  return ok_status();
}

Status Generator::generate_grant(const Grant& node) {
  const PrivilegeStatementParts parts{node.privileges, node.kind, node.securable, node.function_params, node.principals};
  write_keyword("GRANT");
  write_space();
  TRY(write_privileges(*this, node.privileges));
  write_keyword(" ON ");
  TRY(write_privilege_object(*this, parts));
  write_keyword(" TO ");
  TRY(write_principals(*this, node.principals));
  if (node.grant_option) write_keyword(" WITH GRANT OPTION");
  if (node.as_principal) {
    write_keyword(" AS ");
    TRY(write_identifier(*node.as_principal));
  }
  return ok_status();
}

Status Generator::generate_revoke(const Revoke& node) {
  const PrivilegeStatementParts parts{node.privileges, node.kind, node.securable, node.function_params, node.principals};
  write_keyword("REVOKE");
  write_space();
  if (node.grant_option) {
    write_keyword("GRANT OPTION FOR");
    write_space();
  }
  TRY(write_privileges(*this, node.privileges));
  write_keyword(" ON ");
  TRY(write_privilege_object(*this, parts));
  write_keyword(" FROM ");
  TRY(write_principals(*this, node.principals));
  if (node.cascade) write_keyword(" CASCADE");
  else if (node.restrict) write_keyword(" RESTRICT");
  return ok_status();
}

Status Generator::generate_grant_principal(const GrantPrincipal& node) {
  write_keyword(principal_prefix(node));
  write_raw(node.name.name);
  return ok_status();
}

Status Generator::generate_grant_privilege(const GrantPrivilege& node) {
  TRY(generate_expression_guarded(node.this_));
  if (!node.expressions.empty()) {
    write_raw('(');
    TRY(generate_list(node.expressions));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_set_value(const Expression& value) {
  if (const std::string* name = identifier_name(value)) {
    if (*name == "ON" || *name == "OFF" || *name == "DEFAULT") {
      write_keyword(*name);
      return ok_status();
    }
  }
  return generate_expression_guarded(value);
}

Status Generator::generate_set_statement(const SetStatement& node) {
  write_keyword("SET");
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    const SetItem& item = node.items[i];
    if (i) write_raw(',');
    write_space();
    const bool variable = item.kind && *item.kind == "VARIABLE";
    if (variable) {
      if (target_in(kSetVariableKeyword)) {
        write_keyword("VARIABLE");
        write_space();
      }
    } else if (item.kind && !item.kind->empty()) {
      write_keyword(*item.kind);
      write_space();
    }
    const std::string* special = identifier_name(item.name);
    if (special) {
      const std::string& n = *special;
      if (n == "SESSION AUTHORIZATION" || n == "CHARACTER SET" || n == "NAMES" || n == "COLLATE") {
        write_keyword(n);
        write_space();
        TRY(generate_set_value(item.value));
        continue;
      }
      if (n == "TRANSACTION") {
        write_keyword("TRANSACTION");
        const std::string* value = identifier_name(item.value);
        if (value && !value->empty()) {
          write_space();
          write_raw(*value);
        }
        continue;
      }
      if (n == "IDENTITY_INSERT") {
        write_keyword("IDENTITY_INSERT");
        write_space();
        if (item.value.is(K::Tuple) && item.value.as<Tuple>().expressions.size() == 2) {
          const auto& pair = item.value.as<Tuple>().expressions;
          TRY(generate_expression_guarded(pair[0]));
          write_space();
          TRY(generate_set_value(pair[1]));
        } else {
          TRY(generate_set_value(item.value));
        }
        continue;
      }
    }
    auto write_name = [&]() -> Status {
      if (special) {
        write_raw(*special);
        return ok_status();
      }
      return generate_expression_guarded(item.name);
    };
    if (variable) {
      TRY(write_name());
      write_raw(" = ");
      TRY(generate_set_value(item.value));
      continue;
    }
    const std::string* value_name = identifier_name(item.value);
    if (value_name && value_name->empty()) {
      TRY(generate_expression_guarded(item.name));
      continue;
    }
    if (item.no_equals && is(D::TSQL)) {
      TRY(generate_expression_guarded(item.name));
      write_space();
      TRY(generate_set_value(item.value));
      continue;
    }
    TRY(write_name());
    write_raw(" = ");
    TRY(generate_set_value(item.value));
  }
  return ok_status();
}

Status Generator::generate_set_item(const SetItem& node) {
  if (node.kind && !node.kind->empty()) {
    write_keyword(*node.kind);
    write_space();
  }
  TRY(generate_expression_guarded(node.name));
  write_raw(" = ");
  return generate_expression_guarded(node.value);
}

Status Generator::generate_set(const Set& node) {
  write_keyword(node.unset ? "UNSET" : "SET");
  if (node.tag) write_keyword(" TAG");
  if (!node.expressions.empty()) {
    write_space();
    TRY(generate_list(node.expressions));
  }
  return ok_status();
}

Status Generator::generate_use(const Use& node) {
  if (is(D::Teradata)) {
    write_keyword("DATABASE");
    write_space();
    return write_identifier(node.this_);
  }
  static constexpr std::string_view kWords[] = {"DATABASE", "SCHEMA", "ROLE", "WAREHOUSE", "CATALOG", "SECONDARY ROLES"};
  write_keyword("USE");
  if (node.kind) {
    write_space();
    write_keyword(kWords[static_cast<std::size_t>(*node.kind)]);
  }
  write_space();
  if (node.kind == UseKind::SecondaryRoles) {
    write_raw(node.this_.name);
    return ok_status();
  }
  return write_identifier(node.this_);
}

Status Generator::generate_alter_session(const AlterSession& node) {
  write_keyword("ALTER SESSION");
  write_space();
  write_keyword(node.unset ? "UNSET" : "SET");
  write_space();
  return generate_list(node.expressions);
}

Status Generator::generate_query_band(const QueryBand& node) {
  if (is(D::Teradata)) {
    write_keyword("SET");
    write_space();
  }
  write_keyword("QUERY_BAND");
  write_raw(" = ");
  TRY(generate_expression_guarded(node.this_));
  if (node.update) write_keyword(" UPDATE");
  if (node.scope) {
    write_keyword(" FOR ");
    TRY(generate_expression_guarded(*node.scope));
  }
  return ok_status();
}

}  // namespace zsql
