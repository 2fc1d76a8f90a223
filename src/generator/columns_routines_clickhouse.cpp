// Routine attributes kept as property nodes, and the ClickHouse table and dictionary clauses.
#include <string_view>

#include "generator/generator.hpp"

namespace zsql {

namespace {
using D = DialectType;
}  // namespace

// ---- routine properties ----

Status Generator::generate_locking_property(const LockingProperty& node) {
  write_keyword("LOCKING");
  write_space();
  write_raw(node.kind);
  for (const auto* part : {&node.this_, &node.for_or_in, &node.lock_type}) {
    if (!*part) continue;
    write_space();
    TRY(generate_expression_guarded(**part));
  }
  if (node.override_) {
    write_space();
    write_keyword("OVERRIDE");
  }
  return ok_status();
}

Status Generator::generate_options_property(const OptionsProperty& node) {
  write_keyword("OPTIONS");
  if (node.entries.empty()) {
    write_raw(" ()");
    return ok_status();
  }
  write_raw(" (");
  const bool pretty = cfg_->pretty;
  uint32_t saved = indent_level;
  if (pretty) {
    write_newline();
    ++indent_level;
  }
  Status st = ok_status();
  for (std::size_t i = 0; i < node.entries.size() && st.ok(); ++i) {
    if (i) {
      if (pretty) {
        write_raw(',');
        write_newline();
      } else {
        write_raw(", ");
      }
    }
    if (pretty) write_indent();
    st = write_identifier(node.entries[i].key);
    if (!st.ok()) break;
    write_raw('=');
    st = generate_expression_guarded(node.entries[i].value);
  }
  indent_level = saved;
  TRY(st);
  if (pretty) write_newline();
  write_raw(')');
  return ok_status();
}

Status Generator::generate_returns_property(const ReturnsProperty& node) {
  write_keyword("RETURNS");
  if (node.is_table) {
    write_space();
    write_keyword("TABLE");
  }
  if (node.table) {
    write_space();
    TRY(generate_expression_guarded(*node.table));
  } else if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (node.null) {
    write_space();
    write_keyword("NULL ON NULL INPUT");
  }
  return ok_status();
}

Status Generator::generate_environment_property(const EnviromentProperty& node) {
  write_keyword("ENVIRONMENT");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_volatile_property(const VolatileProperty& node) {
  write_keyword(node.this_ ? "NOT VOLATILE" : "VOLATILE");
  return ok_status();
}

// ---- ClickHouse clauses ----

Status Generator::generate_merge_tree_ttl_action(const MergeTreeTTLAction& node) {
  TRY(generate_expression_guarded(node.this_));
  if (node.delete_) {
    write_space();
    write_keyword("DELETE");
  }
  struct Part {
    std::string_view keyword;
    const std::optional<Expression>* value;
  };
  const Part parts[] = {{" RECOMPRESS ", &node.recompress}, {" TO DISK ", &node.to_disk}, {" TO VOLUME ", &node.to_volume}};
  for (const auto& part : parts) {
    if (!*part.value) continue;
    write_keyword(part.keyword);
    TRY(generate_expression_guarded(**part.value));
  }
  return ok_status();
}

Status Generator::write_indented_lines(std::span<const Expression> items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) {
      write_raw(',');
      write_newline();
    }
    write_indent();
    TRY(generate_expression_guarded(items[i]));
  }
  return ok_status();
}

Status Generator::generate_merge_tree_ttl(const MergeTreeTTL& node) {
  if (!(cfg_->pretty && is(D::ClickHouse))) {
    write_keyword("TTL");
    write_space();
    TRY(generate_list(node.expressions));
    if (node.where_) {
      write_space();
      TRY(generate_expression_guarded(*node.where_));
    }
    if (node.group) {
      write_space();
      TRY(generate_expression_guarded(*node.group));
    }
    if (node.aggregates) {
      write_space();
      write_keyword("SET");
      write_space();
      TRY(generate_list_items(*node.aggregates));
    }
    return ok_status();
  }
  const uint32_t outer = indent_level;
  // Every exit restores the level the clause started at.
  auto body = [&]() -> Status {
    write_keyword("TTL");
    write_newline();
    indent_level = outer + 1;
    TRY(write_indented_lines(node.expressions));
    indent_level = outer;
    if (node.where_) {
      write_newline();
      write_indent();
      if (node.where_->kind() == NodeKind::Where) {
        write_keyword("WHERE");
        write_newline();
        indent_level = outer + 1;
        write_indent();
        TRY(generate_expression_guarded(node.where_->as<Where>().this_));
        indent_level = outer;
      } else {
        TRY(generate_expression_guarded(*node.where_));
      }
    }
    if (node.group) {
      write_newline();
      if (node.group->kind() == NodeKind::Group) {
        write_indent();
        write_keyword("GROUP BY");
        write_newline();
        indent_level = outer + 1;
        TRY(write_indented_lines(node.group->as<Group>().expressions));
        indent_level = outer;
      } else {
        write_indent();
        TRY(generate_expression_guarded(*node.group));
      }
    }
    if (node.aggregates) {
      write_newline();
      write_indent();
      write_keyword("SET");
      write_newline();
      indent_level = outer + 1;
      if (node.aggregates->kind() == NodeKind::Tuple) {
        TRY(write_indented_lines(node.aggregates->as<Tuple>().expressions));
      } else {
        write_indent();
        TRY(generate_expression_guarded(*node.aggregates));
      }
      indent_level = outer;
    }
    return ok_status();
  };
  Status st = body();
  indent_level = outer;
  return st;
}

