// CREATE and ALTER SEQUENCE, free-standing sequence options, CREATE DATABASE, CREATE SCHEMA
// and CREATE TRIGGER.
#include <string>

#include "generator/ddl_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

using ddl::write_i64;

// " ", the keywords and, when given, " " and the integer.
void sequence_option(Generator& g, std::string_view keywords, std::optional<int64_t> value = std::nullopt) {
  g.write_space();
  g.write_keyword(keywords);
  if (value) {
    g.write_space();
    write_i64(g, *value);
  }
}

void sequence_bound(Generator& g, const SequenceBound& bound, std::string_view no_word, std::string_view word) {
  if (const auto* v = bound.get_if<SequenceBound::Value>()) sequence_option(g, word, v->value);
  else sequence_option(g, no_word);
}

}  // namespace

Status Generator::generate_create_sequence(const CreateSequence& node) {
  write_keyword("CREATE");
  if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  if (node.temporary) {
    write_space();
    write_keyword("TEMPORARY");
  }
  write_space();
  write_keyword("SEQUENCE");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.as_type) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(generate_data_type(*node.as_type));
  }
  if (node.comment) {
    write_space();
    write_keyword("COMMENT");
    write_raw('=');
    TRY(write_string_literal(*node.comment));
  }
  auto owned_by = [&]() -> Status {
    sequence_option(*this, "OWNED BY");
    write_space();
    return generate_table_ref(*node.owned_by);
  };
  if (node.property_order.empty()) {
    if (node.increment) sequence_option(*this, "INCREMENT BY", *node.increment);
    if (node.minvalue) sequence_bound(*this, *node.minvalue, "NO MINVALUE", "MINVALUE");
    if (node.maxvalue) sequence_bound(*this, *node.maxvalue, "NO MAXVALUE", "MAXVALUE");
    if (node.start) sequence_option(*this, "START WITH", *node.start);
    if (node.cache) sequence_option(*this, "CACHE", *node.cache);
    if (node.cycle) sequence_option(*this, "CYCLE");
    if (node.owned_by) TRY(owned_by());
    return ok_status();
  }
  using O = SequenceOptionKind;
  auto with_modifier = [&](std::string_view keyword, const std::optional<std::string>& modifier) {
    sequence_option(*this, keyword);
    if (modifier && !modifier->empty()) {
      write_space();
      write_keyword(*modifier);
    }
  };
  for (SequenceOptionKind option : node.property_order) {
    switch (option) {
      case O::Start: if (node.start) sequence_option(*this, "START WITH", *node.start); break;
      case O::Increment: if (node.increment) sequence_option(*this, "INCREMENT BY", *node.increment); break;
      case O::Minvalue: if (node.minvalue) sequence_bound(*this, *node.minvalue, "NO MINVALUE", "MINVALUE"); break;
      case O::Maxvalue: if (node.maxvalue) sequence_bound(*this, *node.maxvalue, "NO MAXVALUE", "MAXVALUE"); break;
      case O::Cache: if (node.cache) sequence_option(*this, "CACHE", *node.cache); break;
      case O::NoCache: sequence_option(*this, "NO CACHE"); break;
      case O::Cycle: sequence_option(*this, "CYCLE"); break;
      case O::NoCycle: sequence_option(*this, "NO CYCLE"); break;
      case O::OwnedBy: if (node.owned_by && !node.owned_by_none) TRY(owned_by()); break;
      case O::Order: sequence_option(*this, "ORDER"); break;
      case O::NoOrder: sequence_option(*this, "NOORDER"); break;
      case O::Comment: break;
      case O::Sharing:
        if (node.sharing) {
          write_raw(" SHARING=");
          write_raw(*node.sharing);
        }
        break;
      case O::Keep: sequence_option(*this, "KEEP"); break;
      case O::NoKeep: sequence_option(*this, "NOKEEP"); break;
      case O::Scale: with_modifier("SCALE", node.scale_modifier); break;
      case O::NoScale: sequence_option(*this, "NOSCALE"); break;
      case O::Shard: with_modifier("SHARD", node.shard_modifier); break;
      case O::NoShard: sequence_option(*this, "NOSHARD"); break;
      case O::Session: sequence_option(*this, "SESSION"); break;
      case O::Global: sequence_option(*this, "GLOBAL"); break;
      case O::NoCacheWord: sequence_option(*this, "NOCACHE"); break;
      case O::NoCycleWord: sequence_option(*this, "NOCYCLE"); break;
      case O::NoMinvalueWord: sequence_option(*this, "NOMINVALUE"); break;
      case O::NoMaxvalueWord: sequence_option(*this, "NOMAXVALUE"); break;
    }
  }
  return ok_status();
}

Status Generator::generate_alter_sequence(const AlterSequence& node) {
  write_keyword("ALTER SEQUENCE");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.increment) sequence_option(*this, "INCREMENT BY", *node.increment);
  if (node.minvalue) sequence_bound(*this, *node.minvalue, "NO MINVALUE", "MINVALUE");
  if (node.maxvalue) sequence_bound(*this, *node.maxvalue, "NO MAXVALUE", "MAXVALUE");
  if (node.start) sequence_option(*this, "START WITH", *node.start);
  if (node.restart) {
    sequence_option(*this, "RESTART");
    if (*node.restart) {
      write_space();
      write_keyword("WITH");
      write_space();
      write_i64(*this, **node.restart);
    }
  }
  if (node.cache) sequence_option(*this, "CACHE", *node.cache);
  if (node.cycle) sequence_option(*this, *node.cycle ? "CYCLE" : "NO CYCLE");
  if (node.owned_by) {
    sequence_option(*this, "OWNED BY");
    write_space();
    if (*node.owned_by) TRY(generate_table_ref(**node.owned_by));
    else write_keyword("NONE");
  }
  return ok_status();
}

Status Generator::generate_sequence_properties(const SequenceProperties& node) {
  auto option = [&](std::string_view keyword, const std::optional<Expression>& value) -> Status {
    if (!value) return ok_status();
    write_space();
    write_keyword(keyword);
    write_space();
    return generate_expression_guarded(*value);
  };
  if (node.start) {
    write_keyword("START WITH");
    write_space();
    TRY(generate_expression_guarded(*node.start));
  }
  TRY(option("INCREMENT BY", node.increment));
  TRY(option("MINVALUE", node.minvalue));
  TRY(option("MAXVALUE", node.maxvalue));
  TRY(option("CACHE", node.cache));
  TRY(option("OWNED BY", node.owned));
  for (const Expression& extra : node.options) {
    write_space();
    TRY(generate_expression_guarded(extra));
  }
  return ok_status();
}

Status Generator::generate_create_database(const CreateDatabase& node) {
  write_keyword("CREATE DATABASE");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(write_identifier(node.name));
  if (node.clone_from) {
    write_space();
    write_keyword("CLONE");
    write_space();
    TRY(write_identifier(*node.clone_from));
  }
  if (node.at_clause) {
    write_space();
    TRY(generate_expression_guarded(*node.at_clause));
  }
  using O = DatabaseOption;
  for (const DatabaseOption& option : node.options) {
    write_space();
    auto text = [&](std::string_view keyword, const std::string& value) -> Status {
      write_keyword(keyword);
      write_raw(" = ");
      return write_string_literal(value);
    };
    auto name = [&](std::string_view keyword, const Identifier& value) -> Status {
      write_keyword(keyword);
      write_raw(" = ");
      return write_identifier(value);
    };
    switch (option.tag()) {
      case O::Tag::CharacterSet: TRY(text("CHARACTER SET", option.as<O::CharacterSet>().value)); break;
      case O::Tag::Collate: TRY(text("COLLATE", option.as<O::Collate>().value)); break;
      case O::Tag::Owner: TRY(name("OWNER", option.as<O::Owner>().value)); break;
      case O::Tag::Template: TRY(name("TEMPLATE", option.as<O::Template>().value)); break;
      case O::Tag::Encoding: TRY(text("ENCODING", option.as<O::Encoding>().value)); break;
      case O::Tag::Location: TRY(text("LOCATION", option.as<O::Location>().value)); break;
    }
  }
  return ok_status();
}