void Generator::write_dictionary_clause_name(const Expression& name, std::string_view fallback) {
  if (name.kind() == NodeKind::Identifier) {
    write_keyword(name.as<Identifier>().name);
  } else if (name.kind() == NodeKind::Var) {
    write_keyword(name.as<Var>().this_);
  } else {
    write_keyword(fallback);
  }
}

Status Generator::generate_dict_property(const DictProperty& node) {
  write_dictionary_clause_name(node.this_, "DICTIONARY");
  write_raw('(');
  write_raw(node.kind);
  if (!node.settings) {
    write_raw("()");
  } else if (node.settings->kind() != NodeKind::Tuple) {
    write_raw('(');
    TRY(generate_expression_guarded(*node.settings));
    write_raw(')');
  } else {
    const auto& items = node.settings->as<Tuple>().expressions;
    write_raw('(');
    auto write_item = [&](const Expression& item) -> Status {
      if (item.kind() != NodeKind::Tuple) return generate_expression_guarded(item);
      const auto& pair = item.as<Tuple>().expressions;
      if (pair.empty()) return ok_status();
      TRY(generate_expression_guarded(pair[0]));
      if (pair.size() < 2) return ok_status();
      write_space();
      return generate_expression_guarded(pair[1]);
    };
    if (cfg_->pretty && !items.empty()) {
      const uint32_t outer = indent_level;
      write_newline();
      indent_level = outer + 1;
      Status st = ok_status();
      for (std::size_t i = 0; i < items.size() && st.ok(); ++i) {
        if (i) {
          write_raw(',');
          write_newline();
        }
        write_indent();
        st = write_item(items[i]);
      }
      indent_level = outer;
      TRY(st);
      write_newline();
      write_indent();
    } else {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) write_space();
        TRY(write_item(items[i]));
      }
    }
    write_raw(')');
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_dict_range(const DictRange& node) {
  write_dictionary_clause_name(node.this_, "RANGE");
  write_raw('(');
  if (node.min) {
    write_keyword("MIN");
    write_space();
    TRY(generate_expression_guarded(*node.min));
  }
  if (node.max) {
    write_space();
    write_keyword("MAX");
    write_space();
    TRY(generate_expression_guarded(*node.max));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_settings_property(const SettingsProperty& node) {
  write_keyword("SETTINGS");
  if (cfg_->pretty && node.expressions.size() >= 2) {
    const uint32_t outer = indent_level;
    indent_level = outer + 1;
    Status st = ok_status();
    for (std::size_t i = 0; i < node.expressions.size() && st.ok(); ++i) {
      if (i) write_raw(',');
      write_newline();
      write_indent();
      st = generate_expression_guarded(node.expressions[i]);
    }
    indent_level = outer;
    return st;
  }
  write_space();
  return generate_list(node.expressions);
}

Status Generator::generate_sample_property(const SampleProperty& node) {
  write_keyword(is(D::ClickHouse) ? "SAMPLE BY" : "SAMPLE");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_engine_property(const EngineProperty& node) {
  write_keyword("ENGINE");
  write_raw(is(D::ClickHouse) ? "=" : " = ");
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_rollup_property(const RollupProperty& node) {
  write_keyword("ROLLUP");
  write_raw(" (");
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    const RollupIndex& index = node.expressions[i];
    if (i) write_raw(", ");
    TRY(write_identifier(index.name));
    write_raw('(');
    for (std::size_t j = 0; j < index.expressions.size(); ++j) {
      if (j) write_raw(", ");
      TRY(write_identifier(index.expressions[j]));
    }
    write_raw(')');
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_projection_def(const ProjectionDef& node) {
  write_keyword("PROJECTION");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_raw(" (");
  TRY(generate_expression_guarded(node.expression));
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