Status Generator::generate_create_schema(const CreateSchema& node) {
  for (const std::string& comment : node.leading_comments) {
    write_comment(comment);
    write_space();
  }
  ddl::FlagRestore restore_quoting(in_ddl_context);
  if (is(D::Athena)) in_ddl_context = true;
  auto dotted = [&](std::span<const Identifier> parts) -> Status {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) write_raw('.');
      TRY(write_identifier(parts[i]));
    }
    return ok_status();
  };
  write_keyword("CREATE SCHEMA");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(dotted(node.name));
  if (node.clone_from) {
    write_space();
    write_keyword("CLONE");
    write_space();
    TRY(dotted(*node.clone_from));
  }
  if (node.at_clause) {
    write_space();
    TRY(generate_expression_guarded(*node.at_clause));
  }
  if (node.authorization) {
    write_space();
    write_keyword("AUTHORIZATION");
    write_space();
    TRY(write_identifier(*node.authorization));
  }
  bool any_property = false;
  for (const Expression& property : node.properties) {
    if (!property.is(K::Property)) continue;
    if (!any_property) {
      write_space();
      write_keyword("WITH");
      write_raw(" (");
    } else {
      write_raw(", ");
    }
    any_property = true;
    TRY(generate_expression_guarded(property));
  }
  if (any_property) write_raw(')');
  for (const Expression& property : node.properties) {
    if (property.is(K::Property)) continue;
    write_space();
    TRY(generate_expression_guarded(property));
  }
  return ok_status();
}

Status Generator::generate_create_trigger(const CreateTrigger& node) {
  write_keyword("CREATE");
  if (node.or_alter) {
    write_space();
    write_keyword("OR ALTER");
  } else if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  if (node.constraint) {
    write_space();
    write_keyword("CONSTRAINT");
  }
  write_space();
  write_keyword("TRIGGER");
  write_space();
  TRY(write_identifier(node.name));
  write_space();
  switch (node.timing) {
    case TriggerTiming::Before: write_keyword("BEFORE"); break;
    case TriggerTiming::After: write_keyword("AFTER"); break;
    case TriggerTiming::InsteadOf: write_keyword("INSTEAD OF"); break;
  }
  bool first = true;
  for (const TriggerEvent& event : node.events) {
    if (!first) {
      write_space();
      write_keyword("OR");
    }
    first = false;
    write_space();
    switch (event.tag()) {
      case TriggerEvent::Tag::Insert: write_keyword("INSERT"); break;
      case TriggerEvent::Tag::Delete: write_keyword("DELETE"); break;
      case TriggerEvent::Tag::Truncate: write_keyword("TRUNCATE"); break;
      case TriggerEvent::Tag::Update: {
        write_keyword("UPDATE");
        const auto& columns = event.as<TriggerEvent::Update>().value;
        if (columns) {
          write_space();
          write_keyword("OF");
          for (std::size_t i = 0; i < columns->size(); ++i) {
            write_raw(i ? ", " : " ");
            TRY(write_identifier((*columns)[i]));
          }
        }
        break;
      }
    }
  }
  write_space();
  write_keyword("ON");
  write_space();
  TRY(generate_table_ref(node.table));
  if (node.referencing) {
    write_space();
    write_keyword("REFERENCING");
    const TriggerReferencing& r = *node.referencing;
    auto name = [&](std::string_view keywords, const auto& id) -> Status {
      if (!id) return ok_status();
      write_space();
      write_keyword(keywords);
      write_space();
      return write_identifier(*id);
    };
    TRY(name("OLD TABLE AS", r.old_table));
    TRY(name("NEW TABLE AS", r.new_table));
    TRY(name("OLD ROW AS", r.old_row));
    TRY(name("NEW ROW AS", r.new_row));
  }
  if (node.deferrable) {
    write_space();
    write_keyword(*node.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  }
  if (node.initially_deferred) {
    write_space();
    write_keyword("INITIALLY");
    write_space();
    write_keyword(*node.initially_deferred ? "DEFERRED" : "IMMEDIATE");
  }
  if (node.for_each) {
    write_space();
    write_keyword("FOR EACH");
    write_space();
    write_keyword(*node.for_each == TriggerForEach::Row ? "ROW" : "STATEMENT");
  }
  if (node.when) {
    write_space();
    write_keyword("WHEN");
    write_space();
    if (node.when_paren) write_raw('(');
    TRY(generate_expression_guarded(*node.when));
    if (node.when_paren) write_raw(')');
  }
  write_space();
  if (const auto* execute = node.body.get_if<TriggerBody::Execute>()) {
    write_keyword("EXECUTE FUNCTION");
    write_space();
    TRY(generate_table_ref(execute->function));
    write_raw('(');
    TRY(generate_list(execute->args));
    write_raw(')');
  } else {
    write_keyword("BEGIN");
    write_space();
    write_raw(node.body.as<TriggerBody::Block>().value);
    write_space();
    write_keyword("END");
  }
  return ok_status();
}

}  // namespace zsql
